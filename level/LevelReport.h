#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Component.h"

// What the level endings of this run left behind, kept across scene loads so that the next scene
// (and the state dump) can still read it: one entry per ending (victory, defeat, restart, quit)
// with its score, award, record, the level it opened, the counters it raised, the analytics events
// and user properties it sent, and the scene it left for.
class LevelReport : public Component {
public:
    // The report of the current world, made on its first use.
    static LevelReport& Current();
    // Starts the entry of a new ending; the entries kept are bounded (the oldest go first).
    nlohmann::ordered_json& BeginEnding(const std::string& outcome, const std::string& level,
                                        const std::string& difficulty);
    // The entry being written (a new "unknown" one when none was begun).
    nlohmann::ordered_json& Last();
    void AddCounter(const std::string& key, int value);
    void AddEvent(const std::string& service, const std::string& name, const nlohmann::ordered_json& properties);
    void AddUserProperties(const nlohmann::ordered_json& properties);
    const nlohmann::ordered_json& endings() const { return endings_; }
    static constexpr size_t MaxEndings = 32;
    void DumpState(nlohmann::json& fields) const override;

private:
    nlohmann::ordered_json endings_ = nlohmann::ordered_json::array();
};
