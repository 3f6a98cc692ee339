// What ended the level in play, for the end panels: the cause, and the best time kept per level
// under its own key ("BestTime" and the level's name), apart from the game-state keys.
#pragma once

#include <cstdint>
#include <string>

class LevelResult {
  public:
    enum class Cause { None, Water, Worker, TimeUp, Completed };

    // The first cause after a Reset stands: a second end (the bus in the river after hitting a
    // worker) does not change what the panel says. `timeUsed` in seconds of play.
    static void Record(Cause cause, int32_t timeUsed = 0);
    static void Reset();
    static Cause Last();
    static int32_t TimeUsed();
    // Whether the completion just recorded beat the level's best time.
    static bool NewBest();
    // The outcome's fail reason ("Water", "Protestor") as a cause; anything else is None.
    static Cause FromFailReason(const std::string& reason);
    // What a player reads on the end panel.
    static std::string Text(Cause cause);

    static std::string BestTimeKey(const std::string& levelName);
    // Seconds, or 0 when the level has no best time yet (a stored value below 1 counts as none).
    static int32_t BestTime(const std::string& levelName);
    // Keeps `seconds` when it beats the stored best (or there is none) and saves at once;
    // answers whether it did. A time below 1 second is no time and is not kept.
    static bool OfferTime(const std::string& levelName, int32_t seconds);

    // "m:ss"; "--:--" for a negative time (none).
    static std::string Clock(int32_t seconds);
};
