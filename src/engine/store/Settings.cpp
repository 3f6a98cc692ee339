/*
 * Keeps named strings in one process-wide map behind a mutex; the last value set under a name
 * wins, and a missing name reads as nullopt or the caller's fallback.
 */
#include "engine/store/Settings.h"

#include <map>
#include <mutex>

namespace engine {

namespace {
struct Store {
    std::mutex mutex;
    std::map<std::string, std::string> values;
};
Store& S() {
    static Store s;
    return s;
}
}  // namespace

// Returns a copy made under the lock, so the result stays usable after another thread calls Set or
// Clear.
std::optional<std::string> Settings::Get(const std::string& name) {
    std::lock_guard lock(S().mutex);
    auto it = S().values.find(name);
    if (it == S().values.end()) return std::nullopt;
    return it->second;
}

std::string Settings::GetOr(const std::string& name, const std::string& fallback) {
    return Get(name).value_or(fallback);
}

bool Settings::Has(const std::string& name) { return Get(name).has_value(); }

void Settings::Set(const std::string& name, const std::string& value) {
    std::lock_guard lock(S().mutex);
    S().values[name] = value;
}

void Settings::Clear() {
    std::lock_guard lock(S().mutex);
    S().values.clear();
}

}  // namespace engine
