// Where the bus logic sends a level's outcome: to the registered play screen while its object
// lives. Every outcome is also logged ("LevelFail Water", "LevelComplete"), so a run without a
// play screen still shows it and scripts can wait for it.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "game/play/LevelOutcomeReceiver.h"

class LevelOutcome {
  public:
    template <class Screen>
    static void SetReceiver(Screen* screen) {
        SetReceiver(static_cast<engine::Component*>(screen),
                    static_cast<LevelOutcomeReceiver*>(screen));
    }
    static void SetReceiver(engine::Component* screen, LevelOutcomeReceiver* receiver);
    static LevelOutcomeReceiver* Receiver();

    // `reason` names what failed the level: "Water" or "Protestor".
    static void Fail(const std::string& reason);
    static void Complete();
    // Called on every completion before the play screen hears of it (the ride keeper's save).
    static void SetCompletionListener(std::function<void()> listener);
};
