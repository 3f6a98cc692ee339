// Web requests against the local feed server: results, and hostile answers that must end as
// errors within their limits without holding the memory.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/web/WebRequest.h"
#include "promo-server/PromoServer.h"

using namespace engine;

namespace {

// Waits on the answer as a scripted run's first look does, without a world.
bool WaitDone(const WebRequest& r, double seconds) {
    // While this is set, IsDone waits up to that many seconds for the answer. It goes back to 0
    // afterwards so that a later direct call to IsDone reports the state at once.
    WebRequest::SetSettleSeconds(seconds);
    const bool done = r.IsDone();
    WebRequest::SetSettleSeconds(0);
    return done;
}

class WebRequestTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server.Start(0, nullptr));
        // The server puts its own base address in place of @BASE@ when it sends the file, which
        // TextArrives checks.
        server.SetFile("/feed.xml", "<cpads>@BASE@</cpads>");
    }
    std::string Url(const std::string& path) { return server.BaseUrl() + path; }
    promo::PromoServer server{"/nonexistent"};
};

// Looks for the name in the list of files mapped into this process, which Linux offers as text. If
// that list cannot be opened, the loop does not run and the answer is false.
bool Mapped(const std::string& library) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find(library) != std::string::npos) return true;
    return false;
}

// A run that asks nothing of the network maps none of the web library and what it brings.
TEST_F(WebRequestTest, TheWebLibraryIsLoadedByTheFirstRequest) {
    // A loaded library stays for the rest of the process, so the check means something only if no
    // earlier test has sent a request.
    if (Mapped("libcurl")) GTEST_SKIP() << "a request was sent earlier in this process";
    auto r = WebRequest::Get(Url("/feed.xml"));
    EXPECT_FALSE(Mapped("libcurl")) << "made, not yet sent";
    (void)r->SendWebRequest();
    EXPECT_TRUE(Mapped("libcurl"));
    ASSERT_TRUE(WaitDone(*r, 5));
    EXPECT_EQ(r->Result(), WebResult::Success);
}

TEST_F(WebRequestTest, TextArrives) {
    auto r = WebRequest::Get(Url("/feed.xml"));
    (void)r->SendWebRequest();
    ASSERT_TRUE(WaitDone(*r, 5));
    EXPECT_EQ(r->Result(), WebResult::Success) << r->Error();
    EXPECT_EQ(r->Text(), "<cpads>" + server.BaseUrl() + "</cpads>");
}

}  // namespace

namespace {

// PNG or JPEG bytes of a small picture, made through SDL2_image.
std::string Picture(bool jpeg, int w = 8, int h = 6) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 40, 30, 255));
    // The picture is written into this fixed 64 KiB buffer, which must outlive the stream opened
    // on it. Larger pictures need a larger buffer.
    std::vector<char> buf(1 << 16);
    SDL_RWops* rw = SDL_RWFromMem(buf.data(), static_cast<int>(buf.size()));
    if (jpeg)
        IMG_SaveJPG_RW(s, rw, 0, 90);
    else
        IMG_SavePNG_RW(s, rw, 0);
    // The stream's position after saving is the number of bytes written. It has to be read before
    // the close, which frees the stream.
    const auto n = static_cast<size_t>(SDL_RWtell(rw));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return std::string(buf.data(), n);
}

// A PNG whose header claims the given size, with a few bytes of pixels behind it.
std::string PngHeader(uint32_t w, uint32_t h) {
    std::string png = Picture(false);
    // Writes a number with its highest byte first, as PNG stores it: 50000 is 0xC350, giving the
    // bytes 00 00 C3 50.
    auto put = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) png[at + i] = static_cast<char>((v >> (24 - 8 * i)) & 0xff);
    };
    // A PNG starts with an 8-byte signature, then the header chunk's 4-byte length and 4-byte
    // type, so the width is at 16 and the height at 20. The chunk's checksum is left as it was for
    // the small picture.
    put(16, w);
    put(20, h);
    return png;
}

// Reads the highest resident size the process has reached so far. That figure does not fall when
// memory is freed, so a short spike between two readings still shows in their difference.
long PeakResidentKiB() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        // The text after the 6-character label is blanks, a number and a unit; stol skips the
        // blanks and stops at the unit. Without such a line the function returns 0.
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    }
    return 0;
}

TEST(TextureTest, DecodesPicturesAndRefusesHostileOnes) {
    std::string problem;
    for (bool jpeg : {false, true}) {
        auto t = Texture::Decode(Picture(jpeg, 8, 6), &problem);
        ASSERT_TRUE(t) << problem;
        EXPECT_EQ(t->width, 8);
        EXPECT_EQ(t->height, 6);
        // Four bytes a pixel for either format, so the JPEG, which has no alpha, is widened too: 8
        // * 6 * 4 is 192.
        EXPECT_EQ(t->rgba.size(), 8u * 6u * 4u);
    }
    int w = 0, h = 0;
    // The sides differ so that a swapped width and height would be noticed.
    ASSERT_TRUE(Texture::ReadHeaderSize(Picture(true, 33, 17), &w, &h));
    EXPECT_EQ(w, 33);
    EXPECT_EQ(h, 17);

    std::string jpeg = Picture(true, 64, 64);
    // Keeps the first half of the file and then overwrites the back half of that with 0xff, so
    // about a quarter of the real data is left behind an intact start.
    std::string corrupt = jpeg.substr(0, jpeg.size() / 2);
    for (size_t i = corrupt.size() / 2; i < corrupt.size(); ++i) corrupt[i] = '\xff';
    const std::string cases[] = {PngHeader(50000, 50000),
                                 PngHeader(4097, 1),
                                 PngHeader(0, 10),
                                 corrupt,
                                 "GIF89a....",
                                 std::string("\x89PNG\r\n\x1a\n", 8),
                                 ""};
    for (const std::string& bytes : cases) {
        EXPECT_FALSE(Texture::Decode(bytes, &problem)) << bytes.size();
        EXPECT_FALSE(problem.empty());
    }
}

// Tightens the request limits, which are shared by the whole process, so that bad answers end
// within seconds. TearDown restores the saved ones; without that, later tests would run under
// these.
class HostileServerTest : public WebRequestTest {
  protected:
    void SetUp() override {
        WebRequestTest::SetUp();
        saved = WebRequest::Limits();
        // Starts from the current limits, so those not set here, such as the size caps, keep their
        // usual values.
        WebLimits l = saved;
        l.lowSpeedBytesPerSecond = 1000;
        l.lowSpeedSeconds = 1;
        l.totalTimeoutMs = 4000;
        WebRequest::SetLimits(l);
    }
    void TearDown() override { WebRequest::SetLimits(saved); }
    // ParseRule turns the words into a rule, and the path is filled in afterwards. A failed ASSERT
    // leaves only this helper, so a rule that does not parse is not added.
    void Rule(const std::string& path, std::vector<std::string> words) {
        promo::ServeRule r;
        std::string problem;
        ASSERT_TRUE(promo::PromoServer::ParseRule(words, &r, &problem)) << problem;
        r.path = path;
        server.AddRule(r);
    }
    WebLimits saved;
};

TEST_F(HostileServerTest, EachEndsAsAnErrorWithinItsLimitAndHoldsNoMemory) {
    server.SetFile("/ok.png", Picture(false));
    // Decoded at four bytes a pixel, this size would need 50000 * 50000 * 4, or ten thousand
    // million bytes, so it has to be refused from the header before any pixels are allocated.
    server.SetFile("/huge.png", PngHeader(50000, 50000));
    std::string jpeg = Picture(true, 64, 64);
    server.SetFile("/corrupt.jpg", jpeg.substr(0, 40) + std::string(jpeg.size(), '\xff'));
    server.SetFile("/feed.xml", "<cpads><bannericonads/></cpads>");
    Rule("/status", {"status", "500"});
    Rule("/slow", {"slow", "50"});
    Rule("/endless", {"endless"});
    Rule("/length", {"huge-length"});
    Rule("/to-file", {"redirect", "file:///etc/passwd"});
    Rule("/to-plain", {"redirect", "http://promo.invalid/cp/xmls/googlecpads.xml"});
    Rule("/loop", {"redirect", server.BaseUrl() + "/loop"});
    Rule("/hop", {"redirect", server.BaseUrl() + "/feed.xml"});
    // The path has both a rule and a file, so a valid feed is there to be sent. The case still
    // expects an error and empty text, so a body under status 500 must not reach the caller.
    server.SetFile("/status", "<cpads><bannericonads/></cpads>");

    // The endless answer is asked for both as text and as a picture, so the size cap is checked on
    // both kinds of request. The slow one must end within 3.5 seconds, under the total timeout of
    // 4, so the low-speed limit has to be what stops it.
    struct Case {
        std::string path;
        bool picture;
        WebResult result;
        double within;  // seconds
    } cases[] = {
        {"/status", false, WebResult::ProtocolError, 2},
        {"/slow", false, WebResult::ConnectionError, 3.5},
        {"/endless", false, WebResult::DataProcessingError, 2},
        {"/endless", true, WebResult::DataProcessingError, 2},
        {"/length", true, WebResult::DataProcessingError, 2},
        {"/huge.png", true, WebResult::DataProcessingError, 2},
        {"/corrupt.jpg", true, WebResult::DataProcessingError, 2},
        {"/to-file", false, WebResult::ProtocolError, 2},
        {"/to-plain", false, WebResult::ProtocolError, 2},
        {"/loop", false, WebResult::ProtocolError, 2},
        {"/hop", false, WebResult::Success, 2},
        {"/ok.png", true, WebResult::Success, 2},
        {"/missing", false, WebResult::ProtocolError, 2},
    };
    // Taken before the first case, so a peak left by earlier tests is already part of the starting
    // figure.
    const long before = PeakResidentKiB();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto start = std::chrono::steady_clock::now();
        auto r = c.picture ? WebRequest::GetTexture(Url(c.path)) : WebRequest::Get(Url(c.path));
        (void)r->SendWebRequest();
        // Waits a second longer than the case allows, so an answer that is only slightly late is
        // reported by the time check below along with its result.
        ASSERT_TRUE(WaitDone(*r, c.within + 1));
        const double took =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(r->Result(), c.result) << r->Error();
        EXPECT_LE(took, c.within);
        // A failed request hands over nothing, not even the part that had arrived, and says why.
        if (c.result != WebResult::Success) {
            EXPECT_TRUE(r->Text().empty());
            EXPECT_FALSE(r->GetTexture());
            EXPECT_FALSE(r->Error().empty());
        }
    }
    EXPECT_EQ(server.Hits("/loop"), 6);  // the first answer and five redirects
    // A gibibyte declared or streamed never becomes resident: the caps hold it to a few MiB
    // (the sanitizers keep freed buffers and shadow memory besides).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    const long boundKiB = 512 * 1024;
#else
    // In KiB, like the reading: 64 * 1024 is 64 MiB of growth over all the cases together.
    const long boundKiB = 64 * 1024;
#endif
    EXPECT_LT(PeakResidentKiB() - before, boundKiB);
}

TEST_F(HostileServerTest, HttpsWithoutAValidServerIsAConnectionError) {
    // The local server speaks plain HTTP: the TLS handshake (with its certificate check) fails.
    std::string https = server.BaseUrl();
    // Only the first four letters, "http", are replaced. Host and port stay, so the request still
    // reaches the running server.
    https.replace(0, 4, "https");
    auto r = WebRequest::Get(https + "/feed.xml");
    (void)r->SendWebRequest();
    ASSERT_TRUE(WaitDone(*r, 5));
    EXPECT_EQ(r->Result(), WebResult::ConnectionError) << r->Error();
}

TEST_F(HostileServerTest, AddressesOutsideThePolicyAreNotRequested) {
    // Covers plain http to a host that is not loopback, ftp even on loopback, a local file, an
    // address without a host, and text that is no address. Each ends with the same result as a
    // failed connection, so callers need no separate case.
    for (const char* url : {"http://promo.invalid/feed.xml", "ftp://127.0.0.1/feed.xml",
                            "file:///etc/passwd", "https:///nohost", "not a url"}) {
        auto r = WebRequest::Get(url);
        (void)r->SendWebRequest();
        ASSERT_TRUE(WaitDone(*r, 2)) << url;
        EXPECT_EQ(r->Result(), WebResult::ConnectionError) << url;
    }
}

// Named for the ThreadSanitizer run: the worker and the main thread share the cancelled request.
using WebRequestThreads = HostileServerTest;
TEST_F(WebRequestThreads, ADestroyedRequestIsCancelledAndFreed) {
    Rule("/endless", {"endless"});
    Rule("/slow", {"slow", "2000"});
    // The count covers the whole process, so the test compares with this starting figure instead
    // of expecting zero.
    const size_t live = WebRequest::LiveCount();
    {
        auto a = WebRequest::Get(Url("/slow"));
        auto b = WebRequest::GetTexture(Url("/endless"));
        (void)a->SendWebRequest();
        (void)b->SendWebRequest();
        // Gives both transfers time to get under way, so that they are destroyed while running and
        // not while still waiting to start.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        EXPECT_FALSE(a->IsDone());
    }
    // Leaving the block cancels the requests, but the worker may hold them a little longer. The
    // count is therefore polled for up to two seconds rather than checked once.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (WebRequest::LiveCount() > live && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(WebRequest::LiveCount(), live);
}

}  // namespace
