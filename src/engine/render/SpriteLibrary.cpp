/*
 * Holds one process-wide map from name to shared texture; Find returns a shared pointer, so a
 * picture still in use outlives its replacement, removal or Clear.
 */
#include "engine/render/SpriteLibrary.h"

#include <unordered_map>

namespace engine {

namespace {
std::unordered_map<std::string, std::shared_ptr<const Texture>>& Pictures() {
    // Built on first use, so registering during static initialisation already finds a constructed
    // map.
    static std::unordered_map<std::string, std::shared_ptr<const Texture>> pictures;
    return pictures;
}
}  // namespace

void SpriteLibrary::Register(const std::string& name, std::shared_ptr<const Texture> texture) {
    if (!texture) {
        Pictures().erase(name);
        return;
    }
    Pictures()[name] = std::move(texture);
}

std::shared_ptr<const Texture> SpriteLibrary::Find(const std::string& name) {
    if (name.empty()) return nullptr;
    auto it = Pictures().find(name);
    return it == Pictures().end() ? nullptr : it->second;
}

void SpriteLibrary::Clear() { Pictures().clear(); }

}  // namespace engine
