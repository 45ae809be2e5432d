#pragma once
#include <memory>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

class GameObject;
class LineRenderer;
class MeshRenderer;
class Material;
class ParticleSystem;

// A straight textured beam from a source to a target: a two-point line with a scrolling
// texture over it and a flare at each end. It is shown from the first update after SetTarget
// and hidden once the target is cleared; it is recomputed at most once per RateMove.
class PlasmaRenderer : public Component {
public:
    // Texture widths per second of game time that the beam's texture scrolls.
    float UVTime = 2;
    Ref<GameObject> trSourceLightning;
    Ref<GameObject> trTargetLightning;
    // When set, the beam runs along this node's facing, at the target's distance.
    Ref<GameObject> trRotate;
    Ref<GameObject> trCurrent;
    Vec2 targetPoint{};
    Ref<LineRenderer> lineRenderer;
    // The textured band drawn over the line; shares its material with every beam of its kind.
    Ref<MeshRenderer> beamMesh;
    std::shared_ptr<Material> beamMaterial;
    float initialBeamOffset = 0;
    float RateMove = 0.01f;
    float currTimeMove = 0;
    Ref<ParticleSystem> startFlareEffect;
    Ref<GameObject> startFlareEffectTransform;
    bool isstartFlareEffect = false;
    Ref<ParticleSystem> endFlareEffect;
    Ref<GameObject> endFlareEffectTransform;
    bool isendFlareEffect = false;
    // The line's points are written relative to this drawer's own position.
    bool isLocalPosition = false;
    bool isTarget = false;
    bool isBeginAnimate = false;
    bool isEndAnimate = false;
    // The band's width relative to the line's.
    float beamWidthFactor = 0.7f;

    void SetTarget(GameObject* trSource, GameObject* trTarget);
    void ClearTarget();

    void Start() override;
    void Update() override;
    void DumpState(nlohmann::json& fields) const override;

private:
    void ShowBeam(bool shown);
};
