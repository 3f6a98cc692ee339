// Hands web links to the system's opener (xdg-open) as one argument of a fork/exec, never
// through a shell. Only http and https links go out; market: links have no opener on the desktop.
#pragma once

#include <string>
#include <vector>

namespace engine {

class UrlOpener {
  public:
    explicit UrlOpener(std::string program = "xdg-open") : program_(std::move(program)) {}

    enum class Verdict { Open, MarketLink, Refused };
    // Whether a link may go to the opener: an http(s) scheme, a host, no control characters or
    // spaces, at most kMaxLength characters.
    static Verdict Check(const std::string& url);
    static constexpr size_t kMaxLength = 4096;

    // The argument vector the opener is started with.
    std::vector<std::string> Command(const std::string& url) const;
    // Starts the opener detached from the game (its own session, no terminal streams). False
    // when the link is refused or the opener could not be started.
    bool Open(const std::string& url) const;

  private:
    std::string program_;
};

}  // namespace engine
