// The levels read from the levels data file: the valid ones, and every fault found.
#pragma once

#include <string>
#include <vector>

#include "game/play/LayoutError.h"
#include "game/play/LevelLayout.h"

struct LevelSet {
    std::string File;
    std::vector<LevelLayout> Levels;  // valid levels only, in file order
    std::vector<LayoutError> Errors;  // every fault, in file order

    // The valid level with that Id, or nullptr.
    const LevelLayout* Find(int id) const;
    // Why level `id` cannot be played: its first fault, a fault of the whole file, or that the
    // file has no such level. Empty when the level is valid.
    std::string Fault(int id) const;
};
