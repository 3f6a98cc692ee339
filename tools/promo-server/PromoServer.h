// A small web server on loopback that serves a folder holding a promotion feed and its
// pictures, and can answer badly on purpose (an error status, a slow trickle, an endless body,
// a huge declared length, a redirect) so the game's handling of a hostile server can be tried.
// In feed files (.xml) the text @BASE@ is replaced by the server's own address.
#pragma once

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace promo {

struct ServeRule {
    enum class Mode { Status, Slow, Endless, HugeLength, Redirect };
    std::string path;  // the rule applies to paths starting with this; empty for every path
    Mode mode = Mode::Status;
    long value = 0;      // the status, or the bytes per second of a slow answer
    std::string target;  // where a redirect points
};

class PromoServer {
  public:
    explicit PromoServer(std::filesystem::path root);
    ~PromoServer();
    PromoServer(const PromoServer&) = delete;
    PromoServer& operator=(const PromoServer&) = delete;

    // Listens on 127.0.0.1 (port 0: any free port); false with the reason when it cannot.
    bool Start(int port, std::string* problem);
    void Stop();
    // "http://127.0.0.1:PORT".
    std::string BaseUrl() const;

    void AddRule(ServeRule rule);
    void ClearRules();
    // An answer kept in memory instead of a file of the folder.
    void SetFile(const std::string& path, std::string bytes);
    // Requests seen for that path.
    int Hits(const std::string& path) const;

    // Parses "status 404", "slow 100", "endless", "huge-length", "redirect URL"; false when the
    // words name no mode.
    static bool ParseRule(const std::vector<std::string>& words, ServeRule* rule,
                          std::string* problem);

  private:
    void Handle(const std::string& path, void* response);

    std::filesystem::path root_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::vector<ServeRule> rules_;
    std::map<std::string, std::string> files_;
    std::map<std::string, int> hits_;
};

}  // namespace promo
