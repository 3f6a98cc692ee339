/*
 * Keeps a level index and a bus index that move only through the click handlers after Start has
 * taken them from the game state. Refresh shows both picks after each change. The game state
 * learns of them only in OnPlayClick, which writes them before it loads the play scene.
 */
#include "scenes/PlaceholderMenu.h"

#include "engine/Application.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "game/ads/AdsManager.h"
#include "game/audio/SoundManager.h"
#include "game/state/GameManager.h"

namespace scenes {

namespace {
// Next index from `at` in steps of `step` (wrapping) whose item is unlocked; `at` if none is.
template <class Items>
int StepUnlocked(const Items& items, int at, int step) {
    // An empty list skips the loop and gives back `at`.
    int n = static_cast<int>(items.size());
    for (int i = 1; i <= n; ++i) {
        // The remainder of a negative number is negative in C++, hence the added n: from 0 with
        // step -1 and n = 5, -1 becomes 4. At i = n the search is back at `at` itself.
        int k = ((at + step * i) % n + n) % n;
        if (!items[k].IsLocked) return k;
    }
    return at;
}

void Click() {
    if (SoundManager* s = SoundManager::Instance()) s->PlayButtonClickSound();
}
}  // namespace

void PlaceholderMenu::Start() {
    engine::Time::SetTimeScale(1);
    GameManager* gm = GameManager::Instance();
    gm->SetVehiclesStatus();
    gm->IsHomeButtonClick = false;
    gm->IsNextButtonClick = false;
    if (AdsManager* ads = engine::FindObjectOfType<AdsManager>(true)) ads->HideBigBanner();
    int levels = static_cast<int>(gm->LevelsDataList.size());
    int buses = static_cast<int>(gm->VehiclesDataList.size());
    level_ = gm->SelectedLevelIndex >= 0 && gm->SelectedLevelIndex < levels ? gm->SelectedLevelIndex : 0;
    // Steps backwards, so with levels 0 to 2 open, a locked 4 falls back to 2.
    if (gm->LevelsDataList[level_].IsLocked) level_ = StepUnlocked(gm->LevelsDataList, level_, -1);
    vehicle_ =
        gm->SelectedVehicleIndex >= 0 && gm->SelectedVehicleIndex < buses ? gm->SelectedVehicleIndex : 0;
    if (gm->VehiclesDataList[vehicle_].IsLocked) vehicle_ = 0;
    Refresh();
}

void PlaceholderMenu::Refresh() {
    GameManager* gm = GameManager::Instance();
    const LevelItem& level = gm->LevelsDataList[level_];
    if (LevelText) {
        LevelText->text = "Level " + std::to_string(level.Id) + (level.IsCompleted ? "  (done)" : "") +
                          "\n" + level.Description;
    }
    if (VehicleText) VehicleText->text = "Bus " + std::to_string(gm->VehiclesDataList[vehicle_].Id);
}

void PlaceholderMenu::OnLevelStep(int step) {
    Click();
    level_ = StepUnlocked(GameManager::Instance()->LevelsDataList, level_, step);
    Refresh();
}

void PlaceholderMenu::OnVehicleStep(int step) {
    Click();
    vehicle_ = StepUnlocked(GameManager::Instance()->VehiclesDataList, vehicle_, step);
    Refresh();
}

void PlaceholderMenu::OnPlayClick() {
    Click();
    GameManager* gm = GameManager::Instance();
    // Points into the list itself, so adding or removing levels later could leave it dangling.
    gm->SelectedLevel = &gm->LevelsDataList[level_];
    gm->UpdateSelectedLevelIndex(level_);
    gm->SelectedVehicle = &gm->VehiclesDataList[vehicle_];
    gm->UpdateSelectedVehicleIndex(vehicle_);
    engine::SceneManager::LoadScene("GamePlay");
}

void PlaceholderMenu::OnQuitClick() {
    Click();
    engine::Application::Quit();
}

}  // namespace scenes
