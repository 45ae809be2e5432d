// The remote settings: the built-in defaults, answers applied only from the remote server, every
// switch read from its key, per-level difficulty factors with their clamps, and the re-fetch loop.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/DataManager.h"
#include "core/RemoteConfigApp.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "services/Services.h"

namespace {

using json = nlohmann::ordered_json;
using Config = RemoteConfigApp::RemoteAnalitycsEventConfig;

// A remote-settings client that records what the game asks and answers when the test says.
class FakeRemoteSettings : public IRemoteSettings {
public:
    void SetAnswerHandler(std::function<void(const RemoteSettingsAnswer&)> h) override { handler = std::move(h); }
    void SetCustomUserId(const std::string& id) override { customUserId = id; }
    // Only records the question. No answer follows from here, so a test decides when one arrives
    // and from which origin.
    void Fetch(const json& user, const json& app) override {
        ++fetches;
        userAttributes = user;
        appAttributes = app;
    }
    const RemoteSettingsAnswer& Current() const override { return current; }
    void Update() override {}

    // current is replaced before the handler runs, so code that calls Current() from inside the
    // handler sees the same answer. The status is Success in each case; the origin is what the
    // tests vary.
    void Answer(RemoteSettingsOrigin origin, json values) {
        current = RemoteSettingsAnswer(origin, RemoteSettingsStatus::Success, std::move(values));
        if (handler) handler(current);
    }

    std::function<void(const RemoteSettingsAnswer&)> handler;
    std::string customUserId;
    int fetches = 0;
    json userAttributes, appAttributes;
    RemoteSettingsAnswer current;
};

// The scope is declared after the world it refers to and so is destroyed before it. remote does
// not own the client: the hub does, which makes the pointer good only while the hub lives.
struct RemoteConfig : ::testing::Test {
    FakeRemoteSettings* remote = nullptr;
    std::unique_ptr<Services> hub;
    World world;
    WorldScope scope{world};
    RemoteConfigApp* app = nullptr;

    // The settings under test are static, so they are reset before anything else. The hub has to
    // be current before the component is added, because creating the component already sets the
    // user id and handler and fetches through it.
    void SetUp() override {
        RemoteConfigApp::ResetToDefaults();
        auto fake = std::make_unique<FakeRemoteSettings>();
        // The pointer is taken before the client's ownership moves into the replacements;
        // afterwards fake is empty.
        remote = fake.get();
        Services::Replacements replacements;
        replacements.remoteSettings = std::move(fake);
        hub = std::make_unique<Services>(ServicesConfig{}, std::move(replacements));
        Services::SetCurrent(hub.get());
        app = GameObject::Create("RemoteConfig")->AddComponent<RemoteConfigApp>();
    }
    // The component is destroyed and a frame is run while the hub is still current; only then is
    // the hub withdrawn. The settings are reset again for later tests, and logging is turned back
    // on because several tests here silence it.
    void TearDown() override {
        world.Destroy(app->gameObject());
        world.Step(0.02);
        Services::SetCurrent(nullptr);
        RemoteConfigApp::ResetToDefaults();
        Log::SetQuiet(false);
    }
    // The factors are returned as a list in map order, so a comparison checks order as well as
    // content. A level that was not prepared makes at() throw.
    std::vector<std::pair<std::string, float>> Factors(const std::string& level) const {
        const auto& map = RemoteConfigApp::Dictionary_LevelDifficulty.at(level);
        return {map.begin(), map.end()};
    }
};

using FactorList = std::vector<std::pair<std::string, float>>;

TEST_F(RemoteConfig, CreatedItPreparesTheLevelsAndFetchesOnce) {
    const auto& levels = RemoteConfigApp::Dictionary_LevelDifficulty;
    // Thirty entries exist from the start, each without factors. The numbers have two digits, so
    // the ninth entry is "Level 09" and not "Level 9"; an answer has to use the same spelling.
    ASSERT_EQ(levels.size(), 30u);
    EXPECT_EQ(levels.entries().front().first, "Level 01");
    EXPECT_EQ(levels.entries()[8].first, "Level 09");
    EXPECT_EQ(levels.entries().back().first, "Level 30");
    for (const auto& [name, factors] : levels) EXPECT_TRUE(factors.empty()) << name;
    EXPECT_EQ(remote->fetches, 1);
    EXPECT_EQ(remote->userAttributes, (json{{"expansionFlag", false}}));
    EXPECT_EQ(remote->appAttributes, (json{{"level", 0}, {"score", 0}, {"appVersion", nullptr}}));
    EXPECT_EQ(remote->customUserId, *DataManager::DeviceUniqueIdentifier());
    EXPECT_FALSE(remote->customUserId.empty());
    EXPECT_TRUE(remote->handler);
    EXPECT_TRUE(app->gameObject()->IsKeptAcrossLoads());

    // A second object, its scene entered again, leaves the first in charge.
    GameObject::Create("Again")->AddComponent<RemoteConfigApp>();
    // The fetch count is still 1 and the levels have not been added a second time, so the second
    // component neither asked nor prepared anything.
    EXPECT_EQ(remote->fetches, 1);
    EXPECT_EQ(RemoteConfigApp::Dictionary_LevelDifficulty.size(), 30u);
}

TEST_F(RemoteConfig, BuiltInDefaultsHoldUntilARemoteAnswer) {
    EXPECT_EQ(app->update_interval_min_remote_config, 720);
    EXPECT_EQ(RemoteConfigApp::number_of_attempts_get_id, 100);
    EXPECT_EQ(DataManager::ad_interval_rewarded_seconds, 900);
    EXPECT_EQ(DataManager::ad_count_rewarded_shows, 2);
    EXPECT_EQ(RemoteConfigApp::AnalitycsConfig.remote_config_version, "");
    // field is a pointer to a member, which lets one loop read each switch of the configuration
    // through the table.
    for (const Config::Switch& s : Config::Switches()) EXPECT_FALSE(RemoteConfigApp::AnalitycsConfig.*s.field) << s.key;
    // A level without a stored factor gives 1.
    EXPECT_EQ(RemoteConfigApp::GetLevelFactor("Level 07", "difficultyhard"), 1);
}

TEST_F(RemoteConfig, OnlyTheRemoteOriginChangesValues) {
    // These values all differ from the defaults, so any of them that slipped in from a refused
    // origin would show.
    const json values = {{"update_interval_min_remote_config", 60}, {"number_of_attempts_get_id", 7},
                         {"ad_interval_rewarded_seconds", 300},    {"ad_count_rewarded_shows", 5},
                         {"remote_config_version", "v2"},           {"le_LevelBegin", true},
                         {"up_setUserId", true},                    {"Level 03", {{"difficultyeasy", 2}}}};
    // Default and cached answers arrive through the same handler with the same values. They must
    // leave the settings as they are, so the origin alone decides.
    for (RemoteSettingsOrigin origin : {RemoteSettingsOrigin::Default, RemoteSettingsOrigin::Cached}) {
        SCOPED_TRACE(int(origin));
        remote->Answer(origin, values);
        EXPECT_EQ(app->update_interval_min_remote_config, 720);
        EXPECT_EQ(RemoteConfigApp::number_of_attempts_get_id, 100);
        EXPECT_EQ(DataManager::ad_count_rewarded_shows, 2);
        EXPECT_EQ(RemoteConfigApp::AnalitycsConfig.remote_config_version, "");
        EXPECT_FALSE(RemoteConfigApp::AnalitycsConfig.le_LevelBegin);
        EXPECT_TRUE(Factors("Level 03").empty());
    }
    remote->Answer(RemoteSettingsOrigin::Remote, values);
    EXPECT_EQ(app->update_interval_min_remote_config, 60);
    EXPECT_EQ(RemoteConfigApp::number_of_attempts_get_id, 7);
    EXPECT_EQ(DataManager::ad_interval_rewarded_seconds, 300);
    EXPECT_EQ(DataManager::ad_count_rewarded_shows, 5);
    EXPECT_EQ(RemoteConfigApp::AnalitycsConfig.remote_config_version, "v2");
    EXPECT_TRUE(RemoteConfigApp::AnalitycsConfig.le_LevelBegin);
    // The engine switch has a key of its own, and setting le_LevelBegin must not carry over to it.
    EXPECT_FALSE(RemoteConfigApp::AnalitycsConfig.le_engine_LevelBegin);
    EXPECT_TRUE(RemoteConfigApp::AnalitycsConfig.up_setUserId);
    EXPECT_EQ(Factors("Level 03"), (FactorList{{"difficultyeasy", 2}}));

    // Keys an answer does not name keep their values; named ones change again.
    remote->Answer(RemoteSettingsOrigin::Remote, {{"le_LevelBegin", false}});
    EXPECT_FALSE(RemoteConfigApp::AnalitycsConfig.le_LevelBegin);
    EXPECT_TRUE(RemoteConfigApp::AnalitycsConfig.up_setUserId);
    EXPECT_EQ(RemoteConfigApp::number_of_attempts_get_id, 7);
    EXPECT_EQ(RemoteConfigApp::AnalitycsConfig.remote_config_version, "v2");
}

TEST_F(RemoteConfig, EverySwitchIsReadFromItsOwnKey) {
    const auto& switches = Config::Switches();
    // The table must hold 71 entries, so a switch that is added or removed needs this number
    // changed as well.
    EXPECT_EQ(switches.size(), 30u * 2 + 11);
    std::set<std::string> keys;
    // The set drops repeated keys, so equal sizes mean that no key occurs twice.
    for (const Config::Switch& s : switches) keys.insert(s.key);
    EXPECT_EQ(keys.size(), switches.size()) << "keys are distinct";
    // Pointers to members can be compared for equality but have no order, so they cannot go into a
    // set as the keys did. Each pair is compared instead. Two entries with one field would leave
    // another switch without a key.
    for (size_t i = 0; i < switches.size(); ++i)
        for (size_t j = i + 1; j < switches.size(); ++j)
            EXPECT_FALSE(switches[i].field == switches[j].field) << switches[i].key << " and " << switches[j].key;
    EXPECT_TRUE(keys.count("le_AdAvailable_") && keys.count("le_AdNotAvailable_"));
    EXPECT_FALSE(keys.count("le_AdAvailable") || keys.count("le_AdNotAvailable"));
    EXPECT_TRUE(keys.count("le_engine_AdAvailable") && keys.count("le_HackingPrefs") && keys.count("up_BirthYear"));
    EXPECT_TRUE(keys.count("le_AutoAdAvailable") && keys.count("le_engine_AutoAdAvailable") &&
                keys.count("le_AutoAdNotAvailable") && keys.count("le_engine_AutoAdNotAvailable"));

    for (const Config::Switch& s : switches) {
        SCOPED_TRACE(s.key);
        // Answers merge into what is there, so without a fresh configuration the switches of
        // earlier rounds would still be on.
        RemoteConfigApp::AnalitycsConfig = Config{};
        // Turning on one key must turn on its own field and no other, which finds two entries
        // whose keys have been swapped.
        remote->Answer(RemoteSettingsOrigin::Remote, {{s.key, true}});
        for (const Config::Switch& other : switches)
            EXPECT_EQ(RemoteConfigApp::AnalitycsConfig.*other.field, other.field == s.field) << other.key;
    }
    RemoteConfigApp::AnalitycsConfig = Config{};
    // The plain name is not a key of the table, so an answer that uses it has no effect on the
    // field of that name.
    remote->Answer(RemoteSettingsOrigin::Remote, {{"le_AdAvailable", true}});
    EXPECT_FALSE(RemoteConfigApp::AnalitycsConfig.le_AdAvailable) << "read from le_AdAvailable_ only";
}

TEST_F(RemoteConfig, LevelFactorsAreReadMergedAndClamped) {
    Log::SetQuiet(true);
    // A factor may come as a number or as text, so "0.8" is read as 0.8. "Level 31" is not among
    // the thirty prepared levels, and an answer must not add it.
    remote->Answer(RemoteSettingsOrigin::Remote,
                   {{"Level 07", {{"difficultyhard", 1.25}, {"5", "0.8"}}}, {"Level 31", {{"difficultyhard", 3}}}});
    EXPECT_EQ(Factors("Level 07"), (FactorList{{"difficultyhard", 1.25f}, {"5", 0.8f}}));
    EXPECT_FALSE(RemoteConfigApp::Dictionary_LevelDifficulty.Contains("Level 31"));
    remote->Answer(RemoteSettingsOrigin::Remote, {{"Level 07", {{"5", 0.9}}}});
    EXPECT_EQ(Factors("Level 07"), (FactorList{{"difficultyhard", 1.25f}, {"5", 0.9f}})) << "only the named factor changes";

    struct Case {
        const char* what;
        json value;
        float factor;
    };
    // A value that cannot be read gives 1, and one that can is kept within 0.1 and 10. So 0.01 and
    // 0 become 0.1, 50 and "20" become 10, and 10 itself stays. Negative numbers count as
    // unreadable: -0.5 gives 1 and not the lower bound. Text is read more strictly than numbers:
    // "1e-1" gives 1, while the number 1e-7 is read and raised to 0.1.
    for (const Case& c : {Case{"negative", -0.5, 1}, Case{"text with exponent", "1e-1", 1}, Case{"flag", true, 1},
                          Case{"signed text", "-2", 1}, Case{"text with blank", " 2", 1}, Case{"null", nullptr, 1},
                          Case{"integer", 3, 3}, Case{"plain text", ".5", 0.5f}, Case{"too small", 0.01, 0.1f},
                          Case{"zero", 0, 0.1f}, Case{"too large", 50, 10}, Case{"large text", "20", 10},
                          Case{"tiny number", 1e-7, 0.1f}, Case{"edge", 10, 10}}) {
        SCOPED_TRACE(c.what);
        // All rows write the same factor. The ones that expect 1 stand first, before a readable
        // value has been stored for it.
        remote->Answer(RemoteSettingsOrigin::Remote, {{"Level 12", {{"difficultyeasy", c.value}}}});
        EXPECT_FLOAT_EQ(RemoteConfigApp::GetLevelFactor("Level 12", "difficultyeasy"), c.factor);
    }
}

TEST_F(RemoteConfig, ALevelThatIsNoObjectEndsTheFactorsOfThatAnswer) {
    Log::SetQuiet(true);
    // Level 03 is the broken one, since an array is not an object. The switch stands last in the
    // answer and must still be applied, so the reading does not follow the answer's order.
    remote->Answer(RemoteSettingsOrigin::Remote, {{"Level 01", "{\"difficultyeasy\": 2}"},
                                                  {"Level 02", ""},
                                                  {"Level 03", json::array({1, 2})},
                                                  {"Level 04", {{"difficultyeasy", 4}}},
                                                  {"le_WaveStart", true}});
    EXPECT_EQ(Factors("Level 01"), (FactorList{{"difficultyeasy", 2}})) << "a text holding a JSON object";
    EXPECT_TRUE(Factors("Level 02").empty()) << "an empty text is passed over";
    EXPECT_TRUE(Factors("Level 04").empty()) << "levels after the broken one are not read";
    EXPECT_TRUE(RemoteConfigApp::AnalitycsConfig.le_WaveStart) << "switches come before the factors";
}

TEST_F(RemoteConfig, TheRefetchWaitsItsIntervalOfRealTimeAtLeastAMinute) {
    Log::SetQuiet(true);
    // 720 minutes are 43200 seconds.
    EXPECT_FLOAT_EQ(app->RefetchIntervalSeconds(), 720 * 60);
    remote->Answer(RemoteSettingsOrigin::Remote, {{"update_interval_min_remote_config", 0}});
    EXPECT_FLOAT_EQ(app->RefetchIntervalSeconds(), 60) << "less than a minute counts as one minute";
    remote->Answer(RemoteSettingsOrigin::Remote, {{"update_interval_min_remote_config", -5}});
    EXPECT_FLOAT_EQ(app->RefetchIntervalSeconds(), 60);

    // The wait under way keeps its 720 minutes; the next one is a minute.
    world.Step(700 * 60);
    // 700 minutes have passed, 20 short of the wait that began with the default interval. The
    // shorter interval that came meanwhile does not cut it.
    EXPECT_EQ(remote->fetches, 1);
    // One second beyond the remaining 20 minutes brings the total to 43201 seconds, just over
    // 43200, and the second fetch is made. Its next wait uses the new interval: 30 seconds are too
    // few, and 30 + 31 = 61 are enough for the third.
    world.Step(20 * 60 + 1);
    EXPECT_EQ(remote->fetches, 2);
    world.Step(30);
    EXPECT_EQ(remote->fetches, 2);
    world.Step(31);
    EXPECT_EQ(remote->fetches, 3);
}

}  // namespace
