#pragma once
// What the scenario runner needs of a running game; the real host runs the engine headless,
// tests use a small fake.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/math/Math.h"

namespace spool::sim {

/// A raw first-touch event for the next frame, in pixels from the bottom-left corner.
struct TouchEvent {
    enum class Phase { Began, Moved, Stationary, Ended, Cancelled };
    Phase phase = Phase::Began;
    Vector2 position{0};
};

class SimHost {
public:
    virtual ~SimHost() = default;
    /// Runs one frame of the fixed frame time; `touch` is the first touch's event of that frame.
    virtual void Step(const std::optional<TouchEvent>& touch) = 0;
    /// The state dump: one JSON object (frame, time, store, log, ...).
    virtual nlohmann::json Dump() = 0;
    /// At least the named top-level sections of the dump, each as Dump() has it (names the
    /// dump does not have are left out). Hosts that can build sections one by one override it.
    virtual nlohmann::json DumpSections(std::span<const std::string_view> /*names*/) { return Dump(); }
    /// What autoplay's settle test reads every frame: at least anim (the busy flags and queue),
    /// levels.IsGameStarted, level.LevelsID and level.IsGroupCompleted, as Dump() has them.
    virtual nlohmann::json DumpSettleState() {
        static constexpr std::string_view kSections[] = {"anim", "levels", "level"};
        return DumpSections(kSections);
    }
    /// Screen point of hinge `index` of the level being played, or nullopt when there is none.
    virtual std::optional<Vector2> PivotScreenPoint(int index) = 0;
    /// Screen point of the object at `path` ('/'-separated names from a scene root): the centre
    /// of its first collider (the part a finger touches), else its position; nullopt when the
    /// path names no active object.
    virtual std::optional<Vector2> ObjectScreenPoint(const std::string& path) {
        (void)path;
        return std::nullopt;
    }
    /// Clicks the UI button at `path` as a tap on it would; false when it is no active button.
    virtual bool ClickButton(const std::string& path) {
        (void)path;
        return false;
    }
    virtual Vector2 ScreenSize() = 0;
    virtual float FrameTime() = 0;
    /// Invokes the control bound under `name`; returns an error text, empty when done.
    virtual std::string Press(const std::string& name) = 0;
    /// Why a player could not press the control `name` now (its button hidden, not interactable
    /// or covered by a screen in front of it), or "" when a player could, or when no such
    /// control exists (Press reports that).
    virtual std::string PressRefusal(const std::string&) { return ""; }
    /// Quits and starts the app again on the same store.
    virtual std::string Relaunch() = 0;
    /// Writes a picture of the current frame; returns an error text, empty when written.
    virtual std::string Screenshot(const std::string& path) = 0;
    /// A content file found invalid while the game ran (a reload of a bad scene), or "".
    virtual std::string ContentError() { return ""; }
};

}  // namespace spool::sim
