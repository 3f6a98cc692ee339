// The play screen as the player meets it: the persistent services booted (game state, ads,
// sound, analytics), a level and a bus selected by Id as the menu does, and the real "GamePlay"
// scene loaded with its PlayUI. Ads are not started unless a test asks, so every interstitial is
// the 1 s "no ad ready" notice; StartAds() loads real ones.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/store/Settings.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsManager.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/audio/SoundManager.h"
#include "game/play/Gameplay.h"
#include "game/play/LevelData.h"
#include "game/play/PlayUI.h"
#include "game/state/GameManager.h"
#include "scenes/AdsSetup.h"
#include "scenes/SceneList.h"
#include "scenes/SoundSetup.h"
#include "sdk/ads/AdNetwork.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/analytics/CrashReporter.h"
#include "support/GameTestContext.h"

namespace testsupport {

struct PlayScreenRig {
    GameTestContext ctx;
    GameManager* gm = nullptr;
    AdsManager* ads = nullptr;
    SoundManager* sound = nullptr;
    double startedAt = 0;  // game time of the play screen's first frame

    PlayScreenRig() {
        sdk::AdNetwork::Instance().Reset();
        sdk::CrashReporter::Reset();
        sdk::Analytics::Reset();
        sdk::Analytics::SetDataDir(ctx.Dir());
        // Answered by the frames, as in a headless run, so that readiness needs no waiting.
        sdk::Analytics::SetAnswerOnRunClock(true);
        scenes::RegisterScenes(*ctx.world);
        ctx.world->AddScene("Boot", [](engine::Scene&) {
            engine::SceneObject::Create("GameManager")->AddComponent<GameManager>();
            scenes::AddAdsManager(nullptr);
            scenes::AddSoundManager(nullptr);
        });
        ctx.world->LoadSceneNow(ctx.world->BuildIndexOf("Boot"));
        ctx.Frames(1);
        gm = GameManager::Instance();
        ads = AdsManager::Instance();
        sound = SoundManager::Instance();
    }
    ~PlayScreenRig() {
        ctx.world.reset();
        sdk::Analytics::Reset();
        sdk::CrashReporter::Reset();
        sdk::AdNetwork::Instance().Reset();
    }

    // Selects the level and bus as level selection and the showroom do, loads "GamePlay" and
    // runs up to the play screen's first frame.
    PlayUI* Play(int level, int bus = 1) {
        gm->SelectedLevel = &gm->LevelsDataList[level - 1];
        gm->UpdateSelectedLevelIndex(level - 1);
        gm->SelectedVehicle = &gm->VehiclesDataList[bus - 1];
        gm->UpdateSelectedVehicleIndex(bus - 1);
        engine::SceneManager::LoadScene("GamePlay");
        ctx.Frames(2);
        startedAt = ctx.world->GetClock().gameTime;
        return Ui();
    }
    static PlayUI* Ui() { return PlayUI::Instance(); }

    // Runs frames until `seconds` of game time have passed since the play screen's first frame.
    void RunToGameTime(double seconds) {
        for (int guard = 0; ctx.world->GetClock().gameTime < startedAt + seconds; ++guard) {
            ASSERT_LT(guard, 1000000) << "game time stands still";
            ctx.world->Frame(1.0 / 60);
        }
    }
    // Until the engine sound's holder has been found on the bus (3 s of game time).
    void UntilEngineSound() {
        RunToGameTime(3.1);
        ASSERT_TRUE(Gameplay::Instance() && Gameplay::Instance()->EngineSound);
    }
    // Runs frames until `done` holds, at most `limit` real seconds.
    template <class Pred>
    bool RunUntil(Pred done, double limit) {
        const double end = ctx.world->GetClock().realTime + limit;
        while (!done()) {
            if (ctx.world->GetClock().realTime >= end) return false;
            ctx.world->Frame(1.0 / 60);
        }
        return true;
    }

    // Starts the ad network with answers at once, and waits until every full-screen ad is loaded.
    void StartAds(double adLength = 2) {
        Set({"latency", "0"});
        Set({"init-latency", "0"});
        Set({"length", std::to_string(adLength)});
        ads->InitializeAdSdk(true);
        ctx.Frames(3);
        ASSERT_TRUE(ads->interstitialAd && ads->rewardedAd);
    }
    static void Set(const std::vector<std::string>& words) {
        std::string error;
        ASSERT_TRUE(sdk::AdNetwork::Instance().ApplySetting(words, error)) << error;
    }
    static bool AdShowing() { return sdk::AdNetwork::Instance().Showing().has_value(); }

    // The analytics service answered ready, so that events reach its log.
    void ReadyAnalytics() {
        AnalyticsManager* a = AnalyticsManager::Instance();
        ctx.Frames(2);
        ASSERT_TRUE(a->IsReadyToUse.load());
    }
    static std::vector<std::string> LevelEvents() {
        std::vector<std::string> out;
        for (const std::string& e : sdk::Analytics::LoggedEvents())
            if (e.find("level") != std::string::npos && e.rfind("startlevel", 0) != 0)
                out.push_back(e);
        return out;
    }

    // An object of the play screen by its path below "PlayUI".
    static engine::SceneObject* At(const std::string& path) {
        PlayUI* ui = Ui();
        if (!ui) return nullptr;
        engine::SceneObject* o = ui->Owner()->Find(path);
        EXPECT_NE(o, nullptr) << "no PlayUI/" << path;
        return o;
    }
    static bool Shown(const std::string& path) {
        engine::SceneObject* o = At(path);
        return o && o->Shown();
    }
    static std::string TextOf(const std::string& path) {
        engine::SceneObject* o = At(path);
        auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
        return t ? t->text : "<no text>";
    }
    // A player's press; fails the test when the button cannot be reached.
    static void Press(const std::string& path) {
        engine::SceneObject* o = At(path);
        ASSERT_TRUE(o);
        auto* b = o->GetComponent<engine::Button>();
        ASSERT_TRUE(b) << path << " is not a button";
        ASSERT_TRUE(b->Click()) << path << " cannot be pressed";
    }
    // Clicks and door sounds started on the sound manager's effects source.
    int EffectsPlaying() const {
        auto* effects = sound->Owner()->GetComponent<engine::AudioSource>();
        return effects ? effects->OneShotsPlaying() : -1;
    }
    bool BeepPlaying() const { return sound->BeepSound && sound->BeepSound->IsPlaying(); }
    int StoredInt(const std::string& key) const { return engine::Prefs::GetInt(key, -12345); }
};

}  // namespace testsupport
