/*
 * Fills the card's texts and locked look from the game manager's level list, on enabling and again
 * from Update.
 */
#include "game/frontend/LevelCard.h"

#include "game/frontend/RouteMap.h"
#include "game/play/LevelResult.h"
#include "game/state/GameManager.h"

std::string LevelCard::TimeLabel(int32_t seconds) { return LevelResult::Clock(seconds); }

void LevelCard::Refresh() {
    GameManager* gm = GameManager::Instance();
    // LevelId 1 reads entry 0. Leaving here keeps filled_ false, so the next frame tries again.
    if (!gm || LevelId < 1 || LevelId > static_cast<int32_t>(gm->LevelsDataList.size())) return;
    const LevelItem& level = gm->LevelsDataList[static_cast<size_t>(LevelId - 1)];
    const bool locked = level.IsLocked;
    // Update comes here each frame, so the texts, best time included, are rewritten only on the
    // first fill or when the lock changes.
    if (filled_ && locked == shownLocked_) return;
    filled_ = true;
    shownLocked_ = locked;
    if (TimeText) TimeText->text = "Time limit " + TimeLabel(TimeLimit);
    if (RewardText) RewardText->text = "Reward " + std::to_string(Reward);
    if (BestText) {
        const int32_t best = LevelResult::BestTime(level.Name);
        BestText->text = best > 0 ? "Best time " + LevelResult::Clock(best) : "";
    }
    if (Map) Map->dimmed = locked;
    if (Padlock) Padlock->SetActive(locked);
    if (Backdrop)
        Backdrop->color = locked ? engine::Color{0.1f, 0.1f, 0.11f, 0.95f}
                                 : engine::Color{0.08f, 0.1f, 0.14f, 0.95f};
}
