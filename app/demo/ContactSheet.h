#pragma once
// A grid of small copies of frames in one picture, to see a run at a glance.
#include <vector>

#include "platform/render/RenderBackend.h"

namespace spool {

/// Shrinks each frame by whole-pixel box averaging to `thumbWidth` pixels wide and lays them
/// out left to right, top to bottom, `columns` per row, on a dark background.
FramePixels MakeContactSheet(const std::vector<FramePixels>& frames, int columns, int thumbWidth);

}  // namespace spool
