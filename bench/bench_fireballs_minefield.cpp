// Ten lightning fireballs and a minefield of 20 mines over 2,000 enemies while 200 towers fire:
// the time of one fixed step of the whole level. The fireballs wander, search the three target
// lists and arc at their enemies; the mines scan the ground and sea lists and blast when armed.
// A fireball that has ended is replaced at once, and the mines gone off by a new field as soon as
// the last has laid all of its own, so every timed step has ten fireballs and about 20 mines. Target: under 3 ms on one core.
#include <benchmark/benchmark.h>

#include <cmath>

#include "TowerBenchField.h"
#include "strikes/EngineStrike.h"
#include "strikes/LightningFireBallStrike.h"
#include "strikes/MineStrike.h"
#include "strikes/StrikeTemplates.h"
#include "strikes/WBomberMine.h"
#include "strikes/WLightningFireBall.h"

namespace {

struct MunitionField : TowerBenchField {
    static constexpr int kFireBalls = 10;
    static constexpr int kMines = 20;
    EngineStrike* strikes = nullptr;
    std::vector<Ref<WLightningFireBall>> balls;
    std::vector<Ref<WBomberMine>> mines;
    long dropped = 0, laid = 0;

    MunitionField() : TowerBenchField(7) {
        RegisterStrikes();
        std::ifstream in(std::string(TD_DATA_DIR) + "/tables/StrikeData.xml", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        Managers::dataManager->Dictionary_StrikeData = DataManager::GetDoubleDictionaryFromXml(text.str(), "StrikeData.xml");
        strikes = GameObject::Create("EngineStrike")->AddComponent<EngineStrike>();
        strikes->StrikeTemplate = {"STRIKE_LIGHTNING_FIREBALL", "STRIKE_MINEFIELD"};
        strikes->Startup();
        Managers::engineStrike = strikes;
        for (int i = 0; i < 200; ++i) PlaceTower(i, i % 2 ? "TOWER_LAZER" : "TOWER_MACHINE_GUN");
        for (int i = 0; i < 2000; ++i) AddEnemy({Random::Range(-40.f, 40.f), Random::Range(-20.f, 20.f)});
        world.StepFrames(120, 0.02);
        Refill();
        world.StepFrames(kMines + 2, 0.02);
    }

    template <class T>
    static int Live(std::vector<Ref<T>>& list) {
        std::erase_if(list, [](const Ref<T>& r) { return !r || r->status() != UnitStatus::Working; });
        return static_cast<int>(list.size());
    }

    // A strike of a kind launched at a point as a valid release launches it, dropping `count`
    // munitions, one a step.
    template <class T>
    T* Launch(const char* kind, int count, Vec2 at) {
        T* strike = dynamic_cast<T*>(strikes->CreateStrike(kind));
        world.Step(0.02);  // its first frame: its values
        strike->Dictionary_CurrentValue["MaxBomb"] = static_cast<float>(count);
        strike->Dictionary_CurrentValue["TimeIntervalInCycle"] = 0.02f;
        strike->Launching(at);
        return strike;
    }

    void Refill() {
        if (const int missing = kFireBalls - Live(balls); missing > 0) {
            for (int i = 0; i < missing; ++i) {
                auto* strike = Launch<LightningFireBallStrike>(
                    "STRIKE_LIGHTNING_FIREBALL", 1, {Random::Range(-36.f, 36.f), Random::Range(-16.f, 16.f)});
                for (const Ref<GameObject>& o : strike->FireBalls)
                    if (GameObject* object = o.Get()) balls.emplace_back(object->GetComponent<WLightningFireBall>());
            }
            dropped += missing;
        }
        // A new field for the mines gone off, once the last field has laid all of its own.
        MineStrike* last = pendingField.Get();
        if (const int missing = kMines - Live(mines); missing > 0 && (!last || last->countLaid >= static_cast<int>(std::ceil(last->Dictionary_CurrentValue["MaxBomb"])))) {
            auto* field = Launch<MineStrike>("STRIKE_MINEFIELD", missing, {Random::Range(-30.f, 30.f), Random::Range(-12.f, 12.f)});
            pendingField = field;
            taken = 0;
            laid += missing;
        }
        // The field lays a mine a step: its mines join the watch as they come.
        if (MineStrike* field = pendingField.Get())
            for (; taken < field->Mines.size(); ++taken)
                if (GameObject* object = field->Mines[taken].Get()) mines.emplace_back(object->GetComponent<WBomberMine>());
    }

    void Step() {
        Refill();
        world.Step(0.02);
    }

    Ref<MineStrike> pendingField;
    size_t taken = 0;
};

void BM_FireBallsAndMinefieldOverTheTowerField(benchmark::State& state) {
    MunitionField field;
    for (auto _ : state) field.Step();
    state.counters["fireballs dropped"] = static_cast<double>(field.dropped);
    state.counters["mines laid"] = static_cast<double>(field.laid);
    state.counters["live fireballs"] = static_cast<double>(field.balls.size());
    state.counters["firing towers"] = field.FiringTowers();
}
BENCHMARK(BM_FireBallsAndMinefieldOverTheTowerField)->Unit(benchmark::kMillisecond);

}  // namespace
