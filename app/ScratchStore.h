// A fresh preference store in a temporary folder put in place of the player's for as long as it
// lives: runs that drive the game themselves (the autopilot, a replay) pay, unlock and change no
// setting of the player's.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "engine/store/PreferenceStore.h"
#include "engine/store/Prefs.h"

namespace app {

class ScratchStore {
  public:
    ScratchStore() {
        std::string pattern = (std::filesystem::temp_directory_path() / "rallybus-XXXXXX").string();
        if (char* made = ::mkdtemp(pattern.data())) dir_ = made;
        std::string problem;
        saved_ = engine::Prefs::Detach();
        engine::Prefs::Attach(engine::PreferenceStore::Open(dir_ / "prefs.db", &problem));
    }
    ~ScratchStore() {
        engine::Prefs::Attach(std::move(saved_));
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    ScratchStore(const ScratchStore&) = delete;
    ScratchStore& operator=(const ScratchStore&) = delete;

  private:
    std::filesystem::path dir_;
    std::unique_ptr<engine::PreferenceStore> saved_;
};

}  // namespace app
