#pragma once
#include <string>

#include "engine/Math.h"
#include "engine/Routine.h"
#include "engine/ui/UiBehaviour.h"

// Something a canvas draws in its rectangle: a colour, whether pointers may hit it, and a second
// colour that cross-fades (a button's tint, a toggle's check mark) without touching `color`.
class Graphic : public UiBehaviour {
public:
    Color color = Color::White();
    // Pointers hit this graphic; off, they pass through to what lies below.
    bool raycastTarget = true;

    UiRole role() const override { return UiRole::Graphic; }
    // The control's kind as the state dump names it.
    virtual const char* kind() const { return "Graphic"; }

    // The colour multiplied into `color` by cross-fades; white when none ran.
    Color fadeColor() const { return fadeColor_; }
    // The colour drawn: `color` times the cross-fade colour.
    Color drawColor() const { return color * fadeColor_; }
    // Fades the cross-fade colour to a target over a duration (0: at once); `useAlpha` off keeps
    // the current alpha. Game time, or real time when `ignoreTimeScale`.
    void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha);
    // Fades only the cross-fade alpha.
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);

    void OnDisable() override;
    void DumpState(nlohmann::json& fields) const override;

private:
    Routine Fade(Color from, Color to, float duration, bool ignoreTimeScale);
    void StartFade(Color target, float duration, bool ignoreTimeScale);

    Color fadeColor_ = Color::White();
    Color fadeTarget_ = Color::White();
    RoutineHandle fade_;
};
