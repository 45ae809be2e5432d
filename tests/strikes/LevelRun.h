#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/DataManager.h"
#include "engine/Paths.h"
#include "engine/SettingsStore.h"
#include "level/LevelSaveDocument.h"
#include "support/GameProcess.h"

// Plays a level scene headless from an input script with a seed for a number of frames, into a
// profile, and reads the state dump written at the end.
inline std::pair<GameRun, nlohmann::json> PlayLevel(const std::string& scene, int seed, const std::string& script,
                                                    long frames, const std::filesystem::path& profile,
                                                    const std::filesystem::path& dump, const std::string& more = {}) {
    GameRun run = RunGame("--headless --scene \"" + scene + "\" --seed " + std::to_string(seed) + " --input \"" +
                          script + "\" --frames " + std::to_string(frames) + " --dump \"" + dump.string() +
                          "\" --profile \"" + profile.string() + "\" " + more);
    return {run, ReadJsonFile(dump)};
}

// A touch tap at a screen point on a frame, as a line of an input script.
inline std::string Press(long frame, int x, int y) {
    return R"({"frame": )" + std::to_string(frame) + R"(, "type": "click", "x": )" + std::to_string(x) +
           R"(, "y": )" + std::to_string(y) + R"(, "device": "touch"})";
}

// The build folder's screenshots/, where the pictures of the plays go to be looked at.
inline std::filesystem::path Screenshots() {
    std::filesystem::path folder = Paths::GeneratedDir().parent_path() / "screenshots";
    std::filesystem::create_directories(folder);
    return folder;
}

// Reads a profile's wave save, lets `change` edit it and stores it back with its digest.
inline void EditWaveSave(const std::filesystem::path& profile, const std::string& key,
                         const std::function<void(LevelSaveDocument&)>& change) {
    SettingsStore store(profile / "settings.db");
    LevelSaveDocument save;
    std::string error;
    ASSERT_EQ(LevelSaveDocument::Read(store.GetString(key), save, error), LevelSaveDocument::ReadResult::Read) << error;
    change(save);
    const std::string text = save.Write();
    store.SetString(key, text);
    store.SetString(key + ".hmeta", DataManager::GenerateHashString(text));
    ASSERT_TRUE(store.Save());
}

// Gives each named strike kind of a profile's wave save one owned strike (its level and charge
// time left); every kind named must be among the save's records.
inline void GiveOwnedStrikes(const std::filesystem::path& profile, const std::string& key,
                             std::map<std::string, StrikeSaveRecord::Item> give) {
    EditWaveSave(profile, key, [&give](LevelSaveDocument& save) {
        for (StrikeSaveRecord& r : save.strikes)
            if (auto it = give.find(r.name); it != give.end()) {
                r.items = {it->second};
                give.erase(it);
            }
        EXPECT_TRUE(give.empty()) << "the save carries every kind given";
    });
}

// Waits for the plays started for each frame and reads each one's state dump with `read`. A play
// that failed or wrote no dump fails the test and is left out of the states.
template <class Read>
auto ReadEachPlay(std::map<long, std::future<std::pair<GameRun, nlohmann::json>>>& runs, Read read) {
    std::map<long, decltype(read(std::declval<const nlohmann::json&>()))> at;
    for (auto& [frame, future] : runs) {
        auto [run, dump] = future.get();
        EXPECT_EQ(run.exitCode, 0) << "the play to frame " << frame << "\n" << run.output;
        if (!dump.is_object()) {
            ADD_FAILURE() << "no state dump from the play to frame " << frame << "\n" << run.output;
            continue;
        }
        at[frame] = read(dump);
    }
    return at;
}
