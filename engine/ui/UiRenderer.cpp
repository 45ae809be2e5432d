/*
 * Draws the canvases of a world by walking the elements their layout yields, in order, and sending
 * each visible text or image to the device. DrawCanvas sets up a View that converts world points
 * to device pixels, keeps at most one clip rectangle pushed at a time, and draws an image's
 * effects before the image itself. The mesh, vertex and index buffers are shared by the images, so
 * their contents last for one image.
 */
#include "engine/ui/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/GameObject.h"
#include "engine/render/Camera2D.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/TextRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

namespace {

// How one canvas's world space lands on the device: through the camera for world canvases,
// else the screen flipped; then scaled when the device's size differs from the screen's.
struct View {
    const Camera2D* camera = nullptr;
    float screenHeight = 0;
    Vec2 deviceScale{1, 1};

    Vec2 ToDevice(Vec2 world) const {
        // Canvas y runs up and screen y runs down, hence the flip: with a screen height of 1080, a
        // point at y 100 lands at 980 before scaling.
        Vec2 s = camera ? camera->WorldToScreen(world) : Vec2{world.x, screenHeight - world.y};
        return {s.x * deviceScale.x, s.y * deviceScale.y};
    }
    // The device rectangle (top-left, size) that bounds a world rectangle.
    Rect DeviceBounds(Rect world) const {
        // The flip swaps top and bottom, so the corners are put in order again with min and the
        // size is taken as an absolute value.
        Vec2 a = ToDevice({world.x, world.y}), b = ToDevice({world.XMax(), world.YMax()});
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
    }
};

// The enabled shadow effects of an object: at most one shadow and one outline count.
struct Effects {
    const Shadow* shadow = nullptr;
    const Shadow* outline = nullptr;
};

Effects EffectsOf(const GameObject& o) {
    Effects e;
    for (const auto& c : o.components()) {
        // Outlines are found by the same cast, since isOutline is asked of a Shadow. The first
        // active one of each sort, in component order, wins.
        auto* s = dynamic_cast<const Shadow*>(c.get());
        if (!s || !s->isActiveAndEnabled()) continue;
        if (s->isOutline()) {
            if (!e.outline) e.outline = s;
        } else if (!e.shadow) {
            e.shadow = s;
        }
    }
    return e;
}

Color EffectColor(const Shadow& s, Color graphic) {
    Color c = s.effectColor;
    if (s.useGraphicAlpha) c.a *= graphic.a;
    return c;
}

TextAlignX AlignX(TextAnchor a) {
    // Anchors are read as a grid of three columns counted row by row: value 5 gives column 5 % 3 =
    // 2, right, and in AlignY row 5 / 3 = 1, middle.
    switch (static_cast<int>(a) % 3) {
        case 0: return TextAlignX::Left;
        case 1: return TextAlignX::Center;
        default: return TextAlignX::Right;
    }
}

TextAlignY AlignY(TextAnchor a) {
    switch (static_cast<int>(a) / 3) {
        case 0: return TextAlignY::Top;
        case 1: return TextAlignY::Middle;
        default: return TextAlignY::Bottom;
    }
}

}  // namespace

UiRenderer::UiRenderer(RenderDevice& device, TextRenderer& text, SpriteLibrary& sprites)
    : device_(device), text_(text), sprites_(sprites) {}

void UiRenderer::DrawWorldCanvases(World& world, const Camera2D& camera) {
    for (Canvas* c : Canvas::ActiveCanvases(world))
        if (c->renderMode == Canvas::RenderMode::WorldSpace) DrawCanvas(*c, &camera);
}

void UiRenderer::DrawScreenCanvases(World& world) {
    for (Canvas* c : Canvas::ActiveCanvases(world))
        if (c->renderMode == Canvas::RenderMode::ScreenSpace) DrawCanvas(*c, nullptr);
}

void UiRenderer::Draw(World& world, const Camera2D* camera) {
    if (camera) DrawWorldCanvases(world, *camera);
    DrawScreenCanvases(world);
}

void UiRenderer::DrawCanvas(Canvas& canvas, const Camera2D* camera) {
    bool worldCanvas = canvas.renderMode == Canvas::RenderMode::WorldSpace;
    if (worldCanvas && !camera) return;
    const std::vector<Canvas::Element>& elements = canvas.UpdateLayout();
    View view;
    view.camera = worldCanvas ? camera : nullptr;
    Vec2 screen = Canvas::ScreenSize();
    view.screenHeight = screen.y;
    if (worldCanvas) {
        // The camera's pixels are the device's when its viewport is the device's size.
        view.deviceScale = {float(device_.OutputWidth()) / std::max(1, camera->ViewportWidth()),
                            float(device_.OutputHeight()) / std::max(1, camera->ViewportHeight())};
    } else {
        view.deviceScale = {float(device_.OutputWidth()) / screen.x, float(device_.OutputHeight()) / screen.y};
    }

    bool clipping = false;
    Rect clip;
    for (const Canvas::Element& e : elements) {
        Graphic* g = e.graphic;
        if (!e.visible || !g->isActiveAndEnabled()) continue;
        Color color = g->drawColor();
        color.a *= e.alpha;
        if (color.a <= 0) continue;
        // The clip changes only when the next drawn element needs another one, and the old is
        // popped before the new is pushed. Elements skipped above leave it as it was.
        if (e.clipped != clipping || (e.clipped && !(e.clip == clip))) {
            if (clipping) device_.PopClip();
            clipping = e.clipped;
            clip = e.clip;
            if (clipping) device_.PushClip(view.DeviceBounds(clip));
        }
        Effects effects = EffectsOf(*g->gameObject());

        if (auto* text = dynamic_cast<Text*>(g)) {
            if (text->text.empty()) continue;
            // Pixels per canvas unit, from how long the rectangle's unit up-vector is on the device.
            Vec2 o = view.ToDevice(e.origin);
            float ppu = (view.ToDevice(e.origin + e.axisY) - o).Length();
            if (ppu <= 0) continue;
            TextStyle style;
            // A font size of 20 at 1.5 pixels per unit is drawn at 30; text that comes out under
            // one pixel is skipped.
            style.size = text->fontSize * ppu;
            if (style.size < 1) continue;
            style.bold = text->bold;
            style.color = color;
            style.alignX = AlignX(text->alignment);
            style.alignY = AlignY(text->alignment);
            style.wrap = text->wrap;
            style.lineSpacing = text->lineSpacing;
            if (const Shadow* s = effects.shadow) {
                style.shadow = true;
                style.shadowColor = EffectColor(*s, color);
                // The effect distance is in canvas units with y up and the style's offset in
                // pixels with y down, so y changes sign.
                style.shadowOffset = {s->effectDistance.x * ppu, -s->effectDistance.y * ppu};
            }
            if (const Shadow* s = effects.outline) {
                style.outline = true;
                style.outlineColor = EffectColor(*s, color);
                style.outlineWidth = std::max(std::fabs(s->effectDistance.x), std::fabs(s->effectDistance.y)) * ppu;
            }
            Rect local = e.localRect;
            Vec2 corners[4] = {e.ToWorld({local.x, local.y}), e.ToWorld({local.XMax(), local.YMax()}),
                               e.ToWorld({local.x, local.YMax()}), e.ToWorld({local.XMax(), local.y})};
            // On a rotated element any corner may be the lowest or leftmost, so four corners go
            // into the bounds; the huge starting values give way to the first one.
            Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
            for (Vec2 w : corners) {
                Vec2 d = view.ToDevice(w);
                lo = {std::min(lo.x, d.x), std::min(lo.y, d.y)};
                hi = {std::max(hi.x, d.x), std::max(hi.y, d.y)};
            }
            text_.Draw(device_, text->text, style, {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y});
            continue;
        }

        auto* image = dynamic_cast<UiImage*>(g);
        if (!image) continue;
        const UiSprite& picture = image->activeSprite();
        Sprite sprite = picture.value;
        if (!picture.name.empty()) sprite = sprites_.Get(picture.name);
        const Texture* texture = sprite.Valid() ? sprite.texture.get() : nullptr;
        Vec2 pictureSize = texture ? Vec2{sprite.source.width, sprite.source.height} : Vec2{};
        std::vector<UiVertex>& mesh = mesh_;
        // BuildMesh appends, so the previous image's triangles must go first.
        mesh.clear();
        indices_.clear();
        image->BuildMesh(e.localRect, e.pivot, pictureSize, mesh, indices_);
        if (mesh.empty()) continue;
        float tw = texture ? float(texture->Width()) : 1, th = texture ? float(texture->Height()) : 1;
        // The offset is added before ToWorld, in the rectangle's own units, so effects turn and
        // scale with the element. Vertices keep the mesh's order, which lets the same indices
        // serve each pass.
        auto emit = [&](Vec2 offset, Color c) {
            vertices_.clear();
            for (const UiVertex& v : mesh) {
                Vec2 uv{0, 0};
                // Fraction y counts from the bottom, the source rectangle from the top: with
                // source y 64, height 32 and texture height 128, fraction 1 gives 0.5 and fraction
                // 0 gives 0.75.
                if (texture)
                    uv = {(sprite.source.x + v.fraction.x * sprite.source.width) / tw,
                          (sprite.source.y + (1 - v.fraction.y) * sprite.source.height) / th};
                vertices_.push_back({view.ToDevice(e.ToWorld(v.position + offset)), c, uv});
            }
            device_.DrawTriangles(texture, vertices_, indices_);
        };
        // Four copies at the diagonal offsets make the outline; they and then the shadow go first
        // so that the image covers them.
        if (const Shadow* s = effects.outline) {
            Vec2 d = s->effectDistance;
            Color c = EffectColor(*s, color);
            for (Vec2 k : {Vec2{d.x, d.y}, Vec2{-d.x, d.y}, Vec2{d.x, -d.y}, Vec2{-d.x, -d.y}}) emit(k, c);
        }
        if (const Shadow* s = effects.shadow) emit(s->effectDistance, EffectColor(*s, color));
        emit({0, 0}, color);
    }
    if (clipping) device_.PopClip();
}
