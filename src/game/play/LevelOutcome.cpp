#include "game/play/LevelOutcome.h"

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "game/play/LevelResult.h"

namespace {
engine::Ref<engine::Component> g_screen;
LevelOutcomeReceiver* g_receiver = nullptr;
std::function<void()> g_completion;
}  // namespace

void LevelOutcome::SetReceiver(engine::Component* screen, LevelOutcomeReceiver* receiver) {
    g_screen = screen;
    g_receiver = screen ? receiver : nullptr;
}

LevelOutcomeReceiver* LevelOutcome::Receiver() { return g_screen ? g_receiver : nullptr; }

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
