// Scene loads: at the end of the frame, survivors kept, duplicates of a singleton removed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Instances.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// A service in the style the game uses: the first one registers and survives, later ones leave.
class Service : public Component {
  public:
    static Service* Instance() { return FindInstance<Service>(); }
    int value = 0;
    // The first instance claims the slot and moves out of the scene's reach. A later one fails the
    // claim, destroys its whole object and returns early, so it is never marked to survive and
    // cannot replace the first.
    void Awake() override {
        if (!ClaimInstance(this)) {
            Destroy(Owner());
            return;
        }
        DontDestroyOnLoad(Owner());
    }
};

TEST(SceneLoad, SurvivorsStayAndDuplicateSingletonDestroysItself) {
    World world;
    // Both scenes share this builder, so loading B makes a second Service while the first is still
    // alive.
    auto build = [](Scene&) {
        SceneObject::Create("Service")->AddComponent<Service>();
        SceneObject::Create("Local");
    };
    world.AddScene("A", build);
    world.AddScene("B", build);
    world.LoadSceneNow(0);
    ASSERT_TRUE(Service::Instance());
    Service* first = Service::Instance();
    // A mark on the first instance: finding 42 after the load shows that its state was kept, not
    // rebuilt.
    first->value = 42;
    // A Ref tests false once its object is gone, where a plain pointer would dangle after the
    // load.
    Ref<SceneObject> local(world.ActiveScene()->FindRoot("Local"));

    EXPECT_TRUE(world.LoadScene("B"));
    EXPECT_EQ(world.ActiveScene()->Name(), "A") << "the load waits for the end of the frame";
    world.Frame(0.02);
    EXPECT_EQ(world.ActiveScene()->Name(), "B");
    EXPECT_FALSE(local) << "objects of the old scene are gone";
    world.Frame(0.02);
    EXPECT_EQ(Service::Instance(), first);
    EXPECT_EQ(first->value, 42);
    int count = 0;
    // The second argument receives how many roots carry the name, so a duplicate that also
    // survived would show as 2.
    world.PersistentScene()->FindRoot("Service", &count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(world.ActiveScene()->FindRoot("Service"), nullptr);
    EXPECT_FALSE(world.LoadScene("Missing"));
}

TEST(SceneLoad, FindObjectOfTypeLooksInEveryLoadedScene) {
    World world;
    world.AddScene("A", [](Scene&) { SceneObject::Create("Service")->AddComponent<Service>(); });
    world.LoadSceneNow(0);
    EXPECT_NE(FindObjectOfType<Service>(), nullptr);
    // The plain search passes over a service on an inactive object, and the argument true includes
    // it. Instance still returns it while inactive, which the line that switches it back on relies
    // on.
    Service::Instance()->Owner()->SetActive(false);
    EXPECT_EQ(FindObjectOfType<Service>(), nullptr);
    EXPECT_NE(FindObjectOfType<Service>(true), nullptr);
    Service::Instance()->Owner()->SetActive(true);
    EXPECT_NE(FindObjectOfType<Service>(), nullptr) << "a search that found none looks again";
}

// Ends of an old scene's objects, in the order a destroy of each root would give them.
std::vector<std::string> g_ends;
class EndRecorder : public Component {
  public:
    // Takes the address of a Ref, not its value, so the Ref may be filled in after the recorder is
    // made and is read only when OnDestroy runs. Null means nothing is watched.
    EndRecorder(std::string name, Ref<SceneObject>* watched = nullptr)
        : name_(std::move(name)), watched_(watched) {}
    void OnDisable() override { g_ends.push_back(name_ + ":OnDisable"); }
    // A late recorder that got its own OnDestroy would make yet another one. The expected lists
    // hold no late entry, so objects made during the teardown leave without callbacks.
    void OnDestroy() override {
        g_ends.push_back(name_ + ":OnDestroy");
        if (watched_) g_ends.push_back(*watched_ ? "watched still there" : "watched gone");
        // Made while the scene ends: it goes with the scene.
        SceneObject::Create("Late")->AddComponent<EndRecorder>("late");
    }

  private:
    std::string name_;
    Ref<SceneObject>* watched_;
};

TEST(SceneLoad, TheOldSceneEndsRootByRootAndLeavesNothing) {
    World world;
    // Static locals can be used in the scene's builder without a capture, and they outlive the
    // load, so they can be tested afterwards.
    static Ref<SceneObject> first;
    static Ref<SceneObject> child, hidden, late;
    world.AddScene("A", [](Scene&) {
        SceneObject* r1 = SceneObject::Create("R1");
        r1->AddComponent<EndRecorder>("r1");
        SceneObject* c1 = SceneObject::Create("C1", r1);
        c1->AddComponent<EndRecorder>("c1");
        SceneObject* r2 = SceneObject::Create("R2");
        r2->SetActive(false);  // never woken: no ends
        r2->AddComponent<EndRecorder>("r2");
        // R3 is the last root, so R1 has already ended when this recorder looks at it, which gives
        // the "watched gone" entry.
        SceneObject::Create("R3")->AddComponent<EndRecorder>("r3", &first);
        first = r1;
        child = c1;
        hidden = r2;
    });
    world.AddScene("B", [](Scene&) { SceneObject::Create("Fresh"); });
    world.LoadSceneNow(0);
    g_ends.clear();
    world.LoadScene("B");
    world.Frame(0.02);
    // Within one root the OnDisable calls come first, parent before child, then the OnDestroy
    // calls in the same order. The next root starts only when that one has finished, and R2 adds
    // nothing.
    const std::vector<std::string> expected = {"r1:OnDisable", "c1:OnDisable", "r1:OnDestroy",
                                               "c1:OnDestroy", "r3:OnDisable", "r3:OnDestroy",
                                               "watched gone"};
    EXPECT_EQ(g_ends, expected);
    EXPECT_FALSE(first);
    EXPECT_FALSE(child);
    EXPECT_FALSE(hidden);
    // An assert, because the next line indexes the first root.
    ASSERT_EQ(world.ActiveScene()->Roots().size(), 1u);
    EXPECT_EQ(world.ActiveScene()->Roots()[0]->Name(), "Fresh");
    EXPECT_EQ(world.PersistentScene()->Roots().size(), 0u);
    // Zero components also covers the recorders on the Late objects: they ended up neither in B
    // nor in the persistent scene.
    EXPECT_EQ(world.LiveComponentCount(), 0u);
    g_ends.clear();
}

// Objects that woke after the scene's own wake-up still get their ends: one made during play,
// and one moved under a part of the scene that never woke.
TEST(SceneLoad, ObjectsWokenDuringPlayGetTheirEnds) {
    World world;
    world.AddScene("A", [](Scene&) {
        SceneObject::Create("Shown");
        SceneObject::Create("Hidden")->SetActive(false);
    });
    world.AddScene("B", [](Scene&) {});
    world.LoadSceneNow(0);
    Scene* a = world.ActiveScene();
    SceneObject* made = SceneObject::Create("Made", a->FindRoot("Shown"));
    made->AddComponent<EndRecorder>("made");
    SceneObject* moved = SceneObject::Create("Moved", a->FindRoot("Shown"));
    moved->AddComponent<EndRecorder>("moved");
    // It woke under Shown and now sits under an inactive parent. The list is cleared after this
    // move, so only its OnDestroy is expected from the load.
    moved->SetParent(a->FindRoot("Hidden"));
    Ref<SceneObject> madeRef(made), movedRef(moved);
    g_ends.clear();
    world.LoadScene("B");
    world.Frame(0.02);
    const std::vector<std::string> expected = {"made:OnDisable", "made:OnDestroy",
                                               "moved:OnDestroy"};
    EXPECT_EQ(g_ends, expected);
    EXPECT_FALSE(madeRef);
    EXPECT_FALSE(movedRef);
    EXPECT_EQ(world.LiveComponentCount(), 0u);
    g_ends.clear();
}

TEST(Placement, WorldAndLocalAgree) {
    World world;
    SceneObject* parent = SceneObject::Create("p");
    parent->SetPosition({10, 0, 0});
    // A quarter turn about y carries z onto x, so the child's local (0, 0, 1) becomes (1, 0, 0)
    // and lands at x 11, z 0.
    parent->SetRotation(Quaternion::Euler(0, 90, 0));
    SceneObject* child = SceneObject::Create("c", parent);
    child->SetLocalPosition({0, 0, 1});
    Vector3 p = child->Position();
    EXPECT_NEAR(p.x, 11, 1e-5);
    EXPECT_NEAR(p.z, 0, 1e-5);
    // Setting a world position stores a local one: (5, 1, 5) less the parent's place is (-5, 1,
    // 5), which undone by the turn gives (-5, 1, -5). Reading it back goes the other way, hence
    // the wider tolerance.
    child->SetPosition({5, 1, 5});
    Vector3 back = child->Position();
    EXPECT_NEAR(back.x, 5, 1e-4);
    EXPECT_NEAR(back.y, 1, 1e-4);
    EXPECT_NEAR(back.z, 5, 1e-4);
    EXPECT_EQ(parent->Find("c"), child);
}

}  // namespace
