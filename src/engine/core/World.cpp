#include "engine/core/World.h"

#include <algorithm>
#include <atomic>

#include "engine/core/Assert.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace engine {

World* World::current_ = nullptr;

World::World() : previous_(current_) { current_ = this; }

World::~World() {
    shuttingDown_ = true;
    scheduler_.StopAll();
    // Objects go before systems, so components can still reach them while being destroyed.
    if (active_) {
        for (SceneObject* root : active_->Roots()) DestroyObjectNow(root);
    }
    if (persistent_) {
        for (SceneObject* root : persistent_->Roots()) DestroyObjectNow(root);
    }
    deadObjects_.clear();
    deadComponents_.clear();
    active_.reset();
    persistent_.reset();
    scheduler_.StopAll();
    systemOrder_.clear();
    systemSlots_.clear();
    systems_.clear();
    current_ = previous_;
}

World& World::NoCurrent() {
    RB_ASSERT(current_, "no world is running");
    return *current_;
}

size_t World::NextClassSlot() {
    static std::atomic<size_t> next{0};
    return next.fetch_add(1);
}

// ---- scenes ----

void World::AddScene(const std::string& name, SceneBuilder builder) {
    buildList_.push_back({name, std::move(builder)});
}

int World::BuildIndexOf(const std::string& name) const {
    for (size_t i = 0; i < buildList_.size(); ++i) {
        if (buildList_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

const std::string& World::SceneNameAt(int index) const { return buildList_.at(index).name; }

bool World::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= SceneCount()) {
        Log::Error("scene " + std::to_string(buildIndex) + " is not in the build list");
        return false;
    }
    pendingLoad_ = buildIndex;
    return true;
}

bool World::LoadScene(const std::string& name) {
    int index = BuildIndexOf(name);
    if (index < 0) {
        Log::Error("scene \"" + name + "\" is not in the build list");
        return false;
    }
    pendingLoad_ = index;
    return true;
}

void World::LoadSceneNow(int buildIndex) {
    RB_ASSERT(buildIndex >= 0 && buildIndex < SceneCount(), "unknown build index");
    DoLoad(buildIndex);
}

Scene* World::PersistentScene() {
    if (!persistent_) persistent_ = std::make_unique<Scene>("DontDestroyOnLoad", -1);
    return persistent_.get();
}

std::vector<Scene*> World::LoadedScenes() const {
    std::vector<Scene*> out;
    if (active_) out.push_back(active_.get());
    if (persistent_) out.push_back(persistent_.get());
    return out;
}

Scene& World::TargetScene() {
    if (building_) return *building_;
    if (!active_) active_ = std::make_unique<Scene>("Untitled", -1);
    return *active_;
}

void World::DoLoad(int buildIndex) {
    if (active_) {
        for (WorldSystem* s : systemOrder_) s->SceneUnloading(*active_);
        // The whole scene goes: every root gets its callbacks in order as one destroy would give
        // them, but the roots leave the scene's list together afterwards, not one by one.
        Scene* old = active_.get();
        old->ending_ = true;
        for (SceneObject* root : old->Roots())
            DestroyObjectNow(root, root->scene_ == old && !root->parent_);
        for (auto& root : old->roots_) deadObjects_.push_back(std::move(root));
        old->roots_.clear();
        for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->SceneUnloaded(*old);
    }
    // Sequences and calls of the old scene are gone with their owners; free what they held.
    deadObjects_.clear();
    deadComponents_.clear();
    active_ = std::make_unique<Scene>(buildList_[buildIndex].name, buildIndex);
    Scene* scene = active_.get();
    scene->building_ = true;
    building_ = scene;
    buildList_[buildIndex].builder(*scene);
    building_ = nullptr;
    scene->building_ = false;
    std::vector<Ref<SceneObject>> roots;
    for (SceneObject* r : scene->Roots()) roots.emplace_back(r);
    for (auto& r : roots) {
        if (SceneObject* o = r.Get(); o && o->Shown()) ActivateTree(o);
    }
}

void World::MoveToPersistent(SceneObject* object) {
    if (!object || object->IsDestroyed()) return;
    SceneObject* root = object;
    while (root->parent_) root = root->parent_;
    Scene* persistent = PersistentScene();
    if (root->scene_ == persistent) return;
    std::unique_ptr<SceneObject> owned = root->Detach();
    root->SetSceneRecursive(persistent);
    persistent->roots_.push_back(std::move(owned));
}

// ---- lifecycle ----

void World::ComponentAttached(Component* c) {
    NotePresence();
    SceneObject* o = c->owner_;
    if (!o->scene_ || o->scene_->IsBuilding() || o->scene_->IsEnding() || !o->Shown()) return;
    c->awoken_ = true;
    o->NoteWoken();
    c->Awake();
    if (!c->IsDestroyed() && c->enabled_ && !c->enabledCalled_ && o->Shown()) EnableComponent(c);
}

// Callbacks may add or remove components and children, so the walks below go over copies of
// the lists. The copies sit on stacks the world keeps, so a walk over a whole scene allocates
// nothing per object; what a callback destroys stays in memory until the end of the frame, so
// a copied pointer can be checked with IsDestroyed.
template <class T>
class World::Copy {
  public:
    template <class List>
    Copy(std::vector<T*>& stack, const List& list) : stack_(stack), base_(stack.size()) {
        for (const auto& item : list) stack_.push_back(item.get());
        end_ = stack_.size();
    }
    ~Copy() { stack_.resize(base_); }
    Copy(const Copy&) = delete;
    Copy& operator=(const Copy&) = delete;
    size_t size() const { return end_ - base_; }
    // By index: a nested walk may grow the stack and move it.
    T* operator[](size_t i) const { return stack_[base_ + i]; }

  private:
    std::vector<T*>& stack_;
    size_t base_, end_;
};

void World::ActivateTree(SceneObject* object) {
    if (object->IsDestroyed() || !object->Shown()) return;
    if (object->scene_ && object->scene_->IsEnding()) return;
    ActivateShown(object);
}

void World::ActivateShown(SceneObject* object) {
    object->NoteWoken();
    // Whether a callback hid or destroyed the object: only asked again (a walk to the root) when
    // something was hidden or destroyed since the last time.
    uint64_t seen = hideStamp_;
    auto gone = [&] {
        if (hideStamp_ == seen) return false;
        seen = hideStamp_;
        return object->IsDestroyed() || !object->Shown();
    };
    {
        Copy<Component> comps(componentStack_, object->components_);
        for (size_t i = 0; i < comps.size(); ++i) {
            Component* c = comps[i];
            if (c->IsDestroyed()) continue;
            if (!c->awoken_) {
                c->awoken_ = true;
                c->Awake();
                if (gone()) return;
            }
            if (!c->IsDestroyed() && c->enabled_ && !c->enabledCalled_) {
                EnableComponent(c);
                if (gone()) return;
            }
        }
    }
    Copy<SceneObject> children(objectStack_, object->children_);
    for (size_t i = 0; i < children.size(); ++i) {
        SceneObject* o = children[i];
        // This object is still shown (gone() said so), so a child of it that is active and not
        // being destroyed is shown, in the same scene: no walk up to the root for it.
        if (!o->IsDestroyed() && o->parent_ == object && o->activeSelf_ && !o->destroying_)
            ActivateShown(o);
        if (gone()) return;
    }
}

void World::DeactivateTree(SceneObject* object) {
    if (!object->woken_) return;  // nothing in it is enabled or runs a sequence
    {
        Copy<Component> comps(componentStack_, object->components_);
        for (size_t i = 0; i < comps.size(); ++i) {
            Component* c = comps[i];
            if (c->IsDestroyed()) continue;
            if (!c->sequences_.empty()) c->StopAllSequences();
            if (c->enabledCalled_) DisableComponent(c);
        }
    }
    Copy<SceneObject> children(objectStack_, object->children_);
    for (size_t i = 0; i < children.size(); ++i) {
        if (SceneObject* o = children[i]; !o->IsDestroyed() && o->activeSelf_) DeactivateTree(o);
    }
}

namespace {
constexpr int kUpdatePass = 0, kLateUpdatePass = 1, kFixedUpdatePass = 2;
constexpr uint8_t kUnusedBit[3] = {1, 2, 4};  // Component::kUsesNo... of each pass
}  // namespace

void World::EnableComponent(Component* c) {
    c->enabledCalled_ = true;
    ++liveCount_;
    for (int p = 0; p < 3; ++p) {
        if (c->unused_ & kUnusedBit[p]) continue;
        c->slot_[p] = static_cast<int>(passes_[p].size());
        passes_[p].push_back(c);
    }
    if (c->unused_ & Component::kStartsAtOnce) {
        c->started_ = true;
    } else if (!c->started_ && !c->startQueued_) {
        c->startQueued_ = true;
        c->startSlot_ = static_cast<int>(startQueue_.size());
        startQueue_.push_back(c);
    }
    c->OnEnable();
}

void World::DisableComponent(Component* c) {
    c->enabledCalled_ = false;
    --liveCount_;
    for (int p = 0; p < 3; ++p) {
        if (c->slot_[p] < 0) continue;
        passes_[p][c->slot_[p]] = nullptr;
        c->slot_[p] = -1;
        passHoles_[p] = true;
    }
    c->OnDisable();
}

void World::RunStarts() {
    while (!startQueue_.empty()) {
        starting_.swap(startQueue_);
        // A slot below -1 names a place in the batch being started.
        for (size_t i = 0; i < starting_.size(); ++i)
            if (Component* c = starting_[i]) c->startSlot_ = -2 - static_cast<int>(i);
        for (size_t i = 0; i < starting_.size(); ++i) {
            Component* c = starting_[i];
            if (!c) continue;
            c->startQueued_ = false;
            c->startSlot_ = -1;
            if (!c->enabledCalled_ || c->started_) continue;
            c->started_ = true;
            c->Start();
        }
        starting_.clear();
    }
}

void World::Unqueue(Component* c) {
    if (!c->startQueued_) return;
    if (c->startSlot_ >= 0)
        startQueue_[static_cast<size_t>(c->startSlot_)] = nullptr;
    else if (c->startSlot_ < -1)
        starting_[static_cast<size_t>(-2 - c->startSlot_)] = nullptr;
    c->startQueued_ = false;
    c->startSlot_ = -1;
}

void World::CompactLive() {
    for (int p = 0; p < 3; ++p) {
        if (!passHoles_[p]) continue;
        std::vector<Component*>& list = passes_[p];
        size_t j = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            if (Component* c = list[i]) {
                c->slot_[p] = static_cast<int>(j);
                list[j++] = c;
            }
        }
        list.resize(j);
        passHoles_[p] = false;
    }
}

template <int Pass, void (Component::*Callback)()>
void World::RunPass() {
    std::vector<Component*>& list = passes_[Pass];
    // The list may grow during the pass; what joins it is not started yet.
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (!c || !c->started_) continue;
        (c->*Callback)();
        // The base version ran: this component has no use for the pass.
        if ((c->unused_ & kUnusedBit[Pass]) && list[i] == c) {
            list[i] = nullptr;
            c->slot_[Pass] = -1;
            passHoles_[Pass] = true;
        }
    }
}

// ---- destroy ----

void World::Destroy(Object* object) {
    if (object && !object->IsDestroyed()) pendingDestroy_.emplace_back(object);
}

void World::DestroyImmediate(Object* object) {
    if (!object || object->IsDestroyed()) return;
    if (auto* o = dynamic_cast<SceneObject*>(object)) {
        DestroyObjectNow(o);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        DestroyComponentNow(c);
    }
}

void World::DestroyCallbacks(SceneObject* object) {
    // Nothing in a subtree that never woke has callbacks to get; its scheduled calls go when it
    // expires.
    if (!object->woken_) return;
    {
        Copy<Component> comps(componentStack_, object->components_);
        for (size_t i = 0; i < comps.size(); ++i) {
            Component* c = comps[i];
            if (c->IsDestroyed()) continue;
            if (!c->sequences_.empty()) c->StopAllSequences();
            if (c->invoked_) {
                // The expiry cancels again only what a later callback schedules.
                scheduler_.CancelInvoke(c, nullptr);
                c->invoked_ = false;
            }
            if (c->enabledCalled_) DisableComponent(c);
            if (c->awoken_) c->OnDestroy();
        }
    }
    for (auto& ch : object->children_) {
        if (!ch->IsDestroyed()) DestroyCallbacks(ch.get());
    }
}

void World::ExpireTree(SceneObject* root) {
    // A loop over the world's object stack rather than a call per object: an ending scene
    // expires every one of its thousands of objects. Nothing here calls back into the game, so
    // the stack is back to where it was before anything else uses it.
    const size_t base = objectStack_.size();
    objectStack_.push_back(root);
    while (objectStack_.size() > base) {
        SceneObject* object = objectStack_.back();
        objectStack_.pop_back();
        for (auto& c : object->components_) {
            if (c->invoked_) scheduler_.CancelInvoke(c.get(), nullptr);
            if (c->startQueued_) Unqueue(c.get());
            c->Expire();
        }
        for (auto& ch : object->children_) objectStack_.push_back(ch.get());
        object->Expire();
    }
}

void World::DestroyObjectNow(SceneObject* object, bool leaveInList) {
    if (object->IsDestroyed() || object->destroying_) return;
    NoteHidden();
    bool live = object->scene_ && !object->scene_->IsBuilding();
    if (live) {
        // Disable first (while still shown), then OnDestroy, like a deactivation followed by
        // removal.
        if (object->Shown()) {
            const SceneObject* outer = dismantling_;
            dismantling_ = object;
            DeactivateTree(object);
            dismantling_ = outer;
        }
        object->destroying_ = true;
        DestroyCallbacks(object);
    } else {
        object->destroying_ = true;
    }
    if (object->IsDestroyed()) return;
    ExpireTree(object);
    if (!leaveInList) deadObjects_.push_back(object->Detach());
}

bool World::BeingDestroyed(const SceneObject* object) const {
    if (!dismantling_) return false;
    for (const SceneObject* o = object; o; o = o->Parent()) {
        if (o == dismantling_) return true;
    }
    return false;
}

void World::DestroyComponentNow(Component* c) {
    if (c->IsDestroyed()) return;
    c->StopAllSequences();
    if (c->invoked_) scheduler_.CancelInvoke(c, nullptr);
    if (c->enabledCalled_) DisableComponent(c);
    if (c->awoken_) c->OnDestroy();
    Unqueue(c);
    c->Expire();
    auto& list = c->owner_->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
    if (it != list.end()) {
        deadComponents_.push_back(std::move(*it));
        list.erase(it);
    }
}

// ---- frame ----

void World::PhysicsSteps() {
    clock_.accumulator += clock_.deltaTime;
    const double step = Clock::kFixedDelta;
    if (clock_.timeScale <= 0) return;
    float frameDelta = clock_.deltaTime;
    while (clock_.accumulator >= step - 1e-9) {
        clock_.accumulator -= step;
        clock_.inFixedStep = true;
        clock_.deltaTime = Clock::kFixedDelta;
        RunPass<kFixedUpdatePass, &Component::FixedUpdate>();
        for (WorldSystem* s : systemOrder_) s->PhysicsStep(Clock::kFixedDelta);
        clock_.fixedTime += step;
        clock_.inFixedStep = false;
        clock_.deltaTime = frameDelta;
    }
}

void World::Frame(double realDelta) {
    ++clock_.frameCount;
    clock_.unscaledDeltaTime = static_cast<float>(realDelta);
    clock_.realTime += realDelta;
    double gameDelta =
        std::min(realDelta, static_cast<double>(Clock::kMaxDelta)) * clock_.timeScale;
    clock_.deltaTime = static_cast<float>(gameDelta);
    clock_.gameTime += gameDelta;
    scheduler_.SetClock(clock_.gameTime, clock_.realTime, clock_.frameCount);

    for (WorldSystem* s : systemOrder_) s->BeginFrame();
    RunStarts();
    PhysicsSteps();
    RunStarts();
    RunPass<kUpdatePass, &Component::Update>();
    scheduler_.Pump(clock_.gameTime, clock_.realTime, clock_.frameCount);
    RunPass<kLateUpdatePass, &Component::LateUpdate>();
    for (WorldSystem* s : systemOrder_) s->EndFrame();
    if (render_) render_(*this);
    EndOfFrame();
}

void World::ProcessPendingDestroys() {
    while (!pendingDestroy_.empty()) {
        std::vector<Ref<Object>> pending;
        pending.swap(pendingDestroy_);
        for (auto& ref : pending) {
            if (Object* o = ref.Get()) DestroyImmediate(o);
        }
    }
}

void World::EndOfFrame() {
    ProcessPendingDestroys();
    if (pendingLoad_ >= 0) {
        int index = pendingLoad_;
        pendingLoad_ = -1;
        DoLoad(index);
        // A duplicate that removed itself while the new scene woke up never reaches its Start.
        ProcessPendingDestroys();
    }
    CompactLive();
    deadObjects_.clear();
    deadComponents_.clear();
}

}  // namespace engine
