/*
 * Forwards preference calls to one process-wide store held in a single slot. The store is opened
 * from the data directory on first use, unless Attach has put one there before. Detach hands it
 * out and empties the slot, so the next call opens the file again.
 */
#include "engine/Prefs.h"

#include "engine/DataDir.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"

namespace engine {

namespace {
std::unique_ptr<PreferenceStore>& Slot() {
    static std::unique_ptr<PreferenceStore> store;
    return store;
}
}  // namespace

PreferenceStore& Prefs::Store() {
    if (!Slot()) {
        std::string problem;
        Slot() = PreferenceStore::Open(DataDir::Path() / kFileName, &problem);
        // A problem while opening is only logged; the caller still gets the store that Open
        // returned.
        if (!problem.empty()) Log::Error(problem);
    }
    return *Slot();
}

// A store already in the slot is destroyed here, with no call to Save first.
void Prefs::Attach(std::unique_ptr<PreferenceStore> store) { Slot() = std::move(store); }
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
    if (Store().Save()) return true;
    Log::Error("could not save the preferences to " + Store().File().string());
    return false;
}

}  // namespace engine
