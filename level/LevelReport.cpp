#include "level/LevelReport.h"

#include "engine/GameObject.h"

LevelReport& LevelReport::Current() {
    if (GameObject* kept = GameObject::FindWithTag("LevelReport"))
        if (LevelReport* report = kept->GetComponent<LevelReport>()) return *report;
    GameObject* object = GameObject::Create("LevelReport");
    object->SetTag("LevelReport");
    GameObject::DontDestroyOnLoad(object);
    return *object->AddComponent<LevelReport>();
}

nlohmann::ordered_json& LevelReport::BeginEnding(const std::string& outcome, const std::string& level,
                                                 const std::string& difficulty) {
    if (endings_.size() >= MaxEndings) endings_.erase(endings_.begin());
    nlohmann::ordered_json entry = nlohmann::ordered_json::object();
    entry["outcome"] = outcome;
    entry["level"] = level;
    entry["difficulty"] = difficulty;
    entry["counters"] = nlohmann::ordered_json::object();
    entry["events"] = nlohmann::ordered_json::array();
    entry["userProperties"] = nlohmann::ordered_json::array();
    endings_.push_back(std::move(entry));
    return endings_.back();
}

nlohmann::ordered_json& LevelReport::Last() {
    if (endings_.empty()) return BeginEnding("unknown", "", "");
    return endings_.back();
}

void LevelReport::AddCounter(const std::string& key, int value) {
    Last()["counters"][key] = value;
}

void LevelReport::AddEvent(const std::string& service, const std::string& name,
                           const nlohmann::ordered_json& properties) {
    Last()["events"].push_back({{"service", service}, {"name", name}, {"properties", properties}});
}

void LevelReport::AddUserProperties(const nlohmann::ordered_json& properties) {
    Last()["userProperties"].push_back(properties);
}

void LevelReport::DumpState(nlohmann::json& fields) const {
    // The dump keeps the order the entries were written in.
    fields["endings"] = nlohmann::json::parse(endings_.dump());
}
