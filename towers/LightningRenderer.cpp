/*
 * Turns two recorded nodes into a jagged, flickering bolt and takes it down again when the ends
 * are lost. SetTarget and ClearTarget only store state; Update acts on it, reading both positions
 * afresh and passing them to lightningDraw, which fills LightningArray with sideways shifts,
 * writes the core line from it and then copies the glow from the core. Start has to come first,
 * since it settles which line is the core and which flares exist. The isPlay flags and
 * isEndAnimate carry over between frames, so flares start and stop once per showing.
 */
#include "towers/LightningRenderer.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "core/Managers.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Transform.h"
#include "engine/scene/LineRenderer.h"
#include "engine/scene/ParticleSystem.h"

namespace {

constexpr int kPoints = LightningRenderer::MAX_LENGTH_LIGHTNING + 1;
constexpr int kGlowStride = 4;
// 64 / 4 + 1 = 17 points, so the last glow point, 16 * 4 = 64, falls exactly on the bolt's last
// point.
constexpr int kGlowPoints = LightningRenderer::MAX_LENGTH_LIGHTNING / kGlowStride + 1;

// A float taken to an int, cut toward zero, kept within reach of an int (a bolt asked for far
// beyond its scale would otherwise overflow the conversion).
int Truncate(float value) {
    // Only NaN differs from itself. std::clamp would let it through, and converting it to int is
    // undefined.
    if (!(value == value)) return 0;
    return static_cast<int>(std::clamp(value, -1e6f, 1e6f));
}

}  // namespace

void LightningRenderer::SetTarget(GameObject* trSource, GameObject* trTarget) {
    trSourceLightning = trSource;
    trTargetLightning = trTarget;
    isTarget = true;
}

void LightningRenderer::ClearTarget() {
    trSourceLightning = nullptr;
    trTargetLightning = nullptr;
    isTarget = false;
}

// Judged by the core line alone; the glow is switched together with it in ShowBolt.
bool LightningRenderer::isShown() const {
    LineRenderer* line = lineRenderer.Get();
    return line && line->enabled();
}

void LightningRenderer::ShowBolt(bool shown) {
    if (LineRenderer* line = lineRenderer.Get()) line->SetEnabled(shown);
    if (LineRenderer* glow = glowRenderer.Get()) glow->SetEnabled(shown);
}

// One step of a linear congruential generator that wraps at 32 bits. The low 8 bits, the weakest
// ones, are dropped, and the remaining 24 fit a float exactly, so the result is at least 0 and
// stays below 1.
float LightningRenderer::NextFlicker() {
    flickerState_ = flickerState_ * 1664525u + 1013904223u;
    return static_cast<float>(flickerState_ >> 8) / static_cast<float>(1u << 24);
}

void LightningRenderer::Start() {
    if (!lineRenderer) {
        LineRenderer* own = GetComponent<LineRenderer>();
        lineRenderer = own ? own : gameObject()->AddComponent<LineRenderer>();
    }
    ShowBolt(false);
    lineRenderer->useWorldSpace = true;
    lineRenderer->SetPositionCount(kPoints);
    if (LineRenderer* glow = glowRenderer.Get()) {
        glow->useWorldSpace = true;
        glow->SetPositionCount(kGlowPoints);
        glow->widths.assign(kGlowPoints, glowWidth);
    }
    // The present flags are taken once here; PlayFlare ignores a flare assigned after Start.
    if (ParticleSystem* p = startFlareEffect.Get()) {
        startFlareEffectTransform = p->gameObject();
        isstartFlareEffect = true;
    }
    if (ParticleSystem* p = endFlareEffect.Get()) {
        endFlareEffectTransform = p->gameObject();
        isendFlareEffect = true;
    }
}

void LightningRenderer::Update() {
    // Returning before the hiding code leaves a visible bolt standing as last drawn while the game
    // is not working.
    if (!Managers::isGameWork_cached) return;
    GameObject* source = trSourceLightning.Get();
    GameObject* target = trTargetLightning.Get();
    if (isTarget && source && target) {
        Vec2 from = source->transform().position();
        Vec2 to = target->transform().position();
        // With FireRadius 5, ends 9.9 apart are joined and ends 10 apart are not.
        if (Vec2::Distance(from, to) < 2 * FireRadius) {
            isEndAnimate = false;
            // The points are written before the lines are enabled, so an old path is not shown for
            // a frame.
            lightningDraw(from, to, 1, 1, lineRenderer.Get());
            ShowBolt(true);
            return;
        }
    }
    // Set once the bolt is down, so the hiding below runs once until another draw clears it.
    if (isEndAnimate) return;
    isEndAnimate = true;
    ShowBolt(false);
    if (isPlay_startFlareEffect) {
        if (ParticleSystem* p = startFlareEffect.Get()) p->Stop();
        isPlay_startFlareEffect = false;
    }
    if (isPlay_endFlareEffect) {
        if (ParticleSystem* p = endFlareEffect.Get()) p->Stop();
        isPlay_endFlareEffect = false;
    }
}

// Moves the flare on every call but starts it only on the first, because the caller's playing flag
// stays set until Update stops the flare.
void LightningRenderer::PlayFlare(const Ref<ParticleSystem>& flare, const Ref<GameObject>& where, bool present,
                                  bool& playing, Vec2 at) {
    if (!present) return;
    if (GameObject* node = where.Get()) node->transform().SetPosition(at);
    if (playing) return;
    if (ParticleSystem* p = flare.Get()) p->Play();
    playing = true;
}

// Midpoint displacement: the far end gets a random shift, then each level sets the middle of every
// span to the average of its two ends plus a smaller random push. One bolt makes 64 calls to
// Random::Range (1 for the end, 63 for midpoints), so changing that number shifts the game's
// random sequence for whatever draws next.
void LightningRenderer::lightningDraw(Vec2 startPoint, Vec2 endPoint, int levelEnclosure, int CountLightning,
                                      LineRenderer* lineRender) {
    PlayFlare(startFlareEffect, startFlareEffectTransform, isstartFlareEffect, isPlay_startFlareEffect, startPoint);
    PlayFlare(endFlareEffect, endFlareEffectTransform, isendFlareEffect, isPlay_endFlareEffect, endPoint);

    float d = Vec2::Distance(startPoint, endPoint);
    COUNT_NODES_POINT = 1;
    COUNT_LEVEL_LIGHTNING = 6;
    LENGTH_LIGHTNING = MAX_LENGTH_LIGHTNING;
    MAX_WIDTH_LIGHTNING = d > 50 ? 15 : 10;
    LightningArray.fill(0);

    // The stray range grows with distance: 5 apart with FireRadius 5 gives 5 * 10 / 2.5 = 20, and
    // b is then 20 / 2 = 10. A FireRadius of 0 gives 0 instead of dividing by it.
    float a = FireRadius > 0 ? d * static_cast<float>(MAX_WIDTH_LIGHTNING) / (FireRadius * 0.5f) : 0;
    float b = std::max(a / std::pow(2.f, static_cast<float>(levelEnclosure)), 1.f);
    int reach = std::max(Truncate(b), 1);
    LightningArray[LENGTH_LIGHTNING] = Random::Range(0, reach) - Truncate(b * 0.5f);
    // Coarse to fine, as a midpoint needs both its neighbours settled. Spans run 64, 32, 16, 8, 4,
    // 2, filling entry 32, then 16 and 48, down to the odd ones; the push range m shrinks from 21
    // to 1 when a is 20.
    for (int level = 0; level < COUNT_LEVEL_LIGHTNING; ++level) {
        int count = 1 << level;
        int span = LENGTH_LIGHTNING / count;
        int m = Truncate(a / static_cast<float>(count)) + 1;
        for (int k = 0; k < count; ++k) {
            int lo = k * span;
            int hi = lo + span;
            LightningArray[lo + span / 2] =
                Random::Range(0, m) - m / 2 + (LightningArray[lo] + LightningArray[hi]) / 2;
        }
    }
    // Forks would go here for levelEnclosure < CountLightning; the game never asks for them.
    (void)CountLightning;

    if (!lineRender) return;
    if (lineRender->positionCount() != kPoints) lineRender->SetPositionCount(kPoints);
    // A 64th of the way, and the same length turned a quarter circle. On a bolt 5 long, a shift of
    // 10 moves a point 10 * 5 / 64, about 0.78 units.
    Vec2 step = (endPoint - startPoint) / static_cast<float>(LENGTH_LIGHTNING);
    Vec2 across{-step.y, step.x};
    lineRender->SetPosition(0, startPoint);
    for (int v = 1; v < kPoints; ++v)
        lineRender->SetPosition(v, startPoint + step * static_cast<float>(v) +
                                       across * static_cast<float>(LightningArray[static_cast<size_t>(v - 1)]));

    // The flicker: the widths and brightness of the core and the glow change each frame. The
    // bolt's own shape is mixed in, so bolts drawn in the same frame flicker apart.
    flickerState_ ^= static_cast<std::uint32_t>(LightningArray[32]) * 73856093u ^
                     static_cast<std::uint32_t>(LightningArray[16]) * 19349663u;
    float f = NextFlicker();
    // With flicker 0.35 the width swings between 0.825 and 1.175 times coreWidth, while the alpha
    // below only dims, from full down to 0.65.
    lineRender->startWidth = lineRender->endWidth = coreWidth * (1 - 0.5f * flicker + flicker * f);
    Color core = coreColor;
    core.a *= 1 - flicker + flicker * f;
    lineRender->startColor = core;
    lineRender->endColor = core;
    LineRenderer* glow = glowRenderer.Get();
    // If both refs name the same line, going on would cut the core to 17 points and give it the
    // glow's look.
    if (!glow || glow == lineRender) return;
    // The glow follows every fourth point of the bolt: a softer path, so its wide line does not
    // fold into sheets at the bolt's sharp turns.
    if (glow->positionCount() != kGlowPoints) glow->SetPositionCount(kGlowPoints);
    for (int g = 0; g < kGlowPoints; ++g) glow->SetPosition(g, lineRender->GetPosition(g * kGlowStride));
    // It swells toward the middle of the bolt and pulses as a whole.
    float pulse = 1 - flicker + 2 * flicker * NextFlicker();
    Color halo = glowColor;
    halo.a *= 1 - 0.5f * flicker + 0.5f * flicker * pulse;
    glow->startColor = halo;
    glow->endColor = halo;
    if (glow->widths.size() != static_cast<size_t>(kGlowPoints)) glow->widths.resize(kGlowPoints);
    for (int g = 0; g < kGlowPoints; ++g) {
        float t = static_cast<float>(g) / static_cast<float>(kGlowPoints - 1);
        // The sine is 0 at both ends and 1 halfway, so the width goes from 0.55 of the pulsing
        // glowWidth up to all of it and back.
        glow->widths[static_cast<size_t>(g)] = glowWidth * pulse * (0.55f + 0.45f * std::sin(t * Mathf::PI));
    }
}

void LightningRenderer::DumpState(nlohmann::json& fields) const {
    fields["isTarget"] = isTarget;
    fields["shown"] = isShown();
    fields["FireRadius"] = FireRadius;
    GameObject* source = trSourceLightning.Get();
    GameObject* target = trTargetLightning.Get();
    fields["source"] = source ? source->name() : "";
    fields["target"] = target ? target->name() : "";
}
