// Finding components by class: the remembered casts must answer as dynamic_cast does, for bases
// reached at an offset, for interfaces beside the component, and for classes that share a slot.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"

using namespace engine;

namespace {

struct Listener {
    virtual ~Listener() = default;
    int heard = 0;
};
class Plain : public Component {};
class Derived : public Plain {};
// The component part sits after another base, so its pointer differs from the object's.
class Behind : public Listener, public Component {};
class Heard : public Component, public Listener {};

template <int N>
class Many : public Component {};

template <int... N>
void AddMany(SceneObject* o, std::integer_sequence<int, N...>) {
    (o->AddComponent<Many<N>>(), ...);
}
template <int... N>
void ExpectMany(SceneObject* o, std::integer_sequence<int, N...>) {
    auto expect = [o](auto* found, size_t i) {
        EXPECT_EQ(static_cast<Component*>(found), o->AllComponents()[i].get()) << "class " << i;
    };
    (expect(o->GetComponent<Many<N>>(), N), ...);
}

TEST(ComponentSearch, AnswersAsTheCastDoesAndAgainWhenAsked) {
    World world;
    SceneObject* o = SceneObject::Create("o");
    auto* derived = o->AddComponent<Derived>();
    auto* behind = o->AddComponent<Behind>();
    auto* heard = o->AddComponent<Heard>();
    auto* body = o->AddComponent<Rigidbody>();
    auto* box = o->AddComponent<BoxCollider>();
    for (int round = 0; round < 2; ++round) {  // the second round reads what the first kept
        EXPECT_EQ(o->GetComponent<Plain>(), derived);
        EXPECT_EQ(o->GetComponent<Derived>(), derived);
        EXPECT_EQ(o->GetComponent<Behind>(), behind);
        EXPECT_EQ(o->GetComponent<Heard>(), heard);
        EXPECT_EQ(o->GetComponent<Rigidbody>(), body);
        EXPECT_EQ(o->GetComponent<Collider>(), box);
        EXPECT_EQ(o->GetComponent<BoxCollider>(), box);
        EXPECT_EQ(o->GetComponents<Listener>(), (std::vector<Listener*>{behind, heard}));
    }
    o->GetComponent<Listener>()->heard = 7;
    EXPECT_EQ(behind->heard, 7);

    // Enough classes that several share a slot of the remembered casts.
    SceneObject* crowd = SceneObject::Create("crowd");
    AddMany(crowd, std::make_integer_sequence<int, 64>());
    for (int round = 0; round < 2; ++round)
        ExpectMany(crowd, std::make_integer_sequence<int, 64>());
    EXPECT_EQ(crowd->GetComponent<Plain>(), nullptr);
    EXPECT_EQ(crowd->GetComponent<Collider>(), nullptr);
}

}  // namespace
