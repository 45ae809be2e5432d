#pragma once
// Helpers of the service tests: a scratch profile folder and a bounded update loop.
#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempFolder {
public:
    TempFolder() {
        std::random_device rd;
        path = std::filesystem::temp_directory_path() /
               ("td-services-" + std::to_string(rd()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(path);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return path; }

private:
    std::filesystem::path path;
};

// Calls update, frame after frame, until done() holds or maxSeconds of real time have passed
// (a guard against hangs, not a speed test). Answers whether done() held.
inline bool PumpUntil(const std::function<void()>& update, const std::function<bool()>& done, double maxSeconds = 15) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        update();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Calls update exactly frames times.
inline void PumpFrames(const std::function<void()>& update, int frames) {
    for (int i = 0; i < frames; ++i) update();
}
