// The component lifecycle, timed sequences and scheduled calls, checked as tables of cases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/time/Time.h"

using namespace engine;

namespace {

// Recorder components append their callbacks to one log, and the tests compare it, or counters
// moved by sequences and scheduled calls, with the expected order. EngineTest owns the log and the
// World; g_calls points at the log from SetUp to TearDown, so lambdas that cannot capture can
// write to it as well. Tests move time on by calling world.Frame with a step in seconds. Take
// empties the log as it returns it, so a check sees only what came after the previous Take.
std::vector<std::string>* g_calls = nullptr;

// Records every lifecycle call as "name:Callback".
class Recorder : public Component {
  public:
    explicit Recorder(std::string name) : name_(std::move(name)) {}
    void Awake() override { Rec("Awake"); }
    void OnEnable() override { Rec("OnEnable"); }
    void Start() override { Rec("Start"); }
    void Update() override { Rec("Update"); }
    void LateUpdate() override { Rec("LateUpdate"); }
    void FixedUpdate() override { Rec("FixedUpdate"); }
    void OnDisable() override { Rec("OnDisable"); }
    void OnDestroy() override { Rec("OnDestroy"); }

  private:
    void Rec(const char* what) {
        if (g_calls) g_calls->push_back(name_ + ":" + what);
    }
    std::string name_;
};

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override { g_calls = &calls; }
    // The world member is destroyed after TearDown, and a component going down with it may still
    // call Rec; the null pointer turns such calls into nothing.
    void TearDown() override { g_calls = nullptr; }
    // The default step of 0.02 s is also the length of one physics step, so at time scale 1 each
    // frame brings one FixedUpdate.
    void Frames(int n, double dt = 1.0 / 50) {
        for (int i = 0; i < n; ++i) world.Frame(dt);
    }
    // The swap leaves the member empty but in place, so g_calls stays valid.
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(calls);
        return out;
    }
    std::vector<std::string> calls;
    World world;
};

using Calls = std::vector<std::string>;

struct LifecycleCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture and write their markers
    // through g_calls.
    void (*act)(SceneObject* o, World& w);
    Calls expected;
};

TEST_F(EngineTest, LifecycleOrderTable) {
    const LifecycleCase cases[] = {
        {"created active",
         [](SceneObject* o, World& w) {
             o->AddComponent<Recorder>("c");
             w.Frame(0.02);
         },
         {"c:Awake", "c:OnEnable", "c:Start", "c:FixedUpdate", "c:Update", "c:LateUpdate"}},
        {"created inactive: nothing until activated",
         [](SceneObject* o, World& w) {
             o->SetActive(false);
             o->AddComponent<Recorder>("c");
             w.Frame(0.02);
             // The marker splits the log: as it comes first in the expected list, the frame before
             // it called nothing.
             g_calls->push_back("--");
             o->SetActive(true);
             w.Frame(0.02);
         },
         {"--", "c:Awake", "c:OnEnable", "c:Start", "c:FixedUpdate", "c:Update", "c:LateUpdate"}},
        {"deactivated: disabled, no more frames, re-enabled without a second Awake or Start",
         [](SceneObject* o, World& w) {
             o->AddComponent<Recorder>("c");
             w.Frame(0.02);
             g_calls->clear();
             o->SetActive(false);
             w.Frame(0.02);
             o->SetActive(true);
         },
         {"c:OnDisable", "c:OnEnable"}},
        {"destroyed: at the end of the frame, disable before destroy",
         [](SceneObject* o, World& w) {
             o->AddComponent<Recorder>("c");
             w.Frame(0.02);
             g_calls->clear();
             // Destroy only marks the object, so it still gets one whole frame of callbacks before
             // OnDisable and OnDestroy.
             Destroy(o);
             g_calls->push_back("--");
             w.Frame(0.02);
         },
         {"--", "c:FixedUpdate", "c:Update", "c:LateUpdate", "c:OnDisable", "c:OnDestroy"}},
        {"child of an inactive parent waits for the parent",
         [](SceneObject* o, World& w) {
             o->SetActive(false);
             SceneObject* child = SceneObject::Create("child", o);
             child->AddComponent<Recorder>("k");
             w.Frame(0.02);
             g_calls->push_back("--");
             // No frame follows, so the expected list stops at OnEnable: Start waits for the next
             // frame.
             o->SetActive(true);
         },
         {"--", "k:Awake", "k:OnEnable"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* o = SceneObject::Create("obj");
        // A case may destroy its object itself. The Ref then reads empty, and the cleanup below
        // does not touch a dead pointer.
        Ref<SceneObject> ref(o);
        c.act(o, world);
        EXPECT_EQ(Take(), c.expected);
        if (ref) DestroyImmediate(ref.Get());
        // Drops the OnDisable and OnDestroy calls of the cleanup, which would otherwise open the
        // next case's log.
        Take();
    }
}

// One frame, in the order the engine promises: physics steps, per-frame work, sequences,
// after-all work, the picture, then the end of the frame (destroys, then the scene load).
TEST_F(EngineTest, FrameOrder) {
    world.AddScene("Next",
                   [](Scene&) { SceneObject::Create("n")->AddComponent<Recorder>("next"); });
    auto* c = SceneObject::Create("obj")->AddComponent<Recorder>("c");
    SceneObject* doomed = SceneObject::Create("doomed");
    doomed->AddComponent<Recorder>("d");
    // Gets Awake, OnEnable and Start over with, so the checked frame holds only per-frame calls.
    world.Frame(0.02);
    c->StartSequence([]() -> Co {
        for (;;) {
            co_await NextFrame{};
            g_calls->push_back("sequence");
        }
    }());
    world.SetRenderHook([](World&) { g_calls->push_back("render"); });
    // The destroy and the scene load are both requested before the frame and carried out at its
    // end. The doomed object goes first, then the load removes c and creates next, which has had
    // no Start yet.
    Destroy(doomed);
    world.LoadScene(0);
    Take();
    world.Frame(0.02);
    EXPECT_EQ(Take(), (Calls{"c:FixedUpdate", "d:FixedUpdate", "c:Update", "d:Update", "sequence",
                             "c:LateUpdate", "d:LateUpdate", "render", "d:OnDisable", "d:OnDestroy",
                             "c:OnDisable", "c:OnDestroy", "next:Awake", "next:OnEnable"}));
}

// Classes that use one per-frame callback each.
class UpdateOnly : public Component {
    // There is no null check as in Rec, so this class can run frames only while g_calls is set.
    void Update() override { g_calls->push_back("u:Update"); }
};
class LateOnly : public Component {
    void LateUpdate() override { g_calls->push_back("l:LateUpdate"); }
};

// Each pass calls what a class uses, in enable order, also once a component has left the passes
// it has no use for and after it is disabled and enabled again.
TEST_F(EngineTest, EachPassCallsWhatAClassUsesInEnableOrder) {
    auto* u = SceneObject::Create("u")->AddComponent<UpdateOnly>();
    SceneObject::Create("l")->AddComponent<LateOnly>();
    SceneObject::Create("r")->AddComponent<Recorder>("r");
    Frames(2);
    u->SetEnabled(false);
    Take();
    Frames(1);
    EXPECT_EQ(Take(), (Calls{"r:FixedUpdate", "r:Update", "l:LateUpdate", "r:LateUpdate"}));
    // Enabling again puts u at the end of the enable order, so u:Update now comes after r:Update
    // although u was created first.
    u->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(Take(),
              (Calls{"r:FixedUpdate", "r:Update", "u:Update", "l:LateUpdate", "r:LateUpdate"}));
}

TEST_F(EngineTest, DisabledComponentGetsNoFramesButKeepsSequences) {
    SceneObject* o = SceneObject::Create("obj");
    auto* r = o->AddComponent<Recorder>("c");
    int resumed = 0;
    // The counter is a parameter, not a capture: the coroutine keeps its parameters, while
    // captures would vanish with the temporary lambda at the end of this statement.
    r->StartSequence([](int& n) -> Co {
        for (;;) {
            co_await NextFrame();
            ++n;
        }
    }(resumed));
    // Disabling the component holds back its callbacks, even the Start still due, but not its
    // sequences. Deactivating the whole object does end them.
    r->SetEnabled(false);
    Take();
    Frames(3);
    EXPECT_EQ(Take(), (Calls{}));
    EXPECT_EQ(resumed, 3);
}

TEST_F(EngineTest, RefReadsEmptyOnceTargetIsDestroyed) {
    SceneObject* o = SceneObject::Create("obj");
    auto* r = o->AddComponent<Recorder>("c");
    Ref<SceneObject> objRef(o);
    Ref<Recorder> compRef(r);
    Destroy(o);
    EXPECT_TRUE(objRef) << "deferred destroy keeps the object until the end of the frame";
    world.Frame(0.02);
    EXPECT_FALSE(objRef);
    // Only the object was destroyed; its components go with it, so their Refs empty too.
    EXPECT_FALSE(compRef);
    EXPECT_EQ(compRef.Get(), nullptr);
}

// Sequences: which waits move on at time scale 0.
TEST_F(EngineTest, WaitsUnderTimeScaleZero) {
    struct Case {
        const char* name;
        Co (*make)(bool& done);
        bool doneAtScaleZero;
    };
    const Case cases[] = {
        {"game seconds stand still",
         [](bool& d) -> Co {
             co_await WaitSeconds{0.5f};
             d = true;
         },
         false},
        {"real seconds go on",
         [](bool& d) -> Co {
             co_await WaitRealSeconds{0.5f};
             d = true;
         },
         true},
        {"conditions go on",
         [](bool& d) -> Co {
             co_await WaitUntil{[] { return Time::RealTime() > 0.5; }};
             d = true;
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* o = SceneObject::Create("obj");
        auto* r = o->AddComponent<Recorder>("c");
        Time::SetTimeScale(0);
        bool done = false;
        double start = Time::RealTime();
        r->StartSequence(c.make(done));
        while (Time::RealTime() - start < 1.0) world.Frame(1.0 / 60);
        EXPECT_EQ(done, c.doneAtScaleZero);
        Time::SetTimeScale(1);
        // 60 frames of 0.02 s are 1.2 s of game time, enough for the 0.5 s wait that stood still.
        Frames(60);
        EXPECT_TRUE(done);
        DestroyImmediate(o);
    }
}

TEST_F(EngineTest, SequenceRunsToFirstWaitAtOnceAndResumesOnTime) {
    SceneObject* o = SceneObject::Create("obj");
    auto* r = o->AddComponent<Recorder>("c");
    std::vector<double> marks;
    r->StartSequence([](std::vector<double>& m) -> Co {
        m.push_back(Time::GameTime());
        co_await WaitSeconds{1.0f};
        m.push_back(Time::GameTime());
    }(marks));
    ASSERT_EQ(marks.size(), 1u) << "runs up to its first wait inside StartSequence";
    // 49 steps make 0.98 s, just short of the wait; the two after them reach 1.02 s.
    Frames(49, 0.02);
    EXPECT_EQ(marks.size(), 1u);
    Frames(2, 0.02);
    ASSERT_EQ(marks.size(), 2u);
    // Repeated additions of 0.02 need not sum to exactly 1, hence the small tolerance.
    EXPECT_GE(marks[1], 1.0 - 1e-9);
}

TEST_F(EngineTest, SequenceStoppedByDeactivationIsNotResumed) {
    SceneObject* o = SceneObject::Create("obj");
    auto* r = o->AddComponent<Recorder>("c");
    int steps = 0;
    SequenceHandle h = r->StartSequence([](int& n) -> Co {
        for (;;) {
            ++n;
            co_await WaitSeconds{0.1f};
        }
    }(steps));
    Frames(10, 0.02);  // 0.2 s
    int before = steps;
    // Deactivation ends the sequence for good: its handle reads as not running at once, and
    // activating the object again does not bring it back.
    o->SetActive(false);
    EXPECT_FALSE(r->IsSequenceRunning(h));
    Frames(20, 0.02);
    o->SetActive(true);
    // 0.4 s would fit several 0.1 s waits, so a sequence that had come back would show in steps.
    Frames(20, 0.02);
    EXPECT_EQ(steps, before);
}

TEST_F(EngineTest, NestedSequenceResumesParentWhenItEnds) {
    SceneObject* o = SceneObject::Create("obj");
    auto* r = o->AddComponent<Recorder>("c");
    std::vector<std::string> log;
    auto child = [](std::vector<std::string>& l) -> Co {
        l.push_back("child start");
        co_await WaitSeconds{0.1f};
        l.push_back("child end");
    };
    r->StartSequence([](std::vector<std::string>& l, auto child) -> Co {
        l.push_back("parent start");
        // Awaiting another Co starts it at once and parks the parent until the child has finished,
        // not just until its first wait.
        co_await child(l);
        l.push_back("parent end");
    }(log, child));
    Frames(10, 0.02);
    EXPECT_EQ(log,
              (std::vector<std::string>{"parent start", "child start", "child end", "parent end"}));
}

TEST_F(EngineTest, ScheduledCallCancelAndPending) {
    SceneObject* o = SceneObject::Create("obj");
    auto* r = o->AddComponent<Recorder>("c");
    int a = 0, b = 0;
    r->Invoke("A", 0.5f, [&] { ++a; });
    r->Invoke("B", 0.5f, [&] { ++b; });
    EXPECT_TRUE(r->IsInvoking("A"));
    r->CancelInvoke("B");
    EXPECT_FALSE(r->IsInvoking("B"));
    Time::SetTimeScale(0);
    // 60 frames would be 1.2 s, more than twice the delay, if the scale were not 0.
    Frames(60, 0.02);
    EXPECT_EQ(a, 0) << "scheduled calls run on game time";
    Time::SetTimeScale(1);
    // 0.6 s passes the 0.5 s delay, and a call that has run is no longer pending.
    Frames(30, 0.02);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    EXPECT_FALSE(r->IsInvoking("A"));
}

TEST_F(EngineTest, CallsKeepTheirOrderAfterManyCancelledOnes) {
    // Enough cancelled calls that the scheduler sweeps them out of its queue; the live ones,
    // some due together, still run by due time and then in the order they were scheduled.
    SceneObject* o = SceneObject::Create("obj");
    auto* keep = o->AddComponent<Recorder>("keep");
    std::vector<int> ran;
    // By due time: 0.1 s gives calls 1 and 3, 0.2 s gives 2 and 5, 0.3 s gives 0 and 4. Within a
    // pair the one scheduled earlier runs first.
    const float due[] = {0.3f, 0.1f, 0.2f, 0.1f, 0.3f, 0.2f};
    for (int i = 0; i < 6; ++i) keep->Invoke("K", due[i], [&ran, i] { ran.push_back(i); });
    for (int round = 0; round < 5; ++round) {
        auto* gone = o->AddComponent<Recorder>("gone");
        // Many of these fall due within the 0.6 s run below, so one that survived its cancelling
        // would put a -1 in the list.
        for (int k = 0; k < 40; ++k) gone->Invoke("G", 0.05f * k, [&ran] { ran.push_back(-1); });
        // Destroying the component cancels its 40 calls; five rounds leave 200 dead entries
        // behind.
        DestroyImmediate(gone);
    }
    Frames(30, 0.02);
    EXPECT_EQ(ran, (std::vector<int>{1, 3, 2, 5, 0, 4}));
}

TEST_F(EngineTest, NoPhysicsStepAtTimeScaleZero) {
    SceneObject* o = SceneObject::Create("obj");
    o->AddComponent<Recorder>("c");
    world.Frame(0.02);
    Take();
    Time::SetTimeScale(0);
    Frames(10, 0.02);
    // Only the physics step is ruled out; other callbacks may still come while the scale is 0.
    for (auto& c : Take()) EXPECT_NE(c, "c:FixedUpdate");
    // The ten paused frames must not have saved up time: their 0.2 s would add ten more steps to
    // the five expected.
    Time::SetTimeScale(1);
    world.Frame(0.1);  // 0.1 s of game time is five 0.02 s steps
    int steps = 0;
    for (auto& c : Take()) steps += c == "c:FixedUpdate";
    EXPECT_EQ(steps, 5);
}

}  // namespace
