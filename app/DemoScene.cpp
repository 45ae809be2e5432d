/*
 * Registers a small scene that exercises components, templates, fixed steps and routines. The
 * scene builder creates a counter object and three copies of a template, and gives each copy its
 * own speed after it is instantiated. Both components write their progress into the state dump.
 */
#include "app/DemoScene.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Templates.h"
#include "engine/Time.h"

namespace {

// Circles around its start point in fixed steps.
class Orbiter : public Component {
public:
    float radius = 1;
    float degreesPerSecond = 90;

    // The orbit is centred on where the object stands when Start runs.
    void Start() override { centre_ = transform().position(); }
    void FixedUpdate() override {
        angle_ += degreesPerSecond * Time::deltaTime();
        // The position is worked out from the centre and the total angle, not from the last
        // position, so rounding does not make the orbit drift.
        transform().SetPosition(centre_ + Vec2{radius, 0}.Rotated(angle_));
    }
    void DumpState(nlohmann::json& fields) const override { fields["orbitAngle"] = angle_; }

private:
    Vec2 centre_;
    float angle_ = 0;
};

// Counts whole seconds of game time in a routine.
class SecondCounter : public Component {
public:
    void Start() override { StartRoutine(Count()); }
    void DumpState(nlohmann::json& fields) const override { fields["seconds"] = seconds_; }

private:
    Routine Count() {
        while (true) {
            co_await Wait::Seconds(1);
            ++seconds_;
        }
    }
    int seconds_ = 0;
};

}  // namespace

void RegisterDemoScene() {
    Templates::Register("DemoOrbiter", [](GameObject& root) {
        root.SetTag("Demo");
        root.AddComponent<Orbiter>()->radius = 2;
    });
    SceneManager::Register("EngineDemo", [] {
        GameObject* clock = GameObject::Create("Clock");
        clock->AddComponent<SecondCounter>();
        for (int i = 0; i < 3; ++i) {
            // Places the three at x = -5, 0 and 5, turning at 45, 90 and 135 degrees per second.
            GameObject* o = Templates::Instantiate("DemoOrbiter", {i * 5.f - 5, 0});
            o->SetName("Orbiter " + std::to_string(i + 1));
            o->GetComponent<Orbiter>()->degreesPerSecond = 45.f * (i + 1);
        }
    });
}
