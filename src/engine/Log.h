// The log: every line goes to stderr and to the log file; recent lines stay in memory for scripts.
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

    // Opens (appends to) the log file; lines written before stay in memory only.
    static bool OpenFile(const std::filesystem::path& file);
    static void CloseFile();
    static void SetEchoToStderr(bool echo);

    // Lines kept in memory (newest last, bounded), and the number of lines ever written.
    static std::vector<std::string> Recent();
    static bool Contains(std::string_view text);
    static size_t LineCount();
    static void ClearMemory();
};

}  // namespace engine
