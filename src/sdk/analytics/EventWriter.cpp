#include "sdk/analytics/EventWriter.h"

#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/Log.h"

namespace sdk {

EventWriter::EventWriter(std::filesystem::path file) : file_(std::move(file)) {
    thread_ = std::thread([this] { Run(); });
}

EventWriter::~EventWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void EventWriter::Push(std::string line) {
    bool wake;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(line));
        ++pushed_;
        wake = writerWaiting_;
    }
    // Skipping the notify while the writer is busy keeps the caller's cost to one lock.
    if (wake) wake_.notify_one();
}

bool EventWriter::Flush() {
    std::unique_lock lock(mutex_);
    std::uint64_t target = pushed_;
    drained_.wait(lock, [&] { return written_ + failed_ >= target; });
    return failed_ == 0;
}

std::uint64_t EventWriter::Written() const {
    std::lock_guard lock(mutex_);
    return written_;
}

std::uint64_t EventWriter::Failed() const {
    std::lock_guard lock(mutex_);
    return failed_;
}

// Opens the file for appending. A last line without its newline is what a write cut short by a
// crash or a full disk leaves; it is cut off so the first new event starts a line of its own.
int EventWriter::OpenAndMend() {
    int fd = ::open(file_.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EACCES) {
        // A file we may append to but not read is appended to as it is.
        return ::open(file_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    }
    if (fd < 0) return -1;
    off_t size = ::lseek(fd, 0, SEEK_END);
    off_t keep = size;
    char chunk[4096];
    while (keep > 0) {
        off_t from = keep > static_cast<off_t>(sizeof chunk) ? keep - sizeof chunk : 0;
        ssize_t n = ::pread(fd, chunk, static_cast<std::size_t>(keep - from), from);
        if (n <= 0) break;
        const char* end = static_cast<const char*>(::memrchr(chunk, '\n', n));
        if (end) {
            keep = from + (end - chunk) + 1;
            break;
        }
        keep = from;
    }
    if (size > 0 && keep < size) {
        if (::ftruncate(fd, keep) == 0) {
            engine::Log::Warn("analytics: " + file_.string() + " ended with a torn line of " +
                              std::to_string(size - keep) +
                              " bytes (an event an earlier run could not finish); it was cut off");
        } else {
            engine::Log::Error(
                "analytics: " + file_.string() +
                " ends with a torn line that cannot be cut off: " + std::strerror(errno));
        }
    }
    return fd;
}

// Writes the lines in one go; returns how many of them are whole in the file. On a failure the
// partial tail is cut back, so the file always ends at a line's end.
std::size_t EventWriter::WriteWholeLines(int fd, const std::vector<std::string>& lines,
                                         std::string* why) {
    std::string text;
    for (const std::string& line : lines) text += line;
    const off_t start = ::lseek(fd, 0, SEEK_END);
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            *why = n < 0 ? std::strerror(errno) : "nothing could be written";
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (done == text.size()) return lines.size();

    std::size_t whole = 0, bytes = 0;
    while (whole < lines.size() && bytes + lines[whole].size() <= done)
        bytes += lines[whole++].size();
    if (done > bytes && (start < 0 || ::ftruncate(fd, start + static_cast<off_t>(bytes)) != 0))
        *why += std::string("; the cut line could not be removed: ") + std::strerror(errno);
    return whole;
}

void EventWriter::Run() {
    int fd = -1;
    bool failed = false;  // after the first failure the events stay in memory only
    std::vector<std::string> batch;
    std::unique_lock lock(mutex_);
    for (;;) {
        writerWaiting_ = true;
        wake_.wait(lock, [&] { return !queue_.empty() || stopping_; });
        writerWaiting_ = false;
        if (queue_.empty() && stopping_) break;
        batch.swap(queue_);
        lock.unlock();

        std::size_t whole = 0;
        if (!failed) {
            std::string why;
            // Opened on the first event, so a run that logs nothing leaves no file behind.
            if (fd < 0 && (fd = OpenAndMend()) < 0) {
                why = std::strerror(errno);
            } else {
                whole = WriteWholeLines(fd, batch, &why);
            }
            if (whole < batch.size()) {
                failed = true;
                engine::Log::Error("analytics: cannot write events to " + file_.string() + ": " +
                                   why + "; this and later events are kept in memory only");
            }
        }
        std::size_t count = batch.size();
        batch.clear();

        lock.lock();
        written_ += whole;
        failed_ += count - whole;
        drained_.notify_all();
    }
    lock.unlock();
    if (fd >= 0) ::close(fd);
}

}  // namespace sdk
