// Appends finished lines to a file from its own thread, in the order they were pushed, so
// the game's main thread never waits on the disk. Each batch is written straight to the file
// (no user-space buffer), so a reader sees every line as soon as the writer wakes. Only whole
// lines stay in the file: a write cut short (a full disk) is cut back to its last whole line,
// and a torn line left by an earlier run is cut off before the first append.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sdk {

class EventWriter {
  public:
    explicit EventWriter(std::filesystem::path file);
    EventWriter(const EventWriter&) = delete;
    EventWriter& operator=(const EventWriter&) = delete;
    // Writes everything still queued, then stops the thread.
    ~EventWriter();

    void Push(std::string line);
    // Blocks until every line pushed so far has reached the file or failed to; true when
    // every one of them is in the file.
    bool Flush();
    // Lines in the file, and lines that could not be written (kept in memory only).
    std::uint64_t Written() const;
    std::uint64_t Failed() const;
    const std::filesystem::path& File() const { return file_; }

  private:
    void Run();
    int OpenAndMend();
    std::size_t WriteWholeLines(int fd, const std::vector<std::string>& lines, std::string* why);

    std::filesystem::path file_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable drained_;
    std::vector<std::string> queue_;
    std::uint64_t pushed_ = 0;
    std::uint64_t written_ = 0;
    std::uint64_t failed_ = 0;
    bool stopping_ = false;
    bool writerWaiting_ = false;
    std::thread thread_;
};

}  // namespace sdk
