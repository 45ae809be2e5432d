// The lightning bolts: where their points lie, how they are made each frame, when they show.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "LightningFixture.h"
#include "engine/Random.h"
#include "engine/scene/ParticleSystem.h"

namespace {

using LightningBolts = LightningLevelTest;

float OffLine(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 d = (b - a).Normalized();
    Vec2 v = p - a;
    return std::fabs(v.x * d.y - v.y * d.x);
}

// The points a bolt between two ends must have: the first on the start, each next one step along
// the way and pushed sideways by its displacement entry (the last by entry 63).
void ExpectBoltBetween(const LightningRenderer& bolt, Vec2 start, Vec2 end) {
    const LineRenderer* line = bolt.lineRenderer.Get();
    ASSERT_TRUE(line);
    ASSERT_EQ(line->positionCount(), 65);
    EXPECT_EQ(bolt.LightningArray[0], 0);
    Vec2 step = (end - start) / 64.f;
    Vec2 across{-step.y, step.x};
    EXPECT_NEAR(Vec2::Distance(line->GetPosition(0), start), 0, 1e-4f) << "it starts at its source";
    EXPECT_LT(OffLine(line->GetPosition(1), start, end), 1e-4f) << "the second point lies on the way";
    Vec2 last = end + across * static_cast<float>(bolt.LightningArray[63]);
    EXPECT_NEAR(Vec2::Distance(line->GetPosition(64), last), 0, 1e-4f) << "it ends at its target, pushed by entry 63";
    float worst = 0;
    for (int v = 1; v <= 64; ++v) {
        Vec2 expected = start + step * static_cast<float>(v) + across * static_cast<float>(bolt.LightningArray[v - 1]);
        worst = std::max(worst, Vec2::Distance(line->GetPosition(v), expected));
    }
    EXPECT_LT(worst, 1e-4f);
    if (const LineRenderer* glow = bolt.glowRenderer.Get()) {
        ASSERT_EQ(glow->positionCount(), 17);
        for (int g = 0; g <= 16; ++g) EXPECT_EQ(glow->GetPosition(g), line->GetPosition(4 * g)) << "glow point " << g;
    }
}

TEST_F(LightningBolts, EachLinkIsABoltFromTheTowerOrTheLinkBeforeToItsEnemy) {
    Lightning* tower = Bought({0, 0});
    UnitEnemy* first = Enemy({0, 4});
    UnitEnemy* second = Enemy({3, 5});
    Steps(1);
    ASSERT_EQ(tower->CountOfTowerFire, 1);
    LightningRenderer* one = tower->lightningEffect1.Get();
    LightningRenderer* two = tower->lightningEffect2.Get();
    EXPECT_TRUE(one->isShown());
    EXPECT_TRUE(two->isShown());
    EXPECT_FALSE(tower->lightningEffect3->isShown());
    ExpectBoltBetween(*one, {0, 0}, first->VirtualPosition);
    ExpectBoltBetween(*two, first->VirtualPosition, second->VirtualPosition);
    EXPECT_FLOAT_EQ(one->FireRadius, tower->FireRadius);

    // Jagged: a bolt of 4 units with the tower's radius strays well off the straight way.
    float widest = 0;
    for (int v = 0; v <= 64; ++v) widest = std::max(widest, OffLine(one->lineRenderer->GetPosition(v), {0, 0}, {0, 4}));
    EXPECT_GT(widest, 0.05f);

    // The flares sit on the ends and play.
    EXPECT_EQ(LightningLevelTest::At(one->startFlareEffectTransform.Get()), (Vec2{0, 0}));
    EXPECT_EQ(LightningLevelTest::At(one->endFlareEffectTransform.Get()), first->VirtualPosition);
    EXPECT_TRUE(one->endFlareEffect->isPlaying());
    EXPECT_TRUE(one->isPlay_endFlareEffect);

    // Every frame a new bolt between the same ends; the core and glow flicker.
    std::vector<Vec2> before = one->lineRenderer->positions();
    float width = one->lineRenderer->startWidth, glow = one->glowRenderer->widths[8];
    bool differs = false, flickers = false;
    for (int i = 0; i < 3; ++i) {
        Frame();
        differs = differs || one->lineRenderer->positions() != before;
        flickers = flickers || one->lineRenderer->startWidth != width || one->glowRenderer->widths[8] != glow;
    }
    EXPECT_TRUE(differs);
    EXPECT_TRUE(flickers);
    ExpectBoltBetween(*one, {0, 0}, first->VirtualPosition);
}

// A bolt on its own, between two nodes, as the lightning fireball uses it.
struct LoneBolt {
    GameObject* from;
    GameObject* to;
    LightningRenderer* bolt;
    ParticleSystem* flare;
};

LoneBolt MakeLoneBolt(float fireRadius) {
    LoneBolt b;
    b.from = GameObject::Create("From");
    b.to = GameObject::Create("To");
    GameObject* object = GameObject::Create("Bolt");
    object->AddComponent<LineRenderer>();
    b.bolt = object->AddComponent<LightningRenderer>();
    b.bolt->FireRadius = fireRadius;
    b.flare = GameObject::Create("Flare", &object->transform())->AddComponent<ParticleSystem>();
    b.flare->main.playOnAwake = false;
    b.bolt->endFlareEffect = b.flare;
    return b;
}

TEST_F(LightningBolts, ABoltTakesItsOwnLineAndShowsOnlyWhileItsEndsAreCloseEnough) {
    LoneBolt b = MakeLoneBolt(5);
    Frame();
    LineRenderer* line = b.bolt->lineRenderer.Get();
    ASSERT_EQ(line, b.bolt->GetComponent<LineRenderer>());
    EXPECT_EQ(line->positionCount(), 65);
    EXPECT_FALSE(line->enabled());
    EXPECT_TRUE(b.bolt->isEndAnimate);

    struct Case {
        float apart;
        bool shown;
    };
    for (Case c : {Case{6, true}, Case{9.99f, true}, Case{10, false}, Case{14, false}, Case{3, true}}) {
        SCOPED_TRACE(c.apart);
        b.bolt->SetTarget(b.from, b.to);
        b.to->transform().SetPosition({c.apart, 0});
        Frame();
        EXPECT_EQ(line->enabled(), c.shown);
        EXPECT_EQ(b.flare->isPlaying(), c.shown);
        EXPECT_EQ(b.bolt->isEndAnimate, !c.shown);
        if (c.shown) ExpectBoltBetween(*b.bolt, {0, 0}, {c.apart, 0});
    }
    // Hidden once, not every frame: a line shown by something else stays shown.
    b.bolt->ClearTarget();
    Frame();
    EXPECT_FALSE(line->enabled());
    line->SetEnabled(true);
    Frame();
    EXPECT_TRUE(line->enabled());
    // An end that goes away hides the bolt too.
    b.bolt->SetTarget(b.from, b.to);
    Frame();
    ASSERT_TRUE(b.bolt->isShown());
    GameObject::Destroy(b.to);
    Frame();
    Frame();
    EXPECT_FALSE(b.bolt->isShown());
}

TEST_F(LightningBolts, ABoltStandsStillWhileTheGameDoesNotWork) {
    LoneBolt b = MakeLoneBolt(5);
    Frame();
    b.to->transform().SetPosition({4, 1});
    b.bolt->SetTarget(b.from, b.to);
    Frame();
    std::vector<Vec2> points = b.bolt->lineRenderer->positions();
    Work(false);
    b.to->transform().SetPosition({20, 20});  // too far: it would hide
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(b.bolt->lineRenderer->positions(), points);
    EXPECT_TRUE(b.bolt->isShown());
    Work(true);
    Frame();
    EXPECT_FALSE(b.bolt->isShown());
}

TEST_F(LightningBolts, ABoltDrawsSixtyFourNumbersAndStraysWithItsLengthOverItsScale) {
    LoneBolt b = MakeLoneBolt(40);
    Frame();
    LineRenderer* line = b.bolt->lineRenderer.Get();
    struct Case {
        float length;
        int maxWidth;
    };
    for (Case c : {Case{20, 10}, Case{50, 10}, Case{50.5f, 15}, Case{70, 15}}) {
        SCOPED_TRACE(c.length);
        Random::State state = Random::GetState();
        b.bolt->lightningDraw({0, 0}, {c.length, 0}, 1, 1, line);
        std::uint32_t next = Random::NextWord();
        Random::SetState(state);
        for (int i = 0; i < 64; ++i) Random::NextWord();
        EXPECT_EQ(Random::NextWord(), next) << "63 midpoints and the end, no other draw";
        EXPECT_EQ(b.bolt->MAX_WIDTH_LIGHTNING, c.maxWidth);
        EXPECT_EQ(b.bolt->COUNT_LEVEL_LIGHTNING, 6);
        // The end entry: r − (int)(B / 2), r in [0, (int)B), B = max(A / 2, 1), A = d × width / (radius / 2).
        float A = c.length * static_cast<float>(c.maxWidth) / 20;
        int B = static_cast<int>(std::max(A / 2, 1.f));
        EXPECT_GE(b.bolt->LightningArray[64], -(B / 2));
        EXPECT_LT(b.bolt->LightningArray[64], B - B / 2);
    }
    // The sideways spread, in 1/64ths of the length, grows with the length over the scale.
    auto spread = [&](float length) {
        double sum = 0;
        for (int i = 0; i < 200; ++i) {
            b.bolt->lightningDraw({0, 0}, {length, 0}, 1, 1, line);
            int widest = 0;
            for (int entry : b.bolt->LightningArray) widest = std::max(widest, std::abs(entry));
            sum += widest;
        }
        return sum / 200;
    };
    double shortBolt = spread(4), longBolt = spread(40);
    EXPECT_LT(shortBolt, 4);
    EXPECT_GT(longBolt, 3 * shortBolt);
}

}  // namespace
