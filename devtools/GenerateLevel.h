#pragma once
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Component.h"

// Writes table initialisers as lines of source text, for pasting into code: one wave table (44
// lines, each a row of the built-in table below in shuffled order) and four road tables (30
// lines each, each a random 0 or 1). The draws come from the game's random generator.
class GenerateLevel : public Component {
public:
    static constexpr int ROWS = 44;
    static constexpr int SLOTS = 5;
    static constexpr int ROADS = 4;
    static constexpr int ROAD_LINES = 30;
    using WaveTable = std::array<std::array<int, SLOTS>, ROWS>;

    // Where the files go; created when missing.
    std::filesystem::path outputFolder = "Assets";

    // Runs the whole generation once.
    void Start() override;

    // The wave entries of each row before shuffling (0: an empty slot).
    static const WaveTable& Table();
    // Each row shuffled by 30 swaps of two different slots.
    static WaveTable Shuffle(WaveTable table);
    // The 44 lines of a shuffled table, and the 30 lines of one road j.
    static std::vector<std::string> WaveLines(const WaveTable& table);
    static std::vector<std::string> RoadLines(int j);
    // The five files in the folder (created when missing); false (logged) when one cannot be written.
    static bool Generate(const std::filesystem::path& folder);
};
