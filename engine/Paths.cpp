/*
 * Works out the folders the game uses from optional overrides, the environment and build-time
 * defaults. The overrides sit in one process-wide state behind a mutex: setters make a path
 * absolute before taking the lock, getters return copies made under it, and an empty override
 * stands for the default. ProfileDir also creates its folder, and ProfileFile builds on it after
 * checking the name. The mutex is not recursive, so code holding it must not call a method that
 * locks it again.
 */
#include "engine/Paths.h"

#include "engine/Log.h"

#include <cstdlib>
#include <mutex>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct PathState {
    std::mutex mutex;
    fs::path profileOverride;
    fs::path dataOverride;
    fs::path generatedOverride;
    // The profile folder last made sure of, so it is created once and not at every call.
    fs::path profileEnsured;
};

// Built at the first call, so it is ready even for code that runs during static initialization.
PathState& State() {
    static PathState state;
    return state;
}

fs::path HomeDir() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    // An unset or empty HOME falls through to the account database. If that names no folder
    // either, the empty result makes DefaultProfileDir use the working folder.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return {};
}

// An override is kept absolute so a later change of the working folder does not move it.
fs::path Absolute(const fs::path& dir) {
    // Empty has to stay empty, because the getters read it as "no override".
    if (dir.empty()) return {};
    std::error_code ec;
    fs::path absolute = fs::absolute(dir, ec);
    return ec ? dir : absolute;
}

}  // namespace

fs::path Paths::DefaultProfileDir() {
    // The XDG rules say a relative XDG_DATA_HOME is to be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "towerdefence";
    fs::path home = HomeDir();
    if (home.empty()) {
        Log::Warning("profile folder: neither XDG_DATA_HOME nor a home folder is known; using the current folder");
        return fs::current_path() / ".towerdefence";
    }
    return home / ".local" / "share" / "towerdefence";
}

fs::path Paths::ProfileDir() {
    PathState& s = State();
    std::lock_guard lock(s.mutex);
    // DefaultProfileDir takes no lock, so it can be called while the mutex is held.
    fs::path dir = s.profileOverride.empty() ? DefaultProfileDir() : s.profileOverride;
    if (dir != s.profileEnsured) {
        std::error_code ec;
        fs::create_directories(dir, ec);
        if (ec || !fs::is_directory(dir, ec))
            Log::Error("profile folder \"" + dir.string() + "\" cannot be created: " + ec.message());
        // Remembered even on failure so the error is logged once, not at every call.
        s.profileEnsured = dir;
    }
    return dir;
}

void Paths::SetProfileDir(const fs::path& dir) {
    fs::path absolute = Absolute(dir);
    std::lock_guard lock(State().mutex);
    State().profileOverride = absolute;
}

fs::path Paths::ProfileFile(std::string_view name) {
    fs::path relative(name);
    if (!IsContainedRelative(relative)) {
        Log::Error("profile file \"" + std::string(name) + "\" leaves the profile folder; using \"" +
                   relative.filename().string() + "\"");
        relative = relative.filename();
    }
    return ProfileDir() / relative;
}

fs::path Paths::DataDir() {
    std::lock_guard lock(State().mutex);
    return State().dataOverride.empty() ? fs::path(TD_DATA_DIR) : State().dataOverride;
}

void Paths::SetDataDir(const fs::path& dir) {
    std::error_code ec;
    // A missing folder is only warned about; the override is set all the same.
    if (!dir.empty() && !fs::is_directory(dir, ec))
        Log::Warning("data folder \"" + dir.string() + "\" does not exist");
    fs::path absolute = Absolute(dir);
    std::lock_guard lock(State().mutex);
    State().dataOverride = absolute;
}

fs::path Paths::GeneratedDir() {
    std::lock_guard lock(State().mutex);
    return State().generatedOverride.empty() ? fs::path(TD_GENERATED_DIR) : State().generatedOverride;
}

void Paths::SetGeneratedDir(const fs::path& dir) {
    fs::path absolute = Absolute(dir);
    std::lock_guard lock(State().mutex);
    State().generatedOverride = absolute;
}

void Paths::ResetToDefaults() {
    PathState& s = State();
    std::lock_guard lock(s.mutex);
    s.profileOverride.clear();
    s.dataOverride.clear();
    s.generatedOverride.clear();
    // Forgetting this makes the next ProfileDir call create the folder again, even at the same
    // path.
    s.profileEnsured.clear();
}

bool Paths::IsContainedRelative(const fs::path& name) {
    if (name.empty() || name.has_root_path()) return false;
    // Whole components are compared: "a..b/c" passes, while "a/../b" is refused although it would
    // end up inside.
    for (const fs::path& part : name)
        if (part == "..") return false;
    return true;
}
