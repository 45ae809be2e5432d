#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/ButtonData.h"
#include "core/ButtonSendMessage.h"
#include "core/LevelData.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "strikes/AirStrike.h"
#include "strikes/EngineStrike.h"
#include "strikes/StrikeBonusClick.h"
#include "strikes/StrikeExplosions.h"
#include "strikes/StrikeManager.h"
#include "strikes/StrikePanel.h"
#include "strikes/StrikeTemplates.h"
#include "towers/ShellFixture.h"

// The shipped strike table's text.
inline std::string ShippedStrikeTable() {
    std::ifstream in(std::string(TD_DATA_DIR) + "/tables/StrikeData.xml", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A data manager that reports itself started without its start-up (its tables are set by hand).
class StartedDataManager : public DataManager {
public:
    ManagerStatus status() const override { return ManagerStatus::Started; }
};

// The working test level of the towers with a strike manager holding the shipped strike table,
// a strike panel with the air strike kinds' buttons and their kind managers, and "Level 01"
// offering the air strike and the two packs. The placement grid is clear (no cell buildable)
// unless a test marks cells. One frame is one fixed step of 0.02 s.
struct StrikeLevelTest : ShellLevelTest {
    EngineStrike* strikes = nullptr;
    std::vector<std::string> offered{"STRIKE_AIRSTRIKE", "STRIKE_EMP", "STRIKE_NUCLEAR", "STRIKE_PLAYER_HEALTH",
                                     "STRIKE_PLAYER_MONEY"};

    void SetUp() override {
        ShellLevelTest::SetUp();
        RegisterStrikes();
        // The kind managers wait for a started data manager.
        auto* started = GameObject::Create("DataManagerStarted")->AddComponent<StartedDataManager>();
        started->SetEnabled(false);
        started->Dictionary_TowerData = dataManager->Dictionary_TowerData;
        started->UserData = dataManager->UserData;
        dataManager = started;
        Managers::dataManager = started;
        dataManager->Dictionary_StrikeData =
            DataManager::GetDoubleDictionaryFromXml(ShippedStrikeTable(), "StrikeData.xml");
        dataManager->UserData.CurrentLevelName = "Level 01";
        LevelData levelData;
        levelData.AvailableStrike = offered;
        dataManager->Dictionary_LevelData["Level 01"] = levelData;
        // An empty grid of the full size: every cell clear.
        data->BinaryGrid.assign(1024 * 1024 / 8 + 1, '\0');
        manager->InitGridMap();
        GameObject* panel = GameObject::Create("Panel_Strike");
        panel->AddComponent<RectTransform>()->sizeDelta = {88, 440};
        level->hud.Panel_Strike = panel;
        level->isFirstWave = !FirstWaveCalled();
        strikes = GameObject::Create("EngineStrike")->AddComponent<EngineStrike>();
        Managers::engineStrike = strikes;
        StrikePanel::Build(*level, *strikes, StrikeTemplates::AimedKinds());
        strikes->Startup();
        Steps(1);
    }

    // Whether the level starts with its first wave called.
    virtual bool FirstWaveCalled() const { return true; }

    // Marks the cell under a world point buildable.
    void Buildable(Vec2 at) {
        Vec2 cell = EngineTower::GridCell(at, level->GetMapSize());
        const long i = static_cast<long>(cell.x) + static_cast<long>(cell.y) * 1024;
        data->BinaryGrid[static_cast<size_t>(i / 8)] |= static_cast<char>(1 << (i % 8));
        manager->InitGridMap();
    }

    // A strike of a kind made through the manager, with its first frame run.
    template <class T = StrikeBase>
    T* Owned(const std::string& kind) {
        StrikeBase* strike = strikes->CreateStrike(kind);
        Steps(1);
        return dynamic_cast<T*>(strike);
    }

    ButtonData* Button(const std::string& kind) {
        const EngineStrike::StrikeButtonItem* item = strikes->Dictionary_StrikeButtonList.Find(kind);
        return item ? item->btnData.Get() : nullptr;
    }

    std::string Label(const std::string& kind, int which) {
        ButtonData* b = Button(kind);
        Text* t = b ? (which == 1 ? b->Label1.Get() : b->Label2.Get()) : nullptr;
        return t ? t->text : "<none>";
    }

    StrikeManager* KindManager(const std::string& kind) {
        const Ref<StrikeManager>* m = strikes->Dictionary_StrikeManagerList.Find(kind);
        return m ? m->Get() : nullptr;
    }

    // The components of a kind on the scene's live objects.
    template <class T>
    std::vector<T*> All() {
        std::vector<T*> out;
        for (GameObject* o : world.AllObjects())
            if (!o->IsDestroying())
                for (T* c : o->GetComponents<T>()) out.push_back(c);
        return out;
    }

    // A munition from its template, its inputs set as the air strike sets them (not started yet).
    template <class T>
    T* Munition(const char* name, Vec2 from, Vec2 to, std::initializer_list<std::pair<const char*, float>> values,
                float angle = 0) {
        GameObject* object = Templates::Instantiate(name, from, angle);
        T* w = object ? object->GetComponent<T>() : nullptr;
        if (!w) return nullptr;
        w->VirtualPosition = from;
        w->VirtualAngle = angle;
        w->TargetPoint = to;
        w->MaxTargetDistance = Vec2::Distance(from, to);
        w->offsetMissleVector = {1, 0};
        w->Dictionary_CurrentValue.clear();
        for (const auto& [k, v] : values) w->Dictionary_CurrentValue[k] = v;
        return w;
    }

    // Starts a munition (its first frame) and runs it until it has struck; the steps taken.
    // (A munition is destroyed after its linger: it is watched through a reference.)
    int Fly(Weapon* w, int max = 2000) {
        Ref<Weapon> ref(w);
        Steps(1);
        int steps = 1;
        while (ref && ref->status() == UnitStatus::Working && steps < max) {
            Steps(1);
            ++steps;
        }
        return steps;
    }

    // The munitions of the live air strikes in the scene.
    std::vector<Weapon*> LiveMunitions(AirStrike* strike) {
        std::vector<Weapon*> out;
        for (const Ref<GameObject>& ref : strike->Munitions)
            if (GameObject* o = ref.Get())
                if (Weapon* w = o->GetComponent<Weapon>()) out.push_back(w);
        return out;
    }
};
