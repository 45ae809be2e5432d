#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// File helpers of the service stand-ins, which keep their state in the player's profile folder.
// Writes go to a temporary file that is synced and then replaces the target, the folder synced
// after, so neither a crash nor a power cut leaves half a file or an empty one.
class ProfileFiles {
public:
    static constexpr std::uintmax_t DefaultMaxBytes = 16u << 20;

    // The whole file, or nothing when it is missing, unreadable or larger than maxBytes
    // (then error names why). Nothing is logged: the caller knows what the file is for.
    static std::optional<std::string> ReadBytes(const std::filesystem::path& file, std::string* error = nullptr,
                                                std::uintmax_t maxBytes = DefaultMaxBytes);
    // A JSON document, or nothing when the file is missing (silently), is larger than
    // DefaultMaxBytes, nested deeper than DocumentLimits::MaxDepth or not valid JSON (then one
    // error naming what and where is logged).
    static std::optional<nlohmann::ordered_json> ReadJson(const std::filesystem::path& file, std::string_view what);

    // Creates the parent folders and replaces the file with bytes. On failure answers false and
    // either logs an error or, when error is given, leaves the message there for the caller to log.
    static bool WriteBytes(const std::filesystem::path& file, std::string_view bytes, std::string* error = nullptr);
    static bool WriteJson(const std::filesystem::path& file, const nlohmann::ordered_json& document,
                          std::string* error = nullptr);
    // Appends text to the file, creating it and its folders when missing.
    static bool Append(const std::filesystem::path& file, std::string_view text, std::string* error = nullptr);

    // A name usable as one file name on any system: letters, digits, '-', '_' and '.' stay,
    // every other byte becomes %XX; "", "." and ".." are escaped too.
    static std::string SafeFileName(std::string_view name);
};
