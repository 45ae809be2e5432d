/*
 * Gathers facts about the computer once at construction, then answers questions about screen,
 * orientation, language and time from them. The constructor takes the facts from the options or
 * reads them from the system, and loads or makes the device id. The engine later adds the screen
 * size and graphics device, which the safe area and orientation depend on. Time questions go
 * through Now and OffsetAt, so a replaced clock or offset affects ticks and year alike.
 */
#include "services/LocalDeviceInfo.h"

#include "engine/Log.h"
#include "services/ProfileFiles.h"
#include "services/RandomId.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <ctime>

namespace fs = std::filesystem;

namespace {

#ifdef TD_VERSION
constexpr const char* Version = TD_VERSION;
#else
constexpr const char* Version = "0.0.0";
#endif

// Ticks between 0001-01-01 and 1970-01-01.
constexpr std::int64_t UnixEpochTicks = 621355968000000000LL;

// The casts to unsigned char matter: isspace is undefined for negative char values, which bytes
// outside ASCII can be.
std::string Trim(std::string text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
    return text.substr(start);
}

// An unreadable file gives an empty text, the same as a blank first line. Without a newline, find
// gives npos and the whole text is taken.
std::string FirstLine(const fs::path& file) {
    std::optional<std::string> text = ProfileFiles::ReadBytes(file, nullptr, 4096);
    if (!text) return {};
    return Trim(text->substr(0, text->find('\n')));
}

std::string PrettySystemName() {
    std::optional<std::string> text = ProfileFiles::ReadBytes("/etc/os-release", nullptr, 65536);
    if (!text) return {};
    std::size_t at = text->find("PRETTY_NAME=");
    if (at == std::string::npos) return {};
    // 12 is the length of "PRETTY_NAME=". On a last line without a newline the computed length is
    // huge, and substr stops at the end of the text.
    std::string value = text->substr(at + 12, text->find('\n', at) - at - 12);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')) value = value.substr(1, value.size() - 2);
    return value;
}

struct LanguageName {
    const char* code;
    const char* name;
};

// Codes are in lower case because LanguageOfLocale lowers the locale's code before comparing.
// Several codes may share a name, as he and iw do. Chinese is absent because its name depends on
// the region and is chosen before this table is searched.
constexpr LanguageName Languages[] = {
    {"af", "Afrikaans"}, {"ar", "Arabic"},    {"eu", "Basque"},     {"be", "Belarusian"}, {"bg", "Bulgarian"},
    {"ca", "Catalan"},   {"cs", "Czech"},     {"da", "Danish"},     {"nl", "Dutch"},      {"en", "English"},
    {"et", "Estonian"},  {"fo", "Faroese"},   {"fi", "Finnish"},    {"fr", "French"},     {"de", "German"},
    {"el", "Greek"},     {"he", "Hebrew"},    {"iw", "Hebrew"},     {"hu", "Hungarian"},  {"is", "Icelandic"},
    {"id", "Indonesian"},{"it", "Italian"},   {"ja", "Japanese"},   {"ko", "Korean"},     {"lv", "Latvian"},
    {"lt", "Lithuanian"},{"nb", "Norwegian"}, {"nn", "Norwegian"},  {"no", "Norwegian"},  {"pl", "Polish"},
    {"pt", "Portuguese"},{"ro", "Romanian"},  {"ru", "Russian"},    {"sr", "SerboCroatian"}, {"hr", "SerboCroatian"},
    {"bs", "SerboCroatian"}, {"sk", "Slovak"}, {"sl", "Slovenian"}, {"es", "Spanish"},    {"sv", "Swedish"},
    {"th", "Thai"},      {"tr", "Turkish"},   {"uk", "Ukrainian"},  {"vi", "Vietnamese"}, {"hi", "Hindi"},
};

}  // namespace

// facts and opener are built from options, so options has to stay declared before them. An id file
// with malformed contents is overwritten with the new id; a missing one is created without an
// error in the log.
LocalDeviceInfo::LocalDeviceInfo(Options opts)
    : options(std::move(opts)), facts(options.facts ? *options.facts : ReadSystemFacts()),
      opener("xdg-open", options.spawn, options.openedUrlsFile) {
    fs::path idFile = options.profileFolder.empty() ? fs::path() : options.profileFolder / "device_id.txt";
    if (!idFile.empty()) {
        std::error_code ec;
        if (fs::exists(idFile, ec)) {
            std::string id = FirstLine(idFile);
            if (RandomId::IsHex32(id)) deviceId = id;
            else Log::Error("device id file \"" + idFile.string() + "\": not 32 hexadecimal digits; a new id is made");
        }
    }
    if (deviceId.empty()) {
        deviceId = RandomId::Hex32();
        if (!idFile.empty()) ProfileFiles::WriteBytes(idFile, deviceId + "\n");
    }
}

DeviceFacts LocalDeviceInfo::ReadSystemFacts() {
    DeviceFacts f;
    utsname u{};
    std::string kernel;
    if (uname(&u) == 0) kernel = std::string(u.sysname) + " " + u.release + " " + u.machine;
    std::string pretty = PrettySystemName();
    f.operatingSystem = pretty.empty() ? kernel : pretty + ", " + kernel;
    std::string vendor = FirstLine("/sys/devices/virtual/dmi/id/sys_vendor");
    std::string product = FirstLine("/sys/devices/virtual/dmi/id/product_name");
    f.deviceModel = Trim(vendor + " " + product);
    if (f.deviceModel.empty()) f.deviceModel = "PC";
    // sysconf gives -1 for a value it cannot tell, and the memory then keeps its default. The
    // product is computed as long long to avoid overflow: 4194304 pages of 4096 bytes give 16384
    // MB.
    long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0)
        f.systemMemoryMB = static_cast<int>(static_cast<long long>(pages) * pageSize / (1024 * 1024));
    f.systemLanguage = LanguageOfLocale(LocaleOfEnvironment());
    f.applicationVersion = Version;
    f.buildCode = BuildCodeOf(Version);
    f.engineVersion = Version;
    return f;
}

std::string LocalDeviceInfo::LocaleOfEnvironment() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // A variable that is set but empty counts as unset, and the next one is tried.
        if (value && *value) return value;
    }
    return "C";
}

// Cuts the encoding and modifier, then splits language from region, so "pt-BR" and "pt_BR.UTF-8"
// both become pt and BR. An empty base, as in ".UTF-8", counts as English.
std::string LocalDeviceInfo::LanguageOfLocale(std::string_view locale) {
    std::string_view base = locale.substr(0, locale.find_first_of(".@"));
    if (base.empty() || base == "C" || base == "POSIX") return "English";
    std::size_t split = base.find_first_of("_-");
    std::string language(base.substr(0, split));
    std::string region(split == std::string_view::npos ? std::string_view() : base.substr(split + 1));
    for (char& c : language) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : region) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Taiwan, Hong Kong, Macau and the script tag Hant select traditional characters; "zh_CN" and
    // a bare "zh" give simplified.
    if (language == "zh")
        return region == "TW" || region == "HK" || region == "MO" || region == "HANT" ? "ChineseTraditional"
                                                                                     : "ChineseSimplified";
    for (const LanguageName& l : Languages)
        if (language == l.code) return l.name;
    return "Unknown";
}

// Reading stops at the first part that is not a number or is not followed by a dot, and the
// remaining parts stay 0: "1.12.3" gives 11203, "2.5" gives 20500 and "1.4.2-beta" gives 10402.
// Codes sort like versions only while minor and patch stay below 100.
int LocalDeviceInfo::BuildCodeOf(std::string_view version) {
    int parts[3] = {0, 0, 0};
    const char* p = version.data();
    const char* end = version.data() + version.size();
    for (int i = 0; i < 3 && p < end; ++i) {
        auto [next, ec] = std::from_chars(p, end, parts[i]);
        if (ec != std::errc()) break;
        p = next;
        if (p < end && *p == '.') ++p;
        else break;
    }
    return parts[0] * 10000 + parts[1] * 100 + parts[2];
}

void LocalDeviceInfo::SetScreenSize(int width, int height) {
    // Both sides have to be positive; otherwise the previous size stays whole.
    if (width <= 0 || height <= 0) {
        Log::Warning("device: screen size " + std::to_string(width) + " x " + std::to_string(height) + " ignored");
        return;
    }
    facts.screenWidth = width;
    facts.screenHeight = height;
}

void LocalDeviceInfo::SetGraphicsDevice(const std::string& name, const std::string& vendor, const std::string& version,
                                        int memoryMB) {
    facts.graphicsDeviceName = name;
    facts.graphicsDeviceVendor = vendor;
    facts.graphicsDeviceVersion = version;
    facts.graphicsMemoryMB = memoryMB > 0 ? memoryMB : 0;
}

// Without a usable safe area the whole screen counts as safe, computed at each call so that it
// follows later size changes.
SafeArea LocalDeviceInfo::ScreenSafeArea() const {
    const SafeArea& s = facts.safeArea;
    if (s.width <= 0 || s.height <= 0) return SafeArea{0, 0, facts.screenWidth, facts.screenHeight};
    return s;
}

// A fixed orientation is returned as it is; otherwise the screen's shape decides, with a square
// counting as landscape. The left and upright variants win unless only their opposite is
// permitted, so with both landscape directions forbidden the answer is still LandscapeLeft.
ScreenOrientation LocalDeviceInfo::Orientation() const {
    if (orientation != ScreenOrientation::AutoRotation && orientation != ScreenOrientation::Unknown) return orientation;
    bool landscape = facts.screenWidth >= facts.screenHeight;
    if (landscape) return autoRotation.landscapeLeft || !autoRotation.landscapeRight ? ScreenOrientation::LandscapeLeft
                                                                                    : ScreenOrientation::LandscapeRight;
    return autoRotation.portrait || !autoRotation.portraitUpsideDown ? ScreenOrientation::Portrait
                                                                     : ScreenOrientation::PortraitUpsideDown;
}

std::chrono::system_clock::time_point LocalDeviceInfo::Now() const {
    return options.clock ? options.clock() : std::chrono::system_clock::now();
}

// The offset is looked up for the given moment because daylight saving changes it during the year.
// If the conversion fails, UTC is used.
std::chrono::seconds LocalDeviceInfo::OffsetAt(std::chrono::system_clock::time_point time) const {
    if (options.utcOffset) return options.utcOffset(time);
    std::time_t t = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    if (!localtime_r(&t, &local)) return std::chrono::seconds(0);
    return std::chrono::seconds(local.tm_gmtoff);
}

std::int64_t LocalDeviceInfo::TicksOf(std::chrono::system_clock::time_point time, std::chrono::seconds utcOffset) {
    using namespace std::chrono;
    // floor rounds toward the past before 1970 too, where a plain cast would round toward zero.
    // One second after the Unix epoch with an offset of one hour adds 3601 seconds, or 36010000000
    // ticks.
    auto ticks = floor<duration<std::int64_t, std::ratio<1, 10000000>>>(time.time_since_epoch() + utcOffset);
    return UnixEpochTicks + ticks.count();
}

std::int64_t LocalDeviceInfo::NowTicks() const {
    // The clock is read once, so the time and its offset belong to the same moment.
    auto now = Now();
    return TicksOf(now, OffsetAt(now));
}

int LocalDeviceInfo::Year() const {
    using namespace std::chrono;
    auto now = Now();
    // The offset is added before the date is taken: 23:30 UTC on 31 December with an offset of one
    // hour already belongs to the next year.
    year_month_day date{floor<days>(now + OffsetAt(now))};
    return int(date.year());
}
