// The 3D pass: clears to the sky and draws the draw list's primitives as seen by its camera,
// flat-shaded under one sun, fading into the sky towards the camera's far distance.
#pragma once

#include <array>

#include "engine/math/Color.h"
#include "platform/desktop/DrawList.h"
#include "platform/desktop/Gl.h"
#include "platform/desktop/GlProgram.h"

namespace engine {

class GlRenderer {
  public:
    GlRenderer() = default;
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Needs the GL context current; false (logged) when the shaders do not build.
    bool Init();
    void Draw(const DrawList& list, int width, int height);

    static constexpr Color kSky{0.55f, 0.74f, 0.92f, 1};

  private:
    void DrawBucket(int primitive, const std::vector<DrawList::Instance>& instances);

    GlProgram program_;
    std::array<GLuint, DrawList::kPrimitiveCount> vao_{};
    std::array<GLuint, DrawList::kPrimitiveCount> vertices_{};
    std::array<GLsizei, DrawList::kPrimitiveCount> vertexCount_{};
    GLuint instances_ = 0;
    GLint viewProj_ = -1, eye_ = -1, sun_ = -1, sky_ = -1, fog_ = -1;
};

}  // namespace engine
