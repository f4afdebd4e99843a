#pragma once
// Settings of the page the browser build draws into.
#include <string>

#include "platform/backend/gl/GlRendererOptions.h"

namespace spool {

/// Settings of a WebPage.
struct WebPageOptions {
    /// CSS selector of the canvas to draw into.
    std::string canvas = "#canvas";
    /// The renderer's settings (its font is read from the page's file system).
    GlRendererOptions renderer;
    /// Device pixels per CSS pixel are capped here: beyond it a phone's GPU fills pixels nobody
    /// can tell apart, and the frame rate drops.
    double maxPixelRatio = 3;
};

}  // namespace spool
