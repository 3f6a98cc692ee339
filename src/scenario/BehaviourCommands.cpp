// Scenario commands for the play scene's small behaviours: hold a control as a finger would, put
// one object beside another, and check where things float and point, whether a body is frozen
// and whether smoke is coming.
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/ui/PointerTarget.h"
#include "scenario/Runner.h"
#include "scenario/ScenarioRegistry.h"

namespace scenario {

namespace {

// Two decimals, for messages only; the checks compare the unrounded values. A number too long for
// the buffer is cut short, not written past its end.
std::string Number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

std::string Point(const engine::Vector3& p) {
    return "(" + Number(p.x) + ", " + Number(p.y) + ", " + Number(p.z) + ")";
}

// Reads three numbers starting at index first, so the caller must have checked the argument count.
// The braces evaluate from left to right, so the first bad number is the one reported, and the
// casts are needed because braces do not allow narrowing a double to a float.
engine::Vector3 ArgVector(const Args& a, size_t first) {
    return {static_cast<float>(ArgNumber(a, first, "DX")),
            static_cast<float>(ArgNumber(a, first + 1, "DY")),
            static_cast<float>(ArgNumber(a, first + 2, "DZ"))};
}

// Finds the first live, enabled component that can take pointer events, or null. The dynamic_cast
// lets any component class that also derives from PointerTarget qualify. The object keeps
// ownership of what is returned.
engine::PointerTarget* FindPointerTarget(engine::SceneObject* o) {
    for (const auto& c : o->AllComponents()) {
        if (c->IsDestroyed() || !c->Enabled()) continue;
        if (auto* t = dynamic_cast<engine::PointerTarget*>(c.get())) return t;
    }
    return nullptr;
}

}  // namespace

void RegisterBehaviourCommands(ScenarioRegistry& reg) {
    reg.AddCommand("hold", "hold PATH down|up (a pointer presses or lets go of a held control)",
                   [](Runner& r, const Args& a) {
                       ExpectArgCount(a, 2, 2, "hold PATH down|up");
                       if (a[1].text != "down" && a[1].text != "up")
                           throw ScriptError("usage: hold PATH down|up");
                       engine::SceneObject* o = r.Require(a[0].text);
                       engine::PointerTarget* target = FindPointerTarget(o);
                       if (!target) throw ScriptFailure(a[0].text + " is not a held control");
                       if (a[1].text == "down") {
                           // Only pressing needs the control to be visible. Letting go is allowed
                           // on a hidden one, so a script can still end a hold after the screen
                           // has changed.
                           if (!o->Shown()) throw ScriptFailure(a[0].text + " is not shown");
                           // Set before the press, so that code run by OnPointerDown already finds
                           // touch as the last kind of input.
                           engine::Input::SetLastInputKind(engine::InputKind::Touch);
                           target->OnPointerDown();
                       } else {
                           target->OnPointerUp();
                       }
                   });
    reg.AddCommand("place-by",
                   "place-by PATH OTHER DX DY DZ (at OTHER's placement, offset in its axes)",
                   [](Runner& r, const Args& a) {
                       ExpectArgCount(a, 5, 5, "place-by PATH OTHER DX DY DZ");
                       engine::Vector3 offset = ArgVector(a, 2);
                       engine::SceneObject* o = r.Require(a[0].text);
                       engine::SceneObject* other = r.Require(a[1].text);
                       // The offset is turned by OTHER's rotation before it is added. With OTHER
                       // at (10, 0, 0) and turned half round about Y, an offset of (0, 0, 2)
                       // becomes (0, 0, -2), and the object lands at (10, 0, -2). It also takes
                       // over OTHER's rotation.
                       o->SetPositionAndRotation(other->Position() + other->Rotation() * offset,
                                                 other->Rotation());
                   });

    reg.AddCondition(
        "offset", "offset PATH OTHER DX DY DZ R (within R of OTHER + the world offset)",
        [](Runner& r, const Args& a) -> CheckResult {
            ExpectArgCount(a, 6, 6, "offset PATH OTHER DX DY DZ R");
            // The numbers are read before the paths are resolved, so a malformed one is an error
            // in the script even while the objects do not exist yet.
            engine::Vector3 offset = ArgVector(a, 2);
            double radius = ArgNumber(a, 5, "the radius", 0, kNumberLimit);
            Runner::Resolved o = r.Resolve(a[0].text);
            if (!o.object) return {false, o.problem};
            Runner::Resolved other = r.Resolve(a[1].text);
            if (!other.object) return {false, other.problem};
            // This difference is in world axes, not in OTHER's axes as in "place-by". For an
            // object at (10, 0, -2) and OTHER at (10, 0, 0) it is (0, 0, -2), whichever way OTHER
            // is turned.
            engine::Vector3 d = o.object->Position() - other.object->Position();
            float off = engine::Vector3::Distance(d, offset);
            // The radius itself still passes. The message gives both the actual offset and its
            // distance from the wanted one, which helps in choosing R.
            return {off <= radius, "at " + Point(d) + " from it, " + Number(off) + " m off"};
        });
    reg.AddCondition("facing", "facing PATH OTHER DEGREES (its forward axis points at OTHER)",
                     [](Runner& r, const Args& a) -> CheckResult {
                         ExpectArgCount(a, 3, 3, "facing PATH OTHER DEGREES");
                         double limit = ArgNumber(a, 2, "the angle", 0, 180);
                         Runner::Resolved o = r.Resolve(a[0].text);
                         if (!o.object) return {false, o.problem};
                         Runner::Resolved other = r.Resolve(a[1].text);
                         if (!other.object) return {false, other.problem};
                         // Both this direction and the forward axis need length 1, so that their
                         // dot product is the cosine of the angle between them.
                         engine::Vector3 to =
                             (other.object->Position() - o.object->Position()).Normalized();
                         float cosine = engine::Vector3::Dot(o.object->Forward(), to);
                         // Rounding can push the cosine slightly past 1, where acos gives NaN and
                         // the check would fail for an object that points exactly at OTHER; hence
                         // the clamp. A cosine of 0.5 comes out as 60 degrees, which passes a
                         // limit of 60 or more.
                         double deg = std::acos(std::fmax(-1.0, std::fmin(1.0, cosine))) *
                                      engine::Quaternion::kRadToDeg;
                         return {deg <= limit, Number(deg) + " degrees off"};
                     });
    reg.AddCondition("body", "body PATH frozen|free (its physics body's constraints: all or none)",
                     [](Runner& r, const Args& a) -> CheckResult {
                         ExpectArgCount(a, 2, 2, "body PATH frozen|free");
                         if (a[1].text != "frozen" && a[1].text != "free")
                             throw ScriptError("usage: body PATH frozen|free");
                         Runner::Resolved o = r.Resolve(a[0].text);
                         if (!o.object) return {false, o.problem};
                         auto* body = o.object->GetComponent<engine::Rigidbody>();
                         if (!body) return {false, "no physics body there"};
                         uint8_t c = body->Constraints();
                         // A body with only some constraints set is "partly frozen". That matches
                         // neither word a script may ask for, so both checks are false for it.
                         std::string found = c == engine::FreezeAll        ? "frozen"
                                             : c == engine::ConstraintNone ? "free"
                                                                           : "partly frozen";
                         return {found == a[1].text, found};
                     });
    reg.AddCondition(
        "emitter", "emitter PATH playing|stopped [LIMIT] (a particle emitter there, its limit)",
        [](Runner& r, const Args& a) -> CheckResult {
            ExpectArgCount(a, 2, 3, "emitter PATH playing|stopped [LIMIT]");
            if (a[1].text != "playing" && a[1].text != "stopped")
                throw ScriptError("usage: emitter PATH playing|stopped [LIMIT]");
            // -1 stands for "no LIMIT given". A script cannot enter it, because the smallest value
            // accepted is 0, and a LIMIT of 0 is compared like any other.
            int limit = a.size() == 3 ? ArgInt(a, 2, "the particle limit", 0) : -1;
            Runner::Resolved o = r.Resolve(a[0].text);
            if (!o.object) return {false, o.problem};
            auto* smoke = o.object->GetComponent<engine::ParticleEmitter>();
            if (!smoke) return {false, "no particle emitter there"};
            std::string state = smoke->IsPlaying() ? "playing" : "stopped";
            // The limit must match exactly, not merely be respected. The number of live particles
            // is only reported, so a stopped emitter may still have some.
            bool ok = state == a[1].text && (limit < 0 || smoke->MaxParticles() == limit);
            return {ok, state + ", limit " + std::to_string(smoke->MaxParticles()) + ", " +
                            std::to_string(smoke->ParticleCount()) + " alive"};
        });
}

}  // namespace scenario
