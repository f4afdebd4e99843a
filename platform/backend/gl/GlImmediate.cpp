/*
 * Gathers vertices as plain floats in memory and sends them to one reused vertex buffer when
 * flushed. Callers add vertices or quads, then flush with the program and state those need. A
 * batch has a single primitive mode, so lines and triangles need separate flushes.
 */
#include "platform/backend/gl/GlImmediate.h"

namespace spool {

GlImmediate::GlImmediate() {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Nine floats per vertex: position, uv, colour. Location 1, the normal in GlMeshCache, is left
    // without an array.
    const GLsizei stride = 9 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
    glBindVertexArray(0);
}

GlImmediate::~GlImmediate() {
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
}

void GlImmediate::Vertex(const Vector3& p, const Vector2& uv, const Color& c) {
    data_.insert(data_.end(), {p.x, p.y, p.z, uv.x, uv.y, c.r, c.g, c.b, c.a});
}

void GlImmediate::Quad(const Vector3 corners[4], const Vector4& uv, const Color& color) {
    const Vector2 uvs[4] = {{uv.x, uv.y}, {uv.z, uv.y}, {uv.z, uv.w}, {uv.x, uv.w}};
    // Corners 0 and 2 are shared by both triangles, so a quad adds 6 vertices, or 54 floats.
    for (int i : {0, 1, 2, 0, 2, 3}) Vertex(corners[i], uvs[i], color);
}

int GlImmediate::Flush(GLenum mode) {
    if (data_.empty()) return 0;
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data_.size() * sizeof(float)), data_.data(), GL_STREAM_DRAW);
    glDrawArrays(mode, 0, GLsizei(data_.size() / 9));
    glBindVertexArray(0);
    // Without this the next flush would draw the same vertices again.
    data_.clear();
    return 1;
}

}  // namespace spool
