// Promotion feed: parsing and filtering a 1 MiB feed beside a plain parse of the same text, the
// frame time while ten pictures download, and the peak memory of hostile answers.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <pugixml.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/files/XmlDocument.h"
#include "engine/web/WebRequest.h"
#include "game/promo/CPFeedFilter.h"
#include "promo-server/PromoServer.h"

namespace {

// About 5,000 entries in 1 MiB, spread over the three sections, a few of them malformed or the
// game's own.
const std::string& BigFeed() {
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid. The benchmarks fetch it before their loops, which keeps the building out of the
    // measured time.
    static const std::string feed = [] {
        std::string s = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<cpads>\n";
        const char* sections[] = {"bannericonads", "bannerrectads", "interstitialads"};
        int n = 0;
        for (const char* section : sections) {
            s += std::string("  <") + section + ">\n";
            // n runs on across the sections while i restarts, so the 3 * 1667 = 5001 entries have
            // different numbers.
            for (int i = 0; i < 1667; ++i, ++n) {
                char entry[512];
                // Picks n = 7, 507 and so on up to 4507: ten entries carrying the game's own
                // identifier.
                const char* id = n % 500 == 7 ? "com.rallybus.citybus" : nullptr;
                // A zero printed with %.0d gives no characters, so the game's own identifier gets
                // no number after it, while entry 12 ends in 12. The links use %05d instead and
                // are padded to 00012. An entry must fit in 512 bytes, or snprintf cuts it short.
                std::snprintf(entry, sizeof entry,
                              "    <ad>\n      <imagelink>https://cdn.rallybus.example/promo/"
                              "images/game-%05d-picture.png</imagelink>\n      <storelink>"
                              "market://details?id=com.rallybus.game%05d</storelink>\n      "
                              "<identifier>%s%.0d</identifier>\n    </ad>\n",
                              n, n, id ? id : "com.rallybus.game", id ? 0 : n);
                s += entry;
                // Eight times in the feed, a comment and an entry with a capitalised tag and an
                // empty picture link. It is still well-formed XML, so the plain parse accepts it
                // too.
                if (n % 700 == 3) s += "    <!-- a note -->\n    <Ad><imagelink/></Ad>\n";
            }
            s += std::string("  </") + section + ">\n";
        }
        s += "</cpads>\n";
        return s;
    }();
    return feed;
}

// The baseline: pugixml alone on the same text. Returning a number made from the result gives
// DoNotOptimize something to hold on to, and the type matches ParseAndFilter so either can be
// chosen in one expression.
double PlainParse(const std::string& text) {
    pugi::xml_document doc;
    auto r = doc.load_buffer(text.data(), text.size());
    return r ? 1 : 0;
}

// Uses a new document per call, as PlainParse does, so both pay for their own allocations.
double ParseAndFilter(const std::string& text) {
    engine::XmlDocument doc;
    return CPFeedFilter::Load(doc, text, "com.rallybus.citybus").icon ? 1 : 0;
}

void BM_PlainPugixmlParse(benchmark::State& state) {
    const std::string& text = BigFeed();
    for (auto _ : state) benchmark::DoNotOptimize(PlainParse(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_PlainPugixmlParse)->Unit(benchmark::kMillisecond);

void BM_FeedParseAndFilter(benchmark::State& state) {
    const std::string& text = BigFeed();
    for (auto _ : state) benchmark::DoNotOptimize(ParseAndFilter(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_FeedParseAndFilter)->Unit(benchmark::kMillisecond);

// Both in turns within one run, so the ratio is not skewed by the machine's load changing.
void BM_FilterOverPlainParseRatio(benchmark::State& state) {
    const std::string& text = BigFeed();
    using Clock = std::chrono::steady_clock;
    double plain = 0, filtered = 0, plainBest = 1e9, filteredBest = 1e9;
    bool flip = false;
    for (auto _ : state) {
        // Alternating which goes first keeps either from always meeting a warm allocator.
        double t[2];
        for (int k = 0; k < 2; ++k) {
            // With flip false the order is plain, then filtered; with flip true it is reversed.
            // Times are stored by kind, not by turn, so t[0] is the plain parse in both cases.
            const bool filter = (k == 1) != flip;
            auto a = Clock::now();
            benchmark::DoNotOptimize(filter ? ParseAndFilter(text) : PlainParse(text));
            t[filter ? 1 : 0] = std::chrono::duration<double>(Clock::now() - a).count();
        }
        flip = !flip;
        plain += t[0];
        filtered += t[1];
        plainBest = std::min(plainBest, t[0]);
        filteredBest = std::min(filteredBest, t[1]);
    }
    state.counters["feed_bytes"] = static_cast<double>(text.size());
    state.counters["plain_ms"] = plain * 1000 / static_cast<double>(state.iterations());
    state.counters["filtered_ms"] = filtered * 1000 / static_cast<double>(state.iterations());
    // A ratio of summed times, so slow iterations weigh more than they would in an average of
    // ratios.
    state.counters["ratio"] = filtered / plain;
    // The fastest run of each: the least disturbed by the rest of the machine.
    state.counters["ratio_best"] = filteredBest / plainBest;
}
BENCHMARK(BM_FilterOverPlainParseRatio)->Unit(benchmark::kMillisecond)->MinTime(2);

// Random pixels hardly compress, so the file stays near its raw size: side 512 gives 512 * 512 * 4
// bytes, 1 MiB. The fixed seed makes the same picture on every run.
std::string NoisePng(int side) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_RGBA32);
    std::mt19937 rng(7);
    auto* p = static_cast<uint32_t*>(s->pixels);
    for (int i = 0; i < side * side; ++i) p[i] = rng();
    // Five bytes a pixel plus 4096 leaves room above the four raw bytes for the PNG's own
    // overhead.
    std::vector<char> buf(static_cast<size_t>(side) * side * 5 + 4096);
    SDL_RWops* rw = SDL_RWFromMem(buf.data(), static_cast<int>(buf.size()));
    // The last argument, 0, leaves the stream open, so its position can still be read below as the
    // length of the file.
    IMG_SavePNG_RW(s, rw, 0);
    const auto n = static_cast<size_t>(SDL_RWtell(rw));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return std::string(buf.data(), n);
}

// Fetches one picture and notes when the request has ended. The result is not examined, so done
// does not mean that the download succeeded.
class Downloader : public engine::Component {
  public:
    // Must be set before Start runs, because that is where Run begins and reads it.
    std::string url;
    bool done = false;
    void Start() override { StartSequence(Run()); }
    engine::Co Run() {
        // Held by the coroutine across the wait, so the request outlives the frames it takes.
        auto r = engine::WebRequest::GetTexture(url);
        co_await r->SendWebRequest();
        done = true;
    }
};

// The longest frame of a 60 Hz second, with and without ten pictures downloading meanwhile.
double LongestFrameMs(engine::World& world, int frames) {
    double longest = 0;
    auto next = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        auto a = std::chrono::steady_clock::now();
        world.Frame(1.0 / 60);
        // Taken before the sleep, so it holds the frame's work and not the idle time.
        longest = std::max(
            longest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a)
                         .count());
        // The deadline moves by a fixed amount rather than from the current time, so a late frame
        // is followed by a shorter sleep and the pace recovers.
        next += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(next);
    }
    return longest;
}

void BM_LongestFrameWhileTenDownloadsRun(benchmark::State& state) {
    promo::PromoServer server("/nonexistent");
    server.SetFile("/big.png", NoisePng(512));
    promo::ServeRule slow;
    slow.path = "/big.png";
    slow.mode = promo::ServeRule::Mode::Slow;
    slow.value = 1 << 20;  // about a second for each picture
    server.AddRule(slow);
    server.Start(0, nullptr);
    double idle = 0, busy = 0;
    for (auto _ : state) {
        engine::World world;
        // The same empty world is timed first, as the reference for the busy second below. Both
        // figures keep the worst frame over all iterations.
        idle = std::max(idle, LongestFrameMs(world, 60));
        std::vector<Downloader*> downloads;
        for (int i = 0; i < 10; ++i) {
            auto* d = engine::SceneObject::Create("Download")->AddComponent<Downloader>();
            d->url = server.BaseUrl() + "/big.png";
            downloads.push_back(d);
        }
        busy = std::max(busy, LongestFrameMs(world, 60));
        // Has to be read while world is alive, as the pointers lead to components in it. Each
        // iteration overwrites the counter, so the last one is reported.
        state.counters["finished"] = static_cast<double>(
            std::count_if(downloads.begin(), downloads.end(), [](auto* d) { return d->done; }));
    }
    state.counters["idle_longest_ms"] = idle;
    state.counters["downloading_longest_ms"] = busy;
    state.counters["difference_ms"] = busy - idle;
}
BENCHMARK(BM_LongestFrameWhileTenDownloadsRun)->Unit(benchmark::kMillisecond)->Iterations(3);

// Reads the process's high-water mark from Linux's proc file system, in KiB. stol skips the blanks
// and stops at the unit. Where the file or the entry is absent the answer is 0.
long PeakResidentKiB() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    }
    return 0;
}

// An endless body and a 1 GiB declared length, picture and text: how far the peak resident
// memory rises while the caps stop them.
void BM_HostileAnswersPeakMemory(benchmark::State& state) {
    promo::PromoServer server("/nonexistent");
    for (const char* p : {"/endless", "/length"}) {
        promo::ServeRule r;
        r.path = p;
        // The character after the slash tells the two paths apart: 'e' for the endless body,
        // otherwise the huge length.
        r.mode = p[1] == 'e' ? promo::ServeRule::Mode::Endless : promo::ServeRule::Mode::HugeLength;
        server.AddRule(r);
    }
    server.Start(0, nullptr);
    // The mark does not fall when memory is freed, so the rise shows only what goes beyond the
    // peak reached by this point, earlier benchmarks included.
    const long before = PeakResidentKiB();
    for (auto _ : state) {
        std::vector<std::unique_ptr<engine::WebRequest>> requests;
        for (const char* p : {"/endless", "/length"}) {
            requests.push_back(engine::WebRequest::Get(server.BaseUrl() + p));
            requests.push_back(engine::WebRequest::GetTexture(server.BaseUrl() + p));
        }
        // All four are started before the first wait, so their memory use can overlap. The loop
        // below waits for each to end, whether it succeeded or failed.
        for (auto& r : requests) (void)r->SendWebRequest();
        for (auto& r : requests) {
            while (!r->IsDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    state.counters["peak_rise_MiB"] = static_cast<double>(PeakResidentKiB() - before) / 1024;
}
BENCHMARK(BM_HostileAnswersPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
