#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/input/InputScript.h"
#include "engine/input/InputState.h"

class AudioDevice;
class InputScriptPlayer;
class RenderDevice;
class RenderSystem;
class SdlInput;
class UiRenderer;
class World;

// The backends of one run. With a window: the SDL window drawn every frame, its events read
// into the input, the sound device. Headless: no window, silent sound on the same clock, an
// offscreen picture only when a screenshot is asked for, and the input fed by a script.
class Platform {
public:
    struct Options {
        bool headless = false;
        // A screenshot will be asked for at the end (headless runs draw only then).
        bool screenshot = false;
        // A script of input events to play (none: no script).
        std::optional<InputScript> inputScript;
        // The window's pointer, keys and focus reach the game. Off, a window run takes its input
        // from the script alone (only closing the window is heard): the same on any machine.
        bool windowInput = true;
    };

    explicit Platform(const Options& options);
    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    // No window after all when none could be opened.
    bool headless() const { return headless_; }

    // Hooks input, sound and drawing into the world's frames.
    void Attach(World& world);
    // Writes the last frame as PNG; a headless run draws it now. False (logged) on failure.
    bool SaveScreenshot(const std::string& path);

    InputState& input() { return input_; }
    RenderSystem* renderSystem() { return render_.get(); }

private:
    bool headless_;
    std::unique_ptr<RenderDevice> device_;
    std::unique_ptr<AudioDevice> audio_;
    InputState input_;
    // What the window's events say when they do not reach the game: only a request to close is read.
    InputState windowOnly_;
    std::unique_ptr<SdlInput> sdlInput_;
    std::unique_ptr<InputScriptPlayer> script_;
    std::unique_ptr<RenderSystem> render_;
    std::unique_ptr<UiRenderer> ui_;
    World* world_ = nullptr;
};
