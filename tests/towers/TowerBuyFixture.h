#pragma once
// The game's "Level 01" headless with the player's input fed frame by frame: its tower bar, the
// tower manager and the drag that places a bought tower.
#include <cmath>
#include <optional>
#include <string>

#include "tests/level/CameraFixture.h"

#include "core/ButtonData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "level/LevelGrid.h"
#include "towers/EngineTower.h"
#include "towers/Tower.h"
#include "towers/TowerLevelScenes.h"

struct TowerBuyTest : CameraLevelTest {
    void StartLevel01WithTowers() {
        RegisterTowerLevelScenes();
        StartLevel01();
        ASSERT_NE(manager(), nullptr);
        ASSERT_EQ(manager()->status(), ManagerStatus::Started);
    }

    EngineTower* manager() const { return Managers::engineTower.Get(); }
    DataManager* dataManager() const { return Managers::dataManager.Get(); }

    ButtonData* BuyButton(const std::string& kind) const {
        GameObject* bar = level() ? level()->hud.Panel_Down_Towers.Get() : nullptr;
        if (!bar) return nullptr;
        for (ButtonData* b : bar->GetComponentsInChildren<ButtonData>(true))
            if (b->gameObject()->name() == kind) return b;
        return nullptr;
    }

    // The screen centre of a kind's buy button.
    Vec2 ButtonPoint(const std::string& kind) const {
        ButtonData* b = BuyButton(kind);
        if (!b) return {};
        ::Rect r = RectTransform::Of(*b->gameObject())->ScreenRect();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }

    Vec2 Screen(Vec2 world) const { return camera()->WorldToScreenPoint(world); }

    // Whether a tower of a footprint radius at a world point stands on buildable cells only, by
    // the level grid's own reading (the centre and the eight footprint points).
    bool FootprintBuildable(Vec2 at, float baseRadius) const {
        const std::string& grid = data()->BinaryGrid;
        const Vec2 map = data()->MapSize;
        if (!LevelGrid::IsBuildable(grid, at, map)) return false;
        for (int k = 0; k < 8; ++k) {
            float a = k * 0.7853982f;
            if (!LevelGrid::IsBuildable(grid, at + Vec2{baseRadius * std::cos(a), baseRadius * std::sin(a)}, map))
                return false;
        }
        return true;
    }

    // The first point of a coarse scan of the visible map, away from the bars, whose footprint
    // of a machine gun is buildable (or, with buildable false, whose centre is not), and farther
    // than `distance` units from each of `awayFrom`.
    std::optional<Vec2> FindPlace(bool buildable, const std::vector<Vec2>& awayFrom = {}, float distance = 4,
                                  float baseRadius = 1.625f) const {
        for (float y = -5; y <= 6; y += 0.5f)
            for (float x = -14; x <= 14; x += 0.5f) {
                Vec2 p{x, y};
                bool near = false;
                for (Vec2 q : awayFrom) near = near || (p - q).Length() <= distance;
                if (near) continue;
                if (buildable ? FootprintBuildable(p, baseRadius) : !LevelGrid::IsBuildable(data()->BinaryGrid, p, data()->MapSize))
                    return p;
            }
        return std::nullopt;
    }

    // Presses a buy button with a finger (or the mouse), moves to a world point in a few frames
    // and lets go there. Frames run one fixed step each.
    void DragBuy(const std::string& kind, Vec2 world, bool mouse = false, int moves = 4) {
        const Vec2 from = ButtonPoint(kind), to = Screen(world);
        if (mouse) {
            Frame([=](InputState& in) {
                in.MouseMove(from);
                in.MouseButtonDown(0);
            });
        } else {
            Frame([=](InputState& in) { in.TouchDown(0, from); });
        }
        for (int i = 1; i <= moves; ++i) {
            Vec2 p = from + (to - from) * (float(i) / moves);
            if (mouse) Frame([=](InputState& in) { in.MouseMove(p); });
            else Frame([=](InputState& in) { in.TouchMove(0, p); });
        }
        if (mouse) Frame([](InputState& in) { in.MouseButtonUp(0); });
        else Frame([=](InputState& in) { in.TouchUp(0, to); });
        Frames(2);
    }

    // The placed towers of the registry.
    std::vector<Tower*> PlacedTowers() const {
        std::vector<Tower*> out;
        for (const auto& [name, unit] : manager()->Dictionary_RuntimeTower)
            if (Tower* t = unit->_Tower()) out.push_back(t);
        return out;
    }

    // Every tower object in the scene, registered or not.
    int TowerObjectsInScene() const {
        int count = 0;
        for (GameObject* o : world.AllObjects())
            if (!o->IsDestroying() && o->GetComponent<Tower>()) ++count;
        return count;
    }
};
