// promo-server: serves a promotion feed and its pictures on 127.0.0.1 for the game to read,
// optionally answering badly (see --help).
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "promo-server/PromoServer.h"

namespace {
// The handler does nothing but set this flag, since little else is allowed inside a signal
// handler; main polls it and does the shutdown itself.
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

const char* kHelp =
    "usage: promo-server [--dir DIR] [--port N] [--only PATH] [MODE]\n"
    "  --dir DIR          the folder to serve (default: the sample beside this tool's source)\n"
    "  --port N           the port on 127.0.0.1 (default 8765; 0 picks a free one)\n"
    "  --only PATH        apply MODE only to request paths starting with PATH\n"
    "MODE, one of:\n"
    "  --status N         answer with HTTP status N (the file is still sent as the body)\n"
    "  --slow BPS         trickle the answer at about BPS bytes a second\n"
    "  --endless          send a body that never ends\n"
    "  --huge-length      declare a 1 GiB body\n"
    "  --redirect URL     redirect every request to URL\n"
    "Run the game with --promo-server http://127.0.0.1:PORT to read the feed.\n";
}  // namespace

int main(int argc, char** argv) {
    std::string dir = RB_PROMO_SAMPLE_DIR, only;
    int port = 8765;
    std::vector<std::string> mode;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Captures i by reference, so taking a value also moves the loop past it: with "--port
        // 9000", the next pass starts after 9000. A missing value ends the process here with code
        // 2.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "promo-server: " << a << " needs a value\n" << kHelp;
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--help") {
            std::cout << kHelp;
            return 0;
        } else if (a == "--dir") {
            dir = value();
        } else if (a == "--port") {
            port = std::atoi(value().c_str());
        } else if (a == "--only") {
            only = value();
        } else if (a == "--status" || a == "--slow" || a == "--redirect") {
            // Dropping the two dashes gives the words ParseRule reads: "--status 404" becomes
            // {"status", "404"}. Each mode option overwrites the previous one, so the last on the
            // command line wins.
            mode = {a.substr(2), value()};
        } else if (a == "--endless" || a == "--huge-length") {
            mode = {a.substr(2)};
        } else {
            std::cerr << "promo-server: unknown argument " << a << "\n" << kHelp;
            return 2;
        }
    }
    promo::PromoServer server(dir);
    std::string problem;
    if (!mode.empty()) {
        promo::ServeRule rule;
        if (!promo::PromoServer::ParseRule(mode, &rule, &problem)) {
            std::cerr << "promo-server: " << problem << "\n";
            return 2;
        }
        // The mode words carry no path, so it is filled in here; left empty without --only, it
        // makes the rule apply to every path.
        rule.path = only;
        server.AddRule(rule);
    }
    // Exit code 1 means the server could not listen, while 2 is kept for a bad command line.
    if (!server.Start(port, &problem)) {
        std::cerr << "promo-server: " << problem << "\n";
        return 1;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // Printed only after Start, because with port 0 the real port is not known earlier. std::endl
    // flushes, so the address shows even through a pipe while the loop below waits.
    std::cout << "serving " << dir << " at " << server.BaseUrl() << "\n"
              << "play against it: rallybus --promo-server " << server.BaseUrl() << std::endl;
    while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Reached within about 100 ms of a signal, the length of one sleep.
    server.Stop();
    return 0;
}
