#include "engine/GameObject.h"

#include "engine/World.h"

GameObject::GameObject(World& world, std::string name) : world_(world), name_(std::move(name)), transform_(*this) {}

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
    if (active && parentActive) world_.ActivateTree(*this);
    else if (!active && activeInHierarchy_) world_.DeactivateTree(*this);
}

void GameObject::Attach(std::unique_ptr<Component> component, uint8_t callbacks) {
    Component& c = *component;
    c.gameObject_ = this;
    c.callbacks_ = callbacks;
    components_.push_back(std::move(component));
    world_.Enlist(c);
    if (born_ && activeInHierarchy_) world_.WakeComponent(c);
}

void GameObject::OnParentChanged() {
    Transform* parent = transform_.parent();
    bool shouldBeActive = activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
    if (shouldBeActive && !activeInHierarchy_) world_.ActivateTree(*this);
    else if (!shouldBeActive && activeInHierarchy_) world_.DeactivateTree(*this);
}
