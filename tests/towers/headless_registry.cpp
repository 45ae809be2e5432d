/*
 * Checks how a Managers registry brings a level scene to life: which managers it starts and in
 * what order, whether it makes or finds the data manager, and when it reports the game as working.
 * The fixture gives each test its own settings store and world; BuildLevel fills that world with
 * tagged managers, and the test then steps it by hand. The managers under watch are Recording
 * subclasses that note each Startup call in one file-wide list, which SetUp empties. Results are
 * read back through the static references and flags of Managers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CoreTemplates.h"
#include "core/DataManager.h"
#include "core/EngineAudio.h"
#include "core/StandInShop.h"
#include "core/StandInStrikeManager.h"
#include "core/Managers.h"
#include "engine/GameObject.h"
#include "engine/SettingsStore.h"
#include "engine/Templates.h"
#include "engine/World.h"
#include "level/DataLevel.h"
#include "level/EngineLevel.h"
#include "level/EnemyTemplates.h"
#include "towers/EngineTower.h"

namespace {

struct StartRecord {
    std::string manager;
    int64_t frame;
};
// Outlives a single test, so without the clear in SetUp a second level built in the same process
// would add its entries to those of the first.
std::vector<StartRecord> starts;

// Derives from the manager it watches, so the scene gets a working Base whose start-up also leaves
// a record.
template <class Base>
class Recording : public Base {
public:
    explicit Recording(std::string name) : name_(std::move(name)) {}
    void Startup() override {
        // Noted before the base runs, so the list keeps the order in which the calls began,
        // whatever Base::Startup does.
        starts.push_back({name_, Time::frameCount()});
        Base::Startup();
    }

private:
    std::string name_;
};

// Counts fixed steps only while the level works.
class GatedCounter : public Component {
public:
    void FixedUpdate() override {
        // Reads the cached flag, while the tests call isGameWork(); the two are thereby checked
        // against each other.
        if (Managers::isGameWork_cached) ++steps;
    }
    int steps = 0;
};

// Puts the tag on the component's object and hands the component back, so the call can wrap
// AddComponent.
template <class T>
T* Tagged(const char* tag, T* component) {
    component->gameObject()->SetTag(tag);
    return component;
}

// Members are destroyed in reverse order: the scope ends first, then the world, and the temporary
// store last, so it is still in place while the world's objects go.
struct RegistryTest : ::testing::Test {
    // The data manager's start-up reads the player's records: never from the real profile.
    SettingsStore::ScopedCurrent store;
    World world;
    WorldScope scope{world};

    void SetUp() override {
        starts.clear();
        // Needed before any scene is built, because the data manager is instantiated from its
        // template by name.
        RegisterCoreTemplates();
        // The level checks at set-up that it can make every enemy of the table.
        RegisterEnemyTemplates();
    }

    // A level scene: the six tagged managers, a counter and the registry last.
    Managers* BuildLevel() {
        world.BeginBuild();
        // Added without the Recording wrapper, so six tagged managers yield five entries in the
        // start list.
        Tagged("DataLevel", GameObject::Create("DataLevel")->AddComponent<DataLevel>());
        Tagged("EngineLevel", GameObject::Create("EngineLevel")->AddComponent<Recording<EngineLevel>>("level"));
        Tagged("EngineStrike", GameObject::Create("EngineStrike")->AddComponent<Recording<StandInStrikeManager>>("strike"));
        Tagged("EngineTower", GameObject::Create("EngineTower")->AddComponent<Recording<EngineTower>>("tower"));
        Tagged("EngineAudio", GameObject::Create("EngineAudio")->AddComponent<Recording<EngineAudio>>("audio"));
        Tagged("EngineShop", GameObject::Create("EngineShop")->AddComponent<Recording<StandInShop>>("shop"));
        GameObject::Create("Counter")->AddComponent<GatedCounter>();
        Managers* registry = GameObject::Create("Managers")->AddComponent<Managers>();
        world.EndBuild();
        return registry;
    }
};

}  // namespace

TEST_F(RegistryTest, StartsTheManagersInOrderInOneFrameOnceTheDataManagerHasStarted) {
    Managers* registry = BuildLevel();
    // Checked before any step: the registry has settled this by the time BuildLevel returns.
    EXPECT_TRUE(registry->isCreateDataManager) << "no data manager in the scene: made from its template";
    ASSERT_TRUE(Managers::dataManager);
    EXPECT_EQ(Managers::dataManager->gameObject()->tag(), "DataManager");

    world.StepFrames(10, 0.02);
    // Stops the test on a wrong count, so the starts.front() below is not reached with an empty
    // list.
    ASSERT_EQ(starts.size(), 5u);
    std::vector<std::string> order;
    for (auto& s : starts) order.push_back(s.manager);
    // Differs from the order of creation in BuildLevel (level, strike, tower, audio, shop), so
    // starting the managers as they were added would fail here.
    EXPECT_EQ(order, (std::vector<std::string>{"strike", "tower", "level", "audio", "shop"}));
    for (auto& s : starts) EXPECT_EQ(s.frame, starts.front().frame) << s.manager;
    EXPECT_EQ(Managers::dataManager->status(), ManagerStatus::Started);
    EXPECT_EQ(Managers::engineLevel->status(), ManagerStatus::Started);
    EXPECT_EQ(Managers::engineShop->status(), ManagerStatus::Started);
    EXPECT_EQ(Managers::engineAudio->status(), ManagerStatus::Started);
    EXPECT_TRUE(registry->isStartupComplete());
    EXPECT_EQ(Managers::dataManager->UserData.CurrentLevelName, world.activeSceneName())
        << "a level opened directly becomes the current level";
}

TEST_F(RegistryTest, TheWorkingFlagGatesFixedSteps) {
    BuildLevel();
    // Lets the start-up finish first; the counts below are differences from this point.
    world.StepFrames(10, 0.02);
    auto* counter = GameObject::Find("Counter")->GetComponent<GatedCounter>();
    ASSERT_TRUE(Managers::isGameWork());
    int before = counter->steps;
    world.StepFrames(5, 0.02);
    // One fixed update for each step of 0.02, so five steps add exactly five.
    EXPECT_EQ(counter->steps, before + 5);

    struct Case {
        const char* flag;
        bool EngineLevel::*member;
    };
    // Raises one flag at a time and lowers it again, so each case starts from a working level and
    // a failure points to a single flag.
    for (Case c : {Case{"isPause", &EngineLevel::isPause}, Case{"isOptions", &EngineLevel::isOptions},
                   Case{"isGameOver", &EngineLevel::isGameOver}, Case{"isLoadingGame", &EngineLevel::isLoadingGame}}) {
        SCOPED_TRACE(c.flag);
        Managers::engineLevel.Get()->*c.member = true;
        EXPECT_FALSE(Managers::isGameWork());
        before = counter->steps;
        world.StepFrames(5, 0.02);
        EXPECT_EQ(counter->steps, before);
        Managers::engineLevel.Get()->*c.member = false;
        EXPECT_TRUE(Managers::isGameWork());
    }
    Managers::engineLevel->isLevelEnd = true;
    EXPECT_TRUE(Managers::isGameWork()) << "a won level keeps working";

    // Comes last because the level engine is gone afterwards; one step passes before the flag is
    // read again.
    GameObject::Destroy(Managers::engineLevel->gameObject());
    world.Step(0.02);
    EXPECT_FALSE(Managers::isGameWork()) << "no level engine, no work";
}

TEST_F(RegistryTest, AnExistingDataManagerIsFoundAndTheCurrentLevelKept) {
    // Made before the level, so the registry meets a data manager that is already there and has no
    // need to create one.
    GameObject* dm = Templates::Instantiate("DataManager");
    world.Step(0.02);
    // After its start-up, which loads the player record.
    dm->GetComponent<DataManager>()->UserData.CurrentLevelName = "Level 08";
    Managers* registry = BuildLevel();
    EXPECT_FALSE(registry->isCreateDataManager);
    // In a level opened directly these same ten steps replace the name with the scene's; here the
    // chosen name has to survive them.
    world.StepFrames(10, 0.02);
    EXPECT_EQ(Managers::dataManager->UserData.CurrentLevelName, "Level 08");
}
