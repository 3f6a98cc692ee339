// The events file on a disk that fills up: only whole lines stay, and failures are counted.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "AnalyticsFixture.h"
#include "engine/core/Log.h"
#include "sdk/analytics/EventWriter.h"
#include "support/FileSizeLimit.h"

using sdk::EventWriter;

namespace {

using testsupport::FileSizeLimit;

std::string Event(int i) {
    return "{\"t\": " + std::to_string(i) + ".000, \"name\": \"startlevel" + std::to_string(i) +
           "\"}\n";
}

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

class EventFile : public AnalyticsFixture {
  protected:
    // Every line is a whole event, and the file ends at a line's end.
    void ExpectWholeLines() {
        const std::string text = ReadAll(dir / "events.jsonl");
        if (!text.empty()) {
            EXPECT_EQ(text.back(), '\n') << text;
        }
        for (const std::string& line : FileLines())
            EXPECT_TRUE(nlohmann::json::accept(line)) << "torn line: " << line;
    }
};

TEST_F(EventFile, AFullDiskKeepsOnlyWholeLinesAndSaysWhatWasNotWritten) {
    const std::filesystem::path file = dir / "events.jsonl";
    std::uint64_t pushed = 0;
    {
        FileSizeLimit diskFull(200);  // room for a few lines, then one cut in the middle
        EventWriter writer(file);
        for (int i = 0; i < 3; ++i, ++pushed) writer.Push(Event(i));
        EXPECT_TRUE(writer.Flush());
        for (int i = 3; i < 12; ++i, ++pushed) writer.Push(Event(i));
        EXPECT_FALSE(writer.Flush()) << "lines that did not fit were reported as written";
        EXPECT_GT(writer.Failed(), 0u);
        EXPECT_EQ(writer.Written() + writer.Failed(), pushed);
        EXPECT_EQ(FileLines().size(), writer.Written());
    }
    ExpectWholeLines();
    const std::size_t kept = FileLines().size();
    EXPECT_GE(kept, 3u);

    // The next run appends after the last whole line.
    EventWriter next(file);
    next.Push(Event(99));
    EXPECT_TRUE(next.Flush());
    ExpectWholeLines();
    std::vector<std::string> lines = FileLines();
    ASSERT_EQ(lines.size(), kept + 1);
    EXPECT_EQ(lines.back() + "\n", Event(99));
}

TEST_F(EventFile, ATornLastLineLeftByAnEarlierRunIsCutOffBeforeAppending) {
    const std::filesystem::path file = dir / "events.jsonl";
    const std::string torn = Event(2).substr(0, 14);
    std::ofstream(file, std::ios::binary) << Event(1) << torn;
    engine::Log::ClearMemory();
    {
        EventWriter writer(file);
        writer.Push(Event(3));
        EXPECT_TRUE(writer.Flush());
    }
    EXPECT_EQ(ReadAll(file), Event(1) + Event(3));
    EXPECT_TRUE(engine::Log::Contains(file.string())) << "the cut is not silent";
}
