/*
 * Holds the outcome of the current ride in file-wide variables and the best time per level in
 * Prefs. Once Record has taken a cause, Reset must run before another is accepted. OfferTime works
 * apart from Record: it compares a time with the stored best and sets the flag that NewBest
 * returns.
 */
#include "game/play/LevelResult.h"

#include "engine/store/Prefs.h"

namespace {
LevelResult::Cause g_last = LevelResult::Cause::None;
int32_t g_used = 0;
bool g_newBest = false;
}  // namespace

void LevelResult::Record(Cause cause, int32_t timeUsed) {
    // Recording None leaves the slot open, so a later real cause still replaces it along with its
    // time.
    if (g_last != Cause::None) return;
    g_last = cause;
    g_used = timeUsed < 0 ? 0 : timeUsed;
}

void LevelResult::Reset() {
    g_last = Cause::None;
    g_used = 0;
    g_newBest = false;
}

LevelResult::Cause LevelResult::Last() { return g_last; }

int32_t LevelResult::TimeUsed() { return g_used; }

bool LevelResult::NewBest() { return g_newBest; }

LevelResult::Cause LevelResult::FromFailReason(const std::string& reason) {
    if (reason == "Water") return Cause::Water;
    if (reason == "Protestor") return Cause::Worker;
    return Cause::None;
}

std::string LevelResult::Text(Cause cause) {
    switch (cause) {
        case Cause::Water:
            return "The bus fell into the river";
        case Cause::Worker:
            return "You hit a worker";
        case Cause::TimeUp:
            return "Time is up";
        case Cause::Completed:
            return "All aboard and parked in time";
        case Cause::None:
            break;
    }
    return "";
}

std::string LevelResult::BestTimeKey(const std::string& levelName) {
    return "BestTime" + levelName;
}

int32_t LevelResult::BestTime(const std::string& levelName) {
    const int32_t best = engine::Prefs::GetInt(BestTimeKey(levelName), 0);
    return best > 0 ? best : 0;
}

bool LevelResult::OfferTime(const std::string& levelName, int32_t seconds) {
    // Cleared before the checks, so a rejected offer cannot leave the flag set from an earlier
    // one.
    g_newBest = false;
    if (seconds < 1 || levelName.empty()) return false;
    const int32_t best = BestTime(levelName);
    // An equal time is no improvement: against a best of 80, 80 is rejected and 79 is stored. A
    // best of 0 means none yet, so the offer is stored.
    if (best != 0 && best <= seconds) return false;
    engine::Prefs::SetInt(BestTimeKey(levelName), seconds);
    engine::Prefs::Save();
    g_newBest = true;
    return true;
}

std::string LevelResult::Clock(int32_t seconds) {
    if (seconds < 0) return "--:--";
    const int32_t s = seconds % 60;
    // Pads the seconds only: 65 gives "1:05" and 600 gives "10:00".
    return std::to_string(seconds / 60) + (s < 10 ? ":0" : ":") + std::to_string(s);
}
