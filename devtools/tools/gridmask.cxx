// Draws the grid masks of levels from their descriptions, for the grid baker.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "devtools/GridMaskPainter.h"
#include "engine/Paths.h"
#include "level/LevelDescription.h"

namespace {

const char* kUsage =
    "usage: gridmask --data DIR --out DIR LEVEL_KEY...\n"
    "\n"
    "Draws each level's 1024 x 1024 grid mask from its description (DIR/levels/<key>/level.xml):\n"
    "open ground opaque, roads, water and the map's edge transparent. Writes\n"
    "<out>/levels/<key>/GridMask.png.\n"
    "\n"
    "  --data DIR   the game's data folder\n"
    "  --out DIR    where the masks go (created when missing)\n"
    "  --help       show this text\n";

// Returns 2 for a wrong command line, while a level that fails gives 1 at the end of main.
int Fail(const std::string& message) {
    std::fprintf(stderr, "gridmask: %s\n%s", message.c_str(), kUsage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string dataDir, outDir;
    std::vector<std::string> keys;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--data" || arg == "--out") {
            // The next argument is taken as the folder whatever it looks like, even one starting
            // with a dash; the increment keeps the loop from reading it again as a level key. A
            // repeated option replaces the earlier folder.
            if (i + 1 >= argc) return Fail(arg + " needs a folder");
            (arg == "--data" ? dataDir : outDir) = argv[++i];
        } else if (arg.starts_with("-")) {
            return Fail("unknown option \"" + arg + "\"");
        } else {
            keys.push_back(arg);
        }
    }
    if (dataDir.empty() || outDir.empty()) return Fail("needs --data and --out");
    if (keys.empty()) return Fail("needs at least one level key");
    if (!std::filesystem::is_directory(dataDir)) return Fail("no data folder \"" + dataDir + "\"");

    // Must come before the loop, because LevelDescription::Load is given only the level's key and
    // no folder.
    Paths::SetDataDir(dataDir);
    int failures = 0;
    for (const std::string& key : keys) {
        auto level = LevelDescription::Load(key);
        // A level that fails is counted and passed over, so the others are still drawn: with three
        // keys and one unreadable description, two masks are attempted and the exit status is 1.
        if (!level) {
            std::fprintf(stderr, "gridmask: level \"%s\" has no readable description\n", key.c_str());
            ++failures;
            continue;
        }
        std::filesystem::path file = std::filesystem::path(outDir) / "levels" / key / "GridMask.png";
        // The error_code overload keeps a failed creation from throwing; the save below then
        // decides whether the level counts as a failure.
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        if (!GridMaskPainter::Draw(*level).SavePng(file.string())) ++failures;
    }
    return failures == 0 ? 0 : 1;
}
