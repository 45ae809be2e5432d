// The level's pooled explosions and crater decals, made from the shipped templates.
#include <gtest/gtest.h>

#include <cmath>

#include "EnemyFixture.h"
#include "engine/Templates.h"
#include "engine/scene/ParticleSystem.h"
#include "level/CraterEffect.h"
#include "level/ExplosionPool.h"

namespace {

// Level with the explosion and crater templates at work. Its helpers let a test empty the pools,
// set off one explosion and find the object that plays it, so that the same object can be followed
// from its start back into a pool.
struct EffectLevelTest : EnemyLevelTest {
    void SetUp() override {
        EnemyLevelTest::SetUp();
        // Only its player record is read: its start-up, which sets the time scale, stays off.
        dataManager->SetEnabled(false);
    }
    // The time scale is global, so a test that paused the level would otherwise hand a stopped
    // clock to the next one.
    void TearDown() override {
        Time::SetTimeScale(1);
        EnemyLevelTest::TearDown();
    }

    // The six pools an explosion can return to. Tests go through the whole list to show that an
    // effect landed in the expected pool and in none of the others.
    std::vector<std::list<Ref<ExplosionPool>>*> AllPools() {
        return {&level->ExplosionBlackPool,  &level->ExplosionBloodPool,   &level->ExplosionMediumPool,
                &level->ExplosionHeavyPool,  &level->ExplosionMisslePool, &level->ExplosionMortalPool};
    }
    // With the lists empty, the next explosion finds nothing to reuse and the pool sizes count
    // from 0.
    void ClearPools() {
        for (auto* pool : AllPools()) pool->clear();
    }
    // The explosions playing now.
    std::vector<ExplosionPool*> Playing() {
        std::vector<ExplosionPool*> found;
        // Idle explosions stay in the world as inactive objects, so being present is not enough:
        // the object must be active and have time left.
        for (GameObject* o : world.AllObjects())
            if (auto* e = o->GetComponent<ExplosionPool>(); e && o->activeInHierarchy() && e->TimeLeft > 0)
                found.push_back(e);
        return found;
    }
    void Explode(UNIT_TYPE unit, WEAPON_TYPE weapon) {
        // UNIT_TYPE::WEAPON marks a blast of the weapon itself, which has its own overload without
        // a unit.
        if (unit == UNIT_TYPE::WEAPON) level->ExplodeObject(weapon, {1, 2});
        else level->ExplodeObject(unit, weapon, {1, 2});
    }
};

// Steps of 0.02 s in the given time, rounded so that 3 s give 150 even if the division falls
// slightly short.
int Frames(float seconds) {
    return static_cast<int>(std::lround(seconds / 0.02f));
}

}  // namespace

// Each explosion plays its particles once, lives the weapon's explosion time of game time and
// then waits, inactive, at the end of the pool its kinds choose.
TEST_F(EffectLevelTest, AnExplosionPlaysOnceAndReturnsToThePoolOfItsKinds) {
    struct Case {
        UNIT_TYPE unit;
        WEAPON_TYPE weapon;
        std::list<Ref<ExplosionPool>>* pool;
        float life;
    };
    // The unit chooses the pool and the weapon can override it: a human hit by a missile goes to
    // the blood pool, one killed by fire to the black pool. The life follows the weapon: 2 s for a
    // missile, 6 s for a nuclear blast, 3 s for the others here.
    for (Case c : {Case{UNIT_TYPE::HUMAN, WEAPON_TYPE::FLAME, &level->ExplosionBlackPool, 3},
                   Case{UNIT_TYPE::HUMAN, WEAPON_TYPE::LIGHTNING_FIREBALL, &level->ExplosionBlackPool, 3},
                   Case{UNIT_TYPE::HUMAN, WEAPON_TYPE::MISSLE, &level->ExplosionBloodPool, 2},
                   Case{UNIT_TYPE::TANK, WEAPON_TYPE::BULLET, &level->ExplosionHeavyPool, 3},
                   Case{UNIT_TYPE::ROBOT, WEAPON_TYPE::NUCLEAR, &level->ExplosionHeavyPool, 6},
                   Case{UNIT_TYPE::SEA_LIGHT, WEAPON_TYPE::LAZER, &level->ExplosionMediumPool, 3},
                   Case{UNIT_TYPE::MACHINE, WEAPON_TYPE::MORTAL, &level->ExplosionMediumPool, 3},
                   Case{UNIT_TYPE::WEAPON, WEAPON_TYPE::MISSLE, &level->ExplosionMisslePool, 2},
                   Case{UNIT_TYPE::WEAPON, WEAPON_TYPE::TORNADO, &level->ExplosionMortalPool, 3}}) {
        SCOPED_TRACE(testing::Message() << "unit " << int(c.unit) << ", weapon " << int(c.weapon));
        ClearPools();
        Explode(c.unit, c.weapon);
        std::vector<ExplosionPool*> playing = Playing();
        ASSERT_EQ(playing.size(), 1u);
        ExplosionPool* effect = playing[0];
        EXPECT_EQ(effect->unitType, c.unit);
        EXPECT_EQ(effect->weaponType, c.weapon);
        EXPECT_FLOAT_EQ(effect->TimeLeft, c.life);
        ASSERT_NE(effect->ps, nullptr);
        EXPECT_EQ(effect->ps, effect->GetComponent<ParticleSystem>()) << "the template's own particles";

        Steps(3);
        int systems = 0;
        // Counts the particle system on the explosion itself and those on objects below it; other
        // effects in the world are left out.
        for (Renderer* r : Renderer::LiveRenderers(world))
            if (auto* ps = dynamic_cast<ParticleSystem*>(r);
                ps && (ps->gameObject() == effect->gameObject() ||
                       ps->transform().IsChildOf(&effect->transform()))) {
                ++systems;
                EXPECT_GT(ps->particleCount(), 0) << ps->name() << " plays with the explosion";
            }
        EXPECT_EQ(systems, 2) << "fire and smoke";

        // Stops 5 steps before the end: for 3 s that is 142 more steps after the first 3, 145 of
        // 150. The 10 steps below then go 5 past the end, so the return is pinned to within 0.2 s.
        Steps(Frames(c.life) - 3 - 5);
        for (auto* pool : AllPools()) EXPECT_TRUE(pool->empty()) << "still playing";
        EXPECT_TRUE(effect->gameObject()->activeSelf());
        Steps(10);
        EXPECT_FALSE(effect->gameObject()->activeSelf());
        for (auto* pool : AllPools()) {
            if (pool == c.pool) {
                ASSERT_EQ(pool->size(), 1u);
                EXPECT_EQ(pool->front().Get(), effect);
            } else {
                EXPECT_TRUE(pool->empty());
            }
        }
        // Two further lifetimes, in which an effect that kept counting down would be put into the
        // pool a second time.
        Steps(Frames(c.life) * 2);
        EXPECT_EQ(c.pool->size(), 1u) << "played once: it joins its pool once";
    }
}

// A returned explosion is taken again by the next one of its kind, played afresh, and joins the
// end of its pool behind those that came back before it.
TEST_F(EffectLevelTest, APooledExplosionIsPlayedAgainAndQueuesBehindTheOthers) {
    ClearPools();
    Explode(UNIT_TYPE::WEAPON, WEAPON_TYPE::MORTAL);
    // Staggers the two by 0.1 s, so that their order of return is known.
    Steps(5);
    Explode(UNIT_TYPE::WEAPON, WEAPON_TYPE::BULLET);
    ASSERT_EQ(Playing().size(), 2u);
    // Playing keeps the order of the world's objects, and the test takes the entry at index 0 for
    // the older one.
    ExplosionPool* first = Playing()[0];
    ExplosionPool* second = Playing()[1];
    // 152 steps: the second explosion is just past its 150 steps and the first is 5 steps further.
    Steps(Frames(3) + 2);
    ASSERT_EQ(level->ExplosionMortalPool.size(), 2u);
    EXPECT_EQ(level->ExplosionMortalPool.front().Get(), first) << "first back, first in line";

    Explode(UNIT_TYPE::WEAPON, WEAPON_TYPE::MORTAL);
    EXPECT_TRUE(first->gameObject()->activeSelf());
    EXPECT_EQ(first->transform().position(), (Vec2{1, 2}));
    EXPECT_FLOAT_EQ(first->TimeLeft, 3);
    Steps(3);
    EXPECT_GT(first->ps->particleCount(), 0) << "its burst plays again";
    // With the 3 steps above this makes 153, enough for the reused explosion to finish. It left
    // from the front of the pool and comes back at the end, so second is now in front.
    Steps(Frames(3));
    ASSERT_EQ(level->ExplosionMortalPool.size(), 2u);
    EXPECT_EQ(level->ExplosionMortalPool.front().Get(), second);
    EXPECT_EQ(level->ExplosionMortalPool.back().Get(), first);
}

TEST_F(EffectLevelTest, AnExplosionOfAPausedGameWaitsForTheGameToResume) {
    ClearPools();
    Explode(UNIT_TYPE::WEAPON, WEAPON_TYPE::MISSLE);
    ExplosionPool* effect = Playing().at(0);
    Log::SetQuiet(true);  // the test level has no labels for the pause button to refresh
    level->ButtonClick_PAUSE();
    ASSERT_TRUE(level->isPause);
    // 5 s of steps, far more than the 2 s of life. The pause came before any step, so the full 2 s
    // must still be there.
    Steps(Frames(5));
    EXPECT_FLOAT_EQ(effect->TimeLeft, 2);
    EXPECT_TRUE(level->ExplosionMisslePool.empty());
    level->ButtonClick_PAUSE();
    Log::SetQuiet(false);
    ASSERT_FALSE(level->isPause);
    Steps(Frames(2) + 2);
    EXPECT_EQ(level->ExplosionMisslePool.size(), 1u);
}

// A crater turns to a whole angle, shows its particle at the size factor times the template's
// size for its life time, and is destroyed when that is over.
TEST_F(EffectLevelTest, ACraterIsTurnedSizedAndTimedByItsInit) {
    struct Case {
        const char* name;
        float scale;
        float life;
    };
    for (Case c : {Case{"CraterBlack", 0.85f, 4}, Case{"CraterBlood", 0.4f, 2}, Case{"CraterBlack", 1.39f, 6}}) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.scale);
        Ref<GameObject> object = Templates::Instantiate(c.name, {3, 3});
        ASSERT_TRUE(object);
        auto* crater = object->GetComponent<CraterEffect>();
        ASSERT_NE(crater, nullptr);
        ASSERT_NE(crater->particle, nullptr);
        // Read before Init, which overwrites the start size; afterwards the template's value could
        // not be told from the scaled one.
        const float templateSize = crater->particle->main.startSize.constant();
        crater->Init(c.life, c.scale);
        float angle = object->transform().angle();
        // A whole number of degrees from 0 up to but not including 360. The angle is not fixed, so
        // its range is checked and not a value.
        EXPECT_EQ(angle, std::round(angle));
        EXPECT_GE(angle, 0.f);
        EXPECT_LT(angle, 360.f);
        EXPECT_FLOAT_EQ(crater->particle->main.startSize.constant(), templateSize * c.scale);
        EXPECT_FLOAT_EQ(crater->particle->main.startLifetime.constant(), c.life);

        Steps(2);
        ASSERT_EQ(crater->particle->particleCount(), 1);
        // The settings above apply to particles still to come; the one already emitted shows that
        // they were in place before the burst.
        const ParticleSystem::Particle p = crater->particle->particles()[0];
        EXPECT_FLOAT_EQ(p.startSize, templateSize * c.scale);
        EXPECT_FLOAT_EQ(p.lifetime, c.life);
        EXPECT_EQ(crater->particle->WorldPosition(p), (Vec2{3, 3}));
        // For 4 s this is 193 steps, 195 in all of 200, so the crater must still be there; 10 more
        // carry it past its end.
        Steps(Frames(c.life) - 2 - 5);
        // Must come before the next use of crater, which points into this object.
        ASSERT_TRUE(object);
        EXPECT_EQ(crater->particle->particleCount(), 1) << "shown for its whole life";
        Steps(10);
        // The reference turns false once its object is destroyed, so it can be tested after the
        // crater is gone.
        EXPECT_FALSE(object) << "destroyed after its life";
    }
}
