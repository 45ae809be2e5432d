/*
 * Converts stored values to and from pugixml elements and reports malformed input by throwing
 * XmlFormatError. Readers walk elements through FirstElement and NextElement, which reject stray
 * text, and take content through Text, which rejects nested elements; the typed ReadField
 * overloads then parse that content. Writers go mostly through AppendText. The templates in the
 * header call these overloads for record fields and map entries, so element names and text forms
 * must stay matched between writing and reading.
 */
#include "core/SerializableDictionary.h"

#include "engine/Culture.h"
#include "engine/Format.h"

namespace {

// These four are the characters XML counts as white space; isspace would also accept form feed and
// vertical tab, and depends on the locale.
bool IsXmlBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsBlankText(const char* text) {
    for (const char* c = text; *c; ++c)
        if (!IsXmlBlank(*c)) return false;
    return true;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsXmlBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsXmlBlank(text.back())) text.remove_suffix(1);
    return text;
}

// A short piece of a text for messages.
std::string Excerpt(std::string_view text) {
    text = Trim(text);
    if (text.size() <= 40) return std::string(text);
    return std::string(text.substr(0, 40)) + "...";
}

// Text cannot throw here for a nested element, since the callers have already read the same
// element through it.
[[noreturn]] void NotA(pugi::xml_node element, const char* what) {
    throw XmlFormatError(XmlForm::Where(element) + ": \"" + Excerpt(XmlForm::Text(element)) + "\" is not " + what);
}

}  // namespace

bool XmlForm::IsInsignificant(pugi::xml_node node) {
    switch (node.type()) {
    case pugi::node_pcdata:
        // Only plain text is tested for blanks. CDATA falls to the default, so even a blank CDATA
        // section counts as content.
        return IsBlankText(node.value());
    case pugi::node_comment:
    case pugi::node_pi:
    case pugi::node_declaration:
    case pugi::node_doctype:
        return true;
    default:
        return false;
    }
}

// Examines the given node itself before moving on, so callers pass the first candidate. A null
// node ends the loop at once and gives a null result.
static pugi::xml_node SkipToElement(pugi::xml_node node) {
    for (; node; node = node.next_sibling()) {
        if (node.type() == pugi::node_element) return node;
        if (!XmlForm::IsInsignificant(node))
            throw XmlFormatError("unexpected text \"" + Excerpt(node.value()) + "\" " + XmlForm::Where(node));
    }
    return {};
}

pugi::xml_node XmlForm::FirstElement(pugi::xml_node parent) {
    return SkipToElement(parent.first_child());
}

// Also checks what follows the last element, so a loop that runs until null finds trailing stray
// text as well.
pugi::xml_node XmlForm::NextElement(pugi::xml_node element) {
    return SkipToElement(element.next_sibling());
}

// The null test comes first so that a missing element is reported against its parent; a null node
// has no position of its own.
void XmlForm::Expect(pugi::xml_node node, const char* name, pugi::xml_node parent) {
    if (!node) throw XmlFormatError(std::string("missing <") + name + "> in " + Where(parent));
    if (std::string_view(node.name()) != name)
        throw XmlFormatError(std::string("expected <") + name + ">, found " + Where(node));
}

// Pieces on both sides of a comment are joined: "a", a comment and "b" read as "ab". Blanks are
// kept; the parsers of flags trim them on their own.
std::string XmlForm::Text(pugi::xml_node element) {
    std::string text;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        switch (child.type()) {
        case pugi::node_pcdata:
        case pugi::node_cdata:
            text += child.value();
            break;
        case pugi::node_element:
            throw XmlFormatError("unexpected " + Where(child) + " inside the text of " + Where(element));
        default:
            break;
        }
    }
    return text;
}

pugi::xml_node XmlForm::AppendText(pugi::xml_node parent, const char* name, std::string_view text) {
    pugi::xml_node element = parent.append_child(name);
    // The element is appended even for an empty text, so an empty string reads back as empty
    // instead of looking absent. The copy into std::string supplies the terminator that a
    // string_view may lack.
    if (!text.empty()) element.append_child(pugi::node_pcdata).set_value(std::string(text).c_str());
    return element;
}

std::string XmlForm::Where(pugi::xml_node node) {
    std::string where = node.type() == pugi::node_element ? "<" + std::string(node.name()) + ">" : "text";
    std::ptrdiff_t offset = node.offset_debug();
    // pugixml gives a negative offset when it has none, as for nodes built in memory; the message
    // then names the node only.
    if (offset >= 0) where += " at offset " + std::to_string(offset);
    return where;
}

void XmlForm::WriteValue(pugi::xml_node parent, const std::string& value) {
    // ReadValue insists on this same element name.
    AppendText(parent, "string", value);
}

void XmlForm::ReadValue(pugi::xml_node element, std::string& value) {
    if (std::string_view(element.name()) != "string") throw XmlFormatError("expected <string>, found " + Where(element));
    value = Text(element);
}

void XmlForm::WriteField(pugi::xml_node parent, const char* name, const std::string& value) {
    AppendText(parent, name, value);
}

void XmlForm::WriteField(pugi::xml_node parent, const char* name, const std::optional<std::string>& value) {
    // With no element written, reading the record leaves the field as it was constructed. A
    // present but empty text still gets an element, which keeps the two apart.
    if (value) AppendText(parent, name, *value);
}

void XmlForm::WriteField(pugi::xml_node parent, const char* name, bool value) {
    AppendText(parent, name, FormatBool(value));
}

void XmlForm::WriteField(pugi::xml_node parent, const char* name, std::int32_t value) {
    AppendText(parent, name, ToStringInvariant(value));
}

void XmlForm::WriteField(pugi::xml_node parent, const char* name, std::int64_t value) {
    AppendText(parent, name, ToStringInvariant(value));
}

void XmlForm::WriteField(pugi::xml_node parent, const char* name, float value) {
    // The shortest text that reads back as the same float.
    AppendText(parent, name, ToStringInvariant(value));
}

void XmlForm::WriteField(pugi::xml_node parent, const char* name, const std::vector<std::string>& value) {
    // The container is written for an empty list too, so reading it back gives an empty list.
    pugi::xml_node list = parent.append_child(name);
    for (const std::string& item : value) WriteValue(list, item);
}

void XmlForm::ReadField(pugi::xml_node element, std::string& value) {
    value = Text(element);
}

void XmlForm::ReadField(pugi::xml_node element, std::optional<std::string>& value) {
    // An element that is present sets the field, even to an empty text.
    value = Text(element);
}

void XmlForm::ReadField(pugi::xml_node element, bool& value) {
    if (!ParseBool(Text(element), value)) NotA(element, "a flag");
}

void XmlForm::ReadField(pugi::xml_node element, std::int32_t& value) {
    if (!TryParseIntInvariant(Text(element), value)) NotA(element, "a whole number");
}

void XmlForm::ReadField(pugi::xml_node element, std::int64_t& value) {
    if (!TryParseInt64Invariant(Text(element), value)) NotA(element, "a whole number");
}

void XmlForm::ReadField(pugi::xml_node element, float& value) {
    if (!TryParseFloatInvariant(Text(element), value)) NotA(element, "a number");
}

void XmlForm::ReadField(pugi::xml_node element, std::vector<std::string>& value) {
    // Items gather in a separate list, so an error part-way leaves the field untouched, and
    // success replaces its old items instead of adding to them.
    std::vector<std::string> items;
    for (pugi::xml_node child = FirstElement(element); child; child = NextElement(child)) {
        items.emplace_back();
        ReadValue(child, items.back());
    }
    value = std::move(items);
}

const char* XmlForm::FormatBool(bool value) {
    return value ? "true" : "false";
}

// Case matters: " 1 " reads as true, but "True" is refused. On refusal value is left unchanged and
// the caller decides what to report.
bool XmlForm::ParseBool(std::string_view text, bool& value) {
    text = Trim(text);
    if (text == "true" || text == "1") {
        value = true;
        return true;
    }
    if (text == "false" || text == "0") {
        value = false;
        return true;
    }
    return false;
}
