#include <gtest/gtest.h>

#include "EnemyFixture.h"
#include "engine/render/SortingLayers.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/SpriteRenderer.h"
#include "engine/scene/Sprites.h"
#include "level/EnemySprites.h"
#include "level/ExplosionPool.h"
#include "level/UnitEnemyDrawing.h"

namespace {

struct EnemyDrawingTest : EnemyLevelTest {
    void SetUp() override {
        EnemyLevelTest::SetUp();
        EnemySprites::Register(Sprites::Library());
        UnitEnemyDrawing::RegisterSprites(Sprites::Library());
        level->shadowVector = {0.14f, -0.14f};
    }
};

struct DrawCase {
    const char* name;
    PATH_TYPE path;
    UNIT_TYPE unit;
    const char* road;
    const char* image;
    const char* frame;  // first animation frame, or null
    const char* layer;
};

const DrawCase kCases[] = {
    {"Tank", PATH_TYPE::GROUND, UNIT_TYPE::TANK, "Road Ground", "enemy_tank_1", "enemy_tank_1_track_0",
     EngineDefine::SORTING_LAYER_GROUND},
    {"Helicopter", PATH_TYPE::AIR, UNIT_TYPE::AIR, "Road Air", "enemy_helicopter_1", "enemy_helicopter_1_rotor_0",
     EngineDefine::SORTING_LAYER_AIR},
    {"Ship", PATH_TYPE::SEA, UNIT_TYPE::SEA, "Road Sea", "enemy_ship_1", nullptr, EngineDefine::SORTING_LAYER_SEA},
};

UnitEnemyData RowFor(const DrawCase& c) {
    UnitEnemyData row = EnemyRow(c.name, c.path, c.unit, c.image, 300, 0, 5, 1, 1);
    if (c.frame) {
        std::string base(c.frame);
        base.pop_back();
        row.AnimateFrame = std::vector<std::string>{base + "0", base + "1", base + "2"};
        row.Dictionary_Data.Add("animationtime", 0.05f);
    }
    return row;
}

}  // namespace

// A released enemy of each road kind draws its own sprite on its own layer, over its shadow,
// with its current animation frame and its freeze tint.
TEST_F(EnemyDrawingTest, AReleasedEnemyDrawsItsSpriteOnItsLayer) {
    for (const DrawCase& c : kCases) {
        SCOPED_TRACE(c.name);
        AddRow(RowFor(c));
        UnitEnemy* unit = Spawn(RowFor(c), c.road);
        ASSERT_NE(unit, nullptr);
        Steps(10);
        auto* drawing = unit->GetComponent<UnitEnemyDrawing>();
        ASSERT_NE(drawing, nullptr);
        SpriteRenderer* body = drawing->body;
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(body->isActiveAndEnabled());
        EXPECT_EQ(body->spriteName(), c.image);
        EXPECT_EQ(body->spriteName(), unit->sprite);
        EXPECT_EQ(body->sortingLayerName(), c.layer);
        EXPECT_TRUE(body->sprite().Valid()) << "the painted sprite exists";
        Rect bounds;
        EXPECT_TRUE(body->WorldBounds(bounds));
        EXPECT_TRUE(bounds.Contains(unit->transform().position())) << "drawn where the unit is";

        ASSERT_NE(drawing->shadow, nullptr);
        EXPECT_TRUE(drawing->shadow->isActiveAndEnabled());
        EXPECT_EQ(drawing->shadow->spriteName(), unit->spriteShadow);
        EXPECT_LT(drawing->shadow->color.r + drawing->shadow->color.a, 1.f) << "the shadow is dark and see-through";
        if (c.path != PATH_TYPE::AIR) {
            EXPECT_TRUE(SortingLayers::DrawsBefore(drawing->shadow->sortingLayerID(), drawing->shadow->sortingOrder,
                                                   body->sortingLayerID(), body->sortingOrder));
        }
        EXPECT_NE(drawing->shadow->transform().position(), body->transform().position()) << "offset by the light";

        if (c.frame) {
            ASSERT_NE(drawing->animate, nullptr);
            EXPECT_EQ(drawing->animate->spriteName(), unit->spriteAnimate);
            std::string before = unit->spriteAnimate;
            Steps(3);
            EXPECT_NE(unit->spriteAnimate, before) << "the frames run";
            EXPECT_EQ(drawing->animate->spriteName(), unit->spriteAnimate);
        }

        unit->FrozenTime = 5;
        Steps(30);
        EXPECT_LT(body->color.r, 0.9f) << "frozen units are tinted blue";
        EXPECT_FLOAT_EQ(body->color.r, unit->spriteColor.r);
        EXPECT_FLOAT_EQ(body->color.b, unit->spriteColor.b);
    }
}

// Two enemies of one layer sort apart, and the health bar shows after a hit, above the body.
TEST_F(EnemyDrawingTest, EnemiesSortApartAndShowTheirHealthBarAfterAHit) {
    AddRow(Tank());
    UnitEnemy* first = Spawn(Tank());
    UnitEnemy* second = Spawn(Tank(), "Road Ground", 1);
    ASSERT_TRUE(first && second);
    Steps(5);
    auto* a = first->GetComponent<UnitEnemyDrawing>();
    auto* b = second->GetComponent<UnitEnemyDrawing>();
    EXPECT_NE(a->body->sortingOrder, b->body->sortingOrder);
    EXPECT_FALSE(a->bar->isActiveAndEnabled()) << "hidden before any hit";
    first->AddDamage(nullptr, first->HealthCurrent * 0.5f, 0);
    Steps(3);
    EXPECT_TRUE(a->bar->isActiveAndEnabled());
    EXPECT_TRUE(a->barBorder->isActiveAndEnabled());
    EXPECT_TRUE(a->bar->sprite().Valid());
    // The tank drives straight up its lane: its top edge is half its length above it.
    Vec2 size = a->body->sprite().WorldSize();
    float top = first->transform().position().y + size.y / 2;
    Vec2 barAt = a->bar->transform().position();
    EXPECT_GT(barAt.y, top) << "the bar sits above the body";
    EXPECT_LT(barAt.y, top + 0.5f) << "close above it";
    EXPECT_NEAR(a->barBorder->transform().position().x, first->transform().position().x, 0.01f) << "centred";
    EXPECT_LT(a->bar->sprite().WorldSize().y * 2, 0.3f) << "a thin bar";
}

// A burning enemy emits flame and smoke; a killed one goes off in a burst of particles and
// leaves a crater that fades.
TEST_F(EnemyDrawingTest, BurningAndDeathEmitParticles) {
    AddRow(Tank());
    UnitEnemy* unit = Spawn(Tank());
    ASSERT_NE(unit, nullptr);
    Steps(5);
    auto* drawing = unit->GetComponent<UnitEnemyDrawing>();
    ASSERT_TRUE(drawing->flame && drawing->smoke);
    EXPECT_EQ(drawing->flame->particleCount(), 0);
    unit->BurningLifeTime = 3;
    unit->BurningPower = 0.001f;
    Steps(20);
    EXPECT_GT(drawing->flame->particleCount(), 0);
    EXPECT_GT(drawing->smoke->particleCount(), 0);
    EXPECT_LE(drawing->flame->particleCount(), UnitEnemyDrawing::MAX_PARTICLES_FLAME);

    unit->WeaponEnemyType = WEAPON_TYPE::MORTAL;  // a heavy hit leaves a crater
    unit->AddDamage(nullptr, unit->HealthCurrent + 1, 0);
    Steps(6);
    int burning = 0, crater = 0;
    for (Renderer* r : Renderer::LiveRenderers(world)) {
        if (auto* ps = dynamic_cast<ParticleSystem*>(r); ps && r->gameObject()->GetComponent<ExplosionPool>()) {
            EXPECT_LE(ps->particleCount(), EngineDefine::MAX_PARTICLE_SYSTEM_WEAPON_MISSLE);
            burning += ps->particleCount();
        }
        if (auto* ps = dynamic_cast<ParticleSystem*>(r); ps && ps->look.spriteName == UnitEnemyDrawing::SPRITE_CRATER_BLACK)
            crater += ps->particleCount();
    }
    EXPECT_GT(burning, 0) << "the wreck's explosion emits particles";
    EXPECT_FALSE(drawing->body->isActiveAndEnabled()) << "the wreck's body is gone";
    EXPECT_EQ(crater, 1);
    Steps(50 * 3);
    for (Renderer* r : Renderer::LiveRenderers(world)) {
        auto* ps = dynamic_cast<ParticleSystem*>(r);
        if (!ps || ps->look.spriteName != UnitEnemyDrawing::SPRITE_CRATER_BLACK) continue;
        for (const ParticleSystem::Particle& p : ps->particles()) {
            float alpha = ps->colorOverLifetime.color.Evaluate(p.age / p.lifetime, p.random).a;
            EXPECT_LT(alpha, 1.f) << "the crater fades in its last seconds";
        }
    }
}

// The drawing hands its parts only what changed; after many quiet frames a new look, a new
// drawing order or a fire that starts again still reaches every part.
TEST_F(EnemyDrawingTest, PartsFollowTheUnitAfterQuietFrames) {
    AddRow(Tank());
    UnitEnemy* unit = Spawn(Tank());
    ASSERT_NE(unit, nullptr);
    Steps(40);
    auto* drawing = unit->GetComponent<UnitEnemyDrawing>();
    ASSERT_TRUE(drawing && drawing->body && drawing->shadow && drawing->flame && drawing->smoke);

    unit->sortingOrder += 3;
    unit->sprite = "enemy_tank_2";
    unit->spriteShadow = "enemy_tank_2";
    Steps(1);
    EXPECT_EQ(drawing->body->spriteName(), "enemy_tank_2");
    EXPECT_EQ(drawing->shadow->spriteName(), "enemy_tank_2");
    EXPECT_EQ(drawing->body->sortingOrder, unit->sortingOrder * 8 + 4);
    EXPECT_TRUE(SortingLayers::DrawsBefore(drawing->shadow->sortingLayerID(), drawing->shadow->sortingOrder,
                                           drawing->body->sortingLayerID(), drawing->body->sortingOrder));
    EXPECT_EQ(drawing->flame->sortingOrder, unit->sortingOrder * 8 + 7) << "idle emitters are sorted too";

    // Burning, put out until the last particle is gone, then burning again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        unit->BurningLifeTime = 1;
        unit->BurningPower = 0.001f;
        Steps(20);
        EXPECT_TRUE(drawing->flame->isActiveAndEnabled());
        EXPECT_GT(drawing->flame->particleCount(), 0);
        Steps(150);
        EXPECT_EQ(drawing->flame->particleCount(), 0);
        EXPECT_FALSE(drawing->flame->isActiveAndEnabled()) << "switched off once its fire is out";
    }
    unit->BurningLifeTime = 1;
    Steps(20);
    EXPECT_TRUE(drawing->flame->isActiveAndEnabled()) << "and on again with the next fire";
    EXPECT_GT(drawing->flame->particleCount(), 0);
}

// A name assigned alone, with the unit's order and tint as they were, reaches its part in the
// next frame, whichever name it is and however it is assigned; an unchanged frame after it
// keeps it.
TEST_F(EnemyDrawingTest, ANameAssignedAloneReachesItsPart) {
    AddRow(Tank());
    UnitEnemy* unit = Spawn(Tank());
    ASSERT_NE(unit, nullptr);
    Steps(40);
    auto* drawing = unit->GetComponent<UnitEnemyDrawing>();
    ASSERT_TRUE(drawing && drawing->body && drawing->shadow);
    unit->AnimationFrameCount = 0;  // no frames of its own in between
    const int order = drawing->body->sortingOrder;

    unit->sprite = std::string("enemy_tank_2");
    Steps(1);
    EXPECT_EQ(drawing->body->spriteName(), "enemy_tank_2");
    // Longer than a short string holds in place, and of the same length as the name before.
    unit->spriteShadow = "enemy_tank_1_track_0";
    Steps(1);
    EXPECT_EQ(drawing->shadow->spriteName(), "enemy_tank_1_track_0");
    unit->spriteShadow = "enemy_tank_1_track_1";
    Steps(1);
    EXPECT_EQ(drawing->shadow->spriteName(), "enemy_tank_1_track_1");
    unit->spriteShadow = unit->sprite;
    Steps(2);
    EXPECT_EQ(drawing->shadow->spriteName(), "enemy_tank_2");
    EXPECT_EQ(drawing->body->spriteName(), "enemy_tank_2");
    EXPECT_EQ(drawing->body->sortingOrder, order) << "the looks stayed as they were";
}
