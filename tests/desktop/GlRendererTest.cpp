// The 3D pass in a real window on SDL's offscreen driver: the frame figures per quality level,
// culling and the static merge as the draw calls and triangles show them, a mesh's texture and
// a named UI picture as the saved frame shows them.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/files/DataDir.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "platform/desktop/DesktopPlatform.h"
#include "platform/desktop/DrawList.h"
#include "platform/desktop/Gl.h"
#include "platform/desktop/GlRenderer.h"
#include "platform/desktop/PrimitiveMesh.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

std::shared_ptr<Texture> Plain(int r, int g, int b) {
    auto t = std::make_shared<Texture>();
    t->width = t->height = 4;
    for (int i = 0; i < 16; ++i)
        t->rgba.insert(t->rgba.end(), {uint8_t(r), uint8_t(g), uint8_t(b), 255});
    return t;
}

class GlRendererTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        dir_ = fs::temp_directory_path() / ("rb-gl-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        ASSERT_TRUE(DataDir::Set(dir_));
        std::string problem;
        platform_ = DesktopPlatform::Create(&problem, 320, 180);
        if (!platform_) GTEST_SKIP() << "no window here: " << problem;
        // A camera 20 m south of the origin, looking north and a little down, 200 m far.
        SceneObject* eye = SceneObject::Create("Eye");
        eye->SetPosition({0, 6, -20});
        eye->SetRotation(Quaternion::Euler(15, 0, 0));
        eye->AddComponent<Camera>()->farClipPlane = 200;
        auto* ground = SceneObject::Create("Ground")->AddComponent<MeshRenderer>(
            MeshRenderer::Shape::Plane, Vector3{200, 1, 200}, Color{0.4f, 0.6f, 0.3f, 1});
        ground->staticGeometry = true;
        box_ = SceneObject::Create("Box");
        box_->AddComponent<MeshRenderer>(MeshRenderer::Shape::Box, Vector3{2, 2, 2},
                                         Color{0.9f, 0.8f, 0.1f, 1});
        behind_ = SceneObject::Create("Behind");
        behind_->SetPosition({0, 1, -60});
        behind_->AddComponent<MeshRenderer>(MeshRenderer::Shape::Box, Vector3{2, 2, 2}, Color{});
    }
    void TearDown() override {
        Application::SetQualityLevel(1);
        SpriteLibrary::Clear();
        platform_.reset();
        fs::remove_all(dir_);
    }
    // Draws a frame (saved as a PNG when asked) and returns its picture, or null.
    SDL_Surface* Frame(bool save) {
        if (save) {
            SDL_Event e{};
            e.type = SDL_KEYDOWN;
            e.key.keysym.sym = SDLK_F12;
            SDL_PushEvent(&e);
        }
        platform_->PumpEvents();
        platform_->Render(world_);
        return save ? IMG_Load(platform_->LastKeyShot().c_str()) : nullptr;
    }

    // A square UI picture in the window's top-left corner, on a canvas of its own.
    static Image* AddCornerImage(float size) {
        SceneObject* canvas = SceneObject::Create("Canvas");
        auto* crt = canvas->AddComponent<RectTransform>();
        crt->anchorMin = {0, 0};
        crt->anchorMax = {1, 1};
        crt->sizeDelta = {0, 0};
        canvas->AddComponent<Canvas>();
        SceneObject* icon = SceneObject::Create("Icon", canvas);
        auto* rt = icon->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 1};
        rt->sizeDelta = {size, size};
        return icon->AddComponent<Image>();
    }

    World world_;
    fs::path dir_;
    std::unique_ptr<DesktopPlatform> platform_;
    SceneObject* behind_ = nullptr;
    SceneObject* box_ = nullptr;
};

TEST_F(GlRendererTest, EachQualityLevelDrawsWhatItsTableSays) {
    struct Case {
        int level;
        bool shadows;
        int shadowSize, taps;
        bool samples;
        int bands;
        float distance;
        int width, height;  // of the 3D view in the 320x180 window
        int draws, triangles;
    } cases[] = {
        // The merged ground, the box and the sky; the shadow pass adds the ground and the box.
        {0, false, 0, 0, false, 0, 110, 192, 108, 3, 2 + 12},
        {1, true, 1024, 1, false, 0, 160, 224, 126, 5, 2 + 12},
        // Each of the four bands draws the box and the sky; the ground reaches three of them.
        {2, true, 1536, 4, true, 4, 200, 320, 180, 2 + 4 * 2 + 3, 3 * 2 + 4 * 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Application::SetQualityLevel(c.level);
        Frame(false);
        const FrameStats& st = platform_->Stats();
        EXPECT_EQ(st.shadowPass, c.shadows);
        EXPECT_EQ(st.shadowMapSize, c.shadowSize);
        EXPECT_EQ(st.shadowFilterTaps, c.taps);
        EXPECT_EQ(st.samples > 1, c.samples);
        EXPECT_EQ(st.bands, c.bands);
        EXPECT_NEAR(st.drawDistance, c.distance, 0.01);
        EXPECT_EQ(st.width, c.width);
        EXPECT_EQ(st.height, c.height);
        EXPECT_EQ(st.drawCalls, c.draws);
        EXPECT_EQ(st.triangles, c.triangles);
        EXPECT_EQ(st.culled, 1) << "the box behind the camera";
    }
}

TEST_F(GlRendererTest, HighsBandsMakeThePictureOnePassMakes) {
    // A tall box in front of the camera crosses every band's edge, and so does its shadow.
    box_->SetLocalScale({3, 5, 3});
    DrawList list;
    list.Build(world_);
    GlRenderer renderer;  // a second one, on the window's context
    ASSERT_TRUE(renderer.Init());
    constexpr int kW = 320, kH = 180;
    auto picture = [&](int bands) {
        RenderQuality q = RenderQuality::ForLevel(2);
        q.bands = bands;
        renderer.Draw(list, kW, kH, q);
        EXPECT_EQ(renderer.Stats().bands, bands);
        std::vector<uint8_t> rgba(kW * kH * 4);
        glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    };
    const std::vector<uint8_t> whole = picture(1);
    for (int bands : {2, 4, 7}) {
        SCOPED_TRACE(bands);
        const std::vector<uint8_t> banded = picture(bands);
        int differ = 0, worstRow = 0, most = 0;
        for (int y = 0; y < kH; ++y) {
            int row = 0;
            for (int i = y * kW * 4; i < (y + 1) * kW * 4; ++i) {
                const int d = std::abs(whole[i] - banded[i]);
                most = std::max(most, d);
                row += d > 0 && i % 4 == 0 ? 1 : 0;
            }
            differ += row;
            worstRow = std::max(worstRow, row);
        }
        // A row lost or doubled at a band's edge would differ all along it.
        EXPECT_LE(worstRow, kW / 40);
        EXPECT_LE(differ, kW * kH / 2000);
        EXPECT_LE(most, 16);
    }
}

TEST_F(GlRendererTest, KeptStaticShadowsMakeThePictureAFreshShadowMapMakes) {
    // Static towers along the way cast over the ground; the box moves with the camera, so its
    // shadow must follow it in every frame. The walk crosses several kept maps.
    for (float x : {-6.0f, 8.0f, 22.0f, 36.0f}) {
        SceneObject* tower = SceneObject::Create("Tower");
        tower->SetPosition({x, 5, 6});
        tower
            ->AddComponent<MeshRenderer>(MeshRenderer::Shape::Box, Vector3{3, 10, 3},
                                         Color{0.8f, 0.8f, 0.8f, 1})
            ->staticGeometry = true;
    }
    SceneObject* eye = FindObjectOfType<Camera>()->Owner();
    GlRenderer walked, fresh;  // on the window's context
    ASSERT_TRUE(walked.Init());
    ASSERT_TRUE(fresh.Init());
    constexpr int kW = 320, kH = 180;
    auto picture = [&](GlRenderer& renderer, int level) {
        DrawList list;
        list.Build(world_);
        renderer.Draw(list, kW, kH, RenderQuality::ForLevel(level));
        std::vector<uint8_t> rgba(kW * kH * 4);
        glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    };
    auto differing = [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        int n = 0;
        for (size_t i = 0; i < a.size(); i += 4) {
            int d = 0;
            for (size_t k = 0; k < 3; ++k) d = std::max(d, std::abs(a[i + k] - b[i + k]));
            n += d > 8 ? 1 : 0;
        }
        return n;
    };
    // Forward and back again, and a jump: each frame as a fresh map would draw it.
    const float steps[] = {0.7f,  0.7f,  0.7f,  0.7f,  0.7f,  0.7f,  0.7f,  0.7f,  0.7f,  0.7f,
                           0.7f,  0.7f,  0.7f,  0.7f,  0.7f,  0.7f,  0.7f,  0.7f,  0.7f,  0.7f,
                           0.7f,  0.7f,  0.7f,  0.7f,  0.7f,  0.7f,  0.7f,  0.7f,  0.7f,  0.7f,
                           -0.9f, -0.9f, -0.9f, -0.9f, -0.9f, -0.9f, -0.9f, -0.9f, 30.0f, 0.5f};
    float x = 0;
    int shadowed = 0;
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        x += steps[i];
        eye->SetPosition({x, 6, -20});
        box_->SetPosition({x, 1, -6});
        const std::vector<uint8_t> kept = picture(walked, 1);
        // `fresh` goes through Low each time, which gives its shadow maps back: at Medium it
        // fills a kept map at once for this very frame.
        EXPECT_LE(differing(kept, picture(fresh, 1)), kW * kH / 2000);
        shadowed = std::max(shadowed, differing(kept, picture(fresh, 0)));
    }
    EXPECT_GT(shadowed, kW * kH / 50) << "the towers' and the box's shadows are drawn";
}

TEST_F(GlRendererTest, AViewShownAfterTheUiIsRecordedIsThePictureOfOneDraw) {
    // The window's frame draws a new 3D view first and puts it into the window only after the
    // UI is recorded: the window must end up with what one Draw leaves there.
    DrawList list;
    list.Build(world_);
    GlRenderer renderer;
    ASSERT_TRUE(renderer.Init());
    constexpr int kW = 320, kH = 180;
    auto read = [] {
        std::vector<uint8_t> rgba(kW * kH * 4);
        glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    };
    // Low and Medium draw the view into a buffer of its own; High straight into the window.
    for (const auto& [level, kept] : {std::pair{0, true}, {1, true}, {2, false}}) {
        SCOPED_TRACE(level);
        const RenderQuality q = RenderQuality::ForLevel(level);
        renderer.Draw(list, kW, kH, q);
        const std::vector<uint8_t> once = read();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        renderer.Draw(list, kW, kH, q, false);
        EXPECT_EQ(renderer.ShowLastView(kW, kH), kept);
        EXPECT_TRUE(read() == once) << "the window differs from one Draw's picture";
    }
}

TEST_F(GlRendererTest, ASwitchDownKeepsNoneOfTheHigherLevelsBuffers) {
    Application::SetQualityLevel(0);
    Frame(false);
    const long low = platform_->Stats().targetBytes;
    EXPECT_EQ(low, 192L * 108 * 8) << "the scaled view's colour and depth";
    Application::SetQualityLevel(2);
    Frame(false);
    EXPECT_GT(platform_->Stats().targetBytes, low) << "shadow map and sample buffers";
    Application::SetQualityLevel(1);
    Frame(false);
    // The shadow map, the kept map of the static casters (12 m past the map's 32 m on each
    // side) and the scaled view.
    EXPECT_EQ(platform_->Stats().targetBytes, 1024L * 1024 * 2 + 1408L * 1408 * 2 + 224L * 126 * 8);
    Application::SetQualityLevel(0);
    Frame(false);
    EXPECT_EQ(platform_->Stats().targetBytes, low);
}

TEST_F(GlRendererTest, AnUnchangedFrameIsNotDrawnAgain) {
    Frame(false);
    const uint64_t skipped = platform_->SkippedFrames();
    Frame(false);
    EXPECT_EQ(platform_->SkippedFrames(), skipped + 1);
    behind_->SetPosition({0, 1, 5});
    Frame(false);
    EXPECT_EQ(platform_->SkippedFrames(), skipped + 1) << "a box moved into view";
    Application::SetQualityLevel(2);
    Frame(false);
    EXPECT_EQ(platform_->SkippedFrames(), skipped + 1) << "the quality changed";
}

// The middle pixel of the window's last frame (the test window is a single off-screen surface).
std::array<Uint8, 4> MiddlePixel(int width, int height) {
    std::array<Uint8, 4> px{};
    glReadPixels(width / 2, height / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
}

TEST_F(GlRendererTest, AFrameWhoseOnlyChangeIsTheUiShowsTheLastViewAgain) {
    Application::SetQualityLevel(0);
    Image* image = AddCornerImage(40);

    Frame(false);
    const auto drawn = MiddlePixel(320, 180);
    ASSERT_GT(drawn[0] + drawn[1] + drawn[2], 100) << "the ground or the box";
    const uint64_t reused = platform_->ReusedViews();
    // After a swap the window's buffer holds anything: black here.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    image->color = {1, 0, 0, 1};
    Frame(false);
    EXPECT_EQ(platform_->ReusedViews(), reused + 1);
    EXPECT_EQ(MiddlePixel(320, 180), drawn) << "the kept view, under the new UI";

    box_->SetPosition({0, 1, -4});
    image->color = {0, 1, 0, 1};
    Frame(false);
    EXPECT_EQ(platform_->ReusedViews(), reused + 1) << "the box moved: the view is drawn";

    // High draws its view straight into the window, so nothing is kept to show again.
    Application::SetQualityLevel(2);
    Frame(false);
    image->color = {0, 0, 1, 1};
    Frame(false);
    EXPECT_EQ(platform_->ReusedViews(), reused + 1);
}

TEST_F(GlRendererTest, SceneryLetGoOfOnceMergedIsDrawnFromTheWindowsCopy) {
    Application::SetQualityLevel(0);
    auto mesh = std::make_shared<Mesh>(PrimitiveMesh::Box());
    mesh->drawOnly = true;
    SceneObject* block = SceneObject::Create("Block");
    block->SetPosition({4, 1, 0});
    auto* r = block->AddComponent<MeshRenderer>(MeshRenderer::Shape::Box, Vector3::One(),
                                                Color{0.8f, 0.2f, 0.2f, 1});
    r->mesh = mesh;
    r->staticGeometry = true;
    Frame(false);
    EXPECT_TRUE(mesh->Released());
    EXPECT_EQ(mesh->vertices.capacity() + mesh->indices.capacity(), 0u) << "given back";
    EXPECT_EQ(mesh->TriangleCount(), 12u);
    const long drawn = platform_->Stats().triangles;
    EXPECT_EQ(drawn, 2 + 12 + 12) << "the ground, the box and the merged block";
    // A set without it and back again, as the menu between two plays: the kept merge is drawn.
    block->SetActive(false);
    Frame(false);
    EXPECT_EQ(platform_->Stats().triangles, 2 + 12);
    block->SetActive(true);
    Frame(false);
    EXPECT_EQ(platform_->Stats().triangles, drawn);
    EXPECT_FALSE(mesh->Lost());
    platform_.reset();
    EXPECT_TRUE(mesh->Lost()) << "the window that held its copy is gone";
}

TEST_F(GlRendererTest, AModelLetGoOfOnceUploadedStaysDrawnWhileTheWindowLives) {
    auto mesh = std::make_shared<Mesh>(PrimitiveMesh::Box());
    mesh->drawOnly = true;
    box_->GetComponent<MeshRenderer>()->mesh = mesh;
    GlRenderer renderer;  // a second one, on the window's context
    ASSERT_TRUE(renderer.Init());
    const RenderQuality low = RenderQuality::ForLevel(0);
    DrawList list;
    list.Build(world_);
    renderer.Draw(list, 320, 180, low);
    EXPECT_TRUE(mesh->Released());
    const long drawn = renderer.Stats().triangles;
    // Hidden for long past the time after which an unused mesh's copy is given back.
    box_->SetActive(false);
    list.Build(world_);
    for (int i = 0; i < 400; ++i) renderer.Draw(list, 320, 180, low);
    EXPECT_LT(renderer.Stats().triangles, drawn);
    box_->SetActive(true);
    list.Build(world_);
    renderer.Draw(list, 320, 180, low);
    EXPECT_EQ(renderer.Stats().triangles, drawn) << "its one copy was kept";
}

TEST_F(GlRendererTest, AMeshsTextureAndANamedUiPictureAreDrawn) {
    Application::SetQualityLevel(0);
    auto mesh = std::make_shared<Mesh>(PrimitiveMesh::Box());
    mesh->texture = Plain(255, 0, 0);
    box_->GetComponent<MeshRenderer>()->mesh = mesh;
    box_->SetLocalScale({4, 4, 4});

    SpriteLibrary::Register("TestIcon", Plain(0, 0, 255));
    AddCornerImage(100)->sprite = "TestIcon";

    SDL_Surface* s = Frame(true);
    ASSERT_NE(s, nullptr) << IMG_GetError();
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    auto at = [rgb](int x, int y) {
        return static_cast<const Uint8*>(rgb->pixels) + y * rgb->pitch + x * 4;
    };
    const Uint8* middle = at(rgb->w / 2, rgb->h / 2);
    EXPECT_GT(middle[0], 60) << "the red texture on the box";
    EXPECT_LT(middle[1], 30);
    EXPECT_LT(middle[2], 30);
    const Uint8* corner = at(10, 10);
    EXPECT_LT(corner[0], 30) << "the blue picture in the top-left corner";
    EXPECT_GT(corner[2], 200);
    SDL_FreeSurface(rgb);
}

TEST_F(GlRendererTest, AStaticBlockReachingOutOfViewSendsLessAndDrawsThePictureOfItsPartInView) {
    // One merged mesh: a row of boxes 800 m long across the view, 30 m ahead. Only the boxes
    // in the middle can be seen; the picture must be the one of those boxes alone.
    auto wall = [&](float halfLength) {
        auto mesh = std::make_shared<Mesh>();
        const Mesh box = PrimitiveMesh::Box();
        for (float x = -halfLength; x <= halfLength; x += 4) {
            const uint32_t base = static_cast<uint32_t>(mesh->vertices.size());
            for (MeshVertex v : box.vertices) {
                v.position = v.position * 2 + Vector3{x, 1, 30};
                mesh->vertices.push_back(v);
            }
            for (uint32_t i : box.indices) mesh->indices.push_back(base + i);
        }
        SceneObject* o = SceneObject::Create("Wall");
        auto* r = o->AddComponent<MeshRenderer>(MeshRenderer::Shape::Box, Vector3::One(),
                                                Color{0.8f, 0.2f, 0.2f, 1});
        r->mesh = mesh;
        r->staticGeometry = true;
        return o;
    };
    SceneObject* longWall = wall(400);
    SceneObject* shortWall = wall(80);
    GlRenderer renderer;
    ASSERT_TRUE(renderer.Init());
    constexpr int kW = 320, kH = 180;
    auto picture = [&](SceneObject* shown, SceneObject* hidden) {
        shown->SetActive(true);
        hidden->SetActive(false);
        DrawList list;
        list.Build(world_);
        renderer.Draw(list, kW, kH, RenderQuality::ForLevel(0));
        std::vector<uint8_t> rgba(kW * kH * 4);
        glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    };
    const std::vector<uint8_t> whole = picture(longWall, shortWall);
    const long sent = renderer.Stats().triangles;
    const std::vector<uint8_t> part = picture(shortWall, longWall);
    EXPECT_LT(sent, (2 + 201 * 12) / 2) << "most of the long wall is out of view";
    EXPECT_GE(sent, renderer.Stats().triangles) << "what the short wall has in view is sent";
    EXPECT_TRUE(whole == part) << "a part in view left out, or drawn out of order";
}

}  // namespace
