#pragma once

// Private to render/: one linked GLSL ES program.

#include <optional>
#include <string>

#include "platform/render/gl.h"

namespace platform {

class ShaderProgram {
  public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // Returns the compiler's or linker's message, prefixed with name.
    std::optional<std::string> build(const char* name, const char* vertexSource,
                                     const char* fragmentSource);
    GLuint id() const { return program_; }
    GLint uniform(const char* name) const { return gl::GetUniformLocation(program_, name); }

  private:
    GLuint program_ = 0;
};

}  // namespace platform
