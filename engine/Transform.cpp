#include "engine/Transform.h"

#include <algorithm>

#include "engine/GameObject.h"

Vec2 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vec2 p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
}

float Transform::angle() const {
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

Vec2 Transform::TransformPoint(Vec2 local) const {
    Vec2 s = lossyScale();
    return position() + Vec2{local.x * s.x, local.y * s.y}.Rotated(angle());
}

Vec2 Transform::InverseTransformPoint(Vec2 world) const {
    Vec2 s = lossyScale();
    Vec2 p = (world - position()).Rotated(-angle());
    return {s.x != 0 ? p.x / s.x : 0, s.y != 0 ? p.y / s.y : 0};
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this || (parent && parent->IsChildOf(this))) return;
    Vec2 worldPos = position();
    float worldAngle = angle();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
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
    std::erase(parent_->children_, this);
    parent_->children_.push_back(this);
}
