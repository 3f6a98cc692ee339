/*
 * Forwards every call to the clock of whichever world is current, so no time state is kept here
 * and the answers change with the current world.
 */
#include "engine/time/Time.h"

#include "engine/core/World.h"

namespace engine {

float Time::DeltaTime() { return World::Current().GetClock().deltaTime; }
float Time::UnscaledDeltaTime() { return World::Current().GetClock().unscaledDeltaTime; }
double Time::GameTime() { return World::Current().GetClock().gameTime; }
double Time::RealTime() { return World::Current().GetClock().realTime; }
float Time::TimeScale() { return World::Current().GetClock().timeScale; }
void Time::SetTimeScale(float scale) {
    // A negative scale is stored as 0, while 0.5 or 2 is stored as given.
    World::Current().GetClock().timeScale = scale < 0 ? 0 : scale;
}
uint64_t Time::FrameCount() { return World::Current().GetClock().frameCount; }

}  // namespace engine
