// Under the software renderer a shader compile runs through a large shared compiler library, and
// every page of code it touches stays counted in the process's resident memory long after. Such
// pages are clean copies of their file: they can be let go of and are read back from the page
// cache on the next use. Called once the programs are built and again once a scene has settled.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// Lets go of the resident pages of every private, read-only mapping of a file whose path
// contains `pathPart` (every file when empty) and that holds no page written since it was
// mapped. Returns the bytes that were resident there.
size_t ReleaseCleanFilePages(const std::string& pathPart = {});

// The same for one library, again and again at a few system calls a time: its clean mappings are
// looked up once, on the first call after it is loaded.
class PageReleaser {
  public:
    explicit PageReleaser(std::string pathPart) : pathPart_(std::move(pathPart)) {}
    void Release();

  private:
    std::string pathPart_;
    std::vector<std::pair<uintptr_t, size_t>> ranges_;
    bool looked_ = false;
};

}  // namespace engine
