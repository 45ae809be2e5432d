/*
 * Builds the row of one saved wave in code and registers that builder under the template name. The
 * root is itself the load button, with the icons and labels as children and a smaller delete
 * button on its right. The root's ButtonClickParam holds pointers to these parts, so whoever fills
 * the row needs no search by name.
 */
#include "level/SavedWaveButton.h"

#include <string>

#include "core/ButtonClickParam.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

namespace {

RectTransform* Box(const std::string& name, Transform& parent, Vec2 anchor, Vec2 position, Vec2 size) {
    auto* rt = GameObject::Create(name, &parent)->AddComponent<RectTransform>();
    // Anchor and pivot are the same point, so the position is the offset between matching corners.
    // Anchor {0, 1} with {6, -3} puts a box 6 units in from the left and 3 below the top.
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = anchor;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return rt;
}

Text* Caption(RectTransform* rt, float size, TextAnchor alignment, bool bold) {
    auto* text = rt->gameObject()->AddComponent<Text>();
    text->fontSize = size;
    text->bold = bold;
    text->color = Color(0.97f, 0.97f, 0.95f, 1);
    text->alignment = alignment;
    // Captions and icons lie over the buttons; without raycasts they leave the pointer to the
    // button below.
    text->raycastTarget = false;
    return text;
}

UiImage* Icon(RectTransform* rt, Color color) {
    auto* image = rt->gameObject()->AddComponent<UiImage>();
    image->color = color;
    image->raycastTarget = false;
    // Icons start hidden, so the code that fills the row must activate the ones that apply.
    rt->gameObject()->SetActive(false);
    return image;
}

void Build(GameObject& root) {
    constexpr float w = SavedWaveButton::Width, h = SavedWaveButton::Height;
    auto* rt = root.AddComponent<RectTransform>();
    rt->sizeDelta = {w, h};
    auto* layout = root.AddComponent<LayoutElement>();
    // Repeats the root's own size for a parent layout, which would otherwise have no preferred
    // size from this element.
    layout->preferredWidth = w;
    layout->preferredHeight = h;
    root.AddComponent<UiImage>()->color = Color(0.22f, 0.4f, 0.6f, 1);
    auto* load = root.AddComponent<ButtonClickParam>();
    load->Btn = root.AddComponent<Button>();
    Transform& t = root.transform();

    load->ImgLeftTop = Icon(Box("ImgLeftTop", t, {0, 1}, {6, -3}, {12, 12}), Color(0.62f, 0.85f, 1, 1));
    load->ImgLeftBottom = Icon(Box("ImgLeftBottom", t, {0, 0}, {6, 3}, {12, 12}), Color(0.15f, 0.35f, 0.85f, 1));
    load->Label = Caption(Box("Label", t, {0, 0.5f}, {24, 0}, {170, h}), 18, TextAnchor::MiddleLeft, true);
    // The right-hand labels share the row's height, 16 units each, and end 44 units from the right
    // edge. The delete button takes the units from 2 to 30 there, so 14 stay free between them.
    load->LabelTop = Caption(Box("LabelTop", t, {1, 1}, {-44, 0}, {190, h / 2}), 12, TextAnchor::MiddleRight, false);
    load->LabelBottom = Caption(Box("LabelBottom", t, {1, 0}, {-44, 0}, {190, h / 2}), 12, TextAnchor::MiddleRight, false);

    RectTransform* remove = Box("ButtonDelete", t, {1, 0.5f}, {-2, 0}, {h - 4, h - 4});
    remove->gameObject()->AddComponent<UiImage>()->color = Color(0.7f, 0.2f, 0.18f, 1);
    auto* deleteParam = remove->gameObject()->AddComponent<ButtonClickParam>();
    deleteParam->Btn = remove->gameObject()->AddComponent<Button>();
    Caption(Box("Label", remove->transform(), {0.5f, 0.5f}, {0, 0}, {h - 4, h - 4}), 16, TextAnchor::MiddleCenter, true)
        ->text = "X";
    // Links the delete button's parameters to the row's, so both can be reached from the root
    // component.
    load->ButtonClickOptions = deleteParam;
}

}  // namespace

void SavedWaveButton::Register() {
    Templates::Register(TemplateName, Build);
}
