#include "platform/desktop/GlRenderer.h"

#include <cstddef>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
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

const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform vec4 uColor;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = mat3(uModel) * aNormal;
    vColor = aColor * uColor;
    vUv = aUv;
    gl_Position = uViewProj * w;
}
)";

const char* kMeshFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
uniform vec3 uEye;
uniform vec3 uSun;
uniform vec3 uSky;
uniform vec2 uFog;
uniform int uHasTex;
uniform sampler2D uTex;
out vec4 outColor;
void main() {
    vec3 n = normalize(vNormal);
    vec3 toEye = uEye - vWorld;
    vec4 base = vColor;
    if (uHasTex != 0) base *= texture(uTex, vUv);
    float light = 0.42 + 0.5 * max(dot(n, uSun), 0.0) + 0.08 * max(n.y, 0.0);
    float fog = clamp((length(toEye) - uFog.x) / max(uFog.y - uFog.x, 1.0), 0.0, 1.0);
    outColor = vec4(mix(base.rgb * light, uSky, fog), base.a);
}
)";

struct GpuInstance {
    float model[16];
    float color[4];
};

}  // namespace

GlRenderer::~GlRenderer() {
    for (auto& [id, m] : gpuMeshes_) {
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
        glDeleteVertexArrays(1, &m.vao);
    }
    for (auto& [key, t] : textures_) glDeleteTextures(1, &t);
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
    if (!meshProgram_.Build("mesh", kMeshVertex, kMeshFragment)) return false;
    mViewProj_ = meshProgram_.Uniform("uViewProj");
    mModel_ = meshProgram_.Uniform("uModel");
    mColor_ = meshProgram_.Uniform("uColor");
    mEye_ = meshProgram_.Uniform("uEye");
    mSun_ = meshProgram_.Uniform("uSun");
    mSky_ = meshProgram_.Uniform("uSky");
    mFog_ = meshProgram_.Uniform("uFog");
    mHasTex_ = meshProgram_.Uniform("uHasTex");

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

GlRenderer::GpuMesh& GlRenderer::Upload(const Mesh& mesh) {
    GpuMesh& g = gpuMeshes_[mesh.Id()];
    if (g.vao && g.version == mesh.Version()) return g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    g.version = mesh.Version();
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    const GLsizei stride = sizeof(MeshVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, u)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * 4),
                 mesh.indices.data(), GL_STATIC_DRAW);
    g.count = static_cast<GLsizei>(mesh.indices.size());
    g.texture = 0;
    if (const Texture* t = mesh.texture.get()) {
        GLuint& tex = textures_[t];
        if (!tex) {
            glGenTextures(1, &tex);
            glBindTexture(GL_TEXTURE_2D, tex);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, t->rgba.data());
            glGenerateMipmap(GL_TEXTURE_2D);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        }
        g.texture = tex;
    }
    glBindVertexArray(0);
    return g;
}

void GlRenderer::DrawMeshes(const std::vector<DrawList::MeshItem>& items) {
    for (const DrawList::MeshItem& item : items) {
        GpuMesh& g = Upload(*item.mesh);
        if (!g.count) continue;
        glUniformMatrix4fv(mModel_, 1, GL_FALSE, item.model.m);
        glUniform4f(mColor_, item.color.r, item.color.g, item.color.b, item.color.a);
        glUniform1i(mHasTex_, g.texture ? 1 : 0);
        if (g.texture) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, g.texture);
        }
        glBindVertexArray(g.vao);
        glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
    }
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
    glUseProgram(meshProgram_.Id());
    glUniformMatrix4fv(mViewProj_, 1, GL_FALSE, viewProj.m);
    glUniform3f(mEye_, eye.x, eye.y, eye.z);
    glUniform3f(mSun_, sun.x, sun.y, sun.z);
    glUniform3f(mSky_, kSky.r, kSky.g, kSky.b);
    glUniform2f(mFog_, farZ * 0.45f, farZ);
    DrawMeshes(list.meshes);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawMeshes(list.transparentMeshes);
    glUseProgram(program_.Id());
    for (int p = 0; p < DrawList::kPrimitiveCount; ++p) DrawBucket(p, list.transparent[p]);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    glDisable(GL_DEPTH_TEST);
}

}  // namespace engine
