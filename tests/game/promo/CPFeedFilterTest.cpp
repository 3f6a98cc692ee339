// The feed's reading rules over small feeds: which entries survive, in which positions, and
// which sections count as ready.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/files/XmlDocument.h"
#include "game/promo/CPFeedFilter.h"

namespace {

// The running game's identifier as passed to Load; an entry carrying exactly this text is dropped.
constexpr const char* kOwn = "com.rallybus.citybus";

// Builds an entry with the three fields the filter asks for. The tag can be varied to give a
// complete entry whose element name alone is wrong.
std::string Ad(const std::string& id, const std::string& tag = "ad") {
    return "<" + tag + "><imagelink>https://cdn.example/" + id + ".png</imagelink><storelink>" +
           "https://store.example/" + id + "</storelink><identifier>" + id + "</identifier></" +
           tag + ">";
}

// The identifiers left in a section, in order.
std::vector<std::string> Ids(engine::XmlNode section) {
    // The children are read without looking at their names, so an entry that should have gone
    // shows up in the list. Comparing whole lists checks number and order together.
    std::vector<std::string> out;
    for (engine::XmlNode n : section.ChildNodes())
        out.push_back(n.SelectSingleNode("identifier").InnerText());
    return out;
}

// Opens the elements first and closes them afterwards, so a depth of 2 gives <n><n></n></n>. The
// text stays well formed, and a refusal can only be due to the depth.
std::string Nested(int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += "<n>";
    for (int i = 0; i < depth; ++i) s += "</n>";
    return s;
}

// Each case fills the icon section alone and names the identifiers that must be left. Names and
// identifiers are compared exactly: neither letter case nor surrounding blanks are evened out.
TEST(CPFeedFilter, EntriesThatSurviveTheFilter) {
    using Ids_ = std::vector<std::string>;
    struct Case {
        const char* what;
        std::string icons;  // the content of "bannericonads"
        Ids_ kept;
    } cases[] = {
        {"two good entries", Ad("a") + Ad("b"), {"a", "b"}},
        {"an entry lacking storelink",
         "<ad><imagelink>x</imagelink><identifier>b</identifier></ad>" + Ad("c"),
         {"c"}},
        {"an entry lacking imagelink",
         "<ad><storelink>x</storelink><identifier>b</identifier></ad>",
         {}},
        {"an entry lacking identifier",
         "<ad><imagelink>x</imagelink><storelink>y</storelink></ad>",
         {}},
        {"an element Ad of another case", Ad("x", "Ad") + Ad("a"), {"a"}},
        {"an empty ad element", "<ad/>" + Ad("a"), {"a"}},
        {"a comment and text between entries, positions counted without them",
         "<!-- first -->" + Ad("a") + "stray text" + Ad("b") + "<![CDATA[c]]>",
         {"a", "b"}},
        {"an empty identifier stays",
         "<ad><imagelink>x</imagelink><storelink>y</storelink><identifier/></ad>",
         {""}},
        {"blanks around the own identifier do not match",
         "<ad><imagelink>x</imagelink><storelink>y</storelink><identifier> " + std::string(kOwn) +
             " </identifier></ad>",
         {std::string(" ") + kOwn + " "}},
        {"the running game's own entry goes", Ad(kOwn) + Ad("a"), {"a"}},
        {"another case of the own identifier stays",
         Ad("COM.rallybus.citybus"),
         {"COM.rallybus.citybus"}},
        {"extra fields are ignored, the first of a name counts",
         "<ad><extra/><identifier>first</identifier><imagelink>x</imagelink><storelink>y"
         "</storelink><identifier>second</identifier></ad>",
         {"first"}},
        {"a field longer than the cap",
         "<ad><imagelink>" + std::string(CPFeedFilter::kMaxFieldLength + 1, 'x') +
             "</imagelink><storelink>y</storelink><identifier>long</identifier></ad>" + Ad("a"),
         {"a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::XmlDocument doc;
        const std::string text = "<cpads><bannericonads>" + c.icons + "</bannericonads></cpads>";
        // Load parses into the document and removes the rejected entries from it, so the survivors
        // are read from the same document afterwards.
        CPFeedFilter::Flags f = CPFeedFilter::Load(doc, text, kOwn);
        // The feed counts as loaded even when no entry survives; only the section's flag tells
        // whether something is left to show.
        EXPECT_TRUE(f.loaded);
        // The flag depends on entries left, not on what they hold: the entry with an empty
        // identifier gives a list of one empty string, which is not an empty list, so the flag is
        // set.
        EXPECT_EQ(f.icon, !c.kept.empty());
        EXPECT_EQ(Ids(doc.DocumentElement().SelectSingleNode("bannericonads")), c.kept);
    }
}

// The loaded flag speaks for the document and the other three for their sections. A section that
// is absent, empty or emptied by the filter clears its own flag only, while a document that is
// refused clears all four, even if a good entry stood before the fault.
TEST(CPFeedFilter, SectionFlags) {
    struct Case {
        const char* what;
        std::string text;
        bool loaded, icon, rect, inter;
    } cases[] = {
        {"three sections",
         "<r><bannericonads>" + Ad("a") + "</bannericonads><bannerrectads>" + Ad("b") +
             "</bannerrectads><interstitialads>" + Ad("c") + "</interstitialads></r>",
         true, true, true, true},
        {"the own entry alone empties only its section",
         "<r><bannericonads>" + Ad(kOwn) + "</bannericonads><bannerrectads>" + Ad("b") +
             "</bannerrectads></r>",
         true, false, true, false},
        {"a section left empty", "<r><bannericonads></bannericonads></r>", true, false, false,
         false},
        {"a section of another case", "<r><BannerIconAds>" + Ad("a") + "</BannerIconAds></r>", true,
         false, false, false},
        {"the first section of a name counts",
         "<r><bannericonads/><bannericonads>" + Ad("a") + "</bannericonads></r>", true, false,
         false, false},
        {"a root without children", "<r/>", false, false, false, false},
        {"a root holding only text", "<r>text</r>", true, false, false, false},
        {"text that is not XML", "this is not a feed", false, false, false, false},
        {"an unclosed element", "<r><bannericonads>" + Ad("a"), false, false, false, false},
        {"an empty answer", "", false, false, false, false},
        {"a DOCTYPE with an entity",
         "<!DOCTYPE r [<!ENTITY e \"x\">]><r><bannericonads>" + Ad("a") + "</bannericonads></r>",
         false, false, false, false},
        {"nesting 300 deep",
         "<r><bannericonads>" + Ad("a") + "</bannericonads>" + Nested(300) + "</r>", false, false,
         false, false},
        {"nesting 100000 deep",
         "<r><bannericonads>" + Ad("a") + "</bannericonads>" + Nested(100000) + "</r>", false,
         false, false, false},
        {"nesting 300 deep inside an entry",
         "<r><bannericonads><ad><imagelink>x</imagelink><storelink>y</storelink><identifier>z"
         "</identifier>" +
             Nested(300) + "</ad></bannericonads></r>",
         false, false, false, false},
        {"nesting 250 deep is read",
         "<r><bannericonads>" + Ad("a") + "</bannericonads>" + Nested(250) + "</r>", true, true,
         false, false},
    };
    // The depth cases put the limit between 250 nested elements, which are read, and 300, which
    // are refused wherever they stand, inside an entry too. The case of 100000 would exhaust the
    // stack of a reader that recursed without a limit.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::XmlDocument doc;
        CPFeedFilter::Flags f = CPFeedFilter::Load(doc, c.text, kOwn);
        EXPECT_EQ(f.loaded, c.loaded);
        EXPECT_EQ(f.icon, c.icon);
        EXPECT_EQ(f.rect, c.rect);
        EXPECT_EQ(f.interstitial, c.inter);
    }
}

TEST(CPFeedFilter, EntriesPastTheCapAreDropped) {
    std::string icons;
    // Identifiers count up from 0, so they tell which entries were kept and not just how many.
    // Five too many are supplied.
    for (size_t i = 0; i < CPFeedFilter::kMaxEntries + 5; ++i) icons += Ad(std::to_string(i));
    engine::XmlDocument doc;
    ASSERT_TRUE(
        CPFeedFilter::Load(doc, "<r><bannericonads>" + icons + "</bannericonads></r>", kOwn).icon);
    std::vector<std::string> ids = Ids(doc.DocumentElement().SelectSingleNode("bannericonads"));
    // This has to stop the test on failure, because back() on an empty list is undefined.
    ASSERT_EQ(ids.size(), CPFeedFilter::kMaxEntries);
    // Counting from 0, the last entry within the cap has the number kMaxEntries - 1; any other
    // value would mean entries were dropped from the front or the middle.
    EXPECT_EQ(ids.back(), std::to_string(CPFeedFilter::kMaxEntries - 1));
}

TEST(CPFeedFilter, FieldTextIsKeptWhole) {
    engine::XmlDocument doc;
    // The image link has line breaks and blanks around it, and the store link mixes an entity with
    // a CDATA section. ASSERT is used because the reads below need the entry to be there.
    ASSERT_TRUE(CPFeedFilter::Load(doc,
                                   "<r><bannericonads><ad><imagelink>\n  https://a/b.png\n"
                                   "</imagelink><storelink>x&amp;<![CDATA[<y>]]></storelink>"
                                   "<identifier>i</identifier></ad></bannericonads></r>",
                                   kOwn)
                    .icon);
    // No text stands between the section's tag and its entry, so the first child is the entry
    // itself.
    engine::XmlNode ad = doc.DocumentElement().SelectSingleNode("bannericonads").FirstChild();
    EXPECT_EQ(ad.SelectSingleNode("imagelink").InnerText(), "\n  https://a/b.png\n");
    // The entity is decoded and the CDATA content joined on as it stands: "x&amp;" gives "x&", and
    // "<y>" follows it unparsed.
    EXPECT_EQ(ad.SelectSingleNode("storelink").InnerText(), "x&<y>");
}

}  // namespace
