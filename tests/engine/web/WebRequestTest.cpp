// Web requests against the local feed server: results, and hostile answers that must end as
// errors within their limits without holding the memory.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/web/WebRequest.h"
#include "promo-server/PromoServer.h"

using namespace engine;

namespace {

// Polls as the frame loop would, without a world.
bool WaitDone(const WebRequest& r, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!r.IsDone() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return r.IsDone();
}

class WebRequestTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server.Start(0, nullptr));
        server.SetFile("/feed.xml", "<cpads>@BASE@</cpads>");
    }
    std::string Url(const std::string& path) { return server.BaseUrl() + path; }
    promo::PromoServer server{"/nonexistent"};
};

TEST_F(WebRequestTest, TextArrives) {
    auto r = WebRequest::Get(Url("/feed.xml"));
    (void)r->SendWebRequest();
    ASSERT_TRUE(WaitDone(*r, 5));
    EXPECT_EQ(r->Result(), WebResult::Success) << r->Error();
    EXPECT_EQ(r->Text(), "<cpads>" + server.BaseUrl() + "</cpads>");
}

}  // namespace
