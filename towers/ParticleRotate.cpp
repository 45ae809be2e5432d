/*
 * Takes the drawer's polygon once in Awake, then turns those unchanged corners by the target's
 * absolute angle each LateUpdate, so rounding errors never build up from frame to frame.
 */
#include "towers/ParticleRotate.h"

#include "engine/GameObject.h"
#include "engine/scene/MeshRenderer.h"

void ParticleRotate::Awake() {
    if (!drawer) drawer = GetComponent<MeshRenderer>();
    if (!drawer) return;
    mesh = drawer->polygon();
    drawer->SetPolygon(mesh);
    vertices = mesh;
    rvertices.assign(vertices.size(), Vec2{});
    hasMesh_ = true;
}

void ParticleRotate::LateUpdate() {
    GameObject* target = Target.Get();
    if (!hasMesh_ || !drawer || !target) return;
    float angle = target->transform().angle();
    for (size_t i = 0; i < vertices.size(); ++i) rvertices[i] = vertices[i].Rotated(angle);
    mesh = rvertices;
    drawer->SetPolygon(mesh);
}
