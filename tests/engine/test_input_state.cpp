/*
 * Feeds key, mouse, touch and acceleration events by hand into an InputState and checks what a
 * reader gets in the same frame and after BeginFrame. Events fed between two BeginFrame calls
 * belong to one frame: BeginFrame clears the down and up flags, the wheel sum and the touch
 * deltas, while held keys, held buttons and positions stay. The facade tests at the end read
 * through the static Input calls, which use the state last given to SetState. Error checks compare
 * Log's running count with a value taken beforehand, because other tests add to the same count.
 */
#include "engine/input/Input.h"
#include "engine/input/InputState.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

namespace {

// Mutes the log for a scope in which errors are provoked on purpose; they are still counted. The
// destructor sets quiet to false instead of restoring an earlier value, so an inner QuietLog would
// end the silence of an outer one.
struct QuietLog {
    QuietLog() { Log::SetQuiet(true); }
    ~QuietLog() { Log::SetQuiet(false); }
};

// Uses EXPECT because gtest's ASSERT macros need a function returning void. A wrong count
// therefore fails the test but lets it run on, and with no touch a default Touch is returned,
// since GetTouch(0) would log an error of its own.
Touch OnlyTouch(const InputState& s) {
    EXPECT_EQ(s.touchCount(), 1);
    return s.touchCount() > 0 ? s.GetTouch(0) : Touch{};
}

}  // namespace

TEST(InputState, KeyFlagsLastOneFrame) {
    InputState s;
    s.KeyDown(KeyCode::Space);
    EXPECT_TRUE(s.GetKey(KeyCode::Space));
    EXPECT_TRUE(s.GetKeyDown(KeyCode::Space));
    EXPECT_FALSE(s.GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(s.GetKey(KeyCode::Escape));

    s.BeginFrame();
    EXPECT_TRUE(s.GetKey(KeyCode::Space));
    EXPECT_FALSE(s.GetKeyDown(KeyCode::Space));

    // A second down while held (a key repeat) is not a new press.
    s.KeyDown(KeyCode::Space);
    EXPECT_FALSE(s.GetKeyDown(KeyCode::Space));

    s.BeginFrame();
    s.KeyUp(KeyCode::Space);
    EXPECT_FALSE(s.GetKey(KeyCode::Space));
    EXPECT_TRUE(s.GetKeyUp(KeyCode::Space));

    s.BeginFrame();
    EXPECT_FALSE(s.GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(s.anyKey());

    // Down and up in one frame: both flags, not held.
    s.KeyDown(KeyCode::Q);
    s.KeyUp(KeyCode::Q);
    EXPECT_TRUE(s.GetKeyDown(KeyCode::Q));
    EXPECT_TRUE(s.GetKeyUp(KeyCode::Q));
    EXPECT_FALSE(s.GetKey(KeyCode::Q));
}

TEST(InputState, MouseButtonFlagsAndWheelLastOneFrame) {
    InputState s;
    s.MouseMove({10, 20});
    s.MouseButtonDown(1);
    s.AddWheel({0, 1});
    // Wheel steps within a frame add up, 1 + 2 = 3, so quick scrolling is not lost between two
    // reads.
    s.AddWheel({0, 2});
    EXPECT_TRUE(s.GetMouseButton(1));
    EXPECT_TRUE(s.GetMouseButtonDown(1));
    EXPECT_FALSE(s.GetMouseButton(0));
    EXPECT_EQ(s.mouseScrollDelta(), Vec2(0, 3));
    EXPECT_EQ(s.mousePosition(), Vec2(10, 20));

    s.BeginFrame();
    EXPECT_TRUE(s.GetMouseButton(1));
    EXPECT_FALSE(s.GetMouseButtonDown(1));
    EXPECT_EQ(s.mouseScrollDelta(), Vec2(0, 0));
    // The position is a lasting state and not an event, so it survives BeginFrame while the wheel
    // falls back to zero.
    EXPECT_EQ(s.mousePosition(), Vec2(10, 20));

    s.MouseButtonUp(1);
    EXPECT_TRUE(s.GetMouseButtonUp(1));
    EXPECT_FALSE(s.GetMouseButton(1));
    s.BeginFrame();
    EXPECT_FALSE(s.GetMouseButtonUp(1));

    // Out-of-range buttons read false and are ignored when fed.
    s.MouseButtonDown(9);
    EXPECT_FALSE(s.GetMouseButton(9));
    EXPECT_FALSE(s.GetMouseButton(-1));
}

TEST(InputState, TouchPhasesThroughADrag) {
    InputState s;
    s.TouchDown(3, {100, 100});
    Touch t = OnlyTouch(s);
    EXPECT_EQ(t.fingerId, 3);
    EXPECT_EQ(t.phase, TouchPhase::Began);
    EXPECT_EQ(t.deltaPosition, Vec2(0, 0));

    s.BeginFrame(0.02f);
    EXPECT_EQ(OnlyTouch(s).phase, TouchPhase::Stationary);

    s.BeginFrame(0.02f);
    s.TouchMove(3, {110, 95});
    // Two moves in one frame merge into one. The delta runs from where the last frame left the
    // finger, (120, 90) - (100, 100) = (20, -10), and not from the move before, which would give
    // (10, -5).
    s.TouchMove(3, {120, 90});
    t = OnlyTouch(s);
    EXPECT_EQ(t.phase, TouchPhase::Moved);
    EXPECT_EQ(t.position, Vec2(120, 90));
    EXPECT_EQ(t.deltaPosition, Vec2(20, -10));
    // Counts the time since the touch last changed: the stationary frame and this one, 0.02 +
    // 0.02. Dividing the delta by the time of one frame would give twice the speed.
    EXPECT_FLOAT_EQ(t.deltaTime, 0.04f);

    s.BeginFrame(0.02f);
    t = OnlyTouch(s);
    EXPECT_EQ(t.phase, TouchPhase::Stationary);
    EXPECT_EQ(t.deltaPosition, Vec2(0, 0));

    // A move to the same point is no movement.
    s.BeginFrame(0.02f);
    s.TouchMove(3, {120, 90});
    EXPECT_EQ(OnlyTouch(s).phase, TouchPhase::Stationary);

    s.BeginFrame(0.02f);
    // Lifting the finger at a new point still reports the last stretch, 125 - 120 = 5, but the
    // phase is Ended and not Moved.
    s.TouchUp(3, {125, 90});
    t = OnlyTouch(s);
    EXPECT_EQ(t.phase, TouchPhase::Ended);
    EXPECT_EQ(t.deltaPosition, Vec2(5, 0));

    // An ended touch is shown for one frame and then leaves the list.
    s.BeginFrame(0.02f);
    EXPECT_EQ(s.touchCount(), 0);
}

TEST(InputState, TouchDownAndUpInOneFrameShowsBeganThenEnded) {
    InputState s;
    s.TouchDown(0, {5, 5});
    // The release is held back for a frame, so code that looks once per frame sees both phases of
    // a quick tap.
    s.TouchUp(0, {5, 5});
    EXPECT_EQ(OnlyTouch(s).phase, TouchPhase::Began);
    s.BeginFrame();
    EXPECT_EQ(OnlyTouch(s).phase, TouchPhase::Ended);
    s.BeginFrame();
    EXPECT_EQ(s.touchCount(), 0);

    // The same finger down again while its last touch ends: the new touch begins next frame.
    s.TouchDown(0, {1, 1});
    s.BeginFrame();
    s.TouchUp(0, {1, 1});
    s.TouchDown(0, {9, 9});
    // The count of one shows that the second touch waits: finger 0 never has two touches in the
    // list at once.
    EXPECT_EQ(OnlyTouch(s).phase, TouchPhase::Ended);
    s.BeginFrame();
    Touch t = OnlyTouch(s);
    EXPECT_EQ(t.phase, TouchPhase::Began);
    EXPECT_EQ(t.position, Vec2(9, 9));
}

TEST(InputState, MouseActsAsTheFirstTouch) {
    InputState s;
    s.MouseMove({50, 60});
    s.MouseButtonDown(0);
    Touch t = OnlyTouch(s);
    EXPECT_EQ(t.fingerId, 0);
    EXPECT_EQ(t.phase, TouchPhase::Began);
    EXPECT_EQ(t.position, Vec2(50, 60));

    s.BeginFrame();
    s.MouseMove({70, 60});
    t = OnlyTouch(s);
    EXPECT_EQ(t.phase, TouchPhase::Moved);
    EXPECT_EQ(t.deltaPosition, Vec2(20, 0));

    s.BeginFrame();
    s.MouseButtonUp(0);
    EXPECT_EQ(OnlyTouch(s).phase, TouchPhase::Ended);
    s.BeginFrame();
    EXPECT_EQ(s.touchCount(), 0);

    // Other buttons, plain moves and the mouse made up from a finger are no touch.
    s.MouseButtonDown(1);
    s.MouseMove({80, 80});
    // The second argument marks a button event made up from a finger. Were it counted, one finger
    // would show up as two touches.
    s.MouseButtonDown(0, true);
    EXPECT_EQ(s.touchCount(), 0);
    s.MouseButtonUp(0, true);
    s.MouseButtonUp(1);

    // Switched off: no touch at all.
    s.BeginFrame();
    s.simulateTouchWithMouse = false;
    s.MouseButtonDown(0);
    // The switch stops only the made-up touch; the button itself still reads as held.
    EXPECT_TRUE(s.GetMouseButton(0));
    EXPECT_EQ(s.touchCount(), 0);
}

TEST(InputState, TwoFingersInOrderAndMultiTouchSwitch) {
    InputState s;
    s.TouchDown(s.LowestFreeFingerId(), {10, 10});
    // The id has to be asked for again after each TouchDown: the first call gives 0, and only once
    // that finger is down does the next give 1.
    s.TouchDown(s.LowestFreeFingerId(), {30, 10});
    ASSERT_EQ(s.touchCount(), 2);
    EXPECT_EQ(s.GetTouch(0).fingerId, 0);
    EXPECT_EQ(s.GetTouch(1).fingerId, 1);
    EXPECT_EQ(s.GetTouch(1).position, Vec2(30, 10));

    s.BeginFrame();
    s.TouchUp(0, {10, 10});
    s.BeginFrame();
    // Finger 0 is gone: the next finger down takes the freed id and comes after finger 1.
    ASSERT_EQ(s.touchCount(), 1);
    EXPECT_EQ(s.LowestFreeFingerId(), 0);
    s.TouchDown(0, {50, 50});
    ASSERT_EQ(s.touchCount(), 2);
    // Touches are listed in the order they went down and not by id, so an index into GetTouch must
    // not be taken for a finger id.
    EXPECT_EQ(s.GetTouch(0).fingerId, 1);
    EXPECT_EQ(s.GetTouch(1).fingerId, 0);

    s.multiTouchEnabled = false;
    // Applies at once, even to fingers already down: two are held, but only one is reported.
    EXPECT_EQ(s.touchCount(), 1);
}

TEST(InputState, TouchOutOfRangeIsLoggedAndEmpty) {
    QuietLog quiet;
    InputState s;
    int errors = Log::ErrorCount();
    // A bad index gives a Touch with finger id -1 and phase Canceled, so it cannot be mistaken for
    // a real finger, whose ids start at 0.
    Touch t = s.GetTouch(0);
    EXPECT_EQ(t.fingerId, -1);
    EXPECT_EQ(t.phase, TouchPhase::Canceled);
    EXPECT_EQ(Log::ErrorCount(), errors + 1);
}

TEST(InputState, ReleaseAllLetsGoOfEverything) {
    InputState s;
    s.KeyDown(KeyCode::W);
    // The left button adds a touch of its own, which together with finger 5 makes the two touches
    // expected below.
    s.MouseButtonDown(0);
    s.TouchDown(5, {1, 2});
    s.BeginFrame();
    s.ReleaseAll();
    EXPECT_FALSE(s.GetKey(KeyCode::W));
    // A forced release raises the up flag like a normal one, so code waiting for the key to come
    // up is not left hanging. Touches end as Canceled instead of Ended, which lets a reader tell
    // an interruption from a real lift.
    EXPECT_TRUE(s.GetKeyUp(KeyCode::W));
    EXPECT_FALSE(s.GetMouseButton(0));
    ASSERT_EQ(s.touchCount(), 2);
    EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(s.GetTouch(1).phase, TouchPhase::Canceled);
    s.BeginFrame();
    EXPECT_EQ(s.touchCount(), 0);
}

TEST(InputState, AccelerationDefaultsToLyingFlat) {
    InputState s;
    EXPECT_EQ(s.acceleration(), Vec3(0, 0, -1));
    s.SetAcceleration({0.5f, 2, -1});
    // Acceleration is kept until the next SetAcceleration, and the 2 shows that values are not
    // clamped to one.
    s.BeginFrame();
    EXPECT_EQ(s.acceleration(), Vec3(0.5f, 2, -1));
}

TEST(KeyCode, NamesAndCodes) {
    struct Case { const char* name; KeyCode key; };
    // Case is ignored, a bare digit or sign means the main keys and brackets mean the keypad, and
    // an unknown name gives None.
    for (const Case& c : {Case{"a", KeyCode::A}, Case{"Z", KeyCode::Z}, Case{"1", KeyCode::Alpha1},
                          Case{"Alpha1", KeyCode::Alpha1}, Case{"[1]", KeyCode::Keypad1},
                          Case{"keypad8", KeyCode::Keypad8}, Case{"space", KeyCode::Space},
                          Case{"Escape", KeyCode::Escape}, Case{"backspace", KeyCode::Backspace},
                          Case{"LEFT SHIFT", KeyCode::LeftShift}, Case{"up", KeyCode::UpArrow},
                          Case{"+", KeyCode::Plus}, Case{"-", KeyCode::Minus}, Case{"[+]", KeyCode::KeypadPlus},
                          Case{"f12", KeyCode::F12}, Case{"nonsense", KeyCode::None}, Case{"", KeyCode::None}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeyFromName(c.name), c.key);
    }
    // Each code must have a name that leads back to it. A key added before Count without such a
    // name, or sharing one with another key, fails here.
    for (int k = 1; k < int(KeyCode::Count); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(KeyFromName(KeyName(KeyCode(k))), KeyCode(k));
    }
}

TEST(InputFacade, ReadsTheCurrentState) {
    InputState s;
    Input::SetState(&s);
    s.KeyDown(KeyCode::Alpha3);
    s.MouseMove({4, 5});
    s.MouseButtonDown(0);
    s.AddWheel({0, 2});
    EXPECT_TRUE(Input::GetKey(KeyCode::Alpha3));
    EXPECT_TRUE(Input::GetKeyDown("3"));
    // The bracketed name is the keypad key, which stays up although the 3 of the main row is held.
    EXPECT_FALSE(Input::GetKey("[3]"));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), Vec2(4, 5));
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(4, 5));
    // The axis scales the wheel by a tenth: 2 steps read as 0.2.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.2f);
    EXPECT_EQ(Input::acceleration(), Vec3(0, 0, -1));

    s.KeyDown(KeyCode::LeftArrow);
    // The axis jumps to its full -1 in the frame of the press, with no ramp over later frames.
    EXPECT_EQ(Input::GetAxis("Horizontal"), -1);
    EXPECT_EQ(Input::GetAxis("Vertical"), 0);

    Input::BeginFrame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Alpha3));
    EXPECT_TRUE(Input::GetKey(KeyCode::Alpha3));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);

    // Input works on the state it was given and not on a copy, so the pointer must be taken back
    // before s goes out of scope. With no state set, reads give false and 0.
    Input::SetState(nullptr);
    EXPECT_FALSE(Input::GetKey(KeyCode::Alpha3));
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST(InputFacade, UnknownNamesAreLoggedOnce) {
    QuietLog quiet;
    int errors = Log::ErrorCount();
    EXPECT_FALSE(Input::GetKey("no such key"));
    EXPECT_FALSE(Input::GetKeyDown("no such key"));
    EXPECT_EQ(Input::GetAxis("No Such Axis"), 0);
    EXPECT_EQ(Input::GetAxis("No Such Axis"), 0);
    // Four calls but two errors: each unknown name is reported once, and GetKey and GetKeyDown
    // share the report for the same key name.
    EXPECT_EQ(Log::ErrorCount(), errors + 2);
}
