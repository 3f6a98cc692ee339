// One fault found in a city or level data file, with enough context to fix the file.
#pragma once

#include <string>

struct LayoutError {
    std::string File;   // the data file as it was opened
    int Level = 0;      // the level's Id, 0 when the fault is not in one level
    std::string Where;  // "level 3", "levels[2]" (no Id yet) or empty for the whole file
    std::string Field;  // e.g. "PickPoints[1].size"; empty when the file itself is unreadable
    std::string Message;

    // "levels.json: level 3: MapDestinations: 2 entries, expected 3 (pick points + 1)"
    std::string Text() const;
};
