// The runtime of one game run: scenes, time, sequences and the frame loop. Static facades (Time,
// SceneManager, ...) talk to the current world.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/WorldSystem.h"
#include "engine/time/Scheduler.h"
#include "engine/time/Time.h"

namespace engine {

class Component;
class Object;
class SceneObject;

struct Clock {
    double gameTime = 0;   // scaled, stands still at time scale 0
    double realTime = 0;   // unscaled, since start
    double fixedTime = 0;  // game time of the physics steps run so far
    float deltaTime = 0;   // this frame's game seconds (the step length inside FixedUpdate)
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    uint64_t frameCount = 0;
    bool inFixedStep = false;
    double accumulator = 0;
    static constexpr float kFixedDelta = Time::FixedDeltaTime();
    static constexpr float kMaxDelta = 1.0f / 3.0f;  // a long stall does not run a hundred steps
};

using SceneBuilder = std::function<void(Scene&)>;

class World {
  public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Inline: components ask for the world on every enable, release and search.
    static World& Current() {
        if (!current_) [[unlikely]]
            return NoCurrent();
        return *current_;
    }
    static bool HasCurrent() { return current_ != nullptr; }

    // One frame: physics steps, Update, sequences, LateUpdate, render, destroys and scene load.
    void Frame(double realDelta);
    void SetRenderHook(std::function<void(World&)> hook) { render_ = std::move(hook); }

    Clock& GetClock() { return clock_; }
    Scheduler& GetScheduler() { return scheduler_; }

    // Scenes.
    void AddScene(const std::string& name, SceneBuilder builder);
    int BuildIndexOf(const std::string& name) const;
    const std::string& SceneNameAt(int index) const;
    int SceneCount() const { return static_cast<int>(buildList_.size()); }
    bool LoadScene(int buildIndex);  // at the end of the frame; false for an unknown scene
    bool LoadScene(const std::string& name);
    // Loads at once, outside any frame (start-up and tests).
    void LoadSceneNow(int buildIndex);
    Scene* ActiveScene() const { return active_.get(); }
    Scene* PersistentScene();
    std::vector<Scene*> LoadedScenes() const;
    // The scene new root objects go to: the one being built, else the active one (made on demand).
    Scene& TargetScene();

    // Destroy.
    void Destroy(Object* object);
    void DestroyImmediate(Object* object);
    void MoveToPersistent(SceneObject* object);

    // Systems, created on first use and kept for the life of the world.
    template <class T>
    T& System() {
        if (WorldSystem* known = Slot(ClassSlot<T>())) return static_cast<T&>(*known);
        auto it = systems_.find(typeid(T));
        if (it == systems_.end()) {
            auto owned = std::make_unique<T>();
            T* raw = owned.get();
            systemOrder_.push_back(raw);
            systems_.emplace(typeid(T), std::move(owned));
            Remember(ClassSlot<T>(), raw);
            return *raw;
        }
        Remember(ClassSlot<T>(), it->second.get());
        return static_cast<T&>(*it->second);
    }
    template <class T>
    T* FindSystem() const {
        if (WorldSystem* known = Slot(ClassSlot<T>())) return static_cast<T*>(known);
        auto it = systems_.find(typeid(T));
        if (it == systems_.end()) return nullptr;
        Remember(ClassSlot<T>(), it->second.get());
        return static_cast<T*>(it->second.get());
    }

    void RequestQuit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

    size_t LiveComponentCount() const { return liveCount_; }

    // Called whenever a search of the loaded scenes could find a component it did not find
    // before: a component attached, an object shown or moved. A search that found nothing is
    // trusted until then, so a class the scene lacks is not searched for again and again.
    void NotePresence() { ++presenceStamp_; }
    template <class T>
    bool KnownAbsent(bool includeInactive) const {
        const size_t i = ClassSlot<T>() * 2 + includeInactive;
        return i < absentAt_.size() && absentAt_[i] == presenceStamp_ + 1;
    }
    template <class T>
    void NoteAbsent(bool includeInactive) {
        const size_t i = ClassSlot<T>() * 2 + includeInactive;
        if (i >= absentAt_.size()) absentAt_.resize(i + 1, 0);
        absentAt_[i] = presenceStamp_ + 1;
    }

    // Called whenever an object may stop being shown (deactivated, moved, destroyed), so a
    // wake-up walk asks whether its object is still shown only after such a change.
    void NoteHidden() { ++hideStamp_; }

    // Lifecycle plumbing used by SceneObject and Component.
    void ActivateTree(SceneObject* object);
    void DeactivateTree(SceneObject* object);
    void EnableComponent(Component* c);
    void DisableComponent(Component* c);
    void ComponentAttached(Component* c);
    // True while `object` (or an object above it) is being disabled on its way to being
    // destroyed, so a component can skip work for a state that never comes.
    bool BeingDestroyed(const SceneObject* object) const;

  private:
    static World* current_;
    static World& NoCurrent();

    struct BuildEntry {
        std::string name;
        SceneBuilder builder;
    };

    void RunStarts();
    void PhysicsSteps();
    void EndOfFrame();
    void ProcessPendingDestroys();
    void DoLoad(int buildIndex);
    // leaveInList: the object stays in its parent's or scene's list, which goes as a whole.
    void DestroyObjectNow(SceneObject* object, bool leaveInList = false);
    void DestroyComponentNow(Component* c);
    void Unqueue(Component* c);
    void ExpireTree(SceneObject* object);
    void ActivateShown(SceneObject* object);  // ActivateTree of an object known to be shown
    void DestroyCallbacks(SceneObject* object);
    void CompactLive();
    template <class T>
    class Copy;
    // Systems are looked up on every collider's enable and release: a slot per class, handed
    // out on first use, finds one without hashing its type (searches use the slots too).
    static size_t NextClassSlot();
    template <class T>
    static size_t ClassSlot() {
        static const size_t slot = NextClassSlot();
        return slot;
    }
    WorldSystem* Slot(size_t slot) const {
        return slot < systemSlots_.size() ? systemSlots_[slot] : nullptr;
    }
    void Remember(size_t slot, WorldSystem* system) const {
        if (slot >= systemSlots_.size()) systemSlots_.resize(slot + 1, nullptr);
        systemSlots_[slot] = system;
    }
    // One per-frame pass (Update, LateUpdate or FixedUpdate) over the started components in it.
    template <int Pass, void (Component::*Callback)()>
    void RunPass();

    World* previous_ = nullptr;
    Clock clock_;
    Scheduler scheduler_;
    std::vector<BuildEntry> buildList_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    Scene* building_ = nullptr;
    int pendingLoad_ = -1;
    // Enabled components, one dense list per per-frame pass, in the order they were enabled.
    // A disabled one leaves a hole until the end of the frame.
    std::vector<Component*> passes_[3];
    bool passHoles_[3] = {false, false, false};
    size_t liveCount_ = 0;
    const SceneObject* dismantling_ = nullptr;  // the object DestroyObjectNow is disabling
    std::vector<Component*> componentStack_;    // copies of lists the walks go over
    std::vector<SceneObject*> objectStack_;
    // Components waiting for Start, and the batch being started. A destroyed one leaves a hole
    // (Unqueue), so the queues hold plain pointers rather than a handle to each component.
    std::vector<Component*> startQueue_;
    std::vector<Component*> starting_;
    std::vector<Ref<Object>> pendingDestroy_;
    std::vector<std::unique_ptr<SceneObject>> deadObjects_;
    std::vector<std::unique_ptr<Component>> deadComponents_;
    std::unordered_map<std::type_index, std::unique_ptr<WorldSystem>> systems_;
    std::vector<WorldSystem*> systemOrder_;
    mutable std::vector<WorldSystem*> systemSlots_;
    std::function<void(World&)> render_;
    uint64_t presenceStamp_ = 0;
    uint64_t hideStamp_ = 0;
    std::vector<uint64_t> absentAt_;  // per class slot and kind of search: stamp + 1, 0 unknown
    bool quitRequested_ = false;
    bool shuttingDown_ = false;
};

// Searches the loaded scenes (persistent one included) for a component of that class.
template <class T>
T* FindObjectOfType(bool includeInactive = false);

}  // namespace engine

#include "engine/core/SceneObject.h"

namespace engine {
template <class T>
T* FindObjectOfType(bool includeInactive) {
    World& world = World::Current();
    if (world.KnownAbsent<T>(includeInactive)) return nullptr;
    for (Scene* scene : world.LoadedScenes()) {
        for (SceneObject* root : scene->Roots()) {
            if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
        }
    }
    world.NoteAbsent<T>(includeInactive);
    return nullptr;
}
}  // namespace engine
