// A missing font: reported once, texts skipped, nothing else goes wrong.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "platform/desktop/TextCache.h"

using namespace engine;

namespace {

// Counts log lines, not occurrences: a remembered line that names the text twice still adds one.
size_t Mentions(const std::string& text) {
    size_t n = 0;
    for (const std::string& line : Log::Recent()) n += line.find(text) != std::string::npos;
    return n;
}

TEST(TextCacheTest, AMissingFontIsReportedOnceAndTextsAreSkipped) {
    Log::ClearMemory();
    TextCache cache("/nonexistent/fonts/Missing.ttf");
    // Size 24 comes twice, so neither a new size nor a repeated request may log the font again.
    for (int size : {12, 24, 24, 40}) {
        EXPECT_EQ(cache.Get("rallybus", size, 0, Text::Align::Center), nullptr);
    }
    EXPECT_EQ(Mentions("/nonexistent/fonts/Missing.ttf"), 1u);
    EXPECT_EQ(cache.Size(), 0u);
}

}  // namespace
