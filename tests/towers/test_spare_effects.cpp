// The effect components that the game carries for templates but never calls: the trail scaling,
// the sized one-off burst, the tracer and the three components without behaviour.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/TrailRenderer.h"
#include "level/EngineLevel.h"
#include "towers/ExplosionBurst.h"
#include "towers/ExplosionOptions.h"
#include "towers/ParticleAutoSortingOrder.h"
#include "towers/ParticleList.h"
#include "towers/SetParticleScale.h"
#include "towers/TraceShot.h"

namespace {

// Seconds per frame, so 50 frames make one second.
constexpr double kFrame = 0.02;

struct SpareEffects : ::testing::Test {
    World world;
    // Declared after the world, so it is set up once the world exists and torn down before the
    // world goes.
    WorldScope scope{world};
};

TEST_F(SpareEffects, TheTrailScalingMultipliesEveryTrailsWidthsAndTheScalesAreKept) {
    GameObject* root = GameObject::Create("Effect");
    auto* scale = root->AddComponent<SetParticleScale>();
    scale->ParticleScale = 2;
    scale->ParticleScaleLifeTime = 3;
    // Its widths are left at their defaults. The 0.6 and 0 expected after tripling stand for
    // defaults of 0.2 and 0.
    auto* near = root->AddComponent<TrailRenderer>();
    GameObject* child = GameObject::Create("Child", &root->transform());
    auto* far = child->AddComponent<TrailRenderer>();
    far->startWidth = 0.5f;
    far->endWidth = 0.1f;
    // Switched off before the scaling, which therefore has to search inactive children as well.
    child->SetActive(false);
    // Both scales were set after the component was added, so their kept copies are looked at only
    // once a frame has run.
    world.Step(kFrame);
    EXPECT_EQ(scale->prevScale, 2);
    EXPECT_EQ(scale->prevScaleLifeTime, 3);
    // The argument is the factor, not the component's own ParticleScale of 2: 0.5 × 3 is 1.5 and
    // 0.1 × 3 is 0.3.
    scale->ScaleTrailRenderers(3);
    EXPECT_FLOAT_EQ(near->startWidth, 0.6f);
    EXPECT_FLOAT_EQ(near->endWidth, 0);
    EXPECT_FLOAT_EQ(far->startWidth, 1.5f) << "an inactive trail too";
    EXPECT_FLOAT_EQ(far->endWidth, 0.3f);
}

TEST_F(SpareEffects, ABurstSizesAndPlaysItsSystemsAndGoesAfterItsTime) {
    GameObject* root = GameObject::Create("Burst");
    auto* burst = root->AddComponent<ExplosionBurst>();
    auto* ps = GameObject::Create("Fire", &root->transform())->AddComponent<ParticleSystem>();
    ps->main.startSize = MinMaxCurve(0.5f, 1);
    // Otherwise the system could already be playing by itself, and isPlaying would say nothing
    // about Explode.
    ps->main.playOnAwake = false;
    // The empty entry checks that Explode passes over a missing system.
    burst->particles = {ps, nullptr};
    world.Step(kFrame);
    // A Ref turns false when its object is destroyed, so it can still be asked after the burst has
    // gone.
    Ref<GameObject> alive = root;
    // Both ends of the size range are doubled, 0.5 to 1 and 1 to 2, and elapsedTime is set to 1.5,
    // from which it counts down.
    burst->Explode(2);
    EXPECT_FLOAT_EQ(ps->main.startSize.constantMin, 1);
    EXPECT_FLOAT_EQ(ps->main.startSize.constantMax, 2);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_FLOAT_EQ(burst->elapsedTime, 1.5f);
    // 50 × 0.02 is 1 s, which leaves 0.5 of the 1.5. The 30 frames after that take 0.6 s and carry
    // it past the end.
    world.StepFrames(50, kFrame);
    EXPECT_NEAR(burst->elapsedTime, 0.5f, 1e-3f);
    EXPECT_TRUE(alive);
    world.StepFrames(30, kFrame);
    EXPECT_FALSE(alive) << "gone after 1.5 s";
}

TEST_F(SpareEffects, ATracerFliesToItsTargetAtThirtyUnitsASixtiethAndGoesOnArrival) {
    GameObject* levelObject = GameObject::Create("EngineLevel");
    auto* level = levelObject->AddComponent<EngineLevel>();
    level->SetEnabled(false);  // only found here, not run
    GameObject* holder = GameObject::Create("Tracers", &levelObject->transform());
    GameObject* node = GameObject::Create("Trace", &holder->transform());
    auto* trace = node->AddComponent<TraceShot>();
    trace->centerFloat = {0, 0};
    trace->TargetCoordinateFloat = {100, 0};
    Ref<TraceShot> alive = trace;
    // 1/60 s frames: 30 units a frame; it goes in the frame it is nearer than that.
    struct Case {
        float x;
        float R;
        bool gone;
    };
    bool first = true;
    // R is the distance before the frame's move: it is still 100 when x is already 30. In the
    // fourth frame R is 10, less than the 30 of a step, so the tracer goes and its x of 120 is
    // never compared.
    for (Case c : {Case{30, 100, false}, Case{60, 70, false}, Case{90, 40, false}, Case{120, 10, true}}) {
        SCOPED_TRACE(c.x);
        world.Step(1.0 / 60);
        if (first) {
            EXPECT_EQ(trace->engineLevel.Get(), level) << "taken from two levels up";
            EXPECT_EQ(trace->Velosity, 30);
            // A flight along +x gives 180 here, unlike the projectiles' heading, which is -90 for
            // that direction.
            EXPECT_NEAR(node->transform().angle(), 180, 1e-4f);
            first = false;
        }
        ASSERT_EQ(!alive, c.gone);
        // trace points to a destroyed component from here on, so the loop has to end before the
        // fields are read.
        if (!alive) break;
        EXPECT_NEAR(trace->R, c.R, 1e-3f);
        EXPECT_NEAR(node->transform().position().x, c.x, 1e-3f);
    }
    EXPECT_FALSE(alive);
}

TEST_F(SpareEffects, TheComponentsWithoutBehaviourKeepWhatTheTemplateGivesThem) {
    GameObject* root = GameObject::Create("Explosion");
    auto* ps = root->AddComponent<ParticleSystem>();
    root->AddComponent<ExplosionOptions>();
    root->AddComponent<ParticleList>()->particles = {ps};
    root->AddComponent<ParticleAutoSortingOrder>()->particleRendererArray = {ps};
    // A few frames are run so that a component that altered or dropped its references while
    // updating would be caught.
    world.StepFrames(3, kFrame);
    EXPECT_EQ(root->GetComponent<ParticleList>()->particles.front().Get(), ps);
    EXPECT_EQ(root->GetComponent<ParticleAutoSortingOrder>()->particleRendererArray.front().Get(), ps);
    EXPECT_NE(root->GetComponent<ExplosionOptions>(), nullptr);
}

}  // namespace
