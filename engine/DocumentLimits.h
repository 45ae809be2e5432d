#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

// The bounds of a document that comes from outside the program: a file, a stored text, a save,
// an answer from the network. Every reader checks its text here before it parses it: a text
// longer than the reader's size limit, or nested deeper than MaxDepth, is refused whole, so that
// nothing recursive (a tree walk, a copy, a dump) ever meets such a document. The checks are one
// pass over the text and keep no stack.
class DocumentLimits {
public:
    // Objects in arrays in objects...; elements in elements...: the game's own documents use
    // fewer than ten levels.
    static constexpr int MaxDepth = 64;
    // The size limit of a reader that states none.
    static constexpr std::size_t MaxBytes = 16u << 20;

    // Empty when the JSON text keeps within the limits; otherwise why not, as a phrase such as
    // "nested deeper than 64 levels" or "larger than 16777216 bytes".
    static std::string CheckJson(std::string_view text, std::size_t maxBytes = MaxBytes, int maxDepth = MaxDepth);
    // Loads an XML text into doc (the parser keeps no stack) and measures the tree it made without
    // recursion. Empty when it loaded and keeps within the limits; otherwise why not: the size,
    // the depth, or the parser's description with where it stopped (or, when errorOffset is given,
    // the description alone and the place in errorOffset, which is left alone otherwise).
    // A document refused for its size or depth is left empty; one that does not parse keeps the
    // part before the fault.
    static std::string LoadXml(pugi::xml_document& doc, std::string_view text, unsigned options = pugi::parse_default,
                               std::size_t maxBytes = MaxBytes, std::ptrdiff_t* errorOffset = nullptr,
                               pugi::xml_encoding encoding = pugi::encoding_auto);
    // The depth of the deepest node below root (its children are at 1), counted without recursion,
    // stopping once it passes limit.
    static int TreeDepth(const pugi::xml_node& root, int limit = MaxDepth);

    // Parses a JSON text that keeps within the limits, in time linear in its length, keeping the
    // order of object members (a repeated member keeps its first place and takes the last value).
    // None when it does not fit or does not read; error then says why.
    static std::optional<nlohmann::ordered_json> ParseJson(std::string_view text, std::string& error,
                                                           std::size_t maxBytes = MaxBytes);
};
