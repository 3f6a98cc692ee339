// A fresh analytics service writing into its own throw-away folder, for each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sdk/analytics/Analytics.h"
#include "sdk/analytics/CrashReporter.h"

// Both services hold global state, so they are reset before and after each test. The data folder
// is set after the reset.
class AnalyticsFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        sdk::CrashReporter::Reset();
        sdk::Analytics::Reset();
        std::string pattern =
            (std::filesystem::temp_directory_path() / "rb-analytics-XXXXXX").string();
        // mkdtemp replaces the X's in place, so pattern must be writable and holds the real path
        // only afterwards.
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

    // Call Flush or Shutdown first, since a writer thread fills the file. A missing file gives an
    // empty list.
    std::vector<std::string> FileLines() const {
        std::vector<std::string> lines;
        std::ifstream in(dir / "events.jsonl");
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    std::filesystem::path dir;
};
