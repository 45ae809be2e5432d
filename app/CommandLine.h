#pragma once
#include <optional>
#include <string>
#include <vector>

// What the game was asked to do on its command line.
struct CommandLine {
    bool headless = false;
    // In a window too, the clock steps a fixed frame time per drawn frame (as headless) and the
    // input comes from the script alone, so that an input script by frame reaches the same state
    // whatever the machine's load.
    bool fixedClock = false;
    bool listScenes = false;
    bool help = false;
    std::string scene;
    long frames = -1;
    double seconds = -1;
    std::string dumpFile;
    std::string screenshotFile;
    std::string inputFile;
    std::string profileDir;
    std::string dataDir;
    std::string remoteSettings;
    std::string servicesFile;
    std::vector<std::string> pushFiles;
    // The saved wave a level scene continues from (the level map's continue request); 0: none.
    int continueWave = 0;
    // The seed of the game's random generator, for a run that repeats; none: seeded from the clock.
    std::optional<int> seed;

    // Parses argv; on a bad argument returns nothing and sets error.
    static std::optional<CommandLine> Parse(const std::vector<std::string>& args, std::string& error);
    static const char* Usage();
};
