#include "level/EnemyTemplates.h"

#include "core/EngineDefine.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "level/CraterEffect.h"
#include "level/ExplosionPool.h"
#include "level/ProgressBarHealth.h"
#include "level/UnitEnemy.h"

namespace {

struct Shape {
    bool animated = false;  // tracks, rotors or walking frames drawn over the body
    bool legs = false;      // a walking machine's two legs
    int effects = 0;        // exhausts of aircraft, wakes of ships
    float effectLifetime = 1;
};

GameObject* Child(GameObject& root, const char* name) {
    GameObject* child = GameObject::Create(name, &root.transform());
    child->SetLayer(root.layer());
    return child;
}

void BuildEnemy(GameObject& root, const Shape& shape) {
    root.SetLayer(EngineDefine::LayerMaskUnitEnemy);
    GameObject* shadow = Child(root, "Shadow");
    GameObject* body = Child(root, "Sprite");
    GameObject* animate = shape.animated ? Child(root, "Animate") : nullptr;
    GameObject* left = shape.legs ? Child(root, "LegLeft") : nullptr;
    GameObject* right = shape.legs ? Child(root, "LegRight") : nullptr;
    GameObject* barObject = Child(root, "HealthBar");
    barObject->transform().SetLocalPosition({0, 0.9f});
    auto* bar = barObject->AddComponent<ProgressBarHealth>();
    bar->spriteBorder = Child(*barObject, "Border");
    bar->spriteProgress = Child(*barObject, "Bar");

    auto* unit = root.AddComponent<UnitEnemy>();
    unit->spriteObject = body;
    unit->spriteShadowObject = shadow;
    unit->spriteAnimateObject = animate;
    unit->spriteObjectLeft = left;
    unit->spriteObjectRight = right;
    unit->hasAnimatorUnit = shape.legs;
    unit->progressBarHealth = bar;
    unit->particleFlame = {true, true, false, 0.8f, 1.f, {}};
    unit->particleSmokeBlack = {true, true, false, 2.f, 1.f, {}};
    for (int i = 0; i < shape.effects; ++i) unit->particleEffectList.push_back({true, true, false, shape.effectLifetime, 1.f, {}});
    unit->hasAudioSourceExplode = true;
}

void RegisterExplosion(const char* name, float scale) {
    Templates::Register(name, [scale](GameObject& root) { root.AddComponent<ExplosionPool>()->scale = scale; });
}

void RegisterCrater(const char* name, bool blood) {
    Templates::Register(name, [blood](GameObject& root) { root.AddComponent<CraterEffect>()->isBlood = blood; });
}

}  // namespace

void RegisterEnemyTemplates() {
    Templates::Register("UnitEnemyGround", [](GameObject& root) { BuildEnemy(root, {true, false, 0, 1}); });
    Templates::Register("UnitEnemyGroundTrackedVehicles", [](GameObject& root) { BuildEnemy(root, {true, false, 0, 1}); });
    Templates::Register("UnitEnemyGroundMechVehicles", [](GameObject& root) { BuildEnemy(root, {false, true, 0, 1}); });
    Templates::Register("UnitEnemyAir", [](GameObject& root) { BuildEnemy(root, {true, false, 4, 0.5f}); });
    Templates::Register("UnitEnemySea", [](GameObject& root) { BuildEnemy(root, {false, false, 2, 1.6f}); });

    RegisterExplosion("ExplosionHuman", 0.6f);
    RegisterExplosion("ExplosionHumanBlood", 0.6f);
    RegisterExplosion("ExplosionMedium", 1.f);
    RegisterExplosion("ExplosionHeavy", 1.5f);
    RegisterExplosion("ExplosionMissle", 0.8f);
    RegisterExplosion("ExplosionMortal", 1.f);
    RegisterExplosion("ExplosionBomber", 2.f);
    RegisterExplosion("ExplosionLightning", 1.6f);
    RegisterExplosion("ExplosionNuclear", 5.f);
    RegisterExplosion("ExplosionEMP", 3.f);
    RegisterExplosion("ExplosionBlackHole", 3.f);
    RegisterExplosion("ExplosionBlackHoleSpawn", 1.5f);
    RegisterCrater("CraterBlack", false);
    RegisterCrater("CraterBlood", true);
}
