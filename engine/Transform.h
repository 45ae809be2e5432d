#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/Quaternion.h"

class GameObject;

// The placement of a game object: local position, angle (degrees about z) and scale under a
// parent, in the map's plane. An object may also stand off the plane (a depth along z) and be
// tilted out of it (a rotation about x and y, applied before its angle); only then do its points
// and its children's take the 3D way, seen straight along z in the 2D calls.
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
    // The world position, angle and scale together, found in one walk through the parents.
    struct Placement {
        Vec2 position;
        float angle = 0;
        Vec2 scale{1, 1};

        // A point of the object's own space in the world and back, as the transform's own calls.
        Vec2 TransformPoint(Vec2 local) const {
            return position + Vec2{local.x * scale.x, local.y * scale.y}.Rotated(angle);
        }
        Vec2 InverseTransformPoint(Vec2 world) const {
            Vec2 p = (world - position).Rotated(-angle);
            return {scale.x != 0 ? p.x / scale.x : 0, scale.y != 0 ? p.y / scale.y : 0};
        }
    };
    Placement worldPlacement() const;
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

    // ---- off the map's plane ----
    float localZ() const { return localZ_; }
    void SetLocalZ(float z) { localZ_ = z; }
    Vec3 localPosition3D() const { return {localPosition_.x, localPosition_.y, localZ_}; }
    void SetLocalPosition3D(Vec3 p) {
        localPosition_ = {p.x, p.y};
        localZ_ = p.z;
    }
    Vec3 position3D() const;
    void SetPosition3D(Vec3 p);
    // The turn about z (the angle) after the tilt, if any.
    Quaternion localRotation() const;
    // Takes the turn about z as the angle and keeps the rest as the tilt.
    void SetLocalRotation(Quaternion q);
    // Through every parent.
    Quaternion rotation() const;
    void SetRotation(Quaternion q);
    // Whether this object, or one above it, is tilted out of the map's plane.
    bool isTiltedInChain() const { return tiltInChain_; }
    Vec3 TransformPoint3D(Vec3 local) const;
    // The object's z axis in world space: where a camera on it looks.
    Vec3 forward() const { return rotation() * Vec3{0, 0, 1}; }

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

    // Set the chain flag of this object and those below it anew.
    void UpdateTiltInChain();
    // The 3D ways of the 2D calls.
    Vec2 TransformPointTilted(Vec2 local) const;
    Vec2 InverseTransformPointTilted(Vec2 world) const;

    // What finding a world position reads comes first: it shares its object's first cache line.
    Transform* parent_ = nullptr;
    Vec2 localPosition_{};
    float localAngle_ = 0;
    float localZ_ = 0;
    Vec2 localScale_{1, 1};
    bool tiltInChain_ = false;
    GameObject& owner_;
    // The rotation about x and y before the angle; none for an object in the map's plane.
    std::unique_ptr<Quaternion> tilt_;
    std::vector<Transform*> children_;
};
