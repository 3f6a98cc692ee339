// Hands web links to the system's opener (xdg-open) as one argument of a fork/exec, never
// through a shell. Links pass the engine's link policy; a market: link has no opener on the
// desktop and opens the store's web page for the same app instead.
#pragma once

#include <string>
#include <vector>

#include "engine/web/LinkPolicy.h"

namespace engine {

class UrlOpener {
  public:
    explicit UrlOpener(std::string program = "xdg-open") : program_(std::move(program)) {}

    using Verdict = LinkPolicy::Verdict;
    static Verdict Check(const std::string& url) { return LinkPolicy::Check(url); }
    static constexpr size_t kMaxLength = LinkPolicy::kMaxLength;

    // The argument vector the opener is started with.
    std::vector<std::string> Command(const std::string& url) const;
    // Starts the opener detached from the game (its own session, no terminal streams). False
    // when the link is refused or the opener could not be started.
    bool Open(const std::string& url) const;

  private:
    std::string program_;
};

}  // namespace engine
