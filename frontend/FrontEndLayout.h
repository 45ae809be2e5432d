#pragma once
#include <functional>
#include <string>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/ui/TextAnchor.h"

class AudioSource;
class Button;
class ButtonData;
class GameObject;
class RectTransform;
class Slider;
class Text;
class Toggle;
class Transform;
class UiImage;
class UiImageFade;

// Builds a front-end scene's user interface in code, in the look of the level display: a screen
// canvas over a painted backdrop, olive plates with a khaki rim, light captions with a shadow and
// an outline, and the black cover of the fades over everything. Every rectangle is given by an
// anchor point of its parent, its pivot's offset from there and its size.
class FrontEndLayout {
public:
    // The event system, a main camera, the canvas and its backdrop of a new scene.
    explicit FrontEndLayout(const std::string& sceneName);

    Transform& root() const;
    GameObject* canvas() const { return canvas_; }

    RectTransform* Rect(const std::string& name, Transform& parent, Vec2 anchor, Vec2 position, Vec2 size,
                        Vec2 pivot = {0.5f, 0.5f}) const;
    RectTransform* Stretch(const std::string& name, Transform& parent) const;
    UiImage* Image(RectTransform* rt, const std::string& sprite, Color color = Color::White()) const;
    // A window plate.
    RectTransform* Window(const std::string& name, Transform& parent, Vec2 position, Vec2 size) const;
    // A caption with the two shadow effects that the font-shadow option switches (a shadow and an
    // outline); it takes no pointer.
    Text* Label(const std::string& name, Transform& parent, Vec2 anchor, Vec2 position, Vec2 size, float fontSize,
                TextAnchor alignment = TextAnchor::MiddleCenter) const;
    // A plate button with a caption (handed out through `label`) and the three looks of ButtonData.
    ButtonData* PlateButton(const std::string& name, Transform& parent, Vec2 anchor, Vec2 position, Vec2 size,
                            Ref<Text>& label, std::function<void()> onClick) const;
    // A check box with its caption to the right.
    Toggle* CheckBox(const std::string& name, Transform& parent, Vec2 anchor, Vec2 position, float width,
                     Ref<Text>& label, std::function<void(bool)> onChange) const;
    // A horizontal slider from 0 to 1 with its caption above.
    Slider* ValueSlider(const std::string& name, Transform& parent, Vec2 anchor, Vec2 position, float width,
                        Ref<Text>& label, std::function<void(float)> onChange) const;
    // The scene's music: a looping source tagged "AudioSourceMusic" (the one the data manager's
    // music fade finds) that plays into the mixer's music group.
    AudioSource* Music(const std::string& clip) const;
    // The black cover of the fades (opaque at the start) and, over it, the start-error caption
    // (hidden). Build them last.
    UiImageFade* Cover(Ref<Text>& startError) const;

    // Switches the two shadow effects of a caption; a caption without exactly two is left alone.
    static void SetLabelShadows(Text* label, bool on);

private:
    GameObject* canvas_ = nullptr;
};
