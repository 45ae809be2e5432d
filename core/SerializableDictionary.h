#pragma once
#include <concepts>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "core/OrderedMap.h"

template <class K, class V>
class SerializableDictionary;

// A stored document, or an element of one, that does not have the form its reader expects.
class XmlFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A record with an XML form: it names its element (XmlName) and lists its fields in order through
// a static Fields(self, visit) that calls visit("FieldName", self.field) once per field.
template <class T>
concept XmlRecord = requires {
    { T::XmlName } -> std::convertible_to<const char*>;
};

// The XML form of the values the stored documents hold: texts, flags, numbers, lists of texts,
// records and maps. Whitespace between elements, comments and processing instructions carry no
// meaning; attributes (namespace declarations among them) are ignored.
class XmlForm {
public:
    // ---- nodes ----
    // Whether a node carries no meaning where elements are expected (whitespace, comment, ...).
    static bool IsInsignificant(pugi::xml_node node);
    // The first element child of a node, passing over insignificant nodes; any other text there
    // is an error. A null node when there is none.
    static pugi::xml_node FirstElement(pugi::xml_node parent);
    // The next element after this one, as FirstElement.
    static pugi::xml_node NextElement(pugi::xml_node element);
    // Throws unless the node is an element of this name.
    static void Expect(pugi::xml_node node, const char* name, pugi::xml_node parent);
    // The text content of an element: its text and CDATA joined; an element inside is an error.
    static std::string Text(pugi::xml_node element);
    // Appends <name>text</name>.
    static pugi::xml_node AppendText(pugi::xml_node parent, const char* name, std::string_view text);
    // Where a node stands, for messages: its name and its offset in the document.
    static std::string Where(pugi::xml_node node);

    // ---- the element of a key or value ----
    static void WriteValue(pugi::xml_node parent, const std::string& value);
    static void ReadValue(pugi::xml_node element, std::string& value);
    template <XmlRecord R>
    static void WriteValue(pugi::xml_node parent, const R& record);
    template <XmlRecord R>
    static void ReadValue(pugi::xml_node element, R& record);
    template <class K, class V>
    static void WriteValue(pugi::xml_node parent, const SerializableDictionary<K, V>& map);
    template <class K, class V>
    static void ReadValue(pugi::xml_node element, SerializableDictionary<K, V>& map);

    // ---- the fields of a record ----
    static void WriteField(pugi::xml_node parent, const char* name, const std::string& value);
    // An absent text is left out.
    static void WriteField(pugi::xml_node parent, const char* name, const std::optional<std::string>& value);
    static void WriteField(pugi::xml_node parent, const char* name, bool value);
    static void WriteField(pugi::xml_node parent, const char* name, std::int32_t value);
    static void WriteField(pugi::xml_node parent, const char* name, std::int64_t value);
    static void WriteField(pugi::xml_node parent, const char* name, float value);
    static void WriteField(pugi::xml_node parent, const char* name, const std::vector<std::string>& value);
    // A map field is a container named like the field.
    template <class K, class V>
    static void WriteField(pugi::xml_node parent, const char* name, const SerializableDictionary<K, V>& map);

    static void ReadField(pugi::xml_node element, std::string& value);
    static void ReadField(pugi::xml_node element, std::optional<std::string>& value);
    static void ReadField(pugi::xml_node element, bool& value);
    static void ReadField(pugi::xml_node element, std::int32_t& value);
    static void ReadField(pugi::xml_node element, std::int64_t& value);
    static void ReadField(pugi::xml_node element, float& value);
    static void ReadField(pugi::xml_node element, std::vector<std::string>& value);
    template <class K, class V>
    static void ReadField(pugi::xml_node element, SerializableDictionary<K, V>& map);

    // ---- text forms of record fields ----
    // "true" or "false".
    static const char* FormatBool(bool value);
    // "true", "false", "1" or "0", blanks around ignored.
    static bool ParseBool(std::string_view text, bool& value);
};

// A map from text keys to values that keeps its entries in the order they were added, rejects a
// second entry with a key it has, and has an XML form: one "item" per entry holding a "key" and a
// "value" element, each with the serialized key or value inside.
template <class K, class V>
class SerializableDictionary : public OrderedMap<K, V> {
    static_assert(std::is_same_v<K, std::string>, "stored documents have text keys only");

public:
    SerializableDictionary() = default;

    // Writes the entries into an open container element (the caller made the container).
    void WriteXml(pugi::xml_node container) const {
        for (const auto& [key, value] : *this) {
            pugi::xml_node item = container.append_child("item");
            XmlForm::WriteValue(item.append_child("key"), key);
            XmlForm::WriteValue(item.append_child("value"), value);
        }
    }

    // Reads the entries of a container element and adds them in order. Throws XmlFormatError on
    // an element out of place and std::invalid_argument on a key the map has already.
    void ReadXml(pugi::xml_node container) {
        for (pugi::xml_node item = XmlForm::FirstElement(container); item; item = XmlForm::NextElement(item)) {
            XmlForm::Expect(item, "item", container);
            pugi::xml_node keyNode = XmlForm::FirstElement(item);
            XmlForm::Expect(keyNode, "key", item);
            K key;
            ReadOne(keyNode, key, "Deserialize(TKey) error ");
            pugi::xml_node valueNode = XmlForm::NextElement(keyNode);
            XmlForm::Expect(valueNode, "value", item);
            V value;
            ReadOne(valueNode, value, "Deserialize(TValue) error ");
            if (pugi::xml_node extra = XmlForm::NextElement(valueNode))
                throw XmlFormatError("unexpected " + XmlForm::Where(extra) + " after the value of an item");
            if (!this->TryAdd(key, std::move(value)))
                throw std::invalid_argument("an item with the same key has already been added: \"" + key + "\"");
        }
    }

    // The form comes with no XML schema.
    static const char* GetSchema() { return nullptr; }

    bool operator==(const SerializableDictionary& other) const { return this->entries() == other.entries(); }

private:
    // The one element inside "key" or "value".
    template <class T>
    static void ReadOne(pugi::xml_node holder, T& out, const char* error) {
        pugi::xml_node element = XmlForm::FirstElement(holder);
        if (!element || XmlForm::NextElement(element))
            throw XmlFormatError(error + std::string(holder.child_value()) + " (" + XmlForm::Where(holder) +
                                 " must hold one element)");
        try {
            XmlForm::ReadValue(element, out);
        } catch (const XmlFormatError& wrong) {
            // Only the element itself being the wrong one is this map's error; deeper errors say
            // where they are on their own.
            if (element.name() == XmlElementName<T>()) throw;
            throw XmlFormatError(error + XmlForm::Text(element) + " (" + XmlForm::Where(element) + ")");
        }
    }

    template <class T>
    static std::string XmlElementName() {
        if constexpr (std::is_same_v<T, std::string>)
            return "string";
        else if constexpr (XmlRecord<T>)
            return T::XmlName;
        else
            return "Dictionary";
    }
};

template <XmlRecord R>
void XmlForm::WriteValue(pugi::xml_node parent, const R& record) {
    pugi::xml_node element = parent.append_child(R::XmlName);
    R::Fields(record, [&](const char* name, const auto& field) { WriteField(element, name, field); });
}

template <XmlRecord R>
void XmlForm::ReadValue(pugi::xml_node element, R& record) {
    if (std::string_view(element.name()) != R::XmlName)
        throw XmlFormatError(std::string("expected <") + R::XmlName + ">, found " + Where(element));
    // Fields may come in any order; an element that names no field is passed over, and a field
    // without an element keeps the value the record was made with.
    for (pugi::xml_node child = FirstElement(element); child; child = NextElement(child)) {
        R::Fields(record, [&](const char* name, auto& field) {
            if (std::string_view(child.name()) == name) ReadField(child, field);
        });
    }
}

template <class K, class V>
void XmlForm::WriteValue(pugi::xml_node parent, const SerializableDictionary<K, V>& map) {
    WriteField(parent, "Dictionary", map);
}

template <class K, class V>
void XmlForm::ReadValue(pugi::xml_node element, SerializableDictionary<K, V>& map) {
    if (std::string_view(element.name()) != "Dictionary")
        throw XmlFormatError("expected <Dictionary>, found " + Where(element));
    ReadField(element, map);
}

template <class K, class V>
void XmlForm::WriteField(pugi::xml_node parent, const char* name, const SerializableDictionary<K, V>& map) {
    map.WriteXml(parent.append_child(name));
}

template <class K, class V>
void XmlForm::ReadField(pugi::xml_node element, SerializableDictionary<K, V>& map) {
    SerializableDictionary<K, V> read;
    read.ReadXml(element);
    map = std::move(read);
}
