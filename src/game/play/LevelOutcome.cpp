#include "game/play/LevelOutcome.h"

#include "engine/core/Instances.h"
#include "engine/core/Log.h"
#include "game/play/LevelResult.h"

namespace {
std::function<void()> g_completion;
}  // namespace

// Kept with the current world's instances, under the receiver's class: a new world has none.
void LevelOutcome::SetReceiver(engine::Component* screen, LevelOutcomeReceiver* receiver) {
    engine::SetInstance(typeid(LevelOutcomeReceiver), receiver ? screen : nullptr);
}

LevelOutcomeReceiver* LevelOutcome::Receiver() {
    return dynamic_cast<LevelOutcomeReceiver*>(engine::FindInstance(typeid(LevelOutcomeReceiver)));
}

void LevelOutcome::Fail(const std::string& reason) {
    engine::Log::Debug("LevelFail " + reason);
    // The play screen's own clock says how long the ride took; the cause is known only here.
    LevelResult::Record(LevelResult::FromFailReason(reason),
                        Receiver() ? Receiver()->PlaySeconds() : 0);
    if (LevelOutcomeReceiver* r = Receiver()) r->LevelFail();
}

void LevelOutcome::Complete() {
    engine::Log::Debug("LevelComplete");
    if (g_completion) g_completion();
    if (LevelOutcomeReceiver* r = Receiver()) r->LevelComplete();
}

void LevelOutcome::SetCompletionListener(std::function<void()> listener) {
    g_completion = std::move(listener);
}
