/*
 * Translates SDL events into calls on an InputState. PollEvents drains SDL's queue and passes each
 * event to HandleEvent, which converts keys, buttons, wheel direction and finger positions into
 * the terms InputState uses. The fingers map ties SDL's finger ids to the small ids given out by
 * InputState; an entry lives from finger down to finger up, or until the window loses the focus.
 */
#include "engine/input/SdlInput.h"

#include <SDL.h>

namespace {

KeyCode KeyFromSdl(const SDL_Keysym& key) {
    SDL_Keycode sym = key.sym;
    // Letters, digits and F1 to F12 are consecutive in both enums, so an offset is enough: SDLK_d
    // lies 3 after SDLK_a and gives KeyCode::D. The key symbol is used, not the scancode, so
    // letters follow the keyboard layout.
    if (sym >= SDLK_a && sym <= SDLK_z) return KeyCode(int(KeyCode::A) + (sym - SDLK_a));
    if (sym >= SDLK_0 && sym <= SDLK_9) return KeyCode(int(KeyCode::Alpha0) + (sym - SDLK_0));
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return KeyCode(int(KeyCode::F1) + (sym - SDLK_F1));
    switch (sym) {
        case SDLK_KP_0: return KeyCode::Keypad0;
        case SDLK_KP_1: return KeyCode::Keypad1;
        case SDLK_KP_2: return KeyCode::Keypad2;
        case SDLK_KP_3: return KeyCode::Keypad3;
        case SDLK_KP_4: return KeyCode::Keypad4;
        case SDLK_KP_5: return KeyCode::Keypad5;
        case SDLK_KP_6: return KeyCode::Keypad6;
        case SDLK_KP_7: return KeyCode::Keypad7;
        case SDLK_KP_8: return KeyCode::Keypad8;
        case SDLK_KP_9: return KeyCode::Keypad9;
        case SDLK_KP_PLUS: return KeyCode::KeypadPlus;
        case SDLK_KP_MINUS: return KeyCode::KeypadMinus;
        case SDLK_KP_MULTIPLY: return KeyCode::KeypadMultiply;
        case SDLK_KP_DIVIDE: return KeyCode::KeypadDivide;
        case SDLK_KP_PERIOD: return KeyCode::KeypadPeriod;
        case SDLK_KP_ENTER: return KeyCode::KeypadEnter;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_ESCAPE: return KeyCode::Escape;
        // Android's back button arrives as AC Back; the game treats it as Escape.
        case SDLK_AC_BACK: return KeyCode::Escape;
        case SDLK_RETURN: return KeyCode::Return;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_DELETE: return KeyCode::Delete;
        case SDLK_INSERT: return KeyCode::Insert;
        case SDLK_HOME: return KeyCode::Home;
        case SDLK_END: return KeyCode::End;
        case SDLK_PAGEUP: return KeyCode::PageUp;
        case SDLK_PAGEDOWN: return KeyCode::PageDown;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_PLUS: return KeyCode::Plus;
        case SDLK_MINUS: return KeyCode::Minus;
        case SDLK_EQUALS: return KeyCode::Equals;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_LALT: return KeyCode::LeftAlt;
        case SDLK_RALT: return KeyCode::RightAlt;
        // InputState ignores None, so keys without a translation have no effect.
        default: return KeyCode::None;
    }
}

// SDL numbers the middle button before the right one, while InputState has right as 1 and middle
// as 2, so the numbers cannot just be shifted. Other buttons give -1, which InputState rejects.
int ButtonFromSdl(uint8_t button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        case SDL_BUTTON_X1: return 3;
        case SDL_BUTTON_X2: return 4;
        default: return -1;
    }
}

}  // namespace

// The count includes events that HandleEvent ignores.
int SdlInput::PollEvents() {
    int count = 0;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        HandleEvent(event);
        ++count;
    }
    return count;
}

// SDL gives finger positions as fractions of the window: x = 0.5 in a window 1280 wide is pixel
// 640. If the window cannot be found, the size last stored in the state is used.
Vec2 SdlInput::FingerPixels(uint32_t windowId, float x, float y) const {
    int w = state.screenWidth(), h = state.screenHeight();
    if (SDL_Window* window = windowId ? SDL_GetWindowFromID(windowId) : nullptr) SDL_GetWindowSize(window, &w, &h);
    return {x * float(w), y * float(h)};
}

void SdlInput::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            state.RequestQuit();
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                state.SetScreenSize(e.window.data1, e.window.data2);
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // The key-up events of a window in the background never come: let go of all.
                state.SetFocused(false);
                // The touches have just been canceled. Without their entries, later motion or up
                // events of those fingers find nothing and are dropped, instead of acting on an id
                // that a new touch may have taken.
                fingers.clear();
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                state.SetFocused(true);
            }
            break;
        case SDL_KEYDOWN:
            // Repeats come from a key being held down and are not new presses.
            if (!e.key.repeat) state.KeyDown(KeyFromSdl(e.key.keysym));
            break;
        case SDL_KEYUP:
            state.KeyUp(KeyFromSdl(e.key.keysym));
            break;
        case SDL_MOUSEMOTION:
            // SDL marks mouse events it makes from a finger with this id; the finger itself
            // arrives through the finger events below.
            state.MouseMove({float(e.motion.x), float(e.motion.y)}, e.motion.which == SDL_TOUCH_MOUSEID);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            bool fromTouch = e.button.which == SDL_TOUCH_MOUSEID;
            // The position goes in before the button, so a simulated touch begins or ends where
            // the button event happened and not at the last motion event.
            state.MouseMove({float(e.button.x), float(e.button.y)}, fromTouch);
            int button = ButtonFromSdl(e.button.button);
            if (e.type == SDL_MOUSEBUTTONDOWN)
                state.MouseButtonDown(button, fromTouch);
            else
                state.MouseButtonUp(button, fromTouch);
            break;
        }
        case SDL_MOUSEWHEEL: {
            float x = e.wheel.preciseX, y = e.wheel.preciseY;
            // A flipped wheel reports both axes with the opposite sign; negating them keeps y
            // positive away from the player.
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
                x = -x;
                y = -y;
            }
            state.AddWheel({x, y});
            break;
        }
        case SDL_FINGERDOWN: {
            // SDL's finger ids can be any large number, so the touch gets the lowest free id
            // instead: with finger 0 down, the next one is 1. The id must be fetched before
            // TouchDown, which makes it taken.
            int id = state.LowestFreeFingerId();
            fingers[e.tfinger.fingerId] = id;
            state.TouchDown(id, FingerPixels(e.tfinger.windowID, e.tfinger.x, e.tfinger.y));
            break;
        }
        case SDL_FINGERMOTION: {
            // A finger without an entry, such as one that was down when the focus was lost, is
            // ignored until it touches again.
            auto it = fingers.find(e.tfinger.fingerId);
            if (it != fingers.end())
                state.TouchMove(it->second, FingerPixels(e.tfinger.windowID, e.tfinger.x, e.tfinger.y));
            break;
        }
        case SDL_FINGERUP: {
            auto it = fingers.find(e.tfinger.fingerId);
            if (it != fingers.end()) {
                state.TouchUp(it->second, FingerPixels(e.tfinger.windowID, e.tfinger.x, e.tfinger.y));
                // The entry goes after its id has been used for the lift; the next touch of this
                // finger gets a new id.
                fingers.erase(it);
            }
            break;
        }
        default:
            break;
    }
}
