// Letting go of clean library pages: only what the file can give back again is dropped.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/desktop/ResidentPages.h"

using namespace engine;

namespace {

constexpr size_t kPages = 32;

// Resident kilobytes of the mapping that starts at `at`, from the process's own map.
size_t ResidentKb(const void* at) {
    // A mapping's header line starts with its address range, so it has a dash before the first
    // space; lines such as "Rss:" do not. Only a mapping that begins exactly at the wanted address
    // is read.
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    const uintptr_t want = reinterpret_cast<uintptr_t>(at);
    while (std::getline(smaps, line)) {
        const size_t dash = line.find('-');
        if (dash != std::string::npos && dash < line.find(' ') && line.find(':') > dash) {
            inside = std::strtoull(line.c_str(), nullptr, 16) == want;
        } else if (inside && line.rfind("Rss:", 0) == 0) {
            return std::strtoull(line.c_str() + 4, nullptr, 10);
        }
    }
    // A mapping that isn't found also gives 0, so the tests first make sure that the pages are
    // resident before they expect 0.
    return 0;
}

struct Case {
    const char* name;
    bool written;         // bytes changed in the private copy before it was made read-only
    bool named;           // the file's path holds the part asked for
    bool expectReleased;  // its pages leave the resident set
};

}  // namespace

TEST(ResidentPages, DropsOnlyCleanPagesOfTheFilesAskedFor) {
    const Case cases[] = {
        {"clean, asked for", false, true, true},
        {"written since mapped", true, true, false},
        {"another file", false, false, false},
    };
    const long page = ::sysconf(_SC_PAGESIZE);
    const size_t size = kPages * static_cast<size_t>(page);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The process id keeps runs side by side apart. The "-other" file shares the tag but not
        // the full part asked for, so it must be left alone.
        const std::string tag = "resident-pages-" + std::to_string(::getpid());
        const std::filesystem::path file =
            std::filesystem::temp_directory_path() / (c.named ? tag + "-asked" : tag + "-other");
        {
            std::ofstream out(file, std::ios::binary);
            // With 4096-byte pages, 251 gives neighbouring pages different first bytes (0, 80,
            // 160), so pages that came back wrong would change the sum.
            for (size_t i = 0; i < size; ++i) out.put(static_cast<char>(i % 251));
        }
        const int fd = ::open(file.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        // The mapping outlives the closed descriptor. Being private, it turns a written page into
        // a copy of its own, which the file cannot give back.
        void* at =
            ::mmap(nullptr, size, PROT_READ | (c.written ? PROT_WRITE : 0), MAP_PRIVATE, fd, 0);
        ::close(fd);
        ASSERT_NE(at, MAP_FAILED);
        auto* bytes = static_cast<unsigned char*>(at);
        unsigned sum = 0;
        // One access per page is enough to bring the whole page in, and one write to make it a
        // private copy.
        for (size_t i = 0; i < size; i += static_cast<size_t>(page)) {
            if (c.written) bytes[i] = 7;
            sum += bytes[i];
        }
        if (c.written) {
            // Once read-only, the written mapping has the same permissions as the clean one, so
            // only the state of its pages tells them apart.
            ASSERT_EQ(::mprotect(at, size, PROT_READ), 0);
        }
        ASSERT_GE(ResidentKb(at), size / 1024);

        const size_t released = ReleaseCleanFilePages(tag + "-asked");
        if (c.expectReleased) {
            EXPECT_GE(released, size);
            EXPECT_EQ(ResidentKb(at), 0u);
        } else {
            EXPECT_EQ(ResidentKb(at), size / 1024);
        }
        // Whatever was let go of reads back as it was.
        unsigned again = 0;
        for (size_t i = 0; i < size; i += static_cast<size_t>(page)) again += bytes[i];
        EXPECT_EQ(again, sum);
        if (c.written) {
            // The file holds 0 here, so a 7 shows that the private copy was kept and not read
            // again from the file.
            EXPECT_EQ(bytes[0], 7);
        }
        ::munmap(at, size);
        std::filesystem::remove(file);
    }
}

TEST(ResidentPages, AReleaserDropsTheSamePagesAgainAfterTheyComeBack) {
    const long page = ::sysconf(_SC_PAGESIZE);
    const size_t size = kPages * static_cast<size_t>(page);
    const std::string tag = "resident-releaser-" + std::to_string(::getpid());
    const std::filesystem::path file = std::filesystem::temp_directory_path() / tag;
    {
        std::ofstream out(file, std::ios::binary);
        for (size_t i = 0; i < size; ++i) out.put(static_cast<char>(i % 13));
    }
    const int fd = ::open(file.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    void* at = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    ASSERT_NE(at, MAP_FAILED);
    // Volatile makes every touch a real read; otherwise the compiler could reuse an earlier value
    // and the pages would not come back.
    const auto* bytes = static_cast<const volatile unsigned char*>(at);
    auto touch = [&] {
        unsigned sum = 0;
        for (size_t i = 0; i < size; i += static_cast<size_t>(page)) sum += bytes[i];
        return sum;
    };
    const unsigned sum = touch();
    // One releaser, made after the file is mapped, serves both rounds, so it must still work on
    // pages it has dropped before.
    PageReleaser releaser(tag);
    for (int round = 0; round < 2; ++round) {
        ASSERT_GE(ResidentKb(at), size / 1024) << "round " << round;
        releaser.Release();
        EXPECT_EQ(ResidentKb(at), 0u) << "round " << round;
        // This touch also brings the pages back in, which the next round's first check depends on.
        EXPECT_EQ(touch(), sum) << "read back from the file";
    }
    ::munmap(at, size);
    std::filesystem::remove(file);
}
