/*
 * Each press puts a newly drawn clip on the owner's AudioSource before playing it; with no clips
 * or no source, a press does nothing.
 */
#include "game/play/Horn.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"

void Horn::OnPointerDown() {
    if (Horns.empty()) return;
    auto* source = Owner()->GetComponent<engine::AudioSource>();
    if (!source) return;
    const int pick = engine::Random::Range(0, static_cast<int>(Horns.size()));
    source->SetClip(Horns[static_cast<size_t>(pick)]);
    source->Play();
}

void Horn::OnPointerUp() {
    if (auto* source = Owner()->GetComponent<engine::AudioSource>()) source->Stop();
}
