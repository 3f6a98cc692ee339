#include "platform/desktop/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "engine/core/HeapMode.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "platform/desktop/GpuVertex.h"
#include "platform/desktop/KeptShadowGrid.h"
#include "platform/desktop/PrimitiveMesh.h"
#include "platform/desktop/ShadowCasters.h"
#include "platform/desktop/SkyDome.h"
#include "platform/desktop/StaticBatch.h"

namespace engine {

namespace {

// Per-vertex attributes 0..3, per-instance 4..8 (a world matrix and a colour). The light is
// worked out per vertex (flat faces have one normal anyway): a software rasteriser pays for every
// instruction of the fragment shader on every pixel.
const char* kSceneVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec4 iColor;
uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
uniform float uShadowTexel;
uniform float uShadowSize;
uniform vec3 uEye;
uniform vec3 uSun;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform bool uTwoSided;
// Only what the variant reads: every value passed on is interpolated for every pixel.
out vec3 vToEye;
out vec4 vColor;  // lit by the sky, and by the sun too when there are no shadows
#if SHADOW_TAPS > 0
out vec3 vSunlight;
out vec3 vShadow;
#endif
#if TEXTURED
out vec2 vUv;
#endif
void main() {
#if WORLD_SPACE
    // Merged static scenery is in world space already: no instance to place it.
    vec4 w = vec4(aPos, 1.0);
    vec3 n = normalize(aNormal);
    vec4 base = aColor;
#else
    mat4 m = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 w = m * vec4(aPos, 1.0);
    mat3 a = mat3(m);
    // Cofactors: the normal matrix up to a scale, without an inverse per vertex.
    mat3 cof = mat3(cross(a[1], a[2]), cross(a[2], a[0]), cross(a[0], a[1]));
    float det = dot(a[0], cross(a[1], a[2]));
    vec3 n = normalize(cof * aNormal * (det < 0.0 ? -1.0 : 1.0));
    vec4 base = aColor * iColor;
#endif
    vToEye = uEye - w.xyz;
    if (uTwoSided && dot(n, vToEye) < 0.0) n = -n;
    vec3 ambient = base.rgb * mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    float facing = dot(n, uSun);
    vec3 sunlight = base.rgb * uSunColor * max(facing, 0.0);
#if SHADOW_TAPS > 0
    vColor = vec4(ambient, base.a);
    vSunlight = sunlight;
    // Pushed out along the normal by a texel or two so that lit faces do not shadow themselves;
    // faces turned from the sun are dark already and read as unshadowed (z below 0).
    vShadow = facing > 0.0 ? (uShadowMatrix * vec4(w.xyz + n * uShadowTexel * 1.5, 1.0)).xyz
                           : vec3(0.5, 0.5, -1.0);
#if SHADOW_TAPS == 1
    // The texel whose corner is nearest, as the four-tap filter starts from.
    vShadow.xy -= 0.5 / uShadowSize;
#endif
#else
    vColor = vec4(ambient + sunlight, base.a);
#endif
#if TEXTURED
    vUv = aUv;
#endif
    gl_Position = uViewProj * w;
}
)";

const char* kSceneFragment = R"(
in vec3 vToEye;
in vec4 vColor;
#if SHADOW_TAPS == 1
in vec3 vSunlight;
in vec3 vShadow;
// Nearest texel, compared by the sampler; outside the map the border reads as lit.
uniform sampler2DShadow uShadowMap;
#elif SHADOW_TAPS > 1
in vec3 vSunlight;
in vec3 vShadow;
uniform float uShadowSize;  // the map's side in texels
uniform sampler2D uShadowMap;
#endif
#if TEXTURED
in vec2 vUv;
uniform sampler2D uTex;
#endif
uniform vec3 uFogColor;
uniform vec2 uFog;  // scale and offset of the distance
out vec4 outColor;
void main() {
    vec3 c = vColor.rgb;
#if SHADOW_TAPS == 1
    c += vSunlight * texture(uShadowMap, vec3(vShadow.xy, vShadow.z - SHADOW_BIAS));
#elif SHADOW_TAPS > 1
    // Texels read whole and compared here: a software rasteriser's filtered depth-compare
    // lookup costs several times more per pixel.
    float lit = 1.0;
    vec2 at = vShadow.xy * uShadowSize - 0.5;
    if (vShadow.z > 0.0 && vShadow.z < 1.0 && all(greaterThan(at, vec2(0.0))) &&
        all(lessThan(at, vec2(uShadowSize - 2.0)))) {
        float z = vShadow.z - SHADOW_BIAS;
        ivec2 t = ivec2(at);
        // The four texels around the point, blended by where it falls between them.
        vec2 f = fract(at);
        vec4 d = vec4(texelFetch(uShadowMap, t, 0).r, texelFetch(uShadowMap, t + ivec2(1, 0), 0).r,
                      texelFetch(uShadowMap, t + ivec2(0, 1), 0).r,
                      texelFetch(uShadowMap, t + ivec2(1, 1), 0).r);
        vec4 l = step(vec4(z), d);
        lit = mix(mix(l.x, l.y, f.x), mix(l.z, l.w, f.x), f.y);
    }
    c += vSunlight * lit;
#endif
    float alpha = vColor.a;
#if TEXTURED
    vec4 t = texture(uTex, vUv);
    c *= t.rgb;
    alpha *= t.a;
#endif
    float fog = clamp(length(vToEye) * uFog.x + uFog.y, 0.0, 1.0);
    outColor = vec4(mix(c, uFogColor, fog), alpha);
}
)";

const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
uniform mat4 uViewProj;
void main() {
    gl_Position = uViewProj * mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPos, 1.0);
}
)";

const char* kShadowFragment = R"(#version 330 core
void main() {}
)";

// The sky dome around the eye, at the far plane: only pixels no geometry covered are painted.
const char* kSkyVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;  // without the eye's position
out vec3 vColor;
void main() {
    vColor = aColor.rgb;
    gl_Position = (uViewProj * vec4(aPos, 1.0)).xyww;
}
)";

const char* kSkyFragment = R"(#version 330 core
in vec3 vColor;
out vec4 outColor;
void main() { outColor = vec4(vColor, 1.0); }
)";

// The drawn view over the whole window: a fan of four corners made from the vertex number, which
// the software rasteriser takes as one rectangle.
const char* kComposeVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    int i = gl_VertexID;
    vUv = vec2(float(i == 1 || i == 2), float(i >= 2));
    gl_Position = vec4(vUv * 2.0 - 1.0, 0.0, 1.0);
}
)";

// One filtered read of a blue-first texture into a window without depth: the software
// rasteriser's fast path for a rectangle, several times quicker than a scaled blit.
const char* kComposeFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uView;
out vec4 outColor;
void main() { outColor = texture(uView, vUv); }
)";

const Vector3 kSunDirection = Vector3{0.42f, 0.78f, -0.46f}.Normalized();
constexpr Color kZenith{0.30f, 0.52f, 0.86f, 1};
constexpr Color kHills{0.42f, 0.55f, 0.52f, 1};
constexpr float kCellSize = 64;
// Half the depth of the sun's box, metres: taller than any caster near the view, and short
// enough that a 16-bit depth step stays a few millimetres.
constexpr float kShadowDepth = 80;
// Frames over which the next kept map of the static casters' shadow depth is filled.
constexpr int kKeptFrames = 12;
// Triangles of a chunk's run: fine enough that a block reaching far out of view sends little
// of itself, coarse enough that its runs cost nothing to test.
constexpr size_t kRunTriangles = 128;

void Attrib(GLuint loc, GLint size, GLenum type, GLboolean norm, GLsizei stride, size_t offset) {
    glEnableVertexAttribArray(loc);
    glVertexAttribPointer(loc, size, type, norm, stride, reinterpret_cast<const void*>(offset));
}

void VertexLayout() {
    Attrib(0, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), offsetof(GpuVertex, position));
    Attrib(1, 4, GL_INT_2_10_10_10_REV, GL_TRUE, sizeof(GpuVertex), offsetof(GpuVertex, normal));
    Attrib(2, 4, GL_HALF_FLOAT, GL_FALSE, sizeof(GpuVertex), offsetof(GpuVertex, color));
    Attrib(3, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), offsetof(GpuVertex, u));
}

// Fills the bound vertex and index buffers (the arrays packed first); returns the index type
// and adds the bytes uploaded to `bytes`.
GLenum FillBuffers(const std::vector<MeshVertex>& vertices, const uint32_t* indices,
                   size_t indexCount, size_t* bytes) {
    std::vector<GpuVertex> packed;
    PackVertices(vertices, packed);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(packed.size() * sizeof(GpuVertex)),
                 packed.data(), GL_STATIC_DRAW);
    packed = {};
    VertexLayout();
    std::vector<uint16_t> narrow;
    bool wide = true;
    const size_t indexBytes = NarrowIndices(indices, indexCount, vertices.size(), narrow, &wide);
    *bytes = vertices.size() * sizeof(GpuVertex) + indexBytes;
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexBytes),
                 wide ? static_cast<const void*>(indices) : narrow.data(), GL_STATIC_DRAW);
    return wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
}

// The next mipmap level of a w x h RGBA picture: each texel the mean of the (up to) four below.
std::vector<uint8_t> HalfSize(const uint8_t* rgba, int w, int h) {
    const int hw = std::max(1, w / 2), hh = std::max(1, h / 2);
    std::vector<uint8_t> out(static_cast<size_t>(hw) * hh * 4);
    for (int y = 0; y < hh; ++y) {
        const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
        for (int x = 0; x < hw; ++x) {
            const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
            for (int c = 0; c < 4; ++c) {
                auto at = [&](int px, int py) {
                    return static_cast<int>(rgba[(static_cast<size_t>(py) * w + px) * 4 + c]);
                };
                const int sum = at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1);
                out[(static_cast<size_t>(y) * hw + x) * 4 + c] =
                    static_cast<uint8_t>((sum + 2) / 4);
            }
        }
    }
    return out;
}

float MaxScale(const Mat4& m) {
    float best = 0;
    for (int c = 0; c < 3; ++c) {
        const float s = m.At(0, c) * m.At(0, c) + m.At(1, c) * m.At(1, c) + m.At(2, c) * m.At(2, c);
        best = std::max(best, s);
    }
    return std::sqrt(best);
}

}  // namespace

size_t GlRenderer::BufferBytes() const {
    size_t total = 0;
    for (const GpuMesh& m : meshes_) total += m.bytes;
    for (const GpuChunk& c : chunks_) total += c.bytes;
    return total + skyDome_.bytes;
}

size_t GlRenderer::StaticBytes() const {
    size_t total = 0;
    for (const GpuChunk& c : chunks_) total += c.bytes;
    return total;
}

GlRenderer::~GlRenderer() {
    for (GpuMesh& m : meshes_) Release(m);
    Release(chunks_);
    Release(parkedChunks_);
    Mesh::CloseHolder(holder_);
    for (auto& t : textures_) glDeleteTextures(1, &t.second.id);
    if (white_) glDeleteTextures(1, &white_);
    if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
    if (identityBuffer_) glDeleteBuffers(1, &identityBuffer_);
    Release(skyDome_);
    ReleaseShadowMap();
    ReleaseKept();
    Release(ms_);
    Release(off_);
    if (composeVao_) glDeleteVertexArrays(1, &composeVao_);
    if (nearestSampler_) glDeleteSamplers(1, &nearestSampler_);
    if (shadowSampler_) glDeleteSamplers(1, &shadowSampler_);
}

bool GlRenderer::BuildVariants(int tapsIndex) {
    if (tapsIndex > 0 && tapsIndex != kWorldSpace && !shadow_.Id()) {
        if (shadowFailed_) return false;
        if (!shadow_.Build("shadow", kShadowVertex, kShadowFragment)) {
            shadowFailed_ = true;
            return false;
        }
        shadowViewProj_ = shadow_.Uniform("uViewProj");
        compiled_ = true;
    }
    // The world-space pair (the last two) goes with the filter without shadows.
    const int from = tapsIndex == kWorldSpace ? kVariants - 2 : tapsIndex * 2;
    for (int v = from; v < from + 2; ++v) {
        SceneVariant& sv = variants_[v];
        if (sv.built) continue;
        // The unshadowed textured instance waits for the first textured mesh drawn unmerged (the
        // game's textures are all on merged scenery, which has programs of its own outside the
        // sun's box): each program the driver holds costs a megabyte.
        if (v == 1 && !texturedInstances_) continue;
        if (sv.failed) return false;
        compiled_ = true;
        // Shadow taps 0, 1 or 4, untextured and textured: no branch on a uniform per pixel.
        const int taps[4] = {0, 1, 4, 0};
        // About 5 cm over the sun box's depth: with the normal push and back faces casting,
        // enough against acne, and too little to lift a shadow off its caster.
        const std::string head =
            "#version 330 core\n#define SHADOW_TAPS " + std::to_string(taps[v / 2]) +
            "\n#define TEXTURED " + std::to_string(v % 2) + "\n#define WORLD_SPACE " +
            std::to_string(v / 2 == kWorldSpace ? 1 : 0) + "\n#define SHADOW_BIAS " +
            std::to_string(0.05f / (2 * kShadowDepth)) + "\n";
        const std::string vs = head + kSceneVertex, fs = head + kSceneFragment;
        if (!sv.program.Build("scene", vs.c_str(), fs.c_str())) {
            sv.failed = true;
            return false;
        }
        sv.built = true;
        const GlProgram& g = sv.program;
        sv.viewProj = g.Uniform("uViewProj");
        sv.eye = g.Uniform("uEye");
        sv.sun = g.Uniform("uSun");
        sv.sunColor = g.Uniform("uSunColor");
        sv.skyAmbient = g.Uniform("uSkyAmbient");
        sv.groundAmbient = g.Uniform("uGroundAmbient");
        sv.fogColor = g.Uniform("uFogColor");
        sv.fog = g.Uniform("uFog");
        sv.shadowMatrix = g.Uniform("uShadowMatrix");
        sv.shadowTexel = g.Uniform("uShadowTexel");
        sv.shadowSize = g.Uniform("uShadowSize");
        sv.twoSided = g.Uniform("uTwoSided");
        sv.tex = g.Uniform("uTex");
        sv.shadowMap = g.Uniform("uShadowMap");
    }
    return true;
}

bool GlRenderer::Init() {
    // The shadowed programs wait for a quality that draws shadows: each one the driver holds
    // costs about a megabyte, and Low never uses them.
    if (!BuildVariants(0) || !BuildVariants(kWorldSpace) ||
        !sky_.Build("sky", kSkyVertex, kSkyFragment) ||
        !compose_.Build("compose", kComposeVertex, kComposeFragment)) {
        return false;
    }
    compiled_ = false;
    glGenVertexArrays(1, &composeVao_);
    skyViewProj_ = sky_.Uniform("uViewProj");
    glGenBuffers(1, &instanceBuffer_);
    // The static chunks' one instance, read from a buffer as the instances are: a constant
    // attribute value would have the driver set up its immediate-mode buffers (half a megabyte).
    const GpuInstance identity = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {1, 1, 1, 1}};
    glGenBuffers(1, &identityBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, identityBuffer_);
    glBufferData(GL_ARRAY_BUFFER, sizeof identity, &identity, GL_STATIC_DRAW);
    glGenTextures(1, &white_);
    const unsigned char white[4] = {255, 255, 255, 255};
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Bound over the textures' own trilinear filter at the levels that ask for it.
    glGenSamplers(1, &nearestSampler_);
    glSamplerParameteri(nearestSampler_, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
    glSamplerParameteri(nearestSampler_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(nearestSampler_, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(nearestSampler_, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // The one-tap shadow lookup: the sampler's own compare of the nearest texel, and a lit
    // border, cost less per pixel than a fetch with the box's bounds checked in the shader.
    glGenSamplers(1, &shadowSampler_);
    const float lit[4] = {1, 1, 1, 1};
    glSamplerParameteri(shadowSampler_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(shadowSampler_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(shadowSampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glSamplerParameteri(shadowSampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    glSamplerParameterfv(shadowSampler_, GL_TEXTURE_BORDER_COLOR, lit);
    glSamplerParameteri(shadowSampler_, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glSamplerParameteri(shadowSampler_, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);

    primitives_ = {PrimitiveMesh::Box(), PrimitiveMesh::Cylinder(), PrimitiveMesh::Sphere(),
                   PrimitiveMesh::Plane()};
    meshes_.resize(DrawList::kPrimitiveCount);
    for (int p = 0; p < DrawList::kPrimitiveCount; ++p) Upload(meshes_[p], primitives_[p]);
    Upload(skyDome_, SkyDome::Build(kZenith, kSky, kHills, kSunDirection));
    glBindVertexArray(0);
    return true;
}

bool GlRenderer::AnyTextured(const DrawList& list) {
    for (const auto* meshes : {&list.meshes, &list.transparentMeshes})
        for (const DrawList::MeshInstance& i : *meshes)
            if (i.mesh->texture) return true;
    return false;
}

void GlRenderer::Release(GpuMesh& m) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ibo) glDeleteBuffers(1, &m.ibo);
    m = GpuMesh{};
}

GLuint GlRenderer::TextureOf(const std::shared_ptr<const Texture>& texture) {
    if (!texture || texture->width <= 0 || texture->height <= 0 ||
        texture->rgba.size() < static_cast<size_t>(texture->width) * texture->height * 4) {
        return white_;
    }
    auto it = textures_.find(texture.get());
    // A new picture at the address of a freed one is uploaded afresh.
    if (it != textures_.end() && it->second.source.lock() == texture) return it->second.id;
    GLuint id = it != textures_.end() ? it->second.id : 0;
    if (!id) glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // Rows go up top first: v = 0 is the picture's top row.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width, texture->height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, texture->rgba.data());
    // The smaller levels are made here: the software driver's own mipmaps would compile (and
    // keep) a drawing program for them, some 17 MB at the first scene.
    std::vector<uint8_t> level;
    int w = texture->width, h = texture->height;
    const uint8_t* from = texture->rgba.data();
    for (GLint n = 1; w > 1 || h > 1; ++n) {
        std::vector<uint8_t> half = HalfSize(from, w, h);
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
        glTexImage2D(GL_TEXTURE_2D, n, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, half.data());
        level = std::move(half);
        from = level.data();
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    textures_[texture.get()] = {texture, id};
    return id;
}

void GlRenderer::Upload(GpuMesh& gpu, const Mesh& mesh) {
    if (!gpu.vao) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vbo);
        glGenBuffers(1, &gpu.ibo);
    }
    gpu.id = mesh.Id();
    gpu.version = mesh.Version();
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
    // Indices past the vertices would read outside the buffer: such a mesh draws nothing.
    const size_t n = mesh.vertices.size();
    const bool valid =
        std::all_of(mesh.indices.begin(), mesh.indices.end(), [n](uint32_t i) { return i < n; });
    const size_t count = valid ? mesh.indices.size() / 3 * 3 : 0;
    if (!valid) Log::Error("a mesh with indices past its vertices is not drawn");
    gpu.indexType = FillBuffers(mesh.vertices, mesh.indices.data(), count, &gpu.bytes);
    gpu.indexCount = static_cast<GLsizei>(count);
    Vector3 lo, hi;
    mesh.Bounds(&lo, &hi);
    gpu.center = (lo + hi) * 0.5f;
    gpu.radius = (hi - lo).Magnitude() * 0.5f;
    gpu.texture = TextureOf(mesh.texture);
    const Winding w = WindingOf(mesh);
    gpu.cull = w != Winding::Mixed;
    // The game's axes are left-handed: a face wound along its outward normal turns clockwise
    // on the screen.
    gpu.frontFace = w == Winding::Inward ? GL_CCW : GL_CW;
    glBindVertexArray(0);
}

uint32_t GlRenderer::SlotOf(const Mesh& mesh) {
    auto it = slotById_.find(mesh.Id());
    uint32_t slot;
    if (it == slotById_.end()) {
        if (freeSlots_.empty()) {
            slot = static_cast<uint32_t>(meshes_.size());
            meshes_.emplace_back();
        } else {
            slot = freeSlots_.back();
            freeSlots_.pop_back();
        }
        slotById_[mesh.Id()] = slot;
        Upload(meshes_[slot], mesh);
        if (mesh.drawOnly && !mesh.Released()) {
            mesh.ReleaseArrays(holder_);
            meshes_[slot].only = true;
        }
    } else {
        slot = it->second;
        if (meshes_[slot].version != mesh.Version()) Upload(meshes_[slot], mesh);
    }
    meshes_[slot].lastFrame = frame_;
    return slot;
}

void GlRenderer::Release(std::vector<GpuChunk>& chunks) {
    for (GpuChunk& c : chunks) {
        glDeleteVertexArrays(1, &c.vao);
        glDeleteBuffers(1, &c.vbo);
        glDeleteBuffers(1, &c.ibo);
    }
    chunks.clear();
}

void GlRenderer::RebuildStatics(const DrawList& list) {
    // The kept shadow depth is of the set that goes.
    for (KeptShadow& k : kept_) k.ready = k.filling = false;
    // Back to the set before: its chunks are still there.
    if (list.staticSignature == parkedSignature_) {
        std::swap(chunks_, parkedChunks_);
        std::swap(staticSignature_, parkedSignature_);
        return;
    }
    Release(parkedChunks_);
    std::swap(chunks_, parkedChunks_);
    parkedSignature_ = staticSignature_;
    staticSignature_ = list.staticSignature;
    if (list.statics.empty()) return;
    HeapForLoad();  // the merge's scratch goes back when it is freed
    std::vector<StaticBatch::Piece> pieces;
    pieces.reserve(list.statics.size());
    bool gone = false;
    for (const DrawList::StaticPiece& p : list.statics) {
        gone = gone || (p.mesh && p.mesh->Released());
        pieces.push_back({p.mesh ? p.mesh : &primitives_[p.primitive], p.model, p.color});
    }
    if (gone) Log::Error("static scenery merged anew after its arrays were let go of: not drawn");
    // One chunk at a time, made, uploaded and let go of: the driver's copies are all that stay.
    const std::vector<StaticBatch::Group> groups = StaticBatch::Plan(pieces, kCellSize);
    const ShadowCasters shadowCasters(pieces, kSunDirection);
    size_t triangles = 0;
    for (const StaticBatch::Group& group : groups) {
        StaticBatch::Chunk c = StaticBatch::Fill(group, pieces);
        const ShadowCasters::Ranges casters = shadowCasters.Arrange(c);
        GpuChunk g;
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        g.indexType = FillBuffers(c.vertices, c.indices.data(), c.indices.size(), &g.bytes);
        glBindBuffer(GL_ARRAY_BUFFER, identityBuffer_);
        for (GLuint i = 0; i < 5; ++i) {
            Attrib(4 + i, 4, GL_FLOAT, GL_FALSE, 0, i * 4 * sizeof(float));
            glVertexAttribDivisor(4 + i, 1);
        }
        g.indexCount = static_cast<GLsizei>(casters.viewCount);
        for (const size_t end : {casters.darkFirst, casters.viewCount}) {
            size_t first = g.runs.empty() ? 0 : size_t(g.runs.back().first + g.runs.back().count);
            while (first < end) {
                const size_t count = std::min(end - first, kRunTriangles * 3);
                ChunkRun run;
                run.first = static_cast<GLsizei>(first);
                run.count = static_cast<GLsizei>(count);
                run.lowest = run.highest = c.indices[first];
                run.min = run.max = c.vertices[run.lowest].position;
                for (size_t i = first; i < first + count; ++i) {
                    const uint32_t v = c.indices[i];
                    const Vector3& p = c.vertices[v].position;
                    run.lowest = std::min(run.lowest, v);
                    run.highest = std::max(run.highest, v);
                    run.min = {std::min(run.min.x, p.x), std::min(run.min.y, p.y),
                               std::min(run.min.z, p.z)};
                    run.max = {std::max(run.max.x, p.x), std::max(run.max.y, p.y),
                               std::max(run.max.z, p.z)};
                }
                g.runs.push_back(run);
                first += count;
            }
        }
        g.shadowFirst = casters.shadowFirst;
        g.shadowIndexCount = static_cast<GLsizei>(casters.shadowCount);
        g.darkFirst = static_cast<GLsizei>(casters.darkFirst);
        g.min = c.min;
        g.max = c.max;
        g.texture = TextureOf(c.texture);
        g.twoSided = c.twoSided;
        g.keep = c.texture;
        triangles += casters.viewCount / 3;
        chunks_.push_back(std::move(g));
    }
    glBindVertexArray(0);
    for (const DrawList::StaticPiece& p : list.statics)
        if (p.mesh && p.mesh->drawOnly) p.mesh->ReleaseArrays(holder_);
    HeapForPlay();
    if (!pieces.empty()) {
        Log::Info("static scenery: " + std::to_string(pieces.size()) + " pieces, " +
                  std::to_string(triangles) + " triangles merged into " +
                  std::to_string(chunks_.size()) + " meshes");
    }
}

void GlRenderer::Push(std::vector<Item>& items, uint32_t slot, const Mat4& model,
                      const Color& color, bool transparent, const Frustum& view) {
    const GpuMesh& g = meshes_[slot];
    if (g.indexCount == 0) return;
    if (!view.SphereVisible(model.TransformPoint(g.center), g.radius * MaxScale(model))) {
        ++stats_.culled;
        return;
    }
    const bool mirrored = Determinant3(model) < 0;
    // An opaque shape outside the sun's box is drawn without the shadow lookups (see-through
    // ones keep one range per mesh, so that they stay far to near).
    const bool outside =
        !transparent && lookupBox_ &&
        !lookupBox_->SphereVisible(model.TransformPoint(g.center), g.radius * MaxScale(model));
    const uint64_t key = (uint64_t(transparent) << 40) | (uint64_t(outside) << 36) |
                         (uint64_t(mirrored) << 32) | slot;
    const Vector3 at{model.m[12], model.m[13], model.m[14]};
    items.push_back({key, (at - sortFrom_).SqrMagnitude(), static_cast<uint32_t>(staging_.size())});
    GpuInstance gi;
    std::copy(model.m, model.m + 16, gi.model);
    gi.color[0] = color.r;
    gi.color[1] = color.g;
    gi.color[2] = color.b;
    gi.color[3] = color.a;
    staging_.push_back(gi);
}

void GlRenderer::Gather(const DrawList& list, const Frustum& view, bool opaqueOnly,
                        std::vector<Item>& items) {
    items.clear();
    for (int p = 0; p < DrawList::kPrimitiveCount; ++p) {
        for (const auto& i : list.opaque[p]) Push(items, p, i.model, i.color, false, view);
        if (opaqueOnly) continue;
        for (const auto& i : list.transparent[p]) Push(items, p, i.model, i.color, true, view);
    }
    for (const auto& i : list.meshes) Push(items, SlotOf(*i.mesh), i.model, i.color, false, view);
    if (opaqueOnly) return;
    for (const auto& i : list.transparentMeshes)
        Push(items, SlotOf(*i.mesh), i.model, i.color, true, view);
}

void GlRenderer::Pack(std::vector<Item>& items, std::vector<Range>& ranges) {
    ranges.clear();
    // Near to far within a mesh, so hidden pixels fail the depth test before they are shaded;
    // see-through ones far to near, so they blend over what is behind them.
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.key != b.key) return a.key < b.key;
        return (a.key >> 40) & 1 ? a.distance > b.distance : a.distance < b.distance;
    });
    for (size_t i = 0; i < items.size(); ++i) {
        const uint64_t key = items[i].key;
        if (i == 0 || key != items[i - 1].key) {
            ranges.push_back({static_cast<uint32_t>(key & 0xffffffffu), ((key >> 32) & 1) != 0,
                              ((key >> 40) & 1) != 0, ((key >> 36) & 1) != 0,
                              static_cast<uint32_t>(packed_.size()), 0});
        }
        packed_.push_back(staging_[items[i].index]);
        ++ranges.back().count;
    }
}

void GlRenderer::BindInstances(uint32_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const size_t base = size_t(first) * sizeof(GpuInstance);
    for (GLuint i = 0; i < 5; ++i) {
        Attrib(4 + i, 4, GL_FLOAT, GL_FALSE, sizeof(GpuInstance), base + i * 4 * sizeof(float));
        glVertexAttribDivisor(4 + i, 1);
    }
}

void GlRenderer::DrawRanges(const Range* begin, const Range* end, bool shadowPass) {
    for (const Range* it = begin; it != end; ++it) {
        const Range& r = *it;
        GpuMesh& g = meshes_[r.slot];
        glBindVertexArray(g.vao);
        // A vertex array keeps its pointers: a mesh whose instances start where they did last
        // time needs no new ones (a changed pointer makes the driver check the arrays again).
        if (g.instancesAt != r.first) {
            BindInstances(r.first);
            g.instancesAt = r.first;
        }
        if (g.cull) {
            glEnable(GL_CULL_FACE);
            const bool cw = (g.frontFace == GL_CW) != r.mirrored;
            glFrontFace(cw ? GL_CW : GL_CCW);
        } else {
            glDisable(GL_CULL_FACE);
        }
        if (shadowPass) {
            stats_.shadowTriangles += long(g.indexCount / 3) * r.count;
        } else {
            glUniform1i(Use(g.texture != white_, !r.outside).twoSided, g.cull ? 0 : 1);
            glBindTexture(GL_TEXTURE_2D, g.texture);
            stats_.triangles += long(g.indexCount / 3) * r.count;
        }
        glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, g.indexType, nullptr,
                                static_cast<GLsizei>(r.count));
        ++stats_.drawCalls;
    }
}

void GlRenderer::ReleaseShadowMap() {
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowDepth_) glDeleteTextures(1, &shadowDepth_);
    shadowFbo_ = shadowDepth_ = 0;
    shadowSize_ = 0;
}

void GlRenderer::ReleaseKept() {
    for (KeptShadow& k : kept_) {
        if (k.fbo) glDeleteFramebuffers(1, &k.fbo);
        if (k.depth) glDeleteTextures(1, &k.depth);
        k = KeptShadow{};
    }
    keptUse_ = 0;
    keptFill_ = -1;
}

bool GlRenderer::StartKept(int map, int size, long x, long y, float z, const Vector3& right,
                           const Vector3& up, float texel) {
    KeptShadow& k = kept_[map];
    if (k.size != size) {
        if (!k.fbo) glGenFramebuffers(1, &k.fbo);
        if (!k.depth) glGenTextures(1, &k.depth);
        glBindTexture(GL_TEXTURE_2D, k.depth);
        // The shadow map's format: its depth is copied into it as it is.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_SHORT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, k.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, k.depth, 0);
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!ok) {
            Log::Error(
                "the static shadows are drawn every frame: their kept framebuffer is "
                "not complete");
            keptBroken_ = true;
            return false;
        }
        k.size = size;
    }
    k.x = x;
    k.y = y;
    k.z = z;
    const float half = static_cast<float>(size) * texel * 0.5f;
    const Vector3 center = right * (static_cast<float>(x) * texel) +
                           up * (static_cast<float>(y) * texel) +
                           kSunDirection * (z + kShadowDepth);
    k.viewProj = Mat4::Orthographic(half, 1, 1, 2 * kShadowDepth) *
                 Mat4::View(center, Quaternion::LookRotation(-kSunDirection));
    const Frustum box(k.viewProj);
    k.chunks.clear();
    size_t total = 0;
    for (uint32_t i = 0; i < chunks_.size(); ++i) {
        const GpuChunk& c = chunks_[i];
        if (c.shadowIndexCount == 0 || !box.BoxVisible(c.min, c.max)) continue;
        k.chunks.push_back({i, total});
        total += static_cast<size_t>(c.shadowIndexCount);
    }
    k.total = total;
    k.done = 0;
    k.filling = true;
    k.ready = false;
    return true;
}

bool GlRenderer::PlaceKept(const RenderQuality& quality, long x, long y, float z,
                           const Vector3& right, const Vector3& up, float texel) {
    keptFill_ = -1;
    if (quality.staticShadowMargin <= 0 || keptBroken_ || texel <= 0) return false;
    const long margin = static_cast<long>(std::ceil(quality.staticShadowMargin / texel));
    const int size = shadowSize_ + 2 * static_cast<int>(margin);
    if (texel != keptTexel_) {
        for (KeptShadow& k : kept_) k.ready = k.filling = false;
        keptTexel_ = texel;
    }
    // Grid points two thirds of the margin apart, the next map due a twelfth of the margin past
    // the middle between two: the box then has 7/12 of the margin to go (7 m at Medium, over
    // a few frames) before it leaves the old one.
    keptGrid_ = {margin * 2 / 3, margin, margin / 12};
    const KeptShadow& use = kept_[keptUse_];
    const int other = 1 - keptUse_;
    const KeptShadow& next = kept_[other];
    const bool covered = use.ready && use.size == size && keptGrid_.Covers(use.x, use.y, x, y);
    if (covered && !keptGrid_.Due(use.x, use.y, x, y)) return true;
    const long tx = keptGrid_.Snap(x), ty = keptGrid_.Snap(y);
    if (!(next.filling && next.size == size && next.x == tx && next.y == ty) &&
        !StartKept(other, size, tx, ty, z, right, up, texel)) {
        return covered;
    }
    keptFill_ = other;
    // A box that jumped out of the kept map (a new scene, a cut) has it filled at once.
    keptFillTo_ =
        covered ? KeptShadowGrid::NextSlice(next.done, next.total, kKeptFrames) : next.total;
    if (keptFillTo_ >= next.total) {
        // Finished this frame before the copy: the box takes it at once.
        kept_[keptUse_].ready = false;
        keptUse_ = other;
    }
    return true;
}

void GlRenderer::CullFacesOf(const GpuChunk& c) {
    if (c.twoSided) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CW);
    }
}

void GlRenderer::DrawCasters(const GpuChunk& c, size_t first, size_t count) {
    glBindVertexArray(c.vao);
    const size_t indexBytes = c.indexType == GL_UNSIGNED_SHORT ? 2 : 4;
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), c.indexType,
                   reinterpret_cast<const void*>(first * indexBytes));
    ++stats_.drawCalls;
    stats_.shadowTriangles += static_cast<long>(count / 3);
}

void GlRenderer::FillKept(int map, size_t to) {
    KeptShadow& k = kept_[map];
    glBindFramebuffer(GL_FRAMEBUFFER, k.fbo);
    glViewport(0, 0, k.size, k.size);
    if (k.done == 0) glClear(GL_DEPTH_BUFFER_BIT);
    glUniformMatrix4fv(shadowViewProj_, 1, GL_FALSE, k.viewProj.m);
    for (const auto& [index, before] : k.chunks) {
        const GpuChunk& c = chunks_[index];
        const size_t from = std::max(k.done, before);
        const size_t end = std::min(to, before + static_cast<size_t>(c.shadowIndexCount));
        if (from >= end) continue;
        CullFacesOf(c);
        DrawCasters(c, c.shadowFirst + from - before, end - from);
    }
    k.done = std::max(k.done, to);
    if (k.done >= k.total) {
        k.filling = false;
        k.ready = true;
    }
}

void GlRenderer::ReleaseUnused(bool shadows, bool kept, bool multisampled, bool offscreen) {
    if (!shadows && shadowFbo_) ReleaseShadowMap();
    if (!kept && (kept_[0].fbo || kept_[1].fbo)) ReleaseKept();
    // A buffer the driver could not make stays as it is, so that it is not tried (and logged)
    // again each frame.
    if (!multisampled && ms_.fbo && !ms_.broken) Release(ms_);
    if (!offscreen && off_.fbo && !off_.broken) Release(off_);
}

long GlRenderer::TargetBytes() const {
    auto area = [](int w, int h) { return static_cast<long>(w) * h; };
    long bytes = shadowFbo_ ? area(shadowSize_, shadowSize_) * 2 : 0;  // 16-bit depth
    for (const KeptShadow& k : kept_) bytes += area(k.size, k.size) * 2;
    if (ms_.fbo) bytes += area(ms_.width, ms_.height) * std::max(ms_.given, 1) * 8;
    if (off_.fbo) bytes += area(off_.width, off_.height) * 8;
    return bytes;
}

bool GlRenderer::EnsureShadowMap(int size) {
    if (shadowSize_ == size && shadowFbo_) return true;
    if (!shadowFbo_) glGenFramebuffers(1, &shadowFbo_);
    if (!shadowDepth_) glGenTextures(1, &shadowDepth_);
    glBindTexture(GL_TEXTURE_2D, shadowDepth_);
    // 16 bits over the sun box's 400 m are under a centimetre: half the memory of 24.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_NONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowDepth_, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    shadowSize_ = ok ? size : 0;
    if (!ok) Log::Error("no shadow map: the depth framebuffer is not complete");
    return ok;
}

bool GlRenderer::Prepare(ColourDepthTarget& t, int samples, int width, int height,
                         const char* failure) {
    if (t.broken) return false;
    if (t.fbo && t.asked == samples && t.width == width && t.height == height) return true;
    if (!t.fbo) {
        glGenFramebuffers(1, &t.fbo);
        glGenRenderbuffers(1, &t.color);
        glGenRenderbuffers(1, &t.depth);
    }
    auto storage = [&](GLuint buffer, GLenum format) {
        glBindRenderbuffer(GL_RENDERBUFFER, buffer);
        if (samples > 0)
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
        else
            glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
    };
    storage(t.color, GL_RGBA8);
    storage(t.depth, GL_DEPTH_COMPONENT24);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        Log::Error(failure);
        t.broken = true;
        return false;
    }
    // A driver may give more samples than asked for: the figures say what it gave.
    GLint given = samples;
    if (samples > 0) {
        glBindRenderbuffer(GL_RENDERBUFFER, t.color);
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &given);
    }
    t.asked = samples;
    t.given = given;
    t.width = width;
    t.height = height;
    return true;
}

void GlRenderer::Release(ColourDepthTarget& t) {
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.color) glDeleteRenderbuffers(1, &t.color);
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    t = ColourDepthTarget{};
}

bool GlRenderer::EnsureMultisample(int samples, int width, int height) {
    if (ms_.broken) return false;
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    samples = std::min(samples, static_cast<int>(most));
    if (samples < 2) return false;
    return Prepare(ms_, samples, width, height,
                   "no anti-aliasing: the multisampled framebuffer is not complete");
}

void GlRenderer::Release(ViewTarget& t) {
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.color) glDeleteTextures(1, &t.color);
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    t = ViewTarget{};
}

bool GlRenderer::EnsureOffscreen(int width, int height) {
    ViewTarget& t = off_;
    if (t.broken) return false;
    if (t.fbo && t.width == width && t.height == height) return true;
    if (!t.fbo) {
        glGenFramebuffers(1, &t.fbo);
        glGenTextures(1, &t.color);
        glGenRenderbuffers(1, &t.depth);
    }
    // Unsized, so that the driver keeps the texels blue first as the window does: a sized
    // RGBA8 would be red first, and the copy into the window would take the slow path.
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        Log::Error(
            "the 3D view is drawn straight into the window: its framebuffer is not "
            "complete");
        t.broken = true;
        return false;
    }
    t.width = width;
    t.height = height;
    return true;
}

void GlRenderer::Collect() {
    // Meshes no renderer drew for a few seconds give their GPU memory back.
    if (frame_ % 120 != 0) return;
    for (uint32_t s = DrawList::kPrimitiveCount; s < meshes_.size(); ++s) {
        GpuMesh& g = meshes_[s];
        if (!g.vao || g.only || frame_ - g.lastFrame < 240) continue;
        slotById_.erase(g.id);
        Release(g);
        freeSlots_.push_back(s);
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.source.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

GlRenderer::SceneVariant& GlRenderer::Use(bool textured, bool shadowed, bool worldSpace) {
    const int filter = worldSpace ? kWorldSpace : shadowed ? tapsIndex_ : 0;
    const int index = filter * 2 + (textured ? 1 : 0);
    SceneVariant& v = variants_[index];
    if (current_ == index) return v;
    current_ = index;
    glUseProgram(v.program.Id());
    if (v.frame == frame_) return v;
    v.frame = frame_;
    const FrameUniforms& u = frameUniforms_;
    glUniformMatrix4fv(v.viewProj, 1, GL_FALSE, u.viewProj.m);
    glUniformMatrix4fv(v.shadowMatrix, 1, GL_FALSE, u.shadowMatrix.m);
    glUniform1f(v.shadowTexel, u.shadowTexel);
    glUniform1f(v.shadowSize, u.shadowSize);
    glUniform3f(v.eye, u.eye.x, u.eye.y, u.eye.z);
    glUniform3f(v.sun, kSunDirection.x, kSunDirection.y, kSunDirection.z);
    glUniform3f(v.sunColor, 0.62f, 0.58f, 0.50f);
    glUniform3f(v.skyAmbient, 0.50f, 0.56f, 0.64f);
    glUniform3f(v.groundAmbient, 0.36f, 0.34f, 0.30f);
    glUniform3f(v.fogColor, kSky.r, kSky.g, kSky.b);
    glUniform2f(v.fog, u.fogScale, u.fogOffset);
    glUniform1i(v.tex, 0);
    glUniform1i(v.shadowMap, 1);
    return v;
}

void GlRenderer::DrawShadowPass(const RenderQuality& quality, const Mat4& shadowViewProj,
                                const Frustum& shadowView, bool kept) {
    stats_.shadowPass = true;
    stats_.shadowMapSize = quality.shadowMapSize;
    stats_.shadowFilterTaps = quality.shadowFilterTaps;
    // Closed shapes cast with their faces turned from the sun: the ground, lit from above,
    // casts nothing and costs no pixels, and lit faces do not shadow themselves.
    glCullFace(GL_FRONT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.0f, 2.0f);
    glUseProgram(shadow_.Id());
    if (kept) {
        if (keptFill_ >= 0) FillKept(keptFill_, keptFillTo_);
        // The box's part of the kept map, texel for texel (same grid, same depth range), then
        // the moving casters over it.
        const KeptShadow& k = kept_[keptUse_];
        const GLint x0 = static_cast<GLint>(keptCorner_[0]),
                    y0 = static_cast<GLint>(keptCorner_[1]);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, k.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFbo_);
        glBlitFramebuffer(x0, y0, x0 + shadowSize_, y0 + shadowSize_, 0, 0, shadowSize_,
                          shadowSize_, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glViewport(0, 0, shadowSize_, shadowSize_);
        glUniformMatrix4fv(shadowViewProj_, 1, GL_FALSE, shadowViewProj.m);
        DrawRanges(shadowRanges_.data(), shadowRanges_.data() + shadowRanges_.size(), true);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glCullFace(GL_BACK);
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    glClear(GL_DEPTH_BUFFER_BIT);
    glUniformMatrix4fv(shadowViewProj_, 1, GL_FALSE, shadowViewProj.m);
    for (const GpuChunk& c : chunks_) {
        if (c.shadowIndexCount == 0 || !shadowView.BoxVisible(c.min, c.max)) continue;
        CullFacesOf(c);
        DrawCasters(c, c.shadowFirst, static_cast<size_t>(c.shadowIndexCount));
    }
    DrawRanges(shadowRanges_.data(), shadowRanges_.data() + shadowRanges_.size(), true);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glCullFace(GL_BACK);
}

GLsizei GlRenderer::DrawChunkPart(const GpuChunk& c, const Frustum& view, GLsizei first,
                                  GLsizei end) {
    const size_t indexBytes = c.indexType == GL_UNSIGNED_SHORT ? 2 : 4;
    GLsizei drawn = 0, from = -1, to = 0;
    GLuint lowest = 0, highest = 0;
    auto draw = [&] {
        if (from < 0) return;
        // The vertex range lets the driver shade just the vertices these indices use.
        glDrawRangeElements(GL_TRIANGLES, lowest, highest, to - from, c.indexType,
                            reinterpret_cast<const void*>(from * indexBytes));
        ++stats_.drawCalls;
        drawn += to - from;
        from = -1;
    };
    for (const ChunkRun& r : c.runs) {
        if (r.first < first || r.first >= end) continue;
        if (!view.BoxVisible(r.min, r.max)) {
            draw();
            continue;
        }
        if (from < 0) {
            from = r.first;
            lowest = r.lowest;
            highest = r.highest;
        }
        lowest = std::min(lowest, r.lowest);
        highest = std::max(highest, r.highest);
        to = r.first + r.count;
    }
    draw();
    return drawn;
}

void GlRenderer::DrawScene(const Frustum& view, const Mat4& skyViewProj, const Vector3& eye,
                           bool shadows, const Frustum& shadowView) {
    // The opaque instances before the static blocks: the bus and the cars near the eye hide
    // large parts of the road and the ground, which then fail the depth test unshaded. Opaque
    // ranges come first in the key order; see-through ones after the sky.
    const Range* ranges = mainRanges_.data();
    const Range* clear = std::find_if(ranges, ranges + mainRanges_.size(),
                                      [](const Range& r) { return r.transparent; });
    DrawRanges(ranges, clear, false);

    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    // Near to far; at Medium in the order that hides more (see BlockOrder).
    chunkOrder_.clear();
    for (uint32_t i = 0; i < chunks_.size(); ++i) {
        const GpuChunk& c = chunks_[i];
        if (!view.BoxVisible(c.min, c.max)) {
            ++stats_.culled;
            continue;
        }
        chunkOrder_.push_back(BlockOrder::Of(c.min, c.max, eye, i, hidingOrder_));
    }
    std::sort(chunkOrder_.begin(), chunkOrder_.end());
    for (const BlockOrder& order : chunkOrder_) {
        const GpuChunk& c = chunks_[order.index];
        CullFacesOf(c);
        // A block wholly outside the sun's box reads as lit everywhere: it skips the lookups.
        const bool shadowed = shadows && shadowView.BoxVisible(c.min, c.max);
        const bool textured = c.texture != white_;
        glUniform1i(Use(textured, shadowed, !shadowed).twoSided, c.twoSided ? 1 : 0);
        glBindTexture(GL_TEXTURE_2D, c.texture);
        glBindVertexArray(c.vao);
        // The faces turned from the sun, drawn last, skip the lookups: they take no sun.
        const GLsizei lit = shadowed ? std::min(c.darkFirst, c.indexCount) : c.indexCount;
        GLsizei drawn = DrawChunkPart(c, view, 0, lit);
        if (lit < c.indexCount) {
            glUniform1i(Use(textured, false, true).twoSided, c.twoSided ? 1 : 0);
            drawn += DrawChunkPart(c, view, lit, c.indexCount);
        }
        stats_.triangles += drawn / 3;
    }

    glDisable(GL_CULL_FACE);
    glUseProgram(sky_.Id());
    glUniformMatrix4fv(skyViewProj_, 1, GL_FALSE, skyViewProj.m);
    glBindVertexArray(skyDome_.vao);
    glDepthMask(GL_FALSE);
    glDrawElements(GL_TRIANGLES, skyDome_.indexCount, skyDome_.indexType, nullptr);
    glDepthMask(GL_TRUE);
    ++stats_.drawCalls;

    if (clear != ranges + mainRanges_.size()) {
        current_ = -1;
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        DrawRanges(clear, ranges + mainRanges_.size(), false);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
}

void GlRenderer::DrawBands(int bandHeight, bool offscreen, int drawWidth, int drawHeight,
                           const Mat4& viewProj, const Mat4& skyViewProj, const Vector3& eye,
                           bool shadows, const Frustum& shadowView) {
    const Frustum whole(viewProj);
    int culled = stats_.culled;
    for (const GpuChunk& c : chunks_) culled += whole.BoxVisible(c.min, c.max) ? 0 : 1;
    for (int y0 = 0; y0 < drawHeight; y0 += bandHeight) {
        const int rows = std::min(bandHeight, drawHeight - y0);
        // The band's rows of the view stretched over the whole clip space: what the band sees.
        const float lo = 2.0f * static_cast<float>(y0) / static_cast<float>(drawHeight) - 1;
        const float hi = 2.0f * static_cast<float>(y0 + rows) / static_cast<float>(drawHeight) - 1;
        Mat4 stretch;
        stretch.At(1, 1) = 2 / (hi - lo);
        stretch.At(1, 3) = -(hi + lo) / (hi - lo);
        glBindFramebuffer(GL_FRAMEBUFFER, ms_.fbo);
        // The whole view's viewport moved down past the rows below the band: every pixel lands
        // where one pass over the whole view would put it, so the bands meet without a seam.
        glViewport(0, -y0, drawWidth, drawHeight);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        current_ = -1;  // the last band ended on the sky's program
        DrawScene(Frustum(stretch * viewProj), skyViewProj, eye, shadows, shadowView);
        // Resolved straight into the band's rows. OpenGL ES resolves only into the same
        // rectangle: a port to it takes each band through a one-sample band first (on the
        // software driver that copy costs about a quarter more frame time).
        glBindFramebuffer(GL_READ_FRAMEBUFFER, ms_.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, offscreen ? off_.fbo : 0);
        glBlitFramebuffer(0, 0, drawWidth, rows, 0, y0, drawWidth, y0 + rows, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    }
    stats_.culled = culled;  // as the whole view leaves them out
}

void GlRenderer::ShowView(bool offscreen, int width, int height) {
    if (offscreen) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glUseProgram(compose_.Id());
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, off_.color);
        glBindVertexArray(composeVao_);
        glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    }
}

bool GlRenderer::ShowLastView(int width, int height) {
    const KeptView& v = lastView_;
    if (!v.kept || v.width != width || v.height != height) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    ShowView(true, width, height);
    glBindVertexArray(0);
    return true;
}

void GlRenderer::Draw(const DrawList& list, int width, int height, const RenderQuality& quality,
                      bool show) {
    ++frame_;
    stats_ = FrameStats{};
    lastView_ = KeptView{};
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glClearColor(kSky.r, kSky.g, kSky.b, 1);
    const Camera* cam = list.camera;
    if (!cam || !cam->Owner() || height <= 0 || width <= 0) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }

    const SceneObject* o = cam->Owner();
    const Vector3 eye = o->Position();
    const Quaternion rot = o->Rotation();
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const float nearZ = cam->nearClipPlane > 1e-3f ? cam->nearClipPlane : 1e-3f;
    const float far = cam->farClipPlane > nearZ + 1e-3f ? cam->farClipPlane : nearZ + 1;
    const float farZ = std::max(far * quality.distanceFactor, nearZ + 1);
    const Mat4 proj = cam->orthographic
                          ? Mat4::Orthographic(cam->orthographicSize, aspect, nearZ, farZ)
                          : Mat4::Perspective(cam->fieldOfView, aspect, nearZ, farZ);
    const Mat4 viewProj = proj * Mat4::View(eye, rot);
    const Frustum view(viewProj);
    stats_.drawDistance = farZ;

    // Before the static merge: the merge hands the heap's free pages back, the compiler's
    // scratch with them.
    const int tapsIndex = quality.shadowFilterTaps > 1 ? 2 : 1;
    if (!texturedInstances_ && AnyTextured(list)) {
        texturedInstances_ = true;
        BuildVariants(0);
    }
    const bool shadowPrograms = quality.shadowMapSize > 0 && BuildVariants(tapsIndex);
    if (compiled_) {
        glReleaseShaderCompiler();
        compiled_ = false;
    }
    if (list.staticSignature != staticSignature_) RebuildStatics(list);

    // The sun's box: centred ahead of the eye, snapped to whole texels so that shadow edges do
    // not crawl as the camera moves.
    const bool shadows = shadowPrograms && EnsureShadowMap(quality.shadowMapSize);
    Mat4 shadowViewProj, shadowMatrix;
    float shadowTexel = 0;
    bool kept = false;
    if (shadows) {
        const float r = quality.shadowRadius;
        const Quaternion lightRot = Quaternion::LookRotation(-kSunDirection);
        const Vector3 right = lightRot * Vector3::Right(), up = lightRot * Vector3::Up();
        const Vector3 forward = rot * Vector3::Forward();
        // Most of the square lies ahead of the eye, where the view is; the forward step is
        // flattened so that looking down does not pull the square under the camera.
        Vector3 ahead{forward.x, 0, forward.z};
        ahead = ahead.SqrMagnitude() > 1e-6f ? ahead.Normalized() : forward;
        Vector3 center = eye + ahead * (r * 0.7f);
        shadowTexel = 2 * r / static_cast<float>(quality.shadowMapSize);
        const long ix = static_cast<long>(std::floor(Vector3::Dot(center, right) / shadowTexel));
        const long iy = static_cast<long>(std::floor(Vector3::Dot(center, up) / shadowTexel));
        float cz = Vector3::Dot(center, kSunDirection);
        kept = PlaceKept(quality, ix, iy, cz, right, up, shadowTexel);
        // The kept map's depth range, so that its depth values hold here unchanged.
        if (kept) cz = kept_[keptUse_].z;
        center = right * (static_cast<float>(ix) * shadowTexel) +
                 up * (static_cast<float>(iy) * shadowTexel) + kSunDirection * cz;
        if (kept) {
            const KeptShadow& k = kept_[keptUse_];
            const Vector3 at = k.viewProj.TransformPoint(center);
            const float half = static_cast<float>(shadowSize_) * 0.5f;
            keptCorner_[0] = std::lround((at.x * 0.5f + 0.5f) * static_cast<float>(k.size) - half);
            keptCorner_[1] = std::lround((at.y * 0.5f + 0.5f) * static_cast<float>(k.size) - half);
        }
        const float depth = kShadowDepth;
        shadowViewProj = Mat4::Orthographic(r, 1, 1, 2 * depth) *
                         Mat4::View(center + kSunDirection * depth, lightRot);
        Mat4 bias = Mat4::Translate({0.5f, 0.5f, 0.5f}) * Mat4::Scale({0.5f, 0.5f, 0.5f});
        shadowMatrix = bias * shadowViewProj;
    }

    staging_.clear();
    packed_.clear();
    sortFrom_ = eye;
    Frustum shadowView;
    if (shadows) shadowView = Frustum(shadowViewProj);
    lookupBox_ = shadows ? &shadowView : nullptr;
    Gather(list, view, false, mainItems_);
    lookupBox_ = nullptr;
    Pack(mainItems_, mainRanges_);
    shadowItems_.clear();
    shadowRanges_.clear();
    if (shadows) {
        const int culled = stats_.culled;
        Gather(list, shadowView, true, shadowItems_);
        stats_.culled = culled;
        Pack(shadowItems_, shadowRanges_);
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    if (packed_.size() > instanceCapacity_) {
        instanceCapacity_ = std::max(packed_.size(), instanceCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(instanceCapacity_ * sizeof(GpuInstance)), nullptr,
                     GL_STREAM_DRAW);
    }
    if (!packed_.empty()) {
        glBufferSubData(GL_ARRAY_BUFFER, 0,
                        static_cast<GLsizeiptr>(packed_.size() * sizeof(GpuInstance)),
                        packed_.data());
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);

    if (shadows) DrawShadowPass(quality, shadowViewProj, shadowView, kept);

    // The 3D view's own size; the window's aspect is kept whatever the rounding.
    const float scale = std::clamp(quality.renderScale, 0.25f, 1.0f);
    const int viewWidth = std::max(1, static_cast<int>(std::lround(width * scale)));
    const int viewHeight = std::max(1, static_cast<int>(std::lround(height * scale)));
    const int bands = std::clamp(quality.bands, 1, viewHeight);
    const int bandHeight = (viewHeight + bands - 1) / bands;
    const bool multisampled =
        quality.samples > 1 && EnsureMultisample(quality.samples, viewWidth, bandHeight);
    const bool offscreen = (!multisampled || viewWidth != width || viewHeight != height) &&
                           EnsureOffscreen(viewWidth, viewHeight);
    // Without either buffer the view is drawn into the window at the window's size.
    const int drawWidth = multisampled || offscreen ? viewWidth : width;
    const int drawHeight = multisampled || offscreen ? viewHeight : height;
    ReleaseUnused(shadows, kept, multisampled, offscreen);
    stats_.targetBytes = TargetBytes();
    stats_.samples = multisampled ? ms_.given : 0;
    stats_.bands = multisampled ? (viewHeight + bandHeight - 1) / bandHeight : 0;
    stats_.width = drawWidth;
    stats_.height = drawHeight;
    if (!multisampled) {
        glBindFramebuffer(GL_FRAMEBUFFER, offscreen ? off_.fbo : 0);
        glViewport(0, 0, drawWidth, drawHeight);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    FrameUniforms& u = frameUniforms_;
    u.viewProj = viewProj;
    u.shadowMatrix = shadowMatrix;
    u.shadowTexel = shadowTexel;
    u.shadowSize = shadows ? static_cast<float>(shadowSize_) : 0.0f;
    u.eye = eye;
    // Linear from a third of the way to nothing but haze at the draw distance.
    const float fogStart = farZ * 0.35f, fogSpan = std::max(farZ - fogStart, 1.0f);
    u.fogScale = 1 / fogSpan;
    u.fogOffset = -fogStart / fogSpan;
    tapsIndex_ = shadows ? tapsIndex : 0;
    hidingOrder_ = quality.hidingOrder;
    current_ = -1;

    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadows ? shadowDepth_ : 0);
    glBindSampler(1, shadows && tapsIndex == 1 ? shadowSampler_ : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, quality.smoothTextures ? 0 : nearestSampler_);

    const Mat4 skyViewProj = proj * Mat4::View(Vector3::Zero(), rot);
    if (multisampled) {
        DrawBands(bandHeight, offscreen, drawWidth, drawHeight, viewProj, skyViewProj, eye, shadows,
                  shadowView);
    } else {
        DrawScene(view, skyViewProj, eye, shadows, shadowView);
    }

    glBindSampler(0, 0);
    glBindSampler(1, 0);
    if (show) {
        ShowView(offscreen, width, height);
    } else if (offscreen) {
        // Sent to the rasteriser threads now, so that they draw it while the caller goes on. A
        // view drawn into the window is not: what is drawn over it next would wait for them.
        glFlush();
    }
    // Only a view resolved into off_ outlives the frame; one drawn into the window does not.
    if (offscreen) lastView_ = {true, width, height};
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glFrontFace(GL_CCW);
    Collect();
}

}  // namespace engine
