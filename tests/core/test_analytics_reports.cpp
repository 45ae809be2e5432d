/*
 * Checks the descriptions of device and player that the data manager hands to support and
 * analytics: a one-line summary, a set of user properties sent at first start, and a map of device
 * texts. A test puts DeviceFacts into the hub's configuration, starts a data manager on it and
 * compares the results text by text, for the properties and the map including the key order. Tests
 * that start more than one manager destroy the old one and step the world before the next start.
 */
#include <string>
#include <vector>

#include "core/ServicesTestHub.h"

namespace {

// A complete set of facts with values that differ from field to field, so that swapped fields show
// up in the expected texts. Tests change single fields of a copy.
DeviceFacts Facts() {
    DeviceFacts f;
    f.screenWidth = 1920;
    f.screenHeight = 1080;
    f.operatingSystem = "Linux 6.1 Debian 12";
    f.deviceModel = "Framework Laptop 13";
    f.systemMemoryMB = 15872;
    f.graphicsMemoryMB = 2048;
    f.graphicsDeviceName = "Mesa Intel(R) Xe Graphics";
    f.graphicsDeviceVendor = "Intel";
    f.graphicsDeviceVersion = "OpenGL 4.6 (Core Profile) Mesa 22.3.6";
    f.applicationVersion = "1.4.2";
    f.buildCode = 10402;
    return f;
}

struct AnalyticsReportsTest : ServicesTestHub {
    // The facts go into the configuration before the hub is built, and the sign-in is left
    // unanswered before the manager starts, so no cloud document can change the coins and counts
    // reported.
    void Start(DeviceFacts facts = Facts()) {
        ServicesConfig config;
        config.deviceFacts = std::move(facts);
        MakeHub(std::move(config));
        games->signInAnswer = std::nullopt;
        StartDataManager();
    }
};

}  // namespace

TEST_F(AnalyticsReportsTest, TheSupportSummaryIsOneLineEndingInABlank) {
    Start();
    dm->UserData.Coins = 730;
    // Forget what the id poll found at once from the stand-ins.
    DataManager::AnalyticsID.clear();
    DataManager::PushPlayerID.clear();
    // The part that does not depend on the ids. It ends in a blank, and the id entries are put in
    // front of it, each with its own separator.
    const std::string tail =
        "value: 730 | version 1.4.2 build 10402 | os: Linux 6.1 Debian 12 | video_ram = 2048 | system_ram = 15872 | "
        "device: Framework Laptop 13 | graphics: Mesa Intel(R) Xe Graphics OpenGL 4.6 (Core Profile) Mesa 22.3.6 ";
    // Before the id poll has found anything.
    EXPECT_EQ(dm->GetSupportData(), tail);
    // The push id is set first, yet the analytics id leads once both are there: the order is fixed
    // and does not follow which id was found first. An empty id drops its whole entry, label
    // included.
    DataManager::PushPlayerID = "push-9";
    EXPECT_EQ(dm->GetSupportData(), "push_player_id: push-9 | " + tail);
    DataManager::AnalyticsID = "an-1";
    EXPECT_EQ(dm->GetSupportData(), "analytics_id: an-1 | push_player_id: push-9 | " + tail);
}

TEST_F(AnalyticsReportsTest, TheSupportSummaryStaysOneLineWhateverTheDeviceSays) {
    DeviceFacts facts = Facts();
    // A line break inside a fact has to come out as a blank, or the summary would no longer be one
    // line.
    facts.deviceModel = "Model\nWith Break";
    Start(facts);
    std::string text = dm->GetSupportData();
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_NE(text.find("device: Model With Break | "), std::string::npos);
}

TEST_F(AnalyticsReportsTest, FirstStartPropertiesAreSentOnlyWithTheirSwitch) {
    Start();
    // Start-up itself left them alone: the switch is off.
    EXPECT_TRUE(analytics->userPropertySets.empty());
    EXPECT_FALSE(store.HasKey(EngineDefine::SET_USER_PROPERTIES_FIRST_START));

    // With the switch off the call sends nothing and also leaves the marker unset, so a later call
    // with the switch on can still send.
    dm->SetUserPropertiesFirstStart();
    EXPECT_TRUE(analytics->userPropertySets.empty());
    EXPECT_FALSE(store.HasKey(EngineDefine::SET_USER_PROPERTIES_FIRST_START));

    RemoteConfigApp::AnalitycsConfig.up_UserProperties_FirstStart = true;
    // Language, wins and playing time are read from the settings store, the coins from the player
    // data in memory.
    store.SetString(DataManagerDefine::STR_LANGUAGE_SELECTED, "German");
    store.SetInt(EngineDefine::TOTAL_WINS, 12);
    store.SetInt(EngineDefine::TOTAL_PLAYING_TIME_MIN, 95);
    dm->UserData.Coins = 480;
    dm->SetUserPropertiesFirstStart();
    ASSERT_EQ(analytics->userPropertySets.size(), 1u);
    const AnalyticsProperties& p = analytics->userPropertySets[0];
    // The key order is compared as well as the set. A property without a value, such as the device
    // generation here, is still sent, with an empty text.
    EXPECT_EQ(KeysOf(p), (std::vector<std::string>{"Language", "Aspect ratio", "Total coins", "Total wins", "Total losses",
                                                   "Total playing time (in minutes)", "Application version",
                                                   "EngineDeviceID", "Operating system", "Device model",
                                                   "Device generation", "Graphics device", "Graphics memory size",
                                                   "System memory size"}));
    EXPECT_EQ(p["Language"], "German");
    // 1920 x 1080 divided by the common divisor 120 gives 16 and 9, written as a vector with one
    // decimal.
    EXPECT_EQ(p["Aspect ratio"], "(16.0, 9.0)");
    // The coins are sent as a number, while the wins, losses and minutes go out as texts.
    EXPECT_EQ(p["Total coins"], 480);
    EXPECT_EQ(p["Total wins"], "12");
    // No losses were stored, and a missing counter is reported as zero.
    EXPECT_EQ(p["Total losses"], "0");
    EXPECT_EQ(p["Total playing time (in minutes)"], "95");
    EXPECT_EQ(p["Application version"], "1.4.2");
    EXPECT_EQ(p["EngineDeviceID"], *DataManager::DeviceUniqueIdentifier());
    EXPECT_EQ(p["Operating system"], "Linux 6.1 Debian 12");
    EXPECT_EQ(p["Device model"], "Framework Laptop 13");
    EXPECT_EQ(p["Device generation"], "");
    EXPECT_EQ(p["Graphics device"], "Mesa Intel(R) Xe Graphics OpenGL 4.6 (Core Profile) Mesa 22.3.6");
    EXPECT_EQ(p["Graphics memory size"], "2048");
    EXPECT_EQ(p["System memory size"], "15872");
    // The marker is set once the properties have been sent.
    EXPECT_EQ(store.GetInt(EngineDefine::SET_USER_PROPERTIES_FIRST_START), 1);
    // Of the two analytics receivers, only the first gets these properties.
    EXPECT_TRUE(engineAnalytics->userPropertySets.empty());
}

TEST_F(AnalyticsReportsTest, TheLanguageIsEnglishUntilOneIsChosen) {
    Start();
    RemoteConfigApp::AnalitycsConfig.up_UserProperties_FirstStart = true;
    dm->SetUserPropertiesFirstStart();
    ASSERT_EQ(analytics->userPropertySets.size(), 1u);
    // Nothing was stored as the selected language, so the default is reported.
    EXPECT_EQ(analytics->userPropertySets[0]["Language"], "English");
}

// Each case gives three full texts and the four short ones made from them. The full texts stay
// available under keys of their own.
TEST_F(AnalyticsReportsTest, TheDeviceMapShortensTheSystemModelAndGraphicsTexts) {
    struct Case {
        const char* os;
        const char* model;
        const char* graphicsVersion;
        const char* osName;
        const char* osVersion;
        const char* shortModel;
        const char* shortGraphics;
    };
    // The model is cut at its first blank, but a blank at the very start leaves it whole. The
    // graphics version keeps at most 13 characters, so "OpenGL 4.6 (Core Profile)..." becomes
    // "OpenGL 4.6 (C" and "Metal" stays as it is. A system outside the known families, such as the
    // Linux one, keeps its whole text as name and as version.
    const std::vector<Case> cases = {
        {"Android OS 10 / API-29 (QKQ1.190910.002)", "Xiaomi Redmi Note 8", "OpenGL ES 3.2 V@415.0", "Android",
         "Android OS 1", "Xiaomi", "OpenGL ES 3.2"},
        {"Windows 10  (10.0.19041) 64bit", "Desktop", "Direct3D 11.0 [level 11.1]", "Windows", "Windows 10 ", "Desktop",
         "Direct3D 11.0"},
        {"Mac OS X 10.15.7", "MacBookPro16,1", "Metal", "Mac OS X", "Mac OS X 10", "MacBookPro16,1", "Metal"},
        {"iPhone OS 14.2", "iPhone12,1", "Metal", "iPhone", "iPhone OS 14.2", "iPhone12,1", "Metal"},
        {"iOS 15.1", " Leading blank", "Metal", "iOS", "iOS 15.1", " Leading blank", "Metal"},
        {"Linux 6.1 Debian 12", "Framework Laptop 13", "OpenGL 4.6 (Core Profile) Mesa 22.3.6", "Linux 6.1 Debian 12",
         "Linux 6.1 Debian 12", "Framework", "OpenGL 4.6 (C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.os);
        DeviceFacts facts = Facts();
        facts.operatingSystem = c.os;
        facts.deviceModel = c.model;
        facts.graphicsDeviceVersion = c.graphicsVersion;
        Start(facts);
        OrderedMap<std::string, std::string> map = dm->AnalyticsDeviceInfo();
        std::vector<std::string> keys;
        for (const auto& entry : map) keys.push_back(entry.first);
        // The short entries come first and the full ones after them; the order is part of the
        // expectation.
        EXPECT_EQ(keys, (std::vector<std::string>{"OS", "OS Version", "Product Version", "Device Model",
                                                  "Graphics Device Version", "Device Model Full", "Graphics Device Name",
                                                  "Graphics Device Vendor", "Graphics Device Version Full",
                                                  "Operating System"}));
        EXPECT_EQ(map.at("OS"), c.osName);
        EXPECT_EQ(map.at("OS Version"), c.osVersion);
        EXPECT_EQ(map.at("Device Model"), c.shortModel);
        EXPECT_EQ(map.at("Graphics Device Version"), c.shortGraphics);
        EXPECT_EQ(map.at("Device Model Full"), c.model);
        EXPECT_EQ(map.at("Graphics Device Version Full"), c.graphicsVersion);
        EXPECT_EQ(map.at("Operating System"), c.os);
        EXPECT_EQ(map.at("Product Version"), "1.4.2");
        // The next pass starts another data manager, so this one is destroyed and the world
        // stepped to let the removal take effect first.
        GameObject::Destroy(dm->gameObject());
        world.Step(0.25);
    }
}

TEST_F(AnalyticsReportsTest, TheDeviceMapLeavesOutEmptyTextsAndIsEmptyWithoutASystem) {
    DeviceFacts facts = Facts();
    facts.graphicsDeviceVendor = "";
    facts.deviceModel = "";
    Start(facts);
    OrderedMap<std::string, std::string> map = dm->AnalyticsDeviceInfo();
    EXPECT_FALSE(map.Contains("Graphics Device Vendor"));
    EXPECT_FALSE(map.Contains("Device Model"));
    EXPECT_FALSE(map.Contains("Device Model Full"));
    // Of the ten entries the empty vendor removes one and the empty model two, its short and its
    // full form, which leaves seven.
    EXPECT_EQ(map.size(), 7u);
    GameObject::Destroy(dm->gameObject());
    world.Step(0.25);

    // Without an operating system text the whole map is empty, even though other facts are still
    // filled in.
    facts.operatingSystem = "";
    Start(facts);
    EXPECT_TRUE(dm->AnalyticsDeviceInfo().empty());
}
