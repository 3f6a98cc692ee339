// What a backend (headless or desktop) provides to the engine: events, drawing, the network's
// reachability, opening links and the window's state.
#pragma once

#include <string>

namespace engine {

class World;

enum class NetworkReachability { NotReachable, ViaCarrier, ViaLocalArea };

class Platform {
  public:
    virtual ~Platform() = default;
    virtual const char* Name() const = 0;
    // Reads window and input events; false once the player closed the game.
    virtual bool PumpEvents() { return true; }
    virtual void Render(World&) {}
    virtual NetworkReachability Reachability() = 0;
    // Hands the link to the system's opener; false when it could not.
    virtual bool OpenUrl(const std::string& url) = 0;
    // The window's full-screen state and whether its swaps wait for the display; a backend
    // without a window has nothing to change.
    virtual void SetFullScreen(bool) {}
    virtual void SetVsync(bool) {}
};

}  // namespace engine
