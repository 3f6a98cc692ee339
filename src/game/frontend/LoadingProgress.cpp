/*
 * Turns the game time since Start into the bar's fill: 3.5 of 7 seconds gives 0.5.
 */
#include "game/frontend/LoadingProgress.h"

#include "engine/time/Time.h"

void LoadingProgress::Start() {
    startedAt_ = engine::Time::GameTime();
    if (Bar) Bar->SetFillAmount(0);
}

void LoadingProgress::Update() {
    if (!Bar || !(Seconds > 0)) return;
    Bar->SetFillAmount(static_cast<float>((engine::Time::GameTime() - startedAt_) / Seconds));
}
