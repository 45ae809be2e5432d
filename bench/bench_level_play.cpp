// A whole level played headless by the game binary, as the tests play it: Level 06 with its
// seeded script, from start-up to just past its victory. Figures: how many times faster than a
// player sees it, by the frames of 1/60 s (x_frames) and by the level's own play time (x_game).
// Target: 1000 times real time or better.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

// Level 06 with its script is won at about frame 12,150.
constexpr int kFrames = 12300;

struct Played {
    bool won = false;
    double gamePlayTime = 0;
    std::string output;
};

Played Play(const std::filesystem::path& folder) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path dump = folder / "dump.json";
    std::string command = std::string(TD_BINARY) + " --headless --scene \"Level 06\" --seed 7 --input \"" +
                          TD_TEST_DATA_DIR + "/level06-kinds.jsonl\" --frames " + std::to_string(kFrames) +
                          " --dump \"" + dump.string() + "\" --profile \"" + (folder / "profile").string() + "\" 2>&1";
    Played played;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return played;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) played.output.append(buffer, n);
    if (pclose(pipe) != 0) return played;
    std::ifstream in(dump);
    nlohmann::json d = nlohmann::json::parse(in, nullptr, false);
    for (const auto& o : d.value("objects", nlohmann::json::array()))
        if (o.value("name", "") == "LevelReport")
            for (const auto& ending : o["fields"].value("endings", nlohmann::json::array()))
                if (ending.value("outcome", "") == "victory" && ending.value("level", "") == "Level 06") {
                    played.won = true;
                    played.gamePlayTime = ending.value("GamePlayTime", 0.0);
                }
    return played;
}

void BM_Level06Headless(benchmark::State& state) {
    const auto folder = std::filesystem::temp_directory_path() / ("bench_level_play_" + std::to_string(getpid()));
    double gamePlayTime = 0;
    for (auto _ : state) {
        Played played = Play(folder);
        if (!played.won) {
            state.SkipWithError(("the level was not won:\n" + played.output).c_str());
            break;
        }
        gamePlayTime = played.gamePlayTime;
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    state.counters["x_frames"] = benchmark::Counter(kFrames / 60.0, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["x_game"] = benchmark::Counter(gamePlayTime, benchmark::Counter::kIsIterationInvariantRate);
    state.SetLabel("target: 1000x real time");
}
BENCHMARK(BM_Level06Headless)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });

}  // namespace
