// The napalm run: the direction aim, its charge law, the run and the patches it lays.
#include "strikes/AirStrikeNapalm.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "core/ButtonData.h"
#include "core/DataManager.h"
#include "core/EngineAudio.h"
#include "core/Managers.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/Random.h"
#include "engine/Templates.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/scene/AudioSource.h"
#include "engine/scene/SpriteRenderer.h"
#include "level/EngineLevel.h"
#include "strikes/EngineStrike.h"
#include "towers/Weapon.h"

void AirStrikeNapalm::ButtonClick_Down() {
    StartRoutine(RoutineButtonClick());
}

// A zero vector makes start, target and end the same point: both flight loops are skipped and the
// patches fall around the target.
void AirStrikeNapalm::Launching(Vec2 targetPosition, Vec2 vector) {
    StartRoutine(RoutineRun(targetPosition, vector));
}

// Here the level itself is the factor, without the 1 that AirStrike adds: level 1 gives the
// defaults and level 0 changes nothing. Level 3 turns power 50 into 150, radius 2 into 2.4 and 4
// patches into 6. It starts from the defaults, so repeated calls do not add up.
void AirStrikeNapalm::UpgradeStrike(float L) {
    if (L <= 0) return;
    for (const char* key : {"Power", "BurningPower", "BurningLifeTime"})
        if (const float* v = Dictionary_DefaultValue.Find(key)) Dictionary_CurrentValue[key] = *v * L;
    if (const float* radius = Dictionary_DefaultValue.Find("FireRadiusWeapon"))
        Dictionary_CurrentValue["FireRadiusWeapon"] = *radius + (L - 1) * (*radius * 0.1f);
    if (const float* bombs = Dictionary_DefaultValue.Find("MaxBomb")) Dictionary_CurrentValue["MaxBomb"] = *bombs + (L - 1);
}

// The anchor stays put until the point is far enough away, so a slow drag counts as well: with
// moves of 0.2 along a line, the third one, at 0.6, sets the direction. Smaller jitter leaves the
// arrow steady.
bool AirStrikeNapalm::NextDirection(Vec2 point, Vec2& anchor, Vec2& direction) {
    if (Vec2::Distance(point, anchor) < DirectionStep) return false;
    direction = (point - anchor).Normalized();
    anchor = point;
    return true;
}

Routine AirStrikeNapalm::RoutineButtonClick() {
    Ref<StrikeBase> self(this);
    EngineLevel* level = Managers::engineLevel.Get();
    DataManager* dm = Managers::dataManager.Get();
    // Taken before the loop below can hide the panel, so that AimReleasing gets the state from
    // before the aim.
    const bool isPanelShow = level ? level->isPanelShow : true;
    const bool autoHide = dm && dm->UserData.AutoHidePanels;
    AimPressed();
    // The anchor begins at the world origin, so the first point at least 0.5 from it already sets
    // a direction: (3, 4) gives (0.6, 0.8) and an arrow angle of about -36.9 degrees.
    Vec2 aim{}, anchor{}, direction{};
    float arrowAngle = 0;
    bool found = false;
    const float fireRadius = Current("FireRadiusWeapon");
    while (PointerHeld()) {
        aim = PointerWorldPosition();
        // Fetched again each frame, since the level may have changed during the wait.
        level = Managers::engineLevel.Get();
        if (autoHide && level && !CheckContainsPanelWeapon(aim)) level->PanelWeaponHide(true);
        // The check answers true when the place is refused, so found is its opposite. The last
        // frame with the pointer held decides; if there was none, found stays false and the run is
        // refused.
        const bool refused = CheckSetBomberOnMap(aim, fireRadius);
        found = !refused;
        if (SpriteRenderer* arrow = spriteArrow.Get()) arrow->color = refused ? radarError : radarSuccess;
        transform().SetPosition(aim);
        if (NextDirection(aim, anchor, direction))
            arrowAngle = std::atan2(direction.y, direction.x) * Mathf::Rad2Deg - 90;
        // Only the drawn arrow lags behind the drag; the launch uses direction itself.
        transform().SetAngle(Mathf::LerpAngle(transform().angle(), arrowAngle, Time::unscaledDeltaTime() * 5));
        co_await Wait::Frame();
    }
    // The release.
    AimReleasing(autoHide, isPanelShow);
    if (found) {
        if (EngineStrike* strikes = EngineStrike::Current()) StartRoutine(strikes->DeleteStrikeBase(self));
        // The charge level is applied at the release, before the run reads MaxBomb and hands its
        // values to the patches. The launch then waits until the game is running.
        UpgradeStrike(static_cast<float>(UpgradeLevel));
        while (!Managers::isGameWork_cached) co_await Wait::FixedStep();
    }
    SetScrollView(true);
    // A refused place launches nothing: the button is enabled again and the strike is not passed
    // to DeleteStrikeBase.
    if (!found) {
        if (GameObject* radar = RadarObject.Get()) radar->SetActive(false);
        if (ButtonData* button = btnData.Get()) button->EnableButton();
        if (EngineAudio* audio = Managers::engineAudio.Get()) audio->playSound(audio->SOUND_INVALID_SELECTED);
        co_return;
    }
    if (EngineLevel* l = Managers::engineLevel.Get())
        if (dm && dm->UserData.GameLog) l->ToGameLog("airstrike", StrikeName, 0, aim, direction);
    Launching(aim, direction);
}

Routine AirStrikeNapalm::RoutineRun(Vec2 target, Vec2 vector) {
    targetVector = vector;
    if (DataManager::IS_INIT_RANDOM_STRIKE)
        Random::InitState(Mathf::RoundToInt((target.x + target.y) * 1000) +
                          Mathf::RoundToInt((vector.x + vector.y) * 1000));
    // The direction is scaled per axis by the map size, with start and end in line with the
    // target. On a 64 by 64 map, (0.6, 0.8) starts at the target minus (38.4, 51.2) and ends at
    // the target plus (48, 64).
    const Vec2 end = target + Vec2{vector.x * MapSize.x * 1.25f, vector.y * MapSize.y * 1.25f};
    const Vec2 start = target - Vec2{vector.x * MapSize.x, vector.y * MapSize.y};
    BeginRun(start, end);
    const float v = Current("Velosity");
    // One fixed step plus a small margin. The plane comes within this distance before it can step
    // over the target, so the loop below cannot miss it.
    const float reach = 0.0001f + v * Time::fixedDeltaTime();
    while (Vec2::Distance(VirtualPosition, target) > reach) {
        co_await Wait::FixedStep();
        if (!Managers::isGameWork_cached) continue;
        MoveBomber(end);
    }
    // Read from the defaults, as the charge level does not change it; without the key the patches
    // are not scattered.
    const float* dispersion = Dictionary_DefaultValue.Find("DispersionRadiusEnd");
    const float D = dispersion ? *dispersion : 0;
    if (GameObject* radar = RadarObject.Get()) radar->SetActive(false);
    isDropping = true;
    for (int i = 0; Current("MaxBomb") > static_cast<float>(i); ++i) {
        if (DataManager::IS_INIT_RANDOM_STRIKE)
            Random::InitState(Mathf::RoundToInt(VirtualPosition.x * 1000) +
                              Mathf::RoundToInt(VirtualPosition.y * 1000));
        // The scatter is along the world's x axis whatever the flight direction, so a run along x
        // varies the spacing of its patches and not the width of the strip.
        const Vec2 p{VirtualPosition.x + Random::Range(-D, D), VirtualPosition.y};
        GameObject* object = Templates::Exists(WeaponTemplate) ? Templates::Instantiate(WeaponTemplate, p, VirtualAngle) : nullptr;
        if (Weapon* patch = object ? object->GetComponent<Weapon>() : nullptr) {
            patch->isHellFire = false;
            patch->Dictionary_CurrentValue = Dictionary_CurrentValue;
            patch->TargetPoint = p;
            patch->VirtualPosition = p;
            patch->TowerOwner = nullptr;
            Munitions.push_back(object);
        } else {
            // A failed patch still takes its turn and its interval, so the remaining ones keep
            // their places along the path.
            Log::Error("napalm run \"" + StrikeName + "\": template \"" + WeaponTemplate + "\" makes no napalm");
            if (object) GameObject::Destroy(object);
        }
        countAllMissle += 1;
        // The spacing of the patches is the distance flown in the interval: 0.05 s takes three
        // steps of 0.02 s, which at speed 10 is 0.6 units. The step that ends the interval moves
        // the plane too.
        float t = Current("TimeIntervalInCycle");
        while (true) {
            co_await Wait::FixedStep();
            if (!Managers::isGameWork_cached) continue;
            t -= Time::fixedDeltaTime();
            MoveBomber(end);
            if (t <= 0) break;
        }
    }
    // Skipped when laying the patches has already brought the plane to the end.
    while (Vec2::Distance(VirtualPosition, end) > reach) {
        co_await Wait::FixedStep();
        if (!Managers::isGameWork_cached) continue;
        MoveBomber(end);
    }
    // The model stays visible until the stopped effects have had their longest duration, counted
    // only while the game runs.
    float linger = StopAllParticle() + 0.01f;
    while (linger > 0) {
        co_await Wait::Frame();
        if (Managers::isGameWork_cached) linger -= Time::deltaTime();
    }
    if (GameObject* model = Model.Get()) model->SetActive(false);
    if (GameObject* shadow = ModelShadow.Get()) shadow->SetActive(false);
    GameObject::Destroy(gameObject(), 1);
}

void AirStrikeNapalm::DumpState(nlohmann::json& fields) const {
    AirStrike::DumpState(fields);
    fields["targetVector"] = {targetVector.x, targetVector.y};
}
