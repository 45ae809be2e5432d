#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

// Asks for the cache lines of [from, from + bytes) ahead of their use, reading none of them.
inline void PrefetchBytes(const void* from, size_t bytes) {
    const uintptr_t end = reinterpret_cast<uintptr_t>(from) + bytes;
    for (uintptr_t line = reinterpret_cast<uintptr_t>(from) & ~uintptr_t{63}; line < end; line += 64)
        __builtin_prefetch(reinterpret_cast<const void*>(line));
}

// Shared by an object and every reference to it; cleared when the object is destroyed.
struct LifeToken {
    bool alive = true;
};

// Base of everything the engine can destroy: game objects and components.
class Object {
public:
    Object() : life_(std::make_shared<LifeToken>()) {}
    virtual ~Object() { life_->alive = false; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::shared_ptr<LifeToken>& Life() const { return life_; }
    bool IsAlive() const { return life_->alive; }

private:
    std::shared_ptr<LifeToken> life_;
};

// A weak reference to an object or component: reads as empty once its target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    // An interface that is no Object is followed through the object that implements it.
    Ref(T* target) : target_(target), life_(LifeOf(target)) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

    // The target, or null once it is destroyed.
    T* Get() const { return life_ && life_->alive ? target_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() { target_ = nullptr; life_.reset(); }
    // Asks for the cache lines of the target's life and first `bytes`, reading neither.
    void Prefetch(size_t bytes = 64) const {
        if (!target_) return;
        __builtin_prefetch(life_.get());
        PrefetchBytes(target_, bytes);
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

private:
    static std::shared_ptr<LifeToken> LifeOf(T* target) {
        if (!target) return nullptr;
        if constexpr (std::is_base_of_v<Object, T>) {
            return target->Life();
        } else {
            const Object* object = dynamic_cast<const Object*>(target);
            return object ? object->Life() : nullptr;
        }
    }

    T* target_ = nullptr;
    std::shared_ptr<LifeToken> life_;
};

// A reference to T made from a reference to one of its bases, empty when the target is not a T.
template <class T, class U>
Ref<T> RefCast(const Ref<U>& ref) {
    return Ref<T>(dynamic_cast<T*>(ref.Get()));
}
