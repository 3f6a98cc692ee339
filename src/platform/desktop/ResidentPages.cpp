#include "platform/desktop/ResidentPages.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace engine {

namespace {
struct Region {
    uintptr_t begin = 0, end = 0;
    bool candidate = false;
    size_t rssKb = 0, anonymousKb = 0;
};

bool IsHeader(const std::string& line) {
    // "begin-end perms offset dev inode [path]"; the field lines start with a capital.
    const char c = line.empty() ? ' ' : line[0];
    return ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) && line.find('-') < line.find(' ');
}

size_t FieldKb(const std::string& line) {
    return static_cast<size_t>(std::strtoull(line.c_str() + line.find(':') + 1, nullptr, 10));
}

// The clean mappings of the files whose path holds `pathPart`, with their resident bytes.
std::vector<Region> CleanRegions(const std::string& pathPart) {
    std::ifstream smaps("/proc/self/smaps");
    std::vector<Region> regions;
    std::string line;
    while (std::getline(smaps, line)) {
        if (IsHeader(line)) {
            std::istringstream in(line);
            std::string range, perms, offset, device, inode, path;
            in >> range >> perms >> offset >> device >> inode;
            std::getline(in >> std::ws, path);
            Region r;
            r.begin = std::strtoull(range.c_str(), nullptr, 16);
            r.end = std::strtoull(range.c_str() + range.find('-') + 1, nullptr, 16);
            // Device files are left alone: their pages are not the file's.
            r.candidate = perms.size() == 4 && perms[1] == '-' && perms[3] == 'p' &&
                          path.rfind('/', 0) == 0 && path.rfind("/dev/", 0) != 0 &&
                          path.find(pathPart) != std::string::npos;
            regions.push_back(r);
        } else if (!regions.empty() && line.rfind("Rss:", 0) == 0) {
            regions.back().rssKb = FieldKb(line);
        } else if (!regions.empty() && line.rfind("Anonymous:", 0) == 0) {
            regions.back().anonymousKb = FieldKb(line);
        }
    }
    std::vector<Region> clean;
    for (const Region& r : regions) {
        // A page written since mapping (relocations, say) exists only in memory: dropping it
        // would bring back the file's bytes, so such a mapping is kept whole.
        if (r.candidate && r.anonymousKb == 0) clean.push_back(r);
    }
    return clean;
}
}  // namespace

size_t ReleaseCleanFilePages(const std::string& pathPart) {
    size_t released = 0;
    for (const Region& r : CleanRegions(pathPart)) {
        if (r.rssKb == 0) continue;
        if (::madvise(reinterpret_cast<void*>(r.begin), r.end - r.begin, MADV_DONTNEED) == 0)
            released += r.rssKb * 1024;
    }
    return released;
}

void PageReleaser::Release() {
    if (!looked_) {
        // Code and read-only data only: what is clean now is never written later. Looked up
        // once: where the library is not loaded, every call would pay for the scan otherwise.
        looked_ = true;
        for (const Region& r : CleanRegions(pathPart_))
            ranges_.push_back({r.begin, r.end - r.begin});
    }
    for (const auto& [begin, size] : ranges_)
        ::madvise(reinterpret_cast<void*>(begin), size, MADV_DONTNEED);
}

}  // namespace engine
