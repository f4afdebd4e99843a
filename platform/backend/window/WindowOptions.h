#pragma once
// Settings of the game window.
#include <string>

#include "platform/backend/gl/GlRendererOptions.h"

namespace spool {

/// The window: portrait 540 × 960 screen units by default, resizable.
struct WindowOptions {
    int width = 540;
    int height = 960;
    /// The game's name; the level's name follows it in the title.
    std::string gameName = "Spool";
    GlRendererOptions renderer;
};

}  // namespace spool
