/*
 * Adds the label's raw text, mark-up included, to the graphic's dump.
 */
#include "engine/ui/Text.h"

#include <nlohmann/json.hpp>

void Text::DumpState(nlohmann::json& fields) const {
    Graphic::DumpState(fields);
    fields["text"] = text;
}
