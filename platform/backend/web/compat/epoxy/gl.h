// In the browser GL ES 3.0 is WebGL2 and needs no function loader: the renderer's GL include
// resolves to the ES 3.0 headers, and the one loader query it makes is answered here.
#pragma once
#include <GLES3/gl3.h>

#include <cstdio>

/// The context's version as ten times major plus minor (30 for ES 3.0), read from GL_VERSION
/// ("OpenGL ES 3.0 (WebGL 2.0 ...)").
inline int epoxy_gl_version() {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0, minor = 0;
    if (!version || std::sscanf(version, "OpenGL ES %d.%d", &major, &minor) != 2) return 0;
    return major * 10 + minor;
}
