#pragma once
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// A map that keeps its entries in the order they were added; walking it visits them in that order.
template <class K, class V>
class OrderedMap {
public:
    using Entry = std::pair<K, V>;

    bool Contains(const K& key) const { return index_.find(key) != index_.end(); }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear() {
        entries_.clear();
        index_.clear();
    }

    // Adds an entry at the end; false (nothing changed) when the key is there already.
    bool TryAdd(const K& key, V value) {
        if (Contains(key)) return false;
        index_.emplace(key, entries_.size());
        entries_.emplace_back(key, std::move(value));
        return true;
    }
    // Adds an entry at the end; throws when the key is there already.
    void Add(const K& key, V value) {
        if (!TryAdd(key, std::move(value))) throw std::invalid_argument("an item with the same key has already been added");
    }
    // The value of a key, added at the end (default-made) when missing.
    V& operator[](const K& key) {
        auto it = index_.find(key);
        if (it != index_.end()) return entries_[it->second].second;
        index_.emplace(key, entries_.size());
        entries_.emplace_back(key, V{});
        return entries_.back().second;
    }
    V* Find(const K& key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    const V* Find(const K& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    const V& at(const K& key) const {
        if (const V* v = Find(key)) return *v;
        throw std::out_of_range("the given key was not present");
    }
    V& at(const K& key) {
        if (V* v = Find(key)) return *v;
        throw std::out_of_range("the given key was not present");
    }
    bool Remove(const K& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return false;
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(it->second));
        Reindex();
        return true;
    }

    auto begin() { return entries_.begin(); }
    auto end() { return entries_.end(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    const std::vector<Entry>& entries() const { return entries_; }

private:
    void Reindex() {
        index_.clear();
        for (size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].first, i);
    }
    std::vector<Entry> entries_;
    std::unordered_map<K, size_t> index_;
};
