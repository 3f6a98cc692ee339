// Which addresses the game may fetch or open: https anywhere, plain http only to this machine's
// loopback (tests and the local promotion server), nothing else.
#pragma once

#include <string>
#include <string_view>

namespace engine {

class UrlPolicy {
  public:
    // Lower-cased scheme before the first ':', empty when there is none.
    static std::string Scheme(std::string_view url);
    // The host of an "scheme://host[:port]/..." address, lower-cased, brackets kept for IPv6.
    static std::string Host(std::string_view url);
    static bool IsLoopbackHost(std::string_view host);
    // https with a host, or http to a loopback host; no spaces or control characters.
    static bool MayFetch(std::string_view url, std::string* why = nullptr);
};

}  // namespace engine
