#pragma once
#include "towers/Tower.h"

class LineRenderer;
class PlasmaRenderer;

// The laser: hurts its target at once on every shot and holds its beam on it; the beam follows
// the turning body. Hell fire quadruples its power and doubles the trace line's width.
class Lazer : public Tower {
public:
    Ref<GameObject> FirePoint;
    float PowerCurrent__SAVE = 0;
    Ref<LineRenderer> lineTrace1;
    float lineTrace1Width = 0.5f;
    Ref<PlasmaRenderer> lazerEffect1;

    void Init() override;
    void BeginUpgrade() override;
    void BeginAttack() override;
    void EndAttack() override;
    void StartHellFire() override;
    void EndHellFire() override;
    void TowerFire() override;
};
