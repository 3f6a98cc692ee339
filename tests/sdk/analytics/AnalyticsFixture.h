// A fresh analytics service writing into its own throw-away folder, for each test.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "sdk/analytics/Analytics.h"
#include "sdk/analytics/CrashReporter.h"

class AnalyticsFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        sdk::CrashReporter::Reset();
        sdk::Analytics::Reset();
        std::string pattern =
            (std::filesystem::temp_directory_path() / "rb-analytics-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        sdk::Analytics::SetDataDir(dir);
    }
    void TearDown() override {
        sdk::CrashReporter::Reset();
        sdk::Analytics::Reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    std::vector<std::string> FileLines() const {
        std::vector<std::string> lines;
        std::ifstream in(dir / "events.jsonl");
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // Polls without flushing: what a person watching the file would see.
    std::vector<std::string> WaitForFileLines(std::size_t count) const {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        std::vector<std::string> lines = FileLines();
        while (lines.size() < count && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            lines = FileLines();
        }
        return lines;
    }

    template <class Pred>
    static bool WaitUntil(Pred pred, double seconds = 5.0) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!pred()) {
            if (std::chrono::steady_clock::now() >= until) return false;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }

    std::filesystem::path dir;
};
