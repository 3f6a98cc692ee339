// One replaceable assert: records file, line and message; the default handler logs and aborts.
#pragma once

#include <functional>
#include <string>

namespace engine {

using AssertHandler = std::function<void(const char* file, int line, const std::string& message)>;

// Installs a handler (tests record, headless runs log); returns the previous one.
AssertHandler SetAssertHandler(AssertHandler handler);
void AssertFailed(const char* file, int line, const std::string& message);

}  // namespace engine

#define RB_ASSERT(cond, message)                                          \
    do {                                                                  \
        if (!(cond)) ::engine::AssertFailed(__FILE__, __LINE__, message); \
    } while (0)
