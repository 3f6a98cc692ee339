// The scenario runner and the program's exit statuses: a held run exits 0, a failed expectation
// 1, a bad script or argument 2, a lock file that cannot be made 5, a signal 128 + its number,
// and a second copy of the game on the same data folder is refused.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/store/PreferenceStore.h"
#include "engine/store/Prefs.h"
#include "platform/headless/HeadlessPlatform.h"
#include "scenario/Runner.h"
#include "support/RunGame.h"

namespace {

using testsupport::RunGame;
using testsupport::RunResult;

// The tag separates the tests within one process and the pid separates processes that run at the
// same time. Anything left under the same name is deleted first, so a second call with the same
// tag starts empty and loses what the first call put there. Deleting the folder afterwards is the
// caller's job.
std::filesystem::path TempDir(const std::string& tag) {
    auto dir = std::filesystem::temp_directory_path() /
               ("rallybus-runner-" + tag + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Nots(2) gives "not not ", with a trailing space so that a condition can follow directly. An even
// count leaves the condition's meaning as it was: sixteen before a true "scene Consent" still hold
// and exit 0. Seventeen would turn it false and exit 1 if they were accepted, so status 2 in that
// row shows that the script was refused, not that the expectation failed.
std::string Nots(int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += "not ";
    return s;
}

// Each row is a run of the real program: its arguments (with {dir} for a scratch folder) and,
// when given, a script; then the exit status and a fragment of what it printed.
TEST(ScenarioRunner, ExitStatusTable) {
    struct Case {
        const char* name;
        std::string args;
        std::string script;  // empty: no --script
        int status;
        const char* mentions;
        const char* folderInData = nullptr;  // made inside the data folder first
    };
    // A row with "" as its last text checks the status alone, because find("") succeeds in any
    // output. Status 1 rows have scripts that are well formed but do not hold when played; status
    // 2 rows are refused for their wording or their numbers.
    const Case cases[] = {
        {"held", "", "start\nframes 3\nexpect scene Consent\n", 0, ""},
        {"failed expectation", "", "start\nframes 2\nexpect scene MainMenu\n", 1,
         "expected scene MainMenu, found Consent"},
        {"failed wait", "", "start\nwait-until shown Nowhere within 0.5\n", 1,
         "no object named Nowhere"},
        {"click on a missing button", "", "start\nframes 1\nclick Canvas/Nope\n", 1,
         "no object named Canvas/Nope"},
        {"unknown command", "", "start\nfly away\n", 2, "line 2: unknown command \"fly\""},
        {"bad number", "", "start\nframes many\n", 2, "must be a whole number"},
        {"unterminated text", "", "expect text A \"open\n", 2, "unterminated"},
        {"unknown condition", "", "start\nexpect sunny\n", 2, "unknown condition"},
        // Numbers of script lines: each out of its range, or no number at all.
        {"build index too big", "", "load 99999999999\n", 2,
         "line 1: the build index must be a whole number from 0 to"},
        {"step below --step's range", "", "step 1e-300\nwait 0.5\n", 2,
         "the step must be a number of seconds from 0.0001 to 1"},
        {"endless wait", "", "wait 1e300\n", 2, "the wait must be a number of seconds"},
        {"wait of nan", "", "wait nan\n", 2, "the wait must be"},
        {"time limit of inf", "", "start\nwait-until scene X within inf\n", 2, "the time limit"},
        {"frame count too big", "", "frames 99999999999\n", 2, "the frame count"},
        {"pref beyond an int", "", "prefs int Curreny 99999999999\n", 2,
         "the value must be a whole number"},
        {"axis beyond a float", "", "axis Horizontal 1e40\n", 2,
         "the value must be a number from -1 to 1"},
        {"negative seed", "", "seed -1\n", 2, "the seed"},
        {"ad latency of inf", "", "ads latency inf\n", 2, "the latency"},
        {"ad refusals too many", "", "ads fill rewarded fail 99999999999\n", 2,
         "the refusal count"},
        {"drive beyond full throttle", "", "drive 2 0 0\n", 2, "the throttle"},
        {"sixteen nots", "", "start\nexpect " + Nots(16) + "scene Consent\n", 0, ""},
        {"seventeen nots", "", "start\nexpect " + Nots(17) + "scene Consent\n", 2,
         "at most 16 \"not\"s"},
        // Arguments.
        {"unknown option", "--no-such-option", "", 2, "unknown option"},
        {"word for --step", "--step fast --frames 1", "", 2, "--step must be a number"},
        {"--script without a file", "--script", "", 2, "needs FILE"},
        {"nan --step", "--step nan --frames 1", "", 2, "--step must be a number"},
        {"inf --step", "--step inf --frames 1", "", 2, "--step must be a number"},
        {"nan --seed", "--seed nan --frames 1", "", 2, "--seed must be a number"},
        {"nan --screenshot-at", "--screenshot-at nan --frames 1", "", 2,
         "--screenshot-at must be a number"},
        {"--script names a folder", "--script {dir}", "", 2, "is not a readable file"},
        {"--script names nothing", "--script {dir}/none.scn", "", 2, "is not a readable file"},
        {"bad --ads-latency", "--ads-latency -1 --frames 1", "", 2, "--ads-latency"},
        {"nan --ads-latency", "--ads-latency nan --frames 1", "", 2, "--ads-latency"},
        {"bad --ads-fill", "--ads-fill 'interstitial sometimes' --frames 1", "", 2, "--ads-fill"},
        {"bad --ads-viewer", "--ads-viewer maybe --frames 1", "", 2, "--ads-viewer"},
        {"bad --ads-seed", "--ads-seed -3 --frames 1", "", 2, "--ads-seed"},
        {"missing --ads-config", "--ads-config {dir}/none.json --frames 1", "", 2, "--ads-config"},
        {"good ads options", "--ads-latency 0.2 --ads-fill 'rewarded fail 1' --frames 1", "", 0,
         ""},
        {"lock file cannot be made", "--frames 1", "", 5, "Cannot create the lock file",
         "rallybus.lock"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one tag, so each gets a fresh folder under the same name, and preferences
        // or logs from one row cannot change the next.
        auto dir = TempDir("status");
        auto data = dir / "data";
        // A folder named rallybus.lock occupies the place of the lock file, so the program cannot
        // create that file and exits 5. create_directories also makes the data folder itself,
        // which the other rows leave to the program.
        if (c.folderInData) std::filesystem::create_directories(data / c.folderInData);
        std::string args = c.args;
        // The search starts again from the beginning after each replacement, and 5 is the length
        // of "{dir}". The loop ends because the folder's path does not contain that marker.
        for (size_t at; (at = args.find("{dir}")) != std::string::npos;)
            args.replace(at, 5, dir.string());
        // The script has to be written before the run, and the temporary stream closes at the end
        // of its statement, so the program finds the whole text on disk.
        if (!c.script.empty()) {
            std::ofstream(dir / "test.scn") << c.script;
            args += " --script " + (dir / "test.scn").string();
        }
        // The row's own arguments go last. In the "--script without a file" row the command line
        // therefore ends at --script, with no later word that could be taken for its file.
        RunResult r = RunGame("--headless --data-dir " + data.string() + " " + args);
        // The output is already held in r, so the folder can go before the checks, and a failed
        // check leaves nothing behind.
        std::filesystem::remove_all(dir);
        EXPECT_EQ(r.status, c.status) << r.output;
        EXPECT_NE(r.output.find(c.mentions), std::string::npos) << r.output;
    }
}

// The game's debug lines always reach the log file and the script's `log` condition; the
// terminal shows them only with --verbose, while warnings and the runner's own lines still show.
TEST(ScenarioRunner, DebugLinesReachTheTerminalOnlyWhenVerbose) {
    auto dir = TempDir("verbose");
    // The script ends well only if its log condition sees "Start Called". In the quiet run this
    // shows that the line reached the condition although the terminal never printed it.
    std::ofstream(dir / "test.scn")
        << "start\nwait-until log \"Start Called\" within 10\nsay \"seen\"\n";
    for (bool verbose : {false, true}) {
        SCOPED_TRACE(verbose ? "--verbose" : "quiet");
        // Each run has its own data folder, so the log file read below can hold only that run's
        // lines.
        auto data = dir / (verbose ? "loud" : "quiet");
        RunResult r = RunGame("--headless --data-dir " + data.string() + " --script " +
                              (dir / "test.scn").string() + (verbose ? " --verbose" : ""));
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_NE(r.output.find("seen"), std::string::npos) << r.output;
        // Comparing the presence of the text with the flag checks both directions in one line: the
        // quiet run must not print it and the loud run must.
        EXPECT_EQ(r.output.find("Awake Called") != std::string::npos, verbose) << r.output;
        EXPECT_EQ(r.output.find("Start Called") != std::string::npos, verbose) << r.output;
        std::ifstream in(data / "rallybus.log");
        // The extra parentheses around the first iterator are needed: without them the line would
        // declare a function named log. If the log file is missing, the string is empty and the
        // two checks below fail.
        std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(log.find("Awake Called"), std::string::npos) << log;
        EXPECT_NE(log.find("Start Called"), std::string::npos) << log;
    }
    // This run has no --verbose, so its message can reach the output only because errors are shown
    // regardless of that option.
    RunResult bad =
        RunGame("--headless --data-dir " + (dir / "bad").string() + " --ads-latency -1 --frames 1");
    EXPECT_NE(bad.output.find("--ads-latency"), std::string::npos) << "errors still show";
    std::filesystem::remove_all(dir);
}

// The real program on a long run in a scratch folder: a signal ends it in order, with 128 + the
// signal's number, and what was set before it is in the store.
TEST(ScenarioRunner, SignalsEndARunInOrder) {
    struct Case {
        const char* name;
        bool script;
        int signal;
        // The shell's convention of 128 plus the signal's number: SIGTERM is 15 and gives 143,
        // SIGINT is 2 and gives 130.
        int status;
        const char* ready;  // printed once the run is under way
    };
    const Case cases[] = {
        {"script, SIGTERM", true, SIGTERM, 143, "ready"},
        {"script, SIGINT", true, SIGINT, 130, "ready"},
        {"headless, SIGTERM", false, SIGTERM, 143, "Start Called"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto dir = TempDir("signal");
        auto data = dir / "data";
        auto script = dir / "long.scn";
        // The order matters: the preference is set before "ready" is printed, so once the test has
        // read that word the value 7 is due in the store. With a step of 0.0001 s, one wait of
        // 3600 s takes 36 million steps, which keeps the program busy in the middle of a script.
        std::string text = "start\nprefs int Signalled 7\nsay \"ready\"\nstep 0.0001\n";
        // Hours of game time: far longer than the test waits for the signal to be obeyed.
        for (int i = 0; i < 50; ++i) text += "wait 3600\n";
        std::ofstream(script) << text;
        std::vector<std::string> args = {RB_BINARY, "--headless", "--data-dir", data.string()};
        if (!c.script) args.push_back("--verbose");  // "Start Called" shows only then
        if (c.script) args.insert(args.end(), {"--script", script.string()});

        int out[2];
        // The pipe is made before the fork so that both processes hold its ends. The child points
        // its standard output and error at the write end, and the parent closes its own copy of
        // that end; otherwise the read below would never report that the child had finished.
        ASSERT_EQ(::pipe(out), 0);
        // The test forks and executes the program itself, without a shell between them, so pid is
        // the game's own process. The signal goes straight to it and waitpid gives its own exit
        // status.
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::dup2(out[1], 1);
            ::dup2(out[1], 2);
            ::close(out[0]);
            // execv wants writable char pointers ended by a null. They point into args, which the
            // child has as its own copy and which stays in place until the new program replaces
            // it. If execv fails, _exit(127) leaves without running the test program's exit
            // handlers in the child.
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        std::string seen;
        // A limit for a program that never prints its ready text. The steady clock is used because
        // changes to the system time do not move it.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (seen.find(c.ready) == std::string::npos &&
               std::chrono::steady_clock::now() < until) {
            pollfd p{out[0], POLLIN, 0};
            // The wait lasts at most 100 ms, so the time limit is looked at again even when the
            // program prints nothing. A timeout and an interrupted poll both just try again.
            if (::poll(&p, 1, 100) <= 0) continue;
            char buf[512];
            ssize_t n = ::read(out[0], buf, sizeof buf);
            // Zero means that the program closed its end, usually because it exited early, and a
            // negative value is a read error. In both cases no more text will come.
            if (n <= 0) break;
            // Text is gathered across reads, so a ready word split between two of them is still
            // found.
            seen.append(buf, static_cast<size_t>(n));
        }
        // This is an EXPECT and not an ASSERT, because a return here would leave the child running
        // and unreaped.
        EXPECT_NE(seen.find(c.ready), std::string::npos) << seen;
        ::kill(pid, c.signal);
        int raw = 0;
        bool ended = false;
        // 200 tries 50 ms apart give the 10 s named in the message below. With WNOHANG, waitpid
        // returns 0 while the child still runs and its pid once it has ended.
        for (int i = 0; i < 200 && !ended; ++i) {
            ended = ::waitpid(pid, &raw, WNOHANG) == pid;
            if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // A child that ignored the signal is killed and then waited for, so that no process
        // outlives the test. raw then describes the SIGKILL, and the status check below reports
        // "killed".
        if (!ended) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &raw, 0);
        }
        ::close(out[0]);
        EXPECT_TRUE(ended) << "still running 10 s after the signal";
        // The program has to exit by itself with the status. If the signal's default action had
        // ended it, WIFEXITED would be false, although a shell would show the same 143.
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == c.status)
            << (WIFEXITED(raw) ? "exit " + std::to_string(WEXITSTATUS(raw)) : "killed");
        if (c.script) {
            std::string problem;
            // The store is opened only after the process has ended. The script has no step that
            // saves, so finding the value here shows that the ordered end wrote it.
            auto store = engine::PreferenceStore::Open(data / engine::Prefs::kFileName, &problem);
            ASSERT_TRUE(store) << problem;
            // The fallback of 0 differs from the expected 7, so a missing key cannot pass.
            EXPECT_EQ(store->GetInt("Signalled", 0), 7);
        }
        std::filesystem::remove_all(dir);
    }
}

TEST(ScenarioRunner, PathsAreUniqueNamesInTheLoadedScenes) {
    engine::World world;
    engine::HeadlessPlatform platform;
    scenario::ScenarioRegistry registry;
    std::ostringstream out;
    scenario::Runner runner(world, platform, 1.0 / 60, registry, out);
    // The scene holds Panel > Row > Button and Other > Button. "Button" alone therefore matches
    // two objects, while "Panel/Button" matches one, with Row skipped over.
    world.AddScene("Menu", [](engine::Scene&) {
        engine::SceneObject* a = engine::SceneObject::Create("Panel");
        engine::SceneObject::Create("Button", engine::SceneObject::Create("Row", a));
        engine::SceneObject::Create("Button", engine::SceneObject::Create("Other"));
    });
    world.LoadSceneNow(0);
    // Service leaves the Menu scene for the persistent one. That is why the bare name finds it
    // below and "Menu:Service" does not.
    engine::DontDestroyOnLoad(engine::SceneObject::Create("Service"));

    EXPECT_NE(runner.Resolve("Panel/Button").object, nullptr) << "any depth below the first";
    EXPECT_NE(runner.Resolve("Menu:Row").object, nullptr);
    EXPECT_NE(runner.Resolve("Service").object, nullptr) << "the persistent scene counts";
    EXPECT_EQ(runner.Resolve("Menu:Service").object, nullptr);
    auto dup = runner.Resolve("Button");
    // Two matches are reported as a problem with their number, so a script never acts on whichever
    // object happened to come first.
    EXPECT_TRUE(dup.ambiguous);
    EXPECT_EQ(dup.problem, "Button is ambiguous (2 objects)");
    EXPECT_EQ(runner.Resolve("Panel/Missing").problem, "no object named Panel/Missing");
    // Panel does exist in Menu, so the message must blame the scene's name and not the object's.
    EXPECT_EQ(runner.Resolve("Nowhere:Panel").problem, "no loaded scene named Nowhere");
}

TEST(ScenarioRunner, TokenizerKeepsQuotedWords) {
    scenario::Args a = scenario::Runner::Tokenize("text A/B \"two words\" # comment");
    // Three words are left: the quoted pair counts as one and the text from # on is dropped.
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[2].text, "two words");
    // The quote marks are removed from the text, so this flag is the only trace that a word was
    // written in quotes.
    EXPECT_TRUE(a[2].quoted);
    EXPECT_FALSE(a[0].quoted);
    // With the C++ escapes undone, the script line reads say "a\nb \"c\"". Inside quotes,
    // backslash-n becomes a line break and backslash-quote becomes a plain quote mark that does
    // not end the word.
    EXPECT_EQ(scenario::Runner::Tokenize("say \"a\\nb \\\"c\\\"\"")[1].text, "a\nb \"c\"");
    EXPECT_TRUE(scenario::Runner::Tokenize("   # only a comment").empty());
}

TEST(SingleCopy, SecondCopyOnTheSameDataIsRefused) {
    auto dir = TempDir("lock");
    // The closing & makes the shell return at once, so the check below says only that the command
    // was launched, not that the game ran well. Its output is thrown away.
    std::string first = std::string(RB_BINARY) + " --headless --frames 240 --data-dir " +
                        dir.string() + " >/dev/null 2>&1 &";
    ASSERT_EQ(std::system(first.c_str()), 0);
    // Give the first copy time to take the folder.
    for (int i = 0; i < 100 && !std::filesystem::exists(dir / "rallybus.log"); ++i) {
        // The log file is taken as the sign that the first copy is up. 100 tries of 20 ms wait for
        // it at most 2 s, and the pause after the loop leaves a little more time.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // One frame would end quickly with status 0 if this copy were let in, so a nonzero status
    // together with the message shows the refusal.
    RunResult second = RunGame("--headless --frames 1 --data-dir " + dir.string());
    EXPECT_NE(second.status, 0);
    EXPECT_NE(second.output.find("already running"), std::string::npos) << second.output;
    // The first copy belongs to the shell that launched it, so the test cannot wait for it
    // directly. It sleeps instead, for as long as 240 frames of 1/60 s take, before deleting the
    // folder that copy uses.
    std::system("sleep 4");
    std::filesystem::remove_all(dir);
}

}  // namespace
