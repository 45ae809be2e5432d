#pragma once
// The front-end scenes in-process and headless: the game's data, an in-memory settings store, a
// scratch profile, the local services, and the data manager started before a scene is loaded, so
// a test can set the player's records first.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <vector>
#include <memory>
#include <string>

#include "core/CoreTemplates.h"
#include "core/DataManager.h"
#include "core/Managers.h"
#include "core/RemoteConfigApp.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/SettingsStore.h"
#include "engine/Templates.h"
#include "engine/World.h"
#include "frontend/FrontEndScenes.h"
#include "services/LocalDeviceInfo.h"
#include "services/Services.h"
#include "support/TempDir.h"

struct FrontEndFixture : ::testing::Test {
    TempDir dir;
    SettingsStore::ScopedCurrent scoped;
    SettingsStore& store = SettingsStore::Current();
    World world;
    WorldScope scope{world};
    std::unique_ptr<Services> services;
    std::vector<std::string> openedUrls;

    FrontEndFixture() {
        Log::SetQuiet(true);
        Application::ResetQuit();
        RemoteConfigApp::ResetToDefaults();
        DataManager::OpenSupportUI = false;
        Log::SetFile((dir / "log.txt").string());
        ServicesConfig config;
        config.profileFolder = dir / "profile";
        config.games.signIn = SignInAnswer::Never;
        // Links are caught here: a test opens nothing on the desktop.
        LocalDeviceInfo::Options device;
        device.profileFolder = dir / "profile";
        device.spawn = [this](const std::vector<std::string>& argv) {
            openedUrls.push_back(argv.back());
            return true;
        };
        Services::Replacements replacements;
        replacements.device = std::make_unique<LocalDeviceInfo>(device);
        services = std::make_unique<Services>(std::move(config), std::move(replacements));
        Services::SetCurrent(services.get());
        world.AddFrameStartHook([this] { services->Update(); });
        RegisterGameScenes();
    }
    ~FrontEndFixture() override {
        Log::SetFile("");
        Services::SetCurrent(nullptr);
        Managers::dataManager.Reset();
        RemoteConfigApp::ResetToDefaults();
        Application::ResetQuit();
        Log::SetQuiet(false);
    }

    // The data manager, created and started as the first scene of a run would.
    DataManager& StartDataManager() {
        GameObject* holder = Templates::Instantiate("DataManager");
        world.StepFrames(2);
        DataManager* dm = holder->GetComponent<DataManager>();
        EXPECT_EQ(dm->status(), ManagerStatus::Started);
        return *dm;
    }

    // Steps frames until `done` holds, at most `frames` of them; false when it never did.
    bool StepUntil(const std::function<bool()>& done, int frames = 1200) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            world.Step(1.0 / 60.0);
        }
        return done();
    }

    // Everything logged so far.
    std::string LogText() const {
        std::ifstream in(dir / "log.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    template <class T>
    T* Controller() {
        for (GameObject* o : world.AllObjects())
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
};
