// The network's behaviour settings: word form, JSON form, and that bad input changes nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "sdk/ads/AdBehaviour.h"

using sdk::AdBehaviour;
using sdk::AdKind;
using sdk::FillRule;

TEST(FillRule, ParsesEveryFormAndRefusesTheRest) {
    struct Case {
        const char* text;
        // No value means that the text must be refused.
        std::optional<FillRule> want;
    };
    // Each wanted rule gives all three values, the mode, the count of refusals and the chance,
    // even where the mode uses only one of them. "fail 3" must give a count of 3 and leave the
    // chance at 1.0; "chance 0.25" must leave the count at 0.
    const Case cases[] = {
        {"always", FillRule{FillRule::Mode::Always, 0, 1.0}},
        {"never", FillRule{FillRule::Mode::Never, 0, 0.0}},
        {"fail 3", FillRule{FillRule::Mode::FailThenFill, 3, 1.0}},
        {"  fail   0 ", FillRule{FillRule::Mode::FailThenFill, 0, 1.0}},
        {"chance 0.25", FillRule{FillRule::Mode::Chance, 0, 0.25}},
        {"chance 1", FillRule{FillRule::Mode::Chance, 0, 1.0}},
        {"fail -1", std::nullopt},
        {"fail 2x", std::nullopt},
        {"fail", std::nullopt},
        {"chance 1.5", std::nullopt},
        {"chance nan", std::nullopt},
        {"sometimes", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        std::string error;
        const std::optional<FillRule> got = FillRule::Parse(c.text, &error);
        EXPECT_EQ(got, c.want) << "'" << c.text << "'";
        // The error string is new for each row, so this demands a message for each refusal and
        // none for a rule that was accepted.
        EXPECT_EQ(got.has_value(), error.empty()) << "'" << c.text << "' error: " << error;
        if (got) {
            // The text itself need not come back the same, only the rule: "  fail   0 " may be
            // printed without its extra spaces. This call also leaves out the error argument.
            EXPECT_EQ(FillRule::Parse(got->ToString()), got) << "round trip of '" << c.text << "'";
        }
    }
}

TEST(AdBehaviour, WordSettingsChangeOneThingOrNothing) {
    // One object goes through the whole test, so the settings add up and the refused ones below
    // meet values that differ from the defaults.
    AdBehaviour b;
    std::string error;
    ASSERT_TRUE(b.Apply({"fill", "rewarded", "fail", "2"}, error)) << error;
    EXPECT_EQ(b.Fill(AdKind::Rewarded), (FillRule{FillRule::Mode::FailThenFill, 2, 1.0}));
    // Naming one kind leaves the others at their default, while "all" in the next step also
    // replaces the rule just given to rewarded ads.
    EXPECT_EQ(b.Fill(AdKind::Interstitial).mode, FillRule::Mode::Always);
    ASSERT_TRUE(b.Apply({"fill", "all", "never"}, error)) << error;
    for (const auto& rule : b.fill) EXPECT_EQ(rule.mode, FillRule::Mode::Never);
    ASSERT_TRUE(b.Apply({"latency", "0"}, error));
    ASSERT_TRUE(b.Apply({"length", "2.5"}, error));
    ASSERT_TRUE(b.Apply({"viewer", "closes"}, error));
    ASSERT_TRUE(b.Apply({"show-fails", "on"}, error));
    ASSERT_TRUE(b.Apply({"seed", "42"}, error));
    ASSERT_TRUE(b.Apply({"delivery", "worker"}, error));
    // A latency of 0 is accepted, but a length of 0 is among the refused rows below.
    EXPECT_EQ(b.latency, 0);
    EXPECT_EQ(b.length, 2.5);
    EXPECT_FALSE(b.viewerWatches);
    EXPECT_TRUE(b.showFails);
    EXPECT_EQ(b.seed, 42u);
    EXPECT_EQ(b.delivery, AdBehaviour::Delivery::Worker);

    // The rows cover an empty list, an unknown kind, setting or word, a value that is missing and
    // numbers out of range. "chance 2" is refused because a chance ends at 1.
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"fill", "popup", "never"},
        {"fill", "rewarded"},
        {"fill", "rewarded", "chance", "2"},
        {"latency", "-1"},
        {"latency", "soon"},
        {"length", "0"},
        {"viewer", "sleeps"},
        {"show-fails", "yes"},
        {"seed", "-3"},
        {"delivery", "post"},
        {"volume", "3"},
        {"latency"},
    };
    for (const auto& words : bad) {
        const AdBehaviour before = b;
        std::string why;
        // The empty row has no first word, so the message must not read words[0] for it.
        EXPECT_FALSE(b.Apply(words, why)) << (words.empty() ? "" : words[0]);
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(b.length, before.length);
        EXPECT_EQ(b.latency, before.latency);
        EXPECT_EQ(b.fill, before.fill);
    }
}

TEST(AdBehaviour, JsonSettingsAllOrNothing) {
    AdBehaviour b;
    std::string error;
    // "all" sets the rule for each kind and "rewarded" then holds for its own: interstitials never
    // fill and rewarded ads fail once. The JSON key is show_fails with an underscore, while the
    // word form is show-fails.
    ASSERT_TRUE(b.ApplyJson(R"({"fill": {"all": "never", "rewarded": "fail 1"}, "latency": 1.5,
        "length": 3, "viewer": "closes", "show_fails": true, "seed": 7, "delivery": "timer"})",
                            error))
        << error;
    EXPECT_EQ(b.Fill(AdKind::Interstitial).mode, FillRule::Mode::Never);
    EXPECT_EQ(b.Fill(AdKind::Rewarded), (FillRule{FillRule::Mode::FailThenFill, 1, 1.0}));
    EXPECT_EQ(b.latency, 1.5);
    EXPECT_EQ(b.length, 3);
    EXPECT_FALSE(b.viewerWatches);
    EXPECT_TRUE(b.showFails);
    EXPECT_EQ(b.seed, 7u);

    // Several rows pair a good value with a bad one. In the last, latency 9 is valid but the
    // viewer is not, so latency must stay at 1.5. The misspelt "lenght" shows that an unknown key
    // refuses the whole text instead of being skipped.
    const char* bad[] = {
        "not json",
        "[1, 2]",
        R"({"latency": 1, "lenght": 2})",
        R"({"latency": "1"})",
        R"({"length": 0})",
        R"({"fill": {"rewarded": 3}})",
        R"({"fill": {"popup": "never"}})",
        R"({"fill": {"all": 1}})",
        R"({"fill": 1})",
        R"({"seed": -1})",
        R"({"show_fails": "yes"})",
        R"({"latency": 9, "viewer": "sleeps"})",
    };
    for (const char* text : bad) {
        // Each row works on a new copy, so a row that wrongly changed something cannot disturb the
        // rows after it.
        AdBehaviour copy = b;
        std::string why;
        EXPECT_FALSE(copy.ApplyJson(text, why)) << text;
        EXPECT_FALSE(why.empty()) << text;
        EXPECT_EQ(copy.latency, b.latency) << text << ": a refused file must change nothing";
        EXPECT_EQ(copy.fill, b.fill) << text;
    }
}

TEST(AdBehaviour, FileErrorsNameTheFile) {
    AdBehaviour b;
    std::string error;
    EXPECT_FALSE(b.ApplyJsonFile("/nonexistent/ads.json", error));
    EXPECT_NE(error.find("/nonexistent/ads.json"), std::string::npos) << error;

    const std::string path = ::testing::TempDir() + "ads_behaviour_test.json";
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // ApplyJsonFile reads it. Opening the same path again further down replaces the old text.
    std::ofstream(path) << R"({"length": -2})";
    EXPECT_FALSE(b.ApplyJsonFile(path, error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    // The message has to name both the file and the setting at fault.
    EXPECT_NE(error.find("length"), std::string::npos) << error;
    std::ofstream(path) << R"({"length": 2})";
    EXPECT_TRUE(b.ApplyJsonFile(path, error)) << error;
    EXPECT_EQ(b.length, 2);
    std::remove(path.c_str());
}
