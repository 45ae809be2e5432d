#pragma once
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "core/SerializableDictionary.h"

// A stored document made of one map: the XML declaration, then the root "Dictionary" holding the
// map's items, one element per line, indented by two blanks per level.
class DictionaryDocument {
public:
    template <class K, class V>
    static std::string Write(const SerializableDictionary<K, V>& map) {
        pugi::xml_document document;
        map.WriteXml(BeginDocument(document));
        return Save(document);
    }

    // The map of a document. Throws XmlFormatError for a text that is not XML or not such a
    // document, and std::invalid_argument for a key that comes twice.
    template <class K, class V>
    static SerializableDictionary<K, V> Read(std::string_view text) {
        pugi::xml_document document;
        SerializableDictionary<K, V> map;
        map.ReadXml(Parse(document, text));
        return map;
    }

    // Parses a text into the document and returns its root "Dictionary" element; throws
    // XmlFormatError when the text is not XML or its root is something else.
    static pugi::xml_node Parse(pugi::xml_document& document, std::string_view text);

private:
    static pugi::xml_node BeginDocument(pugi::xml_document& document);
    static std::string Save(const pugi::xml_document& document);
};
