// The analytics scenario commands, run through the script runner against a bare world.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "engine/core/World.h"
#include "platform/headless/HeadlessPlatform.h"
#include "scenario/Runner.h"
#include "scenario/ScenarioRegistry.h"
#include "sdk/analytics/Analytics.h"

namespace {

// Runs short scripts through a fresh Runner and judges them by exit status, captured output and
// the state of the static Analytics. Status 0 means the script passed, 1 that an expectation
// failed and 2 that a line could not be accepted. Analytics outlives each test, so it is reset on
// both sides; the output stream is emptied on each Run and holds only the latest script's text.
class AnalyticsCommands : public ::testing::Test {
  protected:
    void SetUp() override {
        sdk::Analytics::Reset();
        world.AddScene("Empty", [](engine::Scene&) {});
        scenario::RegisterAllCommands(registry);
    }
    void TearDown() override { sdk::Analytics::Reset(); }

    int Run(const std::string& script) {
        out.str("");
        scenario::Runner runner(world, platform, 1.0 / 60, registry, out);
        return runner.RunText(script, "test.scn");
    }

    engine::HeadlessPlatform platform;
    engine::World world;
    scenario::ScenarioRegistry registry;
    std::ostringstream out;
};

TEST_F(AnalyticsCommands, SetTheCheckAnswerBeforeStart) {
    struct Case {
        const char* line;
        sdk::DependencyState answer;
        double delay;
    } cases[] = {
        {"analytics available", sdk::DependencyState::Available, 0},
        {"analytics unavailable", sdk::DependencyState::Missing, 0},
        {"analytics unavailable disabled", sdk::DependencyState::Disabled, 0},
        {"analytics late 2.5", sdk::DependencyState::Available, 2.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Without this reset, an answer or delay set by the previous row could make the next one
        // pass.
        sdk::Analytics::Reset();
        ASSERT_EQ(Run(c.line), 0) << out.str();
        EXPECT_EQ(sdk::Analytics::Behaviour().answer, c.answer);
        EXPECT_DOUBLE_EQ(sdk::Analytics::Behaviour().delaySeconds, c.delay);
    }
}

TEST_F(AnalyticsCommands, BadLinesAreScriptErrors) {
    // Besides misspelt, missing and surplus words, the list has a valid command in the wrong
    // place: the answer can't be changed once start has run.
    for (const char* script :
         {"analytics", "analytics sometimes", "analytics late", "analytics late soon",
          "analytics late -1", "analytics available now", "analytics unavailable sleepy",
          "start\nanalytics unavailable", "expect events many", "expect event"}) {
        SCOPED_TRACE(script);
        EXPECT_EQ(Run(script), 2) << out.str();
    }
}

TEST_F(AnalyticsCommands, EventConditionsReadWhatWasLogged) {
    std::string folder = testing::TempDir() + "rb-analytics-commands-XXXXXX";
    // mkdtemp writes the final name over the six X characters in place, so it needs the string's
    // own buffer, and folder holds the real path afterwards.
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    sdk::Analytics::SetDataDir(folder);
    sdk::Analytics::SetCollectionEnabled(true);
    sdk::Analytics::LogEvent("startlevel03");
    sdk::Analytics::LogEvent("faillevel03");
    EXPECT_EQ(Run("expect event \"startlevel03\"\nexpect events 2\n"), 0) << out.str();
    EXPECT_EQ(Run("expect event \"completelevel03\""), 1);
    EXPECT_NE(out.str().find("startlevel03, faillevel03"), std::string::npos) << out.str();
    EXPECT_EQ(Run("expect events 3"), 1);
    // A negative count is still a readable number, so it fails as an expectation with 1, not as a
    // script error with 2.
    EXPECT_EQ(Run("expect events -1"), 1);
    sdk::Analytics::Reset();
    std::filesystem::remove_all(folder);
}

}  // namespace
