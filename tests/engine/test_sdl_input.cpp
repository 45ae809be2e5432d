/*
 * Feeds hand-built SDL events to SdlInput::HandleEvent and reads the outcome from the InputState
 * that the input was built on. Small helpers fill in the event fields a test needs. Every test
 * makes its own state, so nothing carries over between them. BeginFrame marks the start of a
 * frame: press edges and the resize flag end there, while a quit request outlives it.
 */
#include "engine/input/SdlInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

SDL_Event Key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// SDL sets which to SDL_TOUCH_MOUSEID on a mouse event it made from a touch; the default 0 stands
// for a real mouse.
SDL_Event Button(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}

// SDL gives finger positions as fractions of the window, from 0 to 1, not in pixels.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

}  // namespace

TEST(SdlInput, KeysByTheirCodes) {
    struct Case { SDL_Keycode sym; KeyCode key; };
    for (const Case& c : {Case{SDLK_q, KeyCode::Q}, Case{SDLK_7, KeyCode::Alpha7}, Case{SDLK_KP_7, KeyCode::Keypad7},
                          Case{SDLK_BACKSPACE, KeyCode::Backspace}, Case{SDLK_ESCAPE, KeyCode::Escape},
                          Case{SDLK_LSHIFT, KeyCode::LeftShift}, Case{SDLK_LEFT, KeyCode::LeftArrow},
                          Case{SDLK_KP_PLUS, KeyCode::KeypadPlus}, Case{SDLK_MINUS, KeyCode::Minus},
                          Case{SDLK_F5, KeyCode::F5}, Case{SDLK_SPACE, KeyCode::Space}}) {
        SCOPED_TRACE(KeyName(c.key));
        InputState state;
        SdlInput input(state);
        input.HandleEvent(Key(SDL_KEYDOWN, c.sym));
        EXPECT_TRUE(state.GetKeyDown(c.key));
        // A new frame clears the press edge; without it the check after the repeat would still see
        // the first press.
        state.BeginFrame();
        // The system's key repeat is not a new press.
        input.HandleEvent(Key(SDL_KEYDOWN, c.sym, true));
        EXPECT_FALSE(state.GetKeyDown(c.key));
        input.HandleEvent(Key(SDL_KEYUP, c.sym));
        EXPECT_TRUE(state.GetKeyUp(c.key));
    }
}

TEST(SdlInput, MouseButtonsWheelAndTheMouseMadeFromAFinger) {
    InputState state;
    SdlInput input(state);
    input.HandleEvent(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 30, 40));
    // SDL numbers the right button 3, the engine 1.
    EXPECT_TRUE(state.GetMouseButtonDown(1));
    EXPECT_EQ(state.mousePosition(), Vec2(30, 40));

    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.preciseY = 1;
    // A flipped wheel reports the opposite sign, so a preciseY of 1 has to come out as -1.
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    input.HandleEvent(wheel);
    EXPECT_EQ(state.mouseScrollDelta(), Vec2(0, -1));

    // A left click is touch 0, unless SDL made it up from a finger.
    input.HandleEvent(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 30, 40, SDL_TOUCH_MOUSEID));
    EXPECT_TRUE(state.GetMouseButton(0));
    EXPECT_EQ(state.touchCount(), 0);
    // The made-up press is released first, so the real click that follows is a press of its own.
    input.HandleEvent(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 30, 40, SDL_TOUCH_MOUSEID));
    input.HandleEvent(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 31, 41));
    ASSERT_EQ(state.touchCount(), 1);
    EXPECT_EQ(state.GetTouch(0).position, Vec2(31, 41));
}

TEST(SdlInput, FingersInPixelsWithSmallIds) {
    InputState state;
    state.SetScreenSize(1000, 500);
    SdlInput input(state);
    input.HandleEvent(Finger(SDL_FINGERDOWN, 987654, 0.5f, 0.5f));
    input.HandleEvent(Finger(SDL_FINGERDOWN, 123, 0.1f, 0.2f));
    ASSERT_EQ(state.touchCount(), 2);
    // The SDL ids 987654 and 123 become 0 and 1, in order of touching. Positions scale with the
    // screen: 0.5 of 1000 and 0.5 of 500 give (500, 250).
    EXPECT_EQ(state.GetTouch(0).fingerId, 0);
    EXPECT_EQ(state.GetTouch(0).position, Vec2(500, 250));
    EXPECT_EQ(state.GetTouch(1).fingerId, 1);
    EXPECT_EQ(state.GetTouch(1).position, Vec2(100, 100));

    state.BeginFrame();
    input.HandleEvent(Finger(SDL_FINGERMOTION, 123, 0.2f, 0.2f));
    EXPECT_EQ(state.GetTouch(1).phase, TouchPhase::Moved);
    // x went from 0.1 to 0.2 of 1000 pixels, a step of 100; y did not change.
    EXPECT_EQ(state.GetTouch(1).deltaPosition, Vec2(100, 0));
    input.HandleEvent(Finger(SDL_FINGERUP, 987654, 0.5f, 0.5f));
    EXPECT_EQ(state.GetTouch(0).phase, TouchPhase::Ended);
    // An unknown finger's motion is ignored.
    input.HandleEvent(Finger(SDL_FINGERMOTION, 5, 0.9f, 0.9f));
    // The finger lifted in this frame still counts beside the moving one, and finger 5 adds no
    // touch.
    EXPECT_EQ(state.touchCount(), 2);
}

TEST(SdlInput, WindowEvents) {
    InputState state;
    SdlInput input(state);
    input.HandleEvent(Key(SDL_KEYDOWN, SDLK_d));

    SDL_Event resize{};
    resize.type = SDL_WINDOWEVENT;
    resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    resize.window.data1 = 800;
    resize.window.data2 = 600;
    input.HandleEvent(resize);
    EXPECT_TRUE(state.screenResized());
    EXPECT_EQ(state.screenWidth(), 800);
    EXPECT_EQ(state.screenHeight(), 600);

    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    input.HandleEvent(focus);
    // No key-up event came: losing the focus is enough to let go of a held key.
    EXPECT_FALSE(state.GetKey(KeyCode::D));

    EXPECT_FALSE(state.quitRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    input.HandleEvent(quit);
    EXPECT_TRUE(state.quitRequested());
    state.BeginFrame();
    EXPECT_TRUE(state.quitRequested());
    EXPECT_FALSE(state.screenResized());
}
