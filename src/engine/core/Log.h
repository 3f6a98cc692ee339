// The log: every line goes to the log file and stays in memory for scripts; stderr shows info,
// warnings and errors, and debug lines only when verbose.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log {
  public:
    static void Info(std::string_view text);
    static void Warn(std::string_view text);
    static void Error(std::string_view text);
    // The game's trace lines ("Start Called", waypoint indices, ...): kept out of the terminal.
    static void Debug(std::string_view text);

    // Opens (appends to) the log file; lines written before stay in memory only.
    static bool OpenFile(const std::filesystem::path& file);
    static void CloseFile();
    static void SetEchoToStderr(bool echo);
    // Debug lines reach stderr too (--verbose).
    static void SetVerbose(bool verbose);

    // Lines kept in memory (newest last, bounded), and the number of lines ever written.
    static std::vector<std::string> Recent();
    static bool Contains(std::string_view text);
    static size_t LineCount();
    static void ClearMemory();
};

}  // namespace engine
