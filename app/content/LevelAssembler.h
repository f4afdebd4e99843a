#pragma once
// Builds playable level templates from level sources with the construction tools.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/content/LevelSource.h"
#include "platform/core/GameObject.h"

namespace spool {

class LevelCreator;
class Line;

/// Builds a level the way an author would with the construction tools: `LevelCreator` makes
/// each strip with its handles, touches on the fold-extension handles add the folds, the
/// editing handles turn creases and the strip, `CompleteAllLines` completes the strips; then
/// the strips are folded for play (bends and hinges at 180°, each hinge rolling out the length
/// beyond it), the peel-off curve is placed and the towers are raised.
class LevelAssembler {
public:
    /// The detached template tree (root with MainLevel, inner levels, strips, towers), or
    /// nullptr with `error` naming the level, the inner level, the strip or tower and the field.
    /// Needs the part meshes and palette registered; runs the tools in a runtime of its own.
    static std::unique_ptr<GameObject> Build(const LevelSource& level, std::string& error);
    /// Makes one strip with `creator` as an author would: the strip, then a touch on a
    /// fold-extension handle per fold (right side first), crease turns and the strip's turn with
    /// the editing handles, and its place on the board. The strip keeps its handles; `frames`
    /// runs the frames the handles' routines need.
    static Line* MakeStrip(LevelCreator& creator, const StripSpec& spec,
                           const std::function<void(int)>& frames);
    /// The roll-out of a hinge: the length beyond it, across a turned crease.
    static float ShiftFor(float lengthBeyond, float turn);
};

}  // namespace spool
