// The strike base: values, charge level, the aiming tests and the circle-aimed kinds' aiming.
#include "strikes/StrikeBase.h"

#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/ButtonData.h"
#include "core/EngineAudio.h"
#include "core/Managers.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/input/Input.h"
#include "engine/scene/Camera.h"
#include "engine/scene/AudioSource.h"
#include "engine/scene/LineRenderer.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiImage.h"
#include "level/DataLevel.h"
#include "level/EngineLevel.h"
#include "strikes/EngineStrike.h"
#include "towers/EngineTower.h"

namespace {

// The marker circle's line width and its number of points (a point every 2 degrees, the last
// on the first).
constexpr float kCircleWidth = 0.16f;
constexpr int kCirclePoints = 181;

// A panel hidden by itself or by a parent does not count, even with the pointer inside its
// rectangle.
bool PointerOver(const UiImage& panel, Vec2 screen) {
    const RectTransform* rt = RectTransform::Of(*panel.gameObject());
    return rt && panel.gameObject()->activeInHierarchy() && rt->ContainsScreenPoint(screen);
}

// Calls visit(panel) for each live panel of the tower manager's list until it answers true.
template <class Visit>
bool AnyPanel(Visit&& visit) {
    const EngineTower* towers = Managers::engineTower.Get();
    // Without a tower manager there are no panels to hit, so the panel tests answer false.
    if (!towers) return false;
    for (const Ref<UiImage>& ref : towers->ImageUIPanel)
        if (const UiImage* panel = ref.Get(); panel && visit(*panel)) return true;
    return false;
}

// The running level's size comes first, then the level data's, and 64 by 64 when neither exists.
Vec2 MapSizeOfLevel() {
    if (EngineLevel* level = Managers::engineLevel.Get()) return level->GetMapSize();
    if (DataLevel* data = Managers::dataLevel.Get()) return data->MapSize;
    return {64, 64};
}

}  // namespace

void StrikeBase::SetScrollView(bool on) {
    if (EngineStrike* strikes = EngineStrike::Current())
        if (ScrollRect* scroll = strikes->ScrollPanelStrike.Get()) scroll->SetEnabled(on);
}

// ---- values and charge ----

float StrikeBase::Current(const char* name, float fallback) const {
    const float* v = Dictionary_CurrentValue.Find(name);
    return v ? *v : fallback;
}

// The steps build on each other: the row fills the defaults, the upgrade pass changes them, the
// working copy is taken from the result, and the charge period is computed from that copy.
void StrikeBase::InitCurrentValue() {
    EngineStrike* strikes = EngineStrike::Current();
    const StrikeData* row = strikes ? strikes->Dictionary_StrikeData.Find(StrikeName) : nullptr;
    if (!row) throw std::out_of_range("strike \"" + StrikeName + "\": the strike table has no row of its kind");
    // The defaults are this strike's own copy, so the upgrade pass below leaves the shared table
    // row untouched.
    Dictionary_DefaultValue = row->Dictionary_Data;
    if (DataManager* dm = Managers::dataManager.Get()) dm->GetUpgradeDataList(StrikeName, Dictionary_UpgradeListValue);
    UpgradeValue();
    Dictionary_CurrentValue = Dictionary_DefaultValue;
    FireReloadTimeTotal = GetTimeLeftFireReload();
    // Exactly zero means no time was restored. The total is computed anew either way.
    if (FireReloadTimeLeft == 0) FireReloadTimeLeft = FireReloadTimeTotal;
    isInit = true;
}

void StrikeBase::UpgradeValue() {
    for (const auto& [name, operations] : Dictionary_UpgradeListValue) {
        (void)operations;
        // An upgrade whose name the row lacks is skipped; the pass changes values but adds none.
        if (float* value = Dictionary_DefaultValue.Find(name))
            *value = DataManager::SetUpgradeDataValue(name, Dictionary_UpgradeListValue, *value);
    }
}

// With a reload of 10 seconds, level 0 takes 10, level 1 takes 23.5 and level 2 takes 55.225,
// before any upgrade is applied.
float StrikeBase::ChargePeriod(float fireReload, int level) {
    return fireReload * std::pow(ChargeGrowth, static_cast<float>(level));
}

float StrikeBase::GetTimeLeftFireReload() const {
    // The working copy wins; the defaults serve while it has no such entry.
    const float* fireReload = Dictionary_CurrentValue.Find("FireReload");
    if (!fireReload) fireReload = Dictionary_DefaultValue.Find("FireReload");
    if (!fireReload) throw std::out_of_range("strike \"" + StrikeName + "\": its values have no \"FireReload\"");
    float period = ChargePeriod(*fireReload, UpgradeLevel);
    if (Managers::dataManager) period = DataManager::SetUpgradeDataValue("FireReload", Dictionary_UpgradeListValue, period);
    return period;
}

void StrikeBase::NextUpgradeLevel() {
    // The level must rise first, because the new period is computed from it.
    UpgradeLevel += 1;
    FireReloadTimeTotal = FireReloadTimeLeft = GetTimeLeftFireReload();
}

// ---- the aiming tests ----

Vec2 StrikeBase::PointerScreenPosition() {
    return EngineTower::PointerScreenPosition();
}

Vec2 StrikeBase::PointerWorldPosition() {
    const Vec2 screen = PointerScreenPosition();
    EngineLevel* level = Managers::engineLevel.Get();
    // The level's camera is preferred, then the main one. With neither, the screen position is
    // returned unconverted.
    Camera* camera = level ? level->CameraMain.Get() : nullptr;
    if (!camera) camera = Camera::main();
    return camera ? camera->ScreenToWorldPoint(screen) : screen;
}

bool StrikeBase::PointerHeld() {
    for (int i = 0; i < Input::touchCount(); ++i) {
        TouchPhase phase = Input::GetTouch(i).phase;
        // A touch that has just ended or been cancelled no longer counts, so the aim lasts while
        // at least one finger stays down.
        if (phase != TouchPhase::Ended && phase != TouchPhase::Canceled) return true;
    }
    return Input::GetMouseButton(0);
}

bool StrikeBase::CheckContainsPanelWeapon(Vec2 cPoint) const {
    (void)cPoint;
    const Vec2 pointer = PointerScreenPosition();
    return AnyPanel([&](const UiImage& panel) {
        const std::string& name = panel.gameObject()->name();
        // Just these two panels count here, while CheckSetOnPanel accepts the whole list. The
        // aiming routine uses this narrower test to decide when to hide the panels.
        return (name == "Panel_Strike" || name == "Panel_Down_Towers") && PointerOver(panel, pointer);
    });
}

bool StrikeBase::CheckSetOnPanel(Vec2 cPoint) const {
    (void)cPoint;
    const Vec2 pointer = PointerScreenPosition();
    return AnyPanel([&](const UiImage& panel) { return PointerOver(panel, pointer); });
}

// True means refused, so each missing piece of data answers true as well, and no strike can be
// aimed before the grid exists.
bool StrikeBase::CheckSetBomberOnMap(Vec2 cPoint, float fireRadius) const {
    (void)fireRadius;
    if (CheckSetOnPanel(cPoint)) return true;
    const DataLevel* data = Managers::dataLevel.Get();
    const EngineTower* towers = Managers::engineTower.Get();
    if (!data || data->BinaryGrid.empty() || !towers) return true;
    const Vec2 cell = EngineTower::GridCell(cPoint, MapSizeOfLevel());
    return towers->CheckGridArray(cell.x, cell.y);
}

// ---- the marker ----

void StrikeBase::InitRadar() {
    for (const Ref<ParticleSystem>& ref : radarEffectTargets)
        if (ParticleSystem* p = ref.Get()) p->Stop();
    GameObject* radar = RadarObject.Get();
    // The test of radarLineBomber keeps a second call from making another circle.
    if (radar && !radarLineBomber && Templates::Exists(RadarLineTowerTemplate)) {
        if (GameObject* circle = Templates::Instantiate(RadarLineTowerTemplate, transform().position(), 0)) {
            // As a child of the marker object, the circle is shown and hidden along with it.
            circle->transform().SetParent(&radar->transform(), true);
            radarLineBomber = circle->GetComponent<LineRenderer>();
        }
    }
    if (radar) radar->SetActive(false);
}

void StrikeBase::SetBomberRadar(float FireRadius) {
    // Zero switches off the whole marker object, and a later non-zero radius does not switch it on
    // again; AimPressed does that.
    if (FireRadius == 0) {
        if (GameObject* radar = RadarObject.Get()) radar->SetActive(false);
        return;
    }
    LineRenderer* line = radarLineBomber.Get();
    if (!line) return;
    line->startWidth = line->endWidth = kCircleWidth;
    std::vector<Vec2> points(kCirclePoints);
    // A radius of 4 draws the points 3.5 units from the centre.
    const float r = FireRadius - 0.5f;
    for (int k = 0; k < kCirclePoints; ++k) {
        const float a = 2.f * static_cast<float>(k) * Mathf::Deg2Rad;
        // Sine on x and cosine on y start the circle at the top and run clockwise: k = 45 is 90
        // degrees, the point (r, 0).
        points[static_cast<size_t>(k)] = {r * std::sin(a), r * std::cos(a)};
    }
    line->SetPositions(std::move(points));
}

void StrikeBase::SetBomberParticleRadar(float FireRadius) {
    for (const Ref<ParticleSystem>& ref : radarEffectTargets) {
        ParticleSystem* p = ref.Get();
        if (!p) continue;
        // The size is a diameter, hence twice the radius.
        p->main.startSize = MinMaxCurve(2 * FireRadius);
        // The isPlaying tests let repeated calls change the size without restarting the effect.
        if (FireRadius != 0 && !p->isPlaying()) p->Play();
        if (FireRadius == 0 && p->isPlaying()) p->Stop();
    }
}

void StrikeBase::AimReleased(bool found) {
    (void)found;
    // The particle circle is left alone here: after a valid release it may go on marking the
    // target while the kind launches.
    if (LineRenderer* line = radarLineBomber.Get()) line->gameObject()->SetActive(false);
}

void StrikeBase::AimPressed() {
    SetScrollView(false);
    if (GameObject* radar = RadarObject.Get()) radar->SetActive(true);
    if (EngineAudio* audio = Managers::engineAudio.Get())
        if (AudioSource* source = audio->SoundBomberFx.Get()) source->Play();
    // The button stays disabled through the aim; RoutineAimCircle enables it again when the
    // release is refused.
    if (ButtonData* button = btnData.Get()) button->DisableButton();
}

void StrikeBase::AimReleasing(bool autoHide, bool isPanelShow) {
    if (EngineAudio* audio = Managers::engineAudio.Get())
        if (AudioSource* source = audio->SoundBomberFx.Get()) source->Stop();
    // The panels are touched only when the player has auto-hide on, and go back to the state
    // recorded before the aim.
    if (EngineLevel* level = Managers::engineLevel.Get(); autoHide && level) level->ShowPanels(isPanelShow);
}

Routine StrikeBase::RoutineAimCircle(float fullRadius, bool particleCircle) {
    Ref<StrikeBase> self(this);
    EngineLevel* level = Managers::engineLevel.Get();
    DataManager* dm = Managers::dataManager.Get();
    // Recorded before the loop below can hide the panels, so that AimReleasing can restore this
    // state.
    const bool isPanelShow = level ? level->isPanelShow : true;
    const bool autoHide = dm && dm->UserData.AutoHidePanels;
    AimPressed();
    if (LineRenderer* line = radarLineBomber.Get()) {
        line->startColor = line->endColor = radarSuccess;
        // AimReleased deactivates the circle object, so a repeated aim has to activate it again.
        line->gameObject()->SetActive(true);
    }
    const float R = fullRadius;
    float r = R - 1;
    SetBomberRadar(r);
    if (particleCircle) SetBomberParticleRadar(R);
    Vec2 aim{};
    // If the pointer is already up when the loop is reached, its body never runs and the aim ends
    // as refused.
    bool found = false;
    const float* radius = Dictionary_CurrentValue.Find("FireRadiusWeapon");
    const float fireRadius = radius ? *radius : 0;

    while (PointerHeld()) {
        aim = PointerWorldPosition();
        // Looked up again on each pass, since the routine is suspended between frames and the
        // level may have changed meanwhile.
        level = Managers::engineLevel.Get();
        if (autoHide && level && !CheckContainsPanelWeapon(aim)) level->PanelWeaponHide(true);
        const bool refused = CheckSetBomberOnMap(aim, fireRadius);
        // The release uses the aim and this verdict from the last frame the pointer was held;
        // neither is read again after it lifts.
        found = !refused;
        if (LineRenderer* line = radarLineBomber.Get()) line->startColor = line->endColor = refused ? radarError : radarSuccess;
        SetBomberRadar(r);
        // Each frame closes a share of the remaining gap. With R = 5 and frames of 0.1 seconds, r
        // goes 4, 4.1, 4.19. Unscaled time lets it grow during a pause, and the clamp keeps a
        // frame longer than a second from overshooting R.
        r += (R - r) * Mathf::Clamp01(Time::unscaledDeltaTime());
        transform().SetPosition(aim);
        co_await Wait::Frame();
    }

    // The release.
    AimReleasing(autoHide, isPanelShow);
    if (found) {
        if (EngineStrike* strikes = EngineStrike::Current()) StartRoutine(strikes->DeleteStrikeBase(self));
        // The charge level is read at the release, before the wait for the game to work again, and
        // the values must be scaled before AimLaunch uses them.
        UpgradeStrike(static_cast<float>(UpgradeLevel));
        while (!Managers::isGameWork_cached) co_await Wait::FixedStep();
    }
    AimReleased(found);
    // Runs for both outcomes, to undo the switch-off in AimPressed.
    SetScrollView(true);
    if (found) {
        AimLaunch(aim);
    } else {
        // A refused aim has scaled no values, so the strike can be aimed again with its charge
        // intact.
        if (ButtonData* button = btnData.Get()) button->EnableButton();
        SetBomberRadar(0);
        SetBomberParticleRadar(0);
        if (EngineAudio* audio = Managers::engineAudio.Get()) audio->playSound(audio->SOUND_INVALID_SELECTED);
    }
}

void StrikeBase::LogAimedLaunch(Vec2 point) const {
    EngineLevel* level = Managers::engineLevel.Get();
    DataManager* dm = Managers::dataManager.Get();
    if (level && dm && dm->UserData.GameLog) level->ToGameLog("airstrike", StrikeName, 0, point);
}

void StrikeBase::DumpState(nlohmann::json& fields) const {
    fields["StrikeName"] = StrikeName;
    fields["UpgradeLevel"] = UpgradeLevel;
    fields["FireReloadTimeTotal"] = FireReloadTimeTotal;
    fields["FireReloadTimeLeft"] = FireReloadTimeLeft;
    fields["isInit"] = isInit;
    // Starting from an empty object makes a strike without values dump as {} instead of null.
    nlohmann::json values = nlohmann::json::object();
    for (const auto& [name, value] : Dictionary_CurrentValue) values[name] = value;
    fields["Dictionary_CurrentValue"] = values;
}
