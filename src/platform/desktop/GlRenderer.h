// The 3D pass: the scene lit by a sun and the sky, with the sun's shadow map at Medium and High
// (soft at High), anti-aliased at High, fading into the sky's haze towards the draw distance,
// and the sky with its horizon behind everything. Meshes are uploaded once and drawn instanced;
// static scenery is merged per texture and ground cell on each scene load; what the view or
// the shadow box cannot see is left out.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/Mesh.h"
#include "platform/desktop/BlockOrder.h"
#include "platform/desktop/DrawList.h"
#include "platform/desktop/Frustum.h"
#include "platform/desktop/Gl.h"
#include "platform/desktop/GlProgram.h"
#include "platform/desktop/KeptShadowGrid.h"
#include "platform/desktop/RenderQuality.h"

namespace engine {

struct Texture;

class GlRenderer {
  public:
    GlRenderer() = default;
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Needs the GL context current; false (logged) when the shaders do not build.
    bool Init();
    // Leaves the picture in the window's framebuffer (bound on return). With `show` false a
    // view drawn into its own buffer is left there (and sent to the rasteriser threads at
    // once), for ShowLastView to put into the window.
    void Draw(const DrawList& list, int width, int height, const RenderQuality& quality,
              bool show = true);
    // Puts the 3D view the last Draw made into the window again without drawing it, for a
    // frame where only the UI changed. False when no view is kept (one drawn straight into the
    // window) or the window's size changed: then the frame needs a Draw.
    bool ShowLastView(int width, int height);
    const FrameStats& Stats() const { return stats_; }
    // Static chunks made by the last merge.
    size_t StaticChunkCount() const { return chunks_.size(); }
    // Bytes of vertices and indices the GL buffers hold: every mesh, and the static chunks alone.
    size_t BufferBytes() const;
    size_t StaticBytes() const;

    // The sky at the horizon: the haze everything far fades into, and the clear colour of a
    // frame with no camera.
    static constexpr Color kSky{0.55f, 0.74f, 0.92f, 1};

  private:
    struct GpuMesh {
        uint64_t id = 0;
        uint32_t version = 0;
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
        GLenum indexType = GL_UNSIGNED_INT;
        size_t bytes = 0;  // uploaded
        Vector3 center;    // bounding sphere, local
        float radius = 0;
        GLuint texture = 0;
        bool cull = true;
        GLenum frontFace = GL_CW;
        uint64_t lastFrame = 0;
        // The first instance its vertex array's instance attributes point at, or none yet.
        uint32_t instancesAt = UINT32_MAX;
        bool only = false;  // the mesh let go of its arrays: this is the one copy, kept
    };
    // A stretch of a chunk's view indices, in their order, with the bounds of what it draws:
    // a block of scenery reaching far out of view is drawn only where its runs can be seen.
    struct ChunkRun {
        GLsizei first = 0, count = 0;    // indices
        GLuint lowest = 0, highest = 0;  // of the vertices they use
        Vector3 min, max;
    };
    struct GpuChunk {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
        size_t shadowFirst = 0;  // the shadow pass's indices, which run to the end
        GLsizei shadowIndexCount = 0;
        GLsizei darkFirst = 0;  // the view's faces from here on take no sun: no lookups
        GLenum indexType = GL_UNSIGNED_INT;
        size_t bytes = 0;
        Vector3 min, max;
        GLuint texture = 0;
        bool twoSided = false;
        std::shared_ptr<const Texture> keep;
        std::vector<ChunkRun> runs;  // of the view's indices, none across darkFirst
    };
    struct GpuInstance {
        float model[16];
        float color[4];
    };
    struct Item {
        uint64_t key;    // transparent, mirrored, mesh slot: the draw order
        float distance;  // squared, from the eye (or the sun's box)
        uint32_t index;
    };
    struct Range {
        uint32_t slot;
        bool mirrored;
        bool transparent;
        bool outside;  // of the sun's box: drawn without the shadow lookups
        uint32_t first, count;
    };
    struct UploadedTexture {
        std::weak_ptr<const Texture> source;
        GLuint id = 0;
    };

    uint32_t SlotOf(const Mesh& mesh);
    void Upload(GpuMesh& gpu, const Mesh& mesh);
    GLuint TextureOf(const std::shared_ptr<const Texture>& texture);
    void Release(GpuMesh& gpu);
    void RebuildStatics(const DrawList& list);
    void Gather(const DrawList& list, const Frustum& view, bool opaqueOnly,
                std::vector<Item>& items);
    void Push(std::vector<Item>& items, uint32_t slot, const Mat4& model, const Color& color,
              bool transparent, const Frustum& view);
    void Pack(std::vector<Item>& items, std::vector<Range>& ranges);
    void DrawRanges(const Range* begin, const Range* end, bool shadowPass);
    // The chunk's view indices from `first` to `end` that the view can see: its runs in view,
    // those next to each other in one draw. Returns the indices drawn.
    GLsizei DrawChunkPart(const GpuChunk& c, const Frustum& view, GLsizei first, GLsizei end);
    void BindInstances(uint32_t first);
    bool EnsureShadowMap(int size);
    void ReleaseShadowMap();
    // Gives back the buffers a quality level without them does not draw with, so that a switch
    // from High down keeps none of High's memory.
    void ReleaseUnused(bool shadows, bool kept, bool multisampled, bool offscreen);
    long TargetBytes() const;
    // The casters of the sun's box into the shadow map: all of them, or with a kept map of the
    // static ones in use (`kept`), its part copied and the moving casters drawn over it.
    void DrawShadowPass(const RenderQuality& quality, const Mat4& shadowViewProj,
                        const Frustum& shadowView, bool kept);
    // The kept static shadow depth for the box centred at texels (x, y) of the sun's view:
    // which kept map this frame copies from, and what of the next one it fills. False when
    // there is no kept map to use (every caster is then drawn).
    bool PlaceKept(const RenderQuality& quality, long x, long y, float z, const Vector3& right,
                   const Vector3& up, float texel);
    // Makes kept map `k` (size texels a side) the one for the box at (x, y, z) and lists the
    // chunks it needs; false when its framebuffer cannot be made.
    bool StartKept(int map, int size, long x, long y, float z, const Vector3& right,
                   const Vector3& up, float texel);
    // The kept map's static casters drawn into it, from where the last frame left off up to
    // index `to` of all its chunks' shadow indices.
    void FillKept(int map, size_t to);
    // Back faces culled, or none for a two-sided block.
    void CullFacesOf(const GpuChunk& c);
    // count of a block's shadow-pass indices from first, into the bound shadow target.
    void DrawCasters(const GpuChunk& c, size_t first, size_t count);
    void ReleaseKept();
    // The scene into the bound framebuffer: the opaque instances, the static blocks near to far
    // (see BlockOrder), the sky, then the see-through instances.
    void DrawScene(const Frustum& view, const Mat4& skyViewProj, const Vector3& eye, bool shadows,
                   const Frustum& shadowView);
    // The multisampled view band by band through the band-sized sample buffers, each band
    // resolved into its rows of the window (or of the scaled view when `offscreen`).
    void DrawBands(int bandHeight, bool offscreen, int drawWidth, int drawHeight,
                   const Mat4& viewProj, const Mat4& skyViewProj, const Vector3& eye, bool shadows,
                   const Frustum& shadowView);
    // The drawn view into the window, scaled to the window's size.
    void ShowView(bool offscreen, int width, int height);
    // A framebuffer of one colour and one depth buffer, multisampled when samples > 0.
    struct ColourDepthTarget {
        GLuint fbo = 0, color = 0, depth = 0;
        int asked = 0, given = 0, width = 0, height = 0;
        bool broken = false;  // not complete once: not tried again
    };
    // (Re)makes the target's buffers when their size or sample count changed; false when the
    // driver cannot make it complete (logged with `failure` the first time).
    static bool Prepare(ColourDepthTarget& t, int samples, int width, int height,
                        const char* failure);
    static void Release(ColourDepthTarget& t);
    bool EnsureMultisample(int samples, int width, int height);
    bool EnsureOffscreen(int width, int height);
    void Collect();

    struct SceneVariant {
        GlProgram program;
        GLint viewProj = -1, eye = -1, sun = -1, sunColor = -1, skyAmbient = -1, groundAmbient = -1,
              fogColor = -1, fog = -1, shadowMatrix = -1, shadowTexel = -1, shadowSize = -1,
              twoSided = -1, tex = -1, shadowMap = -1;
        uint64_t frame = 0;  // the frame its uniforms were set for
        bool built = false, failed = false;
    };
    struct FrameUniforms {
        Mat4 viewProj, shadowMatrix;
        float shadowTexel = 0, shadowSize = 0, fogScale = 0, fogOffset = 0;
        Vector3 eye;
    };
    // The scene program for this frame's shadow filter (or none, for what lies outside the sun's
    // box), with or without a texture, in use and with the frame's uniforms set. `worldSpace`:
    // the unshadowed one for the merged static blocks, which skips the instance matrix.
    SceneVariant& Use(bool textured, bool shadowed = true, bool worldSpace = false);
    // Compiles the two programs of a shadow filter (0 none, 1 or 4 taps, or kWorldSpace) if not
    // yet done, and with a filter the shadow pass's program.
    bool BuildVariants(int tapsIndex);
    static bool AnyTextured(const DrawList& list);

    static constexpr int kWorldSpace = 3;
    static constexpr int kVariants = 8;
    std::array<SceneVariant, kVariants> variants_;
    FrameUniforms frameUniforms_;
    int tapsIndex_ = 0, current_ = -1;
    bool hidingOrder_ = false;        // this frame's RenderQuality::hidingOrder
    bool compiled_ = false;           // a program was built since the compiler was last let go
    bool texturedInstances_ = false;  // a textured mesh was drawn unmerged: its programs are built
    bool shadowFailed_ = false;
    GlProgram shadow_, sky_;
    GLint shadowViewProj_ = -1;
    GLint skyViewProj_ = -1;
    GpuMesh skyDome_;
    GLuint instanceBuffer_ = 0;
    GLuint identityBuffer_ = 0;
    size_t instanceCapacity_ = 0;
    GLuint white_ = 0;

    std::vector<GpuMesh> meshes_;  // slots 0..3: the primitives
    std::vector<uint32_t> freeSlots_;
    std::unordered_map<uint64_t, uint32_t> slotById_;
    std::array<Mesh, DrawList::kPrimitiveCount> primitives_;
    std::unordered_map<const Texture*, UploadedTexture> textures_;

    std::vector<GpuChunk> chunks_;
    std::vector<BlockOrder> chunkOrder_;  // this frame's
    uint64_t staticSignature_ = ~0ull;
    // The set merged before the current one, kept for a way back (the menu or a loading screen
    // between two plays of the city) without a merge: the city's arrays are let go of once merged.
    std::vector<GpuChunk> parkedChunks_;
    uint64_t parkedSignature_ = ~0ull;
    uint64_t holder_ = Mesh::OpenHolder();  // of the merged copies of meshes let go of
    static void Release(std::vector<GpuChunk>& chunks);

    GLuint shadowFbo_ = 0, shadowDepth_ = 0;
    int shadowSize_ = 0;
    struct KeptShadow {
        GLuint fbo = 0, depth = 0;
        int size = 0;       // texels a side
        long x = 0, y = 0;  // centre, texels of the sun's view
        float z = 0;        // depth centre along the sun, metres
        Mat4 viewProj;
        bool ready = false;    // filled, in use
        bool filling = false;  // being filled, `done` of `total` indices drawn
        size_t done = 0, total = 0;
        std::vector<std::pair<uint32_t, size_t>> chunks;  // chunk, indices before it
    };
    std::array<KeptShadow, 2> kept_;
    int keptUse_ = 0;    // the one copied from
    int keptFill_ = -1;  // the one this frame fills, to keptFillTo_
    size_t keptFillTo_ = 0;
    long keptCorner_[2] = {0, 0};  // the box's lower-left texel in the one in use
    float keptTexel_ = 0;
    bool keptBroken_ = false;
    KeptShadowGrid keptGrid_;
    ColourDepthTarget ms_;
    // The 3D view at its own resolution, its colour a texture that a quad scales up into the
    // window; also what a full-size view without anti-aliasing draws into, since the window has
    // no depth buffer.
    struct ViewTarget {
        GLuint fbo = 0, color = 0, depth = 0;  // a texture and a renderbuffer
        int width = 0, height = 0;
        bool broken = false;
    };
    static void Release(ViewTarget& t);
    ViewTarget off_;
    GlProgram compose_;
    GLuint composeVao_ = 0;
    GLuint nearestSampler_ = 0;
    GLuint shadowSampler_ = 0;  // depth compare for the one-tap lookup
    // What the last Draw left in off_, for ShowLastView.
    struct KeptView {
        bool kept = false;
        int width = 0, height = 0;
    } lastView_;

    // Kept between frames so the draw path does not allocate.
    std::vector<Item> mainItems_, shadowItems_;
    std::vector<Range> mainRanges_, shadowRanges_;
    std::vector<GpuInstance> staging_, packed_;

    Vector3 sortFrom_;
    // The sun's box while the view's shapes are gathered; null when there are no shadows.
    const Frustum* lookupBox_ = nullptr;
    FrameStats stats_;
    uint64_t frame_ = 0;
};

}  // namespace engine
