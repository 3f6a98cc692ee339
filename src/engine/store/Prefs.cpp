/*
 * Forwards preference calls to one process-wide PreferenceStore, handed in through Attach or
 * opened from the data folder at first access. Save also keeps a failure tally beside it, so a run
 * of failed writes is logged by kind and its end reported once. Nothing here locks, so calls
 * belong on the main thread, as the store requires.
 */
#include "engine/store/Prefs.h"

#include "engine/core/Log.h"
#include "engine/files/DataDir.h"
#include "engine/store/PreferenceStore.h"

namespace engine {

namespace {
std::unique_ptr<PreferenceStore>& Slot() {
    static std::unique_ptr<PreferenceStore> store;
    return store;
}

// The kind of save failure last logged, and how many saves have failed since one worked: a
// burst of saves onto a full disk logs one line, not one per save.
struct SaveTrouble {
    PreferenceStore::Failure logged = PreferenceStore::Failure::None;
    long failedSaves = 0;
};
SaveTrouble& Trouble() {
    static SaveTrouble trouble;
    return trouble;
}
}  // namespace

// After Detach, or Attach with null, the slot is empty and the next access opens the default file
// again.
PreferenceStore& Prefs::Store() {
    if (!Slot()) {
        std::string problem;
        Slot() = PreferenceStore::Open(DataDir::Path() / kFileName, &problem);
        if (!problem.empty()) Log::Error(problem);
    }
    return *Slot();
}

void Prefs::Attach(std::unique_ptr<PreferenceStore> store) {
    Slot() = std::move(store);
    Trouble() = {};
}
std::unique_ptr<PreferenceStore> Prefs::Detach() { return std::move(Slot()); }

int Prefs::GetInt(const std::string& key, int fallback) { return Store().GetInt(key, fallback); }
std::string Prefs::GetString(const std::string& key, const std::string& fallback) {
    return Store().GetString(key, fallback);
}
void Prefs::SetInt(const std::string& key, int value) { Store().SetInt(key, value); }
void Prefs::SetString(const std::string& key, const std::string& value) {
    Store().SetString(key, value);
}
bool Prefs::HasKey(const std::string& key) { return Store().HasKey(key); }
void Prefs::DeleteKey(const std::string& key) { Store().DeleteKey(key); }
void Prefs::DeleteAll() { Store().DeleteAll(); }
bool Prefs::Save() {
    SaveTrouble& t = Trouble();
    if (Store().Save()) {
        if (t.failedSaves > 0)
            Log::Info("The preferences were saved to " + Store().File().string() +
                      " again, after " + std::to_string(t.failedSaves) + " failed saves.");
        t = {};
        return true;
    }
    ++t.failedSaves;
    // Three DiskFull failures in a row log one error; a Locked one after them logs a second. A
    // later success reports 4 failed saves and clears both fields, so the next DiskFull is logged
    // anew.
    if (Store().LastFailure() != t.logged) {
        t.logged = Store().LastFailure();
        Log::Error(Store().LastError());
    }
    return false;
}

}  // namespace engine
