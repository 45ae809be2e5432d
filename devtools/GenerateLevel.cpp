/*
 * Produces lines of source text for one wave table and several road tables and writes each to its
 * own file. Start runs Generate, which shuffles a copy of the built-in table, formats it, and then
 * draws the roads. All draws come from the shared random generator, so their order determines what
 * a given random sequence produces.
 */
#include "devtools/GenerateLevel.h"

#include <system_error>

#include "engine/LocalFiles.h"
#include "engine/Log.h"
#include "engine/Random.h"

const GenerateLevel::WaveTable& GenerateLevel::Table() {
    static const WaveTable table = {{
        {4, 3, 5, 2, 1},     {4, 3, 2, 1, 0},     {3, 4, 2, 0, 0},     {3, 5, 0, 0, 0},    {3, 5, 6, 0, 0},
        {6, 5, 4, 0, 0},     {7, 3, 6, 3, 4},     {6, 7, 5, 0, 0},     {5, 8, 7, 6, 0},    {6, 7, 0, 0, 0},
        {7, 8, 0, 0, 0},     {7, 8, 9, 0, 0},     {6, 7, 9, 0, 0},     {7, 8, 0, 0, 0},    {10, 9, 8, 0, 0},
        {9, 8, 7, 0, 0},     {11, 10, 0, 0, 0},   {10, 8, 9, 0, 0},    {10, 8, 9, 0, 0},   {10, 11, 12, 0, 0},
        {9, 10, 11, 0, 0},   {11, 12, 0, 0, 0},   {10, 11, 0, 0, 0},   {11, 12, 13, 0, 0}, {13, 14, 0, 0, 0},
        {12, 11, 13, 15, 0}, {14, 15, 0, 0, 0},   {13, 12, 14, 16, 0}, {12, 14, 13, 0, 0}, {14, 15, 13, 0, 0},
        {14, 15, 0, 0, 0},   {13, 14, 15, 16, 0}, {14, 15, 0, 0, 0},   {16, 14, 17, 0, 0}, {16, 15, 17, 0, 0},
        {16, 17, 0, 0, 0},   {17, 26, 0, 0, 0},   {15, 16, 17, 26, 0}, {26, 16, 0, 0, 0},  {26, 17, 0, 0, 0},
        {17, 26, 27, 0, 0},  {15, 16, 17, 26, 27}, {27, 17, 0, 0, 0},  {27, 26, 0, 0, 0},
    }};
    return table;
}

// The table comes in by value, so the built-in one stays unshuffled for the next run.
GenerateLevel::WaveTable GenerateLevel::Shuffle(WaveTable table) {
    for (auto& row : table) {
        std::array<int, SLOTS> buffer = row;
        for (int n = 0; n < 30; ++n) {
            // The upper bound is exclusive, which keeps both slots within 0 to 4. The second is
            // drawn again until it differs, so the number of draws per row varies.
            const int u = Random::Range(0, SLOTS);
            int v = Random::Range(0, SLOTS);
            while (v == u) v = Random::Range(0, SLOTS);
            std::swap(buffer[static_cast<size_t>(u)], buffer[static_cast<size_t>(v)]);
        }
        row = buffer;
    }
    return table;
}

std::vector<std::string> GenerateLevel::WaveLines(const WaveTable& table) {
    std::vector<std::string> lines;
    for (int i = 0; i < ROWS; ++i) {
        std::string numbers;
        for (int value : table[static_cast<size_t>(i)]) {
            // Empty slots can stand anywhere after the shuffle and are left out: a row of 0, 4, 0,
            // 2, 3 gives "4,2,3". The comma depends on text already being there, not on the slot's
            // index.
            if (value == 0) continue;
            if (!numbers.empty()) numbers += ",";
            numbers += std::to_string(value);
        }
        lines.push_back("arrayWaves[0].WAVES[" + std::to_string(i) + "] \t= \"" + numbers + "\";");
    }
    return lines;
}

std::vector<std::string> GenerateLevel::RoadLines(int j) {
    std::vector<std::string> lines;
    for (int k = 0; k < ROAD_LINES; ++k) {
        const int v = Random::Range(0, 2);
        // The line number k is the first index and the road j the second, so each file fills one
        // column.
        lines.push_back("THE_WAVES_PATH[" + std::to_string(k) + "," + std::to_string(j) + "] \t= " + std::to_string(v) + ";");
    }
    return lines;
}

bool GenerateLevel::Generate(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // The folder itself is tested, not the error code, so one that already exists is accepted.
    if (!std::filesystem::is_directory(folder, ec)) {
        Log::Error("GenerateLevel: cannot create the output folder \"" + folder.string() + "\"");
        return false;
    }
    // All the swaps first, row by row, then the road draws, road by road.
    bool ok = LocalFiles::WriteLines(folder / "LEVEL_GENERATE_WAVE.TXT", WaveLines(Shuffle(Table())));
    // The write stands before the "&& ok", so the remaining roads are still drawn and written
    // after a failure, and one failure is enough to make the result false.
    for (int j = 0; j < ROADS; ++j)
        ok = LocalFiles::WriteLines(folder / ("LEVEL_GENERATE_ROAD_" + std::to_string(j) + ".TXT"), RoadLines(j)) && ok;
    return ok;
}

void GenerateLevel::Start() {
    Generate(outputFolder);
}
