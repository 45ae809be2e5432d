#pragma once
#include "strikes/StrikeBase.h"

// The coin gift: at its first frame it adds a random number of coins between "MinCoins" and
// "MaxCoins" to the player's balance (not saved here), refreshes the shop's coin caption and
// removes itself.
class PlayerAddCoins : public StrikeBase {
public:
    void Start() override;
};
