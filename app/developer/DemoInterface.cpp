/*
 * Builds a demo panel down the right side of the screen, with texts, a button, toggles, a volume
 * slider and a scrolling list. Small helpers make one rectangle, picture or label each, and the
 * Build functions combine them into rows at fixed distances from the panel's top. Widgets react
 * through listeners that hold Refs to the objects they change. The button, box, check and knob
 * pictures are drawn in code under names that RegisterDemoInterfaceSprites enters in the sprite
 * library, and the Build functions refer to them by those names.
 */
#include "app/developer/DemoInterface.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/render/Painter.h"
#include "engine/scene/AudioSource.h"
#include "engine/scene/GameMixer.h"
#include "engine/scene/Sprites.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace {

// The inner width leaves a margin of 20 on each side of the panel.
constexpr float PanelWidth = 400, Inner = 360;
const Color Ink = Color::Bytes(236, 240, 245);
const Color Muted = Color::Bytes(150, 164, 182);
const Color Accent = Color::Bytes(76, 150, 230);

// A rectangle under a parent, anchored and pivoted at `anchor`, `position` from that point.
RectTransform* Box(const std::string& name, Transform& parent, Vec2 anchor, Vec2 position, Vec2 size) {
    GameObject* o = GameObject::Create(name, &parent);
    auto* rt = o->AddComponent<RectTransform>();
    // With both anchors on one point, sizeDelta is the full size of the rectangle. Callers that
    // want it to stretch with its parent change the anchors afterwards, and sizeDelta then becomes
    // the difference from the parent's size.
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = anchor;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    rt->Apply();
    return rt;
}

// A row of the panel, `top` units below its top edge, the panel's inner width.
RectTransform* Row(const std::string& name, Transform& panel, float top, float height) {
    // The y axis points up, so a distance below the top edge is passed as a negative position.
    return Box(name, panel, {0.5f, 1}, {0, -top}, {Inner, height});
}

// Without a sprite name the image keeps its default sprite and serves as a plain coloured
// rectangle. Callers turn raycastTarget off on the result where the picture must not catch the
// pointer.
UiImage* Picture(RectTransform* rt, const char* sprite, Color color = Color::White()) {
    auto* image = rt->gameObject()->AddComponent<UiImage>();
    if (sprite) image->sprite = sprite;
    image->color = color;
    return image;
}

Text* Label(RectTransform* rt, std::string text, float size, Color color, TextAnchor alignment, bool shadow = true,
            bool bold = false) {
    auto* label = rt->gameObject()->AddComponent<Text>();
    label->text = std::move(text);
    label->fontSize = size;
    label->color = color;
    label->alignment = alignment;
    label->bold = bold;
    // Text must not catch the pointer, or a press on a caption would hit the label instead of the
    // button or plate beneath it.
    label->raycastTarget = false;
    if (shadow) {
        auto* s = rt->gameObject()->AddComponent<Shadow>();
        s->effectColor = Color(0, 0, 0, 0.6f);
        s->effectDistance = {1.5f, -1.5f};
    }
    return label;
}

Text* StretchedLabel(const std::string& name, Transform& parent, std::string text, float size, Color color,
                     TextAnchor alignment, bool bold = false) {
    // The box starts with no size, since Stretch then fits it to the parent.
    RectTransform* rt = Box(name, parent, {0.5f, 0.5f}, {}, {});
    rt->Stretch();
    return Label(rt, std::move(text), size, color, alignment, true, bold);
}

Image RoundedBox(int w, int h, float radius, Color top, Color bottom, Color edge) {
    Painter p(w, h);
    // The shape is set in by one pixel on each side, which leaves room for the outline that runs
    // along its border.
    Shape box = Shape::RoundedRect({1, 1, float(w - 2), float(h - 2)}, radius);
    p.Fill(box, Paint::Linear({0, 0}, {0, float(h)}, top, bottom));
    p.Outline(box, 1.2f, edge);
    return p.Finish();
}

// Counts the presses of the demo's button on the label that shows them.
class PressCounter : public Component {
public:
    int presses = 0;
};

void BuildTexts(Transform& panel) {
    Text* title = Label(Row("Title", panel, 18, 40), "Engine demo", 28, Ink, TextAnchor::MiddleLeft, true, true);
    // Works because Label was asked for a shadow above; a label made without one has no Shadow
    // component to fetch.
    title->GetComponent<Shadow>()->effectDistance = {2, -2};
    Label(Row("Subtitle", panel, 58, 22), "sprites, lines, trails, particles and meshes", 14, Muted, TextAnchor::MiddleLeft,
          false);
    Picture(Row("Rule", panel, 90, 2), nullptr, Color(1, 1, 1, 0.12f))->raycastTarget = false;

    struct Line {
        const char* name;
        const char* text;
        TextAnchor alignment;
    };
    const Line lines[] = {{"Latin", "Latin: Towers hold the line!", TextAnchor::MiddleLeft},
                          {"Cyrillic", "Кириллица: Башни держат строй!", TextAnchor::MiddleLeft},
                          {"Arabic", "العربية: الأبراج تصمد حتى النهاية", TextAnchor::MiddleRight}};
    // The lines start at 102, 134 and 166 and the last ends at 196, clear of the button row at
    // 214.
    float top = 102;
    for (const Line& l : lines) {
        Label(Row(l.name, panel, top, 30), l.text, 19, Ink, l.alignment);
        top += 32;
    }
}

void BuildButton(Transform& panel) {
    RectTransform* row = Row("Button row", panel, 214, 44);
    // Button and counter are 170 wide each, at opposite ends of a row of 360, which leaves 20
    // between them.
    RectTransform* rt = Box("Button", row->transform(), {0, 0.5f}, {0, 0}, {170, 44});
    Picture(rt, "Demo/Ui/Button");
    auto* button = rt->gameObject()->AddComponent<Button>();
    StretchedLabel("Caption", rt->transform(), "Press me", 18, Color::White(), TextAnchor::MiddleCenter, true);
    RectTransform* counter = Box("Presses", row->transform(), {1, 0.5f}, {0, 0}, {170, 44});
    Text* label = Label(counter, "Presses: 0", 20, Ink, TextAnchor::MiddleRight);
    Ref<PressCounter> count = counter->gameObject()->AddComponent<PressCounter>();
    auto* click = rt->gameObject()->AddComponent<AudioSource>();
    click->SetClip("audio/Sounds/UI_CLICK");
    click->SetOutputAudioMixerGroup(GameMixer::SoundGroup);
    Ref<Text> target = label;
    Ref<AudioSource> sound = click;
    // The listener holds Refs and looks each one up on every press, so a label, counter or sound
    // that has been destroyed is skipped. The count and its text change together or not at all.
    button->onClick.AddListener([target, count, sound] {
        Text* t = target.Get();
        PressCounter* c = count.Get();
        if (t && c) t->text = "Presses: " + std::to_string(++c->presses);
        if (AudioSource* s = sound.Get()) s->Play();
    });
}

void BuildToggles(Transform& panel) {
    Text* heading = Label(Row("Difficulty", panel, 274, 24), "Difficulty: Normal", 16, Muted, TextAnchor::MiddleLeft, false);
    RectTransform* row = Row("Difficulty choices", panel, 302, 30);
    // The group sets the width and height of the choices, so the 100 by 30 they are created with
    // is just a starting size. Shared evenly, a row of 360 less two gaps of 12 gives each choice
    // 112.
    auto* layout = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
    layout->spacing = 12;
    layout->childForceExpandWidth = true;
    layout->childControlWidth = true;
    layout->childControlHeight = true;
    auto* group = row->gameObject()->AddComponent<ToggleGroup>();
    Ref<Text> headingRef = heading;
    const char* names[] = {"Easy", "Normal", "Hard"};
    for (int i = 0; i < 3; ++i) {
        RectTransform* choice = Box(names[i], row->transform(), {0, 1}, {}, {100, 30});
        // The whole choice takes the press: a faint plate under the box and its label.
        auto* plate = Picture(choice, nullptr, Color(1, 1, 1, 0.05f));
        auto* toggle = choice->gameObject()->AddComponent<Toggle>();
        toggle->targetGraphic = plate;
        RectTransform* box = Box("Box", choice->transform(), {0, 0.5f}, {4, 0}, {24, 24});
        // The box lets the pointer through, and so do the mark and the label, so a press anywhere
        // on the choice lands on the plate.
        Picture(box, "Demo/Ui/Box")->raycastTarget = false;
        RectTransform* mark = Box("Checkmark", box->transform(), {0.5f, 0.5f}, {}, {24, 24});
        auto* check = Picture(mark, "Demo/Ui/Check");
        check->raycastTarget = false;
        toggle->graphic = check;
        RectTransform* caption = Box("Label", choice->transform(), {0, 0.5f}, {36, 0}, {64, 30});
        Label(caption, names[i], 17, Ink, TextAnchor::MiddleLeft, false);
        toggle->SetGroup(group);
        // Normal starts switched on. No notification is needed, because the heading was created
        // with "Difficulty: Normal".
        toggle->SetIsOnWithoutNotify(i == 1);
        std::string name = names[i];
        toggle->onValueChanged.AddListener([headingRef, name](bool on) {
            // Choosing another difficulty changes two toggles, the old one to off and the new one
            // to on. Reacting to "on" alone leaves the heading to the newly chosen one, whichever
            // reports first.
            if (Text* h = headingRef.Get(); h && on) h->text = "Difficulty: " + name;
        });
    }
}

void BuildSlider(Transform& panel) {
    Text* caption = Label(Row("Sound label", panel, 352, 24), "Sound 80%", 16, Muted, TextAnchor::MiddleLeft, false);
    RectTransform* rt = Row("Sound", panel, 380, 22);
    auto* slider = rt->gameObject()->AddComponent<Slider>();
    RectTransform* track = Box("Background", rt->transform(), {0.5f, 0.5f}, {}, {Inner, 8});
    // Anchors at the left and right edges replace the fixed width given to Box: a width difference
    // of 0 now means as wide as the slider, while the height stays 8.
    track->anchorMin = {0, 0.5f};
    track->anchorMax = {1, 0.5f};
    track->sizeDelta = {0, 8};
    Picture(track, nullptr, Color(1, 1, 1, 0.14f));
    RectTransform* fillArea = Box("Fill Area", rt->transform(), {0.5f, 0.5f}, {}, {});
    fillArea->anchorMin = {0, 0.5f};
    fillArea->anchorMax = {1, 0.5f};
    fillArea->sizeDelta = {0, 8};
    RectTransform* fill = Box("Fill", fillArea->transform(), {0, 0.5f}, {}, {});
    Picture(fill, nullptr, Accent)->raycastTarget = false;
    slider->fillRect = fill;
    RectTransform* handleArea = Box("Handle Slide Area", rt->transform(), {0.5f, 0.5f}, {}, {});
    handleArea->Stretch();
    // The slide area is narrower than the slider by the knob's width, 360 - 22 = 338. The knob's
    // centre therefore runs from 11 to 349, and its edges stay inside the row at both ends.
    handleArea->sizeDelta = {-22, 0};
    RectTransform* handle = Box("Handle", handleArea->transform(), {0, 0.5f}, {}, {22, 22});
    // The pivot moves to the middle so that the knob sits centred on its value; with the pivot Box
    // gave it, its left edge would mark the value.
    handle->pivot = {0.5f, 0.5f};
    Picture(handle, "Demo/Ui/Knob");
    slider->handleRect = handle;
    slider->targetGraphic = handle->gameObject()->GetComponent<UiImage>();
    Ref<Text> captionRef = caption;
    slider->onValueChanged.AddListener([captionRef](float v) {
        // Rounded and not cut off, so a product just below a whole percent still shows that
        // percent.
        if (Text* c = captionRef.Get()) c->text = "Sound " + std::to_string(static_cast<int>(std::lround(v * 100))) + "%";
        if (AudioDevice* device = AudioDevice::Main())
            device->mixer().SetFloat(GameMixer::SoundVolume, AudioMixer::GainToDecibels(v));
    });
    // Set once the rectangles and the listener are in place, so that the change can move the knob
    // and bring the mixer to the 80% the caption already shows.
    slider->SetValue(0.8f);
}

void BuildScrollView(Transform& panel) {
    Label(Row("Waves label", panel, 420, 24), "Waves", 16, Muted, TextAnchor::MiddleLeft, false);
    RectTransform* viewRect = Row("Scroll View", panel, 448, 252);
    Picture(viewRect, nullptr, Color(0, 0, 0, 0.22f));
    auto* view = viewRect->gameObject()->AddComponent<ScrollRect>();
    view->horizontal = false;
    view->movementType = ScrollRect::MovementType::Elastic;
    view->scrollSensitivity = 30;

    RectTransform* viewport = Box("Viewport", viewRect->transform(), {0, 1}, {}, {});
    viewport->Stretch();
    // The scroll bar's strip stays free at the right.
    viewport->sizeDelta = {-14, 0};
    // The mask needs a graphic on its own object to give the clipping area. This one is almost
    // transparent, and showMaskGraphic keeps it from being drawn.
    Picture(viewport, nullptr, Color(1, 1, 1, 0.01f));
    viewport->gameObject()->AddComponent<Mask>()->showMaskGraphic = false;
    view->viewport = viewport;

    RectTransform* content = Box("Content", viewport->transform(), {0.5f, 1}, {}, {0, 0});
    // The content takes the viewport's width and hangs from its top edge. With the pivot at the
    // top as well, added rows make it grow downwards and the first wave stays in place.
    content->anchorMin = {0, 1};
    content->anchorMax = {1, 1};
    content->pivot = {0.5f, 1};
    auto* column = content->gameObject()->AddComponent<VerticalLayoutGroup>();
    column->padding = {10, 10, 8, 8};
    column->spacing = 4;
    column->childControlWidth = true;
    column->childControlHeight = true;
    // Rows keep the preferred height from their LayoutElement instead of being spread over spare
    // space.
    column->childForceExpandHeight = false;
    // The content's height follows its rows: 14 of 30, 13 gaps of 4 and 8 of padding above and
    // below make 488. The viewport shows 252 of that, which leaves 236 to scroll.
    content->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    view->content = content;

    const char* kinds[] = {"tanks", "ships", "planes"};
    for (int i = 0; i < 14; ++i) {
        RectTransform* row = Box("Wave " + std::to_string(i + 1), content->transform(), {0, 1}, {}, {300, 30});
        auto* element = row->gameObject()->AddComponent<LayoutElement>();
        element->preferredHeight = 30;
        Picture(row, nullptr, i % 2 ? Color(1, 1, 1, 0.04f) : Color(1, 1, 1, 0.08f))->raycastTarget = true;
        RectTransform* left = Box("Name", row->transform(), {0, 0.5f}, {10, 0}, {150, 30});
        Label(left, "Wave " + std::to_string(i + 1), 16, Ink, TextAnchor::MiddleLeft, false);
        RectTransform* right = Box("Enemies", row->transform(), {1, 0.5f}, {-10, 0}, {170, 30});
        // Wave 1 reads "4 tanks", wave 2 "7 ships" and wave 14 "43 ships": three more enemies each
        // time, with the kinds taking turns.
        Label(right, std::to_string(4 + i * 3) + " " + kinds[i % 3], 16, Muted, TextAnchor::MiddleRight, false);
    }

    // At 244 high, centred in a view of 252, the bar keeps 4 free at both ends.
    RectTransform* barRect = Box("Scrollbar", viewRect->transform(), {1, 0.5f}, {-2, 0}, {8, 244});
    Picture(barRect, nullptr, Color(1, 1, 1, 0.06f));
    auto* bar = barRect->gameObject()->AddComponent<Scrollbar>();
    bar->direction = Scrollbar::Direction::BottomToTop;
    RectTransform* handle = Box("Handle", barRect->transform(), {0.5f, 0.5f}, {}, {});
    handle->Stretch();
    Picture(handle, nullptr, Color(1, 1, 1, 0.35f));
    bar->handleRect = handle;
    bar->targetGraphic = handle->gameObject()->GetComponent<UiImage>();
    view->verticalScrollbar = bar;
}

}  // namespace

void RegisterDemoInterfaceSprites() {
    SpriteLibrary& library = Sprites::Library();
    library.Register("Demo/Ui/Button", [] {
        Image base = RoundedBox(170, 44, 10, Color::Bytes(92, 164, 240), Color::Bytes(46, 104, 186), Color::Bytes(24, 52, 96));
        Painter p(std::move(base));
        // A faint white band over the upper part of the button gives it a glossy look; the caption
        // is a separate label, not part of the picture.
        p.Fill(Shape::RoundedRect({3, 3, 164, 16}, 8), Color(1, 1, 1, 0.12f));
        return p.Finish();
    });
    library.Register("Demo/Ui/Box", [] {
        return RoundedBox(24, 24, 5, Color::Bytes(44, 52, 64), Color::Bytes(34, 40, 50), Color::Bytes(120, 136, 156));
    });
    library.Register("Demo/Ui/Check", [] {
        Painter p(RoundedBox(24, 24, 5, Color::Bytes(92, 164, 240), Color::Bytes(52, 116, 200), Color::Bytes(24, 52, 96)));
        // The two strokes meet at (10.5, 16.5) and form the tick. The picture includes its own
        // blue box of the same size as "Demo/Ui/Box", so it covers the empty box when shown.
        p.Fill(Shape::Line({6.5f, 12.5f}, {10.5f, 16.5f}, 3), Color::White());
        p.Fill(Shape::Line({10.5f, 16.5f}, {17.5f, 7.5f}, 3), Color::White());
        return p.Finish();
    });
    library.Register("Demo/Ui/Knob", [] {
        Painter p(22, 22);
        // Drawn first, so that the knob's face covers all but the soft rim below it. The circle
        // reaches from 2.5 to 19.5 in a picture of 22, which leaves room for that rim and the
        // outline.
        p.Shadow(Shape::Circle({11, 11.5f}, 8.5f), {0, 1}, 3, Color(0, 0, 0, 0.5f));
        p.Fill(Shape::Circle({11, 11}, 8.5f), Paint::Linear({0, 2}, {0, 20}, Color::White(), Color::Bytes(200, 210, 222)));
        p.Outline(Shape::Circle({11, 11}, 8.5f), 1.2f, Color::Bytes(40, 60, 90));
        return p.Finish();
    });
}

void BuildDemoInterface() {
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    GameObject* canvasObject = GameObject::Create("Canvas");
    auto* canvas = canvasObject->AddComponent<Canvas>();
    canvas->referenceResolution = {1280, 720};
    // A match of 1 scales by the screen's height alone, so the canvas is 720 units high on any
    // screen and the rows, which end at 448 + 252 = 700, fit. On a screen 1440 pixels high the
    // panel is 800 pixels wide.
    canvas->matchWidthOrHeight = 1;

    RectTransform* panel = Box("Panel", canvasObject->transform(), {1, 0.5f}, {}, {PanelWidth, 0});
    // Pins the panel to the right edge over the full height: the anchors span the height, so the 0
    // in sizeDelta means as tall as the canvas, while the width stays PanelWidth.
    panel->anchorMin = {1, 0};
    panel->anchorMax = {1, 1};
    panel->pivot = {1, 0.5f};
    panel->sizeDelta = {PanelWidth, 0};
    Picture(panel, nullptr, Color(0.06f, 0.09f, 0.13f, 0.86f));
    RectTransform* edge = Box("Edge", panel->transform(), {0, 0.5f}, {}, {2, 0});
    edge->anchorMin = {0, 0};
    edge->anchorMax = {0, 1};
    Picture(edge, nullptr, Color(1, 1, 1, 0.1f))->raycastTarget = false;

    // The rows have fixed places, so a section that grows taller needs the tops of those below it
    // moved by hand.
    BuildTexts(panel->transform());
    BuildButton(panel->transform());
    BuildToggles(panel->transform());
    BuildSlider(panel->transform());
    BuildScrollView(panel->transform());
}
