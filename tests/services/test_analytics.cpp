/*
 * Checks what LocalAnalytics leaves on disk by reading its events file back as one JSON value per
 * line. Each test works in its own TempFolder and drives the object by hand: calls queue lines,
 * and Update or Flush writes them. Initialize adds a session line ahead of the events, so tests
 * that skip it expect one line fewer. Log counts are compared as differences, because the counters
 * outlast a single test.
 */
#include "services/LocalAnalytics.h"

#include "engine/Log.h"
#include "services/RandomId.h"
#include "services/ServiceTestUtil.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using json = nlohmann::ordered_json;

// A file that doesn't exist gives an empty list, while a torn or blank line makes json::parse
// throw and fails the test. The ordered json type keeps the properties in file order, which the
// first test compares.
std::vector<json> ReadLines(const std::filesystem::path& file) {
    std::vector<json> lines;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) lines.push_back(json::parse(line));
    return lines;
}

LocalAnalytics::Options In(const std::filesystem::path& folder, const std::string& client = "analytics") {
    return LocalAnalytics::Options{client, folder, 1, {}};
}

}  // namespace

TEST(Analytics, EventsAreAppendedAsJsonLinesWithTheirPropertiesInOrder) {
    TempFolder profile;
    LocalAnalytics analytics(In(profile.Path()));
    json props = json::object();
    props["Level number"] = 7;
    props["Difficulty"] = "hard";
    props["Duration"] = 12.5;
    props["Flawless"] = true;
    props["List"] = json::array({1, 2});
    props["Acquisition type"] = "PushNotification";
    Log::SetQuiet(true);
    int warnings = Log::WarningCount();
    analytics.Initialize("0123456789abcdef0123456789abcdef");
    analytics.LogEvent("LevelBegin", props);
    analytics.LogEvent("MenuScene");
    // An event without a name must leave no line. Its props hold the same refused list, yet the
    // warning count below allows for just one, from LevelBegin.
    analytics.LogEvent("", props);
    Log::SetQuiet(false);
    EXPECT_EQ(Log::WarningCount(), warnings + 1) << "the list property is refused";
    EXPECT_FALSE(std::filesystem::exists(analytics.EventsFile())) << "written at the next Update";
    analytics.Update();

    std::vector<json> lines = ReadLines(analytics.EventsFile());
    // The session line, LevelBegin and MenuScene. Refusing the list drops that one property, not
    // the event around it.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["type"], "session");
    EXPECT_EQ(lines[1]["type"], "event");
    EXPECT_EQ(lines[1]["name"], "LevelBegin");
    std::vector<std::string> names;
    for (auto& [key, value] : lines[1]["properties"].items()) names.push_back(key);
    EXPECT_EQ(names, (std::vector<std::string>{"Level number", "Difficulty", "Duration", "Flawless", "Acquisition type"}));
    // The types must survive the trip: 7 stays an integer and isn't written as text or as 7.0.
    EXPECT_TRUE(lines[1]["properties"]["Level number"].is_number_integer());
    EXPECT_TRUE(lines[1]["properties"]["Duration"].is_number_float());
    EXPECT_TRUE(lines[1]["properties"]["Flawless"].is_boolean());
    EXPECT_EQ(lines[2]["name"], "MenuScene");
    EXPECT_TRUE(lines[2]["properties"].empty());
    EXPECT_TRUE(lines[2]["time"].is_string());

    analytics.LogEvent("WaveStart", json{{"Wave", 2}});
    analytics.Flush();
    EXPECT_EQ(ReadLines(analytics.EventsFile()).size(), 4u) << "Flush writes without waiting for Update";
}

TEST(Analytics, UserPropertiesTheUserIdAndTheDeviceIdLastAcrossStarts) {
    TempFolder profile;
    std::string deviceId;
    {
        LocalAnalytics analytics(In(profile.Path()));
        EXPECT_EQ(analytics.DeviceId(), "") << "the id arrives later";
        analytics.Update();
        deviceId = analytics.DeviceId();
        EXPECT_TRUE(RandomId::IsHex32(deviceId));
        // 100 - 30 leaves 70, which the second object below raises by 5 to 75. No Update or Flush
        // follows these calls, so the values must have reached the disk by the time the object is
        // destroyed.
        analytics.AddToUserProperty("Total Push coins", 100);
        analytics.AddToUserProperty("Total Push coins", -30);
        analytics.SetUserProperties(json{{"Language", "German"}, {"Total coins", 250}});
        analytics.SetUserId("push-player-1");
    }
    LocalAnalytics again(In(profile.Path()));
    again.Update();
    EXPECT_EQ(again.DeviceId(), deviceId);
    again.AddToUserProperty("Total Push coins", 5);
    EXPECT_EQ(again.UserProperties()["Total Push coins"], 75);
    EXPECT_EQ(again.UserProperties()["Language"], "German");
    again.Flush();
    std::vector<json> lines = ReadLines(again.EventsFile());
    ASSERT_FALSE(lines.empty());
    // The line holds the new total of 75, not the step of 5.
    EXPECT_EQ(lines.back()["type"], "userProperties");
    EXPECT_EQ(lines.back()["properties"]["Total Push coins"], 75);
    // Index 3 is the first run's user id, after its three property calls. Finding it here also
    // shows that the second run appends to the file instead of starting it anew.
    EXPECT_EQ(lines[3]["type"], "userId");
    EXPECT_EQ(lines[3]["userId"], "push-player-1");
}

TEST(Analytics, TwoClientsKeepTheirOwnFiles) {
    TempFolder profile;
    // Both clients share one folder, so only the client name keeps their files and device ids
    // apart.
    LocalAnalytics first(In(profile.Path(), "analytics"));
    LocalAnalytics engine(In(profile.Path(), "engine-analytics"));
    first.LogEvent("AchievementUnlocked", json{{"AchivementsId", "a1"}});
    engine.LogEvent("LevelComplete", json{{"Level number", 3}});
    first.Update();
    engine.Update();
    ASSERT_EQ(ReadLines(first.EventsFile()).size(), 1u);
    ASSERT_EQ(ReadLines(engine.EventsFile()).size(), 1u);
    EXPECT_EQ(ReadLines(engine.EventsFile())[0]["name"], "LevelComplete");
    // DeviceId is empty before the first updates, and two empty ids would compare equal.
    first.Update();
    engine.Update();
    EXPECT_NE(first.DeviceId(), engine.DeviceId());
}

TEST(Analytics, AFolderThatCannotBeWrittenKeepsTheLinesUntilItCan) {
    TempFolder profile;
    // A plain file in the folder's place makes creating the folder fail, even for a user whom
    // permission bits wouldn't stop.
    auto folder = profile.Path() / "analytics";
    { std::ofstream block(folder); }   // a file where the folder should be
    LocalAnalytics analytics(In(folder));
    Log::SetQuiet(true);
    int errors = Log::ErrorCount();
    analytics.LogEvent("StoreOpened");
    analytics.Update();
    // The count after the first failure is the baseline: the five further frames fail in the same
    // way and must add nothing to it.
    int afterFirst = Log::ErrorCount();
    EXPECT_GT(afterFirst, errors);
    analytics.LogEvent("StoreClosed");
    PumpFrames([&] { analytics.Update(); }, 5);
    Log::SetQuiet(false);
    EXPECT_EQ(Log::ErrorCount(), afterFirst) << "the failure is logged once, not every frame";
    std::filesystem::remove(folder);
    // With the obstacle gone, one Update must write both waiting events, in the order they were
    // logged.
    analytics.Update();
    std::vector<json> lines = ReadLines(analytics.EventsFile());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["name"], "StoreOpened");
    EXPECT_EQ(lines[1]["name"], "StoreClosed");
}

TEST(Analytics, AGivenClockStampsTheEvents) {
    TempFolder profile;
    LocalAnalytics::Options options = In(profile.Path());
    // A fixed moment makes the time stamp predictable to the second.
    const auto moment = std::chrono::system_clock::time_point(std::chrono::seconds(1735732800));  // 2025-01-01 12:00 UTC
    options.clock = [moment] { return moment; };
    LocalAnalytics analytics(std::move(options));
    analytics.Initialize("0123456789abcdef0123456789abcdef");
    analytics.LogEvent("LevelComplete");
    analytics.Update();
    std::vector<json> lines = ReadLines(analytics.EventsFile());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]["time"].get<std::string>().substr(0, 19), "2025-01-01T12:00:00");
}
