#pragma once
#include <span>
#include <string_view>

// The game's sorting layers, drawn from the first to the last: sprites sort by
// (layer index, order in layer).
class SortingLayers {
public:
    static constexpr std::string_view Default = "Default";
    static constexpr std::string_view Ground = "GROUND Enemy";
    static constexpr std::string_view Sea = "SEA Enemy";
    static constexpr std::string_view Air = "AIR Enemy";
    static constexpr std::string_view UI = "UI";

    // Every layer name, in drawing order.
    static std::span<const std::string_view> Names();
    static int Count() { return static_cast<int>(Names().size()); }
    // The index of a layer, or -1 when there is no such layer.
    static int Find(std::string_view name);
    // The index of a layer; an unknown name logs a warning and gives the default layer (0).
    static int IndexOf(std::string_view name);
    // The name at an index, or the default layer's name outside the table.
    static std::string_view NameOf(int index);
    // Whether something on (layerA, orderA) is drawn before something on (layerB, orderB).
    static bool DrawsBefore(int layerA, int orderA, int layerB, int orderB) {
        return layerA != layerB ? layerA < layerB : orderA < orderB;
    }
};
