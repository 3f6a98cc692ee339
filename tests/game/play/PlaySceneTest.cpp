// The "GamePlay" scene as level setup makes it: the selected level and bus placed, the settings
// switched two seconds later, the minimap following the bus, and a broken level refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/store/Prefs.h"
#include "engine/store/Settings.h"
#include "engine/time/Time.h"
#include "game/play/ArrowFollow.h"
#include "game/play/GameMiniMapDisplay.h"
#include "game/play/Gameplay.h"
#include "game/play/LevelData.h"
#include "game/play/LevelManager.h"
#include "game/state/GameManager.h"
#include "packages/minimap/MiniMapRoute.h"
#include "scenes/SceneList.h"
#include "support/GameTestContext.h"

namespace {

using engine::SceneObject;

// Boots a store, selects a level and a bus by Id as the menu does, and loads "GamePlay".
struct PlayScene {
    // Comes first because the scene registration in the constructor needs its world.
    testsupport::GameTestContext ctx;
    GameManager* gm = nullptr;

    // Only registers scenes and loads none, which leaves a test room to write preferences between
    // construction and Play.
    PlayScene() {
        scenes::RegisterScenes(*ctx.world);
        ctx.world->AddScene("Boot", [](engine::Scene&) {
            SceneObject::Create("GameManager")->AddComponent<GameManager>();
        });
    }
    // Both arguments count from 1 and must lie within the game manager's lists; level 15 is entry
    // 14. A test may call this more than once, and each call boots again before it selects.
    void Play(int level, int bus) {
        ctx.world->LoadSceneNow(ctx.world->BuildIndexOf("Boot"));
        ctx.Frames(1);
        // Fetched again after each boot, since the boot scene creates the game manager anew.
        gm = GameManager::Instance();
        // Points into the manager's own list rather than at a copy, so the selection has to be
        // made after the boot frame.
        gm->SelectedLevel = &gm->LevelsDataList[level - 1];
        gm->SelectedVehicle = &gm->VehiclesDataList[bus - 1];
        engine::SceneManager::LoadScene("GamePlay");
        ctx.Frames(1);
    }
    SceneObject* Root(const std::string& name) {
        return engine::SceneManager::ActiveScene()->FindRoot(name);
    }
};

TEST(LevelSetup, OnlyTheSelectedLevelAndBusAreActivatedAtTheLevelStart) {
    PlayScene s;
    s.Play(15, 1);
    LevelManager* lm = LevelManager::Instance();
    ASSERT_TRUE(lm);
    // SelectedLevel holds the Id, 15, while the Levels list is indexed from 0, so the active entry
    // below is 14.
    EXPECT_EQ(lm->SelectedLevel, 15);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(lm->Levels[i]->ActiveSelf(), i == 14) << "level " << i;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(lm->Vehicles[i]->ActiveSelf(), i == 0) << "bus " << i;
    ASSERT_TRUE(LevelData::Instance());
    // The shared instances must belong to the selected objects, not to one of the inactive levels
    // or buses.
    EXPECT_EQ(LevelData::Instance()->Owner(), lm->Levels[14].Get());
    EXPECT_EQ(Gameplay::Instance()->Owner(), lm->Vehicles[0].Get());
    SceneObject* start = LevelData::Instance()->LevelStartPosition.Get();
    EXPECT_LT(engine::Vector3::Distance(lm->Vehicles[0]->Position(), start->Position()), 0.1f);
    // A dot product above 0.999 allows a heading error of about 2.5 degrees.
    EXPECT_GT(engine::Vector3::Dot(lm->Vehicles[0]->Forward(), start->Forward()), 0.999f);
    // The time limit and the number of destinations are those of level 15 in the data, which shows
    // that the right entry was read.
    EXPECT_EQ(LevelData::Instance()->LevelTime, 370);
    EXPECT_EQ(LevelData::Instance()->MapDestinations.size(), 5u);
}

TEST(LevelSetup, TrafficMinimapAndArrowFollowTheStoredSettingsAfterTwoSeconds) {
    struct Case {
        int traffic, minimap, arrow;
    };
    // Only the value 1 counts as on.
    const Case cases[] = {{1, 1, 1}, {0, 0, 0}, {2, -1, 7}, {1, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.traffic) + " " + std::to_string(c.minimap) + " " +
                     std::to_string(c.arrow));
        // A new scene and store for each case, so no setting carries over from the case before.
        PlayScene s;
        // Written after the context has set up its store and before Play loads the scene that
        // reads them.
        engine::Prefs::SetInt("Traffic", c.traffic);
        engine::Prefs::SetInt("MiniMap", c.minimap);
        engine::Prefs::SetInt("Arrow", c.arrow);
        s.Play(4, 2);
        LevelManager* lm = LevelManager::Instance();
        ASSERT_TRUE(lm);
        // The checks at 1.9 s and at 2.1 s (1.9 + 0.2) bracket the switch at two seconds from both
        // sides.
        s.ctx.Run(1.9);
        // The scene's own state until then.
        EXPECT_FALSE(lm->CityTraffic->ActiveSelf());
        EXPECT_FALSE(lm->MiniMapRenderer->ActiveSelf());
        // The arrow starts shown while traffic and minimap start hidden, so a 1 proves itself on
        // those two and a 0 proves itself on the arrow.
        EXPECT_TRUE(lm->Arrow->ActiveSelf());
        s.ctx.Run(0.2);
        EXPECT_EQ(lm->CityTraffic->ActiveSelf(), c.traffic == 1);
        EXPECT_EQ(lm->MiniMapRenderer->ActiveSelf(), c.minimap == 1);
        EXPECT_EQ(lm->MiniMap->Owner()->ActiveSelf(), c.minimap == 1);
        EXPECT_EQ(lm->Arrow->ActiveSelf(), c.arrow == 1);
        SceneObject* first = LevelData::Instance()->MapDestinations[0].Get();
        // Bus 2 was selected, which is entry 1.
        SceneObject* bus = lm->Vehicles[1].Get();
        if (c.minimap == 1) {
            EXPECT_EQ(lm->MiniMap->StartPoint(), bus);
            EXPECT_EQ(lm->MiniMap->DestinationPoint(), first);
            EXPECT_FALSE(lm->MiniMap->Path().empty());
            auto* display = lm->MiniMapRenderer->GetComponent<GameMiniMapDisplay>();
            EXPECT_TRUE(display->Current().hasCamera) << "the display took the bus's camera";
            EXPECT_TRUE(display->camera->Owner()->Parent() == bus);
        } else {
            EXPECT_EQ(lm->MiniMap->DestinationPoint(), nullptr) << "never given a route";
        }
        auto* arrow = lm->Arrow->GetComponent<ArrowFollow>();
        // With the arrow off it is not merely hidden: it never receives a target.
        EXPECT_EQ(arrow->ArrowTarget.Get(), c.arrow == 1 ? first : nullptr);
        EXPECT_EQ(arrow->ArrowLookAtTarget, c.arrow == 1);
        if (c.traffic == 1) {
            EXPECT_EQ(lm->CityTraffic->ChildCount(), 30u);
        }
        // The next destination goes to whichever of the two is on.
        LevelData::Instance()->UpdateMiniMap();
        SceneObject* second = LevelData::Instance()->MapDestinations[1].Get();
        // Whichever is off still has no destination after the update, so a later destination does
        // not slip past the setting.
        EXPECT_EQ(lm->MiniMap->DestinationPoint(), c.minimap == 1 ? second : nullptr);
        EXPECT_EQ(arrow->ArrowTarget.Get(), c.arrow == 1 ? second : nullptr);
    }
}

TEST(LevelSetup, TheSettingsWaitTwoSecondsOfGameTime) {
    PlayScene s;
    // Both values are the opposite of the scene's own state, so each switch is visible when it
    // happens.
    engine::Prefs::SetInt("Traffic", 1);
    engine::Prefs::SetInt("Arrow", 0);
    s.Play(1, 1);
    LevelManager* lm = LevelManager::Instance();
    ASSERT_TRUE(lm);
    engine::Time::SetTimeScale(0);
    // Five seconds of frames, well over the delay, yet the time scale of 0 keeps game time still;
    // a wait counted in real time would end here and fail the test.
    s.ctx.Run(5);
    EXPECT_FALSE(lm->CityTraffic->ActiveSelf()) << "no game time has passed";
    EXPECT_TRUE(lm->Arrow->ActiveSelf());
    engine::Time::SetTimeScale(1);
    // The full delay is still to run, because none of it passed while the game was frozen.
    s.ctx.Run(2.1);
    EXPECT_TRUE(lm->CityTraffic->ActiveSelf());
    EXPECT_FALSE(lm->Arrow->ActiveSelf());
}

TEST(LevelSetup, ALevelWithBrokenDataIsNotStarted) {
    namespace fs = std::filesystem;
    struct Case {
        const char* file;   // the data file that is broken
        const char* after;  // where in it
        const char* find;   // the text that is replaced
        const char* replace;
        const char* logged;  // after the folder's path
        bool firstPlays;     // level 1 of the same files still starts
    };
    const Case cases[] = {
        // Level 2 loses its time limit; level 1 stays as shipped.
        {"levels.json", "\"Id\": 2,", "\"LevelTime\"", "\"LevelTimer\"",
         "levels.json: level 2: LevelTime: missing", true},
        {"levels.json", "\"Id\": 2,", "\"LevelReward\": 400", "\"LevelReward\": 2000000000",
         "levels.json: level 2: LevelReward: must be from 0 to 100000", true},
        // A number no double holds spoils the whole file, and the city file likewise.
        {"levels.json", "\"Id\": 2,", "\"LevelTime\": 140", "\"LevelTime\": 1e400",
         "levels.json: levels[1].LevelTime: number out of range: 1e400", false},
        {"city.json", "\"nodes\"", "[-300.0, 0, -300.0]", "[1e400, 0, -300.0]",
         "city.json: nodes[0].position[0]: number out of range: 1e400", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.replace);
        PlayScene s;
        fs::path dir = s.ctx.Dir() / "levels";
        fs::create_directories(dir);
        // The setting names a folder, so both files are copied into it even though only one of
        // them is changed.
        for (const char* name : {"city.json", "levels.json"}) {
            std::ifstream in(std::string(RB_DATA_DIR "/") + name);
            // The extra parentheses around the first iterator keep this from being parsed as a
            // function declaration.
            std::string text((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
            // Wrapped in a string so that the text is compared, not the two pointers.
            if (name == std::string(c.file)) {
                // The search starts at the marker, so "LevelTime" after "Id": 2 is found in level
                // 2 and not in level 1. If the marker is absent, the inner search gives npos, the
                // outer one then gives npos too, and the assertion below catches either case.
                size_t at = text.find(c.find, text.find(c.after));
                ASSERT_NE(at, std::string::npos);
                text.replace(at, std::string(c.find).size(), c.replace);
            }
            // The unnamed stream is destroyed at the end of the statement, so the file is written
            // and closed before Play reads it.
            std::ofstream(dir / name) << text;
        }
        engine::Settings::Set("level-data", dir.string());
        // Restores the shipped data folder at the end of each pass, even when an assertion leaves
        // the test early; otherwise later tests would read the changed files.
        struct Restore {
            ~Restore() { engine::Settings::Set("level-data", RB_DATA_DIR); }
        } restore;

        // Clears earlier lines, so the count below covers this case alone.
        engine::Log::ClearMemory();
        s.Play(2, 1);
        LevelManager* lm = LevelManager::Instance();
        ASSERT_TRUE(lm);
        EXPECT_FALSE(lm->IsPlaced());
        for (const auto& l : lm->Levels) EXPECT_FALSE(l->ActiveSelf());
        for (const auto& v : lm->Vehicles) EXPECT_FALSE(v->ActiveSelf());
        // Joining the folder and the text gives the start of the message, because a logged error
        // begins with the file's full path.
        const std::string logged = (dir / c.logged).string();
        size_t times = 0;
        for (const std::string& line : engine::Log::Recent()) {
            // Adds 1 for each line that holds the message, however often it occurs within that
            // line.
            times += line.find(logged) != std::string::npos;
        }
        // Exactly one: the error has to be reported, and not repeated by a second reader of the
        // same data.
        EXPECT_EQ(times, 1u) << logged;
        s.ctx.Frames(1);
        // A refused level sends the player back to the menu by the next frame.
        EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "MainMenu");

        s.Play(1, 1);  // the other levels of the file still play, unless the file is spoilt
        // Uses the same changed files as before, so this separates an error confined to level 2
        // from one that makes the whole set unusable.
        EXPECT_EQ(LevelManager::Instance()->IsPlaced(), c.firstPlays);
    }
}

}  // namespace
