/*
 * Stretches a line, an optional textured band and two flares between two objects. SetTarget and
 * ClearTarget only change references and a flag; Update acts on them, so showing and hiding happen
 * there. The flags isBeginAnimate and isEndAnimate make each switch run once: the first
 * recomputation with both ends starts the flares and shows the beam, and the first running update
 * without them undoes it. Start comes before this, as it finds or adds the line and takes the
 * flares' objects.
 */
#include "towers/PlasmaRenderer.h"

#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/scene/LineRenderer.h"
#include "engine/scene/Material.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/scene/ParticleSystem.h"

void PlasmaRenderer::SetTarget(GameObject* trSource, GameObject* trTarget) {
    trSourceLightning = trSource;
    trTargetLightning = trTarget;
    isTarget = true;
}

void PlasmaRenderer::ClearTarget() {
    trSourceLightning = nullptr;
    trTargetLightning = nullptr;
    isTarget = false;
}

void PlasmaRenderer::ShowBeam(bool shown) {
    if (LineRenderer* line = lineRenderer.Get()) line->SetEnabled(shown);
    if (MeshRenderer* mesh = beamMesh.Get()) mesh->SetEnabled(shown);
}

void PlasmaRenderer::Start() {
    if (trSourceLightning && trTargetLightning) isTarget = true;
    if (!lineRenderer) {
        LineRenderer* own = GetComponent<LineRenderer>();
        lineRenderer = own ? own : gameObject()->AddComponent<LineRenderer>();
    }
    // Hidden until Update has placed both points.
    ShowBeam(false);
    lineRenderer->SetPositionCount(2);
    initialBeamOffset = Random::Range(0.f, 5.f);
    // A full timer lets the first update with a target pass the rate check at once.
    currTimeMove = RateMove;
    trCurrent = gameObject();
    if (ParticleSystem* p = startFlareEffect.Get()) {
        startFlareEffectTransform = p->gameObject();
        isstartFlareEffect = true;
    }
    if (ParticleSystem* p = endFlareEffect.Get()) {
        endFlareEffectTransform = p->gameObject();
        isendFlareEffect = true;
    }
}

void PlasmaRenderer::Update() {
    float dt = Time::deltaTime();
    // While game time stands still nothing is switched, so a target cleared during a pause leaves
    // the beam as it is until time runs again.
    if (dt == 0) return;
    GameObject* source = trSourceLightning.Get();
    GameObject* target = trTargetLightning.Get();
    if (!isTarget || !source || !target) {
        // The flag starts false, so a beam that has never had a target also goes through the
        // hiding steps once, which deactivates its flares.
        if (isEndAnimate) return;
        isBeginAnimate = false;
        isEndAnimate = true;
        ShowBeam(false);
        for (const Ref<ParticleSystem>* flare : {&startFlareEffect, &endFlareEffect})
            if (ParticleSystem* p = flare->Get()) {
                p->Stop();
                p->gameObject()->SetActive(false);
            }
        return;
    }
    currTimeMove += dt;
    if (currTimeMove < RateMove) return;
    // The surplus is dropped, not carried over: with a RateMove of 0.01, frames of 0.004 s
    // recompute on every third frame, at 0.012.
    currTimeMove = 0;
    isEndAnimate = false;

    Vec2 from = source->transform().position();
    Vec2 to = target->transform().position();
    if (GameObject* rotate = trRotate.Get()) {
        Vec2 at = rotate->transform().position();
        Vec2 direction = rotate->transform().up().Normalized();
        // Only the distance comes from the target: with the node at (0, 0) facing (0, 1) and the
        // target at (3, 4), the beam ends at (0, 5).
        targetPoint = at + direction * Vec2::Distance(at, to);
    } else {
        targetPoint = to;
    }
    if (isstartFlareEffect)
        if (GameObject* flare = startFlareEffectTransform.Get()) flare->transform().SetPosition(from);
    if (isendFlareEffect)
        if (GameObject* flare = endFlareEffectTransform.Get()) flare->transform().SetPosition(targetPoint);
    if (!isBeginAnimate) {
        isBeginAnimate = true;
        for (const Ref<ParticleSystem>* flare : {&startFlareEffect, &endFlareEffect})
            if (ParticleSystem* p = flare->Get()) {
                // Hiding deactivated the flare's object, so it is activated again before Play.
                p->gameObject()->SetActive(true);
                p->Play();
            }
        ShowBeam(true);
    }
    if (Material* m = beamMaterial.get())
        m->mainTextureOffset = {initialBeamOffset + static_cast<float>(Time::time()) * UVTime, 0};
    Vec2 origin = isLocalPosition ? transform().position() : Vec2{};
    if (LineRenderer* line = lineRenderer.Get()) {
        line->SetPosition(0, from - origin);
        line->SetPosition(1, targetPoint - origin);
    }
    // The band lies along the beam in its own object's space: x along the beam, y across.
    if (MeshRenderer* mesh = beamMesh.Get()) {
        Vec2 d = targetPoint - from;
        float length = d.Length();
        float half = (lineRenderer ? lineRenderer->startWidth : 0.3f) * beamWidthFactor / 2;
        mesh->transform().SetPosition(from);
        // A beam of no length has no direction, so its angle is set to 0.
        mesh->transform().SetAngle(length > 0 ? std::atan2(d.y, d.x) * Mathf::Rad2Deg : 0);
        mesh->SetPolygon({{0, -half}, {length, -half}, {length, half}, {0, half}});
    }
}

void PlasmaRenderer::DumpState(nlohmann::json& fields) const {
    fields["isTarget"] = isTarget;
    fields["shown"] = lineRenderer && lineRenderer->enabled();
    fields["targetPoint"] = {targetPoint.x, targetPoint.y};
}
