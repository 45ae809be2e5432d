/*
 * Runs layered state machines that animate the objects below the animator. Each update steps every
 * layer that has states: it enters the first state if none is current, takes transitions whose
 * conditions hold, advances the clock, writes the track values and sends the events whose moment
 * has passed. Parameters are shared by the layers, so a trigger consumed by one layer is gone for
 * those stepped after it. Handlers run inside the step and may call back into the animator, which
 * is why values are written and triggers cleared before events go out.
 */
#include "engine/ui/Animator.h"

#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/ui/AnimationEventReceiver.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

// Adding a name again replaces the whole parameter, its kind and its trigger count included.
void Animator::AddBool(const std::string& name, bool value) { parameters_[name] = {false, value}; }

void Animator::AddTrigger(const std::string& name) { parameters_[name] = {true, false}; }

void Animator::AddInteger(const std::string& name, int value) {
    Parameter p;
    p.isInteger = true;
    p.integer = value;
    parameters_[name] = p;
}

// The lookup behind the setters. A name is logged only when it is newly inserted in reported_, so
// a setter called every frame with a wrong name gives one warning.
Animator::Parameter* Animator::Find(std::string_view name) {
    auto it = parameters_.find(name);
    if (it != parameters_.end()) return &it->second;
    if (reported_.insert(std::string(name)).second)
        Log::Warning("animator of \"" + this->name() + "\" has no parameter \"" + std::string(name) + "\"");
    return nullptr;
}

// The lookup behind the getters and conditions: it stays silent, so asking for a parameter that
// does not exist leaves no trace in the log.
const Animator::Parameter* Animator::Find(std::string_view name) const {
    auto it = parameters_.find(name);
    return it == parameters_.end() ? nullptr : &it->second;
}

bool Animator::HasParameter(std::string_view name) const { return Find(name) != nullptr; }

void Animator::SetBool(std::string_view name, bool value) {
    if (Parameter* p = Find(name)) p->value = value;
}

bool Animator::GetBool(std::string_view name) const {
    const Parameter* p = Find(name);
    return p && p->value;
}

// The value stays on until a transition that names the trigger is taken or ResetTrigger is called.
// Setting it twice before that leads to one transition but counts twice. On a plain boolean it
// sets the value and counts nothing.
void Animator::SetTrigger(std::string_view name) {
    if (Parameter* p = Find(name)) {
        p->value = true;
        if (p->isTrigger) ++p->triggered;
    }
}

void Animator::SetInteger(std::string_view name, int value) {
    Parameter* p = Find(name);
    if (!p) return;
    if (!p->isInteger) {
        // The prefix keeps this report apart from the unknown-name one, so the same name can be
        // reported once for each reason.
        if (reported_.insert("integer " + std::string(name)).second)
            Log::Warning("animator of \"" + this->name() + "\": parameter \"" + std::string(name) + "\" is no integer");
        return;
    }
    p->integer = value;
}

int Animator::GetInteger(std::string_view name) const {
    const Parameter* p = Find(name);
    return p && p->isInteger ? p->integer : 0;
}

int Animator::TriggerCount(std::string_view name) const {
    const Parameter* p = Find(name);
    return p ? p->triggered : 0;
}

bool Animator::isInitialized() const {
    return isActiveAndEnabled() && (!parameters_.empty() || !layers_.empty());
}

void Animator::ResetTrigger(std::string_view name) {
    if (Parameter* p = Find(name)) p->value = false;
}

Animator::Layer& Animator::AddLayer(std::string name) {
    // A deque keeps references to its elements valid when it grows at the end, so the returned
    // layer can still be filled after further ones are added.
    layers_.push_back({});
    layers_.back().name = std::move(name);
    return layers_.back();
}

void Animator::AddState(Layer& layer, AnimatorState state) { layer.states.push_back(std::move(state)); }

void Animator::AddTransition(Layer& layer, AnimatorTransition transition) {
    layer.transitions.push_back(std::move(transition));
}

Animator::Layer* Animator::GetLayer(std::string_view name) {
    for (Layer& l : layers_)
        if (l.name == name) return &l;
    return nullptr;
}

void Animator::SetEventHandler(const std::string& functionName, std::function<void()> handler) {
    eventHandlers_[functionName] = std::move(handler);
}

std::string Animator::currentStateName(int layer) const {
    if (layer < 0 || layer >= int(layers_.size())) return {};
    const Layer& l = layers_[layer];
    return l.current >= 0 ? l.states[l.current].name : std::string();
}

float Animator::normalizedTime(int layer) const {
    if (layer < 0 || layer >= int(layers_.size())) return 0;
    return LayerNormalizedTime(layers_[layer]);
}

// The share is not capped: 0.5 seconds into a state of 0.25 seconds gives 2. A state without
// length counts as fully played, which avoids a division by zero and lets an exit time of up to 1
// pass at once.
float Animator::LayerNormalizedTime(const Layer& l) {
    if (l.current < 0) return 0;
    float length = l.states[l.current].Length();
    return length > 0 ? l.time / length : 1.f;
}

// The first state of that name wins. Playing the state that is already current restarts it from
// time 0, and its events at time 0 are sent again.
void Animator::Play(std::string_view stateName, int layer) {
    if (layer < 0 || layer >= int(layers_.size())) return;
    Layer& l = layers_[layer];
    for (size_t i = 0; i < l.states.size(); ++i)
        if (l.states[i].name == stateName) {
            Enter(l, int(i));
            return;
        }
    Log::Warning("animator of \"" + name() + "\" has no state \"" + std::string(stateName) + "\"");
}

// The path is resolved at each use and not cached, so objects renamed, replaced or added while a
// state plays are found.
GameObject* Animator::TrackTarget(const std::string& path) const {
    if (path.empty()) return gameObject();
    Transform* t = transform().Find(path);
    return t ? &t->gameObject() : nullptr;
}

// Fills the unused components with 0. For a missing component it returns false and leaves all four
// at 0, which then serve as the track's start.
bool Animator::ReadValue(GameObject& target, const AnimationTrack& track, std::array<float, 4>& out) const {
    out = {0, 0, 0, 0};
    switch (track.property) {
        case AnimationTrack::Property::AnchoredPosition: {
            auto* rt = target.GetComponent<RectTransform>();
            Vec2 p = rt ? rt->anchoredPosition : target.transform().localPosition();
            out = {p.x, p.y, 0, 0};
            return true;
        }
        case AnimationTrack::Property::LocalScale: {
            Vec2 s = target.transform().localScale();
            out = {s.x, s.y, 0, 0};
            return true;
        }
        case AnimationTrack::Property::Alpha:
            // A canvas group takes precedence over the graphic on the same object. WriteValue
            // chooses in the same order; if the two differed, a fade would start from one
            // component's alpha and write the other's.
            if (auto* g = target.GetComponent<CanvasGroup>()) {
                out[0] = g->alpha;
                return true;
            }
            if (auto* g = target.GetComponent<Graphic>()) {
                out[0] = g->color.a;
                return true;
            }
            return false;
        case AnimationTrack::Property::Color:
            if (auto* g = target.GetComponent<Graphic>()) {
                out = {g->color.r, g->color.g, g->color.b, g->color.a};
                return true;
            }
            return false;
        case AnimationTrack::Property::Active: out[0] = target.activeSelf() ? 1.f : 0.f; return true;
    }
    return false;
}

// The counterpart of ReadValue. A target without the needed component is passed over silently.
void Animator::WriteValue(GameObject& target, const AnimationTrack& track, const float v[4]) {
    switch (track.property) {
        case AnimationTrack::Property::AnchoredPosition:
            if (auto* rt = target.GetComponent<RectTransform>()) rt->anchoredPosition = {v[0], v[1]};
            else target.transform().SetLocalPosition({v[0], v[1]});
            return;
        case AnimationTrack::Property::LocalScale: target.transform().SetLocalScale({v[0], v[1]}); return;
        case AnimationTrack::Property::Alpha:
            if (auto* g = target.GetComponent<CanvasGroup>()) g->alpha = v[0];
            else if (auto* g = target.GetComponent<Graphic>()) g->color.a = v[0];
            return;
        case AnimationTrack::Property::Color:
            if (auto* g = target.GetComponent<Graphic>()) g->color = {v[0], v[1], v[2], v[3]};
            return;
        case AnimationTrack::Property::Active: target.SetActive(v[0] > 0.5f); return;
    }
}

// Makes a state current from time 0. The start values are captured before the first Sample,
// because sampling overwrites the very values they are read from. They are kept for as long as the
// state stays current, through all its loops.
void Animator::Enter(Layer& layer, int state) {
    layer.current = state;
    layer.time = 0;
    layer.entered = true;
    const AnimatorState& s = layer.states[state];
    layer.starts.assign(s.tracks.size(), {0, 0, 0, 0});
    layer.applied.assign(s.tracks.size(), false);
    for (size_t i = 0; i < s.tracks.size(); ++i) {
        const AnimationTrack& t = s.tracks[i];
        if (t.hasFrom) {
            layer.starts[i] = {t.from[0], t.from[1], t.from[2], t.from[3]};
        } else if (GameObject* target = TrackTarget(t.path)) {
            ReadValue(*target, t, layer.starts[i]);
        }
    }
    // Tracks that start at 0 take effect in this same call, so a Show at time 0 does not wait for
    // a step.
    Sample(layer, 0);
    // The interval excludes its lower end, so -1 is passed to include events at exactly 0. The
    // next step continues from 0 and does not send them twice.
    FireEvents(layer, -1, 0);
}

// All conditions must hold, and a transition without conditions passes at once.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        const Parameter* p = Find(c.parameter);
        using Mode = AnimatorCondition::Mode;
        switch (c.mode) {
            case Mode::Equals:
            case Mode::NotEqual:
            case Mode::Greater:
            case Mode::Less: {
                // A missing or non-integer parameter fails every comparison, NotEqual included.
                if (!p || !p->isInteger) return false;
                const int v = p->integer;
                const bool holds = c.mode == Mode::Equals     ? v == c.threshold
                                   : c.mode == Mode::NotEqual ? v != c.threshold
                                   : c.mode == Mode::Greater  ? v > c.threshold
                                                              : v < c.threshold;
                if (!holds) return false;
                break;
            }
            default: {
                // If and Trigger are tested alike here; consuming the trigger is left to
                // TryTransitions. An unknown parameter reads as false, so IfNot holds for it.
                bool value = p && p->value;
                if (c.mode == Mode::IfNot ? value : !value) return false;
            }
        }
    }
    return true;
}

// Takes the first transition that applies, in the order they were added within each pass, and
// reports whether the layer changed state.
bool Animator::TryTransitions(Layer& layer) {
    const std::string& currentName = layer.current >= 0 ? layer.states[layer.current].name : std::string();
    // Transitions from any state come first, then those of the current state.
    for (int pass = 0; pass < 2; ++pass) {
        for (const AnimatorTransition& t : layer.transitions) {
            bool fromAny = t.from.empty();
            if (pass == 0 ? !fromAny : (fromAny || t.from != currentName)) continue;
            // Without this an any-state transition whose condition stays true would restart its
            // own target again and again. A transition that names the same state as source and
            // target is still allowed.
            if (fromAny && t.to == currentName) continue;
            if (t.hasExitTime && LayerNormalizedTime(layer) < t.exitTime) continue;
            if (!ConditionsHold(t)) continue;
            for (size_t i = 0; i < layer.states.size(); ++i) {
                if (layer.states[i].name != t.to) continue;
                // Only the triggers this transition names are consumed, and only once its target
                // state is found. They are cleared before Enter, since Enter sends events whose
                // handlers may set the same trigger again, and that new request must survive.
                for (const AnimatorCondition& c : t.conditions)
                    if (auto it = parameters_.find(c.parameter); it != parameters_.end() && it->second.isTrigger)
                        it->second.value = false;
                Enter(layer, int(i));
                return true;
            }
            if (reported_.insert("state " + t.to).second)
                Log::Warning("animator of \"" + name() + "\" has no state \"" + t.to + "\"");
        }
    }
    return false;
}

// Writes the values of the current state's tracks for a moment of the state. A track that has not
// started yet is left alone, so its object keeps whatever value it has until then.
void Animator::Sample(Layer& layer, float time) {
    const AnimatorState& s = layer.states[layer.current];
    for (size_t i = 0; i < s.tracks.size(); ++i) {
        const AnimationTrack& t = s.tracks[i];
        if (time < t.start) continue;
        // A switch once set and a track held at its end are left as they are, unlooked-for.
        if (layer.applied[i] && (t.property == AnimationTrack::Property::Active || time > t.start + t.duration))
            continue;
        GameObject* target = TrackTarget(t.path);
        if (!target) {
            if (reported_.insert("path " + t.path).second)
                Log::Warning("animator of \"" + name() + "\" finds no object \"" + t.path + "\"");
            continue;
        }
        if (t.property == AnimationTrack::Property::Active) {
            if (!layer.applied[i]) WriteValue(*target, t, t.to);
            layer.applied[i] = true;
            continue;
        }
        // A track without duration jumps straight to its end value, which also avoids dividing by
        // zero.
        float f = t.duration > 0 ? Tween::Evaluate(t.ease, (time - t.start) / t.duration) : 1.f;
        float v[4];
        // Blends each component from start to end: from 0 to -200 at f = 0.5 gives -100.
        for (int k = 0; k < 4; ++k) v[k] = layer.starts[i][k] + (t.to[k] - layer.starts[i][k]) * f;
        WriteValue(*target, t, v);
        // Marked only after the write at or past the end. Later samples then skip the track, so
        // other code can change the value without being overwritten until the state loops or is
        // entered again.
        if (time >= t.start + t.duration) layer.applied[i] = true;
    }
}

// Sends the events after `from` and up to and including `to`. As the end of one step is the start
// of the next, an event at 0.4 is sent by the step from 0.2 to 0.4 and not again by the one from
// 0.4 to 0.6.
void Animator::FireEvents(Layer& layer, float from, float to) {
    const AnimatorState& s = layer.states[layer.current];
    float length = s.Length();
    for (const AnimationEvent& e : s.events) {
        float at = e.time < 0 ? length : e.time;
        if (at > from && at <= to) SendEvent(e.functionName);
    }
}

// Calls the handler set under this name and then the receiving components. A std::exception from
// one of them is logged and counts as handled, so it neither stops the others nor adds a
// misleading warning about a missing receiver.
void Animator::SendEvent(const std::string& functionName) {
    bool handled = false;
    if (auto it = eventHandlers_.find(functionName); it != eventHandlers_.end() && it->second) {
        try {
            it->second();
        } catch (const std::exception& error) {
            Log::Error("animation event \"" + functionName + "\" of \"" + name() + "\" failed: " + error.what());
        }
        handled = true;
    }
    // The receivers are collected before any is called, because a call may add or remove
    // components and so disturb a walk over the live list.
    std::vector<std::pair<Ref<Component>, IAnimationEventReceiver*>> receivers;
    for (const auto& c : gameObject()->components())
        if (auto* r = dynamic_cast<IAnimationEventReceiver*>(c.get())) receivers.emplace_back(Ref<Component>(c.get()), r);
    for (auto& [component, receiver] : receivers) {
        // An earlier receiver may have destroyed this component, so its reference is tested before
        // the raw pointer is used.
        if (!component) continue;
        try {
            // The call stands first in the expression so that it is made even when an earlier
            // receiver has already handled the event.
            handled = receiver->OnAnimationEvent(functionName) || handled;
        } catch (const std::exception& error) {
            Log::Error("animation event \"" + functionName + "\" of \"" + name() + "\" failed: " + error.what());
            handled = true;
        }
    }
    if (!handled) Log::Warning("animation event \"" + functionName + "\" of \"" + name() + "\" has no receiver");
}

void Animator::Step(float deltaTime) {
    for (Layer& layer : layers_) {
        if (layer.states.empty()) continue;
        if (layer.current < 0) Enter(layer, 0);
        // At most a few transitions in one step, so two states that lead to each other settle.
        for (int i = 0; i < 4 && TryTransitions(layer); ++i) {
        }
        const AnimatorState& s = layer.states[layer.current];
        float length = s.Length();
        float before = layer.time;
        // The animator's and the state's speeds multiply: 2 and 0.5 give normal speed.
        layer.time += deltaTime * speed * s.speed;
        if (s.loop && length > 0 && layer.time >= length) {
            // A wrap is sent in two parts. With length 1, a step from 0.9 to 1.2 first sends the
            // events in (0.9, 1], then wraps to 0.2 and sends those from 0 to 0.2.
            FireEvents(layer, before, length);
            // A step longer than several rounds keeps just the remainder: 2.3 with length 1
            // becomes 0.3, and the events of the rounds in between are not repeated.
            layer.time = std::fmod(layer.time, length);
            // Finished tracks and switches must be released here, or Sample would skip them in the
            // new round.
            std::fill(layer.applied.begin(), layer.applied.end(), false);
            FireEvents(layer, -1, layer.time);
            Sample(layer, layer.time);
        } else {
            Sample(layer, layer.time);
            // The values are written first, so a handler sees the objects as they are at this
            // moment.
            FireEvents(layer, before, layer.time);
        }
    }
    // Triggers no transition took are kept for a later frame, as set.
}

void Animator::Update() {
    Step(unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void Animator::DumpState(nlohmann::json& fields) const {
    nlohmann::json states = nlohmann::json::object();
    for (size_t i = 0; i < layers_.size(); ++i) states[layers_[i].name] = currentStateName(int(i));
    fields["animatorStates"] = std::move(states);
    nlohmann::json params = nlohmann::json::object();
    nlohmann::json triggers = nlohmann::json::object();
    for (const auto& [n, p] : parameters_) {
        if (p.isInteger) params[n] = p.integer;
        else params[n] = p.value;
        if (p.isTrigger) triggers[n] = p.triggered;
    }
    fields["animatorParameters"] = std::move(params);
    // The counts let a reader see that a trigger was set even when a transition has already
    // consumed it.
    if (!triggers.empty()) fields["animatorTriggersSet"] = std::move(triggers);
}
