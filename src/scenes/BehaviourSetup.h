// Set-up of the play scene's small behaviours: the traffic volume that follows the bus, the
// guidance arrow's looks, the exhaust smoke of each bus and the horn button's clips.
#pragma once

namespace engine {
class SceneObject;
}

namespace scenes {

// "TrafficHandler", a root trigger volume a little larger than a bus that follows the bus in
// play: traffic cars inside it are free to be pushed.
engine::SceneObject* AddTrafficHandler();
// A flat chevron pointing along the arrow's forward axis: "Shaft", "HeadLeft", "HeadRight".
void AddArrowLook(engine::SceneObject* arrow);
// "Exhaust" at the back of `bus`, low on the road side, with its smoke; the bus gets the
// behaviour that drives it from the engine and the throttle. `rest` is the origin's height
// above the road, `length` the bus's length.
void AddExhaust(engine::SceneObject* bus, float rest, float length);
// The horn behaviour with the game's horn clips on `button`, which carries the audio source.
void AddHorn(engine::SceneObject* button);
// The bus's engine, tyre and collision sounds on its "All Audio Sources" holder.
void AddDrivingSounds(engine::SceneObject* holder);

}  // namespace scenes
