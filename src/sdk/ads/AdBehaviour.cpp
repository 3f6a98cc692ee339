/*
 * Reads settings for a simulated ad network from two notations, a list of words and a JSON object,
 * and refuses malformed input with a message saying what is wrong. Both routes edit a copy of the
 * current behaviour and assign it back once the whole input has been accepted, so a refused input
 * leaves the object as it was. Fill rules from either notation go through one helper, while times,
 * switches and the seed are checked separately for each. The file route reads the text, hands it
 * to the JSON route and puts the path in front of its errors.
 */
#include "sdk/ads/AdBehaviour.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace sdk {

namespace {

// Longer than a day is a typo, and a load that would never be answered.
constexpr double kMaxSeconds = 86400;

// The result is written only on success. allowZero separates a latency, where 0 means no wait,
// from an ad length, which must be positive.
bool ParseSeconds(const std::string& text, bool allowZero, double& out, std::string& error,
                  const char* what) {
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars stops at the first character it cannot use, so "5s" leaves end short of the
    // text's end and is refused. The text "nan" does parse and would slip past both range
    // comparisons, which is why isfinite is tested too.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v) || v < 0 ||
        v > kMaxSeconds || (!allowZero && v == 0)) {
        error = std::string(what) +
                (allowZero ? " needs seconds, 0 or more" : " needs seconds, more than 0") +
                " (at most a day), not '" + text + "'";
        return false;
    }
    out = v;
    return true;
}

bool ParseOnOff(const std::string& text, bool& out, std::string& error, const char* what) {
    // The spelling must match exactly: "ON" or "true" is an error and leaves the result alone.
    if (text == "on" || text == "off") {
        out = text == "on";
        return true;
    }
    error = std::string(what) + " must be on or off, not '" + text + "'";
    return false;
}

bool ApplyFill(AdBehaviour& b, const std::string& kindName, const std::string& ruleText,
               std::string& error) {
    // The rule is parsed before the kind is looked at, so when both are wrong the message is about
    // the rule.
    const std::optional<FillRule> rule = FillRule::Parse(ruleText, &error);
    if (!rule) return false;
    if (kindName == "all") {
        // Replaces the rule of every kind, including those set one by one earlier.
        b.fill.fill(*rule);
        return true;
    }
    const std::optional<AdKind> kind = ParseAdKind(kindName);
    if (!kind) {
        error = "unknown ad kind '" + kindName +
                "' (interstitial, rewarded, rewarded-interstitial, banner, all)";
        return false;
    }
    b.Fill(*kind) = *rule;
    return true;
}

}  // namespace

bool AdBehaviour::Apply(const std::vector<std::string>& words, std::string& error) {
    if (words.empty()) {
        error = "empty ad setting";
        return false;
    }
    AdBehaviour b = *this;
    const std::string& key = words[0];
    // Every setting but fill takes exactly one value, so a wrong count, such as "latency" alone,
    // falls through to the last branch and its list of expected forms.
    const bool oneValue = words.size() == 2;
    bool ok = false;
    if (key == "fill" && words.size() >= 3) {
        std::string rule;
        // The rule arrives split into words; joining them from the third on turns "fill rewarded
        // fail 2" into the rule "fail 2".
        for (std::size_t i = 2; i < words.size(); ++i) rule += (i > 2 ? " " : "") + words[i];
        ok = ApplyFill(b, words[1], rule, error);
    } else if (key == "latency" && oneValue) {
        ok = ParseSeconds(words[1], true, b.latency, error, "latency");
    } else if (key == "init-latency" && oneValue) {
        ok = ParseSeconds(words[1], true, b.initLatency, error, "init-latency");
    } else if (key == "length" && oneValue) {
        ok = ParseSeconds(words[1], false, b.length, error, "length");
    } else if (key == "viewer" && oneValue) {
        ok = words[1] == "watches" || words[1] == "closes";
        if (ok)
            b.viewerWatches = words[1] == "watches";
        else
            error = "viewer must be watches or closes, not '" + words[1] + "'";
    } else if (key == "show-fails" && oneValue) {
        ok = ParseOnOff(words[1], b.showFails, error, "show-fails");
    } else if (key == "seed" && oneValue) {
        const std::string& t = words[1];
        // The target is unsigned, so a minus sign is refused, and a number too large for 64 bits
        // sets ec.
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), b.seed);
        ok = ec == std::errc() && end == t.data() + t.size();
        if (!ok) error = "seed needs a whole number 0 or more, not '" + t + "'";
    } else if (key == "delivery" && oneValue) {
        ok = words[1] == "timer" || words[1] == "worker";
        if (ok)
            b.delivery = words[1] == "timer" ? Delivery::Timer : Delivery::Worker;
        else
            error = "delivery must be timer or worker, not '" + words[1] + "'";
    } else {
        error = "unknown ad setting '" + key + "' with " + std::to_string(words.size() - 1) +
                " value(s); expected fill KIND RULE, latency S, init-latency S, length S, viewer "
                "watches|closes, "
                "show-fails on|off, seed N or delivery timer|worker";
    }
    if (ok) *this = b;
    return ok;
}

bool AdBehaviour::ApplyJson(std::string_view text, std::string& error) {
    // With exceptions turned off, broken text gives a discarded value instead of a throw, and
    // shares its error with valid JSON of another type, such as a list.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "not a JSON object";
        return false;
    }
    AdBehaviour b = *this;
    // Call this only with a key the loop below has just met: doc is const, and the const
    // operator[] must not be given a missing key.
    auto seconds = [&](const char* key, double& out, bool allowZero) {
        const auto& v = doc[key];
        // The type test has to come first, because get<double> throws on a text or a boolean.
        if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0 ||
            v.get<double>() > kMaxSeconds || (!allowZero && v.get<double>() == 0)) {
            error = std::string("\"") + key + "\" must be a number of seconds" +
                    (allowZero ? ", 0 or more" : ", more than 0") + " (at most a day)";
            return false;
        }
        out = v.get<double>();
        return true;
    };
    for (const auto& [key, value] : doc.items()) {
        bool ok = true;
        if (key == "fill") {
            if (value.is_string()) {
                ok = ApplyFill(b, "all", value.get<std::string>(), error);
            } else if (value.is_object()) {
                // "all" first, so that a named kind overrides it.
                if (value.contains("all"))
                    ok = value["all"].is_string() &&
                         ApplyFill(b, "all", value["all"].get<std::string>(), error);
                for (const auto& [kind, rule] : value.items()) {
                    // After the first failure the remaining rules are passed over, so its message
                    // is not overwritten.
                    if (!ok || kind == "all") continue;
                    if (!rule.is_string()) {
                        error = "fill of '" + kind + "' must be a text such as \"fail 2\"";
                        ok = false;
                    } else {
                        ok = ApplyFill(b, kind, rule.get<std::string>(), error);
                    }
                }
                // ApplyFill writes its own message when it refuses a rule; this one covers an
                // "all" that is not a text, where ApplyFill was not called.
                if (!ok && error.empty()) error = "fill of 'all' must be a text such as \"never\"";
            } else {
                error = "\"fill\" must be a text or an object of texts by ad kind";
                ok = false;
            }
        } else if (key == "latency") {
            ok = seconds("latency", b.latency, true);
        } else if (key == "init_latency") {
            ok = seconds("init_latency", b.initLatency, true);
        } else if (key == "length") {
            ok = seconds("length", b.length, false);
        } else if (key == "viewer") {
            ok = value.is_string() && (value == "watches" || value == "closes");
            if (ok)
                b.viewerWatches = value == "watches";
            else
                error = "\"viewer\" must be \"watches\" or \"closes\"";
        } else if (key == "show_fails") {
            ok = value.is_boolean();
            if (ok)
                b.showFails = value.get<bool>();
            else
                error = "\"show_fails\" must be true or false";
        } else if (key == "seed") {
            // The parser stores whole numbers without a minus sign as unsigned, so -1 and 1.0 are
            // both refused.
            ok = value.is_number_unsigned();
            if (ok)
                b.seed = value.get<std::uint64_t>();
            else
                error = "\"seed\" must be a whole number 0 or more";
        } else if (key == "delivery") {
            ok = value.is_string() && (value == "timer" || value == "worker");
            if (ok)
                b.delivery = value == "timer" ? Delivery::Timer : Delivery::Worker;
            else
                error = "\"delivery\" must be \"timer\" or \"worker\"";
        } else {
            error = "unknown setting \"" + key + "\"";
            ok = false;
        }
        // Leaving here drops the copy together with the keys already applied to it, so one bad key
        // cancels the good ones before it.
        if (!ok) return false;
    }
    *this = b;
    return true;
}

bool AdBehaviour::ApplyJsonFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (!ApplyJson(text.str(), error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

}  // namespace sdk
