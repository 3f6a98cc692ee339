// Fuzz target: promotion feed text -> filtered sections. Whatever the text, reading it must not
// crash, and a section reported ready holds only well-formed entries, none of them the game's own.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/files/XmlDocument.h"
#include "game/promo/CPFeedFilter.h"

namespace {

constexpr std::string_view kOwn = "com.rallybus.citybus";

void Check(bool ok) {
    if (!ok) std::abort();
}

void CheckSection(engine::XmlNode root, const char* name, bool ready) {
    engine::XmlNode section = root.SelectSingleNode(name);
    if (!ready) return;
    Check(static_cast<bool>(section));
    size_t count = 0;
    for (engine::XmlNode n = section.FirstChild(); n; n = n.NextSibling()) {
        ++count;
        Check(n.IsElement() && n.Name() == "ad");
        for (const char* field : {"imagelink", "storelink", "identifier"}) {
            engine::XmlNode f = n.SelectSingleNode(field);
            Check(f && f.InnerText().size() <= CPFeedFilter::kMaxFieldLength);
        }
        const std::string id = n.SelectSingleNode("identifier").InnerText();
        Check(id.empty() || id != kOwn);
    }
    Check(count > 0 && count <= CPFeedFilter::kMaxEntries);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::XmlDocument doc;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CPFeedFilter::Flags f = CPFeedFilter::Load(doc, text, kOwn);
    if (!f.loaded) return 0;
    engine::XmlNode root = doc.DocumentElement();
    CheckSection(root, "bannericonads", f.icon);
    CheckSection(root, "bannerrectads", f.rect);
    CheckSection(root, "interstitialads", f.interstitial);
    return 0;
}
