// One whole frame of a crowded level: 200 towers of all eight kinds against 2,000 enemies with
// their shells, flames, frost, arcs and tornadoes in flight. Each frame is the fixed steps one
// 60 Hz frame holds (one step of 0.02 s, the simulation's step) and the drawing of the world,
// offscreen at 1280 x 720, by the engine's renderer system. Targets for the drawing alone: under
// 16.7 ms on one thread and under 5 ms on all cores.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "TowerBenchField.h"

#include "core/Managers.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/SoftwareRenderDevice.h"
#include "engine/render/SortingLayers.h"
#include "engine/scene/Camera.h"
#include "engine/scene/RenderSystem.h"
#include "engine/scene/SpriteRenderer.h"
#include "engine/scene/Sprites.h"
#include "level/EnemySprites.h"
#include "level/EngineLevel.h"
#include "level/UnitEnemy.h"
#include "towers/EngineTower.h"
#include "towers/Tower.h"
#include "towers/Weapon.h"

namespace {

constexpr int Width = 1280, Height = 720;

const char* const kKinds[] = {"TOWER_MACHINE_GUN", "TOWER_NITROGEN",     "TOWER_LAZER",    "TOWER_ROCKET_LAUNCHER",
                              "TOWER_LIGHTNING",   "TOWER_FLAMETHROWER", "TOWER_HOWITZER", "TOWER_TORNADO"};
const char* const kEnemyLooks[] = {"enemy_car_1", "enemy_car_2", "enemy_car_3"};

// Takes the frame's triangles as a graphics card would and fills no pixel: what a frame costs
// the processor where the pixels are drawn elsewhere (a window with a hardware renderer).
class SubmitOnlyDevice : public RenderDevice {
public:
    bool IsWindow() const override { return false; }
    int OutputWidth() const override { return Width; }
    int OutputHeight() const override { return Height; }
    std::string RendererName() const override { return "submit only"; }
    void BeginFrame(Color) override { current = {}; }
    void DrawTriangles(const Texture*, std::span<const Vertex> vertices, std::span<const int> indices,
                       BlendMode) override {
        ++current.drawCalls;
        current.triangles += static_cast<int>((indices.empty() ? vertices.size() : indices.size()) / 3);
    }
    void PushClip(Rect) override {}
    void PopClip() override {}
    void EndFrame() override { last = current; }
    FrameStats LastFrameStats() const override { return last; }
    void SetCaptureFrames(bool) override {}
    Image ReadLastFrame() override { return {}; }

private:
    FrameStats current, last;
};

// A field of towers on a 20 x 10 grid, 4 units apart, the kinds taking turns, under a camera
// that sees all of it, and drawn enemies over the same field that nothing kills (ground ones
// and, one in four, air ones); the field has fired for a while, so shells fly and lie in pools.
struct FrameField : TowerBenchField {
    std::unique_ptr<RenderDevice> device;
    std::unique_ptr<RenderSystem> system;

    // drawThreads: the rasteriser's threads, 0 for one a core, -1 for no rasteriser at all.
    FrameField(int towerCount, int enemyCount, int drawThreads = 1)
        : TowerBenchField(5),
          device(drawThreads < 0 ? std::unique_ptr<RenderDevice>(std::make_unique<SubmitOnlyDevice>())
                                 : std::make_unique<SoftwareRenderDevice>(Width, Height, drawThreads)) {
        EnemySprites::Register(Sprites::Library());
        auto* camera = GameObject::Create("Main Camera")->AddComponent<Camera>();
        camera->orthographicSize = 22.5f;
        for (UNIT_TYPE kind : {UNIT_TYPE::WEAPON, UNIT_TYPE::TOWER}) {
            level->Dictionary_SoundExplosionCount[kind] = 0;
            level->Dictionary_SoundExplosionCountMax[kind] = kind == UNIT_TYPE::TOWER ? 25 : 5;
        }
        for (int i = 0; i < towerCount; ++i) PlaceTower(i, kKinds[i % 8]);
        for (int i = 0; i < enemyCount; ++i) {
            Vec2 at{Random::Range(-40.f, 40.f), Random::Range(-20.f, 20.f)};
            const bool air = i % 4 == 3;
            GameObject* object = GameObject::Create("Enemy");
            object->transform().SetPositionAndAngle(at, Random::Range(0.f, 360.f));
            auto* look = object->AddComponent<SpriteRenderer>();
            look->SetSprite(Sprites::Get(kEnemyLooks[i % 3]));
            look->SetSortingLayerName(air ? SortingLayers::Air : SortingLayers::Ground);
            auto* unit = object->AddComponent<UnitEnemy>();
            unit->SetEnabled(false);
            unit->SetStatus(UnitStatus::Working);
            unit->_UniqueName = "Enemy " + std::to_string(i);
            unit->VirtualPosition = at;
            unit->HealthFull = unit->HealthCurrent = 1e30f;
            unit->PositionPath = Random::Range(0.01f, 1.f);
            // An air enemy is on an air road, or the kinds that aim at the air first drop it.
            unit->PathLevelType = air ? PATH_TYPE::AIR : PATH_TYPE::GROUND;
            (air ? level->TargetListAir : level->TargetListGround).push_back(unit);
        }
        if (device) system = std::make_unique<RenderSystem>(world, *device);
        // The constructions finish (up to 5 s), then 10 s of fire fill the air and the pools.
        world.StepFrames(750, 0.02);
    }
    int ShellsInFlight() const {
        int n = 0;
        for (GameObject* o : world.FindAllWithTag("Untagged"))
            if (auto* w = o->GetComponent<Weapon>(); w && w->status() == UnitStatus::Working) ++n;
        return n;
    }
};

// Argument: the rasteriser's threads (1: the one-core case of the target; 0: one a core).
void BM_TowerFieldFrame(benchmark::State& state) {
    FrameField field(200, 2000, static_cast<int>(state.range(0)));
    if (!field.system) {
        state.SkipWithError("no offscreen device");
        return;
    }
    for (auto _ : state) {
        field.world.Step(0.02);
        field.system->DrawFrame();
    }
    int firing = 0;
    for (Tower* t : field.towers) firing += t->CountOfTowerFire > 0;
    state.counters["firing towers"] = firing;
    state.counters["shells in flight"] = field.ShellsInFlight();
    state.counters["pooled shells"] = static_cast<double>(field.level->WeaponMisslePool.size() +
                                                          field.level->WeaponMortalPool.size() +
                                                          field.level->WeaponTornadoPool.size());
    for (int k = 0; k < 8; ++k) {
        int shots = 0;
        for (size_t i = static_cast<size_t>(k); i < field.towers.size(); i += 8) shots += field.towers[i]->CountOfTowerFire;
        state.counters[std::string("shots ") + kKinds[k]] = shots;
    }
    state.counters["drawn"] = field.system->lastStats().drawn;
    state.counters["batches"] = field.system->lastStats().batches;
}
// Arg: the rasteriser threads (1, 0 for one a core), or -1 for the processor's share alone.
BENCHMARK(BM_TowerFieldFrame)->Arg(1)->Arg(0)->Arg(-1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The frame's two halves apart: the fixed step alone, and the drawing alone.
void BM_TowerFieldStepOnly(benchmark::State& state) {
    FrameField field(200, 2000);
    for (auto _ : state) field.world.Step(0.02);
}
BENCHMARK(BM_TowerFieldStepOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

// Argument: the rasteriser's threads (1, or 0 for one a core), or -1 for the walk of the scene
// and the submission of its triangles alone.
void BM_TowerFieldDrawOnly(benchmark::State& state) {
    FrameField field(200, 2000, static_cast<int>(state.range(0)));
    if (!field.system) {
        state.SkipWithError("no offscreen device");
        return;
    }
    field.system->DrawFrame();
    // TD_BENCH_FRAME_PNG=FILE keeps a picture of the field, to see what is drawn.
    if (const char* path = std::getenv("TD_BENCH_FRAME_PNG")) field.device->SaveLastFramePng(path);
    for (auto _ : state) field.system->DrawFrame();
}
BENCHMARK(BM_TowerFieldDrawOnly)->Arg(1)->Arg(0)->Arg(-1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
