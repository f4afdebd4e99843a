#pragma once
// A linked GLSL ES 3.00 program with cached uniform locations.
#include <string>
#include <unordered_map>

#include <epoxy/gl.h>

#include "platform/math/Math.h"

namespace spool {

/// A shader program. Build() compiles both stages with the given defines after the version
/// line; on failure it returns false and fills `error` with the compiler's log.
class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    bool Build(const std::string& name, const char* vertexSource, const char* fragmentSource,
               const std::string& defines, std::string& error);
    void Use() const { glUseProgram(program_); }
    GLuint id() const { return program_; }
    /// Location of a uniform (-1 when the program has none of that name).
    GLint Uniform(const char* name);

    void Set(const char* name, const Matrix4x4& m) {
        glUniformMatrix4fv(Uniform(name), 1, GL_FALSE, &m[0][0]);
    }
    void Set(const char* name, const glm::mat3& m) {
        glUniformMatrix3fv(Uniform(name), 1, GL_FALSE, &m[0][0]);
    }
    void Set(const char* name, const Vector4& v) { glUniform4f(Uniform(name), v.x, v.y, v.z, v.w); }
    void Set(const char* name, const Vector3& v) { glUniform3f(Uniform(name), v.x, v.y, v.z); }
    void Set(const char* name, const Vector2& v) { glUniform2f(Uniform(name), v.x, v.y); }
    void Set(const char* name, float v) { glUniform1f(Uniform(name), v); }
    void SetInt(const char* name, int v) { glUniform1i(Uniform(name), v); }

private:
    GLuint program_ = 0;
    std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace spool
