/*
 * Loads XML text with its white space kept, joins the text directly inside an element, and turns
 * byte offsets into line numbers for messages. Parsing and LineOf share one line counter, so
 * LineOf needs the same text the document was parsed from.
 */
#include "core/XmlElementWalk.h"

#include <algorithm>

#include "engine/DocumentLimits.h"

namespace {

int LineAtOffset(std::string_view text, ptrdiff_t offset) {
    if (offset < 0 || static_cast<size_t>(offset) > text.size()) return 0;
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + offset, '\n'));
}

}  // namespace

bool XmlElementWalk::Parse(pugi::xml_document& doc, std::string_view text, std::string& error) {
    // White space inside a column is part of its text.
    std::ptrdiff_t offset = -1;
    std::string refused = DocumentLimits::LoadXml(doc, text, pugi::parse_default | pugi::parse_ws_pcdata,
                                                  DocumentLimits::MaxBytes, &offset, pugi::encoding_utf8);
    if (refused.empty()) return true;
    // The offset keeps its starting -1 unless the loader sets it, and then no line is named.
    error = offset < 0 ? "refused: " + refused
                       : "not well-formed XML (" + refused + ") at line " + std::to_string(LineAtOffset(text, offset));
    return false;
}

bool XmlElementWalk::TryElementText(const pugi::xml_node& element, std::string& text) {
    text.clear();
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        switch (child.type()) {
        case pugi::node_pcdata:
        case pugi::node_cdata:
            text += child.value();
            break;
        // The text gathered before the nested element stays in the output.
        case pugi::node_element:
            return false;
        default:
            break;
        }
    }
    return true;
}

int XmlElementWalk::LineOf(std::string_view text, const pugi::xml_node& node) {
    return LineAtOffset(text, node.offset_debug());
}
