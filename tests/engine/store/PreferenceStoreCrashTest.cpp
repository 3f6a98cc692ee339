// A process killed at any moment, saving or not, leaves a store that opens whole, holding
// exactly one saved generation.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include "engine/store/PreferenceStore.h"
#include "engine/store/StoreTestFiles.h"

namespace {

using engine::PreferenceStore;
namespace fs = std::filesystem;

constexpr int kIntKeys = 50;
constexpr int kTextKeys = 8;

// Long enough that one save spans many pages of the file, so a kill can land between them.
std::string TextFor(int generation) {
    return std::to_string(generation) + ":" +
           std::string(6000, static_cast<char>('a' + generation % 26));
}

// Saves generation after generation until killed; reports each one once Save has returned.
[[noreturn]] void SaveForever(const fs::path& file, int reportFd) {
    std::string problem;
    auto store = PreferenceStore::Open(file, &problem);
    if (!problem.empty()) std::_Exit(3);
    for (int generation = store->GetInt("Generation", 0) + 1;; ++generation) {
        for (int k = 0; k < kIntKeys; ++k) store->SetInt("Int" + std::to_string(k), generation);
        for (int k = 0; k < kTextKeys; ++k)
            store->SetString("Text" + std::to_string(k), TextFor(generation));
        store->SetInt("Generation", generation);
        if (!store->Save()) std::_Exit(4);
        if (::write(reportFd, &generation, sizeof generation) != sizeof generation) std::_Exit(5);
    }
}

TEST(PreferenceStoreCrash, KilledWhileSavingLeavesOneWholeSavedGeneration) {
    storetest::TempDir dir;
    const fs::path file = dir / "prefs.db";
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayUs(0, 6000);

    int acknowledged = 0;  // the newest generation whose Save had returned
    for (int round = 0; round < 150; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            SaveForever(file, fds[1]);
        }
        ::close(fds[1]);
        // Most rounds kill mid-loop, timed from the first save so a slow machine still gets
        // there; every fourth is timed from the start and may hit the opening of the store.
        int generation = 0;
        if (round % 4 != 0 && ::read(fds[0], &generation, sizeof generation) == sizeof generation)
            acknowledged = std::max(acknowledged, generation);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself, code "
                                         << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        while (::read(fds[0], &generation, sizeof generation) == sizeof generation)
            acknowledged = std::max(acknowledged, generation);
        ::close(fds[0]);

        std::string problem;
        auto store = PreferenceStore::Open(file, &problem);
        ASSERT_EQ(problem, "");
        const int found = store->GetInt("Generation", 0);
        ASSERT_GE(found, acknowledged) << "a save that had returned was lost";
        ASSERT_LE(found, acknowledged + 1) << "a generation never saved appeared";
        acknowledged = found;
        if (found == 0) continue;
        for (int k = 0; k < kIntKeys; ++k)
            ASSERT_EQ(store->GetInt("Int" + std::to_string(k), -1), found) << "key Int" << k;
        for (int k = 0; k < kTextKeys; ++k) {
            const std::string text = store->GetString("Text" + std::to_string(k), "");
            ASSERT_TRUE(text == TextFor(found))
                << "key Text" << k << " holds generation " << std::atoi(text.c_str());
        }
    }
    for (const std::string& name : storetest::Names(dir.Path()))
        EXPECT_EQ(name.find(".corrupt-"), std::string::npos) << name;
    EXPECT_GT(acknowledged, 0) << "no round got as far as a save";
}

}  // namespace
