#pragma once
// What the tests that drive the game binary by script share: script events, the build's folder
// of pictures to look at, and the fields of a dumped object.
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Paths.h"

// A press and release at a screen point at a frame, by a finger.
inline std::string Click(int frame, int x, int y) {
    return "{\"frame\": " + std::to_string(frame) + ", \"type\": \"click\", \"x\": " + std::to_string(x) +
           ", \"y\": " + std::to_string(y) + ", \"device\": \"touch\"}\n";
}

// A key pressed at a frame and released two frames later.
inline std::string Key(int frame, const char* key) {
    return "{\"frame\": " + std::to_string(frame) + ", \"type\": \"key\", \"phase\": \"down\", \"key\": \"" + key +
           "\"}\n" + "{\"frame\": " + std::to_string(frame + 2) + ", \"type\": \"key\", \"phase\": \"up\", \"key\": \"" +
           key + "\"}\n";
}

// Where the pictures of the scenes go, to be looked at: the build's screenshots folder.
inline std::filesystem::path Screenshot(const std::string& name) {
    std::filesystem::path folder = Paths::GeneratedDir().parent_path() / "screenshots";
    std::filesystem::create_directories(folder);
    return folder / (name + ".png");
}

// The dumped fields of the object of that name (empty when there is none).
inline const nlohmann::json& Fields(const nlohmann::json& dump, const std::string& name) {
    static const nlohmann::json none = nlohmann::json::object();
    for (const auto& o : dump["objects"])
        if (o.value("name", "") == name) return o["fields"];
    return none;
}
