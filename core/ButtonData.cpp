/*
 * Switches a button between its looks by setting flags, shadow, label colours, sprites and input
 * together. EnableButton, DisableButton, DisableButtonCoins and LockButton record the look in
 * three private flags and return early when their own flag is already set. The two image-only
 * methods repaint without touching those flags, so they neither block a later full look nor make
 * one run again.
 */
#include "core/ButtonData.h"

#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

namespace {

void SetActive(Text* label, bool active) {
    // Skips the call when the label's object is already in the wanted state.
    if (label && label->gameObject()->activeSelf() != active) label->gameObject()->SetActive(active);
}

// An empty sprite name leaves the current picture in place.
void SetSprite(UiImage* image, const std::string& sprite) {
    if (image && !sprite.empty()) image->sprite = sprite;
}

}  // namespace

void ButtonData::Start() {
    // SetInteractable reaches the trigger only through this reference; while it is empty, just the
    // button is switched.
    eventTrigger = GetComponent<EventTrigger>();
}

// Callers pass exactly one true, so at most one look is recorded at a time.
void ButtonData::SetFlags(bool enable, bool disable, bool lock) {
    _IsEnable = enable;
    _IsDisable = disable;
    _IsLock = lock;
}

void ButtonData::SetShadow(bool on) {
    if (Shadow* shadow = ShadowEffect.Get()) shadow->SetEnabled(on);
}

void ButtonData::ShowLabels(const Color& color1, const Color& color2) {
    if (Text* label = Label1.Get()) {
        label->color = color1;
        SetActive(label, true);
    }
    if (Text* label = Label2.Get()) {
        label->color = color2;
        SetActive(label, true);
    }
}

void ButtonData::HideLabels() {
    SetActive(Label1.Get(), false);
    SetActive(Label2.Get(), false);
}

// A null imgButtonSprite leaves the second image alone, as the locked look needs.
void ButtonData::SetSprites(const std::string& imgSprite, const std::string* imgButtonSprite) {
    SetSprite(img.Get(), imgSprite);
    if (imgButtonSprite) SetSprite(imgButton.Get(), *imgButtonSprite);
}

void ButtonData::SetInteractable(bool on) {
    if (Button* button = btn.Get()) button->SetInteractable(on);
    if (EventTrigger* trigger = eventTrigger.Get()) trigger->SetEnabled(on);
}

void ButtonData::EnableButton() {
    if (_IsEnable) return;
    SetFlags(true, false, false);
    isLock = false;
    SetShadow(true);
    ShowLabels(Label1ColorEnable, Label2ColorEnable);
    SetSprites(imageEnable, &imageButtonEnable);
    SetInteractable(true);
}

void ButtonData::DisableButton() {
    if (_IsDisable) return;
    SetFlags(false, true, false);
    isLock = false;
    SetShadow(false);
    ShowLabels(Label1ColorDisable, Label2ColorDisable);
    SetSprites(imageDisable, &imageButtonDisable);
    SetInteractable(false);
}

// Shares _IsDisable with DisableButton, so whichever runs first turns the other into a no-op until
// another full look is applied. Labels hidden by LockButton stay hidden here.
void ButtonData::DisableButtonCoins() {
    if (_IsDisable) return;
    SetFlags(false, true, false);
    isLock = false;
    SetShadow(false);
    SetSprites(imageDisable, &imageButtonDisable);
    SetInteractable(false);
}

void ButtonData::LockButton() {
    if (_IsLock) return;
    SetFlags(false, false, true);
    isLock = true;
    SetShadow(false);
    HideLabels();
    SetSprites(imageLock, nullptr);
    SetInteractable(false);
}

// Because the flags stay, EnableButton still returns early afterwards if the enabled look was the
// last full one.
void ButtonData::EnableImageButton() {
    SetShadow(true);
    ShowLabels(Label1ColorEnable, Label2ColorEnable);
    SetSprites(imageEnable, &imageButtonEnable);
}

void ButtonData::DisableImageButton() {
    ShowLabels(Label1ColorDisable, Label2ColorDisable);
    SetSprites(imageDisable, &imageButtonDisable);
}

void ButtonData::DumpState(nlohmann::json& fields) const {
    // Reads "none" until a full look has been applied. isLock is written separately because it is
    // public and can be changed without the flags.
    fields["look"] = _IsEnable ? "enabled" : _IsDisable ? "disabled" : _IsLock ? "locked" : "none";
    fields["isLock"] = isLock;
}
