#pragma once
#include <optional>
#include <string>
#include <vector>

// One strike kind in a level save: its kind manager's reload time and the strikes of that kind
// the player owns, oldest first.
struct StrikeSaveRecord {
    // The strike kind (the key of the strike manager's map of kind managers).
    std::string name;
    // The kind manager's ReloadTimeLeft; a save without it leaves the manager's own.
    std::optional<float> ReloadTimeLeft;
    struct Item {
        int UpgradeLevel = 0;
        float FireReloadTimeLeft = 0;
        friend bool operator==(const Item&, const Item&) = default;
    };
    std::vector<Item> items;
    friend bool operator==(const StrikeSaveRecord&, const StrikeSaveRecord&) = default;
};
