// Tower upgrades: the construction and the five paid stages, their timing and progress ring,
// the stage values and looks, the prices and the sale.
#include <cmath>
#include <cstdio>

#include "core/EngineAudio.h"
#include "core/Managers.h"
#include "core/TowerPriceTable.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/scene/AudioSource.h"
#include "engine/scene/SpriteRenderer.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "level/EngineLevel.h"
#include "towers/CanvasTower.h"
#include "towers/EngineTower.h"
#include "towers/Tower.h"

namespace {

// A missing component counts as hidden, and the test reads the object's own switch, not that of
// its parents.
bool Shown(const Component* c) {
    return c && c->gameObject()->activeSelf();
}

void Show(Component* c, bool shown) {
    if (c && c->gameObject()->activeSelf() != shown) c->gameObject()->SetActive(shown);
}

}  // namespace

// Starts an upgrade only from Working, so a second request during an upgrade does nothing. It just
// sets the state: UpgradeStep does the work from START on, and its END case returns the tower to
// Working.
void Tower::SetUpgradeTower() {
    if (_status != UnitStatus::Working) return;
    // The burst keeps "Power" from before it and writes it back at its end, so a stage that
    // completed during the burst would lose its doubling: no upgrade starts while it fires.
    if (StatusHellFire == HELLFIRE_STATUS::FIRE) {
        Log::Debug("tower \"" + _UniqueName + "\": no upgrade while its hell fire burns");
        return;
    }
    BeginUpgrade();
    SetUpgradeUI(0, 0);
    StatusUpgrade = UPGRADE_STATUS::START;
    _status = UnitStatus::Upgrade;
}

// The time doubles with each stage, and stage -1 (construction) gets the plain default: with a
// default of 5 seconds, stage -1 takes 5, stage 0 takes 10 and stage 2 takes 40.
float Tower::GetTowerUpgradeTime(int currentUpgradeStage) const {
    return CurrentValue("UpgradeTimeDefaultSec") * std::pow(2.f, static_cast<float>(currentUpgradeStage + 1));
}

int Tower::Price() const {
    return TowerPriceTable::GetPrice(UnitName);
}

// The base price is multiplied once for each stage reached, so at stage -1 or 0 it stays as it is.
// The upgrade list is applied after that, and the cast to int saturates where a large price would
// overflow.
int Tower::GetPriceUpgrade() const {
    float x = static_cast<float>(Price());
    for (int i = 0; i < UpgradeStage; ++i) x *= EngineDefine::COEFFICIENT_PRICE_UPGRADE;
    if (Dictionary_UpgradeListValue.Contains("PriceUpgrade"))
        x = DataManager::SetUpgradeDataValue("PriceUpgrade", Dictionary_UpgradeListValue, x);
    return Mathf::SaturatedInt(x);
}

// Compounds the price like GetPriceUpgrade, then takes the sale share. The mere presence of
// "PriceSale" in the upgrade list gives back the full sum.
int Tower::getPriceSale() const {
    float x = static_cast<float>(Price());
    for (int i = 0; i < UpgradeStage; ++i) x *= EngineDefine::COEFFICIENT_PRICE_UPGRADE;
    if (Dictionary_UpgradeListValue.Contains("PriceSale")) return Mathf::SaturatedInt(x);
    return Mathf::SaturatedInt(x * EngineDefine::COEFFICIENT_SALE);
}

// Remove is set before anything is paid, so a second call returns at once and pays nothing. The
// canvas and the model go now, the tower's own object a quarter of a second later.
void Tower::sellTower() {
    if (_status == UnitStatus::Remove) return;
    _status = UnitStatus::Remove;
    if (EngineLevel* level = engineLevel ? engineLevel.Get() : Managers::engineLevel.Get()) level->AddMoney(getPriceSale());
    BuildingSmoke();
    if (EngineTower* manager = Manager()) manager->TowerRemoveHandler(this);
    if (GameObject* canvas = CanvasTowerObject.Get()) GameObject::Destroy(canvas);
    if (GameObject* model = TowerObject.Get()) GameObject::Destroy(model);
    GameObject::Destroy(gameObject(), 0.25f);
}

// Multiplies the current values in place, so it must run once per stage: a repeat would compound
// the gain. Stage 0, the end of construction, is out of range and leaves the values as they are.
void Tower::UpgradeTowerValue(int numberUpgrade) {
    if (numberUpgrade < 1 || numberUpgrade > MaximumUpgradeStage) return;
    if (float* radius = Dictionary_CurrentValue.Find("FireRadius")) {
        *radius *= EngineDefine::COEFFICIENT_FIRE_RADIUS;
        // The field mirrors the dictionary's value, and both must change together.
        FireRadius = *radius;
    }
    if (float* power = Dictionary_CurrentValue.Find("Power")) *power *= EngineDefine::COEFFICIENT_POWER;
    if (float* view = Dictionary_CurrentValue.Find("PowerView")) *view *= EngineDefine::COEFFICIENT_POWER;
    UpgradeProgressBarValue = static_cast<float>(numberUpgrade) / static_cast<float>(MaximumUpgradeStage);
}

// A stage without its own picture falls back to the first one in the list, and an empty list
// leaves the sprites alone. Body and shadow share one picture. Repeating a call for the same stage
// sets no sprite again.
void Tower::UpgradeTowerSprites(int numberUpgrade) {
    auto show = [numberUpgrade](const std::vector<std::string>& list, const Ref<SpriteRenderer>& a,
                                const Ref<SpriteRenderer>& b) {
        if (list.empty()) return;
        size_t index = numberUpgrade >= 0 && numberUpgrade < static_cast<int>(list.size()) ? size_t(numberUpgrade) : 0;
        for (const Ref<SpriteRenderer>* r : {&a, &b})
            if (SpriteRenderer* sprite = r->Get(); sprite && sprite->spriteName() != list[index]) sprite->SetSprite(list[index]);
    };
    show(spriteTowerList, spriteTower, spriteTowerShadow);
    show(spriteGunList, spriteGun, spriteGunShadow);
    if (Animator* animator = TowerAnimator.Get()) {
        // UpgradeStep switches the animator off at START; this turns it on again.
        animator->SetEnabled(true);
        if (animator->isInitialized() && animator->GetInteger("UpgradeStage") != numberUpgrade)
            animator->SetInteger("UpgradeStage", numberUpgrade);
    }
}

void Tower::SetUpgradeUI(int intPercent, float PercentUpgradeLerp) {
    CanvasTower* c = CanvasTowerData.Get();
    if (!c) return;
    // Each frame of an upgrade asks this again: the label is written only when its figure changes.
    if (Text* label = c->labelUpgrade.Get()) {
        char shown[16];
        std::snprintf(shown, sizeof shown, "%d%%", intPercent);
        if (label->text != shown) label->text = shown;
    }
    if (UiImage* ring = c->progressUpgradeStatus.Get()) ring->fillAmount = PercentUpgradeLerp;
}

// Takes a fractional stage: with a maximum of 5, 2.5 fills half of the bar.
void Tower::UpdateProgressUpgrade(float numberUpgrade) {
    UpgradeProgressBarValue = numberUpgrade / static_cast<float>(MaximumUpgradeStage);
}

// Handles one state per call, START to PROCESS to END to FREE, and must be called once per fixed
// step because PROCESS subtracts the fixed step time.
void Tower::UpgradeStep() {
    switch (StatusUpgrade) {
    case UPGRADE_STATUS::START: {
        // The model holds still while it is built or upgraded.
        if (Animator* animator = TowerAnimator.Get()) animator->SetEnabled(false);
        isBeginAttack = false;
        isEndAttack = true;
        EndAttack();
        // An earlier UpdateProgressBar may still be fading the ring; clearing the flag ends its
        // fade loop.
        isFadeProgressBarEnable = false;
        ResetTarget();
        if (AudioSource* fire = sndFire.Get()) fire->Stop();
        if (EngineAudio* audio = Managers::engineAudio.Get())
            if (AudioSource* fx = audio->TowerFx.Get()) {
                fx->Stop();
                fx->SetLoop(false);
                if (fx->SetClip(audio->SOUND_UPGRADE_WAVE)) fx->Play();
            }
        UpgradeTimeStart = GetTowerUpgradeTime(UpgradeStage);
        if (Dictionary_UpgradeListValue.Contains("UpgradeTime"))
            UpgradeTimeStart = DataManager::SetUpgradeDataValue("UpgradeTime", Dictionary_UpgradeListValue, UpgradeTimeStart);
        // Zero means that no countdown is pending. Time left over from before is kept and the
        // upgrade resumes: 4 seconds left of 10 start it at 60 percent.
        if (UpgradeTimeLeft == 0) UpgradeTimeLeft = UpgradeTimeStart;
        PercentUpgrade = (UpgradeTimeStart - UpgradeTimeLeft) / UpgradeTimeStart;
        // The bar spans all paid stages, so construction at stage -1 leaves it alone. Halfway
        // through the upgrade from stage 2 of 5 it shows (0.5 + 2) / 5 = 0.5.
        if (UpgradeStage != -1)
            UpgradeProgressBarValue = (PercentUpgrade + static_cast<float>(UpgradeStage)) / static_cast<float>(MaximumUpgradeStage);
        StartRoutine(UpdateProgressBar(PercentUpgrade));
        StatusUpgrade = UPGRADE_STATUS::PROCESS;
        break;
    }
    case UPGRADE_STATUS::PROCESS:
        PercentUpgrade = (UpgradeTimeStart - UpgradeTimeLeft) / UpgradeTimeStart;
        if (UpgradeStage != -1)
            UpgradeProgressBarValue = (PercentUpgrade + static_cast<float>(UpgradeStage)) / static_cast<float>(MaximumUpgradeStage);
        if (UpgradeTimeLeft > 0) UpgradeTimeLeft -= Time::fixedDeltaTime();
        if (UpgradeTimeLeft <= 0) {
            StatusUpgrade = UPGRADE_STATUS::END;
            PercentUpgrade = 1;
            // Exactly zero, because START takes any other value for an upgrade to resume.
            UpgradeTimeLeft = 0;
        } else if (static_cast<int>(PercentUpgrade * 100) == 99) {
            // Shows the next look just before the end. A short upgrade can step over 99 percent,
            // which is why END sets the sprites again.
            UpgradeTowerSprites(UpgradeStage + 1);
        }
        break;
    case UPGRADE_STATUS::END:
        StatusUpgrade = UPGRADE_STATUS::FREE;
        // The stage goes up first because the values and sprites below are those of the new stage;
        // construction ends here by going from -1 to 0.
        UpgradeStage += 1;
        UpgradeTowerValue(UpgradeStage);
        UpgradeTowerSprites(UpgradeStage);
        if (EngineAudio* audio = Managers::engineAudio.Get())
            if (AudioSource* fx = audio->TowerFx.Get()) fx->Stop();
        // The radii follow UpgradeTowerValue, which has just changed FireRadius.
        setTowerRadius();
        setTowerBaseRadius();
        EndUpgrade();
        // Working is set before the manager is told, so its handler finds a tower that has
        // finished upgrading.
        _status = UnitStatus::Working;
        if (EngineTower* manager = Manager()) manager->TowerUpgradeCompleteHandler(this);
        break;
    case UPGRADE_STATUS::FREE:
        break;
    }
}

// Runs beside UpgradeStep across frames: it eases the ring toward PercentUpgrade, which
// UpgradeStep keeps current, then fades ring and label out and hides them.
Routine Tower::UpdateProgressBar(float percentUpgradeInit) {
    // The first wait lets UpgradeStep set PROCESS, which the loop below tests. The second lets an
    // earlier routine finish its fade.
    co_await Wait::Frame();
    while (isFadeProgressBarEnable) co_await Wait::Frame();
    CanvasTower* c = CanvasTowerData.Get();
    Text* label = c ? c->labelUpgrade.Get() : nullptr;
    UiImage* ring = c ? c->progressUpgradeStatus.Get() : nullptr;
    if (label && !Shown(label)) {
        // The last fade left the colour nearly transparent, so it is restored before the label is
        // shown.
        label->color = Color::White();
        Show(label, true);
    }
    if (ring && !Shown(ring)) {
        ring->color = radarSuccess;
        Show(ring, true);
    }
    float eased = percentUpgradeInit;
    int shown = 0;
    do {
        eased = Mathf::Lerp(eased, PercentUpgrade, Time::deltaTime() * 10);
        // The easing covers a part of the gap each frame and would only creep toward 1, so it
        // snaps there from 0.99 and the loop can end at 100.
        if (eased >= 0.99f) eased = 1;
        shown = static_cast<int>(eased * 100);
        SetUpgradeUI(shown, eased);
        co_await Wait::Frame();
        while (!Managers::isGameWork_cached) co_await Wait::Frame();
    } while (StatusUpgrade == UPGRADE_STATUS::PROCESS && shown != 100);

    isFadeProgressBarEnable = true;
    float fade = EngineDefine::FADE_TOWER_PROGRESS_BAR_TIMELEFT;
    // The canvas can be destroyed during a wait, for example by a sale, so these pointers are
    // fetched again after waiting.
    c = CanvasTowerData.Get();
    label = c ? c->labelUpgrade.Get() : nullptr;
    ring = c ? c->progressUpgradeStatus.Get() : nullptr;
    Color ringGoal = ring ? ring->color : Color::Clear();
    Color labelGoal = label ? label->color : Color::Clear();
    ringGoal.a = 0;
    labelGoal.a = 0;
    // Ends when the time is up or when a new upgrade clears the flag.
    while (fade > 0 && isFadeProgressBarEnable) {
        fade -= Time::deltaTime();
        c = CanvasTowerData.Get();
        label = c ? c->labelUpgrade.Get() : nullptr;
        ring = c ? c->progressUpgradeStatus.Get() : nullptr;
        if (!c || !label || !ring) break;
        ring->color = Color::Lerp(ring->color, ringGoal, Mathf::Clamp01(Time::deltaTime() * 5));
        label->color = Color::Lerp(label->color, labelGoal, Mathf::Clamp01(Time::deltaTime() * 5));
        co_await Wait::Frame();
        while (!Managers::isGameWork_cached) co_await Wait::Frame();
    }
    c = CanvasTowerData.Get();
    label = c ? c->labelUpgrade.Get() : nullptr;
    ring = c ? c->progressUpgradeStatus.Get() : nullptr;
    // A sold tower's canvas is already on its way out and is left alone. Otherwise both parts are
    // hidden, as the fade only comes near zero.
    if (_status != UnitStatus::Remove && c && label && ring) {
        label->text.clear();
        Show(label, false);
        ring->fillAmount = 0;
        Show(ring, false);
    }
    // Lets a routine waiting at its start go on.
    isFadeProgressBarEnable = false;
}
