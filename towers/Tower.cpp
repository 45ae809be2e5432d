// The tower base: values, state, circles, canvas, events and the per-step and per-frame work.
// Targeting is in TowerTargeting.cpp, upgrades and sale in TowerUpgrade.cpp, hell fire in
// TowerHellFire.cpp.
#include "towers/Tower.h"

#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/Managers.h"
#include "core/TowerDataCheck.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Templates.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/scene/AudioSource.h"
#include "engine/scene/LineRenderer.h"
#include "engine/scene/SpriteRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "level/EngineLevel.h"
#include "level/UnitEnemy.h"
#include "towers/ButtonCollider.h"
#include "towers/CanvasTower.h"
#include "towers/EngineTower.h"

namespace {

// The circle template's width unit in world units: the range circles are drawn 4 and 2 units
// wide, the footprint 0.5 units, each unit this many world units.
constexpr float kRangeWidthUnit = 0.04f;
// With it the footprint line is 0.5 * 0.16 = 0.08 world units wide; the outer range line is 4 *
// 0.04 = 0.16.
constexpr float kBaseWidthUnit = 0.16f;

void SetShown(GameObject* object, bool shown) {
    if (object && object->activeSelf() != shown) object->SetActive(shown);
}

template <class T>
void SetShown(const Ref<T>& component, bool shown) {
    if (T* c = component.Get()) SetShown(c->gameObject(), shown);
}

template <class T>
bool IsShown(const Ref<T>& component) {
    T* c = component.Get();
    return c && c->gameObject()->activeSelf();
}

// Gives null when the template yields no object or the object has no line drawer, so callers keep
// the result in a reference and test it before use. In the second case the object stays as a child
// of the parent.
LineRenderer* MakeCircle(const std::string& templateName, Transform& parent, Vec2 at) {
    GameObject* object = Templates::Instantiate(templateName, at);
    if (!object) return nullptr;
    object->transform().SetParent(&parent, true);
    auto* line = object->GetComponent<LineRenderer>();
    if (!line) Log::Error("circle template \"" + templateName + "\" has no line drawer");
    return line;
}

// Angles start straight up and run clockwise, as x is the sine. The last point closes the ring
// when count - 1 steps make 360 degrees: 181 points of 2 degrees, or 61 of 6.
std::vector<Vec2> CirclePoints(int count, float stepDegrees, float radius) {
    std::vector<Vec2> points(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        float a = static_cast<float>(i) * stepDegrees * Mathf::Deg2Rad;
        points[static_cast<size_t>(i)] = Vec2{std::sin(a), std::cos(a)} * radius;
    }
    return points;
}

}  // namespace

Tower::~Tower() = default;

EngineTower* Tower::Manager() {
    return Managers::engineTower.Get();
}

// For values a kind cannot do without: a missing name throws with the tower and value named.
// Optional values are read with Find instead, which gives null.
float Tower::CurrentValue(const std::string& name) const {
    if (const float* v = Dictionary_CurrentValue.Find(name)) return *v;
    throw std::out_of_range("tower \"" + UnitName + "\": its row has no value \"" + name + "\"");
}

// ---- creation and the common start ----

void Tower::Awake() {
    _status = UnitStatus::Initializing;
    TowerTransform = &transform();
    if (EngineLevel* level = Managers::engineLevel.Get()) shadowVector = level->shadowVector;
    // The callbacks hold this tower's pointer, so the handles are kept for OnDestroy to remove
    // them.
    EventBus& bus = EventBus::Current();
    pauseListener_ = bus.AddListener<bool>(GameEventDefine::LEVEL_BUTTON_CLICK_PAUSE,
                                           [this](bool v) { OnLevelPauseSetting(v); });
    settingListener_ = bus.AddListener<bool>(GameEventDefine::LEVEL_BUTTON_CLICK_SETTING,
                                             [this](bool v) { OnLevelPauseSetting(v); });
    radiusListener_ = bus.AddListener<bool>(GameEventDefine::TOWER_RADIUS, [this](bool v) { OnTowerRadius(v); });
    baseRadiusListener_ =
        bus.AddListener<bool>(GameEventDefine::TOWER_BASE_RADIUS, [this](bool v) { OnTowerBaseRadius(v); });
}

void Tower::OnDestroy() {
    EventBus& bus = EventBus::Current();
    bus.RemoveListener(GameEventDefine::LEVEL_BUTTON_CLICK_PAUSE, pauseListener_);
    bus.RemoveListener(GameEventDefine::LEVEL_BUTTON_CLICK_SETTING, settingListener_);
    bus.RemoveListener(GameEventDefine::TOWER_RADIUS, radiusListener_);
    bus.RemoveListener(GameEventDefine::TOWER_BASE_RADIUS, baseRadiusListener_);
    // A tower that goes without being sold (the scene ends) must not stay in the registry.
    if (EngineTower* manager = Manager()) {
        manager->TowerRemoveHandler(this);
        if (manager->selectedTower == this) manager->selectedTower = nullptr;
    }
    // The canvas may hang under the manager's map canvas and not under the tower, so it has to be
    // destroyed by itself.
    if (GameObject* canvas = CanvasTowerObject.Get()) GameObject::Destroy(canvas);
}

// Turns the tower's data row into working values and builds its circles and canvas. Values come
// first, because the circles and rings are sized from them; a loaded tower then has its upgrade
// stages replayed on top, and the circles get their points last, from the final radius. A kind
// unknown to the manager or a required value missing from the row throws.
void Tower::InitBefore() {
    EngineLevel* level = Managers::engineLevel.Get();
    engineLevel = level;
    VirtualPosition = transform().position();
    // The seed comes from the place, so a tower on the same spot draws the same angles below.
    // Position (1.5, 2) gives 1500 + 2000 = 3500, the same seed as (2, 1.5).
    if (DataManager::IS_INIT_RANDOM_TOWER)
        Random::InitState(Mathf::RoundToInt(VirtualPosition.x * 1000) + Mathf::RoundToInt(VirtualPosition.y * 1000));
    DataManager* dm = Managers::dataManager.Get();
    Dictionary_UpgradeListValue.clear();
    if (dm) dm->GetUpgradeDataList(UnitName, Dictionary_UpgradeListValue);
    _SearchTargetTypeListDefault = SearchTargetTypeList;
    _SearchTargetTypeListWork.assign(SearchTargetTypeList.size(), SEARCH_TARGET_PRIMARY::UNKNOWN);

    EngineTower* manager = Manager();
    const TowerData* record = manager ? manager->Dictionary_TowerData.Find(UnitName) : nullptr;
    // This also covers a missing manager, so the uses of it further down need no test.
    if (!record) throw std::out_of_range("tower \"" + UnitName + "\": the tower manager offers no such kind");
    Dictionary_DefaultValue.clear();
    for (const auto& [name, text] : record->Dictionary_Data) {
        float value = 0;
        // A text that does not parse is left out, so CurrentValue later treats it as missing.
        if (TowerDataCheck::ParseValue(text, value)) Dictionary_DefaultValue[name] = value;
    }
    // An upgrade changes a value the row has and adds no new one. The result becomes the default,
    // and the current values start as a copy of it.
    for (const auto& [name, operations] : Dictionary_UpgradeListValue)
        if (float* value = Dictionary_DefaultValue.Find(name))
            *value = DataManager::SetUpgradeDataValue(name, Dictionary_UpgradeListValue, *value);
    Dictionary_CurrentValue = Dictionary_DefaultValue;

    FireRadius = CurrentValue("FireRadius");
    if (const float* inside = Dictionary_CurrentValue.Find("FireRadiusInside")) FireRadiusInside = *inside;
    radarSuccess = Color(140 / 255.f, 140 / 255.f, 220 / 255.f, 0.8f);
    radarError = Color(200 / 255.f, 60 / 255.f, 60 / 255.f, 0.8f);
    // The row can switch turning on but not off: any value but 1 leaves what the template set.
    if (CurrentValue("isRotateTower") == 1) isRotateTower = true;
    if (const float* a = Dictionary_CurrentValue.Find("accelerationTowerRotation")) accelerationTowerRotation = *a;
    HellFireReload = CurrentValue("HellFireReload");
    HellFireTime = CurrentValue("HellFireTime");
    float baseRadius = CurrentValue("baseRadius");

    std::string circleTemplate = manager->RadarLineTowerTemplate;
    radarLine = MakeCircle(circleTemplate, transform(), VirtualPosition);
    if (FireRadiusInside > 0) {
        radarLineInside = MakeCircle(circleTemplate, transform(), VirtualPosition);
        if (LineRenderer* inside = radarLineInside.Get()) inside->startColor = inside->endColor = Color(0.7f, 0.4f, 0.4f, 0.8f);
    }
    radarLineBase = MakeCircle(circleTemplate, transform(), VirtualPosition);

    Transform* canvasParent = manager->CanvasMap ? &manager->CanvasMap->transform() : nullptr;
    GameObject* canvas = Templates::Instantiate(CanvasTowerTemplate, VirtualPosition, 0, nullptr);
    if (canvas) {
        if (canvasParent) canvas->transform().SetParent(canvasParent, true);
        CanvasTowerObject = canvas;
        CanvasTowerData = canvas->GetComponent<CanvasTower>();
    }
    if (CanvasTower* c = CanvasTowerData.Get()) {
        for (const Ref<RectTransform>* ring : {&c->progressUpgradeTransform, &c->progressHellFireTransform})
            if (RectTransform* r = ring->Get()) {
                // The ring grows with the footprint and becomes square from its height: at twice
                // the minimum base radius a height of 50 becomes 100 by 100.
                float side = baseRadius / EngineDefine::MIN_TOWER_BASE_RADIUS * r->size().y;
                r->SetSize({side, side});
            }
        if (Text* label = c->labelUpgrade.Get()) {
            label->text.clear();
            SetShown(label->gameObject(), false);
        }
        if (Text* damage = c->labelDamageLog.Get(); damage && !(dm && dm->UserData.DamageLog))
            damage->gameObject()->SetActive(false);
        if (ButtonCollider* area = c->buttonCollider.Get()) area->InitTower(this);
        for (const Ref<UiImage>* ring : {&c->progressUpgradeStatus, &c->progressHellFireStatus})
            if (UiImage* image = ring->Get()) {
                image->fillAmount = 0;
                SetShown(image->gameObject(), false);
            }
    }

    AnimationTimeLeft = AnimationTime;
    AnimationFrameCount = static_cast<int>(AnimationFrame.size());

    // The random angle is drawn for a loaded tower too and then replaced by the turret's present
    // angle, so both cases take the same number of draws.
    VirtualAngle = Random::Range(0.f, 360.f);
    if (isLoadedGame && gTower) VirtualAngle = gTower->transform().angle();
    for (const Ref<GameObject>* part : {&gTower, &gGun})
        if (GameObject* g = part->Get()) g->transform().SetAngle(VirtualAngle);
    if (GameObject* shadow = gTowerShadow.Get(); shadow && gTower)
        FixAngleShadow(&shadow->transform(), gTower->transform().position(), OffsetShadow, VirtualAngle);
    if (GameObject* shadow = gGunShadow.Get(); shadow && gGun)
        FixAngleShadow(&shadow->transform(), gGun->transform().position(), OffsetShadow, VirtualAngle);
    if (GameObject* mount = gMount.Get()) {
        float mountAngle = Random::Range(0.f, 360.f);
        if (isLoadedGame) mountAngle = mount->transform().angle();
        mount->transform().SetAngle(mountAngle);
        if (GameObject* shadow = gMountShadow.Get())
            FixAngleShadow(&shadow->transform(), mount->transform().position(), MountOffsetShadow, mountAngle);
    }

    if (isLoadedGame) {
        SetDamageLog(_DamageLog);
        if (UpgradeStage != -1) {
            // The sprites go straight to the saved stage, but the values start from the defaults
            // again and are rebuilt stage by stage: a saved stage 2 runs 0, 1 and 2. UpgradeStage
            // follows n so that the overridden hooks see the stage being replayed.
            int saved = UpgradeStage;
            UpgradeTowerSprites(saved);
            for (int n = 0; n <= saved; ++n) {
                UpgradeStage = n;
                BeginUpgrade();
                UpgradeTowerValue(n);
                EndUpgrade();
            }
            UpgradeStage = saved;
        }
        InitAfter(_status);
        if (_status == UnitStatus::Upgrade) {
            // An upgrade that was under way is taken up again from its start state.
            StatusUpgrade = UPGRADE_STATUS::START;
            UpgradeStep();
        }
    } else if (dm && dm->UserData.NearestPath) {
        typeSearchTarget = SEARCH_TARGET_TYPE::NEAREST_PATH;
    }

    // Below stage 1 the reload stands full, as FixedUpdate does not run it down there. From stage
    // 1 on, a hell fire update is run with no time passing.
    if (UpgradeStage < 1) ReloadHellFireTimeLeft = HellFireReload;
    else HellFireUpdate(0);

    setTowerRadius();
    setTowerBaseRadius();
    setTowerRadiusColor(radarSuccess);
}

// Finishes the placing of the tower: the canvas moves to it, the level's mount look is applied,
// and the status is set last. A mount number outside the list keeps the template's sprites, and a
// loaded tower raises no smoke, as it was not just built.
void Tower::InitAfter(UnitStatus setStatus) {
    if (GameObject* canvas = CanvasTowerObject.Get()) canvas->transform().SetPosition(transform().position());
    int n = -1;
    if (EngineLevel* level = engineLevel.Get()) n = level->GetTowerMountNumber();
    if (n != -1 && n >= 0 && n < static_cast<int>(spriteMountList.size())) {
        const std::string& look = spriteMountList[static_cast<size_t>(n)];
        if (SpriteRenderer* mount = spriteMount.Get()) mount->SetSprite(look);
        if (SpriteRenderer* shadow = spriteMountShadow.Get()) shadow->SetSprite(look);
    }
    if (!isLoadedGame) BuildingSmoke();
    _status = setStatus;
}

void Tower::BuildingSmoke() {
    if (EffectBuildingSmokeTemplate.empty() || !Templates::Exists(EffectBuildingSmokeTemplate)) return;
    Templates::Instantiate(EffectBuildingSmokeTemplate, transform().position());
}

// ---- damage total ----

void Tower::SetDamageLog(float value) {
    // The total is kept even when the label is switched off; the setting governs just the drawing.
    _DamageLog = value;
    DataManager* dm = Managers::dataManager.Get();
    if (!dm || !dm->UserData.DamageLog) return;
    CanvasTower* c = CanvasTowerData.Get();
    Text* label = c ? c->labelDamageLog.Get() : nullptr;
    if (!label) return;
    // The cast drops the fraction: 1234.9 is shown as 1234 in digit groups.
    label->text = FormatInvariant("{0:### ### ### ### ###}", static_cast<long long>(value));
}

// ---- circles ----

void Tower::setTowerRadius() {
    LineRenderer* range = radarLine.Get();
    if (!range) return;
    range->startWidth = range->endWidth = 4 * kRangeWidthUnit;
    // The points lie around the circle object's own origin, so the ring stays with the tower. It
    // is drawn 2 units inside the radius: FireRadius 12 gives points at 10.
    range->useWorldSpace = false;
    range->SetPositions(CirclePoints(181, 2, FireRadius - 2));
    if (LineRenderer* inside = radarLineInside.Get()) {
        inside->startWidth = inside->endWidth = 2 * kRangeWidthUnit;
        inside->useWorldSpace = false;
        inside->SetPositions(CirclePoints(181, 2, FireRadiusInside - 1));
    }
}

void Tower::setTowerBaseRadius() {
    LineRenderer* base = radarLineBase.Get();
    if (!base) return;
    const float* baseRadius = Dictionary_CurrentValue.Find("baseRadius");
    base->startWidth = base->endWidth = 0.5f * kBaseWidthUnit;
    base->useWorldSpace = false;
    base->SetPositions(CirclePoints(61, 6, (baseRadius ? *baseRadius : 0) - 0.25f));
}

// The inner circle is left out and keeps the reddish colour InitBefore gave it.
void Tower::setTowerRadiusColor(Color color) {
    for (const Ref<LineRenderer>* circle : {&radarLine, &radarLineBase})
        if (LineRenderer* line = circle->Get()) line->startColor = line->endColor = color;
}

void Tower::ShowRadius() {
    // The outer circle's state stands for both; the inner one follows it, and SetShown ignores it
    // where the tower has none.
    if (!radarLine || IsShown(radarLine)) return;
    SetShown(radarLine, true);
    SetShown(radarLineInside, true);
}

void Tower::HideRadius() {
    if (!radarLine || !IsShown(radarLine)) return;
    SetShown(radarLine, false);
    SetShown(radarLineInside, false);
}

void Tower::ShowBaseRadius() {
    SetShown(radarLineBase, true);
}

void Tower::HideBaseRadius() {
    SetShown(radarLineBase, false);
}

// ---- events ----

void Tower::OnTowerRadius(bool isEnable) {
    if (isEnable) {
        ShowRadius();
        return;
    }
    EngineTower* manager = Manager();
    // A call to hide the circles spares the selected tower, whose range stays in view.
    if (manager && manager->selectedTower == this) return;
    HideRadius();
}

void Tower::OnTowerBaseRadius(bool isEnable) {
    if (isEnable) ShowBaseRadius();
    else HideBaseRadius();
}

void Tower::OnLevelPauseSetting(bool isPause) {
    if (isPause) {
        if (AudioSource* fx = sndFX.Get()) {
            // The playing state has to be read before Stop, which ends it.
            sndFX_isPlaying = fx->isPlaying();
            fx->Stop();
        }
        if (AudioSource* fire = sndFire.Get()) {
            sndFire_isPlaying = fire->isPlaying();
            fire->Stop();
        }
        return;
    }
    if (AudioSource* fx = sndFX.Get(); fx && sndFX_isPlaying && fx->clip()) fx->Play();
    if (AudioSource* fire = sndFire.Get(); fire && sndFire_isPlaying && fire->clip()) fire->Play();
    // Clearing the flags keeps a second resume without a pause from starting the sounds again.
    sndFX_isPlaying = false;
    sndFire_isPlaying = false;
}

void Tower::ButtonClick_TOWER_SELECTED() {
    EngineTower* manager = Manager();
    if (manager && manager->status() == ManagerStatus::Started) manager->TowerButtonClickHandler(this);
}

void Tower::FixAngleShadow(Transform* tf, Vec2 center, float offsetShadow, float spriteAngleTower) {
    if (!tf) return;
    // The shadow turns with its part but is moved along the level's fixed shadow direction,
    // whatever the angle. With a shadowVector of (1, -1) and an offset of 0.4 it lies at (0.4,
    // -0.4) from the centre.
    tf->SetAngle(spriteAngleTower);
    tf->SetPosition(center + shadowVector * offsetShadow);
}

// ---- the fixed step and the frame ----

void Tower::FixedUpdate() {
    if (!Managers::isGameWork_cached) return;
    switch (_status) {
    case UnitStatus::Working: {
        EngineLevel* level = engineLevel.Get();
        // While the level's isFirstWave is set, neither aiming, reload nor hell fire moves on.
        if (!level || level->isFirstWave) return;
        float dt = Time::fixedDeltaTime();
        if (UpgradeStage > 0) HellFireUpdate(dt);
        // Aiming runs before the countdown, so it sees the reload left by the step before. The
        // countdown stops once at or below zero and may end slightly under it: 0.01 less a step of
        // 0.02 leaves -0.01.
        TargetingStep();
        if (reloadCount > 0) reloadCount -= dt;
        break;
    }
    case UnitStatus::Upgrade:
        // An upgrading tower neither aims nor reloads; its time goes to the upgrade alone.
        UpgradeStep();
        break;
    default:
        break;
    }
}

void Tower::Update() {
    float dt = Time::deltaTime();
    // With time stopped the frame is skipped whole, UpdateFrame included.
    if (dt == 0) return;
    // A tower being removed no longer animates or turns, but its UpdateFrame still runs.
    if (_status != UnitStatus::Remove) {
        AnimateFrame(dt);
        if (isRotateTower) RotateTurretFrame(dt);
    }
    UpdateFrame();
}

void Tower::AnimateFrame(float dt) {
    if (!isAnimate || AnimationFrameCount < 1) return;
    if (AnimationTimeLeft > 0) AnimationTimeLeft -= dt;
    if (AnimationTimeLeft >= 0) return;
    // The timer restarts from the full time and the overshoot is lost, so a long frame still moves
    // on by one picture.
    AnimationTimeLeft = AnimationTime;
    if (AnimationFrameIndex >= AnimationFrameCount || AnimationFrameIndex >= static_cast<int>(AnimationFrame.size()))
        AnimationFrameIndex = 0;
    if (SpriteRenderer* r = spriteAnimate.Get()) r->SetSprite(AnimationFrame[static_cast<size_t>(AnimationFrameIndex)]);
    AnimationFrameIndex += 1;
    if (AnimationFrameIndex >= AnimationFrameCount) AnimationFrameIndex = 0;
}

void Tower::DumpState(nlohmann::json& fields) const {
    fields["UnitName"] = UnitName;
    fields["UniqueName"] = _UniqueName;
    fields["status"] = static_cast<int>(_status);
    fields["VirtualPosition"] = {VirtualPosition.x, VirtualPosition.y};
    fields["VirtualAngle"] = VirtualAngle;
    fields["UpgradeStage"] = UpgradeStage;
    fields["UpgradeTimeLeft"] = UpgradeTimeLeft;
    fields["PercentUpgrade"] = PercentUpgrade;
    fields["StatusUpgrade"] = static_cast<int>(StatusUpgrade);
    fields["StatusHellFire"] = static_cast<int>(StatusHellFire);
    fields["ReloadHellFireTimeLeft"] = ReloadHellFireTimeLeft;
    fields["AutoHellFire"] = AutoHellFire;
    fields["typeSearchTarget"] = static_cast<int>(typeSearchTarget);
    fields["reloadCount"] = reloadCount;
    fields["CountOfTowerFire"] = CountOfTowerFire;
    nlohmann::json priorities = nlohmann::json::array();
    for (SEARCH_TARGET_PRIMARY kind : SearchTargetTypeList) priorities.push_back(static_cast<int>(kind));
    fields["SearchTargetTypeList"] = priorities;
    fields["DamageLog"] = _DamageLog;
    UnitEnemy* target = TargetUnitEnemy.Get();
    // The target is written by name, as a pointer would differ between runs; no target gives an
    // empty text.
    fields["target"] = target ? target->UniqueName() : "";
}
