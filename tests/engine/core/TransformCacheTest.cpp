// World placement kept between reads: after any change of an object or of one of its parents, the
// world position, rotation and points of the object and its children match a walk up the chain.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// The world placement worked out afresh from the local values, without any kept result.
Vector3 WalkPoint(const SceneObject* o, Vector3 p) {
    // Each level scales, then turns, then shifts the point, from the object outwards to its root.
    // With the fixture's start values the child's origin goes (0, 0, 0), (0, 1, 0), (0, 1, 2), (1,
    // 1, 2). A null object returns the point unchanged.
    for (; o; o = o->Parent())
        p = o->LocalPosition() + o->LocalRotation() * Vector3::Scale(o->LocalScale(), p);
    return p;
}

// Each parent's rotation is multiplied on the left, so it applies after those below it. Scale
// plays no part. The object must not be null, as it is read before the loop tests anything.
Quaternion WalkRotation(const SceneObject* o) {
    Quaternion q = o->LocalRotation();
    for (o = o->Parent(); o; o = o->Parent()) q = o->LocalRotation() * q;
    return q;
}

void ExpectNear(Vector3 a, Vector3 b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

// Same rotation (q and -q are one rotation).
void ExpectSameRotation(Quaternion a, Quaternion b, const std::string& what) {
    // For unit quaternions this is the cosine of half the angle between them, up to sign, so a
    // magnitude of 1 means no difference.
    float dot = a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
    EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-5f) << what;
}

// root -> parent -> child -> grandchild, and another root to move things under.
struct Tree {
    SceneObject* root;
    SceneObject* parent;
    SceneObject* child;
    SceneObject* grandchild;
    SceneObject* other;
};

struct CacheCase {
    const char* name;
    // A plain function pointer, so a case's lambda cannot capture and must reach all objects
    // through the tree.
    void (*change)(Tree& t);
    // Where the child must be afterwards, when the case pins it down (else only the walk counts).
    bool checkChildAt;
    // In world space, and ignored when the flag above is false.
    Vector3 childAt;
};

class TransformCache : public ::testing::TestWithParam<CacheCase> {
  protected:
    // Without turns or scales the chain simply adds up: the parent stands at (1, 0, 2), the child
    // at (1, 1, 2) and the grandchild at (1, 1, 3). The cases' expected places start from these.
    // The other root is already turned, so moving under it changes directions as well as places.
    void SetUp() override {
        t.root = SceneObject::Create("root");
        t.root->SetPosition({1, 0, 0});
        t.parent = SceneObject::Create("parent", t.root);
        t.parent->SetLocalPosition({0, 0, 2});
        t.child = SceneObject::Create("child", t.parent);
        t.child->SetLocalPosition({0, 1, 0});
        t.grandchild = SceneObject::Create("grandchild", t.child);
        t.grandchild->SetLocalPosition({0, 0, 1});
        t.other = SceneObject::Create("other");
        t.other->SetPosition({-5, 0, 0});
        t.other->SetRotation(Quaternion::Euler(0, 90, 0));
    }
    // Every object agrees with the walk, for its origin, a point and its rotation.
    void ExpectAllAgree(const std::string& when) {
        for (SceneObject* o : {t.root, t.parent, t.child, t.grandchild, t.other}) {
            std::string what = when + ", " + o->Name();
            ExpectNear(o->Position(), WalkPoint(o, {}), what + " position");
            // A point off the origin is needed here: an object's own turn and scale do not affect
            // its position, so a stale one would show only in such a point.
            ExpectNear(o->TransformPoint({1, 2, 3}), WalkPoint(o, {1, 2, 3}), what + " point");
            ExpectSameRotation(o->Rotation(), WalkRotation(o), what + " rotation");
            ExpectNear(o->Forward(), WalkRotation(o) * Vector3::Forward(), what + " forward");
        }
    }
    World world;
    Tree t;
};

TEST_P(TransformCache, EveryReadAfterAChangeMatchesTheChain) {
    const CacheCase& c = GetParam();
    ExpectAllAgree("before");  // every value read once, so a stale one would show
    c.change(t);
    ExpectAllAgree("after");
    // The walk reads the same local values as the object, so a setter that stored wrong locals
    // would still agree with it. A fixed place catches that.
    if (c.checkChildAt) ExpectNear(t.child->Position(), c.childAt, "child placed");
    // Read twice in a row: the kept value is the same.
    EXPECT_EQ(t.child->Position(), t.child->Position());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TransformCache,
    ::testing::Values(
        CacheCase{"ParentMoves",
                  [](Tree& t) {
                      // Set in the world, so the root's offset does not add to it: the child is 1
                      // above (10, 0, 0).
                      t.parent->SetPosition({10, 0, 0});
                  },
                  true,
                  {10, 1, 0}},
        CacheCase{"ParentMovesLocally",
                  [](Tree& t) {
                      // Local this time, so the root's x of 1 stays: (1, 0, 0) + (0, 5, 0) + (0,
                      // 1, 0) = (1, 6, 0).
                      t.parent->SetLocalPosition({0, 5, 0});
                  },
                  true,
                  {1, 6, 0}},
        CacheCase{"RootMoves",
                  [](Tree& t) {
                      t.root->SetPosition({0, 0, 0});
                  },
                  true,
                  {0, 1, 2}},
        CacheCase{"ParentTurns",
                  [](Tree& t) { t.parent->SetRotation(Quaternion::Euler(90, 0, 0)); },
                  true,
                  {1, 0, 3}},
        CacheCase{"RootTurnsLocally",
                  [](Tree& t) { t.root->SetLocalRotation(Quaternion::Euler(0, 90, 0)); },
                  true,
                  {3, 1, 0}},
        CacheCase{"ParentScales",
                  [](Tree& t) {
                      // A scale acts on what lies below the object, not on its own place: the
                      // parent stays at (1, 0, 2) and the child's height of 1 becomes 3.
                      t.parent->SetLocalScale({2, 3, 4});
                  },
                  true,
                  {1, 3, 2}},
        CacheCase{"ParentTurnsAndScalesUnevenly",
                  [](Tree& t) {
                      // Uneven scale above a turned child skews the points below it, so the order
                      // of scale, turn and shift matters at every level. No place is pinned down;
                      // the walk is the only measure.
                      t.parent->SetLocalScale({1, 2, 3});
                      t.parent->SetLocalRotation(Quaternion::Euler(30, 45, 10));
                      t.child->SetLocalRotation(Quaternion::Euler(0, -20, 5));
                  },
                  false,
                  {}},
        CacheCase{"ChildMovesInTheWorld",
                  [](Tree& t) {
                      // The setter has to work out a new local value under a parent at (1, 0, 2),
                      // here (6, 7, 5).
                      t.child->SetPosition({7, 7, 7});
                  },
                  true,
                  {7, 7, 7}},
        CacheCase{"ChildPlacedAndTurned",
                  [](Tree& t) {
                      t.child->SetPositionAndRotation({2, 2, 2}, Quaternion::Euler(0, 180, 0));
                  },
                  true,
                  {2, 2, 2}},
        CacheCase{"ChildToAnotherParentKeepingItsPlace",
                  [](Tree& t) { t.child->SetParent(t.other); },
                  true,
                  {1, 1, 2}},
        CacheCase{"ChildToAnotherParentKeepingItsLocals",
                  [](Tree& t) { t.child->SetParent(t.other, false); },
                  true,
                  {-5, 1, 0}},
        CacheCase{"ChildToAnotherParentThatThenMoves",
                  [](Tree& t) {
                      // Keeping its locals, the child jumps to (-5, 1, 0). The grandchild is then
                      // read so that fresh values are held under the new parent, and that parent's
                      // move must make them stale again.
                      t.child->SetParent(t.other, false);
                      (void)t.grandchild->Position();
                      t.other->SetPosition({0, 0, 0});
                  },
                  true,
                  {0, 1, 0}},
        CacheCase{"ChildToTheTopAndTheOldParentMoves",
                  [](Tree& t) {
                      // The child keeps its world place (1, 1, 2), and the old parent's move must
                      // no longer reach it.
                      t.child->SetParent(nullptr);
                      t.parent->SetPosition({50, 0, 0});
                  },
                  true,
                  {1, 1, 2}},
        CacheCase{"ParentUnderAnotherThatTurns",
                  [](Tree& t) {
                      // A whole branch changes parent. Under the turned root the child is at (-3,
                      // 1, 0); once that turn is undone, the parent's local z of 2 points along z
                      // again and the child is at (-5, 1, 2).
                      t.parent->SetParent(t.other, false);
                      t.other->SetRotation(Quaternion::Identity());
                  },
                  true,
                  {-5, 1, 2}},
        CacheCase{"ChildReadBetweenTwoParentMoves",
                  [](Tree& t) {
                      // With the root at x 1 this stores a local x of 2. The child is read at x 3,
                      // then the root goes to x 4 and carries it to 4 + 2 = 6. Without the read in
                      // between, the second change would meet values already stale.
                      t.parent->SetPosition({3, 0, 0});
                      (void)t.child->Position();
                      t.root->SetPosition({4, 0, 0});
                  },
                  true,
                  {6, 1, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TransformCacheStamp, ChangesWhenTheObjectOrAParentMovesAndNotOnReads) {
    World world;
    SceneObject* parent = SceneObject::Create("p");
    SceneObject* child = SceneObject::Create("c", parent);
    (void)child->Position();
    const uint64_t first = child->WorldStamp();
    (void)child->Position();
    (void)parent->Rotation();
    EXPECT_EQ(child->WorldStamp(), first);
    parent->SetLocalPosition({1, 0, 0});
    // The child has not been read since its parent moved, so the stamp itself must take account of
    // the parents.
    EXPECT_NE(child->WorldStamp(), first);
    (void)child->Position();
    const uint64_t second = child->WorldStamp();
    // A turn about its own origin leaves the child's position as it was, yet the stamp has to
    // change, because it stands for the whole placement.
    child->SetLocalRotation(Quaternion::Euler(0, 10, 0));
    EXPECT_NE(child->WorldStamp(), second);
}

}  // namespace
