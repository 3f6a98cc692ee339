/*
 * Prunes a parsed feed in place, so that later readers can take any remaining child of a section
 * as a complete entry. Load parses the text and passes each section it finds to FilterSection,
 * which asks WellFormed about every child; a missing section leaves its flag false.
 */
#include "game/promo/CPFeedFilter.h"

namespace {

// The entry's first "imagelink", "storelink" and "identifier" children, found in one pass.
struct Fields {
    engine::XmlNode image, store, id;
};

bool WellFormed(engine::XmlNode entry, Fields* f) {
    if (!entry.IsElement() || entry.Name() != "ad") return false;
    engine::XmlNode c = entry.FirstChild();
    if (!c) return false;
    for (; c; c = c.NextSibling()) {
        std::string_view name = c.Name();
        if (name.empty()) continue;
        // The first child of each name counts. A second "imagelink" matches no branch and is
        // ignored, and the entry is still accepted.
        if (!f->image && name == "imagelink")
            f->image = c;
        else if (!f->store && name == "storelink")
            f->store = c;
        else if (!f->id && name == "identifier")
            f->id = c;
    }
    if (!f->image || !f->store || !f->id) return false;
    for (engine::XmlNode field : {f->image, f->store, f->id}) {
        // The limit is inclusive: 4096 passes, 4097 drops the whole entry.
        if (field.InnerTextSize() > CPFeedFilter::kMaxFieldLength) return false;
    }
    return true;
}

}  // namespace

bool CPFeedFilter::FilterSection(engine::XmlNode section, std::string_view ownId) {
    if (!section.HasChildNodes()) return false;
    // Walking by sibling removes the same nodes as walking by index and keeping the index after
    // a removal, without the index lookups.
    size_t kept = 0;
    for (engine::XmlNode n = section.FirstChild(); n;) {
        // Taken before the removal, because a removed node no longer leads to its siblings.
        engine::XmlNode next = n.NextSibling();
        Fields f;
        // Only kept entries count towards the limit, so malformed ones use up no room. WellFormed
        // runs first because the identifier test below needs the fields it fills.
        bool drop = !WellFormed(n, &f) || kept >= kMaxEntries;
        // With an empty ownId no entry is treated as the game's own.
        if (!drop && !ownId.empty()) drop = f.id.InnerTextIs(ownId);
        if (drop) {
            section.RemoveChild(n);
        } else {
            ++kept;
        }
        n = next;
    }
    return kept > 0;
}

CPFeedFilter::Flags CPFeedFilter::Load(engine::XmlDocument& doc, std::string_view text,
                                       std::string_view ownId) {
    Flags flags;
    if (!doc.LoadXml(text)) return flags;
    engine::XmlNode root = doc.DocumentElement();
    if (!root.HasChildNodes()) return flags;
    flags.loaded = true;
    if (auto s = root.SelectSingleNode("bannericonads")) flags.icon = FilterSection(s, ownId);
    if (auto s = root.SelectSingleNode("bannerrectads")) flags.rect = FilterSection(s, ownId);
    if (auto s = root.SelectSingleNode("interstitialads"))
        flags.interstitial = FilterSection(s, ownId);
    return flags;
}
