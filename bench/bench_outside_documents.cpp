// Reading documents from outside: the time must grow in step with the text, so a remote-settings
// answer of many keys parses in about ten times the time of one with a tenth of them.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/DocumentLimits.h"

namespace {

std::string AnswerWithKeys(int keys) {
    std::string text = "{";
    for (int i = 0; i < keys; ++i) text += (i ? ",\"le_key_" : "\"le_key_") + std::to_string(i) + "\":true";
    return text + "}";
}

void ParseRemoteSettingsAnswer(benchmark::State& state) {
    const std::string text = AnswerWithKeys(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::string error;
        auto parsed = DocumentLimits::ParseJson(text, error);
        benchmark::DoNotOptimize(parsed);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(ParseRemoteSettingsAnswer)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

void CheckDeepJson(benchmark::State& state) {
    const std::string text(static_cast<size_t>(state.range(0)), '[');
    for (auto _ : state) benchmark::DoNotOptimize(DocumentLimits::CheckJson(text));
}
BENCHMARK(CheckDeepJson)->Arg(200000)->Unit(benchmark::kMicrosecond);

}  // namespace
