/*
 * Start draws a number within the animator's clip count and plays the entry of kClips at that
 * index, if any.
 */
#include "game/frontend/RandomAnims.h"

#include <iterator>

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"

void RandomAnims::Start() {
    auto* anim = Owner()->GetComponent<engine::Animator>();
    if (!anim) return;
    const int i = engine::Random::Range(0, anim->ClipCount());
    if (i >= 0 && i < static_cast<int>(std::size(kClips))) anim->Play(kClips[i]);
}
