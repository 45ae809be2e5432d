/*
 * Passes each fade to the object's UiImage; without one, the request does nothing.
 */
#include "level/UiImageFade.h"

#include "engine/GameObject.h"
#include "engine/ui/UiImage.h"

void UiImageFade::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    if (UiImage* image = GetComponent<UiImage>()) image->CrossFadeAlpha(alpha, duration, ignoreTimeScale);
}
