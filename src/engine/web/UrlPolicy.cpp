/*
 * Splits addresses by plain text search and decides from scheme and host whether one may be
 * fetched. Scheme and Host return an empty string when they find nothing, which MayFetch turns
 * into a refusal. IsLoopbackHost expects a host as Host returns it: lower-cased, without the port
 * and with IPv6 brackets kept.
 */
#include "engine/web/UrlPolicy.h"

#include <cctype>

namespace engine {

namespace {
std::string Lower(std::string_view s) {
    std::string out(s);
    // The inner cast matters because tolower is undefined for negative values, which a plain char
    // can hold.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
}  // namespace

std::string UrlPolicy::Scheme(std::string_view url) {
    size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return {};
    for (size_t i = 0; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return {};
    }
    return Lower(url.substr(0, colon));
}

std::string UrlPolicy::Host(std::string_view url) {
    size_t start = url.find("://");
    if (start == std::string_view::npos) return {};
    start += 3;
    // Ending at the first of these keeps an '@' or ':' in the path or query from being read as
    // part of the authority.
    size_t end = url.find_first_of("/?#", start);
    std::string_view authority =
        url.substr(start, end == std::string_view::npos ? url.npos : end - start);
    // Whatever precedes the last '@' is user information: localhost@other:80 leaves other:80, so
    // the user part cannot pass for the host.
    if (size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority = authority.substr(at + 1);
    // An IPv6 host holds colons itself, so it is cut at its bracket before the port search below:
    // [::1]:8080 gives [::1].
    if (!authority.empty() && authority[0] == '[') {
        size_t close = authority.find(']');
        return close == std::string_view::npos ? std::string()
                                               : Lower(authority.substr(0, close + 1));
    }
    return Lower(authority.substr(0, authority.find(':')));
}

bool UrlPolicy::IsLoopbackHost(std::string_view host) {
    if (host == "localhost" || host == "[::1]") return true;
    // A dotted IPv4 address in 127.0.0.0/8.
    if (host.rfind("127.", 0) != 0) return false;
    // A name that merely begins like an address, such as 127.0.0.1.example, fails at its first
    // letter, and the short form 127.1 fails on the dot count.
    int dots = 0;
    for (char c : host) {
        if (c == '.')
            ++dots;
        else if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return dots == 3;
}

bool UrlPolicy::MayFetch(std::string_view url, std::string* why) {
    auto no = [&](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f)
            return no("the address holds white space or a control character");
    }
    const std::string scheme = Scheme(url);
    const std::string host = Host(url);
    // Tested before the scheme, so an address without "://" gets this reason whatever its scheme
    // is.
    if (host.empty()) return no("the address has no host");
    if (scheme == "https") return true;
    if (scheme == "http") {
        if (IsLoopbackHost(host)) return true;
        return no("plain http is only allowed to this machine");
    }
    return no("only https addresses are fetched");
}

}  // namespace engine
