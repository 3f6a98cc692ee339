#include "sdk/analytics/CrashReporter.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

#include "sdk/analytics/Analytics.h"

namespace sdk {

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];

struct Reporter {
    std::mutex mutex;
    std::map<std::string, std::string> keys;
    // Every rendering ever published stays alive: a crashing thread may still be reading an
    // older one while the main thread publishes a new one.
    std::vector<std::unique_ptr<const std::string>> kept;
    bool on = false;
    bool installed = false;    // the handlers are in place
    bool forWholeRun = false;  // installed at start-up: the switch does not remove them
};

Reporter& R() {
    static Reporter* reporter =
        new Reporter;  // never destroyed: a crash during exit still finds it
    return *reporter;
}

// What the crash path reads, without locks.
std::atomic<const std::string*> g_keys{nullptr};  // pre-rendered "  key = value\n" lines
std::atomic<const std::string*> g_dir{nullptr};   // report folder with a trailing '/'
std::atomic<bool> g_reported{false};
std::atomic<bool> g_fatalSwitch{false};
std::atomic<std::terminate_handler> g_previousTerminate{nullptr};
struct sigaction g_previousAction[kSignalCount];

// --- async-signal-safe helpers: no allocation, no stdio, no locale ---

std::size_t Length(const char* s) {
    std::size_t n = 0;
    while (s[n]) ++n;
    return n;
}

void Put(int fd, const char* s, std::size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, s, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return;
        }
        s += w;
        n -= static_cast<std::size_t>(w);
    }
}

void Put(int fd, const char* s) { Put(fd, s, Length(s)); }

char* Digits(char* out, long value, int width) {
    for (int i = width - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return out + width;
}

struct Stamp {
    char file[20];   // 20240131-235959
    char human[24];  // 2024-01-31 23:59:59
};

// UTC calendar from a time_t without gmtime(), which may lock or allocate.
Stamp MakeStamp() {
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    long secs = static_cast<long>(now.tv_sec);
    long days = secs / 86400, rem = secs % 86400;
    if (rem < 0) {
        rem += 86400;
        --days;
    }
    long z = days + 719468;
    long era = (z >= 0 ? z : z - 146096) / 146097;
    long doe = z - era * 146097;
    long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    long mp = (5 * doy + 2) / 153;
    long day = doy - (153 * mp + 2) / 5 + 1;
    long month = mp < 10 ? mp + 3 : mp - 9;
    long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    long hh = rem / 3600, mm = rem / 60 % 60, ss = rem % 60;

    Stamp st{};
    char* p = st.file;
    p = Digits(p, year, 4), p = Digits(p, month, 2), p = Digits(p, day, 2);
    *p++ = '-';
    p = Digits(p, hh, 2), p = Digits(p, mm, 2), p = Digits(p, ss, 2);
    *p = 0;
    p = st.human;
    p = Digits(p, year, 4), *p++ = '-', p = Digits(p, month, 2), *p++ = '-', p = Digits(p, day, 2);
    *p++ = ' ';
    p = Digits(p, hh, 2), *p++ = ':', p = Digits(p, mm, 2), *p++ = ':', p = Digits(p, ss, 2);
    *p = 0;
    return st;
}

char* Number(char* out, unsigned long value) {
    char digits[24];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (n > 0) *out++ = digits[--n];
    *out = 0;
    return out;
}

// Opens a fresh crash-<stamp>-<pid>[-N].txt. The pid keeps processes that crash in the same
// second apart, the counter anything else (a reused pid, a copied folder); an earlier report is
// never overwritten.
int OpenReport(const Stamp& st, char* path, std::size_t cap) {
    const std::string* dir = g_dir.load(std::memory_order_acquire);
    const char* prefix = dir ? dir->c_str() : "";
    char pid[24];
    Number(pid, static_cast<unsigned long>(::getpid()));
    for (unsigned long attempt = 1; attempt <= 100000; ++attempt) {
        std::size_t n = 0;
        auto add = [&](const char* s) {
            for (; *s && n + 1 < cap; ++s) path[n++] = *s;
        };
        add(prefix);
        add("crash-");
        add(st.file);
        add("-");
        add(pid);
        if (attempt > 1) {
            char suffix[24] = {'-'};
            Number(suffix + 1, attempt);
            add(suffix);
        }
        add(".txt");
        path[n] = 0;
        int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

void WriteReport(const char* reason) {
    if (g_reported.exchange(true)) return;  // one report per process, even if the handlers chain
    Stamp st = MakeStamp();
    char path[4200];
    int fd = OpenReport(st, path, sizeof path);
    if (fd < 0) {
        Put(2, "crash reporter: cannot create the crash report in the data folder\n");
        return;
    }
    Put(fd, "rallybus crash report\ntime: ");
    Put(fd, st.human);
    Put(fd, " UTC\nreason: ");
    Put(fd, reason);
    Put(fd, g_fatalSwitch.load() ? "\nfatal switch: on" : "\nfatal switch: off");
    Put(fd, "\ncustom keys:\n");
    const std::string* keys = g_keys.load(std::memory_order_acquire);
    if (keys && !keys->empty()) {
        Put(fd, keys->data(), keys->size());
    } else {
        Put(fd, "  (none)\n");
    }
    Put(fd, "backtrace:\n");
    void* frames[64];
    int count = backtrace(frames, 64);
    backtrace_symbols_fd(frames, count, fd);
    ::close(fd);
    Put(2, "crash report written to ");
    Put(2, path);
    Put(2, "\n");
}

const char* SignalName(int sig) {
    switch (sig) {
        case SIGSEGV:
            return "fatal signal SIGSEGV (invalid memory access)";
        case SIGABRT:
            return "fatal signal SIGABRT (abort)";
        case SIGBUS:
            return "fatal signal SIGBUS (bus error)";
        case SIGFPE:
            return "fatal signal SIGFPE (arithmetic error)";
        case SIGILL:
            return "fatal signal SIGILL (illegal instruction)";
    }
    return "fatal signal";
}

void OnSignal(int sig, siginfo_t* info, void*) {
    WriteReport(SignalName(sig));
    for (int i = 0; i < kSignalCount; ++i) {
        if (kSignals[i] == sig) sigaction(sig, &g_previousAction[i], nullptr);
    }
    // A signal that was sent (abort, kill) is sent again to the previous handler. A real fault
    // is not: returning re-runs the faulting instruction, which reaches the previous handler
    // with the true fault address.
    if (!info || info->si_code <= 0) raise(sig);
}

[[noreturn]] void OnTerminate() {
    try {
        std::string reason = "std::terminate called without an active exception";
        if (std::exception_ptr error = std::current_exception()) {
            std::string type = "unknown type";
            if (const std::type_info* info = abi::__cxa_current_exception_type()) {
                int status = 0;
                char* readable = abi::__cxa_demangle(info->name(), nullptr, nullptr, &status);
                type = status == 0 && readable ? readable : info->name();
                std::free(readable);
            }
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                reason = "uncaught exception " + type + ": " + e.what();
            } catch (...) {
                reason = "uncaught exception of type " + type;
            }
        }
        WriteReport(reason.c_str());
    } catch (...) {
        WriteReport("uncaught exception (no details: out of memory)");
    }
    // The standard handler names the exception on stderr, then aborts.
    std::terminate_handler previous = g_previousTerminate.load();
    if (previous && previous != OnTerminate) previous();
    std::abort();
}

std::string Escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') {
            out += "\\n";
        } else if (static_cast<unsigned char>(c) < 0x20) {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

// Caller holds R().mutex.
void PublishKeys() {
    auto text = std::make_unique<std::string>();
    for (const auto& [key, value] : R().keys)
        *text += "  " + Escaped(key) + " = " + Escaped(value) + "\n";
    g_keys.store(text.get(), std::memory_order_release);
    R().kept.push_back(std::move(text));
}

// Caller holds R().mutex. Points the reports at the data folder as it is now.
void PublishDir() {
    std::string dir = Analytics::DataDir().string();
    if (!dir.empty() && dir.back() != '/') dir += '/';
    auto kept = std::make_unique<const std::string>(std::move(dir));
    g_dir.store(kept.get(), std::memory_order_release);
    R().kept.push_back(std::move(kept));
}

// Caller holds R().mutex.
void InstallHandlers() {
    if (!g_keys.load()) PublishKeys();
    PublishDir();
    if (R().installed) return;  // installing twice would chain the handler to itself
    R().installed = true;

    // The first backtrace() loads its unwinder, which allocates: do it now, not while crashing.
    void* warm[4];
    backtrace(warm, 4);

    g_reported.store(false);
    g_previousTerminate.store(std::set_terminate(OnTerminate));
    struct sigaction action {};
    action.sa_sigaction = OnSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &action, &g_previousAction[i]);
}

// Caller holds R().mutex.
void UninstallHandlers() {
    if (!R().installed) return;
    R().installed = false;
    std::set_terminate(g_previousTerminate.load());
    for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &g_previousAction[i], nullptr);
}

}  // namespace

void CrashReporter::Install() {
    std::lock_guard lock(R().mutex);
    R().forWholeRun = true;
    InstallHandlers();
}

void CrashReporter::SetFatalOnUncaught(bool on) {
    std::lock_guard lock(R().mutex);
    if (on == R().on) return;
    R().on = on;
    g_fatalSwitch.store(on);
    if (on) {
        InstallHandlers();
    } else if (!R().forWholeRun) {
        UninstallHandlers();
    }
}

bool CrashReporter::FatalOnUncaught() {
    std::lock_guard lock(R().mutex);
    return R().on;
}

void CrashReporter::SetCustomKey(std::string_view key, std::string_view value) {
    std::lock_guard lock(R().mutex);
    R().keys[std::string(key)] = std::string(value);
    PublishKeys();
}

std::map<std::string, std::string> CrashReporter::CustomKeys() {
    std::lock_guard lock(R().mutex);
    return R().keys;
}

void CrashReporter::Reset() {
    std::lock_guard lock(R().mutex);
    UninstallHandlers();
    R().on = false;
    R().forWholeRun = false;
    g_fatalSwitch.store(false);
    R().keys.clear();
    g_keys.store(nullptr);
    g_dir.store(nullptr);
    R().kept.clear();
}

}  // namespace sdk
