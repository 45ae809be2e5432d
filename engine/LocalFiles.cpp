/*
 * Reads, replaces, deletes and lists files through POSIX calls and std::filesystem's error-code
 * overloads. Both readers share ReadWhole, and all writers end in ReplaceFile, which fills a
 * temporary file, syncs it, renames it over the target and then syncs the folder. That order is
 * what keeps the old content intact until the new content is complete on disk.
 */
#include "engine/LocalFiles.h"

#include "engine/Log.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fnmatch.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string Quoted(const fs::path& file) { return "\"" + file.string() + "\""; }

// Reads a whole file through the descriptor interface, so a read error is told from the end.
template <typename Buffer>
std::optional<Buffer> ReadWhole(const fs::path& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        Log::Error("file " + Quoted(file) + " cannot be read: " + std::strerror(errno));
        return std::nullopt;
    }
    Buffer buffer;
    char chunk[65536];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        // A signal interrupted the call before any byte arrived, so it is simply repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            Log::Error("file " + Quoted(file) + " cannot be read: " + std::strerror(errno));
            ::close(fd);
            return std::nullopt;
        }
        // Zero bytes means the end of the file. An empty file therefore gives an empty buffer, not
        // the missing result that marks an error.
        if (n == 0) break;
        buffer.insert(buffer.end(), chunk, chunk + n);
    }
    ::close(fd);
    return buffer;
}

// write may accept only part of the data: if 60 of 100 bytes are taken, the next round continues
// at byte 60 with 40 left.
bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

bool ReplaceFile(const fs::path& file, const char* data, std::size_t size, std::string* message = nullptr) {
    std::error_code ec;
    // A bare file name has an empty parent path, and the folder sync needs a real one. If the
    // folder cannot be created, opening the temporary file fails and that error is reported.
    fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    fs::create_directories(folder, ec);

    // A name of its own per process and call, so two writers never share a temporary file.
    static std::atomic<unsigned> counter{0};
    // Kept beside the target because rename cannot cross file systems. "a.txt" becomes something
    // like "a.txt.tmp-812-0".
    fs::path temporary = file;
    temporary += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);

    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    auto fail = [&](int error) {
        std::string why = "file " + Quoted(file) + " cannot be written: " + std::strerror(error);
        if (message) *message = why;
        else Log::Error(why);
        return false;
    };
    if (fd < 0) return fail(errno);
    // Synced before the rename; otherwise a crash could leave the target's name on data that never
    // reached the disk.
    bool ok = WriteAll(fd, data, size) && ::fsync(fd) == 0;
    // Saved at once, since the close and unlink calls below can change errno.
    int error = errno;
    // close stands on the left so that it runs even after a failed write.
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(temporary.c_str(), file.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        return fail(error);
    }
    // The rename itself is only durable once the folder is synced.
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> LocalFiles::ReadBytes(const fs::path& file) {
    return ReadWhole<std::vector<std::uint8_t>>(file);
}

std::optional<std::string> LocalFiles::ReadText(const fs::path& file) { return ReadWhole<std::string>(file); }

bool LocalFiles::WriteBytes(const fs::path& file, std::span<const std::uint8_t> bytes) {
    return ReplaceFile(file, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

bool LocalFiles::WriteText(const fs::path& file, std::string_view text, std::string* error) {
    return ReplaceFile(file, text.data(), text.size(), error);
}

// The last line gets its line end too: "a" and "b" give "a\nb\n". An empty list writes an empty
// file.
bool LocalFiles::WriteLines(const fs::path& file, const std::vector<std::string>& lines, std::string_view lineEnd) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += lineEnd;
    }
    return WriteText(file, text);
}

bool LocalFiles::Delete(const fs::path& file) {
    std::error_code ec;
    fs::remove(file, ec);
    // Removing a file that does not exist sets no error code, so it counts as success.
    if (ec) {
        Log::Error("file " + Quoted(file) + " cannot be deleted: " + ec.message());
        return false;
    }
    return true;
}

std::vector<fs::path> LocalFiles::ListFiles(const fs::path& folder, std::string_view pattern, bool recursive) {
    std::vector<fs::path> files;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return files;
    auto take = [&](const fs::directory_entry& entry) {
        // A separate error code, so an entry whose type cannot be read is skipped without ending
        // the loops below, which stop on ec.
        std::error_code typeError;
        if (entry.is_regular_file(typeError) && MatchesPattern(entry.path().filename().string(), pattern))
            files.push_back(entry.path());
    };
    if (recursive) {
        for (auto it = fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            take(*it);
    } else {
        for (auto it = fs::directory_iterator(folder, fs::directory_options::skip_permission_denied, ec);
             !ec && it != fs::directory_iterator(); it.increment(ec))
            take(*it);
    }
    // Whatever was found before the error is still returned.
    if (ec) Log::Warning("folder " + Quoted(folder) + " cannot be listed fully: " + ec.message());
    // Directory iteration has no defined order; sorting makes the result repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

bool LocalFiles::MatchesPattern(std::string_view name, std::string_view pattern) {
    // fnmatch needs null-terminated strings, which a view does not promise, hence the copies. With
    // FNM_PERIOD a leading dot must be matched by a literal dot, so "*" leaves out ".hidden".
    return ::fnmatch(std::string(pattern).c_str(), std::string(name).c_str(), FNM_PERIOD) == 0;
}
