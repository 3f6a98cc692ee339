/*
 * Keeps one process-wide list of overlays sorted by order and sends each call through it: layout
 * and paint from bottom to top, presses, keys and pad buttons from top to bottom until one overlay
 * returns true. The list holds plain pointers and owns nothing; the destructor takes an overlay
 * out. Both walks run over a copy and check the live list before each call.
 */
#include "engine/ui/ScreenOverlay.h"

#include <algorithm>

namespace engine {
namespace {

struct Entry {
    ScreenOverlay* overlay;
    int order;
};

// Built on first use, so it outlives overlays that are static objects registered later.
std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}

// Compares addresses without reading through them, so it can be asked about an overlay that has
// been destroyed since the copy was made.
bool Listed(const ScreenOverlay* o) {
    const auto& entries = Entries();
    return std::any_of(entries.begin(), entries.end(),
                       [o](const Entry& e) { return e.overlay == o; });
}

// Over a copy, skipping any that left meanwhile: an overlay may register, unregister or destroy
// others while it is called.
template <class Fn>
bool TopFirst(Fn fn) {
    std::vector<ScreenOverlay*> all = ScreenOverlay::Registered();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (Listed(*it) && fn(**it)) return true;
    return false;
}

template <class Fn>
void BottomFirst(Fn fn) {
    for (ScreenOverlay* o : ScreenOverlay::Registered())
        if (Listed(o)) fn(*o);
}

}  // namespace

ScreenOverlay::~ScreenOverlay() { Unregister(this); }

void ScreenOverlay::Register(ScreenOverlay* overlay, int order) {
    if (!overlay) return;
    // Dropping the old entry first keeps one entry per overlay and lets a second call change its
    // order.
    Unregister(overlay);
    auto& entries = Entries();
    // upper_bound lands after equal orders: with 0, 0, 5 listed, a new 0 goes in at index 2, above
    // the older zeros.
    auto at = std::upper_bound(entries.begin(), entries.end(), order,
                               [](int o, const Entry& e) { return o < e.order; });
    entries.insert(at, {overlay, order});
}

void ScreenOverlay::Unregister(ScreenOverlay* overlay) {
    // Does nothing for an overlay that is not listed, so the destructor can call it after an
    // earlier Unregister.
    std::erase_if(Entries(), [overlay](const Entry& e) { return e.overlay == overlay; });
}

std::vector<ScreenOverlay*> ScreenOverlay::Registered() {
    std::vector<ScreenOverlay*> out;
    for (const Entry& e : Entries()) out.push_back(e.overlay);
    return out;
}

void ScreenOverlay::LayoutAll(const OverlayScreen& screen) {
    BottomFirst([&](ScreenOverlay& o) { o.Layout(screen); });
}

void ScreenOverlay::PaintAll(OverlayPainter& painter, const OverlayScreen& screen) {
    BottomFirst([&](ScreenOverlay& o) { o.Paint(painter, screen); });
}

bool ScreenOverlay::OfferPress(Vector2 p, const OverlayScreen& screen) {
    return TopFirst([&](ScreenOverlay& o) { return o.Press(p, screen); });
}

bool ScreenOverlay::OfferKey(const std::string& name) {
    return TopFirst([&](ScreenOverlay& o) { return o.Key(name); });
}

bool ScreenOverlay::OfferPadButton(const std::string& name) {
    return TopFirst([&](ScreenOverlay& o) { return o.PadButton(name); });
}

}  // namespace engine
