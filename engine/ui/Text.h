#pragma once
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"

// A text label: the text (with line breaks and the colour mark-up "<color=#rrggbbaa>...</color>"),
// its size in canvas units, weight, alignment and wrapping. Right-to-left scripts are shaped when
// drawn. Shadow and outline come from Shadow and Outline components on the same object.
class Text : public Graphic {
public:
    Text() { color = Color(0.196f, 0.196f, 0.196f, 1); }

    std::string text;
    float fontSize = 14;
    bool bold = false;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1;
    // Breaks lines to fit the rectangle's width; off, lines run past it.
    bool wrap = true;

    const char* kind() const override { return "Text"; }
    void DumpState(nlohmann::json& fields) const override;
};
