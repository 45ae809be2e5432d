#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "TowerFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/scene/AudioSource.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/SpriteRenderer.h"
#include "level/CameraEffectSnake.h"
#include "towers/WMissile.h"
#include "towers/WMortal.h"
#include "towers/WTornado.h"
#include "towers/Weapon.h"

// The working test level of the towers, with a camera effect that counts explosions, a known
// shadow direction and the projectiles' sound counters as the level set-up leaves them.
struct ShellLevelTest : TowerLevelTest {
    CameraEffectSnake* camera = nullptr;

    void SetUp() override {
        TowerLevelTest::SetUp();
        camera = GameObject::Create("CameraEffect")->AddComponent<CameraEffectSnake>();
        camera->SetEnabled(false);  // counts only; its shake routine stays off
        level->cameraEffectSnake = camera;
        level->shadowVector = {1, -1};
        for (UNIT_TYPE kind : {UNIT_TYPE::HUMAN, UNIT_TYPE::MACHINE, UNIT_TYPE::TANK, UNIT_TYPE::ROBOT, UNIT_TYPE::AIR,
                               UNIT_TYPE::SEA, UNIT_TYPE::WEAPON, UNIT_TYPE::TOWER, UNIT_TYPE::AIR_LIGHT,
                               UNIT_TYPE::SEA_LIGHT}) {
            level->Dictionary_SoundExplosionCount[kind] = 0;
            level->Dictionary_SoundExplosionCountMax[kind] = kind == UNIT_TYPE::TOWER ? 25 : 5;
        }
        DataManager::NumberOfWeapon = 0;
    }

    // A one-second clip, so that sounds count whether or not the generated audio was built.
    static std::shared_ptr<AudioClip> Clip(float seconds = 1) {
        return std::make_shared<AudioClip>("test", "", 1000, 1, static_cast<int64_t>(seconds * 1000));
    }

    // A shell from its template, its inputs set as a launcher sets them (not started yet).
    template <class T>
    T* Shell(const char* templateName, Vec2 from, Vec2 to, std::initializer_list<std::pair<const char*, float>> values) {
        GameObject* object = Templates::Instantiate(templateName, from, Tower::AimAngle(from, to));
        T* shell = object ? object->GetComponent<T>() : nullptr;
        if (!shell) return nullptr;
        shell->VirtualPosition = from;
        shell->VirtualAngle = Tower::AimAngle(from, to);
        shell->TargetPoint = to;
        shell->Dictionary_CurrentValue.clear();
        for (const auto& [name, value] : values) shell->Dictionary_CurrentValue[name] = value;
        if constexpr (std::is_same_v<T, WMortal>) shell->wAirStrike = false;
        return shell;
    }

    // Takes the trails and clips off a shell: it lingers 0 s after its removal.
    static void Quiet(Weapon* shell) {
        shell->particleFlame = nullptr;
        shell->particleSmoke = nullptr;
        shell->soundLaunch.clear();
        shell->soundExplode.clear();
        if (AudioSource* s = shell->sndFXFire.Get()) s->SetClip(std::shared_ptr<AudioClip>());
        if (AudioSource* s = shell->sndFXExplosion.Get()) s->SetClip(std::shared_ptr<AudioClip>());
    }

    // Runs fixed steps until the shell has struck (Finish or later), at most max; the steps taken.
    int RunUntilStruck(Weapon* shell, int max = 2000) {
        int steps = 0;
        while (shell->status() == UnitStatus::Working && steps < max) {
            Steps(1);
            ++steps;
        }
        return steps;
    }

    // An enemy with a name, as the level gives one at every spawn.
    UnitEnemy* NamedEnemy(const std::string& name, Vec2 at, float health = 1e6f, PATH_TYPE road = PATH_TYPE::GROUND) {
        UnitEnemy* e = Enemy(at, health, road);
        e->_UniqueName = name;
        return e;
    }

    // What the level does to a pooled enemy that comes out again as another unit.
    static void Reuse(UnitEnemy* e, const std::string& newName, Vec2 at) {
        e->SetStatus(UnitStatus::Working);
        e->_UniqueName = newName;
        e->VirtualPosition = at;
        e->transform().SetPosition(at);
        e->theoreticalDamage = 0;
        e->HealthCurrent = e->HealthFull;
    }
};
