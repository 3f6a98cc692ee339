#include "engine/store/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace engine {

InstanceLock::InstanceLock(int fd, std::filesystem::path file) : fd_(fd), file_(std::move(file)) {}

// The file stays: removing it would let a third copy lock a fresh file while a second one
// still waits on the old one.
InstanceLock::~InstanceLock() { ::close(fd_); }

std::unique_ptr<InstanceLock> InstanceLock::Acquire(const std::filesystem::path& dir,
                                                    std::string* problem, bool* heldByAnother) {
    if (heldByAnother) *heldByAnother = false;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::filesystem::path file = dir / "rallybus.lock";
    // Close-on-exec, so a program the game starts (a browser for a link) cannot keep the lock.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (problem)
            *problem = "Cannot create the lock file " + file.string() + ": " + std::strerror(errno);
        return nullptr;
    }
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        int error = errno;
        ::close(fd);
        if (heldByAnother) *heldByAnother = error == EWOULDBLOCK;
        if (problem) {
            if (error == EWOULDBLOCK)
                *problem = "rallybus is already running (data folder " + dir.string() +
                           "); close it first";
            else
                *problem = "Cannot lock " + file.string() + ": " + std::strerror(error);
        }
        return nullptr;
    }
    if (problem) problem->clear();
    return std::unique_ptr<InstanceLock>(new InstanceLock(fd, std::move(file)));
}

}  // namespace engine
