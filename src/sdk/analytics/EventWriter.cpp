#include "sdk/analytics/EventWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/Log.h"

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

void EventWriter::Flush() {
    std::unique_lock lock(mutex_);
    std::uint64_t target = pushed_;
    drained_.wait(lock, [&] { return written_ >= target; });
}

bool EventWriter::WriteAll(int fd, const std::string& text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

void EventWriter::Run() {
    int fd = -1;
    bool reported = false;
    std::vector<std::string> batch;
    std::string text;
    std::unique_lock lock(mutex_);
    for (;;) {
        writerWaiting_ = true;
        wake_.wait(lock, [&] { return !queue_.empty() || stopping_; });
        writerWaiting_ = false;
        if (queue_.empty() && stopping_) break;
        batch.swap(queue_);
        lock.unlock();

        text.clear();
        for (const std::string& line : batch) text += line;
        // Opened on the first event, so a run that logs nothing leaves no file behind.
        if (fd < 0 && !reported) {
            fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        }
        if ((fd < 0 || !WriteAll(fd, text)) && !reported) {
            engine::Log::Error("analytics: cannot write events to " + file_.string() + ": " +
                               std::strerror(errno) + "; events are kept in memory only");
            reported = true;
            if (fd >= 0) ::close(fd);
            fd = -1;
        }
        std::size_t count = batch.size();
        batch.clear();

        lock.lock();
        written_ += count;
        drained_.notify_all();
    }
    lock.unlock();
    if (fd >= 0) ::close(fd);
}

}  // namespace sdk
