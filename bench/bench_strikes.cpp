// An air strike at charge level 3 (eight bombs, four times the power) over 2,000 enemies while
// 200 towers fire: the time of one fixed step of the whole level while the strike flies, drops
// and its bombs fall and blast. A strike that has ended is followed by the next at once, so every
// timed step has one in the air. Target: under 3 ms on one core.
#include <benchmark/benchmark.h>

#include "TowerBenchField.h"
#include "strikes/AirStrike.h"
#include "strikes/EngineStrike.h"
#include "strikes/StrikeTemplates.h"

namespace {

struct StrikeField : TowerBenchField {
    EngineStrike* strikes = nullptr;
    Ref<AirStrike> strike;
    int launched = 0;
    long bombs = 0;

    StrikeField() : TowerBenchField(5) {
        RegisterStrikes();
        std::ifstream in(std::string(TD_DATA_DIR) + "/tables/StrikeData.xml", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        Managers::dataManager->Dictionary_StrikeData = DataManager::GetDoubleDictionaryFromXml(text.str(), "StrikeData.xml");
        strikes = GameObject::Create("EngineStrike")->AddComponent<EngineStrike>();
        strikes->StrikeTemplate = {"STRIKE_AIRSTRIKE"};
        strikes->Startup();
        Managers::engineStrike = strikes;
        for (int i = 0; i < 200; ++i) PlaceTower(i, i % 2 ? "TOWER_LAZER" : "TOWER_MACHINE_GUN");
        for (int i = 0; i < 2000; ++i) AddEnemy({Random::Range(-40.f, 40.f), Random::Range(-20.f, 20.f)});
        world.StepFrames(120, 0.02);
        Launch();
    }

    // A level-3 strike at the middle of the field, as a valid release launches it.
    void Launch() {
        AirStrike* s = dynamic_cast<AirStrike*>(strikes->CreateStrike("STRIKE_AIRSTRIKE"));
        world.Step(0.02);  // its first frame: its values
        s->UpgradeLevel = 3;
        s->UpgradeStrike(3);
        s->Launching({Random::Range(-10.f, 10.f), Random::Range(-5.f, 5.f)});
        strike = s;
        ++launched;
    }

    void Step() {
        if (AirStrike* s = strike.Get(); !s || s->isEndPosition) {
            if (s) bombs += s->countAllMissle;
            Launch();
        }
        world.Step(0.02);
    }
};

void BM_AirStrikeOverTheTowerField(benchmark::State& state) {
    StrikeField field;
    for (auto _ : state) field.Step();
    state.counters["strikes"] = field.launched;
    state.counters["bombs"] = static_cast<double>(field.bombs);
    state.counters["firing towers"] = field.FiringTowers();
}
BENCHMARK(BM_AirStrikeOverTheTowerField)->Unit(benchmark::kMillisecond);

}  // namespace
