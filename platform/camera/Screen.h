#pragma once
// The size of the screen the game is drawn on.

namespace spool {

/// The drawing surface in pixels: set by the window backend (framebuffer size) or by the
/// headless runner; 1080 × 1920 (a portrait phone) until then.
class Screen {
public:
    static int width();
    static int height();
    /// Sets the size in pixels. A size that is not positive (a minimised window) is refused
    /// with a warning and the old size kept.
    static void SetSize(int width, int height);
    /// Back to the default 1080 × 1920.
    static void Reset();
};

}  // namespace spool
