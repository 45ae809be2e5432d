#pragma once
#include <array>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/AnimatorState.h"
#include "engine/ui/UiBehaviour.h"

// Plays panel animations: layers of states whose tracks move rectangles, scales and colours, and
// transitions between them driven by named booleans and triggers. A state's events call named
// handlers on the animator's object (components that are IAnimationEventReceiver, or handlers
// set here). A disabled animator keeps its parameters and plays nothing.
//
//   auto* ac = canvas->AddComponent<Animator>();
//   ac->AddBool("isPanelDown", true);
//   auto& layer = ac->AddLayer("Panel_Down");
//   ac->AddState(layer, {"Shown", {AnimationTrack::Position("Panel_Down", {0, 0}, 0.25f)}});
//   ac->AddState(layer, {"Hidden", {AnimationTrack::Position("Panel_Down", {0, -200}, 0.25f)}});
//   ac->AddTransition(layer, {"Shown", "Hidden", {{AnimatorCondition::Mode::IfNot, "isPanelDown"}}});
//   ac->AddTransition(layer, {"Hidden", "Shown", {{AnimatorCondition::Mode::If, "isPanelDown"}}});
class Animator : public UiBehaviour {
public:
    // One state machine: the states, the transitions and where it is now.
    struct Layer {
        std::string name;
        std::vector<AnimatorState> states;
        std::vector<AnimatorTransition> transitions;
        int current = -1;
        float time = 0;
        bool entered = false;
        // Start values of the current state's tracks, read when it began.
        std::vector<std::array<float, 4>> starts;
        std::vector<bool> applied;
    };

    // Plays on real time, so a paused game's panels still move.
    bool unscaledTime = true;
    float speed = 1;

    void AddBool(const std::string& name, bool value = false);
    void AddTrigger(const std::string& name);
    void AddInteger(const std::string& name, int value = 0);
    // An unknown name is logged once and changes nothing.
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    // An integer parameter (0 for an unknown name or one of another kind).
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    bool HasParameter(std::string_view name) const;
    // How often a trigger was set since the animator was made.
    int TriggerCount(std::string_view name) const;
    // It has parameters or layers and plays: enabled, on an active object.
    bool isInitialized() const;

    // Layers stay where they are as more are added.
    Layer& AddLayer(std::string name);
    // The first state added to a layer is where it starts.
    void AddState(Layer& layer, AnimatorState state);
    void AddTransition(Layer& layer, AnimatorTransition transition);
    Layer* GetLayer(std::string_view name);
    const std::deque<Layer>& layers() const { return layers_; }

    // Starts a state now, without a transition.
    void Play(std::string_view stateName, int layer = 0);
    // The name of a layer's current state (empty before the first frame).
    std::string currentStateName(int layer = 0) const;
    // The current state's played share of its length (above 1 after its end).
    float normalizedTime(int layer = 0) const;

    // A handler called by the events of that name, beside the object's receivers.
    void SetEventHandler(const std::string& functionName, std::function<void()> handler);

    // Plays one step of `deltaTime` seconds (the frame's own step calls it).
    void Step(float deltaTime);

    void Update() override;
    void DumpState(nlohmann::json& fields) const override;

private:
    struct Parameter {
        bool isTrigger = false;
        bool value = false;
        bool isInteger = false;
        int integer = 0;
        int triggered = 0;
    };
    Parameter* Find(std::string_view name);
    const Parameter* Find(std::string_view name) const;
    void Enter(Layer& layer, int state);
    bool TryTransitions(Layer& layer);
    bool ConditionsHold(const AnimatorTransition& t) const;
    static float LayerNormalizedTime(const Layer& layer);
    void Sample(Layer& layer, float time);
    void FireEvents(Layer& layer, float from, float to);
    void SendEvent(const std::string& functionName);
    GameObject* TrackTarget(const std::string& path) const;
    bool ReadValue(GameObject& target, const AnimationTrack& track, std::array<float, 4>& out) const;
    void WriteValue(GameObject& target, const AnimationTrack& track, const float value[4]);

    std::map<std::string, Parameter, std::less<>> parameters_;
    std::deque<Layer> layers_;
    std::map<std::string, std::function<void()>, std::less<>> eventHandlers_;
    mutable std::set<std::string, std::less<>> reported_;
};
