// Stand-ins for the money, health, pause and log operations that the level set-up brings; removed when it lands.
#include "level/EngineLevel.h"
void EngineLevel::AddMoney(int x) { money_ += x; if (x > 0) MoneyTotal += x; }
void EngineLevel::SubHealth(int d) { HealthSpent += d; if (health_ >= 1) health_ -= d; }
void EngineLevel::ButtonClick_PAUSE() { isPause = !isPause; }
void EngineLevel::ToGameLog(const std::string& a, const std::string& b, Vec2) { GameLogList.push_back(a + " " + b); }
