/*
 * Turns XML text into a checked pugixml tree, and a tree back into text. Write in the header runs
 * BeginDocument, lets the map fill the returned root and then calls Save, while Read goes through
 * Parse alone. The caller's document owns the nodes, so a returned node is usable only while that
 * document lives.
 */
#include "core/DictionaryDocument.h"

#include "engine/DocumentLimits.h"

namespace {

class StringWriter : public pugi::xml_writer {
public:
    explicit StringWriter(std::string& out) : out(out) {}
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }

private:
    std::string& out;
};

}  // namespace

pugi::xml_node DictionaryDocument::Parse(pugi::xml_document& document, std::string_view text) {
    // Whitespace-only text is kept only where it is an element's whole content (a text value of
    // blanks); between elements it is dropped.
    std::ptrdiff_t offset = -1;
    std::string refused = DocumentLimits::LoadXml(document, text, pugi::parse_default | pugi::parse_ws_pcdata_single,
                                                  DocumentLimits::MaxBytes, &offset, pugi::encoding_utf8);
    // The offset stays at -1 when the loader reports no position, giving "refused: ..."; an offset
    // of 12 gives "not XML: ... at offset 12".
    if (!refused.empty())
        throw XmlFormatError(offset < 0 ? "refused: " + refused
                                        : "not XML: " + refused + " at offset " + std::to_string(offset));
    pugi::xml_node root = XmlForm::FirstElement(document);
    XmlForm::Expect(root, "Dictionary", document);
    if (pugi::xml_node extra = XmlForm::NextElement(root))
        throw XmlFormatError("unexpected " + XmlForm::Where(extra) + " after the document's root");
    return root;
}

pugi::xml_node DictionaryDocument::BeginDocument(pugi::xml_document& document) {
    // The declaration goes in before the root because nodes are saved in the order they were
    // appended, and XML allows it only at the start.
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "utf-8";
    return document.append_child("Dictionary");
}

std::string DictionaryDocument::Save(const pugi::xml_document& document) {
    std::string text;
    StringWriter writer(text);
    // Never self-closing, so that even an empty document holds "<Dictionary>" and "</Dictionary>".
    document.save(writer, "  ", pugi::format_indent | pugi::format_no_empty_element_tags, pugi::encoding_utf8);
    return text;
}
