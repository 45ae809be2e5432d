/*
 * Turns asset names into files and keeps the text of those already read. LoadText resolves a name
 * through Find on each call and only then asks the cache, which is keyed by the file found. The
 * cache is shared by the whole process and guarded by its own mutex. List looks in the data folder
 * alone, while Find goes on to the generated folder.
 */
#include "engine/Resources.h"

#include "engine/LocalFiles.h"
#include "engine/Log.h"
#include "engine/Paths.h"

#include <map>
#include <mutex>
#include <system_error>

namespace fs = std::filesystem;

namespace {

struct TextCache {
    std::mutex mutex;
    // Keyed by the file the name was found in, so a change of the data folder never serves the
    // text of the old one.
    std::map<fs::path, std::string> texts;
};

TextCache& Cache() {
    static TextCache cache;
    return cache;
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

bool IsFile(const fs::path& file) {
    std::error_code ec;
    return fs::is_regular_file(file, ec);
}

}  // namespace

std::optional<fs::path> Resources::Find(std::string_view name, std::span<const std::string_view> extensions) {
    fs::path relative(name);
    if (!Paths::IsContainedRelative(relative)) return std::nullopt;
    for (const fs::path& root : {Paths::DataDir(), Paths::GeneratedDir()}) {
        // One root is tried completely before the next, so a file in the data folder with the
        // exact name wins over a generated one with an extension.
        fs::path base = root / relative;
        for (std::string_view extension : extensions) {
            fs::path candidate = base;
            // Appends to the name instead of replacing an extension: "track.01" with ".xml"
            // becomes "track.01.xml".
            candidate += extension;
            if (IsFile(candidate)) return candidate;
        }
        if (IsFile(base)) return base;
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view name) {
    if (!Paths::IsContainedRelative(fs::path(name))) {
        Log::Warning("text asset " + Quoted(name) + ": not a name inside the data folder");
        return std::nullopt;
    }
    std::optional<fs::path> file = Find(name, textExtensions);
    if (!file) {
        Log::Warning("text asset " + Quoted(name) + " not found in " + Quoted(Paths::DataDir().string()));
        return std::nullopt;
    }
    TextCache& cache = Cache();
    {
        // The lock ends with this block and is not held while the file is read. Two threads may
        // therefore both read the same file, and the later one stores its text over the other's.
        std::lock_guard lock(cache.mutex);
        if (auto it = cache.texts.find(*file); it != cache.texts.end()) return it->second;
    }
    std::optional<std::string> text = LocalFiles::ReadText(*file);
    if (!text) return std::nullopt;  // the reader has logged why
    if (text->starts_with("\xEF\xBB\xBF")) text->erase(0, 3);
    std::lock_guard lock(cache.mutex);
    cache.texts[*file] = *text;
    return text;
}

bool Resources::Exists(std::string_view name) { return Find(name, textExtensions).has_value(); }

std::vector<std::string> Resources::List(std::string_view folder, std::string_view pattern) {
    std::vector<std::string> names;
    fs::path relative(folder);
    // An empty folder name is allowed here and lists the data folder itself, though
    // IsContainedRelative refuses empty names.
    if (!folder.empty() && !Paths::IsContainedRelative(relative)) {
        Log::Warning("asset folder " + Quoted(folder) + ": not a folder inside the data folder");
        return names;
    }
    fs::path root = Paths::DataDir();
    for (const fs::path& file : LocalFiles::ListFiles(root / relative, pattern))
        names.push_back(file.lexically_relative(root).generic_string());
    return names;
}

void Resources::ClearCache() {
    std::lock_guard lock(Cache().mutex);
    Cache().texts.clear();
}
