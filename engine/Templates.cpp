/*
 * Maps names to builders and creates objects from them: Instantiate makes a root in the current
 * World, places it, then lets the builder fill it in between BeginBuild and EndBuild.
 */
#include "engine/Templates.h"

#include <map>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace {
// An ordered map, so Names comes out sorted; built on first use.
std::map<std::string, Templates::Builder, std::less<>>& Registry() {
    static std::map<std::string, Templates::Builder, std::less<>> templates;
    return templates;
}
}  // namespace

void Templates::Register(std::string name, Builder builder) {
    // A repeated name replaces the earlier builder.
    Registry()[std::move(name)] = std::move(builder);
}

bool Templates::Exists(std::string_view name) {
    return Registry().find(name) != Registry().end();
}

std::vector<std::string> Templates::Names() {
    std::vector<std::string> names;
    for (auto& [n, b] : Registry()) names.push_back(n);
    return names;
}

GameObject* Templates::Instantiate(std::string_view name, Vec2 position, float angle, Transform* parent) {
    auto it = Registry().find(name);
    if (it == Registry().end()) {
        Log::Error("no template named \"" + std::string(name) + "\"");
        return nullptr;
    }
    World& world = World::Current();
    world.BeginBuild();
    GameObject* root = world.CreateObject(std::string(name), parent);
    // Placed before the builder runs, so the builder can already read the root's position and
    // angle.
    root->transform().SetLocalPosition(position);
    root->transform().SetLocalAngle(angle);
    try {
        it->second(*root);
    } catch (const std::exception& error) {
        // Caught here so that EndBuild still runs; the caller gets the root with whatever was
        // built before the failure.
        Log::Error("building template \"" + std::string(name) + "\" failed: " + error.what());
    }
    world.EndBuild();
    return root;
}
