#pragma once
// Streamed geometry with a colour per vertex: sprites, particles, lines, the overlay.
#include <vector>

#include <epoxy/gl.h>

#include "platform/math/Geometry.h"

namespace spool {

/// Collects vertices (position, uv, colour) and draws them in one call per Flush. The
/// buffer gets a fresh store on every flush, so no draw waits for an earlier one.
class GlImmediate {
public:
    GlImmediate();
    ~GlImmediate();
    GlImmediate(const GlImmediate&) = delete;
    GlImmediate& operator=(const GlImmediate&) = delete;

    void Vertex(const Vector3& position, const Vector2& uv, const Color& color);
    /// Two triangles over the corners given counter-clockwise from the first.
    void Quad(const Vector3 corners[4], const Vector4& uv, const Color& color);
    bool empty() const { return data_.empty(); }
    /// Draws what was collected as `mode` (GL_TRIANGLES or GL_LINES) and empties the batch;
    /// returns the number of draw calls made (0 or 1).
    int Flush(GLenum mode);

private:
    std::vector<float> data_;
    GLuint vao_ = 0, vbo_ = 0;
};

}  // namespace spool
