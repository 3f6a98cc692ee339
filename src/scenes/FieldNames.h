// Objects a game field holds are named after the field; an element of a list field carries its
// index: "Levels[3]".
#pragma once

#include <cstddef>
#include <string>

namespace scenes {

inline std::string Indexed(const std::string& field, size_t i) {
    return field + "[" + std::to_string(i) + "]";
}

}  // namespace scenes
