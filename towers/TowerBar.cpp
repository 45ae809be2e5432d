/*
 * Builds the bar from which towers are bought, both its pictures and its buttons. Each picture is
 * composed in layers on one square canvas and registered with the sprite library as a function
 * under a generated name, so the buttons refer to pictures by name alone. Build registers those
 * names first, then lays out one button per kind under the level's tower panel and hands the
 * finished buttons to the tower manager. A press on a button goes back to that manager with the
 * kind's name. The list of kinds drives registration, layout and press handling, so its order is
 * the order on screen.
 */
#include "towers/TowerBar.h"

#include <algorithm>
#include <cmath>

#include "core/ButtonData.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Painter.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/scene/Sprites.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "level/EngineLevel.h"
#include "towers/EngineTower.h"
#include "towers/TowerSprites.h"

namespace {

// The level's display colours: dark olive plates, a khaki rim, warm gold for money.
const Color kPlate{0.15f, 0.19f, 0.11f, 0.92f};
const Color kPlateLight{0.25f, 0.3f, 0.17f, 0.95f};
const Color kRim{0.78f, 0.72f, 0.5f, 1};
const Color kStrip{0.08f, 0.1f, 0.06f, 0.9f};
// The grey pair serves both the disabled and the locked look; only the enabled look uses the olive
// plate and the khaki rim.
const Color kGreyPlate{0.2f, 0.2f, 0.19f, 0.92f};
const Color kGreyRim{0.45f, 0.45f, 0.42f, 1};
const Color kGold{1.f, 0.84f, 0.3f, 1};
const Color kPriceShort{0.72f, 0.5f, 0.44f, 1};

// Every layer is drawn on a canvas of this size, which lets ButtonPicture blend them all at 0, 0
// without offsets.
constexpr int kPicture = 96;
// The icon's square and the price strip, in picture pixels from the top.
constexpr int kIconTop = 6, kIconSize = 62;
// The icon square ends at 6 + 62 = 68, two pixels above the strip, so a body of any shape stays
// clear of the price.
constexpr float kStripTop = 70;
// Canvas units of a button and the step between buttons.
constexpr float kButtonSize = 92;
// At full size this leaves a gap of 8 units between buttons; Build shrinks size and step by the
// same factor.
constexpr float kButtonStep = 100;

enum class Look { Enabled, Disabled, Locked };

// Layers go from back to front, with the rim last so that it covers the edge of the fill. The 3
// pixel inset leaves room for the rim and the drop shadow inside the canvas. A locked plate gets
// no strip because it shows no price.
Image Plate(Look look) {
    Painter p(kPicture, kPicture);
    Rect r{3, 3, kPicture - 6.f, kPicture - 6.f};
    const bool enabled = look == Look::Enabled;
    const Color fill = enabled ? kPlate : kGreyPlate;
    const Color light = enabled ? kPlateLight : Color{0.3f, 0.3f, 0.28f, 0.95f};
    p.Shadow(Shape::RoundedRect(r, 12), {0, 3}, 4, {0, 0, 0, 0.45f});
    p.Fill(Shape::RoundedRect(r, 12), Paint::Linear({0, 0}, {0, float(kPicture)}, light, fill));
    if (look != Look::Locked)
        p.Fill(Shape::RoundedRect({7, kStripTop, kPicture - 14.f, kPicture - kStripTop - 7}, 6), kStrip);
    p.Outline(Shape::RoundedRect(r, 12), 3, enabled ? kRim : kGreyRim);
    return p.Finish();
}

Image Padlock() {
    Painter p(kPicture, kPicture);
    const Color body{0.55f, 0.55f, 0.5f, 1}, dark{0.12f, 0.12f, 0.11f, 1};
    p.Outline(Shape::Ring({48, 40}, 15, 9), 2, dark);
    p.Fill(Shape::Ring({48, 40}, 15, 9), body);
    // The body starts at the ring's centre line and hides its lower half, which leaves only the
    // upper arch visible as the shackle.
    p.Fill(Shape::RoundedRect({28, 40, 40, 32}, 5), Paint::Linear({0, 40}, {0, 72}, Color{0.7f, 0.7f, 0.64f, 1}, body));
    p.Outline(Shape::RoundedRect({28, 40, 40, 32}, 5), 2, dark);
    p.Fill(Shape::Circle({48, 52}, 4.5f), dark);
    p.Fill(Shape::RoundedRect({46, 53, 4, 11}, 1.5f), dark);
    return p.Finish();
}

Image Coin() {
    Painter p(kPicture, kPicture);
    // The coin sits at the left end of the price strip: its rows 75 to 89 fall within the strip's
    // 70 to 89.
    p.Fill(Shape::Circle({17, 82}, 7), Paint::Radial({15, 80}, 9, Color(1, 0.93f, 0.5f, 1), Color(0.8f, 0.55f, 0.1f, 1)));
    p.Outline(Shape::Circle({17, 82}, 7), 1.5f, Color{0.2f, 0.15f, 0.05f, 0.9f});
    return p.Finish();
}

// The kind's stage-0 body fitted into the icon square (greyed and dimmed for the disabled look).
Image Icon(const std::string& kind, bool grey) {
    Image out(kPicture, kPicture);
    Sprite body = Sprites::Library().Get(TowerSprites::Body(kind, 0));
    // Without a valid body sprite the icon layer stays as created, and the button still gets its
    // plate and coin.
    if (!body.Valid()) return out;
    const Image& pixels = body.texture->Pixels();
    // The body may be a part of a larger texture, so its source rectangle is copied out before
    // scaling.
    Image whole(static_cast<int>(body.source.width), static_cast<int>(body.source.height));
    for (int y = 0; y < whole.Height(); ++y)
        for (int x = 0; x < whole.Width(); ++x)
            whole.At(x, y) = pixels.Get(static_cast<int>(body.source.x) + x, static_cast<int>(body.source.y) + y);
    // The smaller ratio keeps the proportions. A 124 x 62 body gets scale 0.5, becomes 62 x 31 and
    // is blended at x = 17, y = 21.
    const float scale = std::min(float(kIconSize) / whole.Width(), float(kIconSize) / whole.Height());
    const int w = std::max(1, static_cast<int>(std::round(whole.Width() * scale)));
    const int h = std::max(1, static_cast<int>(std::round(whole.Height() * scale)));
    Image icon = TowerBar::Downscale(whole, w, h);
    if (grey)
        for (int y = 0; y < icon.Height(); ++y)
            for (int x = 0; x < icon.Width(); ++x) {
                Pixel& px = icon.At(x, y);
                // The weighted brightness is cut to 60 percent and the alpha to 80 percent, so a
                // white pixel turns into a grey of about 153.
                const auto lum = static_cast<uint8_t>((px.r * 0.3f + px.g * 0.59f + px.b * 0.11f) * 0.6f);
                px = {lum, lum, lum, static_cast<uint8_t>(px.a * 0.8f)};
            }
    out.Blend(icon, (kPicture - w) / 2, kIconTop + (kIconSize - h) / 2);
    return out;
}

Image ButtonPicture(const std::string& kind, Look look) {
    Image picture = Plate(look);
    // The locked picture returns before the kind is used, so one picture serves all kinds.
    if (look == Look::Locked) {
        picture.Blend(Padlock(), 0, 0);
        return picture;
    }
    picture.Blend(Icon(kind, look == Look::Disabled), 0, 0);
    picture.Blend(Coin(), 0, 0);
    return picture;
}

}  // namespace

const std::vector<std::string>& TowerBar::Kinds() {
    static const std::vector<std::string> kinds = {"TOWER_MACHINE_GUN",     "TOWER_NITROGEN",  "TOWER_LAZER",
                                                   "TOWER_ROCKET_LAUNCHER", "TOWER_LIGHTNING", "TOWER_FLAMETHROWER",
                                                   "TOWER_HOWITZER",        "TOWER_TORNADO"};
    return kinds;
}

std::string TowerBar::ButtonSprite(const std::string& kind, const std::string& look) {
    return "tower_buy_" + TowerSprites::KindKey(kind) + "_" + look;
}

std::string TowerBar::LockedSprite() {
    return "tower_buy_locked";
}

// Averages the block of source pixels behind each output pixel. From 10 pixels to 4 the blocks are
// 0-1, 2-4, 5-6 and 7-9, without gaps or overlap. When enlarging, the max keeps a block at least
// one pixel wide, so source pixels repeat.
Image TowerBar::Downscale(const Image& source, int width, int height) {
    Image out(width, height);
    if (source.Empty() || width <= 0 || height <= 0) return out;
    const float sx = float(source.Width()) / width, sy = float(source.Height()) / height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int x0 = static_cast<int>(x * sx), x1 = std::max(x0 + 1, static_cast<int>((x + 1) * sx));
            const int y0 = static_cast<int>(y * sy), y1 = std::max(y0 + 1, static_cast<int>((y + 1) * sy));
            float r = 0, g = 0, b = 0, a = 0;
            int count = 0;
            for (int v = y0; v < y1; ++v)
                for (int u = x0; u < x1; ++u) {
                    const Pixel p = source.Get(u, v);
                    // Colours are weighted by alpha so that transparent pixels don't darken the
                    // edges: a red of 200 at full alpha beside a clear pixel stays 200, while its
                    // alpha drops to 127.
                    r += p.r * p.a;
                    g += p.g * p.a;
                    b += p.b * p.a;
                    a += p.a;
                    ++count;
                }
            Pixel& o = out.At(x, y);
            if (a > 0) o = {static_cast<uint8_t>(r / a), static_cast<uint8_t>(g / a), static_cast<uint8_t>(b / a),
                            static_cast<uint8_t>(a / count)};
        }
    return out;
}

void TowerBar::RegisterSprites() {
    SpriteLibrary& library = Sprites::Library();
    // The icons are made from the tower bodies, so those must be in the library before a button
    // picture is drawn. The first kind stands for the whole set in this check.
    if (!library.Has(TowerSprites::Body(Kinds().front(), 0))) TowerSprites::Register(library);
    for (const std::string& kind : Kinds()) {
        library.Register(ButtonSprite(kind, "enabled"), [kind] { return ButtonPicture(kind, Look::Enabled); });
        library.Register(ButtonSprite(kind, "disabled"), [kind] { return ButtonPicture(kind, Look::Disabled); });
    }
    library.Register(LockedSprite(), [] { return ButtonPicture("", Look::Locked); });
}

// Call it once per manager, since each call appends to the manager's panel and button lists.
void TowerBar::Build(EngineLevel& level, EngineTower& manager) {
    RegisterSprites();
    GameObject* bar = level.hud.Panel_Down_Towers.Get();
    if (!bar) {
        Log::Error("level \"" + level.gameObject()->name() + "\" has no tower bar: no tower can be bought");
        return;
    }
    // The bar and the strike panel are the screen images over which nothing is dropped.
    for (GameObject* panel : {bar, level.hud.Panel_Strike.Get()}) {
        if (!panel) continue;
        UiImage* image = panel->GetComponent<UiImage>();
        if (!image) {
            image = panel->AddComponent<UiImage>();
            // A panel without an image gets an invisible one that ignores the pointer, just so the
            // manager has an image to refer to.
            image->color = {0, 0, 0, 0};
            image->raycastTarget = false;
        }
        manager.ImageUIPanel.push_back(image);
    }

    // The press handler keeps this Ref and checks it at each press, so a press without a manager
    // does nothing.
    Ref<EngineTower> target(&manager);
    const auto& kinds = Kinds();
    // The buttons keep inside a narrower bar, smaller and closer together.
    const RectTransform* barRect = RectTransform::Of(*bar);
    const float width = barRect ? barRect->sizeDelta.x : 0;
    // With eight kinds, a bar 640 wide gives a step of 80, a size of 73.6 and centres from -280 to
    // 280. A width of zero or less falls back to the full step.
    const float step = width > 0 ? std::min(kButtonStep, width / static_cast<float>(kinds.size())) : kButtonStep;
    const float size = kButtonSize * step / kButtonStep;
    const float left = -step * (static_cast<float>(kinds.size()) - 1) / 2;
    for (size_t i = 0; i < kinds.size(); ++i) {
        const std::string& kind = kinds[i];
        GameObject* object = GameObject::Create(kind, &bar->transform());
        auto* rt = object->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
        rt->pivot = {0.5f, 0.5f};
        rt->anchoredPosition = {left + step * static_cast<float>(i), 0};
        rt->sizeDelta = {size, size};
        auto* image = object->AddComponent<UiImage>();
        image->sprite = ButtonSprite(kind, "enabled");
        auto* button = object->AddComponent<Button>();
        button->transition = Selectable::Transition::None;
        // The press, not the click, starts the drag: the pointer is still down at its first step.
        auto* trigger = object->AddComponent<EventTrigger>();
        trigger->Add(EventTriggerType::PointerDown, [target, kind](BaseEventData&) {
            if (EngineTower* m = target.Get()) m->ButtonClick_TOWER_BUY(kind);
        });

        GameObject* priceObject = GameObject::Create("Price", &object->transform());
        auto* priceRect = priceObject->AddComponent<RectTransform>();
        priceRect->anchorMin = priceRect->anchorMax = {0.5f, 0};
        priceRect->pivot = {0.5f, 0};
        // The shift to the right makes room for the coin drawn in the picture.
        priceRect->anchoredPosition = {6, 6};
        priceRect->sizeDelta = {66, 20};
        auto* price = priceObject->AddComponent<Text>();
        price->fontSize = 16;
        price->bold = true;
        price->alignment = TextAnchor::MiddleCenter;
        price->raycastTarget = false;
        auto* shadow = priceObject->AddComponent<Shadow>();
        shadow->effectColor = {0, 0, 0, 0.8f};
        shadow->effectDistance = {1, -1};

        // ButtonData receives the parts and sprite names needed to switch the button between its
        // three looks; the button itself starts with the enabled picture.
        auto* data = object->AddComponent<ButtonData>();
        data->Label1 = price;
        data->ShadowEffect = shadow;
        data->Label1ColorEnable = kGold;
        data->Label1ColorDisable = kPriceShort;
        data->imageEnable = ButtonSprite(kind, "enabled");
        data->imageDisable = ButtonSprite(kind, "disabled");
        data->imageLock = LockedSprite();
        data->img = image;
        data->btn = button;
        data->eventTrigger = trigger;
        manager.ButtonTowerObjects.push_back(object);
    }
}
