#pragma once
#include <optional>
#include <string>

#include "core/SerializableDictionary.h"

// One difficulty of a level: whether the level map shows it, and the best result reached in it
// ("score", "health", "time", "award", "achivements").
struct DifficultyData {
    static constexpr const char* XmlName = "DifficultyData";

    // The difficulty's name, the same as its key.
    std::optional<std::string> Name;
    // Set by the level end when it records a result; the level map shows only these.
    bool isDisplay = false;
    SerializableDictionary<std::string, std::string> Dictionary_Data;

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("Name", self.Name);
        visit("isDisplay", self.isDisplay);
        visit("Dictionary_Data", self.Dictionary_Data);
    }

    bool operator==(const DifficultyData&) const = default;
};
