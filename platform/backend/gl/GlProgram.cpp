/*
 * Turns GLSL source text into a linked GL program and looks up its uniforms by name. Build
 * compiles both stages through Compile, links them and leaves the result in program_, which the
 * destructor frees. Uniform reads program_, so Build must succeed first.
 */
#include "platform/backend/gl/GlProgram.h"

#include <vector>

namespace spool {
namespace {

GLuint Compile(GLenum stage, const std::string& source, std::string& log) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // A log length of 0 still gives one zeroed char, so data() is a valid empty string.
        std::vector<char> buffer(std::max(length, 1));
        glGetShaderInfoLog(shader, length, nullptr, buffer.data());
        log = buffer.data();
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GlProgram::~GlProgram() {
    if (program_) glDeleteProgram(program_);
}

bool GlProgram::Build(const std::string& name, const char* vertexSource, const char* fragmentSource,
                      const std::string& defines, std::string& error) {
    // GLSL ES requires the version line first, so defines can only follow it.
    const std::string header = "#version 300 es\nprecision highp float;\nprecision highp int;\n" + defines;
    std::string log;
    GLuint vs = Compile(GL_VERTEX_SHADER, header + vertexSource, log);
    if (!vs) {
        error = "shader " + name + " (vertex): " + log;
        return false;
    }
    // GLSL ES 3.00 gives sampler2DShadow no default precision, so the fragment stage must declare
    // one.
    GLuint fs =
        Compile(GL_FRAGMENT_SHADER, header + "precision highp sampler2DShadow;\n" + fragmentSource, log);
    if (!fs) {
        glDeleteShader(vs);
        error = "shader " + name + " (fragment): " + log;
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    // Attribute bindings take effect only at link time, so they must precede glLinkProgram.
    glBindAttribLocation(program_, 0, "aPosition");
    glBindAttribLocation(program_, 1, "aNormal");
    glBindAttribLocation(program_, 2, "aUv");
    glBindAttribLocation(program_, 3, "aColor");
    glLinkProgram(program_);
    // Attached shaders are only marked here; GL frees them once the program is deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buffer[2048] = {};
        glGetProgramInfoLog(program_, sizeof buffer, nullptr, buffer);
        error = "shader " + name + " (link): " + buffer;
        glDeleteProgram(program_);
        // Zero keeps the destructor from deleting the program again.
        program_ = 0;
        return false;
    }
    return true;
}

GLint GlProgram::Uniform(const char* name) {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    GLint location = glGetUniformLocation(program_, name);
    // A location of -1 is cached too, so an absent name is queried once.
    uniforms_.emplace(name, location);
    return location;
}

}  // namespace spool
