/*
 * Owns the game objects and drives their components through each frame. Step moves the clocks,
 * runs outstanding starts, fixed steps, updates, routines and drawing, and only then destroys what
 * was queued and loads a scene. Components sit in one list of all and one per callback, each with
 * a parallel vector of flag bytes that must stay index for index in step. Removed entries leave
 * empty slots until Compact, so callbacks may create and destroy while a list is walked. A
 * component is first awake, then live, then started, and gets frame callbacks only while both live
 * and started.
 */
#include "engine/World.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/SceneManager.h"

namespace {
// Not owned: a world that is destroyed while current clears this itself.
World* current = nullptr;
}  // namespace

World::World() {
    // The first world takes the place by itself; later ones need SetCurrent or a WorldScope.
    if (!current) current = this;
}

World::~World() {
    // Tear down without callbacks into a half-destroyed world: stop routines first.
    for (auto& o : objects_)
        if (o)
            for (auto& c : o->components_) routines_.StopAll(c->routines_);
    // Cleared by hand so that the objects go while the world's other members still exist.
    objects_.clear();
    if (current == this) current = nullptr;
}

World& World::Current() {
    if (!current) {
        // Made on first need and kept until the program ends. If current becomes null again, the
        // same fallback returns with its old state.
        static World fallback;
        current = &fallback;
    }
    return *current;
}

bool World::HasCurrent() {
    return current != nullptr;
}

void World::SetCurrent(World* world) {
    current = world;
}

// HasCurrent is asked first because Current would create the fallback world just to remember it.
WorldScope::WorldScope(World& world) : previous_(World::HasCurrent() ? &World::Current() : nullptr) {
    World::SetCurrent(&world);
}

WorldScope::~WorldScope() {
    // Nested scopes must end in reverse order, and the previous world must outlive the scope.
    World::SetCurrent(previous_);
}

// ---- creation and activation ----

GameObject* World::CreateObject(std::string name, Transform* parent) {
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* go = owned.get();
    go->slot_ = objects_.size();
    objects_.push_back(std::move(owned));
    // During a build the object is held back: it can be marked active, but its components are not
    // woken before the outermost EndBuild.
    if (buildDepth_ > 0) {
        go->born_ = false;
        unborn_.push_back(go);
    }
    if (parent) {
        // The links are set directly rather than by SetParent, so the new object keeps its default
        // local placement and sits at the parent's origin.
        go->transform_.parent_ = parent;
        go->transform_.tiltInChain_ = parent->tiltInChain_;
        parent->children_.push_back(&go->transform_);
        go->activeInHierarchy_ = parent->gameObject().activeInHierarchy_;
        NoteShapeChange(*go);
    }
    return go;
}

void World::BeginBuild() {
    ++buildDepth_;
}

void World::EndBuild() {
    // Builds nest by count: only the last EndBuild wakes anything, and one without a BeginBuild
    // does nothing.
    if (buildDepth_ == 0 || --buildDepth_ > 0) return;
    std::vector<GameObject*> born = std::move(unborn_);
    unborn_.clear();
    // All are marked born before the first Awake runs, so an Awake that activates a later object
    // wakes it at once. The loop below then passes over what is already awake and live.
    for (GameObject* go : born) go->born_ = true;
    for (GameObject* go : born)
        if (go->IsAlive() && go->activeInHierarchy_ && !go->destroying_) Awaken(*go);
}

void World::Guarded(Component& c, const char* what, void (Component::*method)()) {
    // A throwing callback costs only its own call: the error is logged and the walk goes on to the
    // next component.
    try {
        (c.*method)();
    } catch (const std::exception& error) {
        Log::Error(std::string(what) + " of \"" + c.name() + "\" failed: " + error.what());
    } catch (...) {
        Log::Error(std::string(what) + " of \"" + c.name() + "\" failed");
    }
}

void World::SendApplicationPause(bool paused) {
    const std::vector<Component*>& all = components_[AllComponents];
    for (size_t i = 0; i < all.size(); ++i) {
        // Emptied slots have flags of 0, so this test also keeps null pointers out.
        if (!(callable_[AllComponents][i] & CallableBit)) continue;
        Component* c = all[i];
        try {
            c->OnApplicationPause(paused);
        } catch (const std::exception& error) {
            Log::Error("OnApplicationPause of \"" + c->name() + "\" failed: " + error.what());
        } catch (...) {
            Log::Error("OnApplicationPause of \"" + c->name() + "\" failed");
        }
    }
}

void World::WakeComponent(Component& c) {
    if (c.destroying_) return;
    if (!c.awake_) {
        // Set before the call, so Awake runs once even if it throws or leads back here.
        c.awake_ = true;
        Guarded(c, "Awake", &Component::Awake);
    }
    // Asked after Awake, which may have disabled or destroyed the component or switched its object
    // off.
    if (c.enabled_ && !c.live_ && c.gameObject_->activeInHierarchy_ && !c.destroying_) EnableComponent(c);
}

void World::Awaken(GameObject& object) {
    // A callback may add components: walk by index.
    for (size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        // An Awake may switch the object off; the remaining components then sleep until
        // ActivateTree comes by again.
        if (!object.activeInHierarchy_) break;
        WakeComponent(c);
    }
}

void World::EnableComponent(Component& c) {
    c.live_ = true;
    NoteShapeChange(*c.gameObject_);
    // One that was started earlier gets its callbacks back here; a new one stays uncallable until
    // FlushStarts.
    MarkCallable(c);
    Guarded(c, "OnEnable", &Component::OnEnable);
    // OnEnable may have disabled it again. startPending_ keeps a component switched off and on
    // before its start from being queued twice.
    if (!c.started_ && !c.startPending_ && c.live_) {
        c.startPending_ = true;
        pendingStarts_.push_back(&c);
    }
}

void World::DisableComponent(Component& c) {
    // Cleared before OnDisable, so a walk in progress no longer calls this component. A queued
    // start stays in the list and is passed over by FlushStarts.
    c.live_ = false;
    NoteShapeChange(*c.gameObject_);
    MarkCallable(c);
    Guarded(c, "OnDisable", &Component::OnDisable);
}

void World::ActivateTree(GameObject& object) {
    object.activeInHierarchy_ = true;
    NoteShapeChange(object);
    // An unborn object only gets the flag; EndBuild wakes it later.
    if (object.born_) Awaken(object);
    for (size_t i = 0; i < object.transform_.children_.size(); ++i) {
        GameObject& child = object.transform_.children_[i]->gameObject();
        // A child switched off by itself keeps its whole subtree off.
        if (child.activeSelf_ && !child.activeInHierarchy_) ActivateTree(child);
    }
}

void World::DeactivateTree(GameObject& object) {
    object.activeInHierarchy_ = false;
    NoteShapeChange(object);
    // Children are disabled before this object's own components, the reverse of ActivateTree.
    for (size_t i = 0; i < object.transform_.children_.size(); ++i) {
        GameObject& child = object.transform_.children_[i]->gameObject();
        if (child.activeInHierarchy_) DeactivateTree(child);
    }
    for (auto& c : object.components_) {
        if (c->live_) DisableComponent(*c);
        // Stopped even for components that were not live, since DisableComponent leaves routines
        // alone.
        routines_.StopAll(c->routines_);
    }
}

// ---- the frame ----

bool World::IsCallable(const Component& c) {
    return c.live_ && c.started_;
}

void World::Enlist(Component& c) {
    const bool callable = IsCallable(c);
    for (int list = AllComponents; list < ListCount; ++list) {
        // Callback lists map to single bits by position, the first to 1, the next to 2, then 4.
        // The list of all has no bit and takes every component.
        const uint8_t callback = list == AllComponents ? 0 : static_cast<uint8_t>(1u << (list - 1));
        if (list != AllComponents && !(c.callbacks_ & callback)) continue;
        uint8_t flags = callable ? CallableBit : 0;
        if (list != AllComponents) {
            // A misplaced start can spread the bytes over one line more.
            const size_t lines = std::min<size_t>((c.WalkBytes(callback) + 63) / 64 + 1, 63);
            flags |= static_cast<uint8_t>(lines << 2 | (c.callbacks_ & Component::Prefetches ? 2 : 0));
        }
        // The remembered slot lets MarkCallable and Delist find the entry without a search.
        c.slots_[list] = static_cast<uint32_t>(components_[list].size());
        components_[list].push_back(&c);
        callable_[list].push_back(flags);
    }
}

void World::MarkCallable(Component& c) {
    const bool callable = IsCallable(c);
    for (int list = AllComponents; list < ListCount; ++list)
        if (size_t slot = c.slots_[list]; slot < components_[list].size() && components_[list][slot] == &c) {
            uint8_t& flags = callable_[list][slot];
            // Only the callable bit changes; the line count and the Prefetch bit stay.
            flags = static_cast<uint8_t>(callable ? flags | CallableBit : flags & ~CallableBit);
        }
}

void World::Delist(Component& c) {
    // The slot is emptied, not erased: a walk in progress keeps its place, Compact closes the gaps.
    for (int list = AllComponents; list < ListCount; ++list)
        if (size_t slot = c.slots_[list]; slot < components_[list].size() && components_[list][slot] == &c) {
            components_[list][slot] = nullptr;
            // With flags of 0, CallEach neither prefetches from nor calls the null entry.
            callable_[list][slot] = 0;
        }
    needsCompact_ = true;
}

void World::CallEach(List list, const char* what, void (Component::*method)()) {
    // Components added during the walk are appended and reached in the same walk once started.
    // Which ones may be called is read from the list's own flags, not from each component, so
    // the walk passes the disabled and the not yet started without touching their memory.
    // Among many objects a component's memory is seldom in the cache, and waiting for it costs
    // more than the call: its first bytes are asked for well ahead, and a component that knows
    // what else its callback reads is asked to fetch that a few places ahead.
    const std::vector<Component*>& components = components_[list];
    const std::vector<uint8_t>& callable = callable_[list];
    // Needs a callback list: AllComponents has no bit to pass to Prefetch.
    const uint8_t callback = static_cast<uint8_t>(1u << (list - 1));
    constexpr size_t fieldsAhead = 16, targetsAhead = 8;
    // By index, since an added component may make the vectors move their storage.
    for (size_t i = 0; i < components.size(); ++i) {
        const size_t count = components.size();  // grows as components are added during the walk
        if (i + fieldsAhead < count)
            if (const uint8_t flags = callable[i + fieldsAhead]; flags & CallableBit) {
                const char* next = reinterpret_cast<const char*>(components[i + fieldsAhead]);
                for (uint8_t line = 0; line < flags >> 2; ++line) __builtin_prefetch(next + 64 * line);
            }
        // Both low bits must be set: callable and wanting Prefetch. This component's own bytes
        // were asked for eight places earlier, so reading its fields here should seldom wait.
        if (i + targetsAhead < count && (callable[i + targetsAhead] & 3) == 3) components[i + targetsAhead]->Prefetch(callback);
        if (callable[i] & CallableBit) Guarded(*components[i], what, method);
    }
}

void World::FlushStarts() {
    // A Start may enable further components; they are appended and started in this same flush.
    for (size_t i = 0; i < pendingStarts_.size(); ++i) {
        Component* c = pendingStarts_[i];
        // Null marks a component destroyed after it was queued.
        if (!c || !c->IsAlive()) continue;
        // Cleared even if the start is passed over, so one disabled before its start is queued
        // again when it is next enabled.
        c->startPending_ = false;
        if (c->started_ || !c->live_ || c->destroying_) continue;
        // Set before the call, so a Start that throws is not repeated and the component still gets
        // its updates.
        c->started_ = true;
        MarkCallable(*c);
        Guarded(*c, "Start", &Component::Start);
    }
    pendingStarts_.clear();
}

void World::RunFixedStep() {
    TimeState& t = time_;
    t.inFixedStep = true;
    t.fixedTime += t.fixedDeltaTime;
    // Code in the step reads the fixed clock as the time; Step puts the frame clock back once the
    // steps are done.
    t.time = t.fixedTime;
    ++t.fixedStepCount;
    routines_.fixedStep = t.fixedStepCount;
    // Components enabled by an earlier step get their Start before their first FixedUpdate.
    FlushStarts();
    CallEach(FixedUpdates, "FixedUpdate", &Component::FixedUpdate);
    routines_.ResumeFixedStep();
    t.inFixedStep = false;
}

void World::Step(double realDelta) {
    if (realDelta < 0) realDelta = 0;
    TimeState& t = time_;
    ++t.frameCount;
    routines_.frame = t.frameCount;
    // These hooks see the new frame number but still the clocks of the previous frame.
    for (auto& hook : frameStartHooks_) hook();

    t.unscaledDeltaTime = static_cast<float>(realDelta);
    t.unscaledTime += realDelta;
    t.realtimeSinceStartup += realDelta;
    // The cap applies after scaling: 0.25 s at scale 2 gives 0.5, cut to about 0.333. The unscaled
    // clocks take the full real time.
    double scaled = std::min(realDelta * t.timeScale, static_cast<double>(t.maximumDeltaTime));
    t.deltaTime = static_cast<float>(scaled);
    t.frameTime += scaled;
    t.time = t.frameTime;
    routines_.scaledTime = t.time;
    routines_.realTime = t.unscaledTime;

    FlushStarts();

    // Fixed steps: a small tolerance keeps 1/60 s frames from drifting against 0.02 s steps.
    t.accumulator += scaled;
    int steps = 0;
    const double step = t.fixedDeltaTime;
    // Frames of 1/60 s leave about 0.0167, 0.0133, 0.01, 0.0067, 0.0033 and 0 behind, so six
    // frames run five steps. On the sixth the sum may fall a hair short of 0.02, which the
    // tolerance covers.
    while (t.accumulator + 1e-9 >= step) {
        if (steps == maxFixedStepsPerFrame) {
            // Too far behind: the remaining whole steps are skipped, not saved up for the next
            // frame. With 0.07 left and steps of 0.02, three are dropped and 0.01 stays.
            // fixedStepCount does not include them.
            int64_t dropped = static_cast<int64_t>((t.accumulator + 1e-9) / step);
            droppedFixedSteps += dropped;
            t.accumulator -= dropped * step;
            t.fixedTime += dropped * step;  // game time still follows the frame clock
            break;
        }
        t.accumulator -= step;
        RunFixedStep();
        ++steps;
    }
    t.time = t.frameTime;
    routines_.scaledTime = t.time;
    routines_.realTime = t.unscaledTime;

    // Components enabled during the fixed steps are started before their first Update.
    FlushStarts();
    CallEach(Updates, "Update", &Component::Update);
    routines_.ResumeFrame();
    CallEach(LateUpdates, "LateUpdate", &Component::LateUpdate);

    // Drawing follows LateUpdate, so it sees the frame's final placements; end-of-frame routines
    // resume after it.
    for (auto& hook : drawHooks_) hook();
    routines_.ResumeEndOfFrame();

    // Scene loads in the background advance once per frame.
    for (auto& op : asyncLoads_) {
        if (op->done_ || op->activating_) continue;
        // From 0 this reaches 0.9 in three frames and waits there until activation is allowed.
        op->progress_ = std::min(0.9f, op->progress_ + 0.3f);
        if (op->progress_ >= 0.9f && op->allowSceneActivation) op->activating_ = true;
    }

    // Destroyed objects last through the frame's callbacks and drawing, and are gone before a new
    // scene is built.
    DestroyPending();

    for (auto& op : asyncLoads_)
        if (op->activating_ && !op->done_ && pendingScene_.empty()) pendingScene_ = op->scene_;
    if (!pendingScene_.empty()) {
        std::string scene = std::move(pendingScene_);
        // Emptied before the load, so a LoadScene called while building is kept for the next
        // frame.
        pendingScene_.clear();
        PerformSceneLoad(scene);
        for (auto& op : asyncLoads_)
            if (op->activating_ && op->scene_ == scene) {
                op->progress_ = 1;
                op->done_ = true;
            }
        // Callers that share an operation can still read its final state.
        std::erase_if(asyncLoads_, [](auto& op) { return op->done_; });
    }
    if (needsCompact_) Compact();
}

void World::StepFrames(int count, double realDelta) {
    for (int i = 0; i < count; ++i) Step(realDelta);
}

// ---- destruction ----

void World::Destroy(Object* target, float delaySeconds) {
    if (!target || !target->IsAlive()) return;
    if (delaySeconds > 0) {
        // The life token tells later whether the target still exists without touching it. The
        // delay runs on scaled time, so a time scale of 0 holds it back.
        delayedDestroys_.push_back({target, target->Life(), time_.time + delaySeconds});
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(target)) {
        // A second call is ignored, so the target is queued once. The flag also hides an object
        // from the Find calls at once, though it is removed only in DestroyPending.
        if (go->destroying_) return;
        go->destroying_ = true;
        NoteShapeChange(*go);
    } else if (auto* c = dynamic_cast<Component*>(target)) {
        if (c->destroying_) return;
        c->destroying_ = true;
    }
    destroyQueue_.push_back(target);
}

// Takes the component out of the world's lists but does not free it; DestroyPending has its owner
// detach it afterwards.
void World::DestroyComponentNow(Component& c) {
    c.destroying_ = true;
    NoteShapeChange(*c.gameObject_);
    // One added this frame and not started yet must not be started after it is gone.
    if (c.startPending_) std::erase(pendingStarts_, &c);
    if (c.live_) DisableComponent(c);
    routines_.StopAll(c.routines_);
    // A component that was never woken gets no OnDestroy.
    if (c.awake_) Guarded(c, "OnDestroy", &Component::OnDestroy);
    routines_.StopAll(c.routines_);  // OnDestroy may have started one
    Delist(c);
    // A component enabled since the last flush of starts must not be started once it is gone.
    if (c.startPending_) std::replace(pendingStarts_.begin(), pendingStarts_.end(), &c, static_cast<Component*>(nullptr));
}

void World::DestroyNow(GameObject& object) {
    object.destroying_ = true;
    NoteShapeChange(object);
    // Children first, then this object's components; the transform links are undone last.
    std::vector<Transform*> children = object.transform_.children_;
    for (Transform* child : children) DestroyNow(child->gameObject());
    // Every component is disabled before the first OnDestroy, so none is live while its neighbours
    // are torn down.
    for (auto& c : object.components_) {
        if (c->live_) DisableComponent(*c);
        routines_.StopAll(c->routines_);
    }
    for (auto& c : object.components_) {
        c->destroying_ = true;
        if (c->awake_) Guarded(*c, "OnDestroy", &Component::OnDestroy);
        routines_.StopAll(c->routines_);
    }
    for (auto& c : object.components_) {
        Delist(*c);
        if (c->startPending_) std::erase(pendingStarts_, c.get());
    }
    if (Transform* parent = object.transform_.parent_) std::erase(parent->children_, &object.transform_);
    object.transform_.parent_ = nullptr;
    object.transform_.children_.clear();
    if (object.slot_ < objects_.size() && objects_[object.slot_].get() == &object)
        objects_[object.slot_].reset();  // the destructor clears every reference
    needsCompact_ = true;
}

void World::DestroyPending() {
    if (!delayedDestroys_.empty()) {
        // Waiting entries move to the front; those due, and those whose target is already gone, to
        // the back. At time 5, an entry for 4 is due and one for 6 waits. Partition does not
        // promise to keep their order.
        auto due = std::partition(delayedDestroys_.begin(), delayedDestroys_.end(),
                                  [&](const Delayed& d) { return d.life->alive && d.at > time_.time; });
        std::vector<Delayed> now(due, delayedDestroys_.end());
        delayedDestroys_.erase(due, delayedDestroys_.end());
        for (const Delayed& d : now)
            if (d.life->alive) Destroy(d.target, 0);
    }
    // OnDestroy may destroy more: loop until the queue stays empty.
    while (!destroyQueue_.empty()) {
        std::vector<Object*> queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        std::vector<std::shared_ptr<LifeToken>> lives;
        // Tokens are taken before anything is destroyed: once a parent has taken a queued child
        // with it, the child's pointer can no longer be asked.
        for (Object* o : queue) lives.push_back(o->Life());
        for (size_t i = 0; i < queue.size(); ++i) {
            if (!lives[i]->alive) continue;  // went with its parent
            if (auto* go = dynamic_cast<GameObject*>(queue[i])) {
                DestroyNow(*go);
            } else if (auto* c = dynamic_cast<Component*>(queue[i])) {
                // Fetched before the teardown, as Detach has to be called on the owner.
                GameObject* owner = c->gameObject();
                DestroyComponentNow(*c);
                owner->Detach(*c);
            }
        }
    }
}

void World::Compact() {
    for (int which = AllComponents; which < ListCount; ++which) {
        // The flags move with their components.
        std::vector<Component*>& list = components_[which];
        std::vector<uint8_t>& flags = callable_[which];
        size_t kept = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            if (!list[i]) continue;
            // Entries slide down in order: A, empty, B becomes A, B, and B's slot goes from 2 to
            // 1. Any walk by index would lose its place here.
            list[kept] = list[i];
            flags[kept] = flags[i];
            list[kept]->slots_[which] = static_cast<uint32_t>(kept);
            ++kept;
        }
        list.resize(kept);
        flags.resize(kept);
    }
    std::erase_if(objects_, [](auto& p) { return !p; });
    // DestroyNow finds an object's owning pointer by its slot, so the slots must follow the move.
    for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->slot_ = i;
    needsCompact_ = false;
}

void World::DontDestroyOnLoad(GameObject* object) {
    Transform* root = &object->transform_;
    while (root->parent_) root = root->parent_;
    // A scene load looks only at roots, so keeping one object keeps the whole tree it stands in.
    // The object must not be null.
    root->owner_.kept_ = true;
}

// ---- finding ----

GameObject* World::Find(std::string_view name) const {
    for (auto& o : objects_)
        if (o && o->activeInHierarchy_ && !o->destroying_ && o->name_ == name) return o.get();
    return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (o && o->activeInHierarchy_ && !o->destroying_ && o->tag_ == tag) return o.get();
    return nullptr;
}

std::vector<GameObject*> World::FindAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (o && o->activeInHierarchy_ && !o->destroying_ && o->tag_ == tag) out.push_back(o.get());
    return out;
}

std::vector<GameObject*> World::AllObjects() const {
    std::vector<GameObject*> out;
    out.reserve(objects_.size());
    for (auto& o : objects_)
        if (o) out.push_back(o.get());
    return out;
}

size_t World::ObjectCount() const {
    size_t n = 0;
    for (auto& o : objects_) n += o != nullptr;
    return n;
}

// ---- scenes ----

bool World::LoadScene(std::string_view name) {
    if (!SceneManager::Exists(name)) {
        Log::Error("no scene named \"" + std::string(name) + "\"");
        return false;
    }
    // Only noted here; Step loads it at the end of the frame, and a later call before then
    // replaces the name.
    pendingScene_ = name;
    return true;
}

std::shared_ptr<AsyncSceneLoad> World::LoadSceneAsync(std::string_view name) {
    if (!SceneManager::Exists(name)) {
        Log::Error("no scene named \"" + std::string(name) + "\"");
        return nullptr;
    }
    auto op = std::make_shared<AsyncSceneLoad>(std::string(name));
    asyncLoads_.push_back(op);
    return op;
}

bool World::LoadSceneNow(std::string_view name) {
    if (!SceneManager::Exists(name)) {
        Log::Error("no scene named \"" + std::string(name) + "\"");
        return false;
    }
    // Loads at once: the old scene's objects, except kept ones, are gone when this returns.
    PerformSceneLoad(std::string(name));
    return true;
}

void World::PerformSceneLoad(const std::string& name) {
    const SceneManager::Builder* builder = SceneManager::Find(name);
    if (!builder) return;
    for (auto& o : objects_)
        if (o && !o->kept_ && !o->transform_.parent_) Destroy(o.get());
    // The old scene is emptied out before the builder runs, so it finds only kept objects and
    // those it makes.
    DestroyPending();
    Compact();
    activeScene_ = name;
    time_.levelLoadTime = time_.frameTime;
    BeginBuild();
    try {
        (*builder)();
    } catch (const std::exception& error) {
        Log::Error("building scene \"" + name + "\" failed: " + error.what());
    }
    // Reached after a logged failure too, so the build count stays balanced and whatever was built
    // still wakes.
    EndBuild();
    // Awake and OnEnable have run by now, but the Starts wait for the next flush.
    for (auto& hook : sceneLoadHooks_) hook();
}

// ---- the state dump ----

nlohmann::json World::DumpState() const {
    nlohmann::json out;
    out["scene"] = activeScene_;
    out["frame"] = time_.frameCount;
    out["fixedSteps"] = time_.fixedStepCount;
    out["time"] = time_.time;
    out["unscaledTime"] = time_.unscaledTime;
    out["realtimeSinceStartup"] = time_.realtimeSinceStartup;
    out["timeSinceLevelLoad"] = time_.time - time_.levelLoadTime;
    out["timeScale"] = time_.timeScale;
    nlohmann::json objects = nlohmann::json::array();
    for (auto& o : objects_) {
        if (!o) continue;
        nlohmann::json entry;
        entry["name"] = o->name_;
        entry["tag"] = o->tag_;
        entry["active"] = o->activeInHierarchy_;
        Vec2 p = o->transform_.position();
        entry["position"] = {p.x, p.y};
        // The parent is given by name only, so equal names cannot be told apart in the dump.
        if (o->transform_.parent_) entry["parent"] = o->transform_.parent_->owner_.name_;
        nlohmann::json fields = nlohmann::json::object();
        for (auto& c : o->components_) {
            try {
                // All components of an object write into the same fields, so a later one can
                // overwrite an earlier one's key. What was written before an exception stays.
                c->DumpState(fields);
            } catch (const std::exception& error) {
                Log::Error("state dump of \"" + o->name_ + "\" failed: " + error.what());
            }
        }
        if (!fields.empty()) entry["fields"] = std::move(fields);
        objects.push_back(std::move(entry));
    }
    out["objects"] = std::move(objects);
    // Hooks run last and receive the finished dump, so they can add to it or change it.
    for (auto& hook : dumpHooks_) hook(out);
    return out;
}
