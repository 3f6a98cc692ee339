#include "game/promo/CPFeedFilter.h"

namespace {

constexpr const char* kFields[] = {"imagelink", "storelink", "identifier"};

bool WellFormed(engine::XmlNode entry) {
    if (!entry.IsElement() || entry.Name() != "ad" || !entry.HasChildNodes()) return false;
    for (const char* field : kFields) {
        engine::XmlNode f = entry.SelectSingleNode(field);
        if (!f || f.InnerText().size() > CPFeedFilter::kMaxFieldLength) return false;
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
        engine::XmlNode next = n.NextSibling();
        bool drop = !WellFormed(n) || kept >= kMaxEntries;
        if (!drop) {
            const std::string id = n.SelectSingleNode("identifier").InnerText();
            drop = !id.empty() && id == ownId;
        }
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
