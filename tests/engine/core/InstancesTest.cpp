// Class-level instances belong to the world that is running: none carries over to the next, a
// nested world sees only its own, and a gone or duplicate object never leaves a stale entry.
#include <gtest/gtest.h>

#include "engine/core/Instances.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

using namespace engine;

namespace {
// The tests register components by class and look them up again while worlds, scenes and objects
// come and go. FindInstance answers from what was registered or adopted earlier, while
// FindOrAdoptInstance also searches the loaded scenes and keeps what it finds. Both answer for the
// world that is running, so a World is made before any object is created.
class Service : public Component {};
class Other : public Component {};
}  // namespace

TEST(Instances, AreKeptPerWorld) {
    EXPECT_EQ(FindInstance<Service>(), nullptr) << "no world, no instance";
    {
        World first;
        auto* service = SceneObject::Create("Service")->AddComponent<Service>();
        SetInstance(service);
        EXPECT_EQ(FindInstance<Service>(), service);
        EXPECT_EQ(FindInstance<Other>(), nullptr) << "each class has its own slot";
        {
            World nested;
            EXPECT_EQ(FindInstance<Service>(), nullptr) << "a new world starts clean";
            auto* own = SceneObject::Create("Service")->AddComponent<Service>();
            SetInstance(own);
            EXPECT_EQ(FindInstance<Service>(), own);
        }
        EXPECT_EQ(FindInstance<Service>(), service) << "the outer world's is back";
    }
    // The first world ended with its service still registered, so an entry carried over would
    // point at a destroyed component.
    World next;
    EXPECT_EQ(FindInstance<Service>(), nullptr);
}

TEST(Instances, ReadAbsentOnceGoneAndOnlyTheHolderForgetsIt) {
    World world;
    auto* kept = SceneObject::Create("Kept")->AddComponent<Service>();
    auto* duplicate = SceneObject::Create("Duplicate")->AddComponent<Service>();
    SetInstance(kept);
    // Forgetting compares the component with the one held and does nothing when they differ.
    ForgetInstance(duplicate);
    EXPECT_EQ(FindInstance<Service>(), kept) << "a leaving duplicate does not clear the slot";
    ForgetInstance(kept);
    EXPECT_EQ(FindInstance<Service>(), nullptr);

    SetInstance(duplicate);
    // Nobody calls ForgetInstance here: the lookup itself has to notice that the registered
    // component is gone.
    DestroyImmediate(duplicate->Owner());
    EXPECT_EQ(FindInstance<Service>(), nullptr) << "a destroyed instance reads as absent";
    SetInstance(duplicate);
    EXPECT_EQ(FindInstance<Service>(), nullptr) << "a destroyed one cannot be registered";
}

TEST(Instances, AFinderAdoptsOneFromTheLoadedScenesAndKeepsIt) {
    World world;
    EXPECT_EQ(FindOrAdoptInstance<Service>(), nullptr) << "a finder never creates one";
    world.AddScene("A", [](Scene&) { SceneObject::Create("Service")->AddComponent<Service>(); });
    world.AddScene("B", [](Scene&) {});
    world.LoadSceneNow(0);
    Service* found = FindOrAdoptInstance<Service>();
    ASSERT_NE(found, nullptr);
    // No SetInstance was called; the adopting search filled the slot, so the plain lookup now
    // answers too.
    EXPECT_EQ(FindInstance<Service>(), found);
    // Loading scene B ends scene A, where the service was created, so an adopted instance must not
    // go with its scene.
    world.LoadSceneNow(1);
    EXPECT_EQ(FindOrAdoptInstance<Service>(), found) << "it survives the next scene load";
}

// A finder that found nothing must look again once one could be there: every way a component
// of the class comes into reach after a failed search.
TEST(Instances, AFinderThatFoundNoneFindsOneThatComesLater) {
    struct Case {
        const char* how;
        void (*before)(World&);  // leaves none to find
        void (*after)(World&);   // brings one into reach
    };
    // The table holds plain function pointers, whose lambdas cannot capture, so before hands its
    // object to after through this static. It is valid only within the case that set it, as each
    // case has its own world.
    static SceneObject* held = nullptr;
    const Case cases[] = {
        {"attached to a shown object", [](World&) { held = SceneObject::Create("Host"); },
         [](World&) { held->AddComponent<Service>(); }},
        {"its object shown",
         [](World&) {
             held = SceneObject::Create("Hidden");
             held->SetActive(false);
             held->AddComponent<Service>();
         },
         [](World&) { held->SetActive(true); }},
        {"a parent shown",
         [](World&) {
             // Unlike the case above, the component is attached while its object is shown and
             // hidden afterwards, so coming back into reach does not depend on a first activation.
             held = SceneObject::Create("Parent");
             SceneObject::Create("Child", held)->AddComponent<Service>();
             held->SetActive(false);
         },
         [](World&) { held->SetActive(true); }},
        {"moved out from under a hidden parent",
         [](World&) {
             // The child is active itself; only its parent keeps it out of reach, so changing the
             // parent is enough.
             SceneObject* hidden = SceneObject::Create("HiddenParent");
             hidden->SetActive(false);
             held = SceneObject::Create("Child", hidden);
             held->AddComponent<Service>();
         },
         [](World&) { held->SetParent(nullptr); }},
        {"in the next scene",
         [](World& w) {
             w.AddScene("Empty", [](Scene&) {});
             w.AddScene("WithOne",
                        [](Scene&) { SceneObject::Create("Service")->AddComponent<Service>(); });
             w.LoadSceneNow(0);
         },
         [](World& w) { w.LoadSceneNow(1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        World world;
        c.before(world);
        // Asked twice because a failed search may be remembered: the step in after must make the
        // finder look again.
        ASSERT_EQ(FindOrAdoptInstance<Service>(), nullptr);
        ASSERT_EQ(FindOrAdoptInstance<Service>(), nullptr) << "a second search finds none too";
        c.after(world);
        EXPECT_NE(FindOrAdoptInstance<Service>(), nullptr);
    }
}
