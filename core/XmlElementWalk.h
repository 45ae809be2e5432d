#pragma once
#include <pugixml.hpp>

#include <string>
#include <string_view>

// The walk the game's table and language readers share: every element of one name, wherever it
// stands, in document order, with its text taken exactly as written.
class XmlElementWalk {
public:
    // Parses a text keeping white space inside elements; false with a message naming the line.
    static bool Parse(pugi::xml_document& doc, std::string_view text, std::string& error);
    // Calls f for each element named `name` below `root`, in document order; the inside of a
    // matching element is left to f.
    template <class F>
    static void ForEachNamed(const pugi::xml_node& root, const char* name, F&& f) {
        pugi::xml_node node = root.first_child();
        while (node) {
            bool match = node.type() == pugi::node_element && std::string_view(node.name()) == name;
            if (match) f(node);
            if (!match && node.first_child()) {
                node = node.first_child();
                continue;
            }
            while (node && !node.next_sibling() && node != root) node = node.parent();
            if (!node || node == root) return;
            node = node.next_sibling();
        }
    }
    // The element's text and character data joined, comments skipped; false when it holds elements.
    static bool TryElementText(const pugi::xml_node& element, std::string& text);
    // The line (from 1) where a node starts in the text it was parsed from; 0 when unknown.
    static int LineOf(std::string_view text, const pugi::xml_node& node);
};
