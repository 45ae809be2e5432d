#pragma once
#include <memory>
#include <vector>

// The keys of a curve or a gradient, held apart from it: most curves and gradients of a setting
// have none and then take a single word, so that the settings around them share fewer cache
// lines. Copies copy the keys.
template <class Key>
class KeyList {
public:
    KeyList() = default;
    KeyList(const KeyList& other) : keys_(Copy(other)) {}
    KeyList(KeyList&&) noexcept = default;
    KeyList& operator=(const KeyList& other) {
        if (this != &other) keys_ = Copy(other);
        return *this;
    }
    KeyList& operator=(KeyList&&) noexcept = default;

    const std::vector<Key>& get() const { return keys_ ? *keys_ : None(); }
    // The keys to change, made on first use.
    std::vector<Key>& edit() {
        if (!keys_) keys_ = std::make_unique<std::vector<Key>>();
        return *keys_;
    }

private:
    static std::unique_ptr<std::vector<Key>> Copy(const KeyList& other) {
        return other.keys_ ? std::make_unique<std::vector<Key>>(*other.keys_) : nullptr;
    }
    static const std::vector<Key>& None() {
        static const std::vector<Key> none;
        return none;
    }

    std::unique_ptr<std::vector<Key>> keys_;
};
