/*
 * Turns a vertex and a fragment source into one linked program, owned by the object until its
 * destructor deletes it. Build passes each source through Compile, which returns a shader or,
 * after logging the driver's text, 0; it then links the pair. An OpenGL context must be current
 * throughout, destruction included.
 */
#include "platform/desktop/GlProgram.h"

#include <vector>

#include "engine/core/Log.h"

namespace engine {

namespace {
GLuint Compile(const char* name, GLenum stage, const char* source) {
    GLuint s = glCreateShader(stage);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // At least one zeroed char, so that an empty log still reads as a terminated string.
        std::vector<char> text(len > 0 ? len : 1);
        glGetShaderInfoLog(s, static_cast<GLsizei>(text.size()), nullptr, text.data());
        Log::Error(std::string("shader ") + name +
                   (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                   " does not compile: " + text.data());
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

bool GlProgram::Build(const char* name, const char* vertexSource, const char* fragmentSource) {
    GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexSource);
    GLuint fs = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    // Checked only after both stages were compiled, so one call logs the errors of both; the stage
    // that did compile is deleted here.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // Detached as well as deleted: a shader still attached keeps its source and compiled form
    // in the driver for as long as the program lives.
    glDetachShader(id_, vs);
    glDetachShader(id_, fs);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        // A longer log is cut to 1023 characters and the terminator.
        char text[1024] = {};
        glGetProgramInfoLog(id_, sizeof text, nullptr, text);
        Log::Error(std::string("shader ") + name + " does not link: " + text);
        glDeleteProgram(id_);
        // Back to 0, or the destructor would delete the same name again.
        id_ = 0;
        return false;
    }
    return true;
}

}  // namespace engine
