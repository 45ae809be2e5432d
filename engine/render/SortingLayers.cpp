/*
 * Keeps the drawing order as one fixed table in which a layer's place is its index, so moving an
 * entry changes what is drawn over what. Names become indices by a search from the front, and
 * indices become names by a bounds-checked read.
 */
#include "engine/render/SortingLayers.h"

#include <array>
#include <string>

#include "engine/Log.h"

namespace {
// Ships sail under the aircraft, and so do the units on land; the interface covers all.
constexpr std::array<std::string_view, 5> LayerNames = {SortingLayers::Default, SortingLayers::Sea,
                                                        SortingLayers::Ground, SortingLayers::Air, SortingLayers::UI};
}  // namespace

std::span<const std::string_view> SortingLayers::Names() { return LayerNames; }

int SortingLayers::Find(std::string_view name) {
    for (size_t i = 0; i < LayerNames.size(); ++i)
        if (LayerNames[i] == name) return static_cast<int>(i);
    return -1;
}

int SortingLayers::IndexOf(std::string_view name) {
    int index = Find(name);
    if (index >= 0) return index;
    Log::Warning("sorting layer \"" + std::string(name) + "\" does not exist; drawing on \"Default\"");
    return 0;
}

std::string_view SortingLayers::NameOf(int index) {
    // The -1 that Find gives for an unknown name falls outside the table too.
    if (index < 0 || index >= static_cast<int>(LayerNames.size())) return Default;
    return LayerNames[index];
}
