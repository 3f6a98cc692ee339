// A linked vertex + fragment shader program; a compile or link error is logged with its text.
#pragma once

#include <string>

#include "platform/desktop/Gl.h"

namespace engine {

class GlProgram {
  public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // False (and logged) when a stage does not compile or the program does not link.
    bool Build(const char* name, const char* vertexSource, const char* fragmentSource);
    GLuint Id() const { return id_; }
    GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }

  private:
    GLuint id_ = 0;
};

}  // namespace engine
