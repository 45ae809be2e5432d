// Buying a tower: the buy button's press and the drag that places the new tower.
#include <algorithm>

#include "core/ButtonData.h"
#include "core/DataManager.h"
#include "core/EngineAudio.h"
#include "core/EngineDefine.h"
#include "core/Managers.h"
#include "engine/EventBus.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/input/Input.h"
#include "engine/scene/Camera.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "level/DataLevel.h"
#include "level/EngineLevel.h"
#include "towers/EngineTower.h"
#include "towers/Tower.h"

namespace {

// Keys 1 to 8 from both the main row and the keypad; 9 and 0 do not keep a drag going.
constexpr KeyCode kNumberKeys[] = {KeyCode::Alpha1,  KeyCode::Alpha2,  KeyCode::Alpha3,  KeyCode::Alpha4,
                                   KeyCode::Alpha5,  KeyCode::Alpha6,  KeyCode::Alpha7,  KeyCode::Alpha8,
                                   KeyCode::Keypad1, KeyCode::Keypad2, KeyCode::Keypad3, KeyCode::Keypad4,
                                   KeyCode::Keypad5, KeyCode::Keypad6, KeyCode::Keypad7, KeyCode::Keypad8};

// A finger on the screen or the primary mouse button.
bool PointerHeld() {
    for (int i = 0; i < Input::touchCount(); ++i) {
        TouchPhase phase = Input::GetTouch(i).phase;
        // A touch that has ended or been cancelled can still be listed for a frame, so its phase
        // decides and not the touch count.
        if (phase != TouchPhase::Ended && phase != TouchPhase::Canceled) return true;
    }
    return Input::GetMouseButton(0);
}

// Takes a pointer to the clip's member instead of its value, so the clip is read only once an
// audio engine is known to exist and callers need no check.
void PlaySound(const std::string EngineAudio::*clip) {
    if (EngineAudio* audio = Managers::engineAudio.Get()) audio->playSound(audio->*clip);
}

void ShowGrid(bool show) {
    if (DataLevel* data = Managers::dataLevel.Get())
        if (GameObject* grid = data->SpriteGrid.Get()) grid->SetActive(show);
}

// Ends a drag however its routine ends (a release, a fault, the manager's end): the kind can be
// bought again, the grid hides, and a tower still being dragged is thrown away.
struct DragRun {
    // A Ref and not a plain pointer, because this record may be destroyed after the manager has
    // gone.
    Ref<EngineTower> manager;
    std::string towerName;
    Ref<Tower> createdTower;
    bool finished = false;

    ~DragRun() {
        if (finished) return;
        if (EngineTower* m = manager.Get())
            if (TowerData* data = m->Dictionary_TowerData.Find(towerName)) data->isButtonPress = false;
        // Only a tower still in Initializing is destroyed; one that has moved on from that state
        // has been placed and stays.
        if (Tower* tower = createdTower.Get(); tower && tower->status() == UnitStatus::Initializing)
            GameObject::Destroy(tower->gameObject());
        ShowGrid(false);
    }
};

}  // namespace

bool EngineTower::NumberKeyHeld() {
    return std::any_of(std::begin(kNumberKeys), std::end(kNumberKeys), [](KeyCode k) { return Input::GetKey(k); });
}

// Starts the drag but charges nothing; the money is taken by TowerCreateHandler when the tower is
// dropped.
void EngineTower::ButtonClick_TOWER_BUY(const std::string& towerName) {
    EngineLevel* level = Managers::engineLevel.Get();
    if (!level || level->isOptions || level->isGameOver) return;
    TowerData* data = Dictionary_TowerData.Find(towerName);
    if (!data) return;
    ButtonData* button = data->btnData.Get();
    Button* control = button ? button->btn.Get() : nullptr;
    if (!control || !control->interactable() || data->isButtonPress) return;
    if (level->GetMoney() < data->Price) return;
    // Set before the routine starts, because the routine clears it on ending. Until then a second
    // press for this kind is refused, while other kinds can still be bought.
    data->isButtonPress = true;
    StartRoutine(RoutineCreatedTower(towerName));
    PlaySound(&EngineAudio::SOUND_BUILDING);
}

// The name is taken by value because the routine outlives the call that started it. Level and data
// manager pointers are fetched again after waiting, since either may change between frames.
Routine EngineTower::RoutineCreatedTower(std::string towerName) {
    Ref<EngineLevel> levelRef = Managers::engineLevel;
    EngineLevel* level = levelRef.Get();
    DataManager* dm = Managers::dataManager.Get();
    const bool canvasAnimate = dm && dm->UserData.EnableCanvasAnimate;
    const bool autoHidePanels = dm && dm->UserData.AutoHidePanels;
    const bool isPanelShow = level && level->isPanelShow;
    if (level) {
        if (canvasAnimate) {
            if (Animator* ac = level->hud.CanvasAC.Get(); ac && ac->HasParameter("isPanelRight"))
                ac->SetBool("isPanelRight", false);
        } else if (GameObject* panel = level->hud.Panel_Right.Get()) {
            panel->SetActive(false);
        }
    }
    // Lives in the routine's frame, so its destructor also runs when the routine is dropped in the
    // middle of a drag.
    DragRun run{this, towerName, nullptr};
    Ref<Tower>& createdTower = run.createdTower;
    ShowGrid(true);

    while (true) {
        level = levelRef.Get();
        Vec2 screen = PointerScreenPosition();
        Camera* camera = level ? level->CameraMain.Get() : nullptr;
        if (!camera) camera = Camera::main();
        Vec2 p = camera ? camera->ScreenToWorldPoint(screen) : screen;

        // Tested before anything is created or moved: a press released before the first pass makes
        // no tower, and on release the tower keeps the point of the last held frame.
        if (!NumberKeyHeld() && !PointerHeld()) break;

        if (!createdTower) {
            const std::string* templateName = Dictionary_TowerTemplate.Find(towerName);
            GameObject* object = templateName ? Templates::Instantiate(*templateName, p) : nullptr;
            Tower* tower = object ? object->GetComponent<Tower>() : nullptr;
            if (!tower) {
                Log::Error("tower manager: tower kind \"" + towerName + "\" has no template a tower is made from");
                if (object) GameObject::Destroy(object);
                // Leaves with no tower set, so the release code below skips the placement but
                // still frees the kind and hides the grid.
                break;
            }
            createdTower = tower;
            const TowerData* data = Dictionary_TowerData.Find(towerName);
            tower->UnitName = data ? data->Name : towerName;
            tower->Init();
            // Selected while still being placed; rightPanelHide leaves the selection alone as long
            // as the tower is in Initializing.
            selectedTower = tower;
            if (!Dictionary_RuntimeTower.empty())
                EventBus::Current().Broadcast(GameEventDefine::TOWER_BASE_RADIUS, true);
        }
        Tower* tower = createdTower.Get();
        if (!tower) break;
        // The drawn tower eases toward the pointer; the logical one is at the pointer.
        const float f = std::clamp(Time::unscaledDeltaTime() * 25.0f, 0.0f, 1.0f);
        Transform& t = tower->transform();
        // Moves by a share of the remaining gap: at 1/60 s a frame that is 25/60, about 0.42, and
        // from 0.04 s upwards the clamp makes it the whole gap, so a slow frame never overshoots.
        t.SetPosition(t.position() + (p - t.position()) * f);
        tower->VirtualPosition = p;
        CheckSetTowerOnMap(tower, true);
        if (autoHidePanels && level && !CheckContainsPanelWeapon(p)) level->PanelWeaponHide(true);
        co_await Wait::Frame();
    }

    // The release.
    level = levelRef.Get();
    dm = Managers::dataManager.Get();
    Tower* tower = createdTower.Get();
    // The drawn tower may still lag behind, so it is moved onto the logical position that was
    // tested.
    if (tower) tower->transform().SetPosition(tower->VirtualPosition);
    // The other towers' circles are hidden before TowerCreateHandler shows those of the new tower.
    // While paused they are left as they are.
    if (level && !level->isPause && !Dictionary_RuntimeTower.empty()) {
        EventBus::Current().Broadcast(GameEventDefine::TOWER_BASE_RADIUS, false);
        EventBus::Current().Broadcast(GameEventDefine::TOWER_RADIUS, false);
    }
    if (tower) {
        // The money may have fallen below the price while the tower was dragged (another tower
        // placed meanwhile): the drop is then refused like an invalid place, and nothing is charged.
        const float* price = tower->Dictionary_CurrentValue.Find("Price");
        // Cuts the price to a whole number just as the charge does, so a price of 120.9 needs 120.
        // Without a level or a price entry the drop is refused.
        const bool affordable = level && price && level->GetMoney() >= static_cast<int>(*price);
        if (affordable && CheckSetTowerOnMap(tower, true)) {
            TowerCreateHandler(tower, true);
            if (level && dm && dm->UserData.GameLog && status_ == ManagerStatus::Started)
                level->ToGameLog("build", tower->UnitName, tower->transform().position());
        } else {
            // When the money falls short, the placement test above is not run, so the circles get
            // the error colour here.
            if (!affordable) tower->setTowerRadiusColor(tower->radarError);
            PlaySound(&EngineAudio::SOUND_INVALID_SELECTED);
            GameObject::Destroy(tower->gameObject());
            if (selectedTower.Get() == tower) selectedTower = nullptr;
        }
    }
    // Brings the panels back only if they were showing when the drag began.
    if (level && autoHidePanels && isPanelShow) level->ShowPanels(true);
    if (TowerData* data = Dictionary_TowerData.Find(towerName)) data->isButtonPress = false;
    ShowGrid(false);
    // Set last, once the kind is free and the grid hidden, so the destructor does not repeat the
    // clean-up.
    run.finished = true;
}
