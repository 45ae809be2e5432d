#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/EventBus.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/Time.h"

class AsyncSceneLoad;

// One running game: its objects, clocks, routines, event bus and scene state.
//
// Order of one frame, World::Step(realDelta):
//   1. frame hooks (input), clocks advance by realDelta × time scale (capped at maximumDeltaTime)
//   2. Start of every component not started yet
//   3. the due fixed steps, each: Start of new components, FixedUpdate of every component,
//      then the routines waiting a fixed step. At most maxFixedStepsPerFrame steps run in one
//      frame; time beyond that is dropped, so a slow machine runs the game slower instead of
//      falling ever further behind. Time scale 0 runs no fixed step.
//   4. Start of components created during the fixed steps
//   5. Update of every component
//   6. routines waiting a frame, then timed waits (scaled, then real seconds), then conditions
//   7. LateUpdate of every component
//   8. draw hooks
//   9. routines waiting for the end of the frame
//  10. deferred destruction (OnDisable, OnDestroy, references read empty), then a pending scene load
//
// A component created inside a frame gets Awake and OnEnable at once (or, inside a template or
// scene builder, when the builder ends), and Start before its first fixed step or frame update.
// Components are called in the order they were created. Each callback of steps 3, 5 and 7 walks
// a list of its own, of the components whose class has that callback, so a frame costs the same
// per component whatever their number; creation and destruction change the lists as the frame
// order above says (new ones join at the end, destroyed ones leave at step 10).
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world that game code's static calls (Time, GameObject::Find, ...) reach.
    static World& Current();
    static bool HasCurrent();
    static void SetCurrent(World* world);

    // Runs one frame of realDelta seconds.
    void Step(double realDelta);
    // Runs frames of 1/60 s (or the given delta) until count frames have passed.
    void StepFrames(int count, double realDelta = 1.0 / 60.0);

    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    void Destroy(Object* target, float delaySeconds = 0);
    void DontDestroyOnLoad(GameObject* object);

    GameObject* Find(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
    // Every live object, roots and children, in creation order.
    std::vector<GameObject*> AllObjects() const;
    size_t ObjectCount() const;

    // While a builder scope is open, new objects wake only when the outermost scope closes.
    void BeginBuild();
    void EndBuild();

    // Loads a registered scene at the end of this frame; false (and a logged error) when none
    // of that name is registered.
    bool LoadScene(std::string_view name);
    // Loads a scene over a few frames; activation waits until the operation allows it.
    std::shared_ptr<AsyncSceneLoad> LoadSceneAsync(std::string_view name);
    // Loads a scene now, outside the frame (start of a run, tests).
    bool LoadSceneNow(std::string_view name);
    const std::string& activeSceneName() const { return activeScene_; }

    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }
    RoutineScheduler& routines() { return routines_; }
    EventBus& events() { return events_; }

    // Called at the start of every frame (input) and at the draw point.
    void AddFrameStartHook(std::function<void()> hook) { frameStartHooks_.push_back(std::move(hook)); }
    void AddDrawHook(std::function<void()> hook) { drawHooks_.push_back(std::move(hook)); }
    // Called once a scene is built (after its objects woke), before its first frame.
    void AddSceneLoadHook(std::function<void()> hook) { sceneLoadHooks_.push_back(std::move(hook)); }
    // Extra sections of the state dump (the UI, the game's own state).
    void AddDumpHook(std::function<void(nlohmann::json&)> hook) { dumpHooks_.push_back(std::move(hook)); }

    // Tells every live component that the application went to the background (true) or came
    // back (false), in creation order.
    void SendApplicationPause(bool paused);

    // The state of the world as JSON: scene, frame, clocks and every object with its fields.
    nlohmann::json DumpState() const;

    // Counts the changes to the shape of user-interface trees: objects made, moved, reordered,
    // shown, hidden or destroyed in them, their components enabled or disabled. A canvas keeps
    // the list of its tree while the count stands. (Objects neither holding a rectangle nor
    // right under one do not count it; a canvas whose tree holds such deeper objects walks anew.)
    uint64_t uiShapeVersion() const { return uiShapeVersion_; }
    void NoteShapeChange(const GameObject& object) {
        const Transform* parent = object.transform().parent();
        if (object.rectTransform() || (parent && parent->gameObject().rectTransform())) ++uiShapeVersion_;
    }

    int maxFixedStepsPerFrame = 10;
    // Fixed steps dropped by the cap since start.
    int64_t droppedFixedSteps = 0;

private:
    friend class GameObject;
    friend class Component;

    void Awaken(GameObject& object);
    void WakeComponent(Component& c);
    void ActivateTree(GameObject& object);
    void DeactivateTree(GameObject& object);
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void FlushStarts();
    void RunFixedStep();
    void DestroyPending();
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& c);
    void PerformSceneLoad(const std::string& name);
    void Compact();
    // The lists of components: every one, then those with FixedUpdate, Update, LateUpdate.
    enum List { AllComponents, FixedUpdates, Updates, LateUpdates, ListCount };
    void Enlist(Component& c);
    void Delist(Component& c);
    // Updates the lists' flags of whether the component is live and started.
    void MarkCallable(Component& c);
    // What a list's flag holds for a component: whether it is called (bit 0, CallableBit),
    // whether it asks ahead for the targets of its fields (bit 1), and how many of its lines
    // the walk asks for (above).
    static constexpr uint8_t CallableBit = 1;
    static bool IsCallable(const Component& c);
    void CallEach(List list, const char* what, void (Component::*method)());
    void Guarded(Component& c, const char* what, void (Component::*method)());

    TimeState time_;
    RoutineScheduler routines_;
    EventBus events_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_[ListCount];
    // Beside each list, whether its component is live and started (to be called) and how it is
    // asked ahead for its memory (CallableBit); 0 for an emptied slot.
    std::vector<uint8_t> callable_[ListCount];
    std::vector<Component*> pendingStarts_;
    std::vector<Object*> destroyQueue_;
    struct Delayed {
        Object* target;
        std::shared_ptr<LifeToken> life;
        double at;
    };
    std::vector<Delayed> delayedDestroys_;
    std::vector<GameObject*> unborn_;
    int buildDepth_ = 0;
    bool needsCompact_ = false;
    uint64_t uiShapeVersion_ = 0;
    std::string activeScene_;
    std::string pendingScene_;
    std::vector<std::shared_ptr<AsyncSceneLoad>> asyncLoads_;
    std::vector<std::function<void()>> frameStartHooks_;
    std::vector<std::function<void()>> drawHooks_;
    std::vector<std::function<void()>> sceneLoadHooks_;
    std::vector<std::function<void(nlohmann::json&)>> dumpHooks_;
};

// Makes a world current for its lifetime and restores the former one (tests).
class WorldScope {
public:
    explicit WorldScope(World& world);
    ~WorldScope();

private:
    World* previous_;
};
