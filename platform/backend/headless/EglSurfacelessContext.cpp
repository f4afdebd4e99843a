/*
 * Opens Mesa's surfaceless EGL platform and makes a GL ES 3.0 context current on it, with no
 * surface bound for drawing or reading. Create runs its checks in a fixed order: library, client
 * extension, display, display extension, API, context. At the first failure it writes the cause to
 * the caller's string and returns null. The display and context handles it stores are what the
 * destructor later gives back.
 */
#include "platform/backend/headless/EglSurfacelessContext.h"

#include <cstring>

#include <epoxy/egl.h>

namespace spool {
namespace {

bool HasExtension(const char* list, const char* name) {
    // EGL returns null when it cannot answer the query, and that counts as the extension being
    // absent.
    if (!list) return false;
    const std::size_t n = std::strlen(name);
    // Only whole words count: looking for "EGL_KHR_image" in "EGL_KHR_image_base EGL_KHR_image",
    // the first hit is followed by '_' and fails, the second ends the list and matches.
    for (const char* p = list; (p = std::strstr(p, name)); p += n)
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

}  // namespace

std::unique_ptr<EglSurfacelessContext> EglSurfacelessContext::Create(std::string& error) {
    // Without an EGL library the loader would stop the program at the first call.
    if (!epoxy_has_egl()) {
        error = "no EGL library on this machine";
        return nullptr;
    }
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        error = "EGL has no surfaceless platform (Mesa's EGL is needed)";
        return nullptr;
    }
    EGLDisplay display =
        eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        error = "cannot open the surfaceless EGL display";
        return nullptr;
    }
    // From here the object owns the initialised display, so every early return below terminates it
    // through the destructor, which skips the context while that is still null.
    std::unique_ptr<EglSurfacelessContext> self(new EglSurfacelessContext());
    self->display_ = display;
    if (!HasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_no_config_context")) {
        error = "EGL lacks EGL_KHR_no_config_context";
        return nullptr;
    }
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        error = "EGL cannot bind the GL ES API";
        return nullptr;
    }
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT) {
        error = "EGL cannot create a GL ES 3.0 context";
        return nullptr;
    }
    self->context_ = context;
    if (!self->MakeCurrent()) {
        error = "EGL cannot make the surfaceless context current";
        return nullptr;
    }
    return self;
}

bool EglSurfacelessContext::MakeCurrent() {
    return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, static_cast<EGLContext>(context_));
}

EglSurfacelessContext::~EglSurfacelessContext() {
    if (!display_) return;
    // The context is released first because EGL puts off destroying one that is still current.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_) eglDestroyContext(display_, static_cast<EGLContext>(context_));
    eglTerminate(display_);
}

}  // namespace spool
