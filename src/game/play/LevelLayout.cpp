/*
 * Resolves a destination name to a zone held inside the layout, so the returned pointer is valid
 * only while the layout and its PickPoints stay unchanged.
 */
#include "game/play/LevelLayout.h"

#include <charconv>

const LevelLayout::Zone* LevelLayout::Destination(const std::string& name) const {
    if (name == "DropPoint") return &DropPoint;
    const std::string prefix = "PickPoints[";
    if (name.size() <= prefix.size() + 1 || name.compare(0, prefix.size(), prefix) != 0 ||
        name.back() != ']')
        return nullptr;
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size() - 1;
    size_t index = 0;
    auto [end, ec] = std::from_chars(first, last, index);
    // The number must fill the brackets: "PickPoints[1x]" stops parsing at the x and gives
    // nullptr.
    if (ec != std::errc() || end != last || index >= PickPoints.size()) return nullptr;
    return &PickPoints[index];
}
