// Links from outside (the promotion feed) reach the platform's opener only when the policy
// allows them; a refused one is logged and not opened.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/store/Settings.h"
#include "engine/web/LinkPolicy.h"

using namespace engine;

namespace {

// Stands in for the device: it keeps each address handed to it and reports success without opening
// anything, so the list shows exactly what got past the policy.
class RecordingPlatform : public Platform {
  public:
    const char* Name() const override { return "recording"; }
    NetworkReachability Reachability() override { return NetworkReachability::ViaLocalArea; }
    bool OpenUrl(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
    std::vector<std::string> opened;
};

TEST(LinkPolicy, OnlyAllowedLinksReachTheOpener) {
    RecordingPlatform platform;
    // Application keeps its state between tests, so it is reset before the platform is set and the
    // list of opened links starts empty.
    Application::Reset();
    Application::SetPlatform(&platform);
    // Plain http appears here only with the loopback address; the same scheme with another host is
    // among the refused ones.
    const std::vector<std::string> allowed = {"https://rallybus.example/games/taxi",
                                              "market://details?id=com.rallybus.taxi",
                                              "http://127.0.0.1:8765/page"};
    const std::vector<std::string> refused = {"-x",
                                              "--help",
                                              "file:///etc/passwd",
                                              "javascript:alert(1)",
                                              "https://a.example/b c",
                                              "https://a.example/\nb",
                                              "$(touch /tmp/pwned)",
                                              "http://a.example/",
                                              "",
                                              "ftp://a/"};
    for (const auto& url : allowed) Application::OpenUrl(url);
    for (const auto& url : refused) Application::OpenUrl(url);
    // Comparing whole lists checks three things at once: every allowed link arrived, in order and
    // unchanged, and no refused one slipped in between.
    EXPECT_EQ(platform.opened, allowed);
    EXPECT_EQ(Application::OpenedLinks(), allowed);
    EXPECT_TRUE(Log::Contains("link refused (the link begins with '-'): --help"));
    // The line break in the link is logged as the four characters \x0a, which keeps the entry on
    // one line. The b after it is the link's own next letter.
    EXPECT_TRUE(
        Log::Contains("link refused (the link holds white space or a control character): "
                      "https://a.example/\\x0ab"));
    // The platform is a local of this test, so Application must let go of it before it goes out of
    // scope.
    Application::SetPlatform(nullptr);
    Application::Reset();
}

TEST(LinkPolicy, AMarketLinkNamesTheStoreWebPageForTheSameApp) {
    EXPECT_EQ(LinkPolicy::StoreWebPage("market://details?id=a.b"),
              std::string(LinkPolicy::kDefaultStoreWebPage) + "a.b");
    // The setting replaces the front part of the address, and the app's id is appended to it as it
    // stands.
    Settings::Set("store-web-page", "https://store.example/app/");
    EXPECT_EQ(LinkPolicy::StoreWebPage("market://details?id=com.x_y.z9"),
              "https://store.example/app/com.x_y.z9");
    // Settings outlast the test, so the default is put back for whatever runs next.
    Settings::Set("store-web-page", LinkPolicy::kDefaultStoreWebPage);
    // An empty id, a second parameter, a search instead of an app, and an id with slashes each
    // give an empty string rather than a half-built address.
    for (const char* odd : {"market://details?id=", "market://details?id=a&b=c",
                            "market://search?q=a", "market://details?id=a/../b"})
        EXPECT_EQ(LinkPolicy::StoreWebPage(odd), "") << odd;
}

}  // namespace
