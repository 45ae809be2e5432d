#pragma once

// What the scene fade needs of its full-screen black image: a cross-fade of its alpha. The
// user-interface image implements it, easing its alpha from where it is to `alpha` over
// `duration` seconds, of real time when `ignoreTimeScale` is set.
class IFadeImage {
public:
    virtual ~IFadeImage() = default;
    virtual void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) = 0;
};
