/*
 * Converts primitive shapes to and from words through one table indexed by enum value, so its
 * order must match Shape.
 */
#include "engine/render/MeshRenderer.h"

#include <cstring>

namespace engine {

namespace {
constexpr const char* kNames[] = {"box", "cylinder", "sphere", "plane", "capsule"};
}

bool ParseMeshShape(const char* word, MeshRenderer::Shape* out) {
    for (int i = 0; i < 5; ++i) {
        if (std::strcmp(word, kNames[i]) == 0) {
            *out = static_cast<MeshRenderer::Shape>(i);
            return true;
        }
    }
    // An unknown word leaves *out untouched.
    return false;
}

const char* MeshShapeName(MeshRenderer::Shape shape) { return kNames[static_cast<int>(shape)]; }

}  // namespace engine
