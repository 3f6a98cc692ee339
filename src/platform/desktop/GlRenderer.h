// The 3D pass: clears to the sky and draws the draw list's primitives as seen by its camera,
// flat-shaded under one sun, fading into the sky towards the camera's far distance.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>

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

    // Meshes built by code, uploaded once per version and drawn one by one.
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0, texture = 0;
        GLsizei count = 0;
        uint32_t version = 0;
    };
    void DrawMeshes(const std::vector<DrawList::MeshItem>& items);
    GpuMesh& Upload(const Mesh& mesh);
    GlProgram meshProgram_;
    GLint mViewProj_ = -1, mModel_ = -1, mColor_ = -1, mEye_ = -1, mSun_ = -1, mSky_ = -1,
          mFog_ = -1, mHasTex_ = -1;
    std::unordered_map<uint64_t, GpuMesh> gpuMeshes_;
    std::unordered_map<const void*, GLuint> textures_;
};

}  // namespace engine
