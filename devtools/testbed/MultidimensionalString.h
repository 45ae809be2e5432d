#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A string array that scene data can hold as one entry of an array.
struct MultidimensionalString {
    std::vector<std::string> stringArray;

    std::string& operator[](int index) { return stringArray.at(static_cast<size_t>(index)); }
    const std::string& operator[](int index) const { return stringArray.at(static_cast<size_t>(index)); }
    int Length() const { return static_cast<int>(stringArray.size()); }
    std::int64_t LongLength() const { return static_cast<std::int64_t>(stringArray.size()); }
};
