#pragma once
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Opens a URL (a store page, a mail) with the desktop's opener, started directly with an argument
// vector, never through a shell. Only http, https and mailto addresses are handed over, and none
// that could be taken for an option or that holds blanks or control characters. A headless run
// opens nothing on the desktop: with a record file it writes each address there, one a line.
class UrlOpener {
public:
    // Starts a program with its argument vector; answers whether it started.
    using Spawn = std::function<bool(const std::vector<std::string>& argv)>;

    // program is the opener; spawn, when given, replaces starting it (tests).
    explicit UrlOpener(std::string program = "xdg-open", Spawn spawn = {}, std::filesystem::path recordFile = {});

    // Hands url to the opener; false (with one logged error) when refused or the opener did not start.
    bool Open(const std::string& url);
    // The argument vector for url, or nothing when url is refused (why is set).
    std::optional<std::vector<std::string>> Arguments(const std::string& url, std::string* why = nullptr) const;
    // Collects openers that have ended.
    void Update();
    // Openers started and not yet collected.
    std::size_t Running() const { return children.size(); }

private:
    bool SpawnProcess(const std::vector<std::string>& argv);

    bool Record(const std::string& url) const;

    std::string program;
    Spawn spawn;
    std::filesystem::path recordFile;
    std::vector<pid_t> children;
};
