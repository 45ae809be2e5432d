/*
 * Builds the upgrade scene in code: the upper bar, one panel per kind of the shipped upgrade tree,
 * and the description with the buy button. ShippedPanels reads the tree's table into plain
 * structs, and Build turns them into objects and hands the references to the controller. The link
 * to the controller's later start is by name: the panel tag, the panel and button object names,
 * and the image names in the icon lists are what it looks up. Captions are only registered here
 * with their text keys, and prices stay empty until the controller fills them in.
 */
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "core/ButtonData.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/scene/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "frontend/EngineUpgrade.h"
#include "frontend/FrontEndLayout.h"
#include "frontend/FrontEndPictures.h"
#include "frontend/SceneNames.h"
#include "frontend/SelectedButtonUpgrade.h"
#include "frontend/UpgradeList.h"
#include "frontend/UpgradePictures.h"

namespace {

struct PanelUpgrade {
    std::string name, imageName;
};
// The upgrades keep the order of the table, which becomes the order of the buttons from left to
// right.
struct Panel {
    std::string kind;
    std::vector<PanelUpgrade> upgrades;
};

// The panels the scene carries: one per kind of the shipped upgrade tree, with a button per
// upgrade. The controller checks them against the tree the data manager loaded.
std::vector<Panel> ShippedPanels() {
    std::vector<Panel> panels;
    std::optional<std::string> text = Resources::LoadText("tables/UpgradeData");
    pugi::xml_document doc;
    // An unreadable table is logged and gives an empty list, so Build still makes the bars and the
    // way back.
    if (!text || !doc.load_buffer(text->data(), text->size())) {
        Log::Error("upgrade scene: the upgrade tree \"tables/UpgradeData\" does not read; the scene has no panels");
        return panels;
    }
    for (pugi::xml_node item : doc.document_element().children("item")) {
        // In pugixml a missing attribute reads as an empty string, so an item without a name
        // reaches the test below instead of failing here.
        Panel panel{item.attribute("name").value(), {}};
        for (pugi::xml_node upgrade : item.children("upgrade"))
            panel.upgrades.push_back({upgrade.attribute("name").value(), upgrade.attribute("imagename").value()});
        // Items without a name or upgrades are dropped. Build counts on this: it computes size() -
        // 1 on an unsigned size, which would wrap round for an empty panel.
        if (!panel.kind.empty() && !panel.upgrades.empty()) panels.push_back(std::move(panel));
    }
    return panels;
}

// Six panels of 198 with five gaps of 8 make a row 1228 wide.
constexpr int kColumns = 6;
constexpr Vec2 kPanelSize{198, 150};
constexpr float kGap = 8;
constexpr float kIcon = 58;
// Distance between icon centres, leaving 4 between icons of 58. Three icons take 2 * 62 + 58 = 182
// and fit the panel's 198; a fourth would need 244.
constexpr float kIconStep = 62;

}  // namespace

void EngineUpgrade::Build() {
    FrontEndLayout ui(SceneNames::UPGRADE);
    auto* scene = GameObject::Create("UpgradeScene")->AddComponent<EngineUpgrade>();
    Ref<EngineUpgrade> self(scene);
    // Wraps a member function as a click handler that holds the scene by Ref, so a click arriving
    // after the scene is gone does nothing.
    auto call = [self](void (EngineUpgrade::*handler)()) {
        return [self, handler] {
            if (EngineUpgrade* s = self.Get()) (s->*handler)();
        };
    };
    auto caption = [scene](Text* label, const std::string& key) { scene->Captions.emplace_back(label, key); };

    // ---- the upper bar: back, the title, the stars to spend, reset ----
    Ref<Text> label;
    // The same label variable receives the caption of each plate button in turn, so it has to be
    // registered before the next PlateButton call replaces it.
    ui.PlateButton("Button_Back", ui.root(), {0, 1}, {120, -48}, {200, 54}, label, call(&EngineUpgrade::ButtonClick_Back));
    caption(label.Get(), "LABEL_BACK");
    caption(ui.Label("Title", ui.root(), {0.5f, 1}, {-120, -48}, {360, 54}, 30), "LABEL_UPGRADE");
    RectTransform* starsPlate = ui.Rect("Stars", ui.root(), {0.5f, 1}, {170, -48}, {170, 58});
    // Decoration is taken out of hit testing so that it cannot catch clicks; the same is done for
    // the frames, bars and stars below.
    ui.Image(starsPlate, FrontEndPictures::BUTTON_OFF)->raycastTarget = false;
    ui.Image(ui.Rect("StarIcon", starsPlate->transform(), {0, 0.5f}, {32, 0}, {46, 46}), FrontEndPictures::AWARD_GOLD)
        ->raycastTarget = false;
    scene->labelStars = ui.Label("labelStars", starsPlate->transform(), {0, 0.5f}, {108, 0}, {110, 50}, 30);
    ui.PlateButton("Button_Reset", ui.root(), {1, 1}, {-130, -48}, {220, 54}, label, call(&EngineUpgrade::ButtonClick_Reset));
    caption(label.Get(), "UPGRADESCENE_RESET");

    // ---- one panel per kind, six to a row ----
    const std::vector<Panel> panels = ShippedPanels();
    // Centre of the first column, with the row centred on the screen: -1228 / 2 + 99 = -515. The
    // steps of 206 then end at 515 for the sixth panel.
    const float left = -(kColumns * kPanelSize.x + (kColumns - 1) * kGap) / 2 + kPanelSize.x / 2;
    for (size_t i = 0; i < panels.size(); ++i) {
        const Panel& p = panels[i];
        const float x = left + float(i % kColumns) * (kPanelSize.x + kGap);
        // The first row is centred at -104 - 75 = -179 and each further row lies 158 lower. Panel
        // index 7 falls in column 1 of row 1, at x -309 and y -337. The division i / kColumns must
        // stay a whole-number one.
        const float y = -104 - kPanelSize.y / 2 - float(i / kColumns) * (kPanelSize.y + kGap);
        RectTransform* rt = ui.Rect(p.kind, ui.root(), {0.5f, 1}, {x, y}, kPanelSize);
        ui.Image(rt, FrontEndPictures::ICON_FRAME)->raycastTarget = false;
        GameObject* panel = rt->gameObject();
        // The controller finds the panels by this tag, and the list added next tells it which
        // buttons belong to each.
        panel->SetTag("TowerData");
        auto* list = panel->AddComponent<UpgradeList>();
        Text* name = ui.Label(p.kind + " Caption", rt->transform(), {0.5f, 1}, {0, -24}, {186, 30}, 17);
        caption(name, p.kind);

        // Centres the icons in the panel: three start at -62 and stand at -62, 0 and 62, while a
        // single one stands at 0.
        const float first = -kIconStep * float(p.upgrades.size() - 1) / 2;
        if (p.upgrades.size() > 1) {
            // The chain the upgrades are bought along.
            RectTransform* bar = ui.Rect("Chain", rt->transform(), {0.5f, 0.5f}, {0, 4},
                                         {kIconStep * float(p.upgrades.size() - 1), 5});
            ui.Image(bar, "", Color{0.78f, 0.72f, 0.5f, 0.45f})->raycastTarget = false;
        }
        for (size_t k = 0; k < p.upgrades.size(); ++k) {
            const PanelUpgrade& u = p.upgrades[k];
            UpgradePictures::Register(u.imageName);
            // Adds the image to all three icon sets under the same image name, so the controller
            // can switch the look by choosing another set.
            for (auto [look, set] : {std::pair{UpgradePictures::Look::Locked, &scene->IconsList_Locked},
                                     std::pair{UpgradePictures::Look::Bought, &scene->IconsList_Bought},
                                     std::pair{UpgradePictures::Look::Press, &scene->IconsList_Press}})
                set->emplace_back(u.imageName, UpgradePictures::SpriteName(u.imageName, look));

            // The object is named after the upgrade, as the controller checks that name against
            // the loaded tree and hides buttons it does not find there.
            RectTransform* br = ui.Rect(u.name, rt->transform(), {0.5f, 0.5f}, {first + kIconStep * float(k), 4}, {kIcon, kIcon});
            UiImage* icon = ui.Image(br, UpgradePictures::SpriteName(u.imageName, UpgradePictures::Look::Locked));
            auto* button = br->gameObject()->AddComponent<Button>();
            // Carries the icon and the price label to the controller, which redraws the button
            // only through these references.
            auto* data = br->gameObject()->AddComponent<ButtonData>();
            data->btn = button;
            data->imgButton = icon;
            ui.Image(ui.Rect("Star", br->transform(), {0.5f, 0}, {-12, -16}, {20, 20}), FrontEndPictures::AWARD_GOLD)
                ->raycastTarget = false;
            data->Label1 = ui.Label("Price", br->transform(), {0.5f, 0}, {14, -16}, {30, 24}, 17, TextAnchor::MiddleLeft);
            br->gameObject()->AddComponent<SelectedButtonUpgrade>()->btn = button;
            list->BtnDataList.push_back(data);
        }
    }

    // ---- the description of the selection and the buy button ----
    Text* info = ui.Label("labelInfo", ui.root(), {0.5f, 0}, {-150, 74}, {920, 96}, 21);
    info->wrap = true;
    scene->labelInfo = info;
    ButtonData* buy = ui.PlateButton("Button_Buy", ui.root(), {1, 0}, {-170, 74}, {250, 68}, label,
                                     call(&EngineUpgrade::ButtonClick_Buy));
    buy->imageEnable = FrontEndPictures::BUTTON_ON;
    if (UiImage* plate = buy->img.Get()) plate->sprite = FrontEndPictures::BUTTON_ON;
    caption(label.Get(), "LABEL_BUY");
    // Holds the whole button object, so hiding it also takes away its plate and caption.
    scene->btnBuy = buy->gameObject();

    ui.Music("Music/track02");
    scene->ImageBlackBackground = ui.Cover(scene->labelStartError);
}
