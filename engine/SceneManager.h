#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The registry of scenes: a builder per name that creates the scene's objects.
class SceneManager {
public:
    using Builder = std::function<void()>;

    static void Register(std::string name, Builder builder);
    static bool Exists(std::string_view name);
    static const Builder* Find(std::string_view name);
    // Names in the order they were registered.
    static std::vector<std::string> Names();

    // The current world's scene operations.
    static bool LoadScene(std::string_view name);
    static std::string ActiveSceneName();
};

// A scene loading over several frames; it activates once allowSceneActivation is set.
class AsyncSceneLoad {
public:
    explicit AsyncSceneLoad(std::string scene) : scene_(std::move(scene)) {}
    const std::string& scene() const { return scene_; }
    // 0 to 0.9 while loading, held at 0.9 until activation is allowed, 1 when done.
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;

private:
    friend class World;
    std::string scene_;
    float progress_ = 0;
    bool done_ = false;
    bool activating_ = false;
};
