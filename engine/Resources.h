#pragma once
#include <array>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The game's assets, found by name or relative path ("tables/price", "Music/track01") in the data
// folder and then in the generated folder. A name may leave out its extension: the kinds of asset
// each caller knows are tried in order, then the name exactly as given.
class Resources {
public:
    // The extensions tried for a text asset, in order.
    static constexpr std::array<std::string_view, 3> textExtensions = {".xml", ".txt", ".json"};

    // A text asset's content (a leading UTF-8 byte-order mark dropped), cached after the first
    // read; a missing asset gives none and one logged warning.
    static std::optional<std::string> LoadText(std::string_view name);
    // Whether a text asset of that name exists; logs nothing.
    static bool Exists(std::string_view name);
    // The file an asset name stands for, trying the extensions in order and then the exact name;
    // none when missing, or when the name is absolute or climbs out with "..".
    static std::optional<std::filesystem::path> Find(std::string_view name, std::span<const std::string_view> extensions);
    static std::optional<std::filesystem::path> Find(std::string_view name,
                                                     std::initializer_list<std::string_view> extensions) {
        return Find(name, std::span<const std::string_view>(extensions.begin(), extensions.size()));
    }
    // The files of a data folder ("levels/Level 01") whose name matches a shell pattern, as asset
    // names relative to the data folder with their extensions ("levels/Level 01/waves.xml"), sorted.
    static std::vector<std::string> List(std::string_view folder, std::string_view pattern = "*");
    // Forgets every cached text (after a developer tool rewrote an asset, or the data folder changed).
    static void ClearCache();
};
