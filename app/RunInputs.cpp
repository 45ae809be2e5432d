/*
 * Checks what the command line names on disk before the run starts, so that a wrong path is
 * reported in the log at once. CheckRunInputs covers the profile, the data, the notifications and
 * the remote settings, while LoadRunInputScript both checks and reads the input script. The folder
 * checks treat an empty path as an option that was not given and let it pass.
 */
#include "app/RunInputs.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "app/CommandLine.h"
#include "engine/Log.h"
#include "services/LocalPushNotifications.h"
#include "services/LocalRemoteSettings.h"

namespace fs = std::filesystem;

namespace {

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// The profile folder: made when missing; a file of that name or a folder that cannot be made
// would lose the player's data.
bool CheckProfile(const std::string& dir) {
    if (dir.empty()) return true;
    std::error_code ec;
    if (fs::exists(dir, ec) && !fs::is_directory(dir, ec)) {
        Log::Error("--profile " + Quoted(dir) + ": is a file, not a folder");
        return false;
    }
    // Missing parent folders are made as well. A folder that already exists is no error here, so
    // the result is judged by the error code and by what is on disk, not by the return value.
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
        Log::Error("--profile " + Quoted(dir) + ": the folder cannot be made (" + ec.message() + ")");
        return false;
    }
    return true;
}

// The data folder: the game's tables and levels must be there.
bool CheckData(const std::string& dir) {
    if (dir.empty()) return true;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        Log::Error("--data " + Quoted(dir) + ": no such folder");
        return false;
    }
    for (const char* part : {"tables", "levels"})
        if (!fs::is_directory(fs::path(dir) / part, ec)) {
            Log::Error("--data " + Quoted(dir) + ": holds no game data (no " + part + " folder)");
            return false;
        }
    return true;
}

// A file address must name a regular file that exists. A web address passes on its form alone:
// nothing is fetched here, so a server that does not answer is not noticed at this point.
bool CheckRemoteSettings(const std::string& address) {
    fs::path file;
    switch (LocalRemoteSettings::KindOf(address, &file)) {
        case LocalRemoteSettings::AddressKind::None:
        case LocalRemoteSettings::AddressKind::Web:
            return true;
        case LocalRemoteSettings::AddressKind::File: {
            std::error_code ec;
            if (fs::is_regular_file(file, ec)) return true;
            Log::Error("--remote-settings " + Quoted(address) + ": no such file");
            return false;
        }
        case LocalRemoteSettings::AddressKind::Unusable:
            break;
    }
    Log::Error("--remote-settings " + Quoted(address) + ": neither an http(s) address nor a file");
    return false;
}

}  // namespace

bool CheckRunInputs(const CommandLine& cl) {
    bool ok = CheckProfile(cl.profileDir);
    // The check stands before "&& ok" so that it runs even after an earlier one failed; the other
    // way round, one fault would hide the next from the log.
    ok = CheckData(cl.dataDir) && ok;
    for (const std::string& file : cl.pushFiles) {
        // The reader logs why a notification does not read.
        if (!LocalPushNotifications::ReadNotification(file, "--push")) {
            Log::Error("--push " + Quoted(file) + ": no notification to deliver");
            ok = false;
        }
    }
    ok = CheckRemoteSettings(cl.remoteSettings) && ok;
    return ok;
}

std::optional<InputScript> LoadRunInputScript(const std::string& path) {
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        Log::Error("--input " + Quoted(path) + ": no such file");
        return std::nullopt;
    }
    if (fs::is_directory(path, ec)) {
        Log::Error("--input " + Quoted(path) + ": is a folder, not an input script");
        return std::nullopt;
    }
    // Opens the file just to see that it can be read; the temporary stream closes again before
    // Load reads the script.
    if (!std::ifstream(path, std::ios::binary)) {
        Log::Error("--input " + Quoted(path) + ": cannot be read");
        return std::nullopt;
    }
    InputScript script = InputScript::Load(path);
    // One bad line rejects the whole script, since playing the rest would give a different run
    // from the one written down.
    if (script.badLineCount() > 0) {
        Log::Error("--input " + Quoted(path) + ": " + std::to_string(script.badLineCount()) +
                   (script.badLineCount() == 1 ? " line does" : " lines do") + " not read (see above); nothing is played");
        return std::nullopt;
    }
    return script;
}
