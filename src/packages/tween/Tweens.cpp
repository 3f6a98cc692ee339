/*
 * Runs timed changes of scale, rotation and position on scene objects. The calls in Tweens go
 * through Start, which records the object's starting values in a shared TweenState and adds it to
 * the current world's TweenSystem; the returned handle holds it only weakly. EndFrame adds the
 * frame's time to the unpaused tweens, turns it into eased progress and writes a value computed
 * from the start, so rounding errors do not build up. Finished tweens leave the list before their
 * completion calls run. Pause, Resume and Stop walk the same list and set flags on the state.
 */
#include "packages/tween/Tweens.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/core/WorldSystem.h"
#include "engine/math/Quaternion.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"

namespace pkg::tween {

using engine::Quaternion;
using engine::SceneObject;
using engine::Vector3;

enum class Kind { Scale, Timer, Rotate, Shake, Punch };

struct TweenState {
    Kind kind = Kind::Timer;
    engine::Ref<SceneObject> target;
    Vector3 amount;  // target scale, turns, or displacement
    float seconds = 0;
    Ease ease = Ease::Linear;
    LoopType loop = LoopType::None;
    bool realTime = false;
    bool paused = false;
    bool done = false;
    // Double, because a looping tween keeps adding small frame steps for as long as it runs.
    double elapsed = 0;
    // Where the object was when the tween started.
    Vector3 startScale, startPosition;
    engine::Vector2 startAnchored;
    Quaternion startRotation;
    engine::Ref<engine::Component> receiver;
    std::function<void()> onComplete;
};

namespace {

constexpr float kPi = 3.14159265358979f;

// Runs the tweens of one world after its late updates.
class TweenSystem : public engine::WorldSystem {
  public:
    std::vector<std::shared_ptr<TweenState>> tweens;

    void EndFrame() override {
        if (tweens.empty()) return;
        const float gameDt = engine::Time::DeltaTime();
        const float realDt = engine::Time::UnscaledDeltaTime();
        std::vector<std::shared_ptr<TweenState>> finished;
        // Completion calls may start tweens: work on a copy, then drop what ended.
        std::vector<std::shared_ptr<TweenState>> current = tweens;
        for (const auto& t : current) {
            if (t->done) continue;
            // The object is gone: the tween ends without being added to finished, so its
            // completion call does not run.
            if (!t->target) {
                t->done = true;
                continue;
            }
            // Time does not add up while paused, so a resumed tween goes on from the same
            // progress.
            if (t->paused) continue;
            t->elapsed += t->realTime ? realDt : gameDt;
            Advance(*t);
            if (t->done) finished.push_back(t);
        }
        // Dropping before the calls lets a completion call start, stop or count tweens without
        // meeting the ended ones.
        std::erase_if(tweens, [](const auto& t) { return t->done; });
        for (const auto& t : finished) {
            if (t->onComplete && t->receiver) {
                // Moved out first, so the running function stays intact even if the call sets a
                // new OnComplete on its own handle.
                auto call = std::move(t->onComplete);
                call();
            }
        }
    }

    // Turns elapsed time into progress p and applies it; the target must be alive, since Apply
    // uses it unchecked. A duration of zero or less gives p = 1 and ends at once, even for a
    // looping tween.
    static void Advance(TweenState& t) {
        float p = 1;
        if (t.seconds > 0) {
            const double cycles = t.elapsed / t.seconds;
            switch (t.loop) {
                case LoopType::None:
                    p = static_cast<float>(std::min(cycles, 1.0));
                    if (cycles >= 1) t.done = true;
                    break;
                case LoopType::Restart:
                    // Only the fraction counts: 2.25 cycles give p = 0.25.
                    p = static_cast<float>(cycles - std::floor(cycles));
                    break;
                case LoopType::BackAndForth: {
                    // Odd cycles run backward: at 1.25 cycles whole is 1 and part is 0.25, so p =
                    // 0.75.
                    const double whole = std::floor(cycles);
                    const float part = static_cast<float>(cycles - whole);
                    p = std::fmod(whole, 2.0) == 0 ? part : 1 - part;
                    break;
                }
            }
        } else {
            t.done = true;
        }
        Apply(t, p);
    }

    static void Apply(TweenState& t, float p) {
        SceneObject* o = t.target.Get();
        const float e = Evaluate(t.ease, p);
        switch (t.kind) {
            case Kind::Timer:
                break;
            case Kind::Scale:
                // From 1 to 3, e = 0.5 gives 2; an ease that overshoots 1 goes past the target
                // scale.
                o->SetLocalScale(t.startScale + (t.amount - t.startScale) * e);
                break;
            case Kind::Rotate: {
                // Half a turn at e = 0.5 gives 90 degrees from the starting rotation.
                const Vector3 deg = t.amount * (360.0f * e);
                o->SetLocalRotation(t.startRotation * Quaternion::Euler(deg.x, deg.y, deg.z));
                break;
            }
            case Kind::Shake:
            case Kind::Punch: {
                // For a punch, e = 0.25 gives 0.75 of the amount, 0.5 gives zero and 0.75 gives
                // -0.25, the rebound; both kinds are back at zero offset when e reaches 1.
                Vector3 off;
                if (t.kind == Kind::Shake) {
                    // Ten swings per run, each axis out of phase, fading with the eased progress.
                    const float fade = 1 - e;
                    const float w = 2 * kPi * 10 * p;
                    off = {t.amount.x * std::sin(w) * fade, t.amount.y * std::sin(w + 2.1f) * fade,
                           t.amount.z * std::sin(w + 4.2f) * fade};
                } else {
                    // Out along the amount and back, with a smaller rebound.
                    off = t.amount * (std::sin(e * 2 * kPi) * (1 - e));
                }
                if (auto* rect = o->GetComponent<engine::RectTransform>())
                    rect->anchoredPosition = t.startAnchored + engine::Vector2(off.x, off.y);
                else
                    o->SetLocalPosition(t.startPosition + off);
                break;
            }
        }
    }
};

TweenSystem* System() {
    if (!engine::World::HasCurrent()) return nullptr;
    return &engine::World::Current().System<TweenSystem>();
}

// Start values are taken now, not on the first frame, and later writes are absolute: when two
// tweens move one object, the later in the list wins. Without a world or a target the handle is
// empty and its setters do nothing.
TweenHandle Start(Kind kind, SceneObject* target, Vector3 amount, float seconds) {
    TweenSystem* system = System();
    if (!system || !target) return {};
    auto t = std::make_shared<TweenState>();
    t->kind = kind;
    t->target = target;
    t->amount = amount;
    t->seconds = seconds;
    t->startScale = target->LocalScale();
    t->startPosition = target->LocalPosition();
    t->startRotation = target->LocalRotation();
    if (auto* rect = target->GetComponent<engine::RectTransform>())
        t->startAnchored = rect->anchoredPosition;
    system->tweens.push_back(t);
    return TweenHandle(t);
}

// Climbs from o through its parents looking for root; a null o, from a tween whose object is gone,
// matches nothing.
bool Covers(const SceneObject* root, const SceneObject* o, bool withChildren) {
    if (o == root) return true;
    if (!withChildren) return false;
    for (const SceneObject* p = o ? o->Parent() : nullptr; p; p = p->Parent())
        if (p == root) return true;
    return false;
}

// f must not add or remove tweens, because the live list is being walked.
template <class F>
void ForEachOn(SceneObject* target, bool withChildren, F f) {
    TweenSystem* system = System();
    if (!system || !target) return;
    for (const auto& t : system->tweens)
        if (!t->done && Covers(target, t->target.Get(), withChildren)) f(*t);
}

}  // namespace

TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (auto s = state_.lock()) s->ease = ease;
    return *this;
}
TweenHandle& TweenHandle::SetLoop(LoopType loop) {
    if (auto s = state_.lock()) s->loop = loop;
    return *this;
}
TweenHandle& TweenHandle::SetRealTime(bool realTime) {
    if (auto s = state_.lock()) s->realTime = realTime;
    return *this;
}
// Replaces any earlier receiver and call; a null receiver keeps the call from ever running.
TweenHandle& TweenHandle::OnComplete(engine::Component* receiver, std::function<void()> call) {
    if (auto s = state_.lock()) {
        s->receiver = receiver;
        s->onComplete = std::move(call);
    }
    return *this;
}
bool TweenHandle::Running() const {
    auto s = state_.lock();
    return s && !s->done;
}

TweenHandle Tweens::ScaleTo(SceneObject* target, Vector3 scale, float seconds) {
    return Start(Kind::Scale, target, scale, seconds);
}
TweenHandle Tweens::Timer(SceneObject* target, float seconds) {
    return Start(Kind::Timer, target, {}, seconds);
}
TweenHandle Tweens::RotateBy(SceneObject* target, Vector3 turns, float seconds) {
    return Start(Kind::Rotate, target, turns, seconds);
}
TweenHandle Tweens::ShakePosition(SceneObject* target, Vector3 amount, float seconds) {
    return Start(Kind::Shake, target, amount, seconds);
}
TweenHandle Tweens::PunchPosition(SceneObject* target, Vector3 amount, float seconds) {
    return Start(Kind::Punch, target, amount, seconds);
}

void Tweens::Pause(SceneObject* target, bool withChildren) {
    ForEachOn(target, withChildren, [](TweenState& t) { t.paused = true; });
}
void Tweens::Resume(SceneObject* target, bool withChildren) {
    ForEachOn(target, withChildren, [](TweenState& t) { t.paused = false; });
}
void Tweens::Stop(SceneObject* target, bool withChildren) {
    // Only marks here; erasing inside the walk would invalidate its iterators.
    ForEachOn(target, withChildren, [](TweenState& t) { t.done = true; });
    if (TweenSystem* system = System())
        std::erase_if(system->tweens, [](const auto& t) { return t->done; });
}

std::size_t Tweens::RunningCount() {
    TweenSystem* system = System();
    if (!system) return 0;
    return static_cast<std::size_t>(std::count_if(system->tweens.begin(), system->tweens.end(),
                                                  [](const auto& t) { return !t->done; }));
}

// Counts tweens on this very object, paused ones included, but not those on its children.
std::size_t Tweens::CountOn(const SceneObject* target) {
    TweenSystem* system = System();
    if (!system || !target) return 0;
    return static_cast<std::size_t>(
        std::count_if(system->tweens.begin(), system->tweens.end(),
                      [&](const auto& t) { return !t->done && t->target.Get() == target; }));
}

}  // namespace pkg::tween
