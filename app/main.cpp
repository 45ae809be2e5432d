#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/CommandLine.h"
#include "app/Platform.h"
#include "app/ProgramScenes.h"
#include "app/RunInputs.h"
#include "core/DataManager.h"
#include "core/Managers.h"
#include "devtools/DebugPathView.h"
#include "frontend/FrontEndScenes.h"
#include "frontend/SceneNames.h"
#include "engine/Application.h"
#include "engine/DateTime.h"
#include "engine/GameLoop.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Random.h"
#include "engine/SettingsStore.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "services/RandomId.h"
#include "services/Services.h"

namespace {

// Where a run starts without --scene: where a player starts.
constexpr const char* kDefaultScene = SceneNames::SPLASH;

// Where the clock of a seeded run starts: a moment the seed gives (that many seconds after a
// fixed one), so that what the game reads from the clock (the playlist's shuffle, the dates of
// saves) repeats with the run.
DateTime SeededRunStart(int seed) {
    return DateTime(2025, 1, 1, 12, 0, 0, 0, DateTimeKind::Utc).AddSeconds(seed);
}

// The moment of a date on the system clock's scale.
std::chrono::system_clock::time_point SystemTimeOf(const DateTime& utc) {
    const std::int64_t unixEpoch = DateTime(1970, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc).Ticks();
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>;
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(Ticks(utc.Ticks() - unixEpoch)));
}

// Set by Ctrl+C or a plain kill: the run ends after its frame and still writes its dump and
// screenshot, as a run that reached its limit does.
volatile std::sig_atomic_t stopRequested = 0;
void RequestStop(int) {
    stopRequested = 1;
}

void RegisterScenes() {
    RegisterGameScenes();
    // The level scenes show the debug path in their developer view.
    DebugPathView::AddToLevelScenes();
    RegisterProgramScenes();
}

bool WriteDump(const World& world, const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        Log::Error("cannot write the state dump to \"" + path + "\"");
        return false;
    }
    // Names and texts come from data files and saves: what is not UTF-8 is written with
    // replacement characters rather than ending the dump.
    out << world.DumpState().dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    auto parsed = CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!parsed) {
        std::fprintf(stderr, "towerdefence: %s\n%s", error.c_str(), CommandLine::Usage());
        return 2;
    }
    const CommandLine& cl = *parsed;
    if (cl.help) {
        std::fputs(CommandLine::Usage(), stdout);
        return 0;
    }

    // The level scenes are the folders of the data's levels: the data folder is chosen first.
    if (!cl.dataDir.empty()) Paths::SetDataDir(cl.dataDir);
    RegisterScenes();
    if (cl.listScenes) {
        for (const std::string& name : SceneManager::Names()) std::cout << name << '\n';
        return 0;
    }

    // A run that cannot do what it was asked says why and does not start.
    if (!CheckRunInputs(cl)) return 1;
    std::optional<InputScript> inputScript;
    if (!cl.inputFile.empty() && !(inputScript = LoadRunInputScript(cl.inputFile))) return 1;

    if (!cl.profileDir.empty()) Paths::SetProfileDir(cl.profileDir);
    Log::SetFile(Paths::ProfileFile("towerdefence.log").string());
    SettingsStore::SetCurrent(std::make_unique<SettingsStore>(Paths::ProfileFile("settings.db")));

    ServicesConfig servicesConfig;
    servicesConfig.profileFolder = Paths::ProfileDir();
    if (cl.seed) {
        // A seeded run repeats: the same seed and input script give the same play and the same
        // dump. The random generator, the stand-ins' identifiers and the clock all follow the seed.
        Random::InitState(*cl.seed);
        RandomId::UseSeed(static_cast<std::uint32_t>(*cl.seed));
        DateTime::SetNowOverride(SeededRunStart(*cl.seed));
        servicesConfig.clock = [] { return SystemTimeOf(DateTime::UtcNow()); };
    }
    servicesConfig.ReadEnvironment();
    if (!cl.servicesFile.empty() && !servicesConfig.ReadAnswersFile(cl.servicesFile)) return 1;
    if (!cl.remoteSettings.empty()) servicesConfig.remoteSettingsUrl = cl.remoteSettings;
    for (const std::string& file : cl.pushFiles) servicesConfig.push.files.emplace_back(file);
    Services services(std::move(servicesConfig));
    Services::SetCurrent(&services);

    Platform::Options platformOptions;
    platformOptions.headless = cl.headless;
    platformOptions.screenshot = !cl.screenshotFile.empty();
    platformOptions.inputScript = std::move(inputScript);
    // A run on the fixed frame clock repeats: only its script plays, not the window's pointer.
    platformOptions.windowInput = !cl.fixedClock;
    Platform platform(platformOptions);

    bool ok = true;
    {
        World world;
        WorldScope scope(world);
        platform.Attach(world);
        // Service answers arrive on the main thread, at the start of a frame.
        world.AddFrameStartHook([&services] { services.Update(); });
        // The seeded run's clock runs with the world's real-time clock (virtual when headless).
        if (cl.seed)
            world.AddFrameStartHook([start = SeededRunStart(*cl.seed)] {
                DateTime::SetNowOverride(start.AddSeconds(Time::realtimeSinceStartup()));
            });
        std::string scene = cl.scene.empty() ? kDefaultScene : cl.scene;
        if (!world.LoadSceneNow(scene)) return 1;
        if (cl.continueWave > 0) {
            // As the level map's Continue does: the request the level's set-up reads.
            if (DataManager* dm = Managers::dataManager.Get()) {
                dm->isContinueLoadLevel = true;
                dm->WaveNumberLoadLevel = cl.continueWave;
            } else {
                Log::Warning("--continue-wave " + std::to_string(cl.continueWave) + ": scene \"" + scene +
                             "\" is no level scene; nothing to continue");
            }
        }

        LoopOptions loop;
        loop.virtualClock = platform.headless() || cl.fixedClock;
        loop.paceFrames = !platform.headless();
        loop.frames = cl.frames;
        loop.seconds = cl.seconds;
        std::signal(SIGINT, RequestStop);
        std::signal(SIGTERM, RequestStop);
        RunGameLoop(world, loop, [] { return stopRequested != 0; });
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        if (stopRequested) Log::Info("stopped at frame " + std::to_string(world.time().frameCount));

        if (!cl.screenshotFile.empty()) ok = platform.SaveScreenshot(cl.screenshotFile) && ok;
        if (!cl.dumpFile.empty()) ok = WriteDump(world, cl.dumpFile) && ok;
    }
    Services::SetCurrent(nullptr);
    SettingsStore::CloseCurrent();
    Log::SetFile("");
    // A run that ended on a failure (a broken install) says so in its status.
    if (Application::ExitStatus() != 0) return Application::ExitStatus();
    return ok ? 0 : 1;
}
