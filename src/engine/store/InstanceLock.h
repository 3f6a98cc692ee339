// Keeps a second copy of the game off the same data folder: an exclusive lock on a file there,
// held for the life of the object and let go by the system however the process ends.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class InstanceLock {
  public:
    // Null when another running copy holds the folder, or when the lock file cannot be made or
    // locked; *problem then says which, and *heldByAnother tells the first from the others.
    static std::unique_ptr<InstanceLock> Acquire(const std::filesystem::path& dir,
                                                 std::string* problem,
                                                 bool* heldByAnother = nullptr);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    const std::filesystem::path& File() const { return file_; }

  private:
    InstanceLock(int fd, std::filesystem::path file);

    int fd_;
    std::filesystem::path file_;
};

}  // namespace engine
