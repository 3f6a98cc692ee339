// The promotion interstitial against a local feed with one interstitial entry: loading while
// hidden, the count-down in real time, the close button, a tap, and what CanShowAd answers.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/store/Prefs.h"
#include "engine/store/Settings.h"
#include "engine/time/Time.h"
#include "engine/web/WebRequest.h"
#include "game/promo/CPInterstitialAd.h"
#include "game/promo/CPManager.h"
#include "promo-server/PromoServer.h"
#include "support/GameTestContext.h"

namespace {

// Encodes a plain 16 by 9 picture in memory, so the test needs no image file. The pixels take 16 *
// 9 * 4 = 576 bytes, far below the 16384 of the buffer.
std::string Png() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 9, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 20, 200, 90, 255));
    std::vector<char> buf(1 << 14);
    SDL_RWops* rw = SDL_RWFromMem(buf.data(), static_cast<int>(buf.size()));
    IMG_SavePNG_RW(s, rw, 0);
    // The stream's position after saving is the length of the picture. It can still be asked for
    // because the 0 passed to the save call leaves the stream open. The length is then handed to
    // the string, since PNG data contains zero bytes.
    const auto n = static_cast<size_t>(SDL_RWtell(rw));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return std::string(buf.data(), n);
}

constexpr const char* kLink = "https://rallybus.example/games/tram";

class InterstitialRig {
  public:
    // Serves the feed and picture and builds the view's objects by hand. No frame is run here, so
    // a test can still change settings before the view's first frame.
    InterstitialRig(bool useCountdown, float countdown) {
        server.SetFile("/pic.png", Png());
        server.SetFile(CPManager::kFeedPath,
                       "<cpads><interstitialads><ad><imagelink>@BASE@/pic.png</imagelink>"
                       "<storelink>" +
                           std::string(kLink) +
                           "</storelink><identifier>t</identifier></ad></interstitialads></cpads>");
        server.Start(0, nullptr);
        // The address is taken from the server once it has been started, and it must be set before
        // the view's first frame looks for a feed.
        engine::Settings::Set(CPManager::kServerSetting, server.BaseUrl());
        engine::WebRequest::SetSettleSeconds(10);

        engine::SceneObject* root = engine::SceneObject::Create("CPInterAd");
        view = root->AddComponent<CPInterstitialAd>();
        view->UseCountdownToCloseAd = useCountdown;
        view->CountdownTime = countdown;
        view->BgImage = root->AddComponent<engine::Image>();
        holder = engine::SceneObject::Create("AdHolder", root);
        view->AdHolder = holder;
        engine::SceneObject* pic = engine::SceneObject::Create("AdBtn", holder);
        view->AdImage = pic->AddComponent<engine::Image>();
        view->AdBtn = pic->AddComponent<engine::Button>();
        engine::SceneObject* close = engine::SceneObject::Create("AdCloseBtn", holder);
        view->AdCloseBtn = close->AddComponent<engine::Button>();
        closeIcon = engine::SceneObject::Create("CloseIcon", close);
        view->CloseIcon = closeIcon;
        countdownText = engine::SceneObject::Create("CountdownText", holder);
        text = countdownText->AddComponent<engine::Text>();
        view->CountdownText = countdownText;
    }
    // Both settings are static and outlast the rig, so they are put back for whatever runs next.
    ~InterstitialRig() {
        engine::WebRequest::SetSettleSeconds(0);
        engine::Settings::Set(CPManager::kServerSetting, "");
    }
    // Until the first picture is loaded into the hidden view.
    void UntilLoaded() {
        // Stops at the first frame with an ad ready and gives up after 600. The function returns
        // void because ASSERT needs that; a failure leaves this helper, not the calling test.
        for (int i = 0; i < 600 && !view->CanShowAd(); ++i) ctx.Frames(1);
        ASSERT_TRUE(view->CanShowAd());
    }
    bool Showing() const { return holder->Shown() && view->BgImage->Enabled(); }

    // Declared first, so the context exists before the constructor body creates scene objects and
    // is destroyed after the other members.
    testsupport::GameTestContext ctx;
    promo::PromoServer server{"/nonexistent"};
    CPInterstitialAd* view = nullptr;
    engine::SceneObject* holder = nullptr;
    engine::SceneObject* closeIcon = nullptr;
    engine::SceneObject* countdownText = nullptr;
    engine::Text* text = nullptr;
};

TEST(CPInterstitialAd, CountdownTextsAndWhenCloseIsObeyed) {
    struct Case {
        const char* what;
        bool use;
        float time;
        float scale;
        std::vector<std::string> texts;  // shown 0.5, 1.5, 2.5 s after ShowAd ("" hidden)
        double closeableAfter;
    } cases[] = {
        {"three seconds", true, 3, 1, {"3", "2", "1"}, 3},
        {"three seconds at time scale 0", true, 3, 0, {"3", "2", "1"}, 3},
        {"two and a half", true, 2.5f, 1, {"2.5", "1.5", "0.5"}, 3},
        {"zero", true, 0, 1, {"", "", ""}, 0},
        {"off", false, 3, 1, {"", "", ""}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InterstitialRig rig(c.use, c.time);
        rig.UntilLoaded();
        EXPECT_FALSE(rig.Showing());
        engine::Time::SetTimeScale(c.scale);
        rig.view->ShowAd();
        EXPECT_TRUE(rig.Showing());
        EXPECT_FALSE(rig.view->CanShowAd());
        // Half a second puts each sample in the middle of a step, away from the moment the text
        // changes. Sample s is taken s + 0.5 seconds after ShowAd.
        rig.ctx.Run(0.5);
        for (size_t s = 0; s < c.texts.size(); ++s) {
            EXPECT_EQ(rig.countdownText->Shown(), !c.texts[s].empty()) << s;
            if (!c.texts[s].empty()) {
                EXPECT_EQ(rig.text->text, c.texts[s]) << s;
            }
            // With closeableAfter 3 the samples 0 to 2 all fall before closing is allowed; with 0
            // the mark has to be there from the first one.
            EXPECT_EQ(rig.closeIcon->Shown(), s >= c.closeableAfter) << s;
            // Pressed before it may close: ignored.
            if (s < c.closeableAfter) {
                rig.view->AdCloseBtn->Click();
                EXPECT_TRUE(rig.Showing()) << s;
            }
            rig.ctx.Run(1);
        }
        // The loop ends 3.5 s after ShowAd and this makes it 3.6, past the longest count-down in
        // the table.
        rig.ctx.Run(0.1);
        EXPECT_TRUE(rig.closeIcon->Shown());
        EXPECT_FALSE(rig.countdownText->Shown());
        ASSERT_TRUE(rig.view->AdCloseBtn->Click());
        EXPECT_FALSE(rig.Showing());
        EXPECT_TRUE(engine::Application::OpenedLinks().empty());
        // The next entry is prepared at once: the same one, downloaded again.
        rig.ctx.Frames(3);
        EXPECT_TRUE(rig.view->CanShowAd());
        // One download for the picture just shown and one for the entry prepared after closing.
        EXPECT_EQ(rig.server.Hits("/pic.png"), 2);
        engine::Time::SetTimeScale(1);
    }
}

// The picture can be tapped while the close button is still refused. A tap hides the view, opens
// the entry's link and ends the count-down.
TEST(CPInterstitialAd, ATapDuringTheCountdownOpensTheLinkAndPreparesTheNext) {
    InterstitialRig rig(true, 3);
    rig.UntilLoaded();
    EXPECT_EQ(rig.server.Hits(CPManager::kFeedPath), 1);
    EXPECT_EQ(rig.server.Hits("/pic.png"), 1);
    rig.view->ShowAd();
    rig.ctx.Run(1);
    ASSERT_TRUE(rig.view->AdBtn->Click());
    EXPECT_FALSE(rig.Showing());
    EXPECT_FALSE(rig.countdownText->Shown());
    EXPECT_EQ(engine::Application::OpenedLinks(), std::vector<std::string>{kLink});
    // Right after the tap the next picture is not there yet; it needs the frames run below.
    EXPECT_FALSE(rig.view->CanShowAd());
    // The stopped count-down never shows the close mark later.
    rig.ctx.Run(4);
    // Five seconds have passed since ShowAd, so a count-down of 3 s left running would have
    // brought up the close mark by now.
    EXPECT_FALSE(rig.closeIcon->Shown());
    EXPECT_TRUE(rig.view->CanShowAd());
    EXPECT_EQ(rig.server.Hits("/pic.png"), 2);
    // The feed is fetched once; the entry after the tap comes from the feed already read, and only
    // its picture is downloaded again.
    EXPECT_EQ(rig.server.Hits(CPManager::kFeedPath), 1);
}

TEST(CPInterstitialAd, NothingLoadsWithoutAServerOrWithAdsRemoved) {
    InterstitialRig rig(true, 3);
    // The rig's constructor has set an address but run no frame, so clearing it here comes before
    // the view could use it.
    engine::Settings::Set(CPManager::kServerSetting, "");
    rig.ctx.Run(5);
    EXPECT_FALSE(rig.view->CanShowAd());
    EXPECT_EQ(rig.server.Hits(CPManager::kFeedPath), 0);

    InterstitialRig removed(true, 3);
    // Written before the first frame of this second rig, whose server setting is in place; the
    // removed-ads entry alone has to stop the loading.
    engine::Prefs::SetString("IsAdRemoved", "Yes");
    removed.ctx.Run(5);
    EXPECT_FALSE(removed.view->Owner()->ActiveSelf());
    EXPECT_FALSE(removed.view->CanShowAd());
    // Even a direct call must not bring the view up once ads are removed.
    removed.view->ShowAd();
    EXPECT_FALSE(removed.Showing());
    EXPECT_EQ(removed.server.Hits(CPManager::kFeedPath), 0);
}

}  // namespace
