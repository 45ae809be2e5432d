/*
 * Turns a button's object name into a selectable year. Start dims the button and shows the name;
 * OnSelect moves the normal tint from the previous button to this one through the shared btnPrev
 * and publishes the number in BirthYear.
 */
#include "frontend/SelectedButtonBirthYear.h"

#include <nlohmann/json.hpp>

#include "engine/Culture.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

void SelectedButtonBirthYear::Tint(bool normal) {
    Button* button = btn.Get();
    if (!button) return;
    // The tint lives in the button's colours, so its own transitions keep it.
    Color tint = normal ? Color::White() : Color{0.55f, 0.55f, 0.5f, 0.8f};
    button->colors.normalColor = tint;
    button->colors.highlightedColor = tint;
    button->colors.selectedColor = tint;
    if (UiImage* image = button->gameObject()->GetComponent<UiImage>()) image->color = tint;
}

void SelectedButtonBirthYear::Start() {
    Tint(false);
    if (Text* t = txt.Get()) t->text = gameObject()->name();
}

void SelectedButtonBirthYear::OnSelect(BaseEventData& eventData) {
    Button* button = btn.Get();
    if (!eventData.selectedObject() || !button || !button->interactable()) return;
    // Must run before btnPrev is overwritten, or the old button would stay lit.
    if (SelectedButtonBirthYear* prev = btnPrev.Get(); prev && prev != this) prev->Tint(false);
    btnPrev = this;
    Tint(true);
    int year = 0;
    // A name that is no number gives 0, which the request scene treats as no answer.
    BirthYear = TryParseIntInvariant(gameObject()->name(), year) ? year : 0;
}

void SelectedButtonBirthYear::DumpState(nlohmann::json& fields) const {
    fields["selected"] = btnPrev.Get() == this;
}
