// What the play screen does when the bus fails or completes the level. PlayUI implements it and
// registers itself with LevelOutcome when it is created.
#pragma once

#include <cstdint>

class LevelOutcomeReceiver {
  public:
    virtual void LevelFail() = 0;
    virtual void LevelComplete() = 0;
    // Whole seconds of play so far (game time: a pause does not count).
    virtual int32_t PlaySeconds() const { return 0; }

  protected:
    ~LevelOutcomeReceiver() = default;
};
