#include "platform/desktop/UrlOpener.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "engine/Log.h"

namespace engine {

namespace {
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

UrlOpener::Verdict UrlOpener::Check(const std::string& url) {
    if (url.empty() || url.size() > kMaxLength) return Verdict::Refused;
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f) return Verdict::Refused;
    }
    size_t colon = url.find(':');
    if (colon == std::string::npos) return Verdict::Refused;
    std::string scheme = Lower(url.substr(0, colon));
    if (scheme == "market") return Verdict::MarketLink;
    if (scheme != "http" && scheme != "https") return Verdict::Refused;
    // "//" and at least one character of host.
    if (url.compare(colon + 1, 2, "//") != 0) return Verdict::Refused;
    size_t hostStart = colon + 3;
    if (hostStart >= url.size() || url[hostStart] == '/' || url[hostStart] == '?' ||
        url[hostStart] == '#') {
        return Verdict::Refused;
    }
    return Verdict::Open;
}

std::vector<std::string> UrlOpener::Command(const std::string& url) const {
    return {program_, url};
}

bool UrlOpener::Open(const std::string& url) const {
    switch (Check(url)) {
        case Verdict::MarketLink:
            Log::Info("market: links have no opener on the desktop: " + url);
            return false;
        case Verdict::Refused:
            Log::Warn("not a web link, not opened: " + url);
            return false;
        case Verdict::Open:
            break;
    }
    std::vector<std::string> args = Command(url);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    // The grandchild reports a failed exec through this pipe; a successful exec closes it.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        Log::Warn(std::string("cannot start the link opener: ") + std::strerror(errno));
        return false;
    }
    pid_t child = fork();
    if (child < 0) {
        close(report[0]);
        close(report[1]);
        Log::Warn(std::string("cannot start the link opener: ") + std::strerror(errno));
        return false;
    }
    if (child == 0) {
        // Only async-signal-safe calls from here on. The middle child exits at once so the
        // opener is adopted by init and never left as a zombie of the game.
        close(report[0]);
        pid_t grandchild = fork();
        if (grandchild != 0) {
            if (grandchild < 0) {
                int err = errno;
                ssize_t ignored = write(report[1], &err, sizeof err);
                (void)ignored;
            }
            _exit(0);
        }
        setsid();
        int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
            if (null > 2) close(null);
        }
        execvp(argv[0], argv.data());
        int err = errno;
        ssize_t ignored = write(report[1], &err, sizeof err);
        (void)ignored;
        _exit(127);
    }
    close(report[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int err = 0;
    ssize_t n;
    do {
        n = read(report[0], &err, sizeof err);
    } while (n < 0 && errno == EINTR);
    close(report[0]);
    if (n > 0) {
        Log::Warn("cannot start the link opener " + program_ + ": " + std::strerror(err));
        return false;
    }
    return true;
}

}  // namespace engine
