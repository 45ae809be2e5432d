#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/EventHandlers.h"

class Button;
class Text;

// One year of the request scene's list: shown in its button's disabled tint until it is
// selected; the last year selected shows in the normal tint and is the answer.
class SelectedButtonBirthYear : public Component, public ISelectHandler {
public:
    Ref<Button> btn;
    // The year button selected last, shared by all of them; the request scene clears it when it starts.
    static inline Ref<SelectedButtonBirthYear> btnPrev;
    // The selected year, shared; 0 while none is selected.
    static inline int BirthYear = 0;
    Ref<Text> txt;

    void Start() override;
    virtual void OnSelect(BaseEventData& eventData) override;
    void DumpState(nlohmann::json& fields) const override;

private:
    void Tint(bool normal);
};
