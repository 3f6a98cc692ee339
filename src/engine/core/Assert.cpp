/*
 * Routes a failed assertion to the installed handler, or logs it and aborts when none is set.
 */
#include "engine/core/Assert.h"

#include <cstdlib>

#include "engine/core/Log.h"

namespace engine {

namespace {
AssertHandler& Handler() {
    static AssertHandler handler;
    return handler;
}
}  // namespace

AssertHandler SetAssertHandler(AssertHandler handler) {
    AssertHandler old = std::move(Handler());
    Handler() = std::move(handler);
    return old;
}

void AssertFailed(const char* file, int line, const std::string& message) {
    // A handler that returns lets the caller carry on past the failed condition.
    if (Handler()) {
        Handler()(file, line, message);
        return;
    }
    Log::Error(std::string("assertion failed at ") + file + ":" + std::to_string(line) + ": " +
               message);
    std::abort();
}

}  // namespace engine
