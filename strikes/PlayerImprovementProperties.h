#pragma once
#include "strikes/StrikeBase.h"

// The health and money packs (also under their "_ADS" names): at their first frame they add
// the kind's "Health" to the level health or its "Money" to the level money, cut toward zero,
// and remove themselves.
class PlayerImprovementProperties : public StrikeBase {
public:
    void Start() override;
};
