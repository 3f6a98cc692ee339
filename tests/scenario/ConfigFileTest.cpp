// The settings file rallybus.conf in the data folder: the promotion server's address read from
// it, the command line winning over it, and a line that is no setting refused with its place.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "promo-server/PromoServer.h"
#include "support/RunGame.h"

namespace fs = std::filesystem;

namespace {

using testsupport::RunGame;
using testsupport::RunResult;

// Runs the game as a separate process against a local promotion server and checks how it takes its
// settings from rallybus.conf. Each test writes the file first and then starts the game with the
// same feed script, which passes only if a promotion icon is ready. The exit status and the
// server's hit count together tell which address was used.
class ConfigFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        dir = fs::temp_directory_path() / ("rb-config-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        ASSERT_TRUE(server.Start(0, nullptr));
        std::ofstream(dir / "feed.scn") << "prefs str IsPrivacyAccepted \"Yes\"\n"
                                           "start\n"
                                           "wait-until scene MainMenu within 20\n"
                                           "frames 1\n"
                                           "wait 6\n"
                                           "expect promo ready icon\n";
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Args(const std::string& extra = "") {
        return "--headless --data-dir " + (dir / "data").string() + " --script " +
               (dir / "feed.scn").string() + " " + extra;
    }
    // The stream is a temporary, so the file is flushed and closed by the end of the statement,
    // before the game starts and reads it.
    void Config(const std::string& text) { std::ofstream(dir / "data" / "rallybus.conf") << text; }

    fs::path dir;
    promo::PromoServer server{fs::path(RB_FIXTURE_DIR) / "promo" / "one_each"};
};

TEST_F(ConfigFileTest, ThePromotionServerComesFromTheFile) {
    // A comment, a blank line and spaces around the setting must all be accepted.
    Config("# the local feed\n\n  promo-server = " + server.BaseUrl() + "  \n");
    RunResult r = RunGame(Args());
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(server.Hits("/cp/xmls/googlecpads.xml"), 1);
}

TEST_F(ConfigFileTest, TheCommandLineWins) {
    Config("promo-server = " + server.BaseUrl() + "\n");
    // Nothing is expected to listen on port 1, so the icon never arrives and the script fails with
    // 1. Together with zero hits on the file's server, this shows the file's address was not used
    // even as a fallback.
    RunResult r = RunGame(Args("--promo-server http://127.0.0.1:1"));
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_EQ(server.Hits("/cp/xmls/googlecpads.xml"), 0);
}

TEST_F(ConfigFileTest, ALineThatIsNoSettingIsRefusedWithItsPlace) {
    // The rows are a name without a value, an unknown name, and an option that the command line
    // takes but the file does not.
    for (const char* bad : {"promo-server\n", "no-such-setting = 1\n", "data-dir = /tmp\n"}) {
        // The harmless comment comes first so that the bad line is the second, which is the place
        // the message must give.
        Config(std::string("# fine\n") + bad);
        RunResult r = RunGame(Args());
        EXPECT_EQ(r.status, 2) << bad << r.output;
        EXPECT_NE(r.output.find("rallybus.conf:2:"), std::string::npos) << r.output;
    }
}

}  // namespace
