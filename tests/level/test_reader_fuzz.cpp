// Every reader of outside documents, fed seeded mutants of a valid sample: damaged bytes, cut and
// repeated pieces, nesting far beyond the readers' limit, long runs. None may crash or hang; each
// either reads the text or refuses it. Bounded by iterations, the same on every run (the wave
// file, read by a level, has its own loop in headless_reader_fuzz.cpp).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "core/DataManager.h"
#include "core/DictionaryDocument.h"
#include "core/LevelData.h"
#include "core/RemoteConfigApp.h"
#include "engine/GameObject.h"
#include "engine/LocalFiles.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/input/InputScript.h"
#include "level/GameLogBase.h"
#include "level/LevelDescription.h"
#include "level/LevelSaveDocument.h"
#include "services/LocalPushNotifications.h"
#include "services/ProfileFiles.h"
#include "services/Services.h"
#include "services/ServicesConfig.h"
#include "support/Mutator.h"
#include "support/TempDir.h"

namespace {

// A count rather than a time limit, so a slow machine tries the same number of mutants as a fast
// one.
constexpr int kIterations = 120;

// The two lists are openers and their closers in matching order, so the third opener, an array
// holding an object, pairs with the closer that ends both. Each call below passes its own seed.
Mutator JsonMutator(std::uint32_t seed) { return Mutator(seed, {"[", "{\"a\":", "[{\"S\":"}, {"]", "}", "}]"}); }
Mutator XmlMutator(std::uint32_t seed) {
    return Mutator(seed, {"<item>", "<a b=\"1\">", "<wavegenerator>", "<Dictionary><item><value>"},
                   {"</item>", "</a>", "</wavegenerator>", "</value></item></Dictionary>"});
}

// A missing file becomes an empty string, which Fuzz reports as a failure, so a wrong path cannot
// pass unnoticed.
std::string DataFile(const std::string& relative) {
    std::optional<std::string> text = LocalFiles::ReadText(std::string(TD_DATA_DIR) + "/" + relative);
    return text ? *text : std::string();
}

// Feeds kIterations mutants of sample to read; counts the mutants it accepted.
int Fuzz(Mutator mutator, const std::string& sample, const std::function<bool(const std::string&)>& read) {
    // These are EXPECT checks because GoogleTest's ASSERT macros need a function returning void.
    // If the sample itself were refused, refusing its mutants would prove little.
    EXPECT_FALSE(sample.empty());
    EXPECT_TRUE(read(sample)) << "the sample itself must read";
    int accepted = 0;
    for (int i = 0; i < kIterations; ++i) {
        // Each mutant starts from the untouched sample, not from the previous mutant, so damage
        // does not pile up. The trace gives the index of the mutant that failed.
        std::string text = mutator.Mutate(sample);
        SCOPED_TRACE("mutant " + std::to_string(i));
        if (read(text)) ++accepted;
    }
    return accepted;
}

// Logging is silenced for the whole test because refused mutants are expected, and restored
// afterwards because the setting outlives the fixture. GoogleTest makes a new fixture for each
// test, so files are not shared between tests.
struct ReaderFuzz : ::testing::Test {
    ReaderFuzz() { Log::SetQuiet(true); }
    ~ReaderFuzz() override { Log::SetQuiet(false); }
    TempDir folder;
};

// Written by the document's own writer, so the sample follows the save format when that changes.
// The same tower is stored twice to give the reader a repeated record.
std::string LevelSaveSample() {
    LevelSaveDocument save;
    save.level = "Level 01";
    save.difficulty = "easy";
    save.CurrentWave = save.NextWave = 3;
    save.money = 500;
    save.health = 20;
    save.cameraSize = 5;
    StrikeSaveRecord strike;
    strike.name = "STRIKE_AIRSTRIKE";
    strike.ReloadTimeLeft = 2;
    strike.items.push_back({1, 0.5f});
    save.strikes.push_back(strike);
    TowerSaveRecord tower;
    tower.name = "TOWER_MACHINE_GUN";
    tower.position = {1.5f, -2};
    tower.angle = 90;
    save.towers.push_back(tower);
    save.towers.push_back(tower);
    return save.Write();
}

}  // namespace

TEST_F(ReaderFuzz, RemoteSettingsAnswersTheirCacheAndTheirLevelFactors) {
    World world;
    WorldScope scope(world);
    RemoteConfigApp::ResetToDefaults();
    const std::filesystem::path answer = folder.Path() / "answer.json";
    ServicesConfig config;
    config.profileFolder = folder.Path();
    // The address is a path in the temporary folder, so each fetch reads the file written just
    // before it and needs no network.
    config.remoteSettingsUrl = answer.string();
    Services hub(config);
    Services::SetCurrent(&hub);
    GameObject* object = GameObject::Create("RemoteConfig");
    RemoteConfigApp* app = object->AddComponent<RemoteConfigApp>();
    ASSERT_NE(app, nullptr);
    int answers = 0;
    hub.RemoteSettings().SetAnswerHandler([&](const RemoteSettingsAnswer& a) {
        ++answers;
        // Applied as if it came from the server, whatever it was.
        app->ApplyRemoteSettings(RemoteSettingsAnswer(RemoteSettingsOrigin::Remote, a.Status(), a.Values()));
    });
    // The level factors come in both shapes: a nested object, with one number given as text, and a
    // string that itself holds JSON. Mutants therefore reach both ways of reading them.
    const std::string sample =
        R"({"update_interval_min_remote_config": 60, "remote_config_version": "v3", "le_WaveStart": true,)"
        R"( "Level 07": {"difficultyhard": 1.25, "5": "0.8"}, "Level 02": "{\"1\": 1.5}"})";
    // Writes the mutant, asks for it, then pumps the hub until the handler's counter moves. The
    // limit of four updates turns a lost answer into a failure instead of a hang, and the exact
    // count also catches an answer delivered twice. A mutant counts as read when the current
    // settings have the remote origin.
    int accepted = Fuzz(JsonMutator(1807), sample, [&](const std::string& text) {
        EXPECT_TRUE(LocalFiles::WriteText(answer, text));
        const int before = answers;
        hub.RemoteSettings().Fetch(nlohmann::ordered_json::object(), nlohmann::ordered_json::object());
        for (int frame = 0; frame < 4 && answers == before; ++frame) hub.Update();
        EXPECT_EQ(answers, before + 1) << "every fetch is answered";
        return hub.RemoteSettings().Current().Origin() == RemoteSettingsOrigin::Remote;
    });
    EXPECT_GT(accepted, 0);
    // The cache holds the last answer that read, and reads back.
    EXPECT_TRUE(ProfileFiles::ReadJson(folder.Path() / "remote_settings_cache.json", "cache"));
    // The hub is a local and is destroyed before the world, so the global pointer is cleared
    // first. The defaults are put back because the mutants' values were applied to shared settings
    // that later tests would see.
    Services::SetCurrent(nullptr);
    RemoteConfigApp::ResetToDefaults();
}

TEST_F(ReaderFuzz, ProfileJsonFilesAndTheServicesFile) {
    const std::filesystem::path file = folder.Path() / "services.json";
    const std::string sample =
        R"({"signIn": "never", "playerName": "Ada", "adPlacements": ["rewardedVideo"], "answerDelayFrames": 3})";
    // The accepted count is ignored here and in the tests below: the sample must read, but a
    // mutant may go either way.
    Fuzz(JsonMutator(2207), sample, [&](const std::string& text) {
        EXPECT_TRUE(LocalFiles::WriteText(file, text));
        ServicesConfig config;
        bool read = config.ReadAnswersFile(file);
        return read;
    });
}

TEST_F(ReaderFuzz, PushNotificationFiles) {
    const std::filesystem::path file = folder.Path() / "note.json";
    const std::string sample =
        R"({"id": "n-1", "title": "Coins", "body": "For you", "data": {"notification_type": "coins",)"
        R"( "qzet735862947": "100", "expires": 1767225600, "qzet735862947_sig": "00"}})";
    // Any notification returned counts as read; its fields are not compared with the sample.
    Fuzz(JsonMutator(3307), sample, [&](const std::string& text) {
        EXPECT_TRUE(LocalFiles::WriteText(file, text));
        return LocalPushNotifications::ReadNotification(file, "note").has_value();
    });
}

TEST_F(ReaderFuzz, ActionLogLinesAndInputScripts) {
    GameLogBase entry;
    entry.C = 120;
    entry.S = {"build", "TOWER_MACHINE_GUN"};
    entry.I = {2};
    entry.V = {{1.5f, -2.25f}, {3, 4}};
    entry.F = {0.5f};
    // The sample comes from ToJson, so it also checks that FromJson accepts what the writer
    // produces.
    Fuzz(JsonMutator(4407), entry.ToJson(), [](const std::string& text) {
        std::string error;
        return GameLogBase::FromJson(text, error).has_value();
    });
    const std::string script = "{\"frame\": 3, \"type\": \"mouse_down\", \"pos\": [10, 20]}\n"
                               "{\"frame\": 4, \"type\": \"mouse_up\", \"pos\": [10, 20]}\n";
    // The script is one JSON object a line. Parse's result is not judged, so the callback reports
    // success for each text, and only a crash, a hang or an escaping exception can fail this part.
    Fuzz(JsonMutator(4408), script, [](const std::string& text) {
        InputScript::Parse(text, "fuzz");
        return true;
    });
}

TEST_F(ReaderFuzz, StoredDocumentsAndDataTables) {
    // This reader and the two below refuse a text by throwing, so a standard exception counts as a
    // refusal. The samples are the game's own data files, and each call uses a reader for a
    // different kind of value.
    Fuzz(XmlMutator(5507), DataFile("firststart/UserData.xml"), [](const std::string& text) {
        try {
            DictionaryDocument::Read<std::string, std::string>(text);
            return true;
        } catch (const std::exception&) {
            return false;
        }
    });
    Fuzz(XmlMutator(5508), DataFile("firststart/UserDataLevels.xml"), [](const std::string& text) {
        try {
            DictionaryDocument::Read<std::string, LevelData>(text);
            return true;
        } catch (const std::exception&) {
            return false;
        }
    });
    Fuzz(XmlMutator(5509), DataFile("tables/TowerData.xml"), [](const std::string& text) {
        try {
            DataManager::GetDoubleDictionaryFromXml(text, "fuzz");
            return true;
        } catch (const std::exception&) {
            return false;
        }
    });
}

TEST_F(ReaderFuzz, LevelFilesAndSaves) {
    Fuzz(XmlMutator(6607), DataFile("levels/Level 01/level.xml"), [](const std::string& text) {
        std::string error;
        return LevelDescription::Read(text, "Level 01", error).has_value();
    });
    // Only the result Read counts as accepted. The save, the error and the list of skipped entries
    // are new for each mutant, so nothing carries over from the one before.
    Fuzz(XmlMutator(6608), LevelSaveSample(), [](const std::string& text) {
        LevelSaveDocument save;
        std::string error;
        std::vector<std::string> skipped;
        return LevelSaveDocument::Read(text, save, error, &skipped) == LevelSaveDocument::ReadResult::Read;
    });
}
