// The 2D pass on SDL's offscreen driver, read back pixel by pixel: a vector picture is cut to
// its box wherever its lines and markers reach past it, and drawn whole inside it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/files/DataDir.h"
#include "platform/desktop/DesktopPlatform.h"
#include "platform/desktop/Gl.h"
#include "platform/desktop/TextCache.h"
#include "platform/desktop/UiPainter.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

constexpr int kSize = 64;

class UiPainterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        dir_ = fs::temp_directory_path() / ("rb-ui-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        ASSERT_TRUE(DataDir::Set(dir_));
        std::string problem;
        platform_ = DesktopPlatform::Create(&problem, kSize, kSize);
        if (!platform_) GTEST_SKIP() << "no window here: " << problem;
        painter_ = std::make_unique<UiPainter>(texts_);
        ASSERT_TRUE(painter_->Init());
    }
    void TearDown() override {
        painter_.reset();
        platform_.reset();
        fs::remove_all(dir_);
    }
    // Red of the pixel at (x, y), y counted down from the top as the painter does.
    int RedAt(int x, int y) const {
        unsigned char p[4] = {};
        glReadPixels(x, kSize - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return p[0];
    }
    void Paint(const UiLayout::Rect& box, const VectorPicture& picture) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        painter_->Begin(kSize, kSize);
        painter_->DrawPicture(box, picture);
        painter_->End();
        glFinish();
    }

    fs::path dir_;
    std::unique_ptr<DesktopPlatform> platform_;
    TextCache texts_{TextCache::kDefaultFont};
    std::unique_ptr<UiPainter> painter_;
};

TEST_F(UiPainterTest, APictureIsCutToItsBox) {
    // A box off the window's centre, so that a flipped or shifted cut shows.
    const UiLayout::Rect box{10.5f, 20.5f, 30, 20};
    const Color red{1, 0, 0, 1};
    struct Case {
        const char* name;
        VectorPicture picture;
    };
    VectorPicture across, down, diagonal, disc;
    across.lines.push_back({{-1, 0.5f}, {2, 0.5f}, 0.2f, red});
    down.lines.push_back({{0.5f, -1}, {0.5f, 2}, 0.2f, red});
    diagonal.lines.push_back({{-1, -1}, {2, 2}, 0.3f, red});
    disc.markers.push_back({{0, 0}, 0, 1.5f, VectorPicture::Shape::Disc, red});
    const Case cases[] = {
        {"a line across, past both sides", across},
        {"a line down, past top and bottom", down},
        {"a diagonal past two corners", diagonal},
        {"a disc on the top left corner", disc},
    };
    // The box on whole pixels, as a scissor box would cut it: columns 10..39, rows 21..40.
    auto inside = [](int x, int y) { return x >= 10 && x < 40 && y >= 21 && y < 41; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Paint(box, c.picture);
        int drawn = 0;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const int red = RedAt(x, y);
                if (!inside(x, y)) {
                    ASSERT_EQ(red, 0) << "drawn outside the box at " << x << ", " << y;
                } else if (red > 200) {
                    ++drawn;
                }
            }
        }
        EXPECT_GT(drawn, 40) << "the part inside the box is missing";
    }
    // A line wholly inside is drawn up to its ends, not cut short.
    VectorPicture within;
    within.lines.push_back({{0.25f, 0.5f}, {0.75f, 0.5f}, 0.1f, red});
    Paint(box, within);
    EXPECT_GT(RedAt(20, 30), 200);
    EXPECT_GT(RedAt(30, 30), 200);
    EXPECT_EQ(RedAt(30, 25), 0);
}

}  // namespace
