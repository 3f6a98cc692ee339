// Links to the system opener: which ones go out, and that a link reaches the opener as one
// argument however many shell characters it holds.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/desktop/UrlOpener.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

TEST(UrlOpenerTest, OnlyWebLinksGoOut) {
    using V = UrlOpener::Verdict;
    struct Case {
        std::string url;
        V verdict;
    } cases[] = {
        {"https://example.com/privacy", V::Open},
        {"HTTPS://example.com", V::Open},
        {"http://127.0.0.1:8765/cp", V::Open},
        {"http://localhost/cp", V::Open},
        {"http://example.com", V::Refused},
        {"https://example.com/a?b=1&c=;d|e'f\"g", V::Open},
        {"https://example.com/$(touch /tmp/x)", V::Refused},
        {"$(touch /tmp/x)", V::Refused},
        {"https://example.com/`id`", V::Refused},
        {"-x", V::Refused},
        {"market://details?id=com.rallybus.citybus", V::MarketLink},
        {"file:///etc/passwd", V::Refused},
        {"javascript:alert(1)", V::Refused},
        {"-https://example.com", V::Refused},
        {"--help", V::Refused},
        {"https:example.com", V::Refused},
        {"https:///path", V::Refused},
        {"https://", V::Refused},
        {"https://example.com/a b", V::Refused},
        {"https://example.com/\n--new-window", V::Refused},
        {"https://example.com/\t", V::Refused},
        {"javascript:alert(document.cookie)", V::Refused},
        {"market:details", V::Refused},
        {"", V::Refused},
        {"https://example.com/" + std::string(UrlOpener::kMaxLength, 'a'), V::Refused},
    };
    for (const Case& c : cases) EXPECT_EQ(UrlOpener::Check(c.url), c.verdict) << c.url;
}

class UrlOpenerRunTest : public ::testing::Test {
  protected:
    fs::path dir;
    void SetUp() override {
        // The process id keeps test processes that run side by side apart. Tests within one
        // process share the name, so TearDown must remove the directory or an old record would be
        // read as new.
        dir = fs::temp_directory_path() / ("rb-opener-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // A stand-in opener that writes its argument count and arguments, one a line.
    fs::path RecordingOpener() {
        fs::path script = dir / "opener";
        // The record is written to args.part and then renamed, so whoever sees args sees it whole.
        // Its first line is the argument count, which is why a single link reads back as "1", then
        // the link.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \""
                              << (dir / "args.part").string() << "\"\nmv \""
                              << (dir / "args.part").string() << "\" \"" << (dir / "args").string()
                              << "\"\n";
        fs::permissions(script, fs::perms::owner_all);
        return script;
    }
    // The opener runs detached; its record appears shortly after.
    std::string WaitForRecord() {
        // Waits at most 500 x 10 ms, about 5 seconds. If no record appears the result is an empty
        // string, so the caller's comparison fails instead of hanging.
        for (int i = 0; i < 500 && !fs::exists(dir / "args"); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::ifstream in(dir / "args");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(UrlOpenerRunTest, TheLinkIsOneArgumentAndNoShellRunsIt) {
    UrlOpener opener(RecordingOpener().string());
    // A shell would expand ${IFS} to blanks and create the file "pwned", without the link needing
    // a literal space, which would get it refused.
    const std::string url =
        "https://example.com/?a=1&b=;touch${IFS}" + (dir / "pwned").string() + ";c|d'e\"f&g";
    EXPECT_EQ(opener.Command(url), (std::vector<std::string>{(dir / "opener").string(), url}));
    ASSERT_TRUE(opener.Open(url));
    EXPECT_EQ(WaitForRecord(), "1\n" + url + "\n");
    EXPECT_FALSE(fs::exists(dir / "pwned"));
}

TEST_F(UrlOpenerRunTest, AMarketLinkOpensTheStoreWebPageForTheSameApp) {
    UrlOpener opener(RecordingOpener().string());
    ASSERT_TRUE(opener.Open("market://details?id=a.b"));
    EXPECT_EQ(WaitForRecord(), std::string("1\n") + LinkPolicy::kDefaultStoreWebPage + "a.b\n");
}

TEST_F(UrlOpenerRunTest, RefusedLinksStartNothingAndAMissingOpenerIsReported) {
    UrlOpener opener(RecordingOpener().string());
    EXPECT_FALSE(opener.Open("market://details?id=a.b&x=--help"));
    EXPECT_FALSE(opener.Open("market://search?q=bus"));
    EXPECT_FALSE(opener.Open("file:///etc/passwd"));
    EXPECT_FALSE(opener.Open("--help"));
    // The opener runs detached, so one started by mistake needs a moment to leave its record
    // before its absence means anything.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(dir / "args"));

    // The link itself is acceptable, so the false can only come from the failed start.
    UrlOpener missing((dir / "no-such-opener").string());
    EXPECT_FALSE(missing.Open("https://example.com"));
}

}  // namespace
