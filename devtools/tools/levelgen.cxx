// Writes the wave table and the four road tables as lines of source text.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "devtools/GenerateLevel.h"
#include "engine/Random.h"

namespace {

const char* kUsage =
    "usage: levelgen [--seed N] OUTPUT_FOLDER\n"
    "\n"
    "Writes LEVEL_GENERATE_WAVE.TXT (44 lines: each row of the wave table in shuffled order) and\n"
    "LEVEL_GENERATE_ROAD_0.TXT to LEVEL_GENERATE_ROAD_3.TXT (30 lines each: a random 0 or 1)\n"
    "into OUTPUT_FOLDER, which is created when missing.\n"
    "\n"
    "  --seed N   seed the random numbers (the same seed writes the same files)\n"
    "  --help     show this text\n";

// Returns 2 for a wrong command line; a failed generation gives 1.
int Fail(const std::string& message) {
    std::fprintf(stderr, "levelgen: %s\n%s", message.c_str(), kUsage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string folder;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--seed") {
            if (i + 1 >= argc) return Fail("--seed needs a number");
            std::string text = argv[++i];
            char* end = nullptr;
            long seed = std::strtol(text.c_str(), &end, 10);
            // strtol stops at the first character it cannot use, so "12x" leaves end at the "x"
            // and is refused. An empty text leaves end at its terminator, just as a full read
            // does, and needs its own test.
            if (text.empty() || *end != '\0') return Fail("--seed needs a whole number, not \"" + text + "\"");
            // Seeding happens while the arguments are read, so it is done before Generate runs
            // wherever the option stands.
            Random::InitState(static_cast<int>(seed));
        } else if (arg.starts_with("-")) {
            return Fail("unknown option \"" + arg + "\"");
        } else if (folder.empty()) {
            // The first argument that is no option names the folder; a second one is an error and
            // does not replace it.
            folder = arg;
        } else {
            return Fail("one output folder only");
        }
    }
    if (folder.empty()) return Fail("needs an output folder");
    return GenerateLevel::Generate(folder) ? 0 : 1;
}
