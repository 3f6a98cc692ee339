#include "game/frontend/RandomAnims.h"

#include <iterator>

#include "engine/Animator.h"
#include "engine/Random.h"
#include "engine/SceneObject.h"

void RandomAnims::Start() {
    auto* anim = Owner()->GetComponent<engine::Animator>();
    if (!anim) return;
    const int i = engine::Random::Range(0, anim->ClipCount());
    if (i >= 0 && i < static_cast<int>(std::size(kClips))) anim->Play(kClips[i]);
}
