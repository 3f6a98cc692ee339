// One city level of the catalogue.
#pragma once

#include <cstdint>
#include <string>

// Holds one level's catalogue data with its progress flags, which GameManager::SetLevelsStatus
// updates from the preferences; Name is the stem of those keys, so two levels must not share one.
struct LevelItem {
    int32_t Id = 0;
    std::string Name;
    std::string Description;
    bool IsLocked = false;
    bool IsCompleted = false;
    int32_t EarnedStars = 0;

    LevelItem() = default;
    LevelItem(int32_t id, std::string name, std::string description, bool isLocked,
              bool isCompleted, int32_t earnedStars)
        : Id(id),
          Name(std::move(name)),
          Description(std::move(description)),
          IsLocked(isLocked),
          IsCompleted(isCompleted),
          EarnedStars(earnedStars) {}
};
