/*
 * Opens a link in an outside program without waiting for that program to end, yet still learns
 * whether it could be started. A link first goes through LinkPolicy, which may refuse it or have
 * it swapped for a web page; the result becomes an argument vector that a double fork runs. The
 * starting process then reads a pipe: an errno value in it means failure, end of file means the
 * exec went through.
 */
#include "platform/desktop/UrlOpener.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "engine/core/Log.h"

namespace engine {

std::vector<std::string> UrlOpener::Command(const std::string& url) const {
    return {program_, url};
}

bool UrlOpener::Open(const std::string& link) const {
    std::string url = link;
    std::string why;
    switch (LinkPolicy::Check(link, &why)) {
        case Verdict::MarketLink:
            url = LinkPolicy::StoreWebPage(link);
            // The derived page is checked again, so that only a link with the Open verdict goes on
            // to the exec.
            if (url.empty() || LinkPolicy::Check(url) != Verdict::Open) {
                Log::Warn("market link without a store web page, not opened: " +
                          LinkPolicy::Printable(link));
                return false;
            }
            Log::Info("market links have no opener on the desktop; opening " + url);
            break;
        case Verdict::Refused:
            Log::Warn("link refused (" + why + "): " + LinkPolicy::Printable(link));
            return false;
        case Verdict::Open:
            break;
    }
    // argv points into these strings, so both are built before the fork and must outlive it;
    // allocating in the child would not be async-signal-safe.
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
    // The parent must drop its own write end, or the read below would never see end of file.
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
    // Bytes in the pipe are the errno of a failed fork or exec; zero bytes mean each write end was
    // closed without a report.
    if (n > 0) {
        Log::Warn("cannot start the link opener " + program_ + ": " + std::strerror(err));
        return false;
    }
    return true;
}

}  // namespace engine
