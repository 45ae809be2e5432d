#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/DataManager.h"
#include "core/DictionaryDocument.h"
#include "core/UserDataDocument.h"
#include "engine/SettingsStore.h"
#include "support/GameProcess.h"

// Stores a text under a key of a profile's settings store with its digest, as the game stores
// its documents.
inline void StoreWithDigest(const std::filesystem::path& profile, const std::string& key, const std::string& text) {
    SettingsStore store(profile / "settings.db");
    store.SetString(key, text);
    store.SetString(key + ".hmeta", DataManager::GenerateHashString(text));
    ASSERT_TRUE(store.Save());
}

// Writes the player document into the profile: the first-start document with the given changes.
template <class Change>
void WritePlayer(const std::filesystem::path& profile, Change change) {
    std::ifstream in(std::string(TD_DATA_DIR) + "/firststart/UserData.xml", std::ios::binary);
    const std::string firstStart{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(firstStart.empty());
    UserDataList player;
    UserDataDocument::Apply(DictionaryDocument::Read<std::string, std::string>(firstStart), player);
    change(player);
    StoreWithDigest(profile, "UserData.xml", DictionaryDocument::Write(UserDataDocument::ToEntries(player)));
}

// A profile made by a first short run of "Level 01", with the player document written.
template <class Change>
void MakeProfile(const std::filesystem::path& profile, Change change) {
    GameRun first = RunGame("--headless --scene \"Level 01\" --frames 30 --profile \"" + profile.string() + "\"");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    WritePlayer(profile, change);
}

// A profile for replaying a stored action log of a level ("Level 01" unless named) at medium: the
// developer's log and replay switches on, and the log put where a start of the level (no saved
// wave continued: wave 0) looks for it.
inline void MakeReplayProfile(const std::filesystem::path& profile, const std::string& log,
                              const std::string& level = "Level 01") {
    MakeProfile(profile, [](UserDataList& player) {
        player.SelectedDifficulty = "medium";
        player.GameLog = true;
        player.GameLogReplay = true;
        player.GameReplay = true;
    });
    StoreWithDigest(profile, "Log " + level + " medium Wave 000.txt", log);
}
