#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/DataManager.h"
#include "core/DictionaryDocument.h"
#include "core/UserDataDocument.h"
#include "engine/Resources.h"
#include "engine/SettingsStore.h"

namespace fs = std::filesystem;

namespace {

// A settings file in a folder of its own under the temporary folder, installed as the current
// store and removed afterwards.
struct BenchProfile {
    BenchProfile() {
        std::string pattern = (fs::temp_directory_path() / "td-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        dir = pattern;
        scoped = std::make_unique<SettingsStore::ScopedCurrent>(std::make_unique<SettingsStore>(dir / "settings.db"));
    }
    ~BenchProfile() {
        scoped.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
    std::unique_ptr<SettingsStore::ScopedCurrent> scoped;
};

// What a level end or a changed option does: the player document written with its digest, stored
// and the settings file committed.
void SavePlayerDocument(benchmark::State& state) {
    BenchProfile profile;
    DataManager dm;
    dm.LoadUserData();
    for (auto _ : state) {
        dm.UserData.Coins += 1;
        dm.ModifyUserData = true;
        dm.SaveUserData(false);
        if (dm.ModifyUserData) state.SkipWithError("save failed");
    }
}
BENCHMARK(SavePlayerDocument)->Unit(benchmark::kMicrosecond);

// The document and its digest alone, without the store.
void WritePlayerDocumentWithDigest(benchmark::State& state) {
    DataManager dm;
    for (auto _ : state) {
        dm.UserData.Coins += 1;
        std::string text = DictionaryDocument::Write(UserDataDocument::ToEntries(dm.UserData));
        benchmark::DoNotOptimize(DataManager::GenerateHashString(text));
    }
}
BENCHMARK(WritePlayerDocumentWithDigest)->Unit(benchmark::kMicrosecond);

// Start-up's read of the largest document, the level progress, with its digest check.
void LoadLevelProgress(benchmark::State& state) {
    SettingsStore::ScopedCurrent scoped;
    DataManager dm;
    dm.SavePrefs("UserDataLevels.xml", Resources::LoadText(dm.xmlUserDataLevels).value_or(""));
    for (auto _ : state) {
        dm.LoadUserDataLevels();
        benchmark::DoNotOptimize(dm.Dictionary_LevelData.size());
    }
}
BENCHMARK(LoadLevelProgress)->Unit(benchmark::kMillisecond);

}  // namespace
