/*
 * Reads, replaces and appends whole files, reporting failure by the return value and an optional
 * error text. ReadJson builds on ReadBytes and logs what goes wrong, while WriteJson turns a
 * document into text and passes it to WriteBytes. Append opens the target itself and adds to its
 * end, without a temporary file. SafeFileName touches no file; it makes a name that can be joined
 * to a folder.
 */
#include "services/ProfileFiles.h"

#include "engine/DocumentLimits.h"
#include "engine/LocalFiles.h"
#include "engine/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

std::optional<std::string> ProfileFiles::ReadBytes(const fs::path& file, std::string* error, std::uintmax_t maxBytes) {
    std::error_code ec;
    // False for a folder as well as for a missing file; the second query tells them apart for the
    // message.
    if (!fs::is_regular_file(file, ec)) {
        if (error) *error = fs::exists(file, ec) ? "not a regular file" : "missing";
        return std::nullopt;
    }
    std::uintmax_t size = fs::file_size(file, ec);
    if (ec) {
        if (error) *error = ec.message();
        return std::nullopt;
    }
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (size > maxBytes) {
        if (error) *error = "larger than " + std::to_string(maxBytes) + " bytes";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = std::strerror(errno);
        return std::nullopt;
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file that shrank after its size was taken gives the shorter text. Such a short read sets
    // the end and fail bits but not bad, so it is no error below.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (in.bad()) {
        if (error) *error = "read failed";
        return std::nullopt;
    }
    return bytes;
}

std::optional<nlohmann::ordered_json> ProfileFiles::ReadJson(const fs::path& file, std::string_view what) {
    std::error_code ec;
    // Leaves before ReadBytes, which would report the missing file as an error to log.
    if (!fs::exists(file, ec)) return std::nullopt;
    std::string error;
    std::optional<std::string> text = ReadBytes(file, &error);
    if (!text) {
        Log::Error(std::string(what) + " \"" + file.string() + "\": " + error + "; ignored");
        return std::nullopt;
    }
    std::optional<nlohmann::ordered_json> document = DocumentLimits::ParseJson(*text, error);
    if (!document) Log::Error(std::string(what) + " \"" + file.string() + "\": " + error + "; ignored");
    return document;
}

bool ProfileFiles::WriteBytes(const fs::path& file, std::string_view bytes, std::string* error) {
    // A temporary file, synced, renamed over the old one, and the folder synced: after a power
    // cut the old file or the new one is there, never an empty one.
    return LocalFiles::WriteText(file, bytes, error);
}

bool ProfileFiles::WriteJson(const fs::path& file, const nlohmann::ordered_json& document, std::string* error) {
    // A text that is not UTF-8 is written with replacement characters rather than refused.
    return WriteBytes(file, document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n", error);
}

bool ProfileFiles::Append(const fs::path& file, std::string_view text, std::string* error) {
    std::error_code ec;
    // The error code is not looked at: without the folder the open below fails and reports.
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::app);
    if (out) out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Pushes the buffered text out now, so that a full disk shows in the stream's state before the
    // answer is given.
    if (out) out.flush();
    if (!out) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    return true;
}

std::string ProfileFiles::SafeFileName(std::string_view name) {
    // These names consist of allowed characters but mean folders, so each byte is escaped: ".."
    // becomes "%2E%2E".
    bool whole = name.empty() || name == "." || name == "..";
    std::string out;
    // A lone "%" cannot clash with another name, since a real percent sign becomes "%25".
    if (name.empty()) return "%";
    for (unsigned char c : name) {
        bool keep = !whole && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                               c == '-' || c == '_' || c == '.');
        if (keep) {
            out += static_cast<char>(c);
        } else {
            // Room for the percent sign, two digits and the terminator; c is unsigned, so it never
            // prints more than two digits.
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}
