// Appends finished lines to a file from its own thread, in the order they were pushed, so
// the game's main thread never waits on the disk. Each batch is written straight to the file
// (no user-space buffer), so a reader sees every line as soon as the writer wakes.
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
    // Blocks until every line pushed so far has reached the file (or failed to).
    void Flush();
    const std::filesystem::path& File() const { return file_; }

  private:
    void Run();
    bool WriteAll(int fd, const std::string& text);

    std::filesystem::path file_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable drained_;
    std::vector<std::string> queue_;
    std::uint64_t pushed_ = 0;
    std::uint64_t written_ = 0;
    bool stopping_ = false;
    bool writerWaiting_ = false;
    std::thread thread_;
};

}  // namespace sdk
