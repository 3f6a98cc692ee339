// Which links the game hands to the system's opener: https pages with a host, store-scheme
// (market:) links, and plain http only to this machine's loopback. A link that begins with "-"
// (it could read as an option), holds white space, a control character or a command
// substitution, or is too long is refused.
#pragma once

#include <cstddef>
#include <string>

namespace engine {

class LinkPolicy {
  public:
    enum class Verdict { Open, MarketLink, Refused };
    static constexpr size_t kMaxLength = 4096;
    // The store's web page that a market link falls back to, followed by the app's id; the
    // setting "store-web-page" replaces it.
    static constexpr const char* kDefaultStoreWebPage =
        "https://play.google.com/store/apps/details?id=";

    static Verdict Check(const std::string& url, std::string* why = nullptr);
    // "market://details?id=X" as the store's web page for X; empty when the link is not of that
    // form or X is not a package identifier.
    static std::string StoreWebPage(const std::string& marketLink);
    // The link with control characters escaped, for the log.
    static std::string Printable(const std::string& url);
};

}  // namespace engine
