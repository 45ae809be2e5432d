/*
 * Keeps the level's money and health in step with their labels; the setters zero the value and go
 * through the adders, so a set amount also counts towards MoneyTotal.
 */
#include <algorithm>
#include <string>

#include "core/DataManager.h"
#include "core/Managers.h"
#include "engine/ui/Text.h"
#include "level/EngineLevel.h"

void EngineLevel::SetMoney(int x) {
    money_ = 0;
    AddMoney(x);
}

void EngineLevel::AddMoney(int x) {
    money_ += x;
    if (x >= 1) MoneyTotal += x;
    UpdateUI_Money();
    TowerMoneyChanged();
}

void EngineLevel::SetHealth(int x) {
    health_ = 0;
    AddHealth(x);
}

void EngineLevel::AddHealth(int x) {
    health_ += x;
    UpdateUI_Health();
}

void EngineLevel::SubHealth(int HealthDamage) {
    HealthSpent += HealthDamage;
    // Health 3 with damage 5 becomes -2 and ends the game; from then on only HealthSpent grows.
    if (health_ >= 1) health_ -= HealthDamage;
    UpdateUI_Health();
    if (!isGameOver && health_ <= 0) GameOver();
}

void EngineLevel::UpdateUI_Money() {
    // A negative balance leaves the last text on the label.
    if (money_ < 0) return;
    SetLabel(hud.label_Money, GetLangText("MONEY") + std::to_string(money_));
}

void EngineLevel::UpdateUI_Health() {
    // Below zero the label shows 0: the player has no health left, not a negative amount.
    int shown = std::max(health_, 0);
    std::string health = std::to_string(shown);
    bool rightToLeft = Managers::dataManager && Managers::dataManager->isConvertLanguageText;
    SetLabel(hud.label_Health, rightToLeft ? health + " " + GetLangText("HEALTH") : GetLangText("HEALTH") + " " + health);
}
