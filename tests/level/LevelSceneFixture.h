#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/DataManager.h"
#include "core/EngineAudio.h"
#include "core/StandInShop.h"
#include "core/StandInStrikeManager.h"
#include "core/Managers.h"
#include "core/RemoteConfigApp.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/SettingsStore.h"
#include "engine/Templates.h"
#include "engine/World.h"
#include "level/DataLevel.h"
#include "level/EngineLevel.h"
#include "level/LevelScenes.h"
#include "level/PathLevel.h"
#include "level/UnitEnemy.h"
#include "level/WaveGenerator.h"
#include "services/Services.h"
#include "tests/level/TestManagers.h"

// A web fetch that answers from a table, or never when told to hang; it reaches no network.
class FakeWebFetch : public IWebFetch {
public:
    std::map<std::string, WebResponse> answers;
    bool hang = false;
    std::vector<std::string> requested;

    std::shared_ptr<WebRequest> FetchText(const std::string& url,
                                          std::function<void(const WebResponse&)> onDone = {}) override {
        requested.push_back(url);
        auto request = std::make_shared<WebRequest>(url);
        pending.push_back({request, std::move(onDone)});
        return request;
    }
    void Update() override {
        if (hang) return;
        auto due = std::move(pending);
        pending.clear();
        for (auto& [request, onDone] : due) {
            WebResponse answer;
            if (auto it = answers.find(request->Url()); it != answers.end()) answer = it->second;
            else answer = {false, 404, "", WebFetchFailure::HttpStatus, "status 404"};
            request->Complete(answer);
            if (onDone) onDone(request->Response());
        }
    }

private:
    std::vector<std::pair<std::shared_ptr<WebRequest>, std::function<void(const WebResponse&)>>> pending;
};

inline WebResponse Answer(std::string text) {
    return {true, 200, std::move(text), WebFetchFailure::None, ""};
}

// A road of a test level: its name, kind and lane texts.
struct TestRoad {
    std::string name;
    PATH_TYPE kind;
    std::vector<std::string> lanes;
};

// Real level scenes, headless: the game's data, an in-memory settings store, a scratch profile,
// a services hub with a fake web fetch, and assets the test writes into a scratch generated folder.
struct LevelSceneTest : ::testing::Test {
    std::filesystem::path scratch;
    SettingsStore::ScopedCurrent store;
    FakeWebFetch* fetch = nullptr;
    std::unique_ptr<Services> services;
    World world;
    WorldScope scope{world};

    void SetUp() override {
        std::random_device rd;
        scratch = std::filesystem::temp_directory_path() / ("td-level-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(scratch / "profile");
        std::filesystem::create_directories(scratch / "generated");
        // The game's baked files (the levels' placement grids) beside the ones a test writes.
        std::error_code copied;
        std::filesystem::copy(Paths::GeneratedDir(), scratch / "generated",
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing,
                              copied);
        Paths::SetGeneratedDir(scratch / "generated");
        Resources::ClearCache();
        ServicesConfig config;
        config.profileFolder = scratch / "profile";
        Services::Replacements replacements;
        auto web = std::make_unique<FakeWebFetch>();
        fetch = web.get();
        replacements.webFetch = std::move(web);
        services = std::make_unique<Services>(std::move(config), std::move(replacements));
        Services::SetCurrent(services.get());
        world.AddFrameStartHook([this] { services->Update(); });
        RemoteConfigApp::ResetToDefaults();
        RegisterLevelScenes();
        // The level leaves for the front end's scenes by their names; this layer's tests stand in
        // empty scenes for them (the game's own are above it).
        for (const char* name : {"LevelScene", "RateScene"})
            if (!SceneManager::Exists(name)) SceneManager::Register(name, [] {});
    }

    void TearDown() override {
        Services::SetCurrent(nullptr);
        Managers::isGameWork_cached = false;
        RemoteConfigApp::ResetToDefaults();
        Paths::SetGeneratedDir({});
        Resources::ClearCache();
        Log::SetQuiet(false);
        std::error_code ec;
        std::filesystem::remove_all(scratch, ec);
    }

    // Writes a text asset into the scratch generated folder ("levels/Test/waves" → .xml).
    void WriteAsset(const std::string& name, const std::string& text) {
        std::filesystem::path file = scratch / "generated" / (name + ".xml");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
        Resources::ClearCache();
    }

    // When set, the test levels get test managers of strikes, towers and shop with these parts.
    TestManagerParts* managerParts = nullptr;

    static GameObject* CreateTaggedObject(const char* tag) {
        GameObject* o = GameObject::Create(tag);
        o->SetTag(tag);
        return o;
    }

    // The manager of a layer above the level ("EngineStrike", "EngineTower", "EngineShop") in a
    // test level: the level scene's stand-ins (no tower manager), or with managerParts the test
    // managers. A test of a higher layer puts its real manager here.
    virtual void AddManagerAboveTheLevel(const std::string& tag) {
        GameObject* o = tag == "EngineTower" && !managerParts ? nullptr : CreateTaggedObject(tag.c_str());
        if (!o) return;
        if (!managerParts && tag == "EngineStrike") o->AddComponent<StandInStrikeManager>();
        else if (!managerParts) o->AddComponent<StandInShop>();
        else if (tag == "EngineStrike") o->AddComponent<TestStrikeManager>()->parts = managerParts;
        else if (tag == "EngineTower") o->AddComponent<TestTowerManager>()->parts = managerParts;
        else o->AddComponent<TestShop>()->parts = managerParts;
    }

    // Registers and loads a level scene named `name` with these roads and wave file (an asset
    // written here), built like the game's level scenes.
    void LoadTestLevel(const std::string& name, const std::vector<TestRoad>& roads, const std::string& waveFile,
                       const std::string& url = "", std::function<void(DataLevel&, EngineLevel&)> adjust = {}) {
        WriteAsset("levels/" + name + "/waves", waveFile);
        SceneManager::Register(name, [=, this] {
            GameObject* dataObject = GameObject::Create("DataLevel");
            dataObject->SetTag("DataLevel");
            auto* data = dataObject->AddComponent<DataLevel>();
            data->CountWaves = 10;
            data->xml_WaveGenerator = "levels/" + name + "/waves";
            data->url_xml_WaveGenerator = url;
            for (const TestRoad& r : roads) {
                auto* road = GameObject::Create(r.name, &dataObject->transform())->AddComponent<PathLevel>();
                road->PathType = r.kind;
                road->PointsDataList = r.lanes;
                data->ListPathLevel.push_back(road);
            }
            EngineLevel* engine = nullptr;
            for (const char* tag : {"EngineLevel", "EngineStrike", "EngineTower", "EngineAudio", "EngineShop"}) {
                const std::string t = tag;
                if (t == "EngineLevel") engine = CreateTaggedObject(tag)->AddComponent<EngineLevel>();
                else if (t == "EngineAudio") CreateTaggedObject(tag)->AddComponent<EngineAudio>();
                else AddManagerAboveTheLevel(t);
            }
            if (adjust) adjust(*data, *engine);
            GameObject::Create("Managers")->AddComponent<Managers>();
        });
        ASSERT_TRUE(world.LoadSceneNow(name));
    }

    // The data manager, started before the level scene loads, so a test can set the player's
    // settings that the level reads at its start.
    DataManager* StartDataManager() {
        if (GameObject* kept = GameObject::FindWithTag("DataManager")) return kept->GetComponent<DataManager>();
        GameObject* dm = Templates::Instantiate("DataManager");
        world.Step(0.02);
        return dm->GetComponent<DataManager>();
    }

    EngineLevel* level() const { return Managers::engineLevel.Get(); }
    DataLevel* data() const { return Managers::dataLevel.Get(); }

    // Frames of one fixed step each until the level engine has started (or a bound of frames).
    bool StartLevel(int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (level() && level()->status() == ManagerStatus::Started) return true;
            world.Step(0.02);
        }
        return level() && level()->status() == ManagerStatus::Started;
    }

    void Steps(int n) { world.StepFrames(n, 0.02); }

    // Every live enemy of every road kind, in creation order within each list.
    std::vector<UnitEnemy*> LiveEnemies() const {
        std::vector<UnitEnemy*> out;
        for (auto* list : {&level()->TargetListGround, &level()->TargetListAir, &level()->TargetListSea})
            for (auto& ref : *list)
                if (UnitEnemy* u = ref.Get()) out.push_back(u);
        return out;
    }
};

// A straight one-lane ground road, 200 units long: nothing reaches its end within a test.
inline TestRoad LongGroundRoad(const std::string& name = "Road 1", float x = 0) {
    auto p = [x](float y) { return std::to_string(x) + ";" + std::to_string(y); };
    return {name, PATH_TYPE::GROUND, {p(-1) + "|" + p(0) + "|" + p(100) + "|" + p(200) + "|" + p(201)}};
}

// A wave file of one road with the construction curve values and the given waves' text.
inline std::string WaveFile(const std::string& waves, const std::string& roads = "Road 1",
                            const std::string& curve =
                                "dcount=\"1\" dcountpow=\"2\" dintervalpow=\"2\" startcount=\"5\" "
                                "startinterval=\"1\" endinterval=\"0.1\"") {
    std::string init;
    size_t start = 0;
    while (start <= roads.size()) {
        size_t comma = roads.find(',', start);
        std::string road = roads.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        init += "    <item road=\"" + road + "\" " + curve + "/>\n";
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<wavegenerator>\n"
           "  <init difficultyeasy=\"0.5\" difficultymedium=\"0.8\" difficultyhard=\"1\" difficultynightmare=\"1.5\">\n" +
           init + "  </init>\n" + waves + "</wavegenerator>\n";
}

// One "enemygroup" element with the factors 1, velosity normal and the given extra attributes,
// which replace the defaults of the same name.
inline std::string Group(const std::string& name, const std::string& type, const std::string& extra = "") {
    std::string attributes;
    for (const char* key : {"velosity=\"normal\"", "ccount=\"1\"", "cinterval=\"1\"", "cmoney=\"1\"",
                            "chealth=\"1\"", "carmor=\"1\"", "cpower=\"1\""}) {
        std::string k(key);
        std::string attribute = k.substr(0, k.find('=') + 1);
        if (extra.find(" " + attribute) == std::string::npos && extra.rfind(attribute, 0) != 0) attributes += " " + k;
    }
    return "      <enemygroup name=\"" + name + "\" type=\"" + type + "\"" + attributes + " " + extra + "/>\n";
}

inline std::string Wave(int number, const std::string& groups, const std::string& road = "Road 1") {
    return "  <wave number=\"" + std::to_string(number) + "\">\n    <item road=\"" + road + "\">\n" + groups +
           "    </item>\n  </wave>\n";
}

// Opens or closes the level's shop panel (the level scene's stand-in shop).
inline void SetShopOpen(bool open) {
    auto* shop = dynamic_cast<StandInShop*>(Managers::engineShop.Get());
    ASSERT_NE(shop, nullptr) << "the level scene has its shop";
    shop->isShop = open;
}
