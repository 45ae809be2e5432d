// Build-time tool: bakes the placement grid of each level from its description, into the
// generated folder, where the game finds it beside the level's data.
//
//   level_grid_tool <data folder> <generated folder> <level key> ...

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Log.h"
#include "engine/Paths.h"
#include "level/LevelDescription.h"
#include "level/LevelGrid.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: level_grid_tool <data folder> <generated folder> <level key> ...\n");
        return 2;
    }
    Paths::SetDataDir(argv[1]);
    Paths::SetGeneratedDir(argv[2]);
    int failures = 0;
    for (int i = 3; i < argc; ++i) {
        std::string key = argv[i];
        auto level = LevelDescription::Load(key);
        if (!level) {
            ++failures;
            continue;
        }
        std::filesystem::path folder = std::filesystem::path(argv[2]) / "levels" / key;
        std::filesystem::create_directories(folder);
        std::filesystem::path file = folder / "BinaryGrid.bytes";
        std::string grid = LevelGrid::Build(*level);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(grid.data(), static_cast<std::streamsize>(grid.size()));
        if (!out) {
            std::fprintf(stderr, "level_grid_tool: cannot write %s\n", file.string().c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
