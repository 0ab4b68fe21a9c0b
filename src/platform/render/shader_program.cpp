/*
 * Compiles a vertex and a fragment shader, links them into a program and reports the first failure
 * as text with the driver's log. The program object belongs to the class and goes with it, while
 * the two shaders live only as long as build() runs.
 */
#include "platform/render/shader_program.h"

#include <vector>

namespace platform {

namespace {

// shader is set even on failure, so the caller has to delete it either way.
std::optional<std::string> compile(GLenum kind, const char* source, GLuint& shader) {
    shader = gl::CreateShader(kind);
    gl::ShaderSource(shader, 1, &source, nullptr);
    gl::CompileShader(shader);
    GLint ok = GL_FALSE;
    gl::GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return std::nullopt;
    GLint length = 0;
    gl::GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The extra zero keeps the log a valid string even when its length is 0.
    std::vector<char> log(static_cast<std::size_t>(length) + 1, '\0');
    gl::GetShaderInfoLog(shader, length, nullptr, log.data());
    return std::string(kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") +
           log.data();
}

}  // namespace

ShaderProgram::~ShaderProgram() {
    if (program_ != 0) gl::DeleteProgram(program_);
}

std::optional<std::string> ShaderProgram::build(const char* name, const char* vertexSource,
                                                const char* fragmentSource) {
    GLuint vertex = 0, fragment = 0;
    std::optional<std::string> error = compile(GL_VERTEX_SHADER, vertexSource, vertex);
    // Skipped after a vertex error, which leaves fragment at 0.
    if (!error) error = compile(GL_FRAGMENT_SHADER, fragmentSource, fragment);
    if (!error) {
        program_ = gl::CreateProgram();
        gl::AttachShader(program_, vertex);
        gl::AttachShader(program_, fragment);
        gl::LinkProgram(program_);
        GLint ok = GL_FALSE;
        gl::GetProgramiv(program_, GL_LINK_STATUS, &ok);
        if (ok != GL_TRUE) {
            GLint length = 0;
            gl::GetProgramiv(program_, GL_INFO_LOG_LENGTH, &length);
            std::vector<char> log(static_cast<std::size_t>(length) + 1, '\0');
            gl::GetProgramInfoLog(program_, length, nullptr, log.data());
            error = std::string("link: ") + log.data();
        }
    }
    // Safe after linking: GL keeps an attached shader until its program is deleted.
    if (vertex != 0) gl::DeleteShader(vertex);
    if (fragment != 0) gl::DeleteShader(fragment);
    if (error) return std::string(name) + " " + *error;
    return std::nullopt;
}

}  // namespace platform
