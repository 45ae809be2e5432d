#pragma once
// The data manager's services tests: a games service and two analytics clients that answer as a
// test tells them and remember what they were asked, a hub around them, an in-memory settings
// store and a world with the data manager in it.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/DataManager.h"
#include "core/DictionaryDocument.h"
#include "core/Managers.h"
#include "core/RemoteConfigApp.h"
#include "core/SteamVersion.h"
#include "core/UserDataDocument.h"
#include "engine/Application.h"
#include "engine/DateTime.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "engine/World.h"
#include "services/AnswerQueue.h"
#include "services/Services.h"

// A games service whose every answer is set by the test. Answers come at the next Update.
class ScriptedGames : public IGamesService {
public:
    bool hasLocalUser = true;
    bool signedIn = false;
    // The answer to a sign-in; none: it never comes.
    std::optional<bool> signInAnswer = true;
    bool openSucceeds = true;
    bool readSucceeds = true;
    bool commitSucceeds = true;
    bool reportAnswer = true;

    // The saved games' bytes by name.
    std::map<std::string, std::vector<std::uint8_t>> cloud;
    struct Commit {
        std::string name;
        std::vector<std::uint8_t> bytes;
        SavedGameUpdate update;
    };
    std::vector<Commit> commits;
    std::vector<std::string> opened;
    std::vector<std::pair<std::string, double>> reports;
    std::vector<std::pair<std::string, std::int64_t>> scores;
    std::vector<std::string> screens;
    int signIns = 0;
    int signOuts = 0;

    void Put(const std::string& name, const std::string& text) { cloud[name].assign(text.begin(), text.end()); }
    std::string Text(const std::string& name) const {
        auto it = cloud.find(name);
        return it == cloud.end() ? std::string() : std::string(it->second.begin(), it->second.end());
    }

    bool HasLocalUser() const override { return hasLocalUser; }
    bool IsSignedIn() const override { return signedIn; }
    std::string PlayerName() const override { return signedIn ? "Tester" : ""; }
    void SignIn(std::function<void(bool)> onAnswer) override {
        ++signIns;
        if (!signInAnswer) return;
        bool answer = *signInAnswer;
        answers.Post([this, answer, onAnswer] {
            if (answer) signedIn = true;
            if (onAnswer) onAnswer(answer);
        });
    }
    void SignOut() override {
        ++signOuts;
        signedIn = false;
    }
    void ReportAchievementProgress(const std::string& id, double percent, std::function<void(bool)> onAnswer) override {
        reports.emplace_back(id, percent);
        bool answer = reportAnswer;
        if (onAnswer) answers.Post([answer, onAnswer] { onAnswer(answer); });
    }
    void SubmitScore(const std::string& id, std::int64_t score, std::function<void(bool)> onAnswer) override {
        scores.emplace_back(id, score);
        if (onAnswer) answers.Post([onAnswer] { onAnswer(true); });
    }
    void ShowAchievements() override { screens.push_back("achievements"); }
    void ShowLeaderboard(const std::string& id) override { screens.push_back("leaderboard " + id); }
    void ShowAllLeaderboards() override { screens.push_back("leaderboards"); }
    void OpenSavedGame(const std::string& name, std::function<void(bool, const SavedGame&)> onOpened) override {
        opened.push_back(name);
        bool ok = openSucceeds;
        answers.Post([name, ok, onOpened] {
            SavedGame game;
            game.name = name;
            onOpened(ok, game);
        });
    }
    void ReadSavedGame(const SavedGame& game, std::function<void(bool, const std::vector<std::uint8_t>&)> onRead) override {
        bool ok = readSucceeds;
        std::vector<std::uint8_t> bytes = ok ? cloud[game.name] : std::vector<std::uint8_t>();
        answers.Post([ok, bytes, onRead] { onRead(ok, bytes); });
    }
    void CommitSavedGame(const SavedGame& game, std::vector<std::uint8_t> bytes, const SavedGameUpdate& update,
                         std::function<void(bool)> onCommitted) override {
        bool ok = commitSucceeds;
        commits.push_back(Commit{game.name, bytes, update});
        if (ok) cloud[game.name] = bytes;
        answers.Post([ok, onCommitted] { onCommitted(ok); });
    }
    void SetScreenPresenter(IGamesScreenPresenter*) override {}
    void Update() override { answers.Update(); }

private:
    AnswerQueue answers{"scripted games service"};
};

// An analytics client that remembers everything it is told.
class RecordingAnalytics : public IAnalytics {
public:
    struct Event {
        std::string name;
        AnalyticsProperties properties;
    };
    std::vector<Event> events;
    std::vector<AnalyticsProperties> userPropertySets;
    std::vector<std::pair<std::string, std::int64_t>> additions;

    void Initialize(const std::string&) override {}
    void LogEvent(const std::string& name, const AnalyticsProperties& properties) override {
        events.push_back(Event{name, properties});
    }
    void SetUserProperties(const AnalyticsProperties& properties) override { userPropertySets.push_back(properties); }
    void SetUserProperty(const std::string& name, const nlohmann::ordered_json& value) override {
        AnalyticsProperties one = AnalyticsProperties::object();
        one[name] = value;
        userPropertySets.push_back(one);
    }
    void AddToUserProperty(const std::string& name, std::int64_t amount) override { additions.emplace_back(name, amount); }
    void SetUserId(const std::string&) override {}
    std::string DeviceId() const override { return "analytics-device"; }
    void Flush() override {}
    void Update() override {}
};

// The keys of an object, in order.
inline std::vector<std::string> KeysOf(const nlohmann::ordered_json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items()) keys.push_back(key);
    return keys;
}

inline std::string ToText(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// A world with the data manager on its object, a hub whose games service and analytics are
// scripted, and an in-memory settings store. Every static of the data manager and of the remote
// switches starts at its default.
struct ServicesTestHub : ::testing::Test {
    SettingsStore::ScopedCurrent scoped;
    SettingsStore& store = SettingsStore::Current();
    World world;
    WorldScope scope{world};
    ScriptedGames* games = nullptr;
    RecordingAnalytics* analytics = nullptr;
    RecordingAnalytics* engineAnalytics = nullptr;
    std::unique_ptr<Services> hub;
    DataManager* dm = nullptr;

    ServicesTestHub() {
        Log::SetQuiet(true);
        Application::ResetQuit();
        ResetStatics();
    }
    ~ServicesTestHub() override {
        if (hub) Services::SetCurrent(nullptr);
        ResetStatics();
        DateTime::SetNowOverride(std::nullopt);
        Application::ResetQuit();
        Log::SetQuiet(false);
    }

    static void ResetStatics() {
        DataManager::Dictionary_ShowAds.clear();
        DataManager::ad_count_rewarded_shows = 2;
        DataManager::ad_interval_rewarded_seconds = 900;
        DataManager::OpenSupportUI = false;
        DataManager::AnalyticsID.clear();
        DataManager::PushPlayerID.clear();
        Managers::engineLevel.Reset();
        Managers::levelState.Reset();
        RemoteConfigApp::ResetToDefaults();
        SteamVersion::isSteamVersion = false;
        Managers::engineShop.Reset();
    }

    // Builds the hub from a config (ads, device facts) with the scripted services in it.
    void MakeHub(ServicesConfig config = {}) {
        Services::Replacements replacements;
        auto g = std::make_unique<ScriptedGames>();
        auto a = std::make_unique<RecordingAnalytics>();
        auto e = std::make_unique<RecordingAnalytics>();
        games = g.get();
        analytics = a.get();
        engineAnalytics = e.get();
        replacements.gamesService = std::move(g);
        replacements.analytics = std::move(a);
        replacements.engineAnalytics = std::move(e);
        hub = std::make_unique<Services>(std::move(config), std::move(replacements));
        Services::SetCurrent(hub.get());
    }

    // The data manager on its object, started by its first frame as in a scene.
    DataManager* StartDataManager() {
        if (!hub) MakeHub();
        GameObject* object = GameObject::Create("DataManager");
        object->SetTag("DataManager");
        dm = object->AddComponent<DataManager>();
        world.Step(0.25);
        return dm;
    }

    // Frames of a quarter second: the services answer, then the world runs.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            hub->Update();
            world.Step(0.25);
        }
    }

    // The player document as stored on this device.
    UserDataDocument::Entries StoredPlayerDocument() const {
        return DictionaryDocument::Read<std::string, std::string>(store.GetString(dm->CloudNameUserData()));
    }
};
