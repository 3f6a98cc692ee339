/*
 * Finds a level by id and, when it is absent, picks the closest matching error to explain why.
 */
#include "game/play/LevelSet.h"

const LevelLayout* LevelSet::Find(int id) const {
    for (const LevelLayout& level : Levels) {
        if (level.Id == id) return &level;
    }
    return nullptr;
}

std::string LevelSet::Fault(int id) const {
    if (Find(id)) return {};
    for (const LayoutError& e : Errors) {
        if (e.Level == id) return e.Text();
    }
    // Falls back to an error tied to no level and no place.
    for (const LayoutError& e : Errors) {
        if (e.Level == 0 && e.Where.empty()) return e.Text();
    }
    return File + ": level " + std::to_string(id) + ": not in the file";
}
