// Real towers from their templates in a working level: construction and upgrade timing with the
// ring, stage values, restoring a saved tower, prices and sale, and the registry's names.
#include <gtest/gtest.h>

#include <cmath>

#include "TowerFixture.h"
#include "core/TowerPriceTable.h"
#include "engine/scene/LineRenderer.h"
#include "engine/scene/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "towers/CanvasTower.h"
#include "towers/MachineGun.h"
#include "towers/TowerSprites.h"

namespace {

using TowerLife = TowerLevelTest;

// Follows real towers from purchase to sale and checks time, money, stage values, names, circles
// and labels. A tower made by Place is charged and under construction, one made by Built already
// works at the asked stage, and one made by Create still waits for TowerCreateHandler.
// Construction is handled as an upgrade from stage -1 to 0, so the same status, timer and ring
// serve it and the later stages. Time passes through fixed steps of 0.02 s, and the manager's
// registry holds units by unique name until they are sold, removed or destroyed.
TEST_F(TowerLife, APlacedTowerIsChargedItsRowPriceAndBuiltInItsUpgradeTime) {
    int money = level->GetMoney();
    Tower* gun = Place("TOWER_MACHINE_GUN", {3, 4});
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(level->GetMoney(), money - 20);
    EXPECT_EQ(gun->status(), UnitStatus::Upgrade);
    EXPECT_EQ(gun->UpgradeStage, -1);
    EXPECT_EQ(audio->lastSound(), audio->SOUND_PLACEMENT);
    // "UpgradeTimeDefaultSec" 2: the construction takes 2 s of fixed steps, one more for the end.
    // One step sets the construction up, 100 count its time (a float rest may take one more) and
    // one finishes it.
    int steps = RunUntilWorking(gun);
    EXPECT_GE(steps, 101);
    EXPECT_LE(steps, 103);
    EXPECT_EQ(gun->UpgradeStage, 0);
    EXPECT_EQ(gun->StatusUpgrade, UPGRADE_STATUS::FREE);
    EXPECT_FLOAT_EQ(gun->Dictionary_CurrentValue.at("Power"), 5);
    EXPECT_FLOAT_EQ(gun->FireRadius, 7);
    // The time for the stage after the current one: 2 s doubled for each stage, so 2 s to reach
    // stage 0, 4 s from stage 0 and 32 s from stage 3.
    EXPECT_FLOAT_EQ(gun->GetTowerUpgradeTime(gun->UpgradeStage), 4);
    // The next stage: 4 s, then "FireRadius" × 1.1 and "Power" × 2.
    gun->SetUpgradeTower();
    steps = RunUntilWorking(gun);
    // 4 s make 200 counted steps; the range leaves room for the steps that set up and finish the
    // upgrade and for float rest.
    EXPECT_GE(steps, 201);
    EXPECT_LE(steps, 203);
    EXPECT_EQ(gun->UpgradeStage, 1);
    EXPECT_FLOAT_EQ(gun->FireRadius, 7 * 1.1f);
    EXPECT_FLOAT_EQ(gun->Dictionary_CurrentValue.at("Power"), 10);
    EXPECT_FLOAT_EQ(gun->Dictionary_CurrentValue.at("PowerView"), 50);
    // Stages change the current values only, so the defaults remain a base from which they can be
    // worked out again.
    EXPECT_FLOAT_EQ(gun->Dictionary_DefaultValue.at("Power"), 5) << "the row's values stay";
}

TEST_F(TowerLife, TheRingAndLabelFollowTheUpgradeAndTheNextStageShowsFrom99Percent) {
    Tower* gun = Place("TOWER_MACHINE_GUN", {0, 0});
    CanvasTower* canvas = gun->CanvasTowerData.Get();
    ASSERT_NE(canvas, nullptr);
    UiImage* ring = canvas->progressUpgradeStatus.Get();
    Text* label = canvas->labelUpgrade.Get();
    Steps(50);  // half-way
    EXPECT_TRUE(ring->gameObject()->activeSelf());
    EXPECT_TRUE(label->gameObject()->activeSelf());
    // The first of the 50 steps sets the construction up, so 49 of 100 have been counted.
    EXPECT_NEAR(gun->PercentUpgrade, 0.49f, 0.02f);
    EXPECT_GT(ring->fillAmount, 0.3f);
    // The ring eases toward the progress and may lag behind it, hence the wide range.
    EXPECT_LT(ring->fillAmount, 0.55f);
    EXPECT_EQ(gun->spriteTower->spriteName(), TowerSprites::Body("TOWER_MACHINE_GUN", 0));
    gun->SetUpgradeTower();  // refused: under construction
    EXPECT_EQ(gun->UpgradeStage, -1);
    RunUntilWorking(gun);
    gun->SetUpgradeTower();
    // Stage 1 takes 200 steps; its look shows from 99 % on, before the stage is complete.
    bool lookBeforeEnd = false;
    while (gun->status() == UnitStatus::Upgrade) {
        Steps(1);
        // The status is asked again because the step just made may have ended the upgrade, and the
        // new look proves nothing after that.
        if (gun->status() == UnitStatus::Upgrade && gun->spriteTower->spriteName() == TowerSprites::Body("TOWER_MACHINE_GUN", 1)) {
            lookBeforeEnd = true;
            EXPECT_GE(gun->PercentUpgrade, 0.99f);
        }
    }
    EXPECT_TRUE(lookBeforeEnd);
    // The label eases toward the progress; once the upgrade is over the ring fades whatever it shows.
    EXPECT_NE(label->text, "0%");
    Steps(3);
    EXPECT_TRUE(gun->isFadeProgressBarEnable);
    // The ring fades out over 5 s and is then hidden and empty.
    Steps(300);
    EXPECT_FALSE(ring->gameObject()->activeSelf());
    EXPECT_FALSE(label->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(ring->fillAmount, 0);
    EXPECT_FALSE(gun->isFadeProgressBarEnable);
}

TEST_F(TowerLife, AnUpgradeCountsOnlyWorkingSteps) {
    Tower* gun = Place("TOWER_MACHINE_GUN", {0, 0});
    Steps(20);
    float left = gun->UpgradeTimeLeft;
    Work(false);
    // These 2 s are longer than what is left of the construction, so a timer that ran on during
    // the pause would finish it.
    Steps(100);
    EXPECT_FLOAT_EQ(gun->UpgradeTimeLeft, left);
    Work(true);
    // The first wave not yet called: constructions go on all the same.
    level->isFirstWave = true;
    Steps(10);
    EXPECT_LT(gun->UpgradeTimeLeft, left);
}

TEST_F(TowerLife, PricesAndSaleFollowTheBuiltInTableByStage) {
    struct Row {
        const char* kind;
        int stage;
        bool priceSale;
        int upgrade, sale;
    };
    // The price doubles with each stage and a sale returns 70 % of it: a machine gun at stage 2 is
    // worth 20 × 4 = 80 and sells for 56. With the PriceSale entry it sells for the full 80. A
    // kind without a price gives 0 at whatever stage.
    const Row rows[] = {
        {"TOWER_MACHINE_GUN", 0, false, 20, 14},   {"TOWER_MACHINE_GUN", 1, false, 40, 28},
        {"TOWER_MACHINE_GUN", 2, false, 80, 56},   {"TOWER_MACHINE_GUN", 2, true, 80, 80},
        {"TOWER_MACHINE_GUN", 3, false, 160, 112}, {"TOWER_MACHINE_GUN", 5, false, 640, 448},
        {"TOWER_TORNADO", 0, false, 380, 266},     {"TOWER_TORNADO", 1, false, 760, 532},
        {"TOWER_TORNADO", 4, false, 6080, 4256},   {"TOWER_TORNADO", 5, false, 12160, 8512},
        {"TOWER_LAZER", 0, false, 40, 28},         {"TOWER_COMMAND_POST", 3, false, 0, 0},
        {"", 0, false, 0, 0},
    };
    // A bare component without template or Init is enough, as the prices are worked out from the
    // fields set in the loop.
    Tower* tower = GameObject::Create("Priced")->AddComponent<Tower>();
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.kind) + " stage " + std::to_string(r.stage) + (r.priceSale ? " with PriceSale" : ""));
        tower->UnitName = r.kind;
        tower->UpgradeStage = r.stage;
        // One tower serves all the rows, so a PriceSale entry left from an earlier row would raise
        // the later sale prices.
        tower->Dictionary_UpgradeListValue.clear();
        if (r.priceSale) tower->Dictionary_UpgradeListValue["PriceSale"].push_back(UpgradeDataOperation{1, std::nullopt});
        EXPECT_EQ(tower->Price(), TowerPriceTable::GetPrice(r.kind));
        EXPECT_EQ(tower->GetPriceUpgrade(), r.upgrade);
        EXPECT_EQ(tower->getPriceSale(), r.sale);
    }
}

TEST_F(TowerLife, SellingGivesTheMoneyOnceAndRemovesTheTower) {
    Tower* gun = Built("TOWER_MACHINE_GUN", {0, 0}, 2);
    std::string name = gun->UniqueName();
    ASSERT_TRUE(manager->Dictionary_RuntimeTower.Contains(name));
    // Held as Ref because the objects are destroyed below: a Ref can still be asked then whether
    // its object exists.
    Ref<GameObject> object = gun->gameObject();
    Ref<GameObject> canvas = gun->CanvasTowerObject;
    int money = level->GetMoney();
    gun->sellTower();
    // The first call has already set the status to Remove, so this one must pay nothing: the money
    // rises by 56, not by 112.
    gun->sellTower();
    EXPECT_EQ(level->GetMoney(), money + 56);
    EXPECT_EQ(gun->status(), UnitStatus::Remove);
    // The name leaves the registry within the call, before a step has run and while the object
    // still exists.
    EXPECT_FALSE(manager->Dictionary_RuntimeTower.Contains(name));
    Steps(1);
    EXPECT_FALSE(canvas) << "the canvas goes at once";
    EXPECT_TRUE(object) << "the tower itself lingers a quarter second";
    // 16 steps since the sale, or 0.32 s, just past the quarter second.
    Steps(15);
    EXPECT_FALSE(object);
}

TEST_F(TowerLife, UpgradeRequestsOutsideWorkingChangeNothing) {
    Tower* gun = Create("TOWER_MACHINE_GUN", {0, 0});
    // Requests are refused in three states in turn: before the tower is handed to the manager,
    // during its construction and after its sale.
    gun->SetUpgradeTower();
    EXPECT_EQ(gun->status(), UnitStatus::Initializing);
    EXPECT_EQ(gun->StatusUpgrade, UPGRADE_STATUS::FREE);
    manager->TowerCreateHandler(gun, false);
    EXPECT_EQ(gun->status(), UnitStatus::Upgrade);
    gun->SetUpgradeTower();
    EXPECT_EQ(gun->UpgradeStage, -1);
    RunUntilWorking(gun);
    gun->sellTower();
    gun->SetUpgradeTower();
    EXPECT_EQ(gun->status(), UnitStatus::Remove);
}

TEST_F(TowerLife, UniqueNamesShareTheCounterWithFireballs) {
    // A stand-in for a lightning fireball: a unit that is no tower.
    struct Fireball : Component, IUnitBase {
        std::string name;
        const std::string& UniqueName() const override { return name; }
        void SetUniqueName(const std::string& n) override { name = n; }
        UNIT_TYPE UnitType() const override { return UNIT_TYPE::WEAPON; }
        UnitStatus status() const override { return UnitStatus::Working; }
    };
    Tower* first = Place("TOWER_MACHINE_GUN", {0, 0});
    auto* fireball = GameObject::Create("LIGHTNING_FIREBALL")->AddComponent<Fireball>();
    int money = level->GetMoney();
    manager->TowerCreateHandler(fireball, false);
    EXPECT_EQ(level->GetMoney(), money) << "a fireball is not charged";
    Tower* second = Place("TOWER_LAZER", {5, 0});
    EXPECT_EQ(first->UniqueName(), "TOWER_MACHINE_GUN1");
    // One counter numbers units of all kinds in the order they are registered, so the fireball
    // takes 2 and the laser gets 3 although it is the first of its kind.
    EXPECT_EQ(fireball->UniqueName(), "LIGHTNING_FIREBALL2");
    EXPECT_EQ(second->UniqueName(), "TOWER_LAZER3");
    EXPECT_EQ(second->gameObject()->name(), "TOWER_LAZER3");
    EXPECT_EQ(manager->Dictionary_RuntimeTower.size(), 3u);
    // A unit that goes without being sold leaves the registry when it is destroyed.
    GameObject::Destroy(first->gameObject());
    // The registry is looked at one step after the destruction, not in the same moment.
    Steps(1);
    EXPECT_FALSE(manager->Dictionary_RuntimeTower.Contains("TOWER_MACHINE_GUN1"));
    manager->TowerRemoveHandler(fireball);
    // Removing a unit that is already gone changes nothing; of the three entries only the laser's
    // is left.
    manager->TowerRemoveHandler(fireball);
    EXPECT_EQ(manager->Dictionary_RuntimeTower.size(), 1u);
}

TEST_F(TowerLife, ARestoredTowerTakesEveryStageAsInPlayAndResumesItsUpgrade) {
    // Built up stage by stage, as the measure for the restored tower, which has to reach the same
    // values in one go.
    Tower* played = Built("TOWER_MACHINE_GUN", {0, 0}, 3);
    GameObject* object = Templates::Instantiate("TOWER_MACHINE_GUN", {6, 6});
    auto* restored = object->GetComponent<MachineGun>();
    restored->UnitName = "TOWER_MACHINE_GUN";
    // The saved state is a finished stage 3 on its way to stage 4. It is written before Init and
    // TowerCreateHandler, which have to find it there to rebuild the stage and go on with the
    // upgrade.
    restored->UpgradeStage = 3;
    restored->SetStatus(UnitStatus::Upgrade);
    restored->UpgradeTimeLeft = 3;  // of the 32 s of stage 4 ("UpgradeTimeDefaultSec" 2 × 2^4)
    restored->ReloadHellFireTimeLeft = 12;
    restored->isLoadedGame = true;
    int money = level->GetMoney();
    restored->Init();
    manager->TowerCreateHandler(restored, false);
    EXPECT_EQ(level->GetMoney(), money) << "no charge for a restored tower";
    EXPECT_FLOAT_EQ(restored->FireRadius, played->FireRadius);
    EXPECT_FLOAT_EQ(restored->FireRadius, 7 * 1.1f * 1.1f * 1.1f);
    // The values are rebuilt from the defaults through each stage: power 5 doubled three times is
    // 40.
    EXPECT_FLOAT_EQ(restored->Dictionary_CurrentValue.at("Power"), 40);
    EXPECT_EQ(restored->spriteTower->spriteName(), TowerSprites::Body("TOWER_MACHINE_GUN", 3));
    EXPECT_EQ(restored->StatusUpgrade, UPGRADE_STATUS::PROCESS);
    EXPECT_FLOAT_EQ(restored->UpgradeTimeStart, 32);
    // 3 of 32 s are left, so 29 are done, about 0.91.
    EXPECT_FLOAT_EQ(restored->PercentUpgrade, 29.f / 32);
    EXPECT_EQ(restored->StatusHellFire, HELLFIRE_STATUS::RELOADING);
    // A tower that reaches stage 1 in play starts with a full reload of 30 s; restoring must not
    // put that in place of the saved 12.
    EXPECT_FLOAT_EQ(restored->ReloadHellFireTimeLeft, 12) << "the saved reload goes on";
    EXPECT_FALSE(restored->radarLine->gameObject()->activeSelf());
    int steps = RunUntilWorking(restored);
    // Only the remaining 3 s are run, 150 steps, and not the whole 32 s.
    EXPECT_GE(steps, 150);
    EXPECT_LE(steps, 153);
    EXPECT_EQ(restored->UpgradeStage, 4);
    EXPECT_FLOAT_EQ(restored->Dictionary_CurrentValue.at("Power"), 80);
}

TEST_F(TowerLife, CirclesAreBuiltFromTheRadiiAndFollowTheEvents) {
    Tower* gun = Built("TOWER_MACHINE_GUN", {0, 0});
    Tower* other = Built("TOWER_LAZER", {8, 0});
    LineRenderer* range = gun->radarLine.Get();
    LineRenderer* base = gun->radarLineBase.Get();
    ASSERT_TRUE(range && base);
    EXPECT_EQ(gun->radarLineInside.Get(), nullptr) << "no inner radius, no inner circle";
    // 180 segments of 2 degrees, with one more point to close the circle.
    ASSERT_EQ(range->positionCount(), 181);
    EXPECT_NEAR(range->GetPosition(45).Length(), 7 - 2, 1e-4f);
    // The angle starts at the top, so 90 degrees lies on the x axis. The circle is drawn 2 inside
    // the range of 7, at 5.
    EXPECT_NEAR(range->GetPosition(45).x, 5, 1e-4f) << "point 45 lies at 90 degrees";
    ASSERT_EQ(base->positionCount(), 61);
    // 60 segments of 6 degrees; this circle is drawn 0.25 inside its radius, at 1.375.
    EXPECT_NEAR(base->GetPosition(10).Length(), 1.625f - 0.25f, 1e-4f);
    EXPECT_EQ(range->startColor, gun->radarSuccess);
    gun->setTowerRadiusColor(gun->radarError);
    EXPECT_EQ(range->endColor, gun->radarError);
    EXPECT_EQ(base->startColor, gun->radarError);

    // The selection decides what happens when the event turns the range circles off: the selected
    // tower keeps its own, the other one loses it.
    manager->selectedTower = gun;
    EventBus::Current().Broadcast(GameEventDefine::TOWER_RADIUS, true);
    EXPECT_TRUE(range->gameObject()->activeSelf());
    EXPECT_TRUE(other->radarLine->gameObject()->activeSelf());
    EventBus::Current().Broadcast(GameEventDefine::TOWER_RADIUS, false);
    EXPECT_TRUE(range->gameObject()->activeSelf()) << "the selected tower keeps its range circle";
    EXPECT_FALSE(other->radarLine->gameObject()->activeSelf());
    EventBus::Current().Broadcast(GameEventDefine::TOWER_BASE_RADIUS, true);
    EXPECT_TRUE(base->gameObject()->activeSelf());
    EXPECT_TRUE(other->radarLineBase->gameObject()->activeSelf());
    EventBus::Current().Broadcast(GameEventDefine::TOWER_BASE_RADIUS, false);
    // Selection does not hold the base circle: it goes even for the selected tower.
    EXPECT_FALSE(base->gameObject()->activeSelf());
}

TEST_F(TowerLife, TheDamageTotalCountsHitsAfterArmourAndFillsTheLabel) {
    dataManager->UserData.DamageLog = true;
    Tower* gun = Built("TOWER_MACHINE_GUN", {0, 0});
    // More health than both hits take together, so the enemy outlives the test and no hit is cut
    // short.
    UnitEnemy* enemy = Enemy({0, 3}, 1e7f);
    enemy->ArmorCurrent = 1;
    enemy->AddDamage(gun, 1000, 1);  // halved by the armour
    // A last argument of 0 leaves the armour out, so this hit counts in full. The total of 1235067
    // is still small enough for a float to hold exactly.
    enemy->AddDamage(gun, 1234567, 0);
    EXPECT_FLOAT_EQ(gun->DamageLog(), 500 + 1234567);
    Text* label = gun->CanvasTowerData->labelDamageLog.Get();
    ASSERT_NE(label, nullptr);
    // Leading blanks are cut off before comparing; the digits are grouped in threes by spaces. No
    // step runs after the hits, so the label cannot depend on a later update.
    EXPECT_EQ(std::string(label->text).substr(label->text.find_first_not_of(' ')), "1 235 067");
}

}  // namespace
