// The tween package: scale-to, rotate-by (in full turns per axis), shake-position and
// punch-position on a scene object or a UI rectangle, with a duration, an ease curve, a loop
// kind and a completion call. Tweens advance with game time (or real time when asked) after the
// frame's late updates; a finished or stopped tween is dropped at once and costs nothing after.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "engine/math/Vector3.h"
#include "packages/tween/Ease.h"

namespace engine {
class Component;
class SceneObject;
}  // namespace engine

namespace pkg::tween {

// None plays once; Restart replays from the start without end; BackAndForth plays forward,
// then backward, without end.
enum class LoopType { None, Restart, BackAndForth };

struct TweenState;

// Set-up of one started tween; every call after the tween has ended does nothing.
class TweenHandle {
  public:
    TweenHandle() = default;
    explicit TweenHandle(std::weak_ptr<TweenState> state) : state_(std::move(state)) {}
    TweenHandle& SetEase(Ease ease);
    TweenHandle& SetLoop(LoopType loop);
    TweenHandle& SetRealTime(bool realTime = true);
    // Called once when a tween that plays once ends, unless the receiver is gone by then.
    TweenHandle& OnComplete(engine::Component* receiver, std::function<void()> call);
    bool Running() const;

  private:
    std::weak_ptr<TweenState> state_;
};

class Tweens {
  public:
    // Absolute local scale.
    static TweenHandle ScaleTo(engine::SceneObject* target, engine::Vector3 scale, float seconds);
    // A scale tween that names no scale: it changes nothing and serves as a timer.
    static TweenHandle Timer(engine::SceneObject* target, float seconds);
    // Turns the local rotation by whole turns per axis (1 = 360 degrees), applied z, x, y.
    static TweenHandle RotateBy(engine::SceneObject* target, engine::Vector3 turns, float seconds);
    // Displacements that fade back to the start; a UI rectangle moves by its anchored position
    // (x and y), any other object by its local position.
    static TweenHandle ShakePosition(engine::SceneObject* target, engine::Vector3 amount,
                                     float seconds);
    static TweenHandle PunchPosition(engine::SceneObject* target, engine::Vector3 amount,
                                     float seconds);

    // Every tween of the object, and of all its descendants when asked. Stop drops them where
    // they are, without their completion calls.
    static void Pause(engine::SceneObject* target, bool withChildren);
    static void Resume(engine::SceneObject* target, bool withChildren);
    static void Stop(engine::SceneObject* target, bool withChildren);

    // Tweens still running in the current world, in all or on one object.
    static std::size_t RunningCount();
    static std::size_t CountOn(const engine::SceneObject* target);
};

}  // namespace pkg::tween
