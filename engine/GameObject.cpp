/*
 * Connects an object to its world. Creation and searches go to the current world, while
 * destruction and activation go to the world the object belongs to. The object owns its components
 * and keeps two active flags: its own setting, and the effective state that also depends on its
 * parents.
 */
#include "engine/GameObject.h"

#include <algorithm>
#include <typeinfo>

#include "engine/World.h"
#include "engine/ui/RectTransform.h"

GameObject::GameObject(World& world, std::string name) : transform_(*this), world_(world), name_(std::move(name)) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
    return World::Current().CreateObject(std::move(name), parent);
}

GameObject* GameObject::Find(std::string_view name) {
    return World::Current().Find(name);
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    return World::Current().FindWithTag(tag);
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    return World::Current().FindAllWithTag(tag);
}

void GameObject::Destroy(Object* target, float delaySeconds) {
    if (!target) return;
    // A component is destroyed through its object's world; one not attached to an object is
    // ignored.
    if (auto* go = dynamic_cast<GameObject*>(target)) go->world_.Destroy(target, delaySeconds);
    else if (auto* c = dynamic_cast<Component*>(target); c && c->gameObject())
        c->gameObject()->world_.Destroy(target, delaySeconds);
}

void GameObject::DontDestroyOnLoad(GameObject* object) {
    if (object) object->world_.DontDestroyOnLoad(object);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    Transform* parent = transform_.parent();
    bool parentActive = !parent || parent->gameObject().activeInHierarchy_;
    // Under an inactive parent, switching on only records the object's own flag, and the effective
    // state stays off.
    if (active && parentActive) world_.ActivateTree(*this);
    else if (!active && activeInHierarchy_) world_.DeactivateTree(*this);
}

void GameObject::Attach(std::unique_ptr<Component> component, uint8_t callbacks) {
    Component& c = *component;
    // The owner is set first because the world is handed the component further down. The reference
    // stays valid after the move, which transfers ownership but leaves the component where it is.
    c.gameObject_ = this;
    c.callbacks_ = callbacks;
    components_.push_back(std::move(component));
    // The class is final: its type names it exactly, without a cast through the bases.
    if (!rect_ && typeid(c) == typeid(RectTransform)) {
        rect_ = static_cast<RectTransform*>(&c);
        world_.NoteShapeChange(*this);
    }
    world_.Enlist(c);
    // While the object is still being built or is inactive, the component is enlisted but not
    // woken here.
    if (born_ && activeInHierarchy_) world_.WakeComponent(c);
}

void GameObject::OnParentChanged() {
    // The object's own setting is left alone; only the effective state follows the new parent.
    Transform* parent = transform_.parent();
    bool shouldBeActive = activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
    if (shouldBeActive && !activeInHierarchy_) world_.ActivateTree(*this);
    else if (!shouldBeActive && activeInHierarchy_) world_.DeactivateTree(*this);
}

void GameObject::Detach(const Component& component) {
    auto it = std::find_if(components_.begin(), components_.end(), [&](auto& p) { return p.get() == &component; });
    if (it == components_.end()) return;
    // Decided before the erase, which destroys the component that the reference names.
    const bool wasRect = rect_ == &component;
    components_.erase(it);
    if (!wasRect) return;
    world_.NoteShapeChange(*this);
    rect_ = nullptr;
    // The next rectangle in component order takes over, so rect_ remains the first one.
    for (auto& c : components_)
        if (typeid(*c) == typeid(RectTransform)) {
            rect_ = static_cast<RectTransform*>(c.get());
            break;
        }
}
