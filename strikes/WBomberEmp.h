#pragma once
#include "strikes/WBomber.h"

// The EMP bomb: it falls like the bomb and its blast freezes as it hurts: every ground and sea
// enemy in range takes the falloff share f of "Power" and is frozen for f x "LifeTime" seconds
// at the speed factor f x "VelosityCoeff". It leaves a frost on the ground.
class WBomberEmp : public WBomber {
public:
    void Start() override { StartFalling(); }

protected:
    void Blast() override;
    void BeforeRemove() override;
};
