#include "app/Platform.h"

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/audio/AudioDevice.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputScriptPlayer.h"
#include "engine/input/SdlInput.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameMixer.h"
#include "engine/scene/RenderSystem.h"
#include "engine/scene/Sprites.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiRenderer.h"
#include "engine/ui/UiSystem.h"

namespace {
constexpr int DefaultWidth = 1280, DefaultHeight = 720;

// An X or Wayland display to open a window on.
bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(name); value && *value) return true;
    return false;
}
}  // namespace

Platform::Platform(const Options& options) : headless_(options.headless) {
    // Without a display SDL would still open a window on one of its own drivers, on the real
    // clock: no player could see it.
    if (!headless_ && !HasDisplay()) {
        Log::Info("no display: running headless");
        headless_ = true;
    }
    if (!headless_) {
        device_ = RenderDevice::OpenWindow();
        if (!device_) {
            Log::Warning("no window could be opened; running headless");
            headless_ = true;
        }
    }
    Application::SetHeadless(headless_);
    if (headless_ && options.screenshot) device_ = RenderDevice::CreateOffscreen(DefaultWidth, DefaultHeight);
    // A window keeps a copy of its frames only when one is to be written.
    if (device_ && options.screenshot) device_->SetCaptureFrames(true);

    audio_ = AudioDevice::Open(!headless_);
    AudioDevice::SetMain(audio_.get());
    GameMixer::SetUp(audio_->mixer());

    Input::SetState(&input_);
    input_.SetScreenSize(device_ ? device_->OutputWidth() : DefaultWidth,
                         device_ ? device_->OutputHeight() : DefaultHeight);
    if (!headless_) sdlInput_ = std::make_unique<SdlInput>(options.windowInput ? input_ : windowOnly_);
    if (options.inputScript) {
        // World points go through the main camera at the moment each event is due.
        script_ = std::make_unique<InputScriptPlayer>(*options.inputScript, [](Vec2 world) {
            Camera* camera = Camera::main();
            return camera ? camera->WorldToScreenPoint(world) : world;
        });
    }
}

Platform::~Platform() {
    render_.reset();
    ui_.reset();
    Input::SetState(nullptr);
    if (AudioDevice::Main() == audio_.get()) AudioDevice::SetMain(nullptr);
}

void Platform::Attach(World& world) {
    world_ = &world;
    world.AddFrameStartHook([this, &world] {
        // The time since the previous frame: this frame's clocks have not moved yet.
        Input::BeginFrame(Time::unscaledDeltaTime());
        if (sdlInput_) {
            sdlInput_->PollEvents();
            if (input_.quitRequested() || windowOnly_.quitRequested()) Application::Quit();
        }
        if (device_) input_.SetScreenSize(device_->OutputWidth(), device_->OutputHeight());
        if (script_) script_->Feed(input_, static_cast<int>(world.time().frameCount - 1), world.time().unscaledTime);
        // The window's focus is the application's place in front of the player.
        if (input_.focusChanged()) world.SendApplicationPause(!input_.focused());
        audio_->Update(Time::unscaledDeltaTime());
        // World canvases (a tower's rings) take pointers through the main camera.
        if (EventSystem* events = EventSystem::ForWorld(world); events && !events->worldView.IsSet())
            events->worldView = Camera::MainWorldView();
    });
    // The user interface handles this frame's pointers once the input above has them.
    UiSystem::Install(world);
    world.AddDumpHook([this](nlohmann::json& out) { out["input"] = input_.Describe(); });
    if (device_) {
        render_ = std::make_unique<RenderSystem>(world, *device_);
        ui_ = std::make_unique<UiRenderer>(*device_, render_->text(), Sprites::Library());
        // The interface over the world: world canvases by the camera, then the screen canvases.
        render_->AddOverlay([this, &world](RenderDevice&, TextRenderer&) {
            Camera* camera = Camera::main();
            ui_->Draw(world, camera ? &camera->CurrentView() : nullptr);
        });
        // A headless run draws once, at the end, for its screenshot.
        if (!headless_) render_->DrawEachFrame();
    }
}

bool Platform::SaveScreenshot(const std::string& path) {
    if (!render_) {
        Log::Error("screenshot \"" + path + "\": nothing was drawn");
        return false;
    }
    if (headless_ || !world_ || world_->time().frameCount == 0) render_->DrawFrame();
    if (!device_->SaveLastFramePng(path)) return false;
    Log::Info("screenshot written to \"" + path + "\"");
    return true;
}
