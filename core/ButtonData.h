#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

class Button;
class EventTrigger;
class Shadow;
class Text;
class UiImage;

// The shared record of a button with three looks: enabled, disabled and locked. The tower and
// strike buttons, the shop items, the level map and the menu carry it. Every reference may be
// left empty: the looks skip what is missing.
class ButtonData : public Component {
public:
    // Texts that follow the looks: coloured, and hidden while locked.
    Ref<Text> Label1, Label2;
    // A third text that only the owner writes (the shop's ad items show their waiting time there).
    Ref<Text> Label3;
    // On in the enabled look only.
    Ref<Shadow> ShadowEffect;
    Color Label1ColorEnable = Color::White();
    Color Label2ColorEnable = Color::White();
    Color Label1ColorDisable = Color::White();
    Color Label2ColorDisable = Color::White();
    // Sprite names for `img` in the three looks and for `imgButton` in the first two.
    std::string imageEnable, imageDisable, imageLock;
    std::string imageButtonEnable, imageButtonDisable;
    Ref<UiImage> img, imgButton;
    Ref<Button> btn;
    // The button is locked; owners test it before acting on a press or changing the look.
    bool isLock = false;
    // The event trigger of the same object, taken at the first frame; enabled with the button.
    Ref<EventTrigger> eventTrigger;

    void Start() override;

    // Each full look does nothing when it was the last full look applied.
    void EnableButton();
    void DisableButton();
    // The disabled look without touching the labels.
    void DisableButtonCoins();
    void LockButton();
    // Only the enabled or disabled look: the flags and the button's state stay as they are.
    void EnableImageButton();
    void DisableImageButton();

    bool IsEnableLook() const { return _IsEnable; }
    bool IsDisableLook() const { return _IsDisable; }
    bool IsLockLook() const { return _IsLock; }

    void DumpState(nlohmann::json& fields) const override;

private:
    void SetFlags(bool enable, bool disable, bool lock);
    void SetShadow(bool on);
    void ShowLabels(const Color& color1, const Color& color2);
    void HideLabels();
    void SetSprites(const std::string& imgSprite, const std::string* imgButtonSprite);
    void SetInteractable(bool on);

    bool _IsEnable = false;
    bool _IsDisable = false;
    bool _IsLock = false;
};
