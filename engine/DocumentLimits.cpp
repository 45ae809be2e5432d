/*
 * Refuses JSON and XML texts that are too long or nested too deep. Size is tested before any text
 * is read. JSON depth is either counted by a plain scan or enforced by the builder as the parser
 * feeds it events, so an over-deep tree is never finished; an XML tree is built first and measured
 * afterwards. The reason for a refusal comes back as a phrase.
 */
#include "engine/DocumentLimits.h"

#include <unordered_map>
#include <utility>
#include <vector>

namespace {

using OrderedJson = nlohmann::ordered_json;

std::string TooLarge(std::size_t maxBytes) {
    return "larger than " + std::to_string(maxBytes) + " bytes";
}

std::string TooDeep(int maxDepth) {
    return "nested deeper than " + std::to_string(maxDepth) + " levels";
}

// Builds an ordered document from the parser's events. Members go straight to the end of their
// object, found again through an index of that object's names, so that a document of n members
// takes time in n, where inserting them one by one would search the object each time.
class OrderedBuilder : public nlohmann::json_sax<OrderedJson> {
public:
    explicit OrderedBuilder(int maxDepth) : maxDepth(maxDepth) {}

    OrderedJson root;
    // Set by Open and parse_error just before they return false, which stops the parser.
    std::string error;

    bool null() override { return Put(OrderedJson(nullptr)); }
    bool boolean(bool value) override { return Put(OrderedJson(value)); }
    bool number_integer(number_integer_t value) override { return Put(OrderedJson(value)); }
    bool number_unsigned(number_unsigned_t value) override { return Put(OrderedJson(value)); }
    bool number_float(number_float_t value, const string_t&) override { return Put(OrderedJson(value)); }
    bool string(string_t& value) override { return Put(OrderedJson(std::move(value))); }
    bool binary(binary_t& value) override { return Put(OrderedJson::binary(std::move(value))); }
    bool start_object(std::size_t) override { return Open(OrderedJson::object()); }
    bool key(string_t& name) override {
        // Held here until the value arrives and Place files it under this name.
        open.back().key = std::move(name);
        return true;
    }
    bool end_object() override {
        open.pop_back();
        return true;
    }
    bool start_array(std::size_t) override { return Open(OrderedJson::array()); }
    bool end_array() override {
        open.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        error = std::string("not valid JSON (") + e.what() + ")";
        return false;
    }

private:
    // node points into the tree under root. It stays valid because only the innermost open
    // container grows, which moves none of the containers around it.
    struct Container {
        OrderedJson* node;
        std::unordered_map<std::string, std::size_t> members;  // object only: name -> place
        std::string key;
    };

    // Places a value where the parser stands; answers where it went. A container stays in place
    // while it is open: its parent gains nothing until it closes.
    OrderedJson* Place(OrderedJson&& value) {
        if (open.empty()) {
            root = std::move(value);
            return &root;
        }
        Container& parent = open.back();
        if (parent.node->is_array()) {
            parent.node->push_back(std::move(value));
            return &parent.node->back();
        }
        // object_t is a vector of pairs underneath. Calling the vector's own members skips the
        // search by name that object_t's emplace would make.
        auto& members = parent.node->get_ref<OrderedJson::object_t&>();
        using Pairs = OrderedJson::object_t::Container;
        // The size before adding is the place a new member will take. With members a = 1, b = 2, a
        // = 3, a gets place 0 and b place 1; the second a finds place 0, and its value is replaced
        // there, leaving a = 3, b = 2.
        auto [at, added] = parent.members.try_emplace(parent.key, members.size());
        if (added) {
            members.Pairs::emplace_back(parent.key, std::move(value));
            return &members.Pairs::back().second;
        }
        OrderedJson& slot = members.Pairs::operator[](at->second).second;
        slot = std::move(value);
        return &slot;
    }
    bool Put(OrderedJson&& value) {
        Place(std::move(value));
        return true;
    }
    bool Open(OrderedJson&& container) {
        // Tested before Place, so the container that is one too deep never enters the tree: with
        // maxDepth 64, the 65th is refused.
        if (static_cast<int>(open.size()) >= maxDepth) {
            error = TooDeep(maxDepth);
            return false;
        }
        // Place runs before the new entry is pushed, so open.back() is still the parent.
        open.push_back(Container{Place(std::move(container)), {}, {}});
        return true;
    }

    int maxDepth;
    std::vector<Container> open;
};

}  // namespace

// Counts brackets only; whether the text is valid JSON is left to the parser.
std::string DocumentLimits::CheckJson(std::string_view text, std::size_t maxBytes, int maxDepth) {
    if (text.size() > maxBytes) return TooLarge(maxBytes);
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so that an escaped quote does not end the string and
            // expose brackets inside it to the count.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return TooDeep(maxDepth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return {};
}

std::optional<nlohmann::ordered_json> DocumentLimits::ParseJson(std::string_view text, std::string& error,
                                                                std::size_t maxBytes) {
    if (text.size() > maxBytes) {
        error = TooLarge(maxBytes);
        return std::nullopt;
    }
    OrderedBuilder builder(MaxDepth);
    bool ok = false;
    try {
        ok = OrderedJson::sax_parse(text.begin(), text.end(), &builder);
    } catch (const std::exception& e) {
        builder.error = std::string("not valid JSON (") + e.what() + ")";
    }
    if (!ok) {
        error = builder.error.empty() ? "not valid JSON" : builder.error;
        return std::nullopt;
    }
    // A member is not moved implicitly on return; without std::move the whole tree would be
    // copied.
    return std::move(builder.root);
}

// Walks in document order by child, sibling and parent links, keeping depth in step with node.
// With the default parse options text is a node too, so a document of one element holding only
// text measures 2.
int DocumentLimits::TreeDepth(const pugi::xml_node& root, int limit) {
    int depth = 0, deepest = 0;
    pugi::xml_node node = root.first_child();
    if (!node) return 0;
    depth = 1;
    while (node) {
        if (depth > deepest) deepest = depth;
        // depth grows one level at a time, so the result is then limit + 1.
        if (deepest > limit) return deepest;
        if (pugi::xml_node child = node.first_child()) {
            node = child;
            ++depth;
            continue;
        }
        // Climbs until a node has a next sibling. Stopping at root keeps the walk out of root's
        // own siblings.
        while (node && node != root && !node.next_sibling()) {
            node = node.parent();
            --depth;
        }
        if (!node || node == root) break;
        node = node.next_sibling();
    }
    return deepest;
}

std::string DocumentLimits::LoadXml(pugi::xml_document& doc, std::string_view text, unsigned options,
                                    std::size_t maxBytes, std::ptrdiff_t* errorOffset, pugi::xml_encoding encoding) {
    // Comes before the size check, so that a refused text does not leave an earlier document in
    // doc.
    doc.reset();
    if (text.size() > maxBytes) return TooLarge(maxBytes);
    pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size(), options, encoding);
    // The part read before a fault stays (a reader may keep what came before it), unless it is
    // itself too deep.
    if (TreeDepth(doc, MaxDepth) > MaxDepth) {
        doc.reset();
        return TooDeep(MaxDepth);
    }
    // Comes after the depth check, so a text that is both broken and too deep is reported as too
    // deep and leaves doc empty.
    if (!parsed) {
        if (errorOffset) {
            *errorOffset = parsed.offset;
            return parsed.description();
        }
        return std::string(parsed.description()) + " at offset " + std::to_string(parsed.offset);
    }
    return {};
}
