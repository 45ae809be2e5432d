/*
 * Runs opened push notifications through DataManager::HandleNotificationOpened and checks what
 * they do to coins, stored settings, uploads and analytics. The helpers build a notification's
 * JSON from a command key, its value and a signature stored under the key plus "_sig". The fixture
 * starts a DataManager that stays offline, so a test that expects uploads has to sign in and run
 * frames itself. A handled id is remembered in the settings store and has no effect again, which
 * is why Open numbers its notifications. The signature and the build's settings are tested by
 * themselves first, and the last test runs without a DataManager.
 */
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "core/PushCommandSettings.h"
#include "core/PushCommandSignature.h"
#include "core/ServicesTestHub.h"
#include "services/IPushNotifications.h"

namespace {

using json = nlohmann::ordered_json;

// The command keys are taken from DataManager and not written out, because they belong to the
// build's settings; the tests hold for whatever keys a build has.
const std::string& AddKey() {
    return DataManager::PUSH_FOR_ADD_COINS();
}
const std::string& SubKey() {
    return DataManager::PUSH_FOR_SUB_COINS();
}

// By default this signs with the build's own key, as an accepted sender must. Passing another key
// gives a well-formed signature that has to be refused. valueText must match the value's text
// exactly, blanks and plus sign included.
std::string Sign(const std::string& commandKey, const std::string& valueText,
                 const std::string& key = PushCommandSettings::Build().signingKey) {
    return PushCommandSignature::Compute(key, commandKey, valueText);
}

PushNotification Note(const std::string& id, json data) {
    PushNotification n;
    n.id = id;
    n.data = std::move(data);
    return n;
}

// A notification's data with a signed coin command.
json Command(const std::string& commandKey, const json& value, const std::string& valueText) {
    // The value and its text come separately because the signature covers text: the number 100 and
    // the text "100" are both signed as "100". The braces make a JSON object, since each inner
    // pair starts with a text.
    return json{{"notification_type", "coins"}, {commandKey, value}, {commandKey + "_sig", Sign(commandKey, valueText)}};
}

struct PushCommandsTest : ServicesTestHub {
    // Gives the ids n1, n2 and so on within one test. A repeated id would be ignored, and the
    // later notification would then test nothing.
    int serial = 0;

    // The sign-in answer is withdrawn before StartDataManager, so the start finds none. If the
    // final assertion fails, the test body is not run, because its balances and upload counts
    // assume an unconnected start.
    void SetUp() override {
        MakeHub();
        games->signInAnswer = std::nullopt;  // offline until a test connects
        StartDataManager();
        ASSERT_FALSE(dm->isConnected());
    }

    // Opens a notification under a new id.
    void Open(json data) { DataManager::HandleNotificationOpened(Note("n" + std::to_string(++serial), std::move(data))); }
};

}  // namespace

// The signed message joins the command key and the value with an equals sign, so a signature is
// good for one command and one amount. The result is written as 64 lower-case hexadecimal digits.
TEST(PushCommandSignature, IsTheHmacSha256OfTheCommandKeyAndValue) {
    // As made by: printf '%s' 'qzet735862947=100' | openssl dgst -sha256 -hmac Jefe
    const std::string expected = "372d889de3b27654a1d0ca730ac320e072e0761cb456b650e8d7c70b96834899";
    EXPECT_EQ(PushCommandSignature::Compute("Jefe", "qzet735862947", "100"), expected);
    EXPECT_TRUE(PushCommandSignature::Verify("Jefe", "qzet735862947", "100", expected));
    std::string upper = expected;
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    // Verify has to accept the digits in capitals as well.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_TRUE(PushCommandSignature::Verify("Jefe", "qzet735862947", "100", upper));
    struct Case {
        const char* name;
        std::string key, command, value, signature;
    };
    // The rows before the last change a single argument of the accepted call. A cut of two digits
    // leaves 62, and two added ones make 66, so neither a prefix nor an extension passes. The last
    // row's signature does match its empty key, so what is refused there is the empty key itself
    // and not a mismatch.
    const std::vector<Case> refused = {
        {"other key", "Jeff", "qzet735862947", "100", expected},
        {"other command", "Jefe", "qzeu735862947", "100", expected},
        {"other value", "Jefe", "qzet735862947", "1000", expected},
        {"value with a blank", "Jefe", "qzet735862947", "100 ", expected},
        {"one digit changed", "Jefe", "qzet735862947", "100", "472d889de3b27654a1d0ca730ac320e072e0761cb456b650e8d7c70b96834899"},
        {"short", "Jefe", "qzet735862947", "100", expected.substr(0, 62)},
        {"long", "Jefe", "qzet735862947", "100", expected + "00"},
        {"not hexadecimal", "Jefe", "qzet735862947", "100", "zz" + expected.substr(2)},
        {"empty", "Jefe", "qzet735862947", "100", ""},
        {"no key", "", "qzet735862947", "100", PushCommandSignature::Compute("", "qzet735862947", "100")},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(PushCommandSignature::Verify(c.key, c.command, c.value, c.signature));
    }
}

TEST(PushCommandSettings, TheBuildGivesTwoCommandKeysOfTheirFormAndASigningKey) {
    const PushCommandSettings& settings = PushCommandSettings::Build();
    // A command key is four lower-case letters followed by nine digits, 13 characters in all. The
    // size is tested first because begin() + 4 would run past the end of a shorter text.
    auto ofTheForm = [](const std::string& key) {
        auto lower = [](char c) { return c >= 'a' && c <= 'z'; };
        auto digit = [](char c) { return c >= '0' && c <= '9'; };
        return key.size() == 13 && std::all_of(key.begin(), key.begin() + 4, lower) &&
               std::all_of(key.begin() + 4, key.end(), digit);
    };
    EXPECT_TRUE(ofTheForm(settings.addCoinsKey));
    EXPECT_TRUE(ofTheForm(settings.subCoinsKey));
    // With equal keys, a grant could not be told from a removal.
    EXPECT_NE(settings.addCoinsKey, settings.subCoinsKey);
    EXPECT_GE(settings.signingKey.size(), 32u);
    // Addresses are compared here, not texts: DataManager must hand out the settings' own strings
    // and not copies of them.
    EXPECT_EQ(&DataManager::PUSH_FOR_ADD_COINS(), &settings.addCoinsKey);
    EXPECT_EQ(&DataManager::PUSH_FOR_SUB_COINS(), &settings.subCoinsKey);
}

TEST_F(PushCommandsTest, OnlySignedCoinCommandsWithAmountsInRangeChangeTheBalance) {
    const std::string add = AddKey();
    const std::string sub = SubKey();
    // Takes the data by value, so a row can start from a correct command and have one field
    // replaced. It also serves to add a second command to a notification.
    auto withSignature = [](json data, const std::string& field, json signature) {
        data[field] = std::move(signature);
        return data;
    };
    // balance is what 200 coins have become after the notification, and warned says whether at
    // least one warning was logged on the way.
    struct Case {
        const char* name;
        json data;
        int balance;
        bool warned;
    };
    // Two kinds of refusal are kept apart. A missing, wrong or non-text signature leaves the coins
    // alone and logs a warning; a properly signed amount that is out of range or not a whole
    // number leaves them alone silently. Grants run from 1 to 262500, so 200 + 262500 gives 262700
    // while 262501 leaves 200. A removal of 500 stops at 0. Two commands in one notification both
    // count: 200 + 100 - 30 = 270.
    const std::vector<Case> cases = {
        {"grant as text", Command(add, "100", "100"), 300, false},
        {"grant as a number", Command(add, 100, "100"), 300, false},
        {"grant with blanks and a sign", Command(add, " +100 ", " +100 "), 300, false},
        {"the largest grant", Command(add, "262500", "262500"), 262700, false},
        {"a grant too large", Command(add, "262501", "262501"), 200, false},
        {"a grant of 0", Command(add, "0", "0"), 200, false},
        {"a negative grant", Command(add, "-5", "-5"), 200, false},
        {"a grant that is not a number", Command(add, "abc", "abc"), 200, false},
        {"a grant with a fraction", Command(add, 100.0, "100.0"), 200, false},
        {"an unsigned grant", json{{"notification_type", "coins"}, {add, "100"}}, 200, true},
        {"a grant signed for another amount", withSignature(Command(add, "100", "100"), add + "_sig", Sign(add, "200")), 200,
         true},
        {"a grant signed with another key",
         withSignature(Command(add, "100", "100"), add + "_sig", Sign(add, "100", "another-key-of-thirty-two-letters")), 200,
         true},
        {"a grant signed as a removal", withSignature(Command(add, "100", "100"), add + "_sig", Sign(sub, "100")), 200, true},
        {"a signature that is not a text", withSignature(Command(add, "100", "100"), add + "_sig", 12345), 200, true},
        {"a removal", Command(sub, "50", "50"), 150, false},
        {"a removal beyond the balance stops at 0", Command(sub, "500", "500"), 0, false},
        {"a removal of 0", Command(sub, "0", "0"), 200, false},
        {"an unsigned removal", json{{"notification_type", "coins"}, {sub, "50"}}, 200, true},
        {"a grant and a removal", withSignature(withSignature(Command(add, "100", "100"), sub, "30"), sub + "_sig", Sign(sub, "30")),
         270, false},
        {"an unknown key", json{{"notification_type", "coins"}, {"qzev735862947", "100"}}, 200, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one DataManager, so the balance is set again for each. The warning count
        // runs on through the test and is therefore compared with its value just before the
        // notification.
        dm->UserData.Coins = 200;
        int warnings = Log::WarningCount();
        Open(c.data);
        EXPECT_EQ(dm->UserData.Coins, c.balance);
        EXPECT_EQ(Log::WarningCount() > warnings, c.warned);
    }
}

TEST_F(PushCommandsTest, ANotificationIsObeyedOnce) {
    dm->UserData.Coins = 10;
    // The same notification is handed over twice. The first time makes 10 + 100 = 110, and the
    // second finds the id already marked and leaves 110. The id also shows that digits, a hyphen
    // and an underscore are allowed.
    PushNotification note = Note("campaign-7_a", Command(AddKey(), "100", "100"));
    DataManager::HandleNotificationOpened(note);
    DataManager::HandleNotificationOpened(note);
    EXPECT_EQ(dm->UserData.Coins, 110);
    // The mark is kept under "nID" followed by the id, and nothing may still be pending in the
    // store once the handler has returned.
    EXPECT_EQ(store.GetInt("nIDcampaign-7_a"), 1);
    EXPECT_EQ(store.PendingCount(), 0u);
}

TEST_F(PushCommandsTest, WithoutANotificationTypeNothingIsDoneAndTheIdIsSpent) {
    dm->UserData.Coins = 10;
    json data = Command(AddKey(), "100", "100");
    data.erase("notification_type");
    DataManager::HandleNotificationOpened(Note("untyped", data));
    EXPECT_EQ(dm->UserData.Coins, 10);
    EXPECT_EQ(store.GetInt("nIDuntyped"), 1);
    // The id was marked by the untyped notification, so a complete and correctly signed one that
    // reuses it gives no coins.
    DataManager::HandleNotificationOpened(Note("untyped", Command(AddKey(), "100", "100")));
    EXPECT_EQ(dm->UserData.Coins, 10);
    // json() is null and not an empty object, so this covers a notification that has no data at
    // all. Its id is marked too.
    DataManager::HandleNotificationOpened(Note("nodata", json()));
    EXPECT_EQ(store.GetInt("nIDnodata"), 1);
}

TEST_F(PushCommandsTest, TheSupportRequestNeedsNoSignature) {
    struct Case {
        const char* name;
        json data;
        bool support;
        int balance;
    };
    // Changing the type does not spoil the signature, which covers the command key and value
    // alone. The grant is still obeyed, 50 + 100 = 150, so a coin command does not depend on the
    // type being "coins".
    json supportAndGrant = Command(AddKey(), "100", "100");
    supportAndGrant["notification_type"] = "support";
    const std::vector<Case> cases = {
        {"support", json{{"notification_type", "support"}}, true, 50},
        {"support and a signed grant", supportAndGrant, true, 150},
        {"support and an unsigned grant", json{{"notification_type", "support"}, {AddKey(), "100"}}, true, 50},
        {"another type", json{{"notification_type", "news"}}, false, 50},
        {"a type that is not a text", json{{"notification_type", 1}}, false, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // OpenSupportUI is static and would stay set from an earlier row.
        DataManager::OpenSupportUI = false;
        dm->UserData.Coins = 50;
        Open(c.data);
        EXPECT_EQ(DataManager::OpenSupportUI, c.support);
        EXPECT_EQ(dm->UserData.Coins, c.balance);
    }
}

TEST_F(PushCommandsTest, IdsThatCannotBePartOfASettingsKeyAreIgnored) {
    // The id becomes part of a settings key, so its length and characters are limited: 65 letters
    // are too many, and blanks, punctuation such as a dot or slash, line breaks and letters
    // outside ASCII are refused.
    const std::vector<std::string> refused = {"", std::string(65, 'a'), "two words", "semi;colon", "dot.ted",
                                              "\xC3\xA9t\xC3\xA9", "line\nbreak", "slash/id"};
    // An unchanged number of keys shows that a refused id is not marked as handled either.
    size_t keys = store.Keys().size();
    for (const std::string& id : refused) {
        SCOPED_TRACE(id);
        dm->UserData.Coins = 5;
        DataManager::HandleNotificationOpened(Note(id, Command(AddKey(), "100", "100")));
        EXPECT_EQ(dm->UserData.Coins, 5);
        EXPECT_EQ(store.Keys().size(), keys);
    }
    // 64 characters is the longest id that is accepted, one less than the refused text of 65.
    const std::string longest(64, 'Z');
    DataManager::HandleNotificationOpened(Note(longest, Command(AddKey(), "100", "100")));
    EXPECT_EQ(dm->UserData.Coins, 105);
    EXPECT_EQ(store.GetInt("nID" + longest), 1);
}

TEST_F(PushCommandsTest, ACoinChangeIsSavedAtOnceAndUploadedOnceConnected) {
    dm->UserData.Coins = 1000;
    Open(Command(AddKey(), "250", "250"));
    Open(Command(SubKey(), "50", "50"));
    EXPECT_EQ(dm->UserData.Coins, 1200);
    // 1000 + 250 - 50 = 1200 is already in the stored document though no frame has run and no
    // connection exists, so a coin change does not depend on the upload to be kept.
    EXPECT_EQ(StoredPlayerDocument().at("Coins"), "1200");
    EXPECT_FALSE(dm->ModifyUserData);
    Frames(8);
    EXPECT_TRUE(games->commits.empty()) << "the upload waits for the connection";

    games->signedIn = true;
    Frames(3);
    // Each command's routine uploads once.
    ASSERT_EQ(games->commits.size(), 2u);
    // Both uploads waited for the connection, so both carry the final 1200. The 1250 that held
    // between the two commands is never sent.
    for (const ScriptedGames::Commit& commit : games->commits) {
        EXPECT_EQ(commit.name, "UserData.xml");
        EXPECT_EQ((DictionaryDocument::Read<std::string, std::string>(ToText(commit.bytes)).at("Coins")), "1200");
    }
    // Further frames must not repeat an upload that has been made.
    Frames(8);
    EXPECT_EQ(games->commits.size(), 2u);
}

TEST_F(PushCommandsTest, EachCommandIsReportedToAnalyticsAfterTheChange) {
    RemoteConfigApp::RemoteAnalitycsEventConfig& config = RemoteConfigApp::AnalitycsConfig;
    config.le_PurchasingCoins = config.le_engine_PurchasingCoins = true;
    config.up_TOTAL_PUSH_COINS = config.up_TOTAL_COINS = true;
    config.remote_config_version = "v12";
    dm->UserData.Coins = 300;
    // The grant makes 300 + 100 = 400. The removal asks for 500 but finds 400, so it leaves 0 and
    // has to be reported as 400, both in its event and as -400 in the running addition.
    Open(Command(AddKey(), "100", "100"));
    Open(Command(SubKey(), "500", "500"));

    ASSERT_EQ(analytics->events.size(), 2u);
    const AnalyticsProperties& granted = analytics->events[0].properties;
    EXPECT_EQ(analytics->events[0].name, "PurchasingCoins");
    // The property names are compared as a list, so their order is checked along with their
    // presence.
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
    // The engine's analytics gets the same properties as the other service, behind its own switch.
    EXPECT_EQ(engineAnalytics->events[0].properties, granted);

    // Nothing to take: nothing changes and nothing is reported.
    Open(Command(SubKey(), "10", "10"));
    EXPECT_EQ(analytics->events.size(), 2u);
}

TEST_F(PushCommandsTest, WithTheSwitchesOffNothingIsReported) {
    // The switches are static, so this test needs them to be at their defaults when it starts and
    // not as the test before set them.
    Open(Command(AddKey(), "100", "100"));
    EXPECT_TRUE(analytics->events.empty());
    EXPECT_TRUE(analytics->additions.empty());
    EXPECT_TRUE(analytics->userPropertySets.empty());
    EXPECT_TRUE(engineAnalytics->events.empty());
}

TEST(PushCommandsWithoutDataManager, ANotificationBeforeStartUpIsHeldForLater) {
    SettingsStore::ScopedCurrent scoped;
    Log::SetQuiet(true);
    // A DataManager left over from another test would take the notification, and the checks below
    // would say nothing about the time before start-up.
    ASSERT_EQ(DataManager::dataManager, nullptr);
    EXPECT_FALSE(DataManager::HandleNotificationOpened(Note("early", json{{"notification_type", "support"}})))
        << "not taken: the push client offers it again";
    EXPECT_FALSE(DataManager::OpenSupportUI);
    // The id must stay unmarked. If it were marked here, the notification would count as handled
    // when it is offered again, and the support request would be lost.
    EXPECT_FALSE(SettingsStore::Current().HasKey("nIDearly"));
    Log::SetQuiet(false);
}
