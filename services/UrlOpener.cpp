/*
 * Checks an address and then passes it to one of three ends: the injected spawn function, a record
 * file in a headless run, or a real child process. The checks come first for all three, so tests
 * and recordings see the same refusals as a desktop run. Process ids of started openers are kept
 * in a list, and Update has to be called from time to time to collect the ended ones.
 */
#include "services/UrlOpener.h"

#include "engine/Application.h"
#include "engine/Log.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>

extern char** environ;

UrlOpener::UrlOpener(std::string program, Spawn spawn, std::filesystem::path recordFile)
    : program(std::move(program)), spawn(std::move(spawn)), recordFile(std::move(recordFile)) {}

std::optional<std::vector<std::string>> UrlOpener::Arguments(const std::string& url, std::string* why) const {
    auto refuse = [&](const char* reason) -> std::optional<std::vector<std::string>> {
        if (why) *why = reason;
        return std::nullopt;
    };
    if (url.empty()) return refuse("the address is empty");
    if (url.size() > 8192) return refuse("the address is longer than 8192 characters");
    // Reading bytes as unsigned lets UTF-8 bytes from 0x80 up pass; as signed chars they could be
    // negative and be refused as control characters.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return refuse("the address holds a blank or a control character");
    std::size_t colon = url.find(':');
    std::string scheme = colon == std::string::npos ? std::string() : url.substr(0, colon);
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    bool web = (scheme == "http" || scheme == "https") && url.compare(colon, 3, "://") == 0 && url.size() > colon + 3;
    bool mail = scheme == "mailto" && url.size() > colon + 1;
    if (!web && !mail) return refuse("only http, https and mailto addresses are opened");
    return std::vector<std::string>{program, url};
}

bool UrlOpener::Open(const std::string& url) {
    std::string why;
    std::optional<std::vector<std::string>> argv = Arguments(url, &why);
    if (!argv) {
        Log::Error("open URL \"" + url.substr(0, 200) + "\": refused: " + why);
        return false;
    }
    if (spawn) return spawn(*argv);
    if (Application::isHeadless() && !recordFile.empty()) return Record(url);
    return SpawnProcess(*argv);
}

bool UrlOpener::Record(const std::string& url) const {
    std::error_code error;
    // The error is not looked at here: a folder that could not be made shows up as a failed write
    // below, and a bare file name has no parent to make.
    std::filesystem::create_directories(recordFile.parent_path(), error);
    std::ofstream out(recordFile, std::ios::app | std::ios::binary);
    if (!(out << url << '\n')) {
        Log::Error("open URL: cannot write \"" + recordFile.string() + "\"");
        return false;
    }
    Log::Info("open URL (headless, recorded): " + url.substr(0, 200));
    return true;
}

bool UrlOpener::SpawnProcess(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    // The pointers refer into argv's strings, which outlive the spawn call; the list must end with
    // a null pointer.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    // posix_spawnp searches PATH and returns the error number itself instead of setting errno.
    int error = posix_spawnp(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        Log::Error("open URL \"" + argv.back().substr(0, 200) + "\": could not start " + argv[0] + ": " + std::strerror(error));
        return false;
    }
    children.push_back(pid);
    return true;
}

void UrlOpener::Update() {
    for (std::size_t i = 0; i < children.size();) {
        int status = 0;
        // WNOHANG returns 0 while the opener still runs, so the caller is not held up. ECHILD
        // means there is no such child left to wait for, and its entry is dropped too.
        pid_t done = waitpid(children[i], &status, WNOHANG);
        if (done == children[i] || (done < 0 && errno == ECHILD)) {
            if (done == children[i] && WIFEXITED(status) && WEXITSTATUS(status) != 0)
                Log::Warning(program + " ended with status " + std::to_string(WEXITSTATUS(status)));
            children.erase(children.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}
