/*
 * Fill reads the last result from LevelResult, the reward from LevelData and the selected level
 * from GameManager, and writes them into whichever text fields are set. The result must be
 * recorded before the panel is enabled.
 */
#include "game/play/EndPanelReport.h"

#include <string>

#include "game/play/LevelData.h"
#include "game/play/LevelResult.h"
#include "game/state/GameManager.h"

namespace {

void Set(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (text) text->text = value;
}

}  // namespace

void EndPanelReport::Fill() {
    const LevelResult::Cause cause = LevelResult::Last();
    Set(Reason, LevelResult::Text(cause));
    Set(TimeUsed, "Time used " + LevelResult::Clock(LevelResult::TimeUsed()));
    const int32_t reward = LevelData::Instance() ? LevelData::Instance()->LevelReward : 0;
    Set(Reward, (cause == LevelResult::Cause::Completed ? "Reward " : "Reward to win ") +
                    std::to_string(reward));
    GameManager* gm = GameManager::Instance();
    const LevelItem* level = gm ? gm->SelectedLevel : nullptr;
    const int32_t best = level ? LevelResult::BestTime(level->Name) : 0;
    if (cause == LevelResult::Cause::Completed && LevelResult::NewBest()) {
        Set(BestTime, "New best time!");
    } else {
        // No level, or a best of 0, goes to Clock as -1, not as a time of zero.
        Set(BestTime, "Best time " + LevelResult::Clock(best > 0 ? best : -1));
    }
}
