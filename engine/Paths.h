#pragma once
#include <filesystem>
#include <string_view>

// The folders the game reads and writes: the player's profile, the given data and the files
// made at build time. Each has a default and can be overridden from the command line.
class Paths {
public:
    // The player's profile folder, created on first use: $XDG_DATA_HOME/towerdefence, else
    // ~/.local/share/towerdefence, unless SetProfileDir chose another.
    static std::filesystem::path ProfileDir();
    // Uses this folder for the profile from now on (--profile DIR); empty goes back to the default.
    static void SetProfileDir(const std::filesystem::path& dir);
    // A file in the profile folder; a name that is absolute or climbs out with ".." is logged
    // and reduced to its last component.
    static std::filesystem::path ProfileFile(std::string_view name);

    // The folder of the game's data tables, levels and languages (--data DIR).
    static std::filesystem::path DataDir();
    // Empty goes back to the built-in data folder.
    static void SetDataDir(const std::filesystem::path& dir);

    // The folder of art and sound made at build time.
    static std::filesystem::path GeneratedDir();
    // Empty goes back to the built-in generated folder.
    static void SetGeneratedDir(const std::filesystem::path& dir);

    // The profile folder the environment names, without any override.
    static std::filesystem::path DefaultProfileDir();
    // Drops every override (tests).
    static void ResetToDefaults();

    // Whether a relative name stays inside the folder it is joined to (no root, no "..").
    static bool IsContainedRelative(const std::filesystem::path& name);
};
