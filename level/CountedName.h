#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// A name (a sprite's, say) that counts every change made to it in a counter its owner keeps
// beside other fields: whoever shows several such names checks the one counter each frame and
// reads their letters only after it moved. Reads as the std::string it holds.
class CountedName {
public:
    explicit CountedName(uint32_t& changes) : changes_(changes) {}
    CountedName(const CountedName&) = delete;

    CountedName& operator=(const CountedName& other) { return *this = other.name_; }
    CountedName& operator=(const std::string& name) {
        name_ = name;  // keeps the room it has: an animation frame's name costs no allocation
        ++changes_;
        return *this;
    }
    CountedName& operator=(std::string&& name) {
        name_ = std::move(name);
        ++changes_;
        return *this;
    }
    CountedName& operator=(const char* name) {
        name_ = name;
        ++changes_;
        return *this;
    }
    void clear() {
        name_.clear();
        ++changes_;
    }

    const std::string& str() const { return name_; }
    operator const std::string&() const { return name_; }
    bool empty() const { return name_.empty(); }
    friend bool operator==(const CountedName& a, std::string_view b) { return a.name_ == b; }
    friend bool operator==(const CountedName& a, const CountedName& b) { return a.name_ == b.name_; }

private:
    std::string name_;
    uint32_t& changes_;
};
