#pragma once
#include <chrono>
#include <cstdint>
#include <string>

// The screen's orientation, numbered as the game stores it.
enum class ScreenOrientation {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    AutoRotation = 5,
};

// The orientations that automatic rotation may turn to.
struct AutoRotationPermissions {
    bool portrait = false;
    bool portraitUpsideDown = false;
    bool landscapeLeft = true;
    bool landscapeRight = true;
};

// The part of the screen not covered by notches and rounded corners, in pixels.
struct SafeArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Facts about the device and the application.
struct DeviceFacts {
    int screenWidth = 1280;
    int screenHeight = 720;
    SafeArea safeArea;                    // a width of 0 means the whole screen
    std::string systemLanguage = "English";   // an English language name: "German", "ChineseSimplified", "Unknown"
    std::string operatingSystem;
    std::string deviceModel;
    int systemMemoryMB = 0;
    int graphicsMemoryMB = 0;
    std::string graphicsDeviceName;
    std::string graphicsDeviceVendor;
    std::string graphicsDeviceVersion;
    std::string productName = "towerdefence";
    std::string applicationVersion;
    int buildCode = 0;
    std::string engineVersion;
};

// Device and application facts, the screen's orientation settings, quitting, opening a URL and
// the system clock.
class IDeviceInfo {
public:
    virtual ~IDeviceInfo() = default;
    virtual const DeviceFacts& Facts() const = 0;
    // The engine reports the window's size and its graphics device as it learns them.
    virtual void SetScreenSize(int width, int height) = 0;
    virtual void SetGraphicsDevice(const std::string& name, const std::string& vendor, const std::string& version,
                                   int memoryMB) = 0;
    virtual SafeArea ScreenSafeArea() const = 0;
    // An identifier of this device, the same at every start with the same profile.
    virtual std::string DeviceId() const = 0;

    // The orientation asked for; with AutoRotation, the one the screen's shape gives.
    virtual ScreenOrientation Orientation() const = 0;
    virtual void SetOrientation(ScreenOrientation orientation) = 0;
    virtual AutoRotationPermissions AutoRotation() const = 0;
    virtual void SetAutoRotation(const AutoRotationPermissions& permissions) = 0;

    // Asks the application to end after the current frame.
    virtual void Quit() = 0;
    virtual bool QuitRequested() const = 0;
    virtual bool OpenUrl(const std::string& url) = 0;

    virtual std::chrono::system_clock::time_point Now() const = 0;
    // The local date and time as 100-nanosecond ticks since 0001-01-01 00:00.
    virtual std::int64_t NowTicks() const = 0;
    // The local year.
    virtual int Year() const = 0;
    virtual void Update() = 0;
};
