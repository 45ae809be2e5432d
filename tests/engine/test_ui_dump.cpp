/*
 * Checks the UI's JSON state dump and the meshes built for images. The dump test fills a small
 * canvas, steps the world once and then looks up entries by object name. The mesh tests need no
 * world or canvas: they call BuildMesh on a bare UiImage and measure the triangles it hands back.
 * Canvas points count from the screen's centre with y up, while the dumped screen rectangle counts
 * from the top-left corner with y down.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "UiFixtures.h"
#include "engine/ui/Button.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiStateDump.h"
#include "engine/ui/UiSystem.h"

namespace {

// Gives the first entry of that name, or null when there is none. The pointer leads into the
// caller's JSON, so it holds only as long as that JSON does.
const nlohmann::json* Entry(const nlohmann::json& ui, const std::string& name) {
    for (const auto& e : ui)
        if (e["name"] == name) return &e;
    return nullptr;
}

// The area covered by a mesh's triangles, in its own units.
float Area(const std::vector<UiVertex>& v, const std::vector<int>& idx) {
    // Half the absolute cross product of two sides is a triangle's area, so the winding order
    // makes no difference. Overlapping triangles would count twice and push the sum above the
    // expected share.
    float area = 0;
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        Vec2 a = v[idx[i]].position, b = v[idx[i + 1]].position, c = v[idx[i + 2]].position;
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    return area;
}

}  // namespace

TEST(UiDump, ListsWhatThePlayerSees) {
    UiWorld ui;
    UiSystem::Install(ui.world);
    GameObject* label = ui.Rect("label_Info_Wave", {0, 200}, {400, 40})->gameObject();
    auto* text = label->AddComponent<Text>();
    text->text = "Wave <color=#ffa500ff>3</color> of 20";
    label->AddComponent<Shadow>();
    // Switched off, yet still part of the count of two at the end: the lookup for Shadow finds an
    // Outline as well, enabled or not.
    label->AddComponent<Outline>()->SetEnabled(false);

    // The button's object holds no Text. The "Resume" expected in its entry comes from the child
    // named Label.
    UiImage* back = ui.Image("Button_ResumeGame", {0, 0}, {200, 60});
    auto* button = back->gameObject()->AddComponent<Button>();
    ui.Rect("Label", {0, 0}, {200, 60}, &back->transform())->gameObject()->AddComponent<Text>()->text = "Resume";
    button->SetInteractable(false);

    UiImage* box = ui.Image("ShowPathToggle", {-300, 0}, {40, 40});
    box->gameObject()->AddComponent<Toggle>()->SetIsOn(true);
    auto* slider = ui.Rect("SliderSpeed", {300, 0}, {200, 20})->gameObject()->AddComponent<Slider>();
    slider->SetMaxValue(4);
    slider->SetValue(2);
    UiImage* ring = ui.Image("progressUpgradeStatus", {0, -200}, {80, 80});
    ring->type = UiImage::Type::Filled;
    ring->fillAmount = 0.25f;
    ring->raycastTarget = false;
    ui.Image("Hidden", {0, 0}, {10, 10})->gameObject()->SetActive(false);

    ui.world.Step(1.0 / 60);
    nlohmann::json dump = ui.world.DumpState();
    ASSERT_TRUE(dump.contains("ui"));
    const nlohmann::json& list = dump["ui"];

    const nlohmann::json* l = Entry(list, "label_Info_Wave");
    ASSERT_NE(l, nullptr);
    EXPECT_EQ((*l)["kind"], "Text");
    EXPECT_EQ((*l)["text"], "Wave <color=#ffa500ff>3</color> of 20");
    EXPECT_EQ((*l)["raycastable"], true);
    EXPECT_EQ((*l)["path"], "Canvas/label_Info_Wave");
    // The label is 400 x 40 around (0, 200) on a 1280 x 720 screen: its left is 640 - 200 = 440
    // and its top is 360 - (200 + 20) = 140.
    EXPECT_EQ((*l)["screenRect"], nlohmann::json({440, 140, 400, 40}));

    const nlohmann::json* b = Entry(list, "Button_ResumeGame");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ((*b)["kind"], "Button");
    EXPECT_EQ((*b)["text"], "Resume");
    EXPECT_EQ((*b)["interactable"], false);

    EXPECT_EQ((*Entry(list, "ShowPathToggle"))["isOn"], true);
    EXPECT_EQ((*Entry(list, "SliderSpeed"))["value"], 2.0);
    const nlohmann::json* r = Entry(list, "progressUpgradeStatus");
    ASSERT_NE(r, nullptr);
    // 0.25 has an exact binary form, so the float and the double compare equal; a value such as
    // 0.3 would not.
    EXPECT_EQ((*r)["fillAmount"], 0.25);
    EXPECT_EQ((*r)["raycastable"], false);
    EXPECT_EQ(Entry(list, "Hidden"), nullptr);

    // The object list carries the same facts as fields.
    for (const auto& o : dump["objects"]) {
        if (o["name"] == "label_Info_Wave") {
            EXPECT_EQ(o["fields"]["text"], text->text);
        }
    }

    // A label's two shadow effects are found as shadows and switched on and off one by one.
    EXPECT_EQ(label->GetComponents<Shadow>().size(), 2u);
    EXPECT_TRUE(label->GetComponent<Outline>() != nullptr);
}

TEST(UiImageMesh, FilledImagesCoverTheirShareOfTheRectangle) {
    struct Case {
        UiImage::FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        // Of a 100 x 100 rectangle: the fill turns at an even rate, so between the eighths the
        // share of the area is not the share of the turn.
        float area;
    };
    // At 0.6 the turn is 216 degrees. The first 180 cover half the square, 5000; the other 36 cut
    // a triangle of 50 * 50 * tan(36) / 2 = 908.18 beyond it. At 0.625 the extra 45 degrees give
    // exactly 1250. An amount of 1.5 counts as a full image.
    const Case cases[] = {
        {UiImage::FillMethod::Horizontal, UiImage::Left, true, 0.3f, 3000},
        {UiImage::FillMethod::Horizontal, UiImage::Right, true, 0.3f, 3000},
        {UiImage::FillMethod::Vertical, UiImage::Bottom, true, 0.5f, 5000},
        {UiImage::FillMethod::Radial360, UiImage::RadialTop, true, 0.25f, 2500},
        {UiImage::FillMethod::Radial360, UiImage::RadialBottom, false, 0.625f, 6250},
        {UiImage::FillMethod::Radial360, UiImage::RadialBottom, false, 0.6f, 5908.18f},
        {UiImage::FillMethod::Radial360, UiImage::RadialLeft, true, 0.125f, 1250},
        {UiImage::FillMethod::Radial360, UiImage::RadialRight, true, 0.875f, 8750},
        {UiImage::FillMethod::Radial360, UiImage::RadialTop, true, 0, 0},
        {UiImage::FillMethod::Radial360, UiImage::RadialTop, true, 1.5f, 10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.method)) + " " + std::to_string(c.origin) + " " + std::to_string(c.amount));
        UiImage image;
        image.type = UiImage::Type::Filled;
        image.fillMethod = c.method;
        image.fillOrigin = c.origin;
        image.fillClockwise = c.clockwise;
        image.fillAmount = c.amount;
        std::vector<UiVertex> v;
        std::vector<int> idx;
        image.BuildMesh({-50, -50, 100, 100}, {0.5f, 0.5f}, {}, v, idx);
        EXPECT_NEAR(Area(v, idx), c.area, 0.5f);
        // No vertex may leave the rectangle, and its fraction must match its place in it: x = -20
        // gives (-20 + 50) / 100 = 0.3.
        for (const UiVertex& p : v) {
            EXPECT_GE(p.position.x, -50.001f);
            EXPECT_LE(p.position.x, 50.001f);
            EXPECT_NEAR(p.fraction.x, (p.position.x + 50) / 100, 1e-5f);
            EXPECT_NEAR(p.fraction.y, (p.position.y + 50) / 100, 1e-5f);
        }
    }
}

TEST(UiImageMesh, ARadialFillFromTheTopGoesClockwiseToTheRight) {
    UiImage image;
    image.type = UiImage::Type::Filled;
    image.fillMethod = UiImage::FillMethod::Radial360;
    image.fillOrigin = UiImage::RadialTop;
    // fillClockwise stays unset, so this also pins the default direction. A quarter turn from the
    // top, around the centre (50, 50), ends at the right.
    image.fillAmount = 0.25f;
    std::vector<UiVertex> v;
    std::vector<int> idx;
    image.BuildMesh({0, 0, 100, 100}, {0.5f, 0.5f}, {}, v, idx);
    // Every corner lies in the upper-right quarter.
    for (const UiVertex& p : v) {
        EXPECT_GE(p.position.x, 50 - 1e-3f);
        EXPECT_GE(p.position.y, 50 - 1e-3f);
    }
}

TEST(UiImageMesh, PreservingTheAspectFitsThePictureInside) {
    UiImage image;
    image.preserveAspect = true;
    std::vector<UiVertex> v;
    std::vector<int> idx;
    // A 50 x 50 picture in a 200 x 100 rectangle is limited by the height: it grows to 100 x 100
    // and is centred, leaving 50 free on each side, so x runs from 50 to 150.
    image.BuildMesh({0, 0, 200, 100}, {0.5f, 0.5f}, {50, 50}, v, idx);
    EXPECT_NEAR(Area(v, idx), 100 * 100, 1e-2f);
    EXPECT_FLOAT_EQ(v[0].position.x, 50);
    EXPECT_FLOAT_EQ(v[2].position.x, 150);
}
