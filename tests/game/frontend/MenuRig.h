// The menu as the player meets it: the persistent services booted (game state, ads, sound), the
// store filled before the menu is created, and the real "MainMenu" scene loaded.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/frontend/MainMenu.h"
#include "game/play/PlayScreenRig.h"
#include "packages/vehicle/MobileControls.h"

namespace testsupport {

struct MenuRig : PlayScreenRig {
    MenuRig() { pkg::MobileControls::SetMode(0); }
    ~MenuRig() { pkg::MobileControls::SetMode(0); }

    // Loads a new menu and runs up to its first frame. The game state reloads the coins and the
    // locks from the store when the menu is created.
    MainMenu* Open() {
        engine::SceneManager::LoadScene("MainMenu");
        ctx.Frames(1);
        return Menu();
    }
    static MainMenu* Menu() { return MainMenu::Instance(); }

    // An object of the menu scene by its path below the "MainMenu" object (or "Showroom/...").
    static engine::SceneObject* Obj(const std::string& path) {
        engine::SceneObject* o = nullptr;
        if (path.rfind("Showroom/", 0) == 0) {
            if (engine::SceneObject* room =
                    engine::SceneManager::ActiveScene()->FindRoot("Showroom"))
                o = room->Find(path.substr(9));
        } else if (MainMenu* m = Menu()) {
            o = m->Owner()->Find(path);
        }
        EXPECT_NE(o, nullptr) << "no " << path;
        return o;
    }
    static bool IsShown(const std::string& path) {
        engine::SceneObject* o = Obj(path);
        return o && o->Shown();
    }
    static std::string Label(const std::string& path) {
        engine::SceneObject* o = Obj(path);
        auto* t = o ? o->GetComponentInChildren<engine::Text>(true) : nullptr;
        return t ? t->text : "<no text>";
    }
    // A player's press; fails the test when the button cannot be reached.
    static void Tap(const std::string& path) {
        engine::SceneObject* o = Obj(path);
        ASSERT_TRUE(o);
        auto* b = o->GetComponent<engine::Button>();
        ASSERT_TRUE(b) << path << " is not a button";
        ASSERT_TRUE(b->Click()) << path << " cannot be pressed";
    }
};

}  // namespace testsupport
