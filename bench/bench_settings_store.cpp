#include "engine/SettingsStore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace {

// A store in a folder of its own under the temporary folder, removed afterwards.
struct BenchStore {
    BenchStore() {
        std::string pattern = (fs::temp_directory_path() / "td-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        dir = pattern;
        store = std::make_unique<SettingsStore>(dir / "settings.db");
    }
    ~BenchStore() {
        store.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
    std::unique_ptr<SettingsStore> store;
};

std::string Document(std::size_t size) {
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Dictionary>\n";
    for (int n = 0; text.size() < size; ++n)
        text += "  <item><key><string>Setting " + std::to_string(n) + "</string></key><value><string>" +
                std::to_string(n * 37) + "</string></value></item>\n";
    return text + "</Dictionary>";
}

// What the game does at a level end: a document of tens of kilobytes and its digest, then Save.
void SaveDocument(benchmark::State& state) {
    BenchStore bench;
    std::string document = Document(std::size_t(state.range(0)));
    char mark = 'a';
    for (auto _ : state) {
        document[document.size() / 2] = mark = mark == 'z' ? 'a' : char(mark + 1);
        bench.store->SetString("UserData.xml.hmeta", std::string(32, mark));
        bench.store->SetString("UserData.xml", document);
        if (!bench.store->Save()) state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(SaveDocument)->Arg(4 * 1024)->Arg(40 * 1024)->Unit(benchmark::kMillisecond);

// Reading a document back is a lookup and a copy from memory.
void ReadDocument(benchmark::State& state) {
    BenchStore bench;
    bench.store->SetString("UserData.xml", Document(40 * 1024));
    bench.store->Save();
    for (auto _ : state) benchmark::DoNotOptimize(bench.store->GetString("UserData.xml"));
}
BENCHMARK(ReadDocument);

}  // namespace
