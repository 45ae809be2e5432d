#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

class GameObject;
class Transform;

// The registry of object templates: a builder per name that fills a new root object.
class Templates {
public:
    using Builder = std::function<void(GameObject& root)>;

    static void Register(std::string name, Builder builder);
    static bool Exists(std::string_view name);
    static std::vector<std::string> Names();

    // Creates an object from a template at a position and angle, optionally under a parent
    // (position and angle are then local); null, with a logged error, for an unknown name.
    static GameObject* Instantiate(std::string_view name, Vec2 position = {}, float angle = 0,
                                   Transform* parent = nullptr);
};
