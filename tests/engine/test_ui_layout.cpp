/*
 * Checks where layout groups put their children, how size requests are met, and how a canvas
 * follows changes to its tree. Every test builds rectangles under a UiWorld canvas and calls
 * UpdateLayout directly, with no world step, then reads the rectangles or the list of drawn
 * elements it returns. Expected child rectangles are relative to the group's centre with y up, so
 * a 400 x 100 group spans -200 to 200 and -50 to 50.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "UiFixtures.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace {

// A child's rectangle in its group's own units: lower-left corner and size.
::Rect InParent(const RectTransform& child) {
    ::Rect r = child.rect();
    // The child's own rectangle is measured from its pivot, so adding the local position moves it
    // into the parent's units. A 50 x 30 child with a centred pivot at (-165, 30) has its corner
    // at (-190, 15).
    Vec2 at = child.transform().localPosition();
    return {at.x + r.x, at.y + r.y, r.width, r.height};
}

}  // namespace

TEST(UiLayout, GroupsPlaceTheirChildren) {
    struct Case {
        const char* what;
        Vec2 groupSize;
        std::function<void(GameObject&)> make;
        std::vector<Vec2> childSizes;
        std::vector<::Rect> expected;
    };
    auto padded = [](LayoutGroup& g) {
        // The first two numbers are the sides, the last two the top and bottom.
        g.padding = {10, 10, 5, 5};
    };
    // Sizes that differ in both directions, so that a wrong alignment or order shows in the
    // numbers.
    const std::vector<Vec2> three{{50, 30}, {80, 40}, {60, 20}};
    const Case cases[] = {
        {"row from the upper left", {400, 100},
         [&](GameObject& o) {
             // The row starts at -200 + 10 = -190 and its top is 50 - 5 = 45, so the 30 high child
             // sits at y = 15. The next one starts at -190 + 50 + 10 = -130.
             auto* g = o.AddComponent<HorizontalLayoutGroup>();
             padded(*g);
             g->spacing = 10;
             g->childForceExpandWidth = g->childForceExpandHeight = false;
         },
         three,
         {{-190, 15, 50, 30}, {-130, 5, 80, 40}, {-40, 25, 60, 20}}},
        {"row in the middle", {400, 100},
         [&](GameObject& o) {
             // The children and two gaps take 50 + 80 + 60 + 20 = 210, so the row starts at -105.
             // Across the row each child is centred by itself.
             auto* g = o.AddComponent<HorizontalLayoutGroup>();
             padded(*g);
             g->spacing = 10;
             g->childAlignment = TextAnchor::MiddleCenter;
             g->childForceExpandWidth = g->childForceExpandHeight = false;
         },
         three,
         {{-105, -15, 50, 30}, {-45, -20, 80, 40}, {45, -10, 60, 20}}},
        {"row sharing the width", {400, 100},
         [&](GameObject& o) {
             // The force-expand flags keep their defaults here. Of 400, the padding takes 20 and
             // the gaps 20; the remaining 360 make 120 for each child, whatever size it had, and
             // the height is 100 - 10 = 90.
             auto* g = o.AddComponent<HorizontalLayoutGroup>();
             padded(*g);
             g->spacing = 10;
             g->childControlWidth = g->childControlHeight = true;
         },
         three,
         {{-190, -45, 120, 90}, {-60, -45, 120, 90}, {70, -45, 120, 90}}},
        {"column centred across", {400, 300},
         [&](GameObject& o) {
             // Runs downwards from 150 - 5 = 145: the first child's bottom is at 115, the second's
             // at 115 - 10 - 40 = 65.
             auto* g = o.AddComponent<VerticalLayoutGroup>();
             padded(*g);
             g->spacing = 10;
             g->childAlignment = TextAnchor::UpperCenter;
             g->childForceExpandWidth = g->childForceExpandHeight = false;
         },
         three,
         {{-25, 115, 50, 30}, {-40, 65, 80, 40}, {-30, 35, 60, 20}}},
        {"grid filling rows", {400, 300},
         [](GameObject& o) {
             // Three cells with gaps need 320 of the 400 units and four would need 430, so the
             // fourth child starts a new row, 60 lower. The children's own size of 1 x 1 gives way
             // to the cell size.
             auto* g = o.AddComponent<GridLayoutGroup>();
             g->cellSize = {100, 50};
             g->spacing = {10, 10};
         },
         std::vector<Vec2>(5, Vec2{1, 1}),
         {{-200, 100, 100, 50}, {-90, 100, 100, 50}, {20, 100, 100, 50}, {-200, 40, 100, 50}, {-90, 40, 100, 50}}},
        {"grid of two columns in the middle", {400, 300},
         [](GameObject& o) {
             // Three cells in two columns form a block of 210 x 110, centred as a whole: it starts
             // at x = -105 and its top is at 55. The lone cell of the second row stays at the
             // left.
             auto* g = o.AddComponent<GridLayoutGroup>();
             g->cellSize = {100, 50};
             g->spacing = {10, 10};
             g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
             g->constraintCount = 2;
             g->childAlignment = TextAnchor::MiddleCenter;
         },
         std::vector<Vec2>(3, Vec2{1, 1}),
         {{-105, 5, 100, 50}, {5, 5, 100, 50}, {-105, -55, 100, 50}}},
        {"grid from the lower-right corner", {400, 300},
         [](GameObject& o) {
             // The start corner turns the filling order, not the block: the three cells still lie
             // at the upper left, from -200 to 100, but the first child takes the rightmost one.
             auto* g = o.AddComponent<GridLayoutGroup>();
             g->cellSize = {100, 50};
             g->startCorner = GridLayoutGroup::Corner::LowerRight;
         },
         std::vector<Vec2>(3, Vec2{1, 1}),
         {{0, 100, 100, 50}, {-100, 100, 100, 50}, {-200, 100, 100, 50}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each case, so no group or child carries over.
        UiWorld ui;
        RectTransform* group = ui.Rect("Group", {0, 0}, c.groupSize);
        c.make(*group->gameObject());
        std::vector<RectTransform*> children;
        // All children start at the same spot, which no case expects, so a group that fails to
        // move them is noticed.
        for (size_t i = 0; i < c.childSizes.size(); ++i)
            children.push_back(ui.Rect("Child" + std::to_string(i), {33, 44}, c.childSizes[i], &group->transform()));
        // An inactive child and one that ignores the layout take no place.
        ui.Rect("Inactive", {0, 0}, {500, 500}, &group->transform())->gameObject()->SetActive(false);
        // Large enough to push its siblings far off if it were counted, and placed at (7, 8) to
        // show that the group leaves it alone.
        RectTransform* ignored = ui.Rect("Ignored", {7, 8}, {500, 500}, &group->transform());
        ignored->gameObject()->AddComponent<LayoutElement>()->ignoreLayout = true;
        ui.canvas->UpdateLayout();
        for (size_t i = 0; i < children.size(); ++i) {
            SCOPED_TRACE(i);
            ::Rect r = InParent(*children[i]);
            EXPECT_NEAR(r.x, c.expected[i].x, 1e-3f);
            EXPECT_NEAR(r.y, c.expected[i].y, 1e-3f);
            EXPECT_NEAR(r.width, c.expected[i].width, 1e-3f);
            EXPECT_NEAR(r.height, c.expected[i].height, 1e-3f);
        }
        EXPECT_EQ(ignored->anchoredPosition, Vec2(7, 8));
    }
}

TEST(UiLayout, LayoutElementsAskForSizesAndShareWhatIsLeft) {
    UiWorld ui;
    RectTransform* row = ui.Rect("Row", {0, 0}, {400, 50});
    auto* g = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
    g->childControlWidth = true;
    // Keeps the spare width for the children that ask for it through flexibleWidth.
    g->childForceExpandWidth = false;
    RectTransform* fixed = ui.Rect("Fixed", {}, {10, 10}, &row->transform());
    fixed->gameObject()->AddComponent<LayoutElement>()->preferredWidth = 100;
    RectTransform* flexible = ui.Rect("Flexible", {}, {10, 10}, &row->transform());
    auto* e = flexible->gameObject()->AddComponent<LayoutElement>();
    e->preferredWidth = 50;
    e->flexibleWidth = 1;
    ui.canvas->UpdateLayout();
    EXPECT_FLOAT_EQ(fixed->size().x, 100);
    // The preferred widths take 100 + 50 of 400. The remaining 250 all go to the one flexible
    // child, making 300, and it starts right after Fixed at -200 + 100 = -100.
    EXPECT_FLOAT_EQ(flexible->size().x, 300);
    EXPECT_FLOAT_EQ(InParent(*flexible).x, -100);
}

TEST(UiLayout, AContentSizeFitterGrowsWithItsRows) {
    UiWorld ui;
    // Starts 10 high, far less than the rows need, so the expected 195 can come only from the
    // fitter. The width has no fit mode set and stays at 300.
    RectTransform* content = ui.Rect("Content", {0, 0}, {300, 10}, nullptr, {0.5f, 1}, {0.5f, 1});
    auto* g = content->gameObject()->AddComponent<VerticalLayoutGroup>();
    g->padding = {0, 0, 10, 10};
    g->spacing = 5;
    g->childForceExpandHeight = false;
    content->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < 4; ++i) ui.Rect("Row" + std::to_string(i), {}, {300, 40}, &content->transform());
    ui.canvas->UpdateLayout();
    EXPECT_FLOAT_EQ(content->size().y, 10 + 4 * 40 + 3 * 5 + 10);
    EXPECT_FLOAT_EQ(content->size().x, 300);
}

// A canvas keeps the list of its tree between passes: every change of the tree's shape made
// between two passes shows in the second, and the rectangles' own fields are read every pass.
TEST(UiLayout, ALaidOutTreeSeesEveryChangeOfItsShape) {
    // A panel with two images and, under an object without a rectangle (or two of them), a third.
    struct Tree {
        UiWorld ui;
        RectTransform* panel = nullptr;
        UiImage *a = nullptr, *b = nullptr;
        GameObject *plain = nullptr, *plainer = nullptr;
        // Without twoPlain both pointers name the same object, so plainer can be used in either
        // shape. The plain objects have no rectangle, and the canvas has to look through them to
        // find Deep.
        explicit Tree(bool twoPlain) {
            panel = ui.Rect("Panel", {0, 0}, {400, 400});
            a = ui.Image("A", {-100, 0}, {50, 50}, &panel->transform());
            b = ui.Image("B", {100, 0}, {50, 50}, &panel->transform());
            plain = plainer = ui.world.CreateObject("Plain", &panel->transform());
            if (twoPlain) plainer = ui.world.CreateObject("Plainer", &plain->transform());
            ui.Image("Deep", {0, 100}, {50, 50}, &plainer->transform());
        }
        // Runs a layout pass and copies the names in drawing order: a parent comes before its
        // children, and siblings follow in their order.
        std::vector<std::string> Drawn() {
            std::vector<std::string> names;
            for (const Canvas::Element& e : ui.canvas->UpdateLayout()) names.push_back(e.graphic->gameObject()->name());
            return names;
        }
    };
    // Each change is made with no world step before the next pass, so even a destroyed image has
    // to be missing from the list at once.
    const struct {
        const char* change;
        bool twoPlain;
        std::function<void(Tree&)> make;
        std::vector<std::string> drawn;
    } cases[] = {
        {"nothing", false, [](Tree&) {}, {"A", "B", "Deep"}},
        {"an image hidden", false, [](Tree& t) { t.a->gameObject()->SetActive(false); }, {"B", "Deep"}},
        {"an image hidden and shown", false,
         [](Tree& t) {
             // The pass in the middle makes the canvas take up the tree without A; showing A again
             // must then bring it back in its old place.
             t.a->gameObject()->SetActive(false);
             t.Drawn();
             t.a->gameObject()->SetActive(true);
         },
         {"A", "B", "Deep"}},
        {"a graphic disabled", false, [](Tree& t) { t.b->SetEnabled(false); }, {"A", "Deep"}},
        {"an image moved to the end", false, [](Tree& t) { t.a->transform().SetAsLastSibling(); }, {"B", "Deep", "A"}},
        {"an image moved under another", false, [](Tree& t) { t.a->transform().SetParent(&t.b->transform()); },
         {"B", "A", "Deep"}},
        {"an image destroyed", false, [](Tree& t) { t.ui.world.Destroy(t.b->gameObject()); }, {"A", "Deep"}},
        {"an image added", false, [](Tree& t) { t.ui.Image("C", {0, -100}, {50, 50}, &t.panel->transform()); },
         {"A", "B", "Deep", "C"}},
        {"a plain object hidden", false, [](Tree& t) { t.plain->SetActive(false); }, {"A", "B"}},
        {"a plain object two deep hidden", true, [](Tree& t) { t.plainer->SetActive(false); }, {"A", "B"}},
        {"an image moved under a plain object two deep", true,
         [](Tree& t) { t.a->transform().SetParent(&t.plainer->transform()); }, {"B", "Deep", "A"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        Tree tree(c.twoPlain);
        // Lets the canvas build its list first. Without this pass the one after the change would
        // be the first, and a stale list could not show.
        tree.Drawn();
        c.make(tree);
        EXPECT_EQ(tree.Drawn(), c.drawn);
    }

    Tree tree(false);
    tree.Drawn();
    // Changes a field of the rectangle and not the tree's shape, so the kept list stays valid but
    // the position must still be read again.
    tree.a->rectTransform().anchoredPosition = {-150, 20};
    const Canvas::Element& moved = tree.ui.canvas->UpdateLayout().front();
    EXPECT_EQ(moved.graphic, tree.a);
    // The origin counts from the lower-left corner of the 1280 x 720 canvas with y up, so the new
    // position (-150, 20) gives (490, 380).
    EXPECT_FLOAT_EQ(moved.origin.x, 640 - 150);
    EXPECT_FLOAT_EQ(moved.origin.y, 360 + 20);
}
