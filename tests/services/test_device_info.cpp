/*
 * Tests LocalDeviceInfo with the outside world replaced through its Options: a fixed clock and
 * zone offset, a scratch profile folder, and a spawn function that records instead of starting
 * programs. The static helpers for locale, build code and ticks are checked against tables. A few
 * tests do touch the real machine, namely the current year, the system facts and UrlOpener, and
 * these check only what holds on any host.
 */
#include "services/LocalDeviceInfo.h"

#include "engine/Log.h"
#include "services/ProfileFiles.h"
#include "services/RandomId.h"
#include "services/ServiceTestUtil.h"

#include <gtest/gtest.h>

#include "engine/Application.h"

namespace {

using namespace std::chrono;

system_clock::time_point Utc(int y, unsigned m, unsigned d, int hh = 0, int mm = 0, int ss = 0) {
    return sys_days{year{y} / month{m} / day{d}} + hours(hh) + minutes(mm) + seconds(ss);
}

// Clock and zone offset are both captured by value, so results depend neither on the machine's
// time nor on its zone, and the options may outlive this call.
LocalDeviceInfo::Options Fixed(system_clock::time_point now, seconds offset) {
    LocalDeviceInfo::Options o;
    o.facts = DeviceFacts{};
    o.clock = [now] { return now; };
    o.utcOffset = [offset](system_clock::time_point) { return offset; };
    return o;
}

}  // namespace

TEST(DeviceInfo, TheSystemLanguageIsNamedFromTheLocale) {
    struct Case { const char* locale; const char* language; };
    // Encoding and modifier are ignored, and "_" and "-" both separate the region. The region
    // matters for Chinese, where CN and TW give different names. "C", "POSIX" and an empty locale
    // count as English, whereas a language without a name here, even a real one such as fa, is
    // "Unknown".
    for (Case c : {Case{"de_DE.UTF-8", "German"}, Case{"en_US.UTF-8", "English"}, Case{"ru_RU", "Russian"},
                   Case{"fr_CA.UTF-8@euro", "French"}, Case{"pt-BR", "Portuguese"}, Case{"zh_CN.UTF-8", "ChineseSimplified"},
                   Case{"zh_TW.UTF-8", "ChineseTraditional"}, Case{"nb_NO", "Norwegian"}, Case{"C", "English"},
                   Case{"POSIX", "English"}, Case{"C.UTF-8", "English"}, Case{"", "English"}, Case{"xx_YY", "Unknown"},
                   Case{"fa_IR", "Unknown"}}) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(LocalDeviceInfo::LanguageOfLocale(c.locale), c.language);
    }
}

TEST(DeviceInfo, TheBuildCodeComesFromTheVersion) {
    struct Case { const char* version; int code; };
    // Major * 10000 + minor * 100 + patch: 2.13.4 gives 20000 + 1300 + 4 = 21304. Absent parts
    // count as 0, but an unreadable major makes the whole code 0, so "x.1" isn't 100.
    for (Case c : {Case{"1.0.0", 10000}, Case{"2.13.4", 21304}, Case{"3", 30000}, Case{"", 0}, Case{"x.1", 0}}) {
        SCOPED_TRACE(c.version);
        EXPECT_EQ(LocalDeviceInfo::BuildCodeOf(c.version), c.code);
    }
}

TEST(DeviceInfo, TicksCountLocalTimeInHundredsOfNanosecondsSinceYearOne) {
    struct Case { system_clock::time_point time; seconds offset; std::int64_t ticks; };
    // A tick is 100 ns, so an hour of offset adds 3600 * 10,000,000 = 36,000,000,000. The 250 ns
    // of the last case are 2.5 ticks and come out as 2, cut off rather than rounded up.
    for (Case c : {Case{Utc(1970, 1, 1), seconds(0), 621355968000000000LL},
                   Case{Utc(1970, 1, 1), hours(1), 621355968000000000LL + 36000000000LL},
                   Case{Utc(2024, 1, 1), seconds(0), 638396640000000000LL},
                   Case{Utc(2024, 5, 1, 8, 30, 15), hours(2), 638501562150000000LL},
                   Case{Utc(2024, 1, 1) + nanoseconds(250), seconds(0), 638396640000000002LL}}) {
        EXPECT_EQ(LocalDeviceInfo::TicksOf(c.time, c.offset), c.ticks);
        LocalDeviceInfo device(Fixed(c.time, c.offset));
        EXPECT_EQ(device.NowTicks(), c.ticks);
        // Now keeps the clock's own time; the offset goes into the ticks only.
        EXPECT_EQ(device.Now(), c.time);
    }
}

TEST(DeviceInfo, TheYearIsTheLocalOne) {
    struct Case { seconds offset; int year; };
    // At 23:30 UTC on 31 December an offset of one hour gives 00:30 on 1 January 2024, while five
    // hours back it is 18:30, still in 2023.
    for (Case c : {Case{seconds(0), 2023}, Case{hours(1), 2024}, Case{hours(-5), 2023}}) {
        LocalDeviceInfo device(Fixed(Utc(2023, 12, 31, 23, 30), c.offset));
        EXPECT_EQ(device.Year(), c.year);
    }
    LocalDeviceInfo system;
    int year = int(year_month_day{floor<days>(system_clock::now())}.year());
    // The expected year is in UTC and the device's is local, so around New Year they may differ by
    // one.
    EXPECT_NEAR(system.Year(), year, 1);
}

TEST(DeviceInfo, TheDeviceIdIsStablePerProfile) {
    TempFolder profile;
    LocalDeviceInfo::Options o;
    o.profileFolder = profile.Path();
    o.facts = DeviceFacts{};
    // Each call builds a new object, so an equal id can only come from the profile folder, not
    // from memory.
    std::string id = LocalDeviceInfo(o).DeviceId();
    EXPECT_TRUE(RandomId::IsHex32(id));
    EXPECT_EQ(LocalDeviceInfo(o).DeviceId(), id);

    TempFolder other;
    LocalDeviceInfo::Options elsewhere = o;
    elsewhere.profileFolder = other.Path();
    EXPECT_NE(LocalDeviceInfo(elsewhere).DeviceId(), id);

    // A damaged id file must cost one logged error and a new id, which is saved so that the next
    // start finds it.
    ASSERT_TRUE(ProfileFiles::WriteBytes(profile.Path() / "device_id.txt", "not an id\n"));
    Log::SetQuiet(true);
    int errors = Log::ErrorCount();
    std::string fresh = LocalDeviceInfo(o).DeviceId();
    Log::SetQuiet(false);
    EXPECT_EQ(Log::ErrorCount(), errors + 1);
    EXPECT_TRUE(RandomId::IsHex32(fresh));
    EXPECT_EQ(LocalDeviceInfo(o).DeviceId(), fresh) << "the new id is kept";
}

TEST(DeviceInfo, AUrlIsHandedToTheOpenerAsOneArgument) {
    std::vector<std::vector<std::string>> spawned;
    LocalDeviceInfo::Options o;
    o.facts = DeviceFacts{};
    // Stands in for the real start of a program, so the test opens no browser and can inspect the
    // exact arguments.
    o.spawn = [&](const std::vector<std::string>& argv) {
        spawned.push_back(argv);
        return true;
    };
    LocalDeviceInfo device(o);
    struct Case { const char* url; bool opened; };
    Log::SetQuiet(true);
    // Accepted are http, https and mailto, in either letter case, with something after the prefix.
    // An address with a raw space or a line break is refused, as is text starting with "-", which
    // the opener could take for an option. "$(reboot)" may pass, because it arrives as plain text
    // inside a single argument.
    for (Case c : {Case{"https://store.example/app?id=td&x=1;rm -rf", false},
                   Case{"https://store.example/app?id=td&x=$(reboot)", true},
                   Case{"HTTP://example.org/", true},
                   Case{"mailto:support@example.org?subject=Hi%20there&body=a%20b", true},
                   Case{"", false}, Case{"-help", false}, Case{"--version", false},
                   Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false},
                   Case{"https://example.org/\nsecond", false}, Case{"https://", false}, Case{"mailto:", false},
                   Case{"example.org", false}}) {
        SCOPED_TRACE(c.url);
        std::size_t before = spawned.size();
        EXPECT_EQ(device.OpenUrl(c.url), c.opened);
        // A refused address must not reach spawn at all, so the count stays as it was.
        ASSERT_EQ(spawned.size(), before + (c.opened ? 1 : 0));
        if (c.opened) {
            EXPECT_EQ(spawned.back(), (std::vector<std::string>{"xdg-open", c.url}));
        }
    }
    Log::SetQuiet(false);
}

TEST(DeviceInfo, TheOpenerIsStartedDirectlyAndCollected) {
    UrlOpener works("true");
    EXPECT_TRUE(works.Open("https://example.org/"));
    // The command "true" ends at once, but Running falls to 0 only when an Update collects the
    // finished process, hence the loop.
    EXPECT_TRUE(PumpUntil([&] { works.Update(); }, [&] { return works.Running() == 0; }, 10));

    UrlOpener missing("td-no-such-opener");
    Log::SetQuiet(true);
    int errors = Log::ErrorCount();
    // A program that can't be started is reported by Open itself, with no Update needed, and
    // leaves nothing to collect.
    EXPECT_FALSE(missing.Open("https://example.org/"));
    Log::SetQuiet(false);
    EXPECT_EQ(Log::ErrorCount(), errors + 1);
    EXPECT_EQ(missing.Running(), 0u);
}

TEST(DeviceInfo, OrientationSafeAreaAndQuit) {
    LocalDeviceInfo::Options o;
    o.facts = DeviceFacts{};
    LocalDeviceInfo device(o);
    EXPECT_EQ(device.Orientation(), ScreenOrientation::LandscapeLeft);
    device.SetAutoRotation(AutoRotationPermissions{true, true, false, true});
    EXPECT_EQ(device.Orientation(), ScreenOrientation::LandscapeRight);
    device.SetScreenSize(720, 1280);
    // 720 by 1280 is taller than wide, so the reported orientation follows the screen's shape.
    EXPECT_EQ(device.Orientation(), ScreenOrientation::Portrait);
    device.SetOrientation(ScreenOrientation::LandscapeLeft);
    // An orientation set explicitly wins over the screen's shape, and the size in the safe area
    // isn't swapped to match it.
    EXPECT_EQ(device.Orientation(), ScreenOrientation::LandscapeLeft);
    SafeArea s = device.ScreenSafeArea();
    EXPECT_EQ(s.width, 720);
    EXPECT_EQ(s.height, 1280);
    device.SetGraphicsDevice("Mesa llvmpipe", "Mesa", "OpenGL 4.5", 1024);
    EXPECT_EQ(device.Facts().graphicsMemoryMB, 1024);
    EXPECT_FALSE(device.QuitRequested());
    device.Quit();
    EXPECT_TRUE(device.QuitRequested());
    // The reset goes to Application, not to this device, so that the quit request doesn't carry
    // over into later tests.
    Application::ResetQuit();
}

TEST(DeviceInfo, TheSystemFactsAreFilledIn) {
    DeviceFacts f = LocalDeviceInfo::ReadSystemFacts();
    EXPECT_GT(f.systemMemoryMB, 0);
    EXPECT_FALSE(f.operatingSystem.empty());
    EXPECT_FALSE(f.deviceModel.empty());
    // TD_VERSION comes from the build, so version and build code can be compared exactly, while
    // the host's own values are only checked for being present.
    EXPECT_EQ(f.applicationVersion, TD_VERSION);
    EXPECT_EQ(f.buildCode, LocalDeviceInfo::BuildCodeOf(TD_VERSION));
    EXPECT_FALSE(f.systemLanguage.empty());
}
