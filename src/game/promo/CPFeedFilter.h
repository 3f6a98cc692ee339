// The promotion feed's reading rules, apart from the manager so that tests, the fuzzer and the
// benchmark run them on plain text: load, keep only well-formed "ad" entries of each section,
// and drop the running game's own entry.
#pragma once

#include <cstddef>
#include <string_view>

#include "engine/files/XmlDocument.h"

class CPFeedFilter {
  public:
    // Entries past this many in one section, and entries with a field longer than
    // kMaxFieldLength, are dropped: a feed lists a handful of games with short links.
    static constexpr size_t kMaxEntries = 2048;
    static constexpr size_t kMaxFieldLength = 4096;

    struct Flags {
        bool loaded = false;  // the text was read and its root has children
        bool icon = false, rect = false, interstitial = false;
    };

    // Loads `text` into `doc` and filters its three sections in place.
    static Flags Load(engine::XmlDocument& doc, std::string_view text, std::string_view ownId);
    // Filters one section in place; true when an entry is left.
    static bool FilterSection(engine::XmlNode section, std::string_view ownId);
};
