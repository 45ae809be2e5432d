#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/PushCommandSettings.h"
#include "core/PushCommandSignature.h"
#include "core/ServicesTestHub.h"
#include "services/IPushNotifications.h"

namespace {

using json = nlohmann::ordered_json;

// The tests' own signing key; nothing of the kind is built into the game.
const std::string kSigningKey = "tests-own-push-signing-key-0123456789";
// The device's clock in these tests, and an expiry an hour after it.
constexpr std::int64_t kNow = 1767225600;  // 2026-01-01 00:00 UTC
constexpr std::int64_t kExpires = kNow + 3600;

const std::string& AddKey() {
    return DataManager::PUSH_FOR_ADD_COINS();
}
const std::string& SubKey() {
    return DataManager::PUSH_FOR_SUB_COINS();
}

std::string Sign(const std::string& id, const std::string& commandKey, std::int64_t amount,
                 std::int64_t expires = kExpires, const std::string& key = kSigningKey) {
    return PushCommandSignature::Compute(key, id, commandKey, amount, expires);
}

PushNotification Note(const std::string& id, json data) {
    PushNotification n;
    n.id = id;
    n.data = std::move(data);
    return n;
}

// A notification's data with one coin command signed for the notification id.
json Command(const std::string& id, const std::string& commandKey, const json& value, std::int64_t amount,
             std::int64_t expires = kExpires) {
    return json{{"notification_type", "coins"},
                {commandKey, value},
                {"expires", expires},
                {commandKey + "_sig", Sign(id, commandKey, amount, expires)}};
}

ServicesConfig ConfigWithKey(const std::string& key) {
    ServicesConfig config;
    config.push.signingKey = key;
    config.clock = [] { return std::chrono::system_clock::time_point(std::chrono::seconds(kNow)); };
    return config;
}

struct PushCommandsTest : ServicesTestHub {
    int serial = 0;

    void SetUp() override { Start(kSigningKey); }

    void Start(const std::string& key) {
        MakeHub(ConfigWithKey(key));
        games->signInAnswer = std::nullopt;  // offline until a test connects
        StartDataManager();
        ASSERT_FALSE(dm->isConnected());
    }

    // Opens a notification under a new id, its data made for that id.
    void Open(const std::function<json(const std::string& id)>& data) {
        std::string id = "n" + std::to_string(++serial);
        DataManager::HandleNotificationOpened(Note(id, data(id)));
    }
    // Opens a notification with one signed coin command under a new id.
    void OpenCommand(const std::string& commandKey, const json& value, std::int64_t amount) {
        Open([&](const std::string& id) { return Command(id, commandKey, value, amount); });
    }
};

}  // namespace

TEST(PushCommandSignature, IsTheHmacSha256OfTheCanonicalTextOfIdCommandAmountAndExpiry) {
    EXPECT_EQ(PushCommandSignature::Canonical("n-17", "qzet735862947", 100, 1767225600),
              "towerdefence push command 2\nid=n-17\ncommand=qzet735862947\nvalue=100\nexpires=1767225600");
    // As made by: printf 'towerdefence push command 2\nid=n-17\ncommand=qzet735862947\nvalue=100\nexpires=1767225600' |
    //   openssl dgst -sha256 -hmac Jefe
    const std::string expected = "3045f657dfe311c33daa8d061172baf7a6e2c18da8efbb86bb3c407a963f511b";
    EXPECT_EQ(PushCommandSignature::Compute("Jefe", "n-17", "qzet735862947", 100, 1767225600), expected);
    EXPECT_TRUE(PushCommandSignature::Verify("Jefe", "n-17", "qzet735862947", 100, 1767225600, expected));
    std::string upper = expected;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_TRUE(PushCommandSignature::Verify("Jefe", "n-17", "qzet735862947", 100, 1767225600, upper));
    struct Case {
        const char* name;
        std::string key, id, command;
        std::int64_t amount, expires;
        std::string signature;
    };
    const std::vector<Case> refused = {
        {"other key", "Jeff", "n-17", "qzet735862947", 100, 1767225600, expected},
        {"other id", "Jefe", "n-18", "qzet735862947", 100, 1767225600, expected},
        {"other command", "Jefe", "n-17", "qzeu735862947", 100, 1767225600, expected},
        {"other amount", "Jefe", "n-17", "qzet735862947", 1000, 1767225600, expected},
        {"later expiry", "Jefe", "n-17", "qzet735862947", 100, 1767225601, expected},
        {"one digit changed", "Jefe", "n-17", "qzet735862947", 100, 1767225600,
         "4045f657dfe311c33daa8d061172baf7a6e2c18da8efbb86bb3c407a963f511b"},
        {"short", "Jefe", "n-17", "qzet735862947", 100, 1767225600, expected.substr(0, 62)},
        {"long", "Jefe", "n-17", "qzet735862947", 100, 1767225600, expected + "00"},
        {"not hexadecimal", "Jefe", "n-17", "qzet735862947", 100, 1767225600, "zz" + expected.substr(2)},
        {"empty", "Jefe", "n-17", "qzet735862947", 100, 1767225600, ""},
        {"no key", "", "n-17", "qzet735862947", 100, 1767225600, expected},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(PushCommandSignature::Verify(c.key, c.id, c.command, c.amount, c.expires, c.signature));
    }
    EXPECT_EQ(PushCommandSignature::Compute("", "n-17", "qzet735862947", 100, 1767225600), "");
}

TEST(PushCommandSettings, TheBuildGivesTwoCommandKeysOfTheirForm) {
    const PushCommandSettings& settings = PushCommandSettings::Build();
    auto ofTheForm = [](const std::string& key) {
        auto lower = [](char c) { return c >= 'a' && c <= 'z'; };
        auto digit = [](char c) { return c >= '0' && c <= '9'; };
        return key.size() == 13 && std::all_of(key.begin(), key.begin() + 4, lower) &&
               std::all_of(key.begin() + 4, key.end(), digit);
    };
    EXPECT_TRUE(ofTheForm(settings.addCoinsKey));
    EXPECT_TRUE(ofTheForm(settings.subCoinsKey));
    EXPECT_NE(settings.addCoinsKey, settings.subCoinsKey);
    EXPECT_EQ(&DataManager::PUSH_FOR_ADD_COINS(), &settings.addCoinsKey);
    EXPECT_EQ(&DataManager::PUSH_FOR_SUB_COINS(), &settings.subCoinsKey);
}

TEST(PushSigningKey, ComesFromTheServicesAnswersOrTheEnvironmentAndIsNeverLogged) {
    Log::SetQuiet(true);
    const std::string key = "a-signing-key-of-forty-characters-000000";
    ServicesConfig fromFile;
    ASSERT_TRUE(fromFile.ReadAnswers(json{{"pushSigningKey", key}}, "test"));
    EXPECT_EQ(fromFile.push.signingKey, key);
    ServicesConfig tooShort;
    int errors = Log::ErrorCount();
    tooShort.ReadAnswers(json{{"pushSigningKey", "short"}}, "test");
    EXPECT_EQ(tooShort.push.signingKey, "");
    EXPECT_EQ(Log::ErrorCount(), errors + 1);

    const char* before = std::getenv(ServicesConfig::SigningKeyVariable);
    std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
    ::setenv(ServicesConfig::SigningKeyVariable, key.c_str(), 1);
    ServicesConfig fromEnvironment;
    fromEnvironment.ReadEnvironment();
    EXPECT_EQ(fromEnvironment.push.signingKey, key);
    ::setenv(ServicesConfig::SigningKeyVariable, "short", 1);
    ServicesConfig shortInEnvironment;
    shortInEnvironment.ReadEnvironment();
    EXPECT_EQ(shortInEnvironment.push.signingKey, "");
    if (saved) ::setenv(ServicesConfig::SigningKeyVariable, saved->c_str(), 1);
    else ::unsetenv(ServicesConfig::SigningKeyVariable);
    Log::SetQuiet(false);
}

TEST_F(PushCommandsTest, OnlySignedCoinCommandsWithAmountsInRangeChangeTheBalance) {
    const std::string add = AddKey();
    const std::string sub = SubKey();
    using Data = std::function<json(const std::string&)>;
    auto command = [](const std::string& key, json value, std::int64_t amount) -> Data {
        return [=](const std::string& id) { return Command(id, key, value, amount); };
    };
    auto with = [](Data data, const std::string& field, std::function<json(const std::string&)> value) -> Data {
        return [=](const std::string& id) {
            json d = data(id);
            d[field] = value(id);
            return d;
        };
    };
    auto without = [](Data data, const std::string& field) -> Data {
        return [=](const std::string& id) {
            json d = data(id);
            d.erase(field);
            return d;
        };
    };
    struct Case {
        const char* name;
        Data data;
        int balance;
        bool warned;
    };
    const std::vector<Case> cases = {
        {"grant as text", command(add, "100", 100), 300, false},
        {"grant as a number", command(add, 100, 100), 300, false},
        {"grant with blanks and a sign", command(add, " +100 ", 100), 300, false},
        {"the largest grant", command(add, "262500", 262500), 262700, false},
        {"a grant too large", command(add, "262501", 262501), 200, false},
        {"a grant of 0", command(add, "0", 0), 200, false},
        {"a negative grant", command(add, "-5", -5), 200, false},
        {"a grant that is not a number", command(add, "abc", 0), 200, false},
        {"a grant with a fraction", command(add, 100.0, 100), 200, false},
        {"an unsigned grant", without(command(add, "100", 100), add + "_sig"), 200, true},
        {"a grant signed for another amount",
         with(command(add, "100", 100), add + "_sig", [&](const std::string& id) { return Sign(id, add, 200); }), 200, true},
        {"a grant signed for another id",
         with(command(add, "100", 100), add + "_sig", [&](const std::string&) { return Sign("other", add, 100); }), 200, true},
        {"a grant signed with another key",
         with(command(add, "100", 100), add + "_sig",
              [&](const std::string& id) { return Sign(id, add, 100, kExpires, "another-key-of-thirty-two-letters"); }),
         200, true},
        {"a grant signed as a removal",
         with(command(add, "100", 100), add + "_sig", [&](const std::string& id) { return Sign(id, sub, 100); }), 200, true},
        {"a signature that is not a text", with(command(add, "100", 100), add + "_sig", [](const std::string&) { return 12345; }),
         200, true},
        {"a grant whose expiry was changed", with(command(add, "100", 100), "expires", [](const std::string&) { return kExpires + 60; }),
         200, true},
        {"a grant without an expiry", without(command(add, "100", 100), "expires"), 200, true},
        {"a grant whose expiry is no number", with(command(add, "100", 100), "expires", [](const std::string&) { return "soon"; }),
         200, true},
        {"an expiry as text", with(command(add, "100", 100), "expires", [](const std::string&) { return std::to_string(kExpires); }),
         300, false},
        {"a removal", command(sub, "50", 50), 150, false},
        {"a removal beyond the balance stops at 0", command(sub, "500", 500), 0, false},
        {"a removal of 0", command(sub, "0", 0), 200, false},
        {"an unsigned removal", without(command(sub, "50", 50), sub + "_sig"), 200, true},
        {"a grant and a removal",
         with(with(command(add, "100", 100), sub, [](const std::string&) { return "30"; }), sub + "_sig",
              [&](const std::string& id) { return Sign(id, sub, 30); }),
         270, false},
        {"an unknown key", [](const std::string&) { return json{{"notification_type", "coins"}, {"qzev735862947", "100"}}; }, 200,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dm->UserData.Coins = 200;
        int warnings = Log::WarningCount();
        Open(c.data);
        EXPECT_EQ(dm->UserData.Coins, c.balance);
        EXPECT_EQ(Log::WarningCount() > warnings, c.warned);
    }
}

TEST_F(PushCommandsTest, OneGenuineGrantSentAgainUnderNewIdsPaysOnce) {
    dm->UserData.Coins = 300;
    PushNotification genuine = Note("grant-1", Command("grant-1", AddKey(), "100", 100));
    DataManager::HandleNotificationOpened(genuine);
    EXPECT_EQ(dm->UserData.Coins, 400);
    int warnings = Log::WarningCount();
    for (int i = 2; i <= 6; ++i) {
        PushNotification replayed = genuine;
        replayed.id = "grant-" + std::to_string(i);
        DataManager::HandleNotificationOpened(replayed);
    }
    DataManager::HandleNotificationOpened(genuine);
    EXPECT_EQ(dm->UserData.Coins, 400);
    EXPECT_EQ(Log::WarningCount(), warnings + 5) << "each replay under a new id is refused with one line";
    // The ids stay spent across a restart: the marker is in the settings store.
    EXPECT_EQ(store.GetInt("nIDgrant-1"), 1);
    EXPECT_EQ(store.PendingCount(), 0u);
}

TEST_F(PushCommandsTest, AnExpiredCommandIsRefused) {
    struct Case {
        const char* name;
        std::int64_t expires;
        int balance;
    };
    for (const Case& c : {Case{"a second ahead", kNow + 1, 150}, Case{"expiring now", kNow, 50},
                          Case{"a day ago", kNow - 86400, 50}}) {
        SCOPED_TRACE(c.name);
        dm->UserData.Coins = 50;
        Open([&](const std::string& id) { return Command(id, AddKey(), "100", 100, c.expires); });
        EXPECT_EQ(dm->UserData.Coins, c.balance);
    }
}

TEST_F(PushCommandsTest, WithoutASigningKeyNoSignedCommandIsHonouredAndThatIsLoggedOnce) {
    hub.reset();
    Services::SetCurrent(nullptr);
    GameObject::Destroy(dm->gameObject());
    world.Step(0.25);
    Start("");
    dm->UserData.Coins = 10;
    int errors = Log::ErrorCount();
    for (int i = 0; i < 3; ++i) OpenCommand(AddKey(), "100", 100);
    EXPECT_EQ(dm->UserData.Coins, 10);
    EXPECT_EQ(Log::ErrorCount(), errors + 1);
    // The support request needs no key.
    Open([](const std::string&) { return json{{"notification_type", "support"}}; });
    EXPECT_TRUE(DataManager::OpenSupportUI);
}

TEST_F(PushCommandsTest, ANotificationIsObeyedOnce) {
    dm->UserData.Coins = 10;
    PushNotification note = Note("campaign-7_a", Command("campaign-7_a", AddKey(), "100", 100));
    DataManager::HandleNotificationOpened(note);
    DataManager::HandleNotificationOpened(note);
    EXPECT_EQ(dm->UserData.Coins, 110);
    EXPECT_EQ(store.GetInt("nIDcampaign-7_a"), 1);
    EXPECT_EQ(store.PendingCount(), 0u);
}

TEST_F(PushCommandsTest, WithoutANotificationTypeNothingIsDoneAndTheIdIsSpent) {
    dm->UserData.Coins = 10;
    json data = Command("untyped", AddKey(), "100", 100);
    data.erase("notification_type");
    DataManager::HandleNotificationOpened(Note("untyped", data));
    EXPECT_EQ(dm->UserData.Coins, 10);
    EXPECT_EQ(store.GetInt("nIDuntyped"), 1);
    DataManager::HandleNotificationOpened(Note("untyped", Command("untyped", AddKey(), "100", 100)));
    EXPECT_EQ(dm->UserData.Coins, 10);
    DataManager::HandleNotificationOpened(Note("nodata", json()));
    EXPECT_EQ(store.GetInt("nIDnodata"), 1);
}

TEST_F(PushCommandsTest, TheSupportRequestNeedsNoSignature) {
    struct Case {
        const char* name;
        std::function<json(const std::string&)> data;
        bool support;
        int balance;
    };
    auto fixed = [](json data) { return [data](const std::string&) { return data; }; };
    auto supportAndGrant = [](const std::string& id) {
        json data = Command(id, AddKey(), "100", 100);
        data["notification_type"] = "support";
        return data;
    };
    const std::vector<Case> cases = {
        {"support", fixed(json{{"notification_type", "support"}}), true, 50},
        {"support and a signed grant", supportAndGrant, true, 150},
        {"support and an unsigned grant", fixed(json{{"notification_type", "support"}, {AddKey(), "100"}}), true, 50},
        {"another type", fixed(json{{"notification_type", "news"}}), false, 50},
        {"a type that is not a text", fixed(json{{"notification_type", 1}}), false, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataManager::OpenSupportUI = false;
        dm->UserData.Coins = 50;
        Open(c.data);
        EXPECT_EQ(DataManager::OpenSupportUI, c.support);
        EXPECT_EQ(dm->UserData.Coins, c.balance);
    }
}

TEST_F(PushCommandsTest, IdsThatCannotBePartOfASettingsKeyAreIgnored) {
    const std::vector<std::string> refused = {"", std::string(65, 'a'), "two words", "semi;colon", "dot.ted",
                                              "\xC3\xA9t\xC3\xA9", "line\nbreak", "slash/id"};
    size_t keys = store.Keys().size();
    for (const std::string& id : refused) {
        SCOPED_TRACE(id);
        dm->UserData.Coins = 5;
        DataManager::HandleNotificationOpened(Note(id, Command(id, AddKey(), "100", 100)));
        EXPECT_EQ(dm->UserData.Coins, 5);
        EXPECT_EQ(store.Keys().size(), keys);
    }
    const std::string longest(64, 'Z');
    DataManager::HandleNotificationOpened(Note(longest, Command(longest, AddKey(), "100", 100)));
    EXPECT_EQ(dm->UserData.Coins, 105);
    EXPECT_EQ(store.GetInt("nID" + longest), 1);
}

TEST_F(PushCommandsTest, ACoinChangeIsSavedAtOnceAndUploadedOnceConnected) {
    dm->UserData.Coins = 1000;
    OpenCommand(AddKey(), "250", 250);
    OpenCommand(SubKey(), "50", 50);
    EXPECT_EQ(dm->UserData.Coins, 1200);
    EXPECT_EQ(StoredPlayerDocument().at("Coins"), "1200");
    EXPECT_FALSE(dm->ModifyUserData);
    Frames(8);
    EXPECT_TRUE(games->commits.empty()) << "the upload waits for the connection";

    games->signedIn = true;
    Frames(3);
    // Each command's routine uploads once.
    ASSERT_EQ(games->commits.size(), 2u);
    for (const ScriptedGames::Commit& commit : games->commits) {
        EXPECT_EQ(commit.name, "UserData.xml");
        EXPECT_EQ((DictionaryDocument::Read<std::string, std::string>(ToText(commit.bytes)).at("Coins")), "1200");
    }
    Frames(8);
    EXPECT_EQ(games->commits.size(), 2u);
}

TEST_F(PushCommandsTest, EachCommandIsReportedToAnalyticsAfterTheChange) {
    RemoteConfigApp::RemoteAnalitycsEventConfig& config = RemoteConfigApp::AnalitycsConfig;
    config.le_PurchasingCoins = config.le_engine_PurchasingCoins = true;
    config.up_TOTAL_PUSH_COINS = config.up_TOTAL_COINS = true;
    config.remote_config_version = "v12";
    dm->UserData.Coins = 300;
    OpenCommand(AddKey(), "100", 100);
    OpenCommand(SubKey(), "500", 500);

    ASSERT_EQ(analytics->events.size(), 2u);
    const AnalyticsProperties& granted = analytics->events[0].properties;
    EXPECT_EQ(analytics->events[0].name, "PurchasingCoins");
    EXPECT_EQ(KeysOf(granted), (std::vector<std::string>{"Acquisition type", "Total coins", "Coins purchased",
                                                         "remote_config_version", "Version"}));
    EXPECT_EQ(granted["Acquisition type"], "PushNotification");
    EXPECT_EQ(granted["Total coins"], 400);
    EXPECT_EQ(granted["Coins purchased"], 100);
    EXPECT_EQ(granted["remote_config_version"], "v12");
    EXPECT_EQ(granted["Version"], hub->Device().Facts().applicationVersion);
    const AnalyticsProperties& removed = analytics->events[1].properties;
    EXPECT_EQ(KeysOf(removed), (std::vector<std::string>{"Acquisition type", "Total coins", "Coins removed",
                                                         "remote_config_version", "Version"}));
    EXPECT_EQ(removed["Total coins"], 0);
    EXPECT_EQ(removed["Coins removed"], 400) << "the coins actually taken";
    EXPECT_EQ(analytics->additions, (std::vector<std::pair<std::string, std::int64_t>>{{"Total Push coins", 100},
                                                                                       {"Total Push coins", -400}}));
    ASSERT_EQ(analytics->userPropertySets.size(), 2u);
    EXPECT_EQ(analytics->userPropertySets[0], (json{{"Total coins", 400}}));
    EXPECT_EQ(analytics->userPropertySets[1], (json{{"Total coins", 0}}));
    ASSERT_EQ(engineAnalytics->events.size(), 2u);
    EXPECT_EQ(engineAnalytics->events[0].properties, granted);

    // Nothing to take: nothing changes and nothing is reported.
    OpenCommand(SubKey(), "10", 10);
    EXPECT_EQ(analytics->events.size(), 2u);
}

TEST_F(PushCommandsTest, WithTheSwitchesOffNothingIsReported) {
    OpenCommand(AddKey(), "100", 100);
    EXPECT_TRUE(analytics->events.empty());
    EXPECT_TRUE(analytics->additions.empty());
    EXPECT_TRUE(analytics->userPropertySets.empty());
    EXPECT_TRUE(engineAnalytics->events.empty());
}

TEST(PushCommandsWithoutDataManager, ANotificationBeforeStartUpIsHeldForLater) {
    SettingsStore::ScopedCurrent scoped;
    Log::SetQuiet(true);
    ASSERT_EQ(DataManager::dataManager, nullptr);
    EXPECT_FALSE(DataManager::HandleNotificationOpened(Note("early", json{{"notification_type", "support"}})))
        << "not taken: the push client offers it again";
    EXPECT_FALSE(DataManager::OpenSupportUI);
    EXPECT_FALSE(SettingsStore::Current().HasKey("nIDearly"));
    Log::SetQuiet(false);
}
