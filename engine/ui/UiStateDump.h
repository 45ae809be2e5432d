#pragma once
#include <nlohmann/json_fwd.hpp>

class World;

// The user interface as the player sees it, for the state dump: every active control of every
// active canvas with its object, kind, text, whether it takes input and pointers, and its value.
class UiStateDump {
public:
    // One entry per control, canvases in drawing order, each canvas's controls in drawing order.
    static nlohmann::json Collect(World& world);
    // Adds the entries under "ui".
    static void Write(World& world, nlohmann::json& out);
};
