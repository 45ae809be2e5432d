#pragma once
#include "engine/Application.h"
#include "services/IDeviceInfo.h"
#include "services/UrlOpener.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

// The device facts of this computer: the system's own (memory, model, system, language from the
// locale) with the engine's screen and graphics device, or facts given whole (tests). The device
// identifier is made once per profile and kept in "device_id.txt". The clock and the opener of
// URLs can be replaced.
class LocalDeviceInfo : public IDeviceInfo {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    // The local time's offset from UTC at a moment.
    using UtcOffset = std::function<std::chrono::seconds(std::chrono::system_clock::time_point)>;

    struct Options {
        std::filesystem::path profileFolder;       // empty: a new identifier every start
        std::optional<DeviceFacts> facts;          // empty: read from the system
        Clock clock;                               // empty: the system clock
        UtcOffset utcOffset;                       // empty: the system's time zone
        UrlOpener::Spawn spawn;                    // empty: start the desktop's opener
        std::filesystem::path openedUrlsFile;      // where a headless run writes the links it opens
    };

    explicit LocalDeviceInfo(Options options = {});

    const DeviceFacts& Facts() const override { return facts; }
    void SetScreenSize(int width, int height) override;
    void SetGraphicsDevice(const std::string& name, const std::string& vendor, const std::string& version,
                           int memoryMB) override;
    SafeArea ScreenSafeArea() const override;
    std::string DeviceId() const override { return deviceId; }

    ScreenOrientation Orientation() const override;
    void SetOrientation(ScreenOrientation o) override { orientation = o; }
    AutoRotationPermissions AutoRotation() const override { return autoRotation; }
    void SetAutoRotation(const AutoRotationPermissions& p) override { autoRotation = p; }

    // Quitting ends the game loop after the current frame.
    void Quit() override { Application::Quit(); }
    bool QuitRequested() const override { return Application::IsQuitRequested(); }
    bool OpenUrl(const std::string& url) override { return opener.Open(url); }

    std::chrono::system_clock::time_point Now() const override;
    std::int64_t NowTicks() const override;
    int Year() const override;
    void Update() override { opener.Update(); }

    // The facts this system gives (screen and graphics device at their defaults).
    static DeviceFacts ReadSystemFacts();
    // The English name of the language of a locale such as "de_DE.UTF-8": "German"; the C and
    // POSIX locales give "English", a language without a name here "Unknown".
    static std::string LanguageOfLocale(std::string_view locale);
    // The locale the system's messages use: LC_ALL, else LC_MESSAGES, else LANG.
    static std::string LocaleOfEnvironment();
    // The build code of a version "major.minor.patch": major × 10000 + minor × 100 + patch.
    static int BuildCodeOf(std::string_view version);
    // 100-ns ticks since 0001-01-01 of a moment shifted by a UTC offset.
    static std::int64_t TicksOf(std::chrono::system_clock::time_point time, std::chrono::seconds utcOffset);

private:
    std::chrono::seconds OffsetAt(std::chrono::system_clock::time_point time) const;

    Options options;
    DeviceFacts facts;
    std::string deviceId;
    ScreenOrientation orientation = ScreenOrientation::AutoRotation;
    AutoRotationPermissions autoRotation;
    UrlOpener opener;
};
