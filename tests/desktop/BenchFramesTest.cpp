// `rallybus --bench-frames`: in a window on a virtual display it drives a level and prints every
// figure; a bad argument is refused with the reason before any level is played.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// The program's exit code, or -1 when the command did not exit normally, and its stdout and stderr
// together.
struct Outcome {
    int status;
    std::string out;
};

// The prefix goes right before the binary on the shell's command line, so it can be a wrapper such
// as xvfb-run or env with its own arguments.
Outcome Rallybus(const std::string& prefix, const std::string& args) {
    // The process id keeps test processes running side by side out of each other's folder.
    const fs::path dir =
        fs::temp_directory_path() / ("rb-bench-frames-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path out = dir / "out.txt";
    // A hung run is ended after 200 seconds; timeout then exits with 124, which fails the callers'
    // status checks.
    const std::string cmd = "timeout 200 " + prefix + " " + std::string(RB_BINARY) +
                            " --data-dir '" + dir.string() + "' " + args + " > '" + out.string() +
                            "' 2>&1";
    const int status = std::system(cmd.c_str());
    std::stringstream text;
    text << std::ifstream(out).rdbuf();
    fs::remove_all(dir);
    // std::system returns a wait status, not the exit code: on Linux an exit with 2 arrives as 512
    // and is unpacked here.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
}

TEST(BenchFramesTest, ALevelIsDrivenAndEveryFigurePrinted) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed";
    const Outcome r = Rallybus("xvfb-run -a -s '-screen 0 1280x720x24'",
                               "--bench-frames 3 --level 1 --quality low");
    // Tested before the status, so a machine that cannot open the window skips instead of failing.
    if (r.out.find("no desktop window") != std::string::npos) GTEST_SKIP() << r.out;
    EXPECT_EQ(r.status, 0) << r.out;
    // The 3D view of 768x432 is 0.6 of the 1280x720 virtual screen on both sides: 1280 * 0.6 = 768
    // and 720 * 0.6 = 432.
    for (const char* figure :
         {"level 1, quality Low, traffic on, 3 frames", "3D view 768x432", "shadows off",
          "frame time: median ", "p99 ", "draw calls", "triangles", "peak resident memory: "}) {
        EXPECT_NE(r.out.find(figure), std::string::npos) << figure << " in:\n" << r.out;
    }
}

TEST(BenchFramesTest, BadArgumentsAreRefused) {
    struct Case {
        const char* args;
        const char* reason;
    } cases[] = {
        {"--bench-frames 0", "--bench-frames must be a whole number"},
        {"--bench-frames many", "--bench-frames must be a whole number"},
        {"--bench-frames 5 --level 16", "--level must be a whole number from 1 to 15"},
        {"--bench-frames 5 --quality ultra", "--quality must be low, medium or high"},
        {"--bench-frames 5 --headless", "--bench-frames needs a window"},
        // Accepted in any case: the next check is the missing display.
        {"--bench-frames 5 --quality HIGH", "--bench-frames needs a window"},
        {"--bench-frames 5 --pin-raster-threads maybe", "--pin-raster-threads must be on or off"},
    };
    for (const Case& c : cases) {
        // Both display variables are removed so that the accepted HIGH row is also refused for
        // want of a window on a machine with a desktop.
        const Outcome r = Rallybus("env -u DISPLAY -u WAYLAND_DISPLAY", c.args);
        EXPECT_EQ(r.status, 2) << c.args << ":\n" << r.out;
        EXPECT_NE(r.out.find(c.reason), std::string::npos) << c.args << ":\n" << r.out;
    }
}

}  // namespace
