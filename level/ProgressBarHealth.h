#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

class GameObject;
class UiImage;

// The health bar above an enemy: a bar that shrinks with the health left and a frame around it,
// shown after a hit, coloured green, orange or red, hidden again 3 s after a hit that left 60 %
// or more, and kept level while the unit turns.
class ProgressBarHealth : public Component {
public:
    // Whether the bar shows, read each frame, first; the bar runs its frames only while it shows.
    bool isShowProgressBar = false;
    bool isBeginShowProgressBar = false;
    bool is_imageProgress = false, is_spriteProgress = false, is_spriteBorder = false;
    float progressValue = 1;
    float timeLeft = 0;
    float sizeBar = 2;
    // The bar's colour as drawn.
    Color progressColor{0, 1, 0, 0.6f};
    // The bar and its frame (children of the bar's object); either may be empty.
    Ref<GameObject> spriteProgress, spriteBorder;
    // A user-interface bar instead of or beside the sprite (optional): filled by progressValue and
    // coloured like the sprite bar.
    Ref<UiImage> imageProgress;

    // Resets the bar to full and hidden.
    void Init();
    // Shows the bar after a hit that left `progressValue` of the health, for 3 s if it stays high.
    void ShowHit(float progressValue);
    // Colours and scales the bar by progressValue.
    void ShowProgress();
    void UpdateCache();
    void Update() override;
    size_t WalkBytes(uint8_t) const override { return sizeof(ProgressBarHealth); }
    void Prefetch(uint8_t callback) const override;
    // The frame step with an explicit delta (the unit calls it too when it is driven by hand).
    void Step(float df);
};
