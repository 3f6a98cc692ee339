#include "platform/desktop/GlRenderer.h"

#include <cstddef>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "platform/desktop/PrimitiveMesh.h"

namespace engine {

namespace {

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 iModel0;
layout(location = 2) in vec4 iModel1;
layout(location = 3) in vec4 iModel2;
layout(location = 4) in vec4 iModel3;
layout(location = 5) in vec4 iColor;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec4 vColor;
void main() {
    vec4 w = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vColor = iColor;
    gl_Position = uViewProj * w;
}
)";

// The face normal comes from the screen-space derivatives of the world position, so every
// triangle is lit flat and the meshes need no normals.
const char* kFragment = R"(#version 330 core
in vec3 vWorld;
in vec4 vColor;
uniform vec3 uEye;
uniform vec3 uSun;
uniform vec3 uSky;
uniform vec2 uFog;
out vec4 outColor;
void main() {
    vec3 n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
    vec3 toEye = uEye - vWorld;
    if (dot(n, toEye) < 0.0) n = -n;
    float light = 0.42 + 0.5 * max(dot(n, uSun), 0.0) + 0.08 * max(n.y, 0.0);
    float fog = clamp((length(toEye) - uFog.x) / max(uFog.y - uFog.x, 1.0), 0.0, 1.0);
    outColor = vec4(mix(vColor.rgb * light, uSky, fog), vColor.a);
}
)";

struct GpuInstance {
    float model[16];
    float color[4];
};

}  // namespace

GlRenderer::~GlRenderer() {
    if (instances_) glDeleteBuffers(1, &instances_);
    for (GLuint b : vertices_) {
        if (b) glDeleteBuffers(1, &b);
    }
    for (GLuint a : vao_) {
        if (a) glDeleteVertexArrays(1, &a);
    }
}

bool GlRenderer::Init() {
    if (!program_.Build("scene", kVertex, kFragment)) return false;
    viewProj_ = program_.Uniform("uViewProj");
    eye_ = program_.Uniform("uEye");
    sun_ = program_.Uniform("uSun");
    sky_ = program_.Uniform("uSky");
    fog_ = program_.Uniform("uFog");

    const std::vector<Vector3> meshes[DrawList::kPrimitiveCount] = {
        PrimitiveMesh::Box(), PrimitiveMesh::Cylinder(), PrimitiveMesh::Sphere(),
        PrimitiveMesh::Plane()};
    glGenBuffers(1, &instances_);
    glGenVertexArrays(DrawList::kPrimitiveCount, vao_.data());
    glGenBuffers(DrawList::kPrimitiveCount, vertices_.data());
    for (int p = 0; p < DrawList::kPrimitiveCount; ++p) {
        glBindVertexArray(vao_[p]);
        glBindBuffer(GL_ARRAY_BUFFER, vertices_[p]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(meshes[p].size() * sizeof(Vector3)),
                     meshes[p].data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vector3), nullptr);
        vertexCount_[p] = static_cast<GLsizei>(meshes[p].size());

        glBindBuffer(GL_ARRAY_BUFFER, instances_);
        for (int i = 0; i < 5; ++i) {
            GLuint loc = static_cast<GLuint>(1 + i);
            glEnableVertexAttribArray(loc);
            glVertexAttribPointer(
                loc, 4, GL_FLOAT, GL_FALSE, sizeof(GpuInstance),
                reinterpret_cast<const void*>(static_cast<std::size_t>(i * 4 * sizeof(float))));
            glVertexAttribDivisor(loc, 1);
        }
    }
    glBindVertexArray(0);
    return true;
}

void GlRenderer::DrawBucket(int p, const std::vector<DrawList::Instance>& list) {
    if (list.empty()) return;
    std::vector<GpuInstance> gpu(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        for (int k = 0; k < 16; ++k) gpu[i].model[k] = list[i].model.m[k];
        const Color& c = list[i].color;
        gpu[i].color[0] = c.r;
        gpu[i].color[1] = c.g;
        gpu[i].color[2] = c.b;
        gpu[i].color[3] = c.a;
    }
    glBindVertexArray(vao_[p]);
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(gpu.size() * sizeof(GpuInstance)),
                 gpu.data(), GL_STREAM_DRAW);
    glDrawArraysInstanced(GL_TRIANGLES, 0, vertexCount_[p], static_cast<GLsizei>(gpu.size()));
}

void GlRenderer::Draw(const DrawList& list, int width, int height) {
    glViewport(0, 0, width, height);
    glClearColor(kSky.r, kSky.g, kSky.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const Camera* cam = list.camera;
    if (!cam || !cam->Owner() || height <= 0) return;

    const SceneObject* o = cam->Owner();
    const Vector3 eye = o->Position();
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const float nearZ = cam->nearClipPlane > 1e-3f ? cam->nearClipPlane : 1e-3f;
    const float farZ = cam->farClipPlane > nearZ + 1e-3f ? cam->farClipPlane : nearZ + 1;
    const Mat4 proj = cam->orthographic
                          ? Mat4::Orthographic(cam->orthographicSize, aspect, nearZ, farZ)
                          : Mat4::Perspective(cam->fieldOfView, aspect, nearZ, farZ);
    const Mat4 viewProj = proj * Mat4::View(eye, o->Rotation());
    const Vector3 sun = Vector3{0.35f, 0.85f, -0.4f}.Normalized();

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Shapes may be mirrored by a negative scale; both faces are drawn.
    glDisable(GL_CULL_FACE);
    glUseProgram(program_.Id());
    glUniformMatrix4fv(viewProj_, 1, GL_FALSE, viewProj.m);
    glUniform3f(eye_, eye.x, eye.y, eye.z);
    glUniform3f(sun_, sun.x, sun.y, sun.z);
    glUniform3f(sky_, kSky.r, kSky.g, kSky.b);
    glUniform2f(fog_, farZ * 0.45f, farZ);

    glDisable(GL_BLEND);
    for (int p = 0; p < DrawList::kPrimitiveCount; ++p) DrawBucket(p, list.opaque[p]);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (int p = 0; p < DrawList::kPrimitiveCount; ++p) DrawBucket(p, list.transparent[p]);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    glDisable(GL_DEPTH_TEST);
}

}  // namespace engine
