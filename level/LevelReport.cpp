/*
 * Gathers what each level ending produced into a JSON array on one tagged object, and copies that
 * array into the state dump. An ending starts with BeginEnding; counters, events and user
 * properties sent afterwards go to the newest entry through Last(), so their calls must come
 * before the next BeginEnding. DumpState reads the entries without changing them.
 */
#include "level/LevelReport.h"

#include "engine/GameObject.h"

LevelReport& LevelReport::Current() {
    // The tag is the only link to the kept report; no pointer is cached, so a lookup runs on each
    // call.
    if (GameObject* kept = GameObject::FindWithTag("LevelReport"))
        if (LevelReport* report = kept->GetComponent<LevelReport>()) return *report;
    GameObject* object = GameObject::Create("LevelReport");
    object->SetTag("LevelReport");
    // Without this the object would go with its scene and the next one would start an empty
    // report.
    GameObject::DontDestroyOnLoad(object);
    return *object->AddComponent<LevelReport>();
}

nlohmann::ordered_json& LevelReport::BeginEnding(const std::string& outcome, const std::string& level,
                                                 const std::string& difficulty) {
    // Trimming comes before the append: at 32 entries the oldest goes and the new one makes 32
    // again. References handed out earlier do not survive this erase or the append.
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
    // Assigning means a key raised twice keeps its last value, in its first position.
    Last()["counters"][key] = value;
}

void LevelReport::AddEvent(const std::string& service, const std::string& name,
                           const nlohmann::ordered_json& properties) {
    // Every inner pair starts with a string, so the library builds an object here and not nested
    // arrays.
    Last()["events"].push_back({{"service", service}, {"name", name}, {"properties", properties}});
}

void LevelReport::AddUserProperties(const nlohmann::ordered_json& properties) {
    Last()["userProperties"].push_back(properties);
}

namespace {

// An object's members as [name, value] pairs in the order they were added: the dump's objects
// sort their members, and the order of counters and properties is part of what an ending did.
nlohmann::json Pairs(const nlohmann::ordered_json& object) {
    nlohmann::json pairs = nlohmann::json::array();
    // Dumping and parsing converts between the two JSON types: {"b":1,"a":2} becomes
    // [["b",1],["a",2]].
    for (const auto& [name, value] : object.items()) pairs.push_back({name, nlohmann::json::parse(value.dump())});
    return pairs;
}

}  // namespace

void LevelReport::DumpState(nlohmann::json& fields) const {
    // The dump keeps the order the endings, their counters, events and properties were written in.
    nlohmann::json endings = nlohmann::json::array();
    for (const nlohmann::ordered_json& ending : endings_) {
        // The parse sorts members, so the parts whose order matters are replaced by pairs below.
        nlohmann::json entry = nlohmann::json::parse(ending.dump());
        if (ending.contains("counters")) entry["counters"] = Pairs(ending["counters"]);
        if (ending.contains("events")) {
            entry["events"] = nlohmann::json::array();
            for (const nlohmann::ordered_json& event : ending["events"]) {
                nlohmann::json e = nlohmann::json::parse(event.dump());
                if (event.contains("properties")) e["properties"] = Pairs(event["properties"]);
                entry["events"].push_back(std::move(e));
            }
        }
        if (ending.contains("userProperties")) {
            entry["userProperties"] = nlohmann::json::array();
            for (const nlohmann::ordered_json& set : ending["userProperties"]) entry["userProperties"].push_back(Pairs(set));
        }
        endings.push_back(std::move(entry));
    }
    fields["endings"] = std::move(endings);
}
