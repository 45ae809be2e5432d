/*
 * Finds world placement on demand by walking up the parent links, and turns world values into
 * local ones when they are set. The one thing stored about the chain is tiltInChain_, which picks
 * between plain 2D sums and the quaternion way, so each change of tilt or parent has to refresh it
 * down the subtree. parent_ and the parent's children_ describe the same link from both ends and
 * must change together.
 */
#include "engine/Transform.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"

Vec2 Transform::position() const {
    if (tiltInChain_ && parent_) {
        Vec3 p = parent_->TransformPoint3D(localPosition3D());
        return {p.x, p.y};
    }
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vec2 p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
}

float Transform::angle() const {
    // Degrees add up without wrapping: 350 above and 20 here give 370.
    return parent_ ? parent_->angle() + localAngle_ : localAngle_;
}

void Transform::SetAngle(float degrees) {
    localAngle_ = parent_ ? degrees - parent_->angle() : degrees;
}

Vec2 Transform::lossyScale() const {
    if (!parent_) return localScale_;
    Vec2 s = parent_->lossyScale();
    return {s.x * localScale_.x, s.y * localScale_.y};
}

Transform::Placement Transform::worldPlacement() const {
    if (!parent_) return {localPosition_, localAngle_, localScale_};
    if (tiltInChain_) return {position(), angle(), lossyScale()};
    // The very sums position, angle and lossyScale make, each parent's placement found once.
    const Placement p = parent_->worldPlacement();
    // Scale, then turn, then move: under a parent at (10, 0) with angle 180 and scale (2, 2),
    // local (1, 0) becomes (2, 0), then (-2, 0), and ends at (8, 0).
    return {p.position + Vec2{localPosition_.x * p.scale.x, localPosition_.y * p.scale.y}.Rotated(p.angle),
            p.angle + localAngle_, {p.scale.x * localScale_.x, p.scale.y * localScale_.y}};
}

Vec2 Transform::TransformPoint(Vec2 local) const {
    if (tiltInChain_) return TransformPointTilted(local);
    return worldPlacement().TransformPoint(local);
}

Vec2 Transform::InverseTransformPoint(Vec2 world) const {
    if (tiltInChain_) return InverseTransformPointTilted(world);
    return worldPlacement().InverseTransformPoint(world);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    // Hanging a transform under itself or a descendant would close a loop, and the walks through
    // the parents would never end.
    if (parent == parent_ || parent == this || (parent && parent->IsChildOf(this))) return;
    // Read while the old parent still counts. Only position and angle are kept; the local scale
    // stays, so the world scale may change.
    Vec2 worldPos = position();
    float worldAngle = angle();
    World& world = owner_.world();
    world.NoteShapeChange(owner_);
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    world.NoteShapeChange(owner_);
    UpdateTiltInChain();
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetAngle(worldAngle);
    }
    owner_.OnParentChanged();
}

Transform* Transform::Find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (Transform* child : children_) {
        if (child->owner_.name() != head) continue;
        if (slash == std::string_view::npos) return child;
        // If the first child of this name lacks the rest of the path, later siblings of the same
        // name are still tried.
        if (Transform* found = child->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetAsLastSibling() {
    if (!parent_) return;
    owner_.world().NoteShapeChange(owner_);
    std::erase(parent_->children_, this);
    parent_->children_.push_back(this);
}

// ---- off the map's plane ----

Vec3 Transform::position3D() const {
    return parent_ ? parent_->TransformPoint3D(localPosition3D()) : localPosition3D();
}

void Transform::SetPosition3D(Vec3 p) {
    if (!parent_) {
        SetLocalPosition3D(p);
        return;
    }
    Vec2 s = parent_->lossyScale();
    // Undoes TransformPoint3D in reverse: subtract the position, turn back, divide by the scale.
    // Depth is never scaled, and an axis of scale 0 gives 0 instead of a division by zero.
    Vec3 local = parent_->rotation().Inverse() * (p - parent_->position3D());
    SetLocalPosition3D({s.x != 0 ? local.x / s.x : 0, s.y != 0 ? local.y / s.y : 0, local.z});
}

Quaternion Transform::localRotation() const {
    Quaternion turn = Quaternion::AngleAxis(localAngle_, {0, 0, 1});
    return tilt_ ? turn * *tilt_ : turn;
}

void Transform::SetLocalRotation(Quaternion q) {
    q = q.Normalized();
    // q = turn about z * tilt, the tilt's axis in the plane: the turn is q's twist about z.
    Quaternion turn = Quaternion{0, 0, q.z, q.w}.Normalized();
    localAngle_ = turn.AngleAboutZ();
    Quaternion tilt = turn.Inverse() * q;
    // Rounding leaves tiny x and y parts in a pure turn; dropping them lets the object return to
    // the 2D way.
    const bool flat = std::fabs(tilt.x) < 1e-7f && std::fabs(tilt.y) < 1e-7f;
    if (flat) {
        tilt_.reset();
    } else if (tilt_) {
        *tilt_ = tilt;
    } else {
        tilt_ = std::make_unique<Quaternion>(tilt);
    }
    // The subtree is walked only when this object's flag really changes.
    if (tiltInChain_ != (tilt_ || (parent_ && parent_->tiltInChain_))) UpdateTiltInChain();
}

Quaternion Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation() : localRotation();
}

void Transform::SetRotation(Quaternion q) {
    SetLocalRotation(parent_ ? parent_->rotation().Inverse() * q : q);
}

Vec3 Transform::TransformPoint3D(Vec3 local) const {
    Vec2 s = lossyScale();
    return position3D() + rotation() * Vec3{local.x * s.x, local.y * s.y, local.z};
}

void Transform::UpdateTiltInChain() {
    // Parents come before children, since each child reads the flag just set here.
    tiltInChain_ = tilt_ || (parent_ && parent_->tiltInChain_);
    for (Transform* child : children_) child->UpdateTiltInChain();
}

Vec2 Transform::TransformPointTilted(Vec2 local) const {
    Vec3 p = TransformPoint3D({local.x, local.y, 0});
    return {p.x, p.y};
}

Vec2 Transform::InverseTransformPointTilted(Vec2 world) const {
    // The point of the object's own plane that is seen at `world` along z.
    Vec3 o = TransformPoint3D({0, 0, 0});
    Vec3 ex = TransformPoint3D({1, 0, 0}) - o;
    Vec3 ey = TransformPoint3D({0, 1, 0}) - o;
    // Solves d = a * ex + b * ey for a and b. With ex (2, 0), ey (0, 0.5) and d (4, 3), det is 1,
    // a is 2 and b is 6. A det near 0 means the plane is seen edge-on or has no area, so no single
    // point fits and the origin is returned.
    float det = ex.x * ey.y - ex.y * ey.x;
    if (std::fabs(det) < 1e-12f) return {0, 0};
    Vec2 d{world.x - o.x, world.y - o.y};
    return {(d.x * ey.y - d.y * ey.x) / det, (ex.x * d.y - ex.y * d.x) / det};
}
