#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/DifficultyData.h"
#include "core/SerializableDictionary.h"

// One level of the player's progress: its icon, whether it can be played, the towers and strikes
// it offers and its difficulties.
struct LevelData {
    static constexpr const char* XmlName = "LevelData";

    // The name of the level's icon sprite on the level map.
    std::optional<std::string> ImageName;
    // "open" (playable) or "close" (not reached yet).
    std::optional<std::string> Status;
    std::vector<std::string> AvailableTower;
    std::vector<std::string> AvailableStrike;
    // One entry per difficulty, keyed by its name.
    SerializableDictionary<std::string, DifficultyData> Dictionary_DifficultyData;

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("ImageName", self.ImageName);
        visit("Status", self.Status);
        visit("AvailableTower", self.AvailableTower);
        visit("AvailableStrike", self.AvailableStrike);
        visit("Dictionary_DifficultyData", self.Dictionary_DifficultyData);
    }

    bool operator==(const LevelData&) const = default;
};
