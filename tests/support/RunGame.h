// Runs the real game binary with arguments and collects its exit status and its output.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace testsupport {

struct RunResult {
    int status;  // -1 when the game did not exit by itself
    std::string output;
};

// Standard output and standard error together; a run that never ends is killed after 60 s, so
// it fails its test instead of stalling the suite.
inline RunResult RunGame(const std::string& args) {
    std::string cmd = "timeout -s KILL 60 " + std::string(RB_BINARY) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    int raw = pclose(p);
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, out};
}

}  // namespace testsupport
