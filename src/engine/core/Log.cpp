/*
 * Builds each line from its level and text, then under one mutex sends it to stderr, the open file
 * and a bounded list in memory. The settings and queries lock the same shared state, so they can
 * be called from several threads.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <deque>
#include <mutex>

namespace engine {

namespace {
constexpr size_t kKeptLines = 20000;

struct LogState {
    // Guards the fields below. It is not recursive, so code holding it must not log or call
    // another Log function.
    std::mutex mutex;
    std::deque<std::string> lines;
    // Lines ever written, not lines kept: after 20001 writes it is 20001 while the list holds
    // 20000, and ClearMemory leaves it alone.
    size_t count = 0;
    FILE* file = nullptr;
    bool echo = true;
    bool verbose = false;
};

LogState& State() {
    static LogState* state = new LogState();  // never destroyed: logging during exit stays safe
    return *state;
}

void Write(const char* level, std::string_view text, bool debug = false) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    std::string line = level[0] ? std::string(level) + std::string(text) : std::string(text);
    // The debug test gates stderr alone; the file and the memory get the line either way.
    if (s.echo && (!debug || s.verbose)) {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    if (s.file) {
        std::fprintf(s.file, "%s\n", line.c_str());
        // Flushed line by line, so a message logged just before an abort still reaches the file.
        std::fflush(s.file);
    }
    s.lines.push_back(std::move(line));
    if (s.lines.size() > kKeptLines) s.lines.pop_front();
    ++s.count;
}
}  // namespace

void Log::Info(std::string_view text) { Write("", text); }
void Log::Warn(std::string_view text) { Write("warning: ", text); }
void Log::Error(std::string_view text) { Write("error: ", text); }
void Log::Debug(std::string_view text) { Write("", text, true); }

bool Log::OpenFile(const std::filesystem::path& file) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // The old file is closed first, so when the new one fails to open there is no file and lines
    // go on to memory and stderr.
    if (s.file) std::fclose(s.file);
    s.file = std::fopen(file.c_str(), "a");
    return s.file != nullptr;
}

void Log::CloseFile() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
}

void Log::SetEchoToStderr(bool echo) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.echo = echo;
}

void Log::SetVerbose(bool verbose) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.verbose = verbose;
}

std::vector<std::string> Log::Recent() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    return {s.lines.begin(), s.lines.end()};
}

bool Log::Contains(std::string_view text) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    for (const auto& line : s.lines) {
        // The level is part of the kept line, so searching for "error: " finds error lines too.
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

size_t Log::LineCount() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    return s.count;
}

void Log::ClearMemory() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.lines.clear();
}

}  // namespace engine
