// Start-up reads the four data tables, the upgrade tree and one language table in one frame;
// together they should take well under 20 ms.

#include <benchmark/benchmark.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "core/DataManager.h"
#include "engine/Resources.h"
#include "engine/SettingsStore.h"

namespace {

std::string Shipped(const std::string& asset) {
    std::optional<std::string> text = Resources::LoadText(asset);
    if (!text) throw std::runtime_error("missing shipped file " + asset);
    return *text;
}

struct ShippedTexts {
    DataManager defaults;
    std::string price = Shipped(defaults.xmlPrice);
    std::string towers = Shipped(defaults.xml_TowerData);
    std::string enemies = Shipped(defaults.xml_UnitEnemyData);
    std::string strikes = Shipped(defaults.xml_StrikeData);
    std::string tree = Shipped(defaults.xmlUpgradeData);
};

const ShippedTexts& Texts() {
    static const ShippedTexts texts;
    return texts;
}

void ReadAll(DataManager& dm, const ShippedTexts& t) {
    dm.Dictionary_Price = DataManager::GetDoubleDictionaryFromXml(t.price);
    dm.Dictionary_TowerData = DataManager::GetDoubleDictionaryFromXml(t.towers);
    dm.Dictionary_UnitEnemyData = DataManager::GetDoubleDictionaryFromXml(t.enemies);
    dm.Dictionary_StrikeData = DataManager::GetDoubleDictionaryFromXml(t.strikes);
    dm.ReadUpgradeData(t.tree);
    dm.LoadLanguages();
}

// The start-up reading: four tables, the tree and the selected language (texts already in memory).
void BM_ReadTablesTreeAndLanguage(benchmark::State& state) {
    SettingsStore::ScopedCurrent store;
    SettingsStore::Current().SetString(DataManagerDefine::STR_LANGUAGE_SELECTED, state.range(0) ? "Arab" : "English");
    const ShippedTexts& t = Texts();
    for (auto _ : state) {
        DataManager dm;
        ReadAll(dm, t);
        benchmark::DoNotOptimize(dm.Dictionary_Languages.size());
    }
}
BENCHMARK(BM_ReadTablesTreeAndLanguage)->Arg(0)->Arg(1)->ArgName("rtl")->Unit(benchmark::kMillisecond);

// The copies the tower manager, the level engine and the strike manager take at their start.
void BM_TypedCopies(benchmark::State& state) {
    SettingsStore::ScopedCurrent store;
    DataManager dm;
    ReadAll(dm, Texts());
    for (auto _ : state) {
        OrderedMap<std::string, TowerData> towers;
        OrderedMap<std::string, UnitEnemyData> enemies;
        OrderedMap<std::string, StrikeData> strikes;
        dm.CopyDictionaryTowerData(towers);
        dm.CopyDictionaryUnitEnemyData(enemies);
        dm.CopyDictionaryStrikeData(strikes);
        benchmark::DoNotOptimize(enemies.size());
    }
}
BENCHMARK(BM_TypedCopies)->Unit(benchmark::kMicrosecond);

}  // namespace
