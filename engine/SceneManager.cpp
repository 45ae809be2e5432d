/*
 * Keeps one process-wide list of named scene builders in registration order, and hands loading and
 * the active scene's name on to the current World.
 */
#include "engine/SceneManager.h"

#include <utility>

#include "engine/World.h"

namespace {
// Built on first use, so registration works even from another file's static initializer.
std::vector<std::pair<std::string, SceneManager::Builder>>& Registry() {
    static std::vector<std::pair<std::string, SceneManager::Builder>> scenes;
    return scenes;
}
}  // namespace

void SceneManager::Register(std::string name, Builder builder) {
    // A repeated name gets its builder replaced in place, so names stay unique and keep their
    // position.
    for (auto& [n, b] : Registry())
        if (n == name) {
            b = std::move(builder);
            return;
        }
    Registry().emplace_back(std::move(name), std::move(builder));
}

bool SceneManager::Exists(std::string_view name) {
    return Find(name) != nullptr;
}

// The pointer reaches into the vector; registering a new name may reallocate it and invalidate the
// pointer.
const SceneManager::Builder* SceneManager::Find(std::string_view name) {
    for (auto& [n, b] : Registry())
        if (n == name) return &b;
    return nullptr;
}

std::vector<std::string> SceneManager::Names() {
    std::vector<std::string> names;
    for (auto& [n, b] : Registry()) names.push_back(n);
    return names;
}

bool SceneManager::LoadScene(std::string_view name) {
    return World::Current().LoadScene(name);
}

std::string SceneManager::ActiveSceneName() {
    return World::Current().activeSceneName();
}
