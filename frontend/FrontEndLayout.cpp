/*
 * Builds a front-end scene's objects from a few stacked helpers. The constructor makes the canvas
 * and its backdrop, Rect or Stretch creates a placed object, Image or Label gives it something to
 * draw, and the button, check box and slider builders combine these and wire the callback. The
 * canvas is the only state kept, so the helpers are const and return raw pointers to objects that
 * live in the scene. Siblings created later lie over earlier ones, which makes the order of calls
 * matter: backdrop first, cover last.
 */
#include "frontend/FrontEndLayout.h"

#include "core/ButtonData.h"
#include "engine/GameObject.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/scene/AudioSource.h"
#include "engine/scene/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiImage.h"
#include "frontend/FrontEndPictures.h"
#include "level/UiImageFade.h"

namespace {

// kText is both the starting colour of a caption and the enabled colour handed to ButtonData, so a
// button looks the same before and after its first switch to enabled.
const Color kText{0.93f, 0.9f, 0.76f, 1};
const Color kTextOff{0.6f, 0.58f, 0.5f, 1};
const Color kTrack{0.24f, 0.29f, 0.17f, 0.95f};
const Color kActive{0.96f, 0.66f, 0.22f, 1};

}  // namespace

FrontEndLayout::FrontEndLayout(const std::string& sceneName) {
    // Registered before the first image names a picture, because the helpers below refer to
    // pictures by name only.
    FrontEndPictures::Register();
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->AddComponent<Camera>()->backgroundColor = Color::Bytes(20, 26, 16);
    canvas_ = GameObject::Create("Canvas " + sceneName);
    auto* canvas = canvas_->AddComponent<Canvas>();
    canvas->matchWidthOrHeight = 0.5f;
    RectTransform* backdrop = Stretch("Backdrop", canvas_->transform());
    // The backdrop fills the canvas, so it is kept out of pointer hits; only the controls laid
    // over it should receive them.
    Image(backdrop, FrontEndPictures::BACKDROP)->raycastTarget = false;
}

Transform& FrontEndLayout::root() const {
    return canvas_->transform();
}

RectTransform* FrontEndLayout::Rect(const std::string& name, Transform& parent, Vec2 anchor, Vec2 position, Vec2 size,
                                    Vec2 pivot) const {
    GameObject* o = GameObject::Create(name, &parent);
    auto* rt = o->AddComponent<RectTransform>();
    // With both anchors on one point the rectangle doesn't stretch with its parent, and sizeDelta
    // is then its real size. Anchors set apart would turn it into a difference from the parent's
    // size.
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = pivot;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return rt;
}

RectTransform* FrontEndLayout::Stretch(const std::string& name, Transform& parent) const {
    GameObject* o = GameObject::Create(name, &parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->Stretch();
    return rt;
}

UiImage* FrontEndLayout::Image(RectTransform* rt, const std::string& sprite, Color color) const {
    auto* image = rt->gameObject()->AddComponent<UiImage>();
    // An empty name leaves the component's own sprite setting alone. The slider's track and fill
    // and the black cover use this to get an area drawn from the colour alone.
    if (!sprite.empty()) image->sprite = sprite;
    image->color = color;
    return image;
}

RectTransform* FrontEndLayout::Window(const std::string& name, Transform& parent, Vec2 position, Vec2 size) const {
    RectTransform* rt = Rect(name, parent, {0.5f, 0.5f}, position, size);
    Image(rt, FrontEndPictures::WINDOW);
    return rt;
}

Text* FrontEndLayout::Label(const std::string& name, Transform& parent, Vec2 anchor, Vec2 position, Vec2 size,
                            float fontSize, TextAnchor alignment) const {
    auto* text = Rect(name, parent, anchor, position, size)->gameObject()->AddComponent<Text>();
    text->fontSize = fontSize;
    text->alignment = alignment;
    text->color = kText;
    text->bold = true;
    // Captions lie over the plates of buttons and check boxes; as pointer targets they would come
    // between the pointer and the control.
    text->raycastTarget = false;
    text->wrap = false;
    auto* shadow = text->gameObject()->AddComponent<Shadow>();
    shadow->effectColor = {0, 0, 0, 0.6f};
    shadow->effectDistance = {2, -2};
    // SetLabelShadows expects exactly two results when it asks for Shadow components, so it counts
    // on this Outline being found as a Shadow too. A third effect added here would make it skip
    // every caption.
    auto* outline = text->gameObject()->AddComponent<Outline>();
    outline->effectColor = {0.05f, 0.06f, 0.03f, 0.5f};
    outline->effectDistance = {1, -1};
    return text;
}

ButtonData* FrontEndLayout::PlateButton(const std::string& name, Transform& parent, Vec2 anchor, Vec2 position,
                                        Vec2 size, Ref<Text>& label, std::function<void()> onClick) const {
    RectTransform* rt = Rect(name, parent, anchor, position, size);
    UiImage* plate = Image(rt, FrontEndPictures::BUTTON);
    auto* button = rt->gameObject()->AddComponent<Button>();
    // An empty std::function throws when it is called, so a button without an action gets no
    // listener at all.
    if (onClick) button->onClick.AddListener(std::move(onClick));
    // The caption covers the whole plate and its font follows the height: a plate 60 high gets a
    // size of 24.
    Text* text = Label(name + " Label", rt->transform(), {0.5f, 0.5f}, {0, 0}, size, size.y * 0.4f);
    label = text;
    auto* data = rt->gameObject()->AddComponent<ButtonData>();
    data->btn = button;
    data->img = plate;
    data->Label1 = text;
    data->imageEnable = FrontEndPictures::BUTTON;
    data->imageDisable = FrontEndPictures::BUTTON_OFF;
    data->imageLock = FrontEndPictures::BUTTON_LOCK;
    data->Label1ColorEnable = kText;
    data->Label1ColorDisable = kTextOff;
    return data;
}

Toggle* FrontEndLayout::CheckBox(const std::string& name, Transform& parent, Vec2 anchor, Vec2 position, float width,
                                 Ref<Text>& label, std::function<void(bool)> onChange) const {
    RectTransform* rt = Rect(name, parent, anchor, position, {width, 44});
    // The whole row takes the click: an invisible plate behind the box and the caption.
    Image(rt, "", Color{0, 0, 0, 0});
    auto* toggle = rt->gameObject()->AddComponent<Toggle>();
    RectTransform* box = Rect(name + " Box", rt->transform(), {0, 0.5f}, {22, 0}, {40, 40});
    toggle->targetGraphic = Image(box, FrontEndPictures::TOGGLE_BOX);
    // The box and the check mark leave the pointer to the row's plate, so a click on them counts
    // as a click on the row.
    box->gameObject()->GetComponent<UiImage>()->raycastTarget = false;
    UiImage* check = Image(Rect(name + " Check", box->transform(), {0.5f, 0.5f}, {0, 0}, {40, 40}),
                           FrontEndPictures::TOGGLE_CHECK);
    check->raycastTarget = false;
    toggle->graphic = check;
    // The caption takes what is left of the row after the first 56 units. The pivot is central, so
    // the position is the middle of that rest: a width of 300 gives a caption 244 wide centred at
    // 178, reaching from 56 to 300. The width must therefore be above 56.
    label = Label(name + " Label", rt->transform(), {0, 0.5f}, {56 + (width - 56) / 2, 0}, {width - 56, 40}, 20,
                  TextAnchor::MiddleLeft);
    if (onChange) toggle->onValueChanged.AddListener(std::move(onChange));
    return toggle;
}

Slider* FrontEndLayout::ValueSlider(const std::string& name, Transform& parent, Vec2 anchor, Vec2 position, float width,
                                    Ref<Text>& label, std::function<void(float)> onChange) const {
    // The caption is a sibling of the track, not its child, so hiding or moving the slider's
    // object leaves it behind. Centred 26 above a track 12 high and itself 30 high, it starts 5
    // units above the track's upper edge.
    label = Label(name + " Label", parent, anchor, {position.x, position.y + 26}, {width, 30}, 20, TextAnchor::MiddleLeft);
    RectTransform* track = Rect(name, parent, anchor, position, {width, 12});
    Image(track, "", kTrack);
    auto* slider = track->gameObject()->AddComponent<Slider>();
    // The fill starts with no width and has its pivot on the left edge, so it grows to the right
    // from the start of the track.
    RectTransform* fill = Rect("Fill", track->transform(), {0, 0.5f}, {0, 0}, {0, 12}, {0, 0.5f});
    Image(fill, "", kActive)->raycastTarget = false;
    slider->fillRect = fill;
    RectTransform* handle = Rect("Handle", track->transform(), {0, 0.5f}, {0, 0}, {36, 36});
    Image(handle, FrontEndPictures::KNOB)->raycastTarget = false;
    slider->handleRect = handle;
    slider->SetMinValue(0);
    slider->SetMaxValue(1);
    // Added after the range is set, so setting up the limits can't reach the caller's callback.
    if (onChange) slider->onValueChanged.AddListener(std::move(onChange));
    return slider;
}

AudioSource* FrontEndLayout::Music(const std::string& clip) const {
    GameObject* holder = GameObject::Create("AudioSourceMusic");
    holder->SetTag("AudioSourceMusic");
    auto* music = holder->AddComponent<AudioSource>();
    music->SetClip(clip);
    music->SetLoop(true);
    // Without an audio device or a group of that name the source is still returned, just not
    // routed to a group.
    if (AudioDevice* device = AudioDevice::Main())
        if (AudioMixerGroup* group = device->mixer().FindGroup("Music")) music->SetOutputAudioMixerGroup(group);
    music->playOnAwake = true;
    return music;
}

UiImageFade* FrontEndLayout::Cover(Ref<Text>& startError) const {
    RectTransform* black = Stretch("ImageBlackBackground", root());
    UiImage* image = Image(black, "", Color::Black());
    image->raycastTarget = false;
    auto* fade = black->gameObject()->AddComponent<UiImageFade>();
    // Created after the black image under the same root, so the message stays readable while the
    // cover is opaque. It stays inactive until FrontEndScene's wait runs out of time.
    Text* error = Label("StartError", root(), {0.5f, 0.5f}, {0, 0}, {1000, 200}, 26);
    error->wrap = true;
    error->color = Color{1, 0.55f, 0.4f, 1};
    error->gameObject()->SetActive(false);
    startError = error;
    return fade;
}

void FrontEndLayout::SetLabelShadows(Text* label, bool on) {
    if (!label) return;
    std::vector<Shadow*> effects = label->gameObject()->GetComponents<Shadow>();
    if (effects.size() != 2) return;
    for (Shadow* effect : effects) effect->SetEnabled(on);
}
