// What the play screen does when the bus fails or completes the level. PlayUI implements it and
// registers itself with LevelOutcome when it is created.
#pragma once

class LevelOutcomeReceiver {
  public:
    virtual void LevelFail() = 0;
    virtual void LevelComplete() = 0;

  protected:
    ~LevelOutcomeReceiver() = default;
};
