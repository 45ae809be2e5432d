#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>

#include "support/TempDir.h"

// Runs the game binary with arguments and collects its exit code and its output (stdout and stderr).
struct GameRun {
    int exitCode = -1;
    std::string output;
};

// Runs the game, or the developer program (TD_DEVELOPER_BINARY, the game with the developer
// scenes). Without --profile the run gets a profile of its own under the temporary folder, never
// the user's.
inline GameRun RunGame(const std::string& args, const std::string& binary = TD_BINARY) {
    std::string command = binary + " " + args + " 2>&1";
    if (args.find("--profile") == std::string::npos) {
        auto home = std::filesystem::temp_directory_path() / ("td-test-home-" + std::to_string(::getpid()));
        command = "XDG_DATA_HOME='" + home.string() + "' " + command;
    }
    GameRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, n);
    int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Runs the game with its environment changed first (`prefix` such as "DISPLAY= " or
// "env -u LC_ALL LANG=de_DE.UTF-8").
inline GameRun RunGameWith(const std::string& prefix, const std::string& args) {
    return RunGame(args, prefix + " " + std::string(TD_BINARY));
}

inline nlohmann::json ReadJsonFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in, nullptr, false);
}
