#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/Camera.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/RenderSystem.h"

namespace {

constexpr double Frame = 1.0 / 60;

// A system that lives long and moves nothing, so only emission changes the count.
ParticleSystem* MakeSystem(float rate) {
    auto* ps = GameObject::Create("particles")->AddComponent<ParticleSystem>();
    ps->main.startLifetime = 100;
    ps->main.startSpeed = 0;
    ps->main.duration = 10;
    ps->emission.rateOverTime = rate;
    return ps;
}

}  // namespace

TEST(ParticleSystem, EmitsAtItsRateOverTime) {
    struct Case {
        float rate;
        int frames;
        int expected;
    };
    for (const Case& c : {Case{10, 60, 10}, Case{20, 60, 20}, Case{20, 30, 10}, Case{90, 120, 180}, Case{0, 60, 0},
                          Case{7, 6, 0}, Case{7, 9, 1}}) {
        SCOPED_TRACE(testing::Message() << c.rate << " a second for " << c.frames << " frames");
        World world;
        WorldScope scope(world);
        ParticleSystem* ps = MakeSystem(c.rate);
        world.StepFrames(c.frames, Frame);
        EXPECT_EQ(ps->particleCount(), c.expected);
        EXPECT_TRUE(ps->isPlaying());
    }
}

TEST(ParticleSystem, StepsWithScaledFrameTime) {
    World world;
    WorldScope scope(world);
    ParticleSystem* ps = MakeSystem(10);
    Time::SetTimeScale(0.5f);
    world.StepFrames(60, Frame);
    EXPECT_EQ(ps->particleCount(), 5);
    Time::SetTimeScale(0);
    world.StepFrames(60, Frame);
    EXPECT_EQ(ps->particleCount(), 5);
}

TEST(ParticleSystem, BurstsFireAtTheirTimesAndRepeatWithTheLoop) {
    World world;
    WorldScope scope(world);
    ParticleSystem* ps = MakeSystem(0);
    ps->main.duration = 1;
    ps->emission.bursts = {{0.f, 30, 30, 1, 0.1f, 1.f}, {0.5f, 5, 5, 3, 0.1f, 1.f}};
    world.Step(Frame);
    EXPECT_EQ(ps->particleCount(), 30);
    world.StepFrames(28, Frame);  // 0.483 s: not yet
    EXPECT_EQ(ps->particleCount(), 30);
    world.StepFrames(2, Frame);  // past 0.5 s: the second burst's first cycle
    EXPECT_EQ(ps->particleCount(), 35);
    world.StepFrames(14, Frame);  // 0.75 s: its three cycles are done
    EXPECT_EQ(ps->particleCount(), 45);
    world.StepFrames(16, Frame);  // past 1 s: the loop starts over with the first burst
    EXPECT_EQ(ps->particleCount(), 75);
}

TEST(ParticleSystem, BurstCountsStayInTheirRange) {
    World world;
    WorldScope scope(world);
    ParticleSystem* ps = MakeSystem(0);
    ps->main.duration = 0.1f;
    ps->emission.bursts = {{0.f, 3, 8, 1, 0.1f, 1.f}};
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 60; ++i) {
        // One whole cycle a step: one burst each time.
        ps->Clear();
        ps->Simulate(0.1f);
        int n = ps->particleCount();
        EXPECT_GE(n, 3);
        EXPECT_LE(n, 8);
        sawLow = sawLow || (n >= 3 && n <= 4);
        sawHigh = sawHigh || n >= 7;
    }
    EXPECT_TRUE(sawLow);
    EXPECT_TRUE(sawHigh);
}

TEST(ParticleSystem, NeverHoldsMoreThanMaxParticles) {
    World world;
    WorldScope scope(world);
    ParticleSystem* ps = MakeSystem(600);
    ps->main.maxParticles = 25;
    ps->emission.bursts = {{0.f, 100, 100, 1, 0.1f, 1.f}};
    world.StepFrames(60, Frame);
    EXPECT_EQ(ps->particleCount(), 25);
    ps->Emit(10);
    EXPECT_EQ(ps->particleCount(), 25);
}

TEST(ParticleSystem, ParticlesEndAtTheEndOfTheirLifetime) {
    World world;
    WorldScope scope(world);
    ParticleSystem* ps = MakeSystem(0);
    ps->main.startLifetime = 0.5f;
    ps->main.loop = false;
    ps->main.duration = 0.2f;
    ps->emission.bursts = {{0.f, 12, 12, 1, 0.1f, 1.f}};
    world.StepFrames(29, Frame);  // 0.483 s
    EXPECT_EQ(ps->particleCount(), 12);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_FALSE(ps->isEmitting());
    world.StepFrames(2, Frame);  // 0.517 s
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->isStopped());
}

TEST(ParticleSystem, StopLetsParticlesLiveOutUnlessCleared) {
    World world;
    WorldScope scope(world);
    ParticleSystem* ps = MakeSystem(30);
    ps->main.startLifetime = 1;
    world.StepFrames(30, Frame);
    int before = ps->particleCount();
    EXPECT_EQ(before, 15);
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->IsAlive());
    world.StepFrames(45, Frame);  // those born in the first quarter second are gone
    EXPECT_GT(ps->particleCount(), 0);
    EXPECT_LT(ps->particleCount(), before);
    EXPECT_TRUE(ps->IsAlive());
    world.StepFrames(20, Frame);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());

    ps->Play();
    world.StepFrames(30, Frame);
    EXPECT_EQ(ps->particleCount(), 15);
    ps->Stop(ParticleSystem::StopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
}

TEST(ParticleSystem, PauseHoldsEverythingAndPlayGoesOn) {
    World world;
    WorldScope scope(world);
    ParticleSystem* ps = MakeSystem(10);
    ps->main.startSpeed = 2;
    world.StepFrames(30, Frame);
    ps->Pause();
    EXPECT_TRUE(ps->isPaused());
    EXPECT_FALSE(ps->isPlaying());
    int count = ps->particleCount();
    Vec2 where = ps->particles()[0].position;
    float time = ps->time();
    world.StepFrames(30, Frame);
    EXPECT_EQ(ps->particleCount(), count);
    EXPECT_EQ(ps->particles()[0].position, where);
    ps->Play();
    world.StepFrames(30, Frame);
    EXPECT_EQ(ps->particleCount(), 10);
    EXPECT_NEAR(ps->time(), time + 0.5f, 1e-4f);
}

TEST(ParticleSystem, PlayOnAwakeOffWaitsForPlay) {
    World world;
    WorldScope scope(world);
    ParticleSystem* ps = MakeSystem(10);
    ps->main.playOnAwake = false;
    world.StepFrames(60, Frame);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
    ps->Emit(4);
    EXPECT_EQ(ps->particleCount(), 4);
}

TEST(ParticleSystem, MovesByGravityAndDragAndKeepsSimulationSpace) {
    World world;
    WorldScope scope(world);
    GameObject* emitter = GameObject::Create("emitter");
    auto* ps = emitter->AddComponent<ParticleSystem>();
    ps->main.startLifetime = 10;
    ps->main.startSpeed = 0;
    ps->main.gravityModifier = 1;
    ps->main.simulationSpace = ParticleSystem::SimulationSpace::World;
    ps->shape.enabled = false;
    ps->emission.rateOverTime = 0;
    ps->main.playOnAwake = false;
    ps->Emit(1);
    ps->Simulate(1.0f);
    // Ten steps of 0.1 s under 9.81: a little past half of g t².
    EXPECT_NEAR(ps->particles()[0].velocity.y, -9.81f, 1e-3f);
    EXPECT_LT(ps->particles()[0].position.y, -4.9f);
    EXPECT_GT(ps->particles()[0].position.y, -5.5f);
    // World particles stay behind when the emitter moves; local ones go with it.
    emitter->transform().SetPosition({5, 0});
    EXPECT_NEAR(ps->WorldPosition(ps->particles()[0]).x, 0, 1e-4f);
    ps->main.simulationSpace = ParticleSystem::SimulationSpace::Local;
    EXPECT_NEAR(ps->WorldPosition(ps->particles()[0]).x, 5, 1e-4f);

    ps->Clear();
    ps->main.gravityModifier = 0;
    ps->main.drag = 2;
    ps->main.startSpeed = 10;
    ps->Emit(1);
    ps->Simulate(1.0f);
    EXPECT_NEAR(ps->particles()[0].velocity.Length(), 10 * std::exp(-2.f), 1e-2f);
}

TEST(ParticleSystem, ShapesPlaceAndAimParticles) {
    World world;
    WorldScope scope(world);
    struct Case {
        ParticleSystem::ShapeType type;
        const char* what;
    };
    for (const Case& c : {Case{ParticleSystem::ShapeType::Circle, "circle"}, Case{ParticleSystem::ShapeType::Cone, "cone"},
                          Case{ParticleSystem::ShapeType::Edge, "edge"}}) {
        SCOPED_TRACE(c.what);
        auto* ps = GameObject::Create(c.what)->AddComponent<ParticleSystem>();
        ps->main.playOnAwake = false;
        ps->main.startSpeed = 1;
        ps->shape.shapeType = c.type;
        ps->shape.radius = 2;
        ps->shape.angle = 30;
        ps->Emit(200);
        for (const ParticleSystem::Particle& p : ps->particles()) {
            Vec2 way = p.velocity.Normalized();
            EXPECT_LE(p.position.Length(), 2.001f);
            if (c.type == ParticleSystem::ShapeType::Circle) {
                // Outward from the centre.
                if (p.position.Length() > 0.01f) {
                    EXPECT_GT(Vec2::Dot(way, p.position.Normalized()), 0.999f);
                }
            } else if (c.type == ParticleSystem::ShapeType::Cone) {
                EXPECT_NEAR(p.position.y, 0, 1e-5f);
                EXPECT_GE(way.y, std::cos(30 * Mathf::Deg2Rad) - 1e-4f);
                // Leaning outward on each side.
                if (std::fabs(p.position.x) > 0.1f) {
                    EXPECT_GT(way.x * p.position.x, 0);
                }
            } else {
                EXPECT_NEAR(p.position.y, 0, 1e-5f);
                EXPECT_NEAR(way.y, 1, 1e-5f);
            }
        }
    }
}

TEST(ParticleSystem, SameSeedSameParticles) {
    auto run = [](uint32_t seed) {
        World world;
        WorldScope scope(world);
        ParticleSystem* ps = MakeSystem(30);
        ps->randomSeed = seed;
        ps->main.startSpeed = MinMaxCurve(1, 4);
        ps->shape.shapeType = ParticleSystem::ShapeType::Circle;
        world.StepFrames(40, Frame);
        std::vector<Vec2> out;
        for (auto& p : ps->particles()) out.push_back(p.position);
        return out;
    };
    EXPECT_EQ(run(7), run(7));
    EXPECT_NE(run(7), run(8));
}

TEST(ParticleSystem, DrawsWithColourAndSizeOverLifetime) {
    World world;
    WorldScope scope(world);
    auto device = RenderDevice::CreateOffscreen(100, 100);
    RenderSystem system(world, *device);
    GameObject* c = GameObject::Create("Main Camera");
    Camera* camera = c->AddComponent<Camera>();
    camera->backgroundColor = Color::Black();
    auto* ps = GameObject::Create("p")->AddComponent<ParticleSystem>();
    ps->look.spriteName = "Engine/White";
    ps->main.playOnAwake = false;
    ps->main.startSpeed = 0;
    ps->main.startLifetime = 2;
    ps->main.startSize = 4;
    ps->shape.enabled = false;
    ps->colorOverLifetime.enabled = true;
    ps->colorOverLifetime.color = Gradient::Of(Color(1, 0, 0), Color(0, 0, 1));
    ps->sizeOverLifetime.enabled = true;
    ps->sizeOverLifetime.size = MinMaxCurve(1, AnimationCurve::Linear(0, 1, 1, 0.25f));
    ps->Emit(1);
    system.DrawFrame();
    // Size 4 of 10 units: 40 pixels around the centre, red at birth.
    EXPECT_EQ(device->ReadLastFrame().Get(50, 50), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(device->ReadLastFrame().Get(50, 32), (Pixel{255, 0, 0, 255}));
    ps->Simulate(1.0f);
    system.DrawFrame();
    // Half way: a purple square 25 pixels across.
    Pixel mid = device->ReadLastFrame().Get(50, 50);
    EXPECT_NEAR(mid.r, 128, 2);
    EXPECT_NEAR(mid.b, 128, 2);
    EXPECT_EQ(device->ReadLastFrame().Get(50, 32), (Pixel{0, 0, 0, 255}));
}

TEST(ParticleSystem, BrokenSettingsNeitherStallNorPoison) {
    World world;
    WorldScope scope(world);
    struct Case {
        const char* what;
        float rate, lifetime, speed, duration;
        int maxParticles;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (const Case& c : {Case{"a rate beyond all reason", 1e12f, 1, 1, 5, 500}, Case{"an endless rate", inf, 1, 1, 5, 500},
                          Case{"rate not a number", nan, 1, 1, 5, 500}, Case{"lifetime not a number", 50, nan, 1, 5, 500},
                          Case{"speed not a number", 50, 1, nan, 5, 500}, Case{"duration not a number", 50, 1, 1, nan, 500},
                          Case{"no room at all", 50, 1, 1, 5, -3}}) {
        SCOPED_TRACE(c.what);
        ParticleSystem* ps = MakeSystem(c.rate);
        ps->main.startLifetime = c.lifetime;
        ps->main.startSpeed = c.speed;
        ps->main.duration = c.duration;
        ps->main.maxParticles = c.maxParticles;
        ps->emission.bursts = {{0.f, 1000000, 1000000, 0, 0.f, 1.f}};
        world.StepFrames(30, Frame);
        EXPECT_LE(ps->particleCount(), std::max(c.maxParticles, 0));
        for (const ParticleSystem::Particle& p : ps->particles()) {
            EXPECT_TRUE(std::isfinite(p.position.x) && std::isfinite(p.position.y));
            EXPECT_TRUE(std::isfinite(p.lifetime));
        }
        GameObject::Destroy(ps->gameObject());
        world.Step(Frame);
    }
}

TEST(ParticleSystem, AnEndlessOrBrokenSimulationSpeedNeitherStallsNorFreezes) {
    World world;
    WorldScope scope(world);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (float speed : {inf, 1e9f, nan}) {
        SCOPED_TRACE(speed);
        ParticleSystem* ps = MakeSystem(10);
        ps->main.startLifetime = 1;
        ps->main.simulationSpeed = speed;
        world.StepFrames(30, Frame);
        EXPECT_GT(ps->particleCount(), 0);
        EXPECT_LE(ps->particleCount(), ps->main.maxParticles);
        for (const ParticleSystem::Particle& p : ps->particles()) {
            EXPECT_TRUE(std::isfinite(p.position.x) && std::isfinite(p.position.y));
            EXPECT_TRUE(std::isfinite(p.age));
        }
        GameObject::Destroy(ps->gameObject());
        world.Step(Frame);
    }
}
