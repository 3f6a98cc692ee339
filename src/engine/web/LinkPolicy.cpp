/*
 * Sorts links into open, market link or refused, and rewrites them for the store's web page and
 * the log. Check goes from plain text rules to scheme and host and stops at the first failure,
 * putting its reason in `why`, which is left untouched when the link passes. UrlPolicy does the
 * splitting, so scheme and host arrive in lower case. StoreWebPage tests its own input and does
 * not rely on an earlier Check.
 */
#include "engine/web/LinkPolicy.h"

#include <cctype>
#include <cstdio>

#include "engine/store/Settings.h"
#include "engine/web/UrlPolicy.h"

namespace engine {

LinkPolicy::Verdict LinkPolicy::Check(const std::string& url, std::string* why) {
    auto no = [&](const char* reason) {
        if (why) *why = reason;
        return Verdict::Refused;
    };
    if (url.empty()) return no("the link is empty");
    if (url.size() > kMaxLength) return no("the link is too long");
    if (url[0] == '-') return no("the link begins with '-'");
    // Read as unsigned, so the bytes of UTF-8 text from 0x80 up do not turn negative and fall
    // under the 0x20 limit.
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f) return no("the link holds white space or a control character");
    }
    // No opener runs a shell, but a link that reads as a command substitution is not a store
    // link either.
    if (url.find("$(") != std::string::npos || url.find('`') != std::string::npos)
        return no("the link holds a command substitution");
    const std::string scheme = UrlPolicy::Scheme(url);
    if (scheme == "market") {
        // A scheme is found only when a colon follows it, so this position lies inside the string
        // and compare cannot throw.
        if (url.compare(scheme.size(), 3, "://") != 0) return no("not a market://... link");
        return Verdict::MarketLink;
    }
    if (scheme != "http" && scheme != "https") return no("only https and market links are opened");
    if (url.compare(scheme.size(), 3, "://") != 0) return no("the link has no host");
    const std::string host = UrlPolicy::Host(url);
    if (host.empty()) return no("the link has no host");
    if (scheme == "http" && !UrlPolicy::IsLoopbackHost(host))
        return no("plain http links are only opened to this machine");
    return Verdict::Open;
}

std::string LinkPolicy::StoreWebPage(const std::string& marketLink) {
    const std::string prefix = "market://details?id=";
    if (marketLink.compare(0, prefix.size(), prefix) != 0) return {};
    const std::string id = marketLink.substr(prefix.size());
    if (id.empty() || id.size() > 255) return {};
    // With only these characters the id cannot add a query parameter or fragment to the web page's
    // address: com.example.app passes, a&b=c gives an empty string.
    for (unsigned char c : id) {
        if (!std::isalnum(c) && c != '.' && c != '_') return {};
    }
    return Settings::GetOr("store-web-page", kDefaultStoreWebPage) + id;
}

std::string LinkPolicy::Printable(const std::string& url) {
    std::string out;
    // The limit counts input bytes; escapes can make the output longer, as a newline becomes the
    // four characters \x0a.
    for (unsigned char c : url.substr(0, 300)) {
        if (c < 0x20 || c == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (url.size() > 300) out += "...";
    return out;
}

}  // namespace engine
