/*
 * Keeps the input as one frame sees it: held flags persist, while down and up flags, the wheel and
 * the change marks last until the next BeginFrame. Finger events go through ApplyTouch, which
 * moves a touch record through its phases and puts an event off to the next frame when a phase
 * would otherwise go unseen. BeginFrame ages the records and then replays what was put off. The
 * left mouse button can drive a touch of its own, whose id is kept in mouseFingerId. Events must
 * arrive after BeginFrame, or the flags they set are cleared before the frame reads them.
 */
#include "engine/input/InputState.h"

#include <algorithm>
#include <cstdio>

#include "engine/Log.h"

namespace {

// A finished touch stays in the list until the next BeginFrame, so finding a record does not yet
// mean the finger is down; callers test this as well.
bool IsOver(TouchPhase phase) { return phase == TouchPhase::Ended || phase == TouchPhase::Canceled; }

// %g drops trailing zeros, so 640 prints as "640" and 0.5 as "0.5".
std::string Number(float v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", double(v));
    return buffer;
}

std::string Point(Vec2 p) { return Number(p.x) + "," + Number(p.y); }

}  // namespace

InputState::InputState() = default;

void InputState::BeginFrame(float deltaTime) {
    for (ButtonFlags& k : keys) k.down = k.up = false;
    for (ButtonFlags& b : buttons) b.down = b.up = false;
    wheel = {};
    resized = false;
    focusChangedThisFrame = false;

    // Touches that ended were visible for the whole previous frame and go now, before the replay
    // below, so that a waiting Down with the same finger id finds no old record and can begin.
    std::erase_if(touches, [](const TouchRecord& t) { return IsOver(t.touch.phase); });
    for (TouchRecord& t : touches) {
        if (t.touch.phase == TouchPhase::Began || t.touch.phase == TouchPhase::Moved)
            t.touch.phase = TouchPhase::Stationary;
        t.touch.deltaPosition = {};
        t.sinceChange += deltaTime;
    }

    // A finger that went down and up within one frame shows Began in that frame and Ended in
    // the next: its waiting events run now, and may have to wait once more.
    std::vector<DeferredTouch> waiting;
    // The queue is emptied before the replay because ApplyTouch queues any event whose finger has
    // one waiting. Left in place, each event would find itself there and never run, and the vector
    // would grow while being walked.
    waiting.swap(deferred);
    for (const DeferredTouch& d : waiting) ApplyTouch(d.kind, d.fingerId, d.position);
}

void InputState::KeyDown(KeyCode key) {
    if (key == KeyCode::None || key == KeyCode::Count) return;
    ButtonFlags& k = keys[size_t(key)];
    // A second down without an up between is ignored, so down is set once for each press.
    if (k.held) return;
    k.held = true;
    k.down = true;
}

void InputState::KeyUp(KeyCode key) {
    if (key == KeyCode::None || key == KeyCode::Count) return;
    ButtonFlags& k = keys[size_t(key)];
    // An up for a key that is not held is ignored, for instance after ReleaseAll. A press and
    // release within one frame leave both down and up set, with held false.
    if (!k.held) return;
    k.held = false;
    k.up = true;
}

void InputState::MouseMove(Vec2 position, bool fromTouch) {
    mouse = position;
    // While the left button drives a touch, the mouse drags that finger along.
    if (!fromTouch && mouseFingerId >= 0) TouchMove(mouseFingerId, position);
}

void InputState::MouseButtonDown(int button, bool fromTouch) {
    if (button < 0 || button >= MouseButtonCount) return;
    ButtonFlags& b = buttons[size_t(button)];
    if (b.held) return;
    b.held = true;
    b.down = true;
    // A touch starts only for a real left press, and only if the mouse has no finger already. The
    // id comes from the free ones, so it cannot clash with a finger on the screen.
    if (button == 0 && simulateTouchWithMouse && !fromTouch && mouseFingerId < 0) {
        mouseFingerId = LowestFreeFingerId();
        TouchDown(mouseFingerId, mouse);
    }
}

void InputState::MouseButtonUp(int button, bool fromTouch) {
    if (button < 0 || button >= MouseButtonCount) return;
    ButtonFlags& b = buttons[size_t(button)];
    if (!b.held) return;
    b.held = false;
    b.up = true;
    // The simulation switch is not tested here: a touch begun while it was on is still lifted if
    // it was turned off during the press.
    if (button == 0 && !fromTouch && mouseFingerId >= 0) {
        TouchUp(mouseFingerId, mouse);
        mouseFingerId = -1;
    }
}

void InputState::AddWheel(Vec2 delta) { wheel += delta; }

void InputState::TouchDown(int fingerId, Vec2 position) { ApplyTouch(Deferred::Down, fingerId, position); }
void InputState::TouchMove(int fingerId, Vec2 position) { ApplyTouch(Deferred::Move, fingerId, position); }
void InputState::TouchUp(int fingerId, Vec2 position) { ApplyTouch(Deferred::Up, fingerId, position); }
void InputState::TouchUp(int fingerId) {
    Vec2 position;
    if (const TouchRecord* t = FindTouch(fingerId)) position = t->touch.position;
    // Waiting events are newer than the record, so the last of them wins: with the record at (10,
    // 10) and a waiting move to (50, 50), the finger lifts at (50, 50). A Cancel carries no real
    // position and is passed over.
    for (const DeferredTouch& d : deferred)
        if (d.fingerId == fingerId && d.kind != Deferred::Cancel) position = d.position;
    TouchUp(fingerId, position);
}

void InputState::TouchCancel(int fingerId) { ApplyTouch(Deferred::Cancel, fingerId, {}); }

InputState::TouchRecord* InputState::FindTouch(int fingerId) {
    for (TouchRecord& t : touches)
        if (t.touch.fingerId == fingerId) return &t;
    return nullptr;
}

bool InputState::Waiting(int fingerId) const {
    return std::any_of(deferred.begin(), deferred.end(),
                       [fingerId](const DeferredTouch& d) { return d.fingerId == fingerId; });
}

// The state machine of a touch: Began, then Stationary or Moved, then Ended or Canceled. An event
// that does not fit the current phase is queued, turned into a move or ignored.
void InputState::ApplyTouch(Deferred kind, int fingerId, Vec2 position) {
    // Keep a finger's events in order: once one waits, the later ones wait behind it.
    if (Waiting(fingerId)) {
        deferred.push_back({kind, fingerId, position});
        return;
    }
    TouchRecord* t = FindTouch(fingerId);
    switch (kind) {
        case Deferred::Down:
            if (!t) {
                TouchRecord record;
                record.touch.fingerId = fingerId;
                record.touch.position = position;
                record.touch.phase = TouchPhase::Began;
                touches.push_back(record);
            } else if (IsOver(t->touch.phase)) {
                // The finger's previous touch ends in this frame; the new one begins in the next.
                deferred.push_back({kind, fingerId, position});
            } else {
                // A Down for a finger that is already down counts as a move, so one id never has
                // two live records.
                ApplyTouch(Deferred::Move, fingerId, position);
            }
            return;
        case Deferred::Move:
            if (!t || IsOver(t->touch.phase) || t->touch.position == position) return;
            // Only the first change in a frame finds the touch Stationary, so deltaTime is the
            // time since the last frame that changed it: after two frames of 0.016 s it is 0.032.
            // Later changes in the same frame leave it alone.
            if (t->touch.phase == TouchPhase::Stationary) {
                t->touch.deltaTime = t->sinceChange;
                t->sinceChange = 0;
            }
            // A touch that began in this frame takes the new position but stays Began with no
            // delta, so the start of the touch is not hidden by a move.
            if (t->touch.phase != TouchPhase::Began) {
                t->touch.deltaPosition += position - t->touch.position;
                t->touch.phase = TouchPhase::Moved;
            }
            t->touch.position = position;
            return;
        case Deferred::Up:
        case Deferred::Cancel:
            if (!t || IsOver(t->touch.phase)) return;
            // Ending it now would overwrite Began before the frame could see it, so the end waits
            // for the next BeginFrame.
            if (t->touch.phase == TouchPhase::Began) {
                deferred.push_back({kind, fingerId, position});
                return;
            }
            if (t->touch.phase == TouchPhase::Stationary) {
                t->touch.deltaTime = t->sinceChange;
                t->sinceChange = 0;
            }
            if (kind == Deferred::Up) {
                // The delta adds to moves made earlier in the frame: from (10, 10) a move to (13,
                // 10) and a lift at (15, 10) give (5, 0).
                t->touch.deltaPosition += position - t->touch.position;
                t->touch.position = position;
                t->touch.phase = TouchPhase::Ended;
            } else {
                t->touch.phase = TouchPhase::Canceled;
            }
            return;
    }
}

void InputState::ReleaseAll() {
    for (ButtonFlags& k : keys)
        if (k.held) {
            k.held = false;
            k.up = true;
        }
    for (ButtonFlags& b : buttons)
        if (b.held) {
            b.held = false;
            b.up = true;
        }
    mouseFingerId = -1;
    // Cleared before the cancels, which would otherwise line up behind the waiting events. A touch
    // still in Began queues its Cancel again and shows as Canceled only after the next BeginFrame.
    deferred.clear();
    // TouchCancel changes phases or the queue but neither adds nor removes touch records, so the
    // index stays valid.
    for (size_t i = 0; i < touches.size(); ++i) TouchCancel(touches[i].touch.fingerId);
}

void InputState::SetScreenSize(int newWidth, int newHeight) {
    if (newWidth == width && newHeight == height) return;
    width = newWidth;
    height = newHeight;
    resized = true;
}

const InputState::ButtonFlags& InputState::Flags(KeyCode key) const {
    // None and Count have no key state of their own, so asking for them reads a shared entry whose
    // flags are all false.
    static const ButtonFlags none;
    if (key == KeyCode::None || key == KeyCode::Count) return none;
    return keys[size_t(key)];
}

bool InputState::anyKey() const {
    return std::any_of(keys.begin(), keys.end(), [](const ButtonFlags& k) { return k.held; }) ||
           std::any_of(buttons.begin(), buttons.end(), [](const ButtonFlags& b) { return b.held; });
}

bool InputState::anyKeyDown() const {
    return std::any_of(keys.begin(), keys.end(), [](const ButtonFlags& k) { return k.down; }) ||
           std::any_of(buttons.begin(), buttons.end(), [](const ButtonFlags& b) { return b.down; });
}

bool InputState::GetMouseButton(int button) const {
    return button >= 0 && button < MouseButtonCount && buttons[size_t(button)].held;
}

bool InputState::GetMouseButtonDown(int button) const {
    return button >= 0 && button < MouseButtonCount && buttons[size_t(button)].down;
}

bool InputState::GetMouseButtonUp(int button) const {
    return button >= 0 && button < MouseButtonCount && buttons[size_t(button)].up;
}

// GetTouch checks its index against this count, so with multi-touch off, index 1 is out of range
// even when two fingers are recorded.
int InputState::touchCount() const {
    int count = int(touches.size());
    return multiTouchEnabled ? count : std::min(count, 1);
}

Touch InputState::GetTouch(int index) const {
    if (index < 0 || index >= touchCount()) {
        Log::Error("input: touch " + std::to_string(index) + " asked for, but there are " +
                   std::to_string(touchCount()) + " touches");
        return Touch{};
    }
    return touches[size_t(index)].touch;
}

// With ids 0 and 2 live the result is 1. The id of a touch that ended in this frame is free again,
// since a new Down for it waits a frame; an id with such a waiting Down is taken.
int InputState::LowestFreeFingerId() const {
    for (int id = 0;; ++id) {
        bool used = std::any_of(touches.begin(), touches.end(), [id](const TouchRecord& t) {
            return t.touch.fingerId == id && !IsOver(t.touch.phase);
        });
        used = used || std::any_of(deferred.begin(), deferred.end(), [id](const DeferredTouch& d) {
                   return d.fingerId == id && d.kind == Deferred::Down;
               });
        if (!used) return id;
    }
}

void InputState::SetFocused(bool focused) {
    // Runs before the test for a change, so a repeated loss of focus also releases anything
    // pressed since the first.
    if (!focused) ReleaseAll();
    if (focused == hasFocus) return;
    hasFocus = focused;
    focusChangedThisFrame = true;
}

// Button flags are letters after the number: "0hd" is the left button, held and pressed in this
// frame. Keys start at 1 because slot 0 is KeyCode::None.
std::string InputState::Describe() const {
    std::string held, down, up;
    for (size_t i = 1; i < keys.size(); ++i) {
        std::string name(KeyName(KeyCode(i)));
        if (keys[i].held) held += (held.empty() ? "" : " ") + name;
        if (keys[i].down) down += (down.empty() ? "" : " ") + name;
        if (keys[i].up) up += (up.empty() ? "" : " ") + name;
    }
    std::string mouseButtons;
    for (int b = 0; b < MouseButtonCount; ++b) {
        const ButtonFlags& f = buttons[size_t(b)];
        if (f.held || f.down || f.up)
            mouseButtons += (mouseButtons.empty() ? "" : " ") + std::to_string(b) + (f.held ? "h" : "") +
                            (f.down ? "d" : "") + (f.up ? "u" : "");
    }
    std::string text = "mouse " + Point(mouse) + " buttons [" + mouseButtons + "] wheel " + Point(wheel) +
                       " keys [" + held + "] down [" + down + "] up [" + up + "] touches [";
    for (size_t i = 0; i < touches.size(); ++i) {
        const Touch& t = touches[i].touch;
        text += (i ? " " : "") + std::to_string(t.fingerId) + ":" + TouchPhaseName(t.phase) + "@" +
                Point(t.position) + "d" + Point(t.deltaPosition);
    }
    text += "] acceleration " + Number(accelerationValue.x) + "," + Number(accelerationValue.y) + "," +
            Number(accelerationValue.z);
    if (!hasFocus) text += " unfocused";
    return text;
}

