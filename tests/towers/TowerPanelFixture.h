#pragma once
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "TowerFixture.h"
#include "core/ButtonData.h"
#include "engine/input/Input.h"
#include "engine/input/InputState.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiImage.h"
#include "level/LevelPanelsScene.h"
#include "level/LevelDisplay.h"
#include "towers/TowerPanelBuilder.h"

// The tower level of TowerFixture with the level's display and the tower panel built as the
// level scene builds them, the shipped English texts, a 1280 x 720 screen and its event system,
// so that a test presses the panel's controls where a player would.
struct TowerPanelTest : TowerLevelTest {
    InputState input;
    EventSystem* events = nullptr;

    void SetUp() override {
        TowerLevelTest::SetUp();
        input.SetScreenSize(1280, 720);
        Input::SetState(&input);
        dataManager->LoadLanguages();
        LevelDisplay::Build(*level);
        BuildLevelPanels(*level);
        TowerPanelBuilder::Build(*level, *manager);
        events = EventSystem::current();
        manager->InitLang();
        manager->rightPanelHide();
        Steps(1);
    }

    void TearDown() override {
        Input::SetState(nullptr);
        TowerLevelTest::TearDown();
    }

    // The player's action log on, as the developer option sets it.
    void LogOn() { dataManager->UserData.GameLog = true; }

    // The commands (first text) of the action log so far.
    std::vector<std::string> LoggedCommands() const {
        std::vector<std::string> commands;
        for (const std::string& line : level->GameLogList) commands.push_back(nlohmann::json::parse(line)["S"][0]);
        return commands;
    }

    // A press and a release at the middle of an object's rectangle, through the event system.
    void Click(const GameObject* object) {
        ASSERT_NE(object, nullptr);
        events->RefreshLayout();
        const RectTransform* rt = RectTransform::Of(*object);
        ASSERT_NE(rt, nullptr);
        const Rect r = rt->ScreenRect();
        PointerSample s;
        s.position = {r.x + r.width / 2, r.y + r.height / 2};
        s.pressed = true;
        events->ProcessPointer(s);
        s.pressed = false;
        s.released = true;
        events->ProcessPointer(s);
    }
    template <class C>
    void Click(const Ref<C>& control) {
        ASSERT_TRUE(control);
        Click(control->gameObject());
    }

    // A key released in the next frame.
    void Press(KeyCode key) {
        input.KeyDown(key);
        input.BeginFrame();
        input.KeyUp(key);
        Steps(1);
        input.BeginFrame();
    }

    // Selects a tower as a tap does and lets the panel slide in.
    void Select(Tower* tower) {
        manager->TowerButtonClickHandler(tower);
        Steps(20);
    }

    // A tower at stage 1 or more whose hell fire is ready.
    Tower* Ready(const std::string& kind, Vec2 at) {
        Tower* t = Built(kind, at, 1);
        t->EnableHellFire();
        Steps(1);
        return t;
    }

    static std::string Text2(float value) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.2f", value);
        return buffer;
    }

    const std::string& TextOf(const Ref<Text>& label) const { return label->text; }
    bool Interactable(const Ref<ButtonData>& data) const { return data->btn->interactable(); }
    bool Shown(const Component* c) const { return c->gameObject()->activeInHierarchy(); }
};
