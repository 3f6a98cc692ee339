/*
 * Pins down the text form of AnalyticsBehaviour, which carries an answer and a delay in seconds:
 * accepted texts are parsed, written out and parsed again, and malformed ones must give no value
 * and a message.
 */
#include <gtest/gtest.h>

#include "sdk/analytics/AnalyticsBehaviour.h"

using sdk::AnalyticsBehaviour;
using sdk::DependencyState;

TEST(AnalyticsBehaviour, ParsesTheCommandLineForms) {
    struct Case {
        const char* text;
        DependencyState answer;
        double delay;
    } cases[] = {
        {"available", DependencyState::Available, 0},
        {"unavailable", DependencyState::Missing, 0},
        {"unavailable:outdated", DependencyState::Outdated, 0},
        {"unavailable:disabled", DependencyState::Disabled, 0},
        {"unavailable:failed", DependencyState::Failed, 0},
        {"late:2", DependencyState::Available, 2},
        {"late:0.25", DependencyState::Available, 0.25},
        {"late:0", DependencyState::Available, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto b = AnalyticsBehaviour::Parse(c.text);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->answer, c.answer);
        EXPECT_DOUBLE_EQ(b->delaySeconds, c.delay);
        // What ToString writes, Parse reads back the same.
        auto again = AnalyticsBehaviour::Parse(b->ToString());
        ASSERT_TRUE(again);
        EXPECT_EQ(again->answer, b->answer);
        EXPECT_DOUBLE_EQ(again->delaySeconds, b->delaySeconds);
    }
}

TEST(AnalyticsBehaviour, RejectsBadTextWithAReason) {
    // Matching is exact, so a capital letter, a trailing space or a unit after the number is
    // refused. NaN deserves its own entry because it compares false with both bounds of a range
    // check.
    for (const char* text : {"", "Available", "late", "late:", "late:-1", "late:2s", "late:nan",
                             "late:1e9", "unavailable:", "unavailable:sleepy", "available "}) {
        SCOPED_TRACE(text);
        std::string error;
        EXPECT_FALSE(AnalyticsBehaviour::Parse(text, &error));
        // Whatever was wrong with the text, the message has to show the accepted form.
        EXPECT_NE(error.find("late:SECONDS"), std::string::npos) << error;
    }
}
