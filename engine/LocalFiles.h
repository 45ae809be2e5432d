#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Plain files on the local disk, for the developer tools and the engine's own files. Every
// failure is logged with the file's name and reported by the return value; nothing throws.
class LocalFiles {
public:
    // The whole file, or none when it cannot be read.
    static std::optional<std::vector<std::uint8_t>> ReadBytes(const std::filesystem::path& file);
    static std::optional<std::string> ReadText(const std::filesystem::path& file);

    // Replaces the file as a whole: the bytes go to a temporary file in the same folder, which is
    // synced and renamed over the target, so a reader (or a crash) sees the old file or the new
    // one, never a mix. Missing folders are created.
    static bool WriteBytes(const std::filesystem::path& file, std::span<const std::uint8_t> bytes);
    // With error given, a failure's message goes there instead of the log.
    static bool WriteText(const std::filesystem::path& file, std::string_view text, std::string* error = nullptr);
    // Each line followed by the line end, written as WriteText does.
    static bool WriteLines(const std::filesystem::path& file, const std::vector<std::string>& lines,
                           std::string_view lineEnd = "\n");

    // Removes a file; true when it is gone afterwards (also when it was never there).
    static bool Delete(const std::filesystem::path& file);

    // The regular files directly in a folder (or below it, when recursive) whose file name
    // matches a shell pattern ("*.xml", "Level ??.txt"), sorted; an absent folder gives none.
    static std::vector<std::filesystem::path> ListFiles(const std::filesystem::path& folder,
                                                        std::string_view pattern = "*", bool recursive = false);

    // Whether a file name matches a shell pattern: "*" any run, "?" one character, "[...]" a set.
    static bool MatchesPattern(std::string_view name, std::string_view pattern);
};
