#include "towers/WMortal.h"

#include "core/DataManager.h"
#include "core/Managers.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Templates.h"
#include "level/CraterEffect.h"

void WMortal::Start() {
    if (wAirStrike) Main();
}

void WMortal::Main() {
    Init();
    TakeWeaponVelosity(WeaponVelosity, "mortar shell", "it explodes at launch");
}

void WMortal::AddWeaponToPool() {
    if (EngineLevel* level = engineLevel.Get()) JoinPool(level->WeaponMortalPool);
    else gameObject()->SetActive(false);
}

void WMortal::Blast() {
    // No launcher makes a hell-fire mortar shell; one that is made blasts three times as hard and wide.
    ShellBlast(TargetPoint);
}

void WMortal::BeforeRemove() {
    // A scorch mark where the shell landed, sized by its blast (when explosions are shown).
    EngineLevel* level = engineLevel.Get();
    DataManager* dm = Managers::dataManager.Get();
    if (!level || ScorchLifeTime <= 0 || (dm && !dm->UserData.EnableExplosion)) return;
    const std::vector<std::string>& list = level->BlackCraterTemplateList;
    if (list.empty()) return;
    const std::string& name = list[static_cast<size_t>(Random::Range(0, static_cast<int>(list.size())))];
    if (name.empty() || !Templates::Exists(name)) return;
    const float* radius = Dictionary_CurrentValue.Find("FireRadiusWeapon");
    float size = radius ? Mathf::Clamp(*radius / 2.5f, 0.4f, 1.6f) : 0.6f;
    if (GameObject* scorch = Templates::Instantiate(name, transform().position(), 0))
        if (auto* crater = scorch->GetComponent<CraterEffect>()) crater->Init(ScorchLifeTime, size);
}

bool WMortal::HeightLaw(float u, float& k, float& minScale, float& maxScale) const {
    k = 1.5f - u;
    minScale = 0.7f;
    maxScale = 1;
    return true;
}
