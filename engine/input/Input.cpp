/*
 * Answers questions by name from whichever input state is current. Key names are turned into codes
 * and then asked of the state; axes are worked out from its keys and wheel. Names that are not
 * known go through one shared log filter.
 */
#include "engine/input/Input.h"

#include <set>
#include <string>

#include "engine/Log.h"

namespace {

// Not owned: the state must outlive its use here, or be replaced through SetState first.
InputState* current = nullptr;

// One shared instance, so settings changed while no state is set stay in it and are read again
// when none is set later.
InputState& EmptyState() {
    static InputState empty;
    return empty;
}

// Logs an unknown key or axis name once, not in every frame that asks for it.
void ReportUnknown(const char* what, std::string_view name) {
    // The kind is part of the entry, so the same unknown name is reported once as a key and once
    // as an axis.
    static std::set<std::string> reported;
    std::string key = std::string(what) + ":" + std::string(name);
    if (reported.insert(key).second) Log::Error(std::string("input: unknown ") + what + " \"" + std::string(name) + "\"");
}

KeyCode NamedKey(std::string_view name) {
    KeyCode key = KeyFromName(name);
    if (key == KeyCode::None) ReportUnknown("key", name);
    return key;
}

}  // namespace

void Input::SetState(InputState* state) { current = state; }

InputState& Input::State() { return current ? *current : EmptyState(); }

bool Input::GetKey(std::string_view name) { return State().GetKey(NamedKey(name)); }
bool Input::GetKeyDown(std::string_view name) { return State().GetKeyDown(NamedKey(name)); }
bool Input::GetKeyUp(std::string_view name) { return State().GetKeyUp(NamedKey(name)); }

float Input::GetAxis(std::string_view axis) {
    const InputState& s = State();
    if (axis == "Mouse ScrollWheel") return s.mouseScrollDelta().y * 0.1f;
    if (axis == "Horizontal") {
        // Opposite keys cancel to 0, while two keys for the same direction still count as 1.
        float v = 0;
        if (s.GetKey(KeyCode::RightArrow) || s.GetKey(KeyCode::D)) v += 1;
        if (s.GetKey(KeyCode::LeftArrow) || s.GetKey(KeyCode::A)) v -= 1;
        return v;
    }
    if (axis == "Vertical") {
        float v = 0;
        if (s.GetKey(KeyCode::UpArrow) || s.GetKey(KeyCode::W)) v += 1;
        if (s.GetKey(KeyCode::DownArrow) || s.GetKey(KeyCode::S)) v -= 1;
        return v;
    }
    ReportUnknown("axis", axis);
    return 0;
}
