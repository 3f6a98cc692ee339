// A full-screen layer over the scene, registered by whoever owns it (an SDK, the game). A window
// backend paints the registered overlays after the scene and its UI, and offers each pointer
// press, key and pad button to them first, top overlay first: what an overlay takes reaches
// neither the scene's UI nor the input axes. A run without a window never calls them.
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/ui/OverlayPainter.h"

namespace engine {

// The window an overlay covers: its size in pixels and the pixels per unit of a 1280x720 screen.
struct OverlayScreen {
    float width = 1280;
    float height = 720;
    float scale = 1;
};

class ScreenOverlay {
  public:
    virtual ~ScreenOverlay();

    // Once a frame before anything is drawn, with the window it will cover.
    virtual void Layout(const OverlayScreen&) {}
    virtual void Paint(OverlayPainter& painter, const OverlayScreen& screen) = 0;
    // A primary pointer press at `p` (window pixels); true when the overlay takes it.
    virtual bool Press(Vector2 p, const OverlayScreen& screen) = 0;
    // A key going down, by its input name ("Escape", "W"); true when taken.
    virtual bool Key(const std::string&) { return false; }
    // A pad button going down, by its input name ("Gamepad A"); true when taken.
    virtual bool PadButton(const std::string&) { return false; }

    // Overlays paint in ascending `order` (later registrations above equals) and are asked in
    // the reverse. Registering again moves an overlay; an overlay leaves when it is destroyed.
    static void Register(ScreenOverlay* overlay, int order = 0);
    static void Unregister(ScreenOverlay* overlay);
    static std::vector<ScreenOverlay*> Registered();  // bottom to top

    // What a backend does with them.
    static void LayoutAll(const OverlayScreen& screen);
    static void PaintAll(OverlayPainter& painter, const OverlayScreen& screen);
    static bool OfferPress(Vector2 p, const OverlayScreen& screen);
    static bool OfferKey(const std::string& name);
    static bool OfferPadButton(const std::string& name);
};

}  // namespace engine
