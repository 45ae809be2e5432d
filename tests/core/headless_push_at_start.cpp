// A notification opened at launch, given on the command line or waiting in the push inbox,
// arrives before the data manager has read the player's data: the game holds it until then and
// obeys it, and the inbox file moves to "opened" only once it has been obeyed.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/PushCommandSettings.h"
#include "core/PushCommandSignature.h"
#include "support/GameProcess.h"

namespace {

namespace fs = std::filesystem;

nlohmann::json FieldsOf(const nlohmann::json& dump, const std::string& name) {
    for (const auto& object : dump["objects"])
        if (object["name"] == name) return object.value("fields", nlohmann::json::object());
    return nullptr;
}

// A signed grant of 100 coins.
std::string GrantNotification(const std::string& id) {
    const PushCommandSettings& settings = PushCommandSettings::Build();
    nlohmann::ordered_json data{{"notification_type", "coins"},
                                {settings.addCoinsKey, "100"},
                                {settings.addCoinsKey + "_sig",
                                 PushCommandSignature::Compute(settings.signingKey, settings.addCoinsKey, "100")}};
    return nlohmann::ordered_json{{"id", id}, {"data", data}}.dump();
}

void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

int CoinsAfter(const fs::path& profile, const std::string& extra, const fs::path& dump) {
    GameRun run = RunGame("--headless --scene 'Level 01' --frames 90 --profile '" + profile.string() + "' --dump '" +
                          dump.string() + "' " + extra);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    nlohmann::json dm = FieldsOf(ReadJsonFile(dump), "DataManager");
    EXPECT_TRUE(dm.is_object());
    EXPECT_EQ(dm.value("status", ""), "Started");
    return dm.is_object() ? dm.value("coins", -1) : -1;
}

}  // namespace

TEST(HeadlessPushAtStart, ANotificationGivenAtLaunchIsObeyedOnceTheDataManagerHasStarted) {
    TempDir dir;
    const int start = CoinsAfter(dir / "plain", "", dir / "plain.json");
    ASSERT_GT(start, 0);

    fs::path file = dir / "grant.json";
    Write(file, GrantNotification("launch-grant"));
    EXPECT_EQ(CoinsAfter(dir / "given", "--push '" + file.string() + "'", dir / "given.json"), start + 100);
    EXPECT_TRUE(fs::exists(file)) << "a given file stays where it is";

    fs::path inbox = dir / "inbox-profile" / "push" / "inbox" / "grant.json";
    Write(inbox, GrantNotification("inbox-grant"));
    fs::last_write_time(inbox, fs::file_time_type::clock::now() - std::chrono::seconds(10));
    EXPECT_EQ(CoinsAfter(dir / "inbox-profile", "", dir / "inbox.json"), start + 100);
    EXPECT_FALSE(fs::exists(inbox));
    EXPECT_TRUE(fs::exists(dir / "inbox-profile" / "push" / "opened" / "grant.json"));
}
