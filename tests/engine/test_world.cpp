/*
 * Checks the frame loop of World and what hangs on it: callback order, fixed steps, routines,
 * destruction, scene loads, transforms, events and the state dump. Small components made for the
 * tests record what reaches them, many of them in the shared journal; a test sets objects up, runs
 * frames with Step or StepFrames, and compares the record. The journal outlives each test, so the
 * fixture empties it first, and tests clear it again before the frame they want to look at.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Quaternion.h"
#include "engine/SceneManager.h"
#include "engine/Templates.h"
#include "engine/World.h"

namespace {

std::vector<std::string> journal;

// Writes every callback it receives into the journal.
class Recorder : public Component {
public:
    explicit Recorder(std::string id = "r") : id_(std::move(id)) {}
    void Awake() override { journal.push_back(id_ + ".Awake"); }
    void OnEnable() override { journal.push_back(id_ + ".OnEnable"); }
    void Start() override {
        journal.push_back(id_ + ".Start");
        // Read in Start and not in Awake, because AddComponent has already run Awake by the time
        // the test can set the flag.
        if (withRoutines) {
            StartRoutine(FixedLoop());
            StartRoutine(FrameLoop());
            StartRoutine(EndLoop());
        }
    }
    void FixedUpdate() override { journal.push_back(id_ + ".FixedUpdate"); }
    void Update() override { journal.push_back(id_ + ".Update"); }
    void LateUpdate() override { journal.push_back(id_ + ".LateUpdate"); }
    void OnDisable() override { journal.push_back(id_ + ".OnDisable"); }
    void OnDestroy() override { journal.push_back(id_ + ".OnDestroy"); }

    bool withRoutines = false;

private:
    // Each loop waits before it writes, so an entry marks the point in the frame where that kind
    // of wait ends. Begun in Start, this one already resumes in the same frame, after FixedUpdate.
    Routine FixedLoop() {
        while (true) {
            co_await Wait::FixedStep();
            journal.push_back(id_ + ".fixed-routine");
        }
    }
    // A frame wait begun in Start ends in the next frame, between Update and LateUpdate, so the
    // first frame has no entry from it.
    Routine FrameLoop() {
        while (true) {
            co_await Wait::Frame();
            journal.push_back(id_ + ".frame-routine");
        }
    }
    Routine EndLoop() {
        while (true) {
            co_await Wait::EndOfFrame();
            journal.push_back(id_ + ".end-routine");
        }
    }
    std::string id_;
};

// Counts steps and lets tests start routines on it.
class Counter : public Component {
public:
    void FixedUpdate() override { ++fixedSteps; }
    void Update() override { ++frames; }
    int fixedSteps = 0;
    int frames = 0;
};

struct WorldTest : ::testing::Test {
    World world;
    // Static calls such as GameObject::Create name no world and rely on this scope. Declared after
    // the world, it is destroyed before it.
    WorldScope scope{world};
    void SetUp() override { journal.clear(); }
};

constexpr double kFrame = 0.02;  // one fixed step per frame

}  // namespace

TEST_F(WorldTest, CallbacksAndRoutinesRunInTheDocumentedOrder) {
    GameObject* go = GameObject::Create("a");
    auto* r = go->AddComponent<Recorder>();
    r->withRoutines = true;
    // Awake and OnEnable run inside AddComponent on an active object; Start is left for the next
    // Step.
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));

    journal.clear();
    world.Step(kFrame);
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Start", "r.FixedUpdate", "r.fixed-routine", "r.Update",
                                                 "r.LateUpdate", "r.end-routine"}));
    journal.clear();
    world.Step(kFrame);
    EXPECT_EQ(journal, (std::vector<std::string>{"r.FixedUpdate", "r.fixed-routine", "r.Update", "r.frame-routine",
                                                 "r.LateUpdate", "r.end-routine"}));
    journal.clear();
    GameObject::Destroy(go);
    EXPECT_TRUE(journal.empty()) << "destruction waits for the end of the frame";
    world.Step(kFrame);
    // The object still runs its last frame in full, so only the last two entries are compared:
    // OnDisable, then OnDestroy.
    EXPECT_EQ(journal.back(), "r.OnDestroy");
    EXPECT_EQ(journal[journal.size() - 2], "r.OnDisable");
}

TEST_F(WorldTest, TemplateFieldsAreSetBeforeAwake) {
    struct Seen : Component {
        int value = 0;
        // The -1 tells an Awake that never ran from one that saw the default 0.
        int seenInAwake = -1;
        void Awake() override { seenInAwake = value; }
    };
    // The values are set after AddComponent returns, so Awake has to be held back until this whole
    // function is done, for the children as well as the root.
    Templates::Register("test-seen", [](GameObject& root) {
        root.AddComponent<Seen>()->value = 7;
        GameObject* child = GameObject::Create("child", &root.transform());
        child->AddComponent<Seen>()->value = 9;
    });
    GameObject* go = Templates::Instantiate("test-seen", {3, 4}, 90);
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->GetComponent<Seen>()->seenInAwake, 7);
    EXPECT_EQ(go->transform().Find("child")->gameObject().GetComponent<Seen>()->seenInAwake, 9);
    EXPECT_EQ(go->transform().position(), Vec2(3, 4));
    // Quiet covers just the expected failure and is switched back, since the setting is not tied
    // to this test's objects.
    Log::SetQuiet(true);
    EXPECT_EQ(Templates::Instantiate("no-such-template"), nullptr);
    Log::SetQuiet(false);
}

TEST_F(WorldTest, TimeScaleSetsTheNumberOfFixedSteps) {
    auto* c = GameObject::Create("c")->AddComponent<Counter>();
    struct Case {
        float scale;
        int frames;
        int expectedSteps;
    };
    // Sixty frames of 1/60 second make one second, which holds 50 fixed steps of 0.02. The scale
    // multiplies that: 100 at 2, 25 at 0.5, none at 0.
    for (Case k : {Case{1, 60, 50}, Case{0, 60, 0}, Case{2, 60, 100}, Case{0.5f, 60, 25}}) {
        SCOPED_TRACE(k.scale);
        Time::SetTimeScale(k.scale);
        c->fixedSteps = 0;
        c->frames = 0;
        // Time left over from the case before would otherwise count towards this one and could add
        // a step.
        world.time().accumulator = 0;
        world.StepFrames(k.frames, 1.0 / 60.0);
        EXPECT_EQ(c->fixedSteps, k.expectedSteps);
        EXPECT_EQ(c->frames, k.frames) << "frames go on whatever the time scale";
    }
}

TEST_F(WorldTest, FixedStepsPerFrameAreCapped) {
    auto* c = GameObject::Create("c")->AddComponent<Counter>();
    world.maxFixedStepsPerFrame = 5;
    // Raised so that the whole second reaches the step limit instead of being shortened first. Of
    // its 50 steps 5 run and 45 are counted as dropped.
    world.time().maximumDeltaTime = 10;
    world.Step(1.0);  // would be 50 steps
    EXPECT_EQ(c->fixedSteps, 5);
    EXPECT_EQ(world.droppedFixedSteps, 45);
    world.Step(0.02);
    EXPECT_EQ(c->fixedSteps, 6) << "the dropped time does not come back later";
}

TEST_F(WorldTest, PausedTimeHoldsScaledWaitsButNotRealOnes) {
    struct Waiter : Component {
        bool scaledDone = false, realDone = false;
        Routine Scaled() {
            co_await Wait::Seconds(0.5);
            scaledDone = true;
        }
        Routine Real() {
            co_await Wait::RealSeconds(0.5);
            realDone = true;
        }
    };
    auto* w = GameObject::Create("w")->AddComponent<Waiter>();
    w->StartRoutine(w->Scaled());
    w->StartRoutine(w->Real());
    // Both routines are already in their waits when time stops. The 60 frames are one real second,
    // twice what the real wait needs, while scaled time stands still.
    Time::SetTimeScale(0);
    world.StepFrames(60, 1.0 / 60.0);
    EXPECT_FALSE(w->scaledDone);
    EXPECT_TRUE(w->realDone);
    Time::SetTimeScale(1);
    // Thirty frames would come to exactly 0.5 seconds, where rounding could decide; the extra one
    // puts the wait clearly past its end.
    world.StepFrames(31, 1.0 / 60.0);
    EXPECT_TRUE(w->scaledDone);
}

TEST_F(WorldTest, RoutinesRunAtOnceNestAndEndWithTheirOwner) {
    struct Owner : Component {
        std::vector<std::string> steps;
        Routine Child() {
            steps.push_back("child-begin");
            co_await Wait::Frame();
            steps.push_back("child-end");
        }
        Routine Parent() {
            steps.push_back("parent-begin");
            co_await Child();
            steps.push_back("parent-after-child");
            // The condition reads a field of the owner, so the wait must not go on after the owner
            // is gone; the end of this test covers that.
            co_await Wait::Until([this] { return go; });
            steps.push_back("parent-end");
        }
        bool go = false;
    };
    auto* o = GameObject::Create("o")->AddComponent<Owner>();
    RoutineHandle h = o->StartRoutine(o->Parent());
    // StartRoutine runs the parent up to its first real wait, which lies inside the nested child,
    // so both beginnings are there before any frame.
    EXPECT_EQ(o->steps, (std::vector<std::string>{"parent-begin", "child-begin"}));
    world.Step(kFrame);
    // When the child ends, the parent goes on in the same frame instead of losing one, and then
    // stops at its condition.
    EXPECT_EQ(o->steps.back(), "parent-after-child");
    world.Step(kFrame);
    // The condition was tested in this frame and was still false.
    EXPECT_TRUE(h.IsRunning());
    o->go = true;
    world.Step(kFrame);
    EXPECT_EQ(o->steps.back(), "parent-end");
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(o->RoutineCount(), 0u);

    // Deactivating the object stops them; destroying it too.
    o->steps.clear();
    o->go = false;
    RoutineHandle h2 = o->StartRoutine(o->Parent());
    o->gameObject()->SetActive(false);
    EXPECT_FALSE(h2.IsRunning());
    world.StepFrames(3, kFrame);
    // The stopped routine must not write again in later frames; "child-end" would be here if its
    // wait had survived.
    EXPECT_EQ(o->steps, (std::vector<std::string>{"parent-begin", "child-begin"}));

    o->gameObject()->SetActive(true);
    RoutineHandle h3 = o->StartRoutine(o->Parent());
    GameObject::Destroy(o->gameObject());
    world.Step(kFrame);
    // The handle may still be asked after its owner has been destroyed. The empty waiting list
    // shows that the nested child's wait went too.
    EXPECT_FALSE(h3.IsRunning());
    EXPECT_EQ(world.routines().WaitingCount(), 0u);
}

TEST_F(WorldTest, AFailingRoutineEndsAloneAndIsLogged) {
    struct Failing : Component {
        int after = 0;
        Routine Fail() {
            co_await Wait::Frame();
            throw std::runtime_error("boom");
        }
        Routine Fine() {
            co_await Wait::Frame();
            co_await Wait::Frame();
            ++after;
        }
        void Update() override {
            if (throwInUpdate) throw std::runtime_error("update failed");
        }
        bool throwInUpdate = false;
    };
    auto* f = GameObject::Create("failing")->AddComponent<Failing>();
    // The failing routine is started first and throws in the first frame; the other needs two
    // frames and must still reach its count.
    f->StartRoutine(f->Fail());
    f->StartRoutine(f->Fine());
    Log::SetQuiet(true);
    int errors = Log::ErrorCount();
    world.StepFrames(3, kFrame);
    // Set only after the routines are over, so that the routine's exception and this one add
    // exactly one error each.
    f->throwInUpdate = true;
    world.Step(kFrame);
    Log::SetQuiet(false);
    EXPECT_EQ(f->after, 1);
    EXPECT_EQ(Log::ErrorCount(), errors + 2);
    // The message has to name the object in quotes, as that is what leads back to the failing
    // component.
    EXPECT_NE(Log::LastError().find("\"failing\""), std::string::npos);
}

TEST_F(WorldTest, ADestroyedObjectReadsAsGoneThroughEveryReference) {
    GameObject* go = GameObject::Create("target");
    go->SetTag("Enemy");
    auto* c = go->AddComponent<Counter>();
    GameObject* child = GameObject::Create("child", &go->transform());
    // These handles must turn false by themselves, also when held through a base class or pointing
    // at a child that was never destroyed directly.
    Ref<GameObject> objectRef = go;
    Ref<Counter> componentRef = c;
    Ref<Component> baseRef = c;
    Ref<GameObject> childRef = child;
    struct Looper : Component {
        Routine Loop() {
            while (true) co_await Wait::Frame();
        }
    };
    auto* looper = go->AddComponent<Looper>();
    RoutineHandle routine = looper->StartRoutine(looper->Loop());

    GameObject::Destroy(go);
    EXPECT_TRUE(objectRef) << "still there until the end of the frame";
    // The raw pointer may still be used here, before the step that removes the object; after it
    // only the handles are read.
    EXPECT_TRUE(go->IsDestroying());
    EXPECT_EQ(GameObject::FindWithTag("Enemy"), nullptr) << "a dying object is not found";
    world.Step(kFrame);
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(componentRef);
    EXPECT_FALSE(baseRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(routine.IsRunning());
    EXPECT_EQ(GameObject::Find("child"), nullptr);
    // The child goes with its parent, so nothing is left in the world.
    EXPECT_EQ(world.ObjectCount(), 0u);

    // A destroyed component leaves its object alone.
    GameObject* keep = GameObject::Create("keep");
    Ref<Counter> gone = keep->AddComponent<Counter>();
    // Destroying a component instead of its object also waits for the end of the frame.
    GameObject::Destroy(gone.Get());
    world.Step(kFrame);
    EXPECT_FALSE(gone);
    EXPECT_EQ(keep->GetComponent<Counter>(), nullptr);
    EXPECT_EQ(GameObject::Find("keep"), keep);
}

TEST_F(WorldTest, DelayedDestructionFollowsScaledTime) {
    Ref<GameObject> go = GameObject::Create("later");
    // The delay is five frames of 0.02. The checks come after four and after six, so rounding on
    // the fifth does not matter.
    GameObject::Destroy(go.Get(), 0.1f);
    world.StepFrames(4, kFrame);
    EXPECT_TRUE(go);
    world.StepFrames(2, kFrame);
    EXPECT_FALSE(go);
}

TEST_F(WorldTest, AComponentDestroyedBeforeItsFirstFrameNeverStarts) {
    // Made during a frame's updates, its Start waits for the next frame; destroyed at the end of
    // this frame or by a scene load, it must drop out of that queue.
    class Spawner : public Component {
    public:
        void Update() override {
            // One object per spawner is enough; more would blur which "late" the journal speaks
            // of.
            if (done) return;
            done = true;
            GameObject* late = GameObject::Create("late");
            late->AddComponent<Recorder>("late");
            if (destroyAtOnce) GameObject::Destroy(late);
        }
        bool done = false;
        bool destroyAtOnce = true;
    };
    GameObject::Create("spawner")->AddComponent<Spawner>();
    // The object is made and marked for destruction in the first of these frames; the other two
    // would show a Start left in the queue.
    world.StepFrames(3, kFrame);
    SceneManager::Register("test-scene-after-spawn", [] { GameObject::Create("after"); });
    auto* second = GameObject::Create("spawner 2")->AddComponent<Spawner>();
    // Setting this after AddComponent is early enough, because Update first reads it in the next
    // Step.
    second->destroyAtOnce = false;
    world.Step(kFrame);
    // The object has to be alive with its Start still due, or the scene load below would test
    // nothing.
    ASSERT_NE(GameObject::Find("late"), nullptr);
    ASSERT_TRUE(world.LoadSceneNow("test-scene-after-spawn"));
    world.StepFrames(2, kFrame);
    for (const std::string& entry : journal) EXPECT_NE(entry, "late.Start");
    // A journal without "late.Start" could also mean that nothing was made, so the OnDestroy entry
    // proves the objects existed.
    EXPECT_NE(std::find(journal.begin(), journal.end(), "late.OnDestroy"), journal.end());
    EXPECT_NE(GameObject::Find("after"), nullptr);
}

TEST_F(WorldTest, SceneLoadsKeepOnlyKeptObjects) {
    SceneManager::Register("test-scene-a", [] { GameObject::Create("from-a")->SetTag("A"); });
    SceneManager::Register("test-scene-b", [] { GameObject::Create("from-b"); });
    ASSERT_TRUE(world.LoadSceneNow("test-scene-a"));
    GameObject* kept = GameObject::Create("kept");
    GameObject::Create("kept-child", &kept->transform());
    // Keeping the parent is enough for its child to survive too, as the search for "kept-child"
    // shows.
    GameObject::DontDestroyOnLoad(kept);
    Ref<GameObject> fromA = GameObject::Find("from-a");

    // Unlike LoadSceneNow, this only asks for the load. It reports success at once, but the old
    // scene stays until the end of the next Step.
    ASSERT_TRUE(SceneManager::LoadScene("test-scene-b"));
    EXPECT_TRUE(fromA) << "the load happens at the end of the frame";
    world.Step(kFrame);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "test-scene-b");
    EXPECT_FALSE(fromA);
    EXPECT_NE(GameObject::Find("kept"), nullptr);
    EXPECT_NE(GameObject::Find("kept-child"), nullptr);
    EXPECT_NE(GameObject::Find("from-b"), nullptr);
    // The level's clock must start again at the load and not keep the frame time that came before
    // it in this Step.
    EXPECT_NEAR(Time::timeSinceLevelLoad(), 0, 1e-9);

    Log::SetQuiet(true);
    // An unknown name is refused at the call itself, and the logged error names the scene.
    EXPECT_FALSE(SceneManager::LoadScene("no-such-scene"));
    Log::SetQuiet(false);
    EXPECT_NE(Log::LastError().find("no-such-scene"), std::string::npos);
}

TEST_F(WorldTest, BackgroundLoadHoldsActivationUntilAllowed) {
    SceneManager::Register("test-scene-bg", [] { GameObject::Create("bg"); });
    auto op = world.LoadSceneAsync("test-scene-bg");
    ASSERT_TRUE(op);
    // Set before the first frame, so the load has no chance to activate by itself.
    op->allowSceneActivation = false;
    world.StepFrames(10, kFrame);
    // While it is held the load stays at 0.9; the missing tenth comes with activation, which takes
    // one more Step once allowed.
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(GameObject::Find("bg"), nullptr);
    op->allowSceneActivation = true;
    world.Step(kFrame);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.f);
    EXPECT_NE(GameObject::Find("bg"), nullptr);
}

TEST_F(WorldTest, InactiveObjectsWakeWhenActivated) {
    GameObject* parent = GameObject::Create("parent");
    // The parent is switched off before the child exists, so the child is never active and its
    // component gets neither Awake nor OnEnable when added.
    parent->SetActive(false);
    GameObject* child = GameObject::Create("child", &parent->transform());
    child->AddComponent<Recorder>("c");
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(child->activeInHierarchy());
    parent->SetActive(true);
    // Switching the parent on wakes the child within the call, without a frame; Start again waits
    // for the Step.
    EXPECT_EQ(journal, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    journal.clear();
    world.Step(kFrame);
    EXPECT_EQ(journal.front(), "c.Start");
    journal.clear();
    child->GetComponent<Recorder>()->SetEnabled(false);
    // OnDisable also comes within the call, not at the end of the frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"c.OnDisable"}));
    journal.clear();
    world.Step(kFrame);
    EXPECT_TRUE(journal.empty()) << "a disabled component gets no callbacks";
}

TEST_F(WorldTest, TransformsCombineThroughParents) {
    GameObject* parent = GameObject::Create("p");
    parent->transform().SetPosition({10, 0});
    parent->transform().SetAngle(90);
    parent->transform().SetLocalScale({2, 2});
    GameObject* child = GameObject::Create("c", &parent->transform());
    child->transform().SetLocalPosition({1, 0});
    // Scale, then turn, then move: (1, 0) doubles to (2, 0), turns by 90 degrees to (0, 2), and
    // moves by (10, 0) to (10, 2).
    Vec2 p = child->transform().position();
    EXPECT_NEAR(p.x, 10, 1e-5);
    EXPECT_NEAR(p.y, 2, 1e-5);
    // Setting a world position has to store the matching local one; sending that back through the
    // parent must give the origin again.
    child->transform().SetPosition({0, 0});
    Vec2 back = parent->transform().TransformPoint(child->transform().localPosition());
    EXPECT_NEAR(back.x, 0, 1e-5);
    EXPECT_NEAR(back.y, 0, 1e-5);
    // Leaving the parent keeps the place in the world, so the 90 degrees that came from the parent
    // become the child's own angle.
    child->transform().SetParent(nullptr);
    EXPECT_NEAR(child->transform().position().x, 0, 1e-5);
    EXPECT_NEAR(child->transform().angle(), 90, 1e-5);
}

// The placement found in one walk is, to the last bit, what position, angle and lossyScale find
// one by one: at the root, through turned and scaled parents, and below a tilted one.
TEST_F(WorldTest, APlacementIsThePositionAngleAndScaleTogether) {
    GameObject* root = GameObject::Create("root");
    root->transform().SetLocalPosition({3.3f, -7.1f});
    root->transform().SetLocalAngle(37.5f);
    // Uneven scales and odd fractions make rounding visible, so a different order of operations
    // would show in the exact comparisons below.
    root->transform().SetLocalScale({1.7f, 0.6f});
    GameObject* middle = GameObject::Create("middle", &root->transform());
    middle->transform().SetLocalPosition({0.9f, 2.3f});
    middle->transform().SetLocalAngle(-121.25f);
    middle->transform().SetLocalScale({-0.8f, 2.1f});
    GameObject* leaf = GameObject::Create("leaf", &middle->transform());
    leaf->transform().SetLocalPosition({-1.45f, 0.35f});
    leaf->transform().SetLocalAngle(200.f);
    GameObject* tilted = GameObject::Create("tilted", &root->transform());
    // A turn about the x axis leaves the plane, which a single angle cannot describe, so the
    // object below it tests the general path.
    tilted->transform().SetLocalRotation(Quaternion::AngleAxis(30, {1, 0, 0}));
    GameObject* belowTilted = GameObject::Create("belowTilted", &tilted->transform());
    belowTilted->transform().SetLocalPosition({0.5f, 1.5f});
    for (GameObject* o : {root, middle, leaf, tilted, belowTilted}) {
        SCOPED_TRACE(o->name());
        const Transform& t = o->transform();
        const Transform::Placement p = t.worldPlacement();
        EXPECT_EQ(p.position, t.position());
        EXPECT_EQ(p.angle, t.angle());
        EXPECT_EQ(p.scale, t.lossyScale());
    }
    // Without this, the comparisons above would also pass if all the functions ignored the parents
    // alike.
    EXPECT_NE(leaf->transform().worldPlacement().position, leaf->transform().localPosition()) << "the parents count";
}

TEST_F(WorldTest, EventsReachTheirListenersWithTheirArgument) {
    EventBus& bus = EventBus::Current();
    int lastWave = 0;
    bool lastPause = false;
    // The returned handle is kept because RemoveListener needs it to find this listener again.
    auto wave = bus.AddListener<int>("LEVEL_START_WAVE", [&](int w) { lastWave = w; });
    bus.AddListener<bool>("LEVEL_BUTTON_CLICK_PAUSE", [&](bool p) { lastPause = p; });
    bus.Broadcast("LEVEL_START_WAVE", 3);
    bus.Broadcast("LEVEL_BUTTON_CLICK_PAUSE", true);
    EXPECT_EQ(lastWave, 3);
    EXPECT_TRUE(lastPause);

    bus.RemoveListener("LEVEL_START_WAVE", wave);
    Log::SetQuiet(true);
    int errors = Log::ErrorCount();
    bus.Broadcast("LEVEL_START_WAVE", 4);
    Log::SetQuiet(false);
    EXPECT_EQ(lastWave, 3);
    // With its only listener removed, the event has nobody to reach: the old value 3 stays and one
    // error is added.
    EXPECT_EQ(Log::ErrorCount(), errors + 1) << "a broadcast nobody hears is an error";
}

TEST_F(WorldTest, TheDumpListsObjectsAndComponentFields) {
    struct Health : Component {
        void DumpState(nlohmann::json& fields) const override { fields["health"] = 20; }
    };
    GameObject* go = GameObject::Create("level");
    go->SetTag("EngineLevel");
    go->transform().SetPosition({1.5f, -2});
    go->AddComponent<Health>();
    world.StepFrames(2, kFrame);
    nlohmann::json dump = world.DumpState();
    EXPECT_EQ(dump["frame"], 2);
    ASSERT_EQ(dump["objects"].size(), 1u);
    EXPECT_EQ(dump["objects"][0]["name"], "level");
    EXPECT_EQ(dump["objects"][0]["tag"], "EngineLevel");
    // 1.5 is exact in both float and double, so the value can be compared without a tolerance.
    EXPECT_EQ(dump["objects"][0]["position"][0], 1.5);
    EXPECT_EQ(dump["objects"][0]["fields"]["health"], 20);
}

namespace {

// Counts its starts; adds a component to a new object in its first frame update.
struct StartCounter : Component {
    // Static, because the component is destroyed before the test could ask it anything. The test
    // must set it to zero itself.
    static inline int starts = 0;
    void Start() override { ++starts; }
};
struct LateAdder : Component {
    void Update() override {
        if (!added) GameObject::Create("Late")->AddComponent<StartCounter>();
        added = true;
    }
    bool added = false;
};

}  // namespace

TEST_F(WorldTest, AComponentDestroyedBeforeItsStartIsNeverStarted) {
    SceneManager::Register("Late adder", [] { GameObject::Create("Adder")->AddComponent<LateAdder>(); });
    SceneManager::Register("Empty after late adder", [] {});
    ASSERT_TRUE(world.LoadSceneNow("Late adder"));
    // Reset before the frame that makes the component, so a wrong start in either step is counted.
    StartCounter::starts = 0;
    world.Step(0.02);  // the adder's update makes a component whose start is due next frame
    ASSERT_TRUE(world.LoadSceneNow("Empty after late adder"));
    world.Step(0.02);
    EXPECT_EQ(StartCounter::starts, 0) << "destroyed with its scene before its first frame";
}

namespace {

// Component classes that have one callback each, one through a class between, one hidden.
struct OnlyUpdate : Component {
    // Inside the parentheses the name means the parameter, outside them the member.
    explicit OnlyUpdate(std::string id) : id(std::move(id)) {}
    void Update() override { journal.push_back(id + ".Update"); }
    std::string id;
};
struct OnlyFixedUpdate : Component {
    explicit OnlyFixedUpdate(std::string id) : id(std::move(id)) {}
    void FixedUpdate() override { journal.push_back(id + ".FixedUpdate"); }
    std::string id;
};
struct LateBase : Component {
    void LateUpdate() override { journal.push_back(id + ".LateUpdate"); }
    std::string id;
};
// It overrides nothing itself. Finding which callbacks a class has must count what it inherits, or
// this one would be skipped.
struct LateThroughItsBase : LateBase {
    explicit LateThroughItsBase(std::string name) { id = std::move(name); }
};
class HiddenUpdate : public Component {
public:
    explicit HiddenUpdate(std::string id) : id(std::move(id)) {}

private:
    // The override is private, but a virtual call through Component does not depend on the access
    // given here, so it must run like the others.
    void Update() override { journal.push_back(id + ".Update"); }
    std::string id;
};

// Logs its number each frame; destroys the objects it is told to in its update, and makes
// new ones with the next numbers.
struct Churner : Component {
    explicit Churner(int number) : number(number) {}
    // The first letter tells the two callbacks apart in the journal. Objects are made and
    // destroyed by the test's loop between frames, not from here.
    void FixedUpdate() override { journal.push_back("f" + std::to_string(number)); }
    void Update() override { journal.push_back("u" + std::to_string(number)); }
    int number;
};

}  // namespace

TEST_F(WorldTest, EachCallbackReachesTheClassesThatHaveItInCreationOrder) {
    GameObject::Create("a")->AddComponent<OnlyUpdate>("a");
    GameObject::Create("b")->AddComponent<OnlyFixedUpdate>("b");
    GameObject::Create("c")->AddComponent<LateThroughItsBase>("c");
    GameObject::Create("d")->AddComponent<HiddenUpdate>("d");
    GameObject* e = GameObject::Create("e");
    e->AddComponent<OnlyUpdate>("e1");
    e->AddComponent<OnlyFixedUpdate>("e2");
    world.Step(kFrame);
    // The first frame is left out, so the list shows one ordinary frame after everything has
    // started.
    journal.clear();
    world.Step(kFrame);
    // Each callback goes through all its components before the next one begins, and within a
    // callback the order of creation holds, also across different classes.
    EXPECT_EQ(journal, (std::vector<std::string>{"b.FixedUpdate", "e2.FixedUpdate", "a.Update", "d.Update",
                                                 "e1.Update", "c.LateUpdate"}));
}

TEST_F(WorldTest, ObjectsMadeAndDestroyedEveryFrameAreCalledInCreationOrderWhileTheyLive) {
    // Before each frame some live objects are marked for destruction (every third, shifting) and
    // new ones are made: each walk reaches every live one once, in the order they were made; the
    // marked ones still run that frame and are gone at its end.
    std::vector<std::pair<int, GameObject*>> live;
    int next = 0;
    auto make = [&](int count) {
        for (int i = 0; i < count; ++i, ++next) {
            GameObject* o = GameObject::Create("o" + std::to_string(next));
            // Its entries begin with "x" and are filtered out below; it is there to mix a second
            // class into the update walk.
            if (next % 4 == 1) o->AddComponent<OnlyUpdate>("x");  // a second member of the lists on some
            o->AddComponent<Churner>(next);
            live.emplace_back(next, o);
        }
    };
    make(200);
    world.Step(kFrame);
    for (int frame = 0; frame < 30; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        std::vector<int> marked;
        // Marking comes before the new objects are made, so an object is never destroyed in the
        // frame it is born.
        for (size_t i = 0; i < live.size(); ++i)
            if ((i + frame) % 3 == 0) {
                GameObject::Destroy(live[i].second);
                marked.push_back(live[i].first);
            }
        make(40 + frame);
        std::vector<std::string> want;
        // Marked and new objects are both expected. One frame is one fixed step, so all the "f"
        // entries come before the "u" ones. In the first round 200 objects and 40 new ones give
        // 240 entries of each kind, and the 67 marked ones leave 173 alive.
        for (auto& entry : live) want.push_back("f" + std::to_string(entry.first));
        for (auto& entry : live) want.push_back("u" + std::to_string(entry.first));
        journal.clear();
        world.Step(kFrame);
        std::vector<std::string> seen;
        for (const std::string& line : journal)
            if (line[0] == 'f' || line[0] == 'u') seen.push_back(line);
        EXPECT_EQ(seen, want);
        // The marked pointers are dead after the Step, so entries are matched by number and not
        // through the object.
        std::erase_if(live, [&](auto& entry) { return std::ranges::count(marked, entry.first) > 0; });
        EXPECT_EQ(world.ObjectCount(), live.size());
    }
}

namespace {

// Journals the walks' requests for its memory, and its updates.
struct AsksAhead : Component {
    explicit AsksAhead(int number) : number(number) {}
    void Update() override { journal.push_back("u" + std::to_string(number)); }
    void Prefetch(uint8_t callback) const override {
        // This class overrides only Update, so a request for another callback has no use here; it
        // is written as "?" and caught by the last check.
        journal.push_back((callback == CallsUpdate ? "p" : "?") + std::to_string(number));
    }
    int number;
};

}  // namespace

TEST_F(WorldTest, AWalkAsksAheadOnlyTheComponentsItWillCall) {
    // Forty in a row, every fifth disabled: each called one is asked for its memory before its
    // update, the disabled ones never; one destroyed in the frame before is not asked either.
    std::vector<AsksAhead*> all;
    for (int i = 0; i < 40; ++i) {
        all.push_back(GameObject::Create("o" + std::to_string(i))->AddComponent<AsksAhead>(i));
        if (i % 5 == 0) all.back()->SetEnabled(false);
    }
    world.Step(kFrame);
    // Number 21 is not a multiple of five, so it was being called until now. The next Step is its
    // last, and only the frame after that is examined.
    GameObject::Destroy(all[21]->gameObject());
    world.Step(kFrame);
    journal.clear();
    world.Step(kFrame);
    // Gives the place of an entry in the journal, or the journal's length when it is absent, which
    // is what end stands for below.
    auto at = [&](const std::string& line) { return std::ranges::find(journal, line) - journal.begin(); };
    const auto end = static_cast<std::ptrdiff_t>(journal.size());
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE("component " + std::to_string(i));
        const std::string n = std::to_string(i);
        if (i % 5 == 0 || i == 21) {
            EXPECT_EQ(at("u" + n), end);
            EXPECT_EQ(at("p" + n), end);
            continue;
        }
        ASSERT_LT(at("u" + n), end);
        // The first components of the walk have no one far enough before them to ask them.
        if (i >= 8) {
            // A request that was never made counts as end, which is not before the update, so this
            // fails for a missing request as well as a late one.
            EXPECT_LT(at("p" + n), at("u" + n));
        }
    }
    EXPECT_EQ(std::ranges::count_if(journal, [](const std::string& line) { return line[0] == '?'; }), 0);
}
