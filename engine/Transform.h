#pragma once
#include <string_view>
#include <vector>

#include "engine/Math.h"

class GameObject;

// The 2D placement of a game object: local position, angle (degrees about z) and scale under a parent.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    GameObject& gameObject() const { return owner_; }

    Vec2 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec2 p) { localPosition_ = p; }
    float localAngle() const { return localAngle_; }
    void SetLocalAngle(float degrees) { localAngle_ = degrees; }
    Vec2 localScale() const { return localScale_; }
    void SetLocalScale(Vec2 s) { localScale_ = s; }

    // World position, angle and scale, through every parent.
    Vec2 position() const;
    void SetPosition(Vec2 p);
    float angle() const;
    void SetAngle(float degrees);
    Vec2 lossyScale() const;
    void SetPositionAndAngle(Vec2 p, float degrees) {
        SetPosition(p);
        SetAngle(degrees);
    }

    // Unit vectors of the object's axes in world space (up is +y at angle 0).
    Vec2 up() const { return Vec2{0, 1}.Rotated(angle()); }
    Vec2 right() const { return Vec2{1, 0}.Rotated(angle()); }

    // A local point to world space and back.
    Vec2 TransformPoint(Vec2 local) const;
    Vec2 InverseTransformPoint(Vec2 world) const;

    Transform* parent() const { return parent_; }
    // Moves under a new parent (null: to the root); keeps the world placement when asked.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const { return children_.at(index); }
    const std::vector<Transform*>& children() const { return children_; }
    // The child of this name, or a descendant by a path such as "Panel/Label".
    Transform* Find(std::string_view path) const;
    // Whether this transform is other or below it.
    bool IsChildOf(const Transform* other) const;
    int GetSiblingIndex() const;
    void SetAsLastSibling();

private:
    friend class GameObject;
    friend class World;

    GameObject& owner_;
    Vec2 localPosition_{};
    float localAngle_ = 0;
    Vec2 localScale_{1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};
