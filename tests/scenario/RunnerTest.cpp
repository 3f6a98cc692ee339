// The scenario runner itself: a held run exits 0, a failed expectation 1, a bad script 2, and a
// second copy of the game on the same data folder is refused.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <sstream>

#include "engine/SceneObject.h"
#include "engine/World.h"
#include "platform/headless/HeadlessPlatform.h"
#include "scenario/Runner.h"

namespace {

struct RunResult {
    int status;
    std::string output;
};

std::filesystem::path TempDir(const std::string& tag) {
    auto dir = std::filesystem::temp_directory_path() /
               ("rallybus-runner-" + tag + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

RunResult RunGame(const std::string& args) {
    std::string cmd = std::string(RB_BINARY) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    int raw = pclose(p);
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, out};
}

RunResult RunScript(const std::string& tag, const std::string& text) {
    auto dir = TempDir(tag);
    auto script = dir / "test.scn";
    std::ofstream(script) << text;
    RunResult r = RunGame("--headless --data-dir " + (dir / "data").string() + " --script " +
                          script.string());
    std::filesystem::remove_all(dir);
    return r;
}

TEST(ScenarioRunner, ExitStatusTable) {
    struct Case {
        const char* name;
        const char* script;
        int status;
        const char* mentions;  // the output names this
    };
    const Case cases[] = {
        {"held", "start\nframes 3\nexpect scene Consent\n", 0, ""},
        {"failed expectation", "start\nframes 2\nexpect scene MainMenu\n", 1,
         "expected scene MainMenu, found Consent"},
        {"failed wait", "start\nwait-until shown Nowhere within 0.5\n", 1, "no object named Nowhere"},
        {"click on a missing button", "start\nframes 1\nclick Canvas/Nope\n", 1, "no object named Canvas/Nope"},
        {"unknown command", "start\nfly away\n", 2, "unknown command \"fly\""},
        {"bad number", "start\nframes many\n", 2, "must be a whole number"},
        {"unterminated text", "expect text A \"open\n", 2, "unterminated"},
        {"unknown condition", "start\nexpect sunny\n", 2, "unknown condition"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunResult r = RunScript("status", c.script);
        EXPECT_EQ(r.status, c.status) << r.output;
        EXPECT_NE(r.output.find(c.mentions), std::string::npos) << r.output;
    }
}

TEST(ScenarioRunner, BadArgumentsExitTwo) {
    EXPECT_EQ(RunGame("--no-such-option").status, 2);
    EXPECT_EQ(RunGame("--headless --step fast --frames 1").status, 2);
    EXPECT_EQ(RunGame("--headless --script").status, 2);
}

TEST(ScenarioRunner, PathsAreUniqueNamesInTheLoadedScenes) {
    engine::World world;
    engine::HeadlessPlatform platform;
    scenario::ScenarioRegistry registry;
    std::ostringstream out;
    scenario::Runner runner(world, platform, 1.0 / 60, registry, out);
    world.AddScene("Menu", [](engine::Scene&) {
        engine::SceneObject* a = engine::SceneObject::Create("Panel");
        engine::SceneObject::Create("Button", engine::SceneObject::Create("Row", a));
        engine::SceneObject::Create("Button", engine::SceneObject::Create("Other"));
    });
    world.LoadSceneNow(0);
    engine::DontDestroyOnLoad(engine::SceneObject::Create("Service"));

    EXPECT_NE(runner.Resolve("Panel/Button").object, nullptr) << "any depth below the first";
    EXPECT_NE(runner.Resolve("Menu:Row").object, nullptr);
    EXPECT_NE(runner.Resolve("Service").object, nullptr) << "the persistent scene counts";
    EXPECT_EQ(runner.Resolve("Menu:Service").object, nullptr);
    auto dup = runner.Resolve("Button");
    EXPECT_TRUE(dup.ambiguous);
    EXPECT_EQ(dup.problem, "Button is ambiguous (2 objects)");
    EXPECT_EQ(runner.Resolve("Panel/Missing").problem, "no object named Panel/Missing");
    EXPECT_EQ(runner.Resolve("Nowhere:Panel").problem, "no loaded scene named Nowhere");
}

TEST(ScenarioRunner, TokenizerKeepsQuotedWords) {
    scenario::Args a = scenario::Runner::Tokenize("text A/B \"two words\" # comment");
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[2].text, "two words");
    EXPECT_TRUE(a[2].quoted);
    EXPECT_FALSE(a[0].quoted);
    EXPECT_EQ(scenario::Runner::Tokenize("say \"a\\nb \\\"c\\\"\"")[1].text, "a\nb \"c\"");
    EXPECT_TRUE(scenario::Runner::Tokenize("   # only a comment").empty());
}

TEST(SingleCopy, SecondCopyOnTheSameDataIsRefused) {
    auto dir = TempDir("lock");
    std::string first = std::string(RB_BINARY) + " --headless --frames 240 --data-dir " +
                        dir.string() + " >/dev/null 2>&1 &";
    ASSERT_EQ(std::system(first.c_str()), 0);
    // Give the first copy time to take the folder.
    for (int i = 0; i < 100 && !std::filesystem::exists(dir / "rallybus.log"); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    RunResult second = RunGame("--headless --frames 1 --data-dir " + dir.string());
    EXPECT_NE(second.status, 0);
    EXPECT_NE(second.output.find("already running"), std::string::npos) << second.output;
    std::system("sleep 4");
    std::filesystem::remove_all(dir);
}

}  // namespace
