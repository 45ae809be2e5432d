/*
 * Drives the event system with pointers and checks which objects are hit and which events they
 * receive, in which order. Most tests build a canvas through UiWorld, attach components that write
 * into a shared Journal, send moves, presses and releases, and compare the whole journal, so a
 * missing, extra or misplaced event fails. Others ask for raycasts directly or feed the frame's
 * input and step the world. Pointers are told apart by id, and calls that name no id act as the
 * mouse.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixtures.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/UiSystem.h"

using Journal = std::vector<std::string>;

namespace {

// Refuses every pointer while `refuse` is set.
class Filter : public Component, public ICanvasRaycastFilter {
public:
    // Public so that a test can flip it between two raycasts on the same object.
    bool refuse = true;
    bool IsRaycastLocationValid(Vec2) override { return !refuse; }
};

// Takes only pointer downs.
class DownOnly : public Component, public IPointerDownHandler {
public:
    // Keeps a reference to the test's journal, so several handlers write into one list in the
    // order they are called.
    explicit DownOnly(Journal& j) : journal(j) {}
    void OnPointerDown(PointerEventData& e) override { journal.push_back("down " + std::to_string(e.pointerId)); }
    Journal& journal;
};

// Throws on every press.
class Thrower : public Component, public IPointerDownHandler {
public:
    // The parameter is unused: the throw comes before anything could be recorded, so a journal
    // entry can come only from another handler.
    void OnPointerDown(PointerEventData&) override { throw std::runtime_error("broken handler"); }
};

}  // namespace

// Siblings made later lie on top. Along x, Back covers -200 to 200, Middle -50 to 150, Glass -150
// to 150 and Late -180 to -120, which decides the expected name at each point.
TEST(UiEvents, TheTopmostRaycastTargetIsHitAndNonTargetsLetPointersThrough) {
    UiWorld ui;
    UiImage* back = ui.Image("Back", {0, 0}, {400, 400});
    UiImage* middle = ui.Image("Middle", {50, 0}, {200, 200});
    UiImage* glass = ui.Image("Glass", {0, 0}, {300, 300});  // drawn over both, takes no pointers
    glass->raycastTarget = false;
    UiImage* late = ui.Image("Late", {-150, 0}, {60, 60});
    GameObject* hidden = ui.Image("Hidden", {-150, 0}, {60, 60})->gameObject();
    hidden->SetActive(false);

    struct Case {
        Vec2 canvasPoint;
        const char* expected;
    };
    const Case cases[] = {
        {{100, 0}, "Middle"},  // overlapped by the glass, which passes it on
        {{-100, 0}, "Back"},   // only the back lies under it
        {{-150, 0}, "Late"},   // the last sibling is on top; the inactive one is not there
        {{0, 0}, "Middle"},    // on the middle one's left edge
        {{300, 0}, ""},        // outside everything
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        RaycastResult hit = ui.events->Raycast(UiWorld::Screen(c.canvasPoint));
        // A miss is turned into an empty name, so that hits and misses go through the same
        // comparison.
        EXPECT_EQ(hit.IsValid() ? hit.gameObject->name() : std::string(), c.expected);
    }
    // RaycastAll lists the hits from the top down and leaves Glass out altogether, although it
    // covers this point too.
    std::vector<RaycastResult> all = ui.events->RaycastAll(UiWorld::Screen({100, 0}));
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].gameObject->name(), "Middle");
    EXPECT_EQ(all[1].gameObject->name(), "Back");
    (void)back;
    (void)middle;
    (void)late;
}

// Three ways to let a pointer through to Back, each on an image of its own. The switches are
// flipped with no step in between, so each raycast has to read their current values.
TEST(UiEvents, RaycastFiltersCanvasGroupsAndMasksLetPointersThrough) {
    UiWorld ui;
    ui.Image("Back", {0, 0}, {600, 400});
    UiImage* filtered = ui.Image("Filtered", {-200, 0}, {100, 100});
    auto* filter = filtered->gameObject()->AddComponent<Filter>();
    UiImage* grouped = ui.Image("Grouped", {0, 0}, {100, 100});
    auto* group = grouped->gameObject()->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    UiImage* viewport = ui.Image("Viewport", {200, 0}, {100, 100});
    viewport->gameObject()->AddComponent<Mask>();
    // The position is relative to the viewport, so Inside covers y from 10 to 110 while the mask
    // ends at 50. At y = 30 both agree; at y = 80 only Inside's own rectangle contains the point.
    ui.Image("Inside", {0, 60}, {100, 100}, &viewport->transform());  // half of it sticks out above

    auto hitAt = [&](Vec2 p) {
        RaycastResult hit = ui.events->Raycast(UiWorld::Screen(p));
        return hit.IsValid() ? hit.gameObject->name() : std::string();
    };
    EXPECT_EQ(hitAt({-200, 0}), "Back");
    filter->refuse = false;
    EXPECT_EQ(hitAt({-200, 0}), "Filtered");
    EXPECT_EQ(hitAt({0, 0}), "Back");
    group->blocksRaycasts = true;
    EXPECT_EQ(hitAt({0, 0}), "Grouped");
    EXPECT_EQ(hitAt({200, 30}), "Inside");
    EXPECT_EQ(hitAt({200, 80}), "Back");  // clipped away by the viewport's mask
}

TEST(UiEvents, AClickSendsEnterDownUpClickExitToTheFirstHandlerUpTheChain) {
    UiWorld ui;
    Journal journal;
    // The panel has a rectangle but no graphic, so it cannot be what the raycast hits; it gets its
    // events through the icon.
    RectTransform* panel = ui.Rect("Panel", {0, 0}, {300, 300});
    panel->gameObject()->AddComponent<EventJournal>(journal, "panel");
    UiImage* icon = ui.Image("Icon", {0, 0}, {50, 50}, &panel->transform());
    // The icon has no handler of its own: the events climb to the panel.
    Vec2 p = UiWorld::Screen({0, 0});
    ui.Move(p);
    ui.Down(p);
    ui.Up(p);
    // The mouse stays inside after its release, so the exit needs this move out of the panel,
    // which ends 150 units from the centre.
    ui.Move(UiWorld::Screen({400, 300}));
    EXPECT_EQ(journal, (Journal{"panel.enter", "panel.down", "panel.up", "panel.click", "panel.exit"}));
    // Only controls select themselves on a press.
    EXPECT_EQ(ui.events->currentSelectedGameObject(), nullptr);
    (void)icon;

    // A touch enters with its press and exits with its release.
    journal.clear();
    // The same five events without a move away: for a touch, the release itself ends the hover.
    ui.Click(p, 0);
    EXPECT_EQ(journal, (Journal{"panel.enter", "panel.down", "panel.up", "panel.click", "panel.exit"}));
}

TEST(UiEvents, ReleasingElsewhereGivesNoClick) {
    UiWorld ui;
    Journal journal;
    ui.Image("A", {-100, 0}, {100, 100})->gameObject()->AddComponent<EventJournal>(journal, "a");
    ui.Image("B", {100, 0}, {100, 100})->gameObject()->AddComponent<EventJournal>(journal, "b");
    ui.Down(UiWorld::Screen({-100, 0}), 3);
    // The release goes to A, which took the press, and not to B under the pointer. B gets no enter
    // either, since the finger is gone once it lifts.
    ui.Up(UiWorld::Screen({100, 0}), 3);
    EXPECT_EQ(journal, (Journal{"a.enter", "a.down", "a.up", "a.exit"}));
}

TEST(UiEvents, ADragPastTheThresholdBeginsDragsAndDropsOnTheObjectUnderThePointer) {
    UiWorld ui;
    Journal journal;
    ui.Image("Item", {-200, 0}, {100, 100})->gameObject()->AddComponent<EventJournal>(journal, "item");
    ui.Image("Slot", {200, 0}, {100, 100})->gameObject()->AddComponent<EventJournal>(journal, "slot");
    // Set here so that the distances of 5 and 15 pixels below fall on either side of it whatever
    // the default is.
    ui.events->pixelDragThreshold = 10;

    ui.Down(UiWorld::Screen({-200, 0}), 0);
    ui.Move(UiWorld::Screen({-195, 0}), 0);  // 5 pixels: still a press
    EXPECT_EQ(journal, (Journal{"item.enter", "item.down"}));
    // Crossing the threshold sends begin-drag and the first drag within this one move.
    ui.Move(UiWorld::Screen({-185, 0}), 0);  // 15 pixels from the press: a drag
    // Hover is brought up to date before the drag is passed on: the item's exit and the slot's
    // enter come ahead of the item's second drag. The item goes on getting drags although the
    // pointer has left it.
    ui.Move(UiWorld::Screen({200, 0}), 0);   // over the slot
    ui.Up(UiWorld::Screen({200, 0}), 0);
    // The item takes both the press and the drag, so its pointer up waits for the release; the
    // drop goes to the slot before the item's drag ends.
    EXPECT_EQ(journal, (Journal{"item.enter", "item.down", "item.begin-drag", "item.drag", "item.exit", "slot.enter",
                                "item.drag", "item.up", "slot.drop", "item.end-drag", "slot.exit"}));
}

TEST(UiEvents, ADragPassesItsMovementAndPressPosition) {
    UiWorld ui;
    struct Dragger : Component, IDragHandler, IBeginDragHandler {
        std::vector<Vec2> deltas;
        Vec2 press;
        // An id the test never sends, so the check for 2 at the end also shows that OnDrag ran.
        int id = -99;
        // Copies the press position as the drag begins; by then the pointer has already moved on
        // from it.
        void OnBeginDrag(PointerEventData& e) override { press = e.pressPosition; }
        void OnDrag(PointerEventData& e) override {
            deltas.push_back(e.delta);
            id = e.pointerId;
            // The first drag is let through without the flag, as it comes in the same move that
            // starts the drag; from the second on it has to be set.
            EXPECT_TRUE(e.dragging || deltas.size() == 1);
        }
    };
    // As large as the screen, so the pointer never leaves the object during the drag.
    auto* d = ui.Image("Map", {0, 0}, {1280, 720})->gameObject()->AddComponent<Dragger>();
    ui.Down({100, 100}, 2);
    ui.Move({120, 100}, 2);
    ui.Move({120, 130}, 2);
    ui.Up({120, 130}, 2);
    EXPECT_EQ(d->press, Vec2(100, 100));
    // Each delta is measured from the previous position, not from the press: (120, 130) gives (0,
    // 30) after (120, 100), and not (20, 30).
    EXPECT_EQ(d->deltas, (std::vector<Vec2>{{20, 0}, {0, 30}}));
    EXPECT_EQ(d->id, 2);
}

TEST(UiEvents, HoverEntersAndExitsEveryObjectBetweenTheOldAndTheNewTarget) {
    UiWorld ui;
    Journal journal;
    RectTransform* panel = ui.Rect("Panel", {0, 0}, {600, 300});
    panel->gameObject()->AddComponent<EventJournal>(journal, "panel");
    UiImage* a = ui.Image("A", {-150, 0}, {100, 100}, &panel->transform());
    a->gameObject()->AddComponent<EventJournal>(journal, "a");
    UiImage* b = ui.Image("B", {150, 0}, {100, 100}, &panel->transform());
    b->gameObject()->AddComponent<EventJournal>(journal, "b");
    ui.Image("Outside", {0, 300}, {100, 100})->gameObject()->AddComponent<EventJournal>(journal, "outside");

    // Enter runs from the innermost object outwards, so A hears it before the panel that holds it.
    ui.Move(UiWorld::Screen({-150, 0}));
    ui.Move(UiWorld::Screen({150, 0}));  // from A to B: the shared panel stays entered
    // Now nothing is shared between the old and the new target, so B and then the panel exit
    // before Outside is entered.
    ui.Move(UiWorld::Screen({0, 300}));
    ui.Move(UiWorld::Screen({0, 300}));  // no change, no event
    EXPECT_EQ(journal, (Journal{"a.enter", "panel.enter", "a.exit", "b.enter", "b.exit", "panel.exit", "outside.enter"}));
}

TEST(UiEvents, PressingAnotherControlMovesTheSelectionAndEmptySpaceClearsIt) {
    UiWorld ui;
    Journal journal;
    auto* first = ui.Image("First", {-100, 0}, {100, 100})->gameObject()->AddComponent<Button>();
    first->gameObject()->AddComponent<EventJournal>(journal, "first");
    auto* second = ui.Image("Second", {100, 0}, {100, 100})->gameObject()->AddComponent<Button>();
    second->gameObject()->AddComponent<EventJournal>(journal, "second");

    ui.Click(UiWorld::Screen({-100, 0}), 0);
    EXPECT_EQ(ui.events->currentSelectedGameObject(), first->gameObject());
    EXPECT_EQ(first->currentSelectionState(), Selectable::SelectionState::Selected);
    ui.Click(UiWorld::Screen({100, 0}), 0);
    EXPECT_EQ(ui.events->currentSelectedGameObject(), second->gameObject());
    EXPECT_EQ(first->currentSelectionState(), Selectable::SelectionState::Normal);
    // No image lies here, so the press has no target and the selection is cleared instead of
    // moved.
    ui.Click(UiWorld::Screen({500, 300}), 0);
    EXPECT_EQ(ui.events->currentSelectedGameObject(), nullptr);
    Journal selection;
    // "deselect" contains "select", so one search keeps both kinds and drops the presses and
    // hovers.
    for (const std::string& e : journal)
        if (e.find("select") != std::string::npos) selection.push_back(e);
    // The old control is told before the new one, so no two controls are selected at the same
    // time.
    EXPECT_EQ(selection, (Journal{"first.select", "first.deselect", "second.select", "second.deselect"}));

    // A control that stops taking input gives up the selection.
    ui.Click(UiWorld::Screen({100, 0}), 0);
    // The selection has to be gone as soon as the call returns, with no step or further pointer
    // event.
    second->SetInteractable(false);
    EXPECT_EQ(ui.events->currentSelectedGameObject(), nullptr);
}

// Each finger keeps its own pointer data, reachable by id from its press to its release. Releasing
// finger 0 removes its data and leaves finger 1 as it was.
TEST(UiEvents, TwoFingersAreFollowedApart) {
    UiWorld ui;
    Journal journal;
    ui.Image("Left", {-300, 0}, {200, 200})->gameObject()->AddComponent<DownOnly>(journal);
    ui.Image("Right", {300, 0}, {200, 200})->gameObject()->AddComponent<DownOnly>(journal);
    ui.Down(UiWorld::Screen({-300, 0}), 0);
    ui.Down(UiWorld::Screen({300, 0}), 1);
    EXPECT_EQ(journal, (Journal{"down 0", "down 1"}));
    ASSERT_NE(ui.events->GetPointer(0), nullptr);
    ASSERT_NE(ui.events->GetPointer(1), nullptr);
    EXPECT_EQ(ui.events->GetPointer(1)->pointerPress->name(), "Right");
    EXPECT_TRUE(ui.events->IsPointerOverGameObject(0));
    ui.Up(UiWorld::Screen({-300, 0}), 0);
    EXPECT_EQ(ui.events->GetPointer(0), nullptr);
    EXPECT_FALSE(ui.events->IsPointerOverGameObject(0));
    EXPECT_NE(ui.events->GetPointer(1), nullptr);
}

TEST(UiEvents, IsPointerOverGameObjectFollowsTheMouseOverPanels) {
    UiWorld ui;
    // Covers y from -360 to -240, the bottom strip of the screen. It has no handler, yet a plain
    // image is enough to count as being under the pointer.
    ui.Image("Panel", {0, -300}, {1280, 120});
    ui.Move(UiWorld::Screen({0, -300}));
    EXPECT_TRUE(ui.events->IsPointerOverGameObject());
    ui.Move(UiWorld::Screen({0, 0}));
    EXPECT_FALSE(ui.events->IsPointerOverGameObject());
}

// Goes through InputState and World::Step instead of calling the event system. BeginFrame
// separates the frames, so the press and the release land in different steps.
TEST(UiEvents, TheFramesInputDrivesTheMouseAndTheFingers) {
    UiWorld ui;
    Journal journal;
    auto* button = ui.Image("Button", {0, 0}, {200, 100})->gameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    button->gameObject()->AddComponent<EventJournal>(journal, "b");
    Vec2 p = UiWorld::Screen({0, 0});

    // The mouse hovers, then its left button acts as the first finger.
    ui.input.MouseMove(p);
    ui.world.Step(1.0 / 60);
    ui.input.BeginFrame();
    ui.input.MouseButtonDown(0);
    ui.world.Step(1.0 / 60);
    ui.input.BeginFrame();
    ui.input.MouseButtonUp(0);
    ui.world.Step(1.0 / 60);
    ui.input.BeginFrame();
    ui.world.Step(1.0 / 60);
    EXPECT_EQ(clicks, 1);
    // The press turns the hovering mouse into a finger: the hover ends with an exit, the finger
    // enters and presses, and its release exits. The last enter is the mouse hovering again, as it
    // has not moved away.
    EXPECT_EQ(journal, (Journal{"b.enter", "b.exit", "b.enter", "b.select", "b.down", "b.up", "b.click", "b.exit",
                                "b.enter"}));

    // A finger of its own.
    journal.clear();
    // Moves the mouse off the button first. Otherwise its hover events would mix with the
    // finger's; the exit this causes is dropped by the second clear.
    ui.input.MouseMove({0, 0});
    ui.input.BeginFrame();
    ui.world.Step(1.0 / 60);
    journal.clear();
    ui.input.BeginFrame();
    ui.input.TouchDown(4, p);
    ui.world.Step(1.0 / 60);
    ui.input.BeginFrame();
    ui.input.TouchUp(4, p);
    ui.world.Step(1.0 / 60);
    EXPECT_EQ(clicks, 2);
    // There is no select this time, because the button still holds the selection from the mouse
    // click.
    EXPECT_EQ(journal, (Journal{"b.enter", "b.down", "b.up", "b.click", "b.exit"}));
}

TEST(UiEvents, AHandlerThatThrowsIsLoggedAndTheOthersStillRun) {
    UiWorld ui;
    Journal journal;
    GameObject* o = ui.Image("Both", {0, 0}, {100, 100})->gameObject();
    // Added before DownOnly, so that the exception comes while another handler on the same object
    // is still waiting.
    o->AddComponent<Thrower>();
    o->AddComponent<DownOnly>(journal);
    Log::SetQuiet(true);
    // The counter belongs to the whole program, so the test compares against its value before the
    // press instead of against zero. Errors are counted while the log is quiet as well.
    int errors = Log::ErrorCount();
    ui.Down(UiWorld::Screen({0, 0}), 0);
    Log::SetQuiet(false);
    EXPECT_EQ(Log::ErrorCount(), errors + 1);
    EXPECT_NE(Log::LastError().find("\"Both\""), std::string::npos);
    EXPECT_EQ(journal, (Journal{"down 0"}));
}

TEST(UiEvents, WorldCanvasesAreHitThroughTheWorldView) {
    UiWorld ui;
    // A tower's canvas: 2 x 2 world units at (10, 5), seen by a camera of 100 pixels per unit.
    GameObject* tower = ui.world.CreateObject("CanvasTower");
    tower->transform().SetPosition({10, 5});
    auto* canvas = tower->AddComponent<Canvas>();
    canvas->renderMode = Canvas::RenderMode::WorldSpace;
    canvas->rectTransform().sizeDelta = {2, 2};
    GameObject* tap = ui.world.CreateObject("ButtonCollider", &tower->transform());
    auto* rt = tap->AddComponent<RectTransform>();
    rt->Stretch();
    tap->AddComponent<UiImage>();
    Vec2 cameraAt{10, 5};
    // The world's y points up and the screen's down, hence the minus sign. World (11, 5) becomes
    // (740, 360), and toWorld turns it back.
    auto toScreen = [&](Vec2 w) { return Vec2{640 + (w.x - cameraAt.x) * 100, 360 - (w.y - cameraAt.y) * 100}; };
    auto toWorld = [&](Vec2 s) { return Vec2{cameraAt.x + (s.x - 640) / 100, cameraAt.y - (s.y - 360) / 100}; };

    EXPECT_FALSE(ui.events->Raycast({640, 360}).IsValid());  // no view yet: world canvases take nothing
    ui.events->worldView = {toScreen, toWorld};
    EXPECT_EQ(ui.events->RaycastAll({640, 360}).size(), 1u);
    // Two units at 100 pixels each make the canvas 200 pixels wide around 640, from 540 to 740:
    // 730 is inside and 750 is outside.
    EXPECT_EQ(ui.events->Raycast({730, 360}).gameObject.Get(), tap);
    EXPECT_FALSE(ui.events->Raycast({750, 360}).IsValid());

    // A screen canvas draws over the world, so its panels win.
    ui.Image("Panel", {0, 0}, {100, 100});
    EXPECT_EQ(ui.events->Raycast({640, 360}).gameObject->name(), "Panel");
    ::Rect s = rt->ScreenRect();
    EXPECT_NEAR(s.x, 540, 1e-3f);
    EXPECT_NEAR(s.width, 200, 1e-3f);
}

// Builds its world by hand because the order of creation matters: the probe has to exist before
// the event system.
TEST(UiEvents, InstalledInTheWorldTheFramesPointersAreHandledBeforeAnyUpdate) {
    // A component made before the event system updates first; it still sees this frame's click.
    struct Probe : Component {
        const bool* clicked = nullptr;
        std::vector<bool> seen;
        // Records one value per step, which shows whether the click had arrived by the time this
        // Update ran.
        void Update() override { seen.push_back(*clicked); }
    };
    InputState input;
    input.SetScreenSize(1280, 720);
    Input::SetState(&input);
    {
        // The world lives in an inner block, so it is destroyed while the input state is still
        // set.
        World world;
        WorldScope scope(world);
        UiSystem::Install(world);
        bool clicked = false;
        auto* probe = world.CreateObject("Probe")->AddComponent<Probe>();
        probe->clicked = &clicked;
        GameObject* canvas = world.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        world.CreateObject("EventSystem")->AddComponent<EventSystem>();
        GameObject* b = world.CreateObject("Button", &canvas->transform());
        b->AddComponent<RectTransform>()->sizeDelta = {200, 100};
        b->AddComponent<UiImage>();
        b->AddComponent<Button>()->onClick.AddListener([&] { clicked = true; });

        input.BeginFrame();
        input.TouchDown(0, {640, 360});
        world.Step(1.0 / 60);
        input.BeginFrame();
        input.TouchUp(0, {640, 360});
        world.Step(1.0 / 60);
        // The first step has only the press. The click comes with the release in the second and
        // must be there before Update; handled after it, the list would read false, false.
        EXPECT_EQ(probe->seen, (std::vector<bool>{false, true}));
    }
    Input::SetState(nullptr);
}
