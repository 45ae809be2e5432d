#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"

class Text;

// A frame counter: the frames per second over each half second, written into a label; Escape quits.
class TestShaders : public Component {
public:
    static float updateInterval;
    float accum = 0;
    float frames = 0;
    float timeleft = updateInterval;
    int FPS = 0;
    Ref<Text> textMesh;
    // Explosion templates kept for the scene; nothing reads them.
    std::vector<std::string> explosions;

    void Start() override;
    void Update() override;
    void DumpState(nlohmann::json& fields) const override;

private:
    Routine ShowFps();
};
