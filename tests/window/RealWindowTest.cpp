// The game in a real window on a virtual X display, driven by SDL events as a player's keyboard
// and mouse make them: every play key does what its button does, the touch controls leave the
// screen to a keyboard driver and come back for the mouse, the menu works from the keyboard
// alone, F12 saves a picture and F11 switches full screen.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/files/DataDir.h"
#include "engine/input/Input.h"
#include "engine/store/PreferenceStore.h"
#include "engine/store/Prefs.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayout.h"
#include "game/play/Gameplay.h"
#include "game/play/PlayUI.h"
#include "game/state/GameManager.h"
#include "packages/vehicle/MobileControlButton.h"
#include "platform/desktop/DesktopPlatform.h"
#include "scenes/SceneList.h"

namespace fs = std::filesystem;
using engine::SceneObject;

namespace {

struct Point {
    float x, y;
};

class RealWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("rb-window-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        ASSERT_TRUE(engine::DataDir::Set(dir_));
        std::string problem;
        engine::Prefs::Attach(engine::PreferenceStore::Open(dir_ / "prefs.db", &problem));
        engine::Application::Reset();
        engine::Input::Reset();
        // No interstitials between the screens: each opens at once.
        engine::Prefs::SetString("IsAdRemoved", "Yes");
        window_ = engine::DesktopPlatform::Create(&problem, 1280, 720);
        if (!window_) GTEST_SKIP() << "no window here: " << problem;
        engine::Application::SetPlatform(window_.get());
        world_ = std::make_unique<engine::World>();
        scenes::RegisterScenes(*world_);
        world_->SetRenderHook([this](engine::World& w) { window_->Render(w); });
    }
    void TearDown() override {
        world_.reset();
        engine::Application::SetPlatform(nullptr);
        window_.reset();
        engine::Prefs::Attach(nullptr);
        fs::remove_all(dir_);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            window_->PumpEvents();
            world_->Frame(1.0 / 60);
        }
    }
    void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    void Key(SDL_Keycode key, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        Push(e);
    }
    // A press and release, a few frames apart, as a finger on a key makes it.
    void Tap(SDL_Keycode key) {
        Key(key, true);
        Frames(2);
        Key(key, false);
        Frames(2);
    }
    void Mouse(Point p, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = static_cast<Sint32>(p.x);
        e.button.y = static_cast<Sint32>(p.y);
        Push(e);
    }
    // The window rectangle's middle of an object the screen draws; false when it is not drawn.
    bool Middle(SceneObject* o, Point* at) {
        for (const auto& e : engine::UiLayout::Collect(*world_, 1280, 720)) {
            if (e.object != o) continue;
            *at = {e.rect.x + e.rect.w / 2, e.rect.y + e.rect.h / 2};
            return true;
        }
        return false;
    }
    bool Drawn(SceneObject* o) {
        Point ignored;
        return Middle(o, &ignored);
    }

    // The consent scene (it holds the game state and the sound) and then a level, as the menu
    // starts one.
    void PlayLevel1() {
        world_->LoadSceneNow(0);
        Frames(1);
        GameManager* gm = GameManager::Instance();
        ASSERT_TRUE(gm);
        gm->SelectedLevel = &gm->LevelsDataList[0];
        gm->SelectedVehicle = &gm->VehiclesDataList[0];
        world_->LoadScene("GamePlay");
        Frames(150);  // the level's set-up finishes two seconds in
        ASSERT_TRUE(PlayUI::Instance() && Gameplay::Instance());
    }
    void OpenMenu() {
        world_->LoadSceneNow(0);
        Frames(1);
        world_->LoadScene("MainMenu");
        Frames(30);
    }
    SceneObject* Find(const std::string& root, const std::string& path) {
        for (engine::Scene* scene : world_->LoadedScenes()) {
            if (SceneObject* r = scene->FindRoot(root)) return path.empty() ? r : r->Find(path);
        }
        return nullptr;
    }

    fs::path dir_;
    std::unique_ptr<engine::DesktopPlatform> window_;
    std::unique_ptr<engine::World> world_;
};

std::string ShownText(const engine::Ref<SceneObject>& o) {
    return o && o->Shown() ? "shown" : "hidden";
}

TEST_F(RealWindow, EachPlayKeyDoesWhatItsButtonDoes) {
    PlayLevel1();
    PlayUI* ui = PlayUI::Instance();
    auto horn = [ui] {
        SceneObject* h = ui->PlayPanel ? ui->PlayPanel->FindChild("Horn") : nullptr;
        auto* src = h ? h->GetComponent<engine::AudioSource>() : nullptr;
        return std::string(src && src->IsPlaying() ? "playing" : "silent");
    };
    struct Case {
        const char* what;
        SDL_Keycode key;
        std::function<std::string()> read;
        const char* whileHeld;  // empty: only the tap's result counts
        const char* after;
    };
    const Case cases[] = {
        {"H horn while held", SDLK_h, horn, "playing", "silent"},
        {"L headlights", SDLK_l, [&] { return ShownText(ui->HeadlightButtonGlow); }, "", "shown"},
        {"C camera", SDLK_c, [] { return std::to_string(Gameplay::Instance()->PlayerCamera()); },
         "", "1"},
        {"Q left indicator", SDLK_q, [&] { return ShownText(ui->LeftSignalGlow); }, "", "shown"},
        {"E right indicator", SDLK_e, [&] { return ShownText(ui->RightSignalGlow); }, "", "shown"},
        {"X hazard lights", SDLK_x, [&] { return ShownText(ui->HazardLightGlow); }, "", "shown"},
        {"R reverse", SDLK_r, [&] { return ShownText(ui->RGlow); }, "", "shown"},
        {"W at a standstill in R: drive", SDLK_w, [&] { return ShownText(ui->DGlow); }, "",
         "shown"},
        {"Escape pauses", SDLK_ESCAPE, [&] { return ShownText(ui->PausePanel); }, "", "shown"},
        {"Escape resumes", SDLK_ESCAPE, [&] { return ShownText(ui->PausePanel); }, "", "hidden"},
        {"P pauses", SDLK_p, [&] { return ShownText(ui->PausePanel); }, "", "shown"},
        {"P resumes", SDLK_p, [&] { return ShownText(ui->PausePanel); }, "", "hidden"},
    };
    for (const Case& c : cases) {
        Key(c.key, true);
        Frames(3);
        if (*c.whileHeld) {
            EXPECT_EQ(c.read(), c.whileHeld) << c.what << " (held)";
        }
        Key(c.key, false);
        // The pause panel comes after the interstitial's notice (a second of real time).
        for (int frame = 0; frame < 120 && c.read() != c.after; ++frame) Frames(1);
        EXPECT_EQ(c.read(), c.after)
            << c.what << " ts " << engine::Time::TimeScale() << " play " << ShownText(ui->PlayPanel)
            << " walk " << engine::Input::GetKey("F");
    }
}

TEST_F(RealWindow, TouchControlsLeaveForTheKeyboardAndComeBackForTheMouse) {
    PlayLevel1();
    SceneObject* gas = PlayUI::Instance()->Gas->Owner();
    Point at;
    ASSERT_TRUE(Middle(gas, &at)) << "drawn before any input";

    Tap(SDLK_UP);
    EXPECT_FALSE(Drawn(gas)) << "a keyboard driver sees the road";
    EXPECT_TRUE(gas->ActiveSelf()) << "the control stays an active object";

    // The first click where the pedal was brings the controls back; the next one presses it.
    Mouse(at, true);
    Frames(2);
    Mouse(at, false);
    Frames(2);
    EXPECT_TRUE(Drawn(gas));
    auto* pedal = gas->GetComponent<pkg::MobileControlButton>();
    Mouse(at, true);
    Frames(2);
    EXPECT_TRUE(pedal->Held());
    Mouse(at, false);
    Frames(2);
    EXPECT_FALSE(pedal->Held());

    // Pinned by the setting, they stay for the keyboard too.
    engine::Prefs::SetInt("Desktop.TouchControlsPinned", 1);
    Tap(SDLK_UP);
    EXPECT_TRUE(Drawn(gas));
}

TEST_F(RealWindow, TheMenuWorksFromTheKeyboardAlone) {
    OpenMenu();
    auto shown = [this](const char* path) {
        SceneObject* o = Find("MainMenu", path);
        return o && o->Shown();
    };
    ASSERT_TRUE(shown("Canvas/MainMenuPanel"));
    struct Step {
        SDL_Keycode key;
        const char* shows;
    } steps[] = {
        {SDLK_TAB, "Canvas/MainMenuPanel"},  // the focus lands on the first button: Play
        {SDLK_RETURN, "Canvas/VehicleSelectionPanel"},
        {SDLK_ESCAPE, "Canvas/MainMenuPanel"},  // back
        {SDLK_DOWN, "Canvas/MainMenuPanel"},    // from Play down to Settings
        {SDLK_RETURN, "Canvas/SettingsPanel"},
        {SDLK_TAB, "Canvas/SettingsPanel"},  // the first page button
        {SDLK_RETURN, "Canvas/SettingsPanel/SoundPanel"},
        {SDLK_ESCAPE, "Canvas/SettingsPanel/SettingsMainButtonsPanel"},
        {SDLK_ESCAPE, "Canvas/MainMenuPanel"},
        {SDLK_ESCAPE, "Canvas/ExitPanel"},  // on the main panel back asks to quit
        {SDLK_ESCAPE, "Canvas/MainMenuPanel"},
    };
    int i = 0;
    for (const Step& s : steps) {
        Tap(s.key);
        for (int frame = 0; frame < 90 && !shown(s.shows); ++frame) Frames(1);
        Frames(40);  // a panel that slides in comes to rest within half a second
        EXPECT_TRUE(shown(s.shows)) << "step " << i << ": " << s.shows;
        ++i;
    }
    EXPECT_FALSE(shown("Canvas/ExitPanel"));
}

TEST_F(RealWindow, F12SavesAPictureIntoTheDataFolderAndF11SwitchesFullScreen) {
    OpenMenu();
    Tap(SDLK_F12);
    const fs::path shot = window_->LastKeyShot();
    ASSERT_FALSE(shot.empty());
    EXPECT_EQ(shot.parent_path(), dir_);
    EXPECT_EQ(shot.extension(), ".png");
    EXPECT_GT(fs::file_size(shot), 1000u);

    ASSERT_FALSE(window_->WindowFullScreen());
    for (bool full : {true, false}) {
        Tap(SDLK_F11);
        Frames(10);
        EXPECT_EQ(window_->WindowFullScreen(), full);
        EXPECT_EQ(engine::Prefs::GetInt("Desktop.FullScreen", -1), full ? 1 : 0) << "remembered";
    }
    // The setting reaches the window the same way, and a window that opens finds the choice.
    engine::Application::SetFullScreen(true);
    Frames(10);
    EXPECT_TRUE(window_->WindowFullScreen());
    window_->SetFullScreen(false);
    Frames(10);
    engine::Application::RestoreWindowChoices(*window_);
    Frames(10);
    EXPECT_TRUE(window_->WindowFullScreen()) << "the remembered choice at the next start";
}

}  // namespace
