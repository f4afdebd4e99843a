#pragma once
// A GL ES 3.0 context without window, surface or config, on Mesa's surfaceless platform.
#include <memory>
#include <string>

namespace spool {

/// An EGL context current on the calling thread, rendering only into framebuffers of its own.
/// Never touches a window system, so it works without a display.
class EglSurfacelessContext {
public:
    /// Opens the display, creates the context and makes it current; nullptr with `error`
    /// when the platform, the no-config extension or ES 3.0 is unavailable.
    static std::unique_ptr<EglSurfacelessContext> Create(std::string& error);
    ~EglSurfacelessContext();
    EglSurfacelessContext(const EglSurfacelessContext&) = delete;
    EglSurfacelessContext& operator=(const EglSurfacelessContext&) = delete;

    /// Makes the context current on the calling thread again.
    bool MakeCurrent();

private:
    EglSurfacelessContext() = default;
    void* display_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace spool
