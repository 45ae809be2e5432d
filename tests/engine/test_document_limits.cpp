/*
 * Exercises the size and nesting limits put on JSON and XML text. Each table gives a text, a byte
 * limit and whether it should pass; the JSON rows go through both the check alone and the parse,
 * which must agree, while the XML rows load into a fresh document whose contents are looked at
 * afterwards. A reason comes back as a string, and an empty one means the text was accepted. The
 * other tests cover what an accepted document holds: member order, repeated members and the depth
 * of a tree.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/DocumentLimits.h"

namespace {

// Writes `open` depth times, then `inside`, then `close` depth times, so Nested("[", "]", 2, "1")
// gives "[[1]]". With an empty `close` the levels stay open, or, if `open` is a whole element such
// as "<a/>", the result is a row of siblings instead of a nest.
std::string Nested(const std::string& open, const std::string& close, int depth, const std::string& inside = "") {
    std::string text;
    for (int i = 0; i < depth; ++i) text += open;
    text += inside;
    for (int i = 0; i < depth; ++i) text += close;
    return text;
}

}  // namespace

TEST(DocumentLimits, JsonDeeperThanTheLimitOrLargerThanTheSizeIsRefusedBeforeParsing) {
    struct Case {
        const char* name;
        std::string text;
        // Inclusive: "[1,2]" has five bytes, so it passes at 5 and is refused at 4.
        std::size_t maxBytes;
        bool fits;
    };
    const int limit = DocumentLimits::MaxDepth;
    // The quote rows hold 1,000 brackets within a string. In the escaped one, a scan that took \"
    // for the end of the string would count the braces after it as levels and refuse a flat array.
    const std::vector<Case> cases = {
        {"arrays at the limit", Nested("[", "]", limit), DocumentLimits::MaxBytes, true},
        {"arrays one deeper", Nested("[", "]", limit + 1), DocumentLimits::MaxBytes, false},
        {"objects 100,000 deep", Nested("{\"a\":", "}", 100000, "1"), DocumentLimits::MaxBytes, false},
        {"unclosed arrays 200,000 deep", std::string(200000, '['), DocumentLimits::MaxBytes, false},
        {"brackets inside a text do not count", "[\"" + std::string(1000, '[') + "\"]", DocumentLimits::MaxBytes, true},
        {"an escaped quote keeps the text open", "[\"\\\"" + std::string(1000, '{') + "\"]", DocumentLimits::MaxBytes, true},
        {"one byte too many", "[1,2]", 4, false},
        {"exactly the size", "[1,2]", 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why = DocumentLimits::CheckJson(c.text, c.maxBytes);
        EXPECT_EQ(why.empty(), c.fits) << why;
        std::string error;
        auto parsed = DocumentLimits::ParseJson(c.text, error, c.maxBytes);
        EXPECT_EQ(parsed.has_value(), c.fits) << error;
        // A refusal has to carry a reason, so that an empty optional never comes without an
        // explanation.
        if (!c.fits) {
            EXPECT_FALSE(error.empty());
        }
    }
    // The table follows MaxDepth whatever it is; the literals here pin the limit at 64 and fix the
    // wording of both messages.
    EXPECT_EQ(DocumentLimits::CheckJson(Nested("[", "]", 65)), "nested deeper than 64 levels");
    EXPECT_EQ(DocumentLimits::CheckJson("[1,2]", 4), "larger than 4 bytes");
}

TEST(DocumentLimits, ParsedJsonKeepsTheOrderOfMembersAndTheLastOfARepeatedOne) {
    std::string error;
    // "b" occurs twice: it keeps its first place but takes the last value, so the keys run b, a, c
    // and b is 7.
    auto parsed = DocumentLimits::ParseJson(R"({"b": 1, "a": [true, null, 2.5, "x", {"z": -3}], "b": 7, "c": {}})", error);
    ASSERT_TRUE(parsed) << error;
    std::vector<std::string> keys;
    for (const auto& [key, value] : parsed->items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ((*parsed)["b"], 7);
    EXPECT_EQ(parsed->dump(), R"({"b":7,"a":[true,null,2.5,"x",{"z":-3}],"c":{}})");
    EXPECT_EQ(*parsed, nlohmann::ordered_json::parse(parsed->dump()));

    // The last text is a complete object with one brace too many, so trailing characters must fail
    // as well.
    for (const char* broken : {"", "{", "{\"a\" 1}", "[1,]", "nul", "{\"a\":1}}"}) {
        SCOPED_TRACE(broken);
        EXPECT_FALSE(DocumentLimits::ParseJson(broken, error));
        EXPECT_NE(error.find("not valid JSON"), std::string::npos) << error;
    }
}

TEST(DocumentLimits, ManyMembersParseAllOfThemInTheirOrder) {
    // 100,000 members: inserted one by one into an ordered object, each would search the others.
    std::string text = "{";
    // Only the first member goes without a leading comma: "k0":0, then ,"k1":1 and so on.
    for (int i = 0; i < 100000; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    text += "}";
    std::string error;
    auto parsed = DocumentLimits::ParseJson(text, error);
    ASSERT_TRUE(parsed) << error;
    ASSERT_EQ(parsed->size(), 100000u);
    // An ordered object stores its members as a sequence of pairs, so front and back show the
    // order directly, without a lookup by key.
    const auto& members = parsed->get_ref<const nlohmann::ordered_json::object_t&>();
    EXPECT_EQ(members.front().first, "k0");
    EXPECT_EQ(members.back().first, "k99999");
    EXPECT_EQ(parsed->at("k54321"), 54321);
}

TEST(DocumentLimits, XmlDeeperThanTheLimitOrLargerThanTheSizeIsRefusedAndLeavesTheDocumentEmpty) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t maxBytes;
        bool loads;
    };
    const int limit = DocumentLimits::MaxDepth;
    // Text is a node of its own: 64 nested elements pass, but an "x" in the innermost one makes a
    // 65th level. The wide row has 100,000 siblings yet is only two levels deep.
    const std::vector<Case> cases = {
        {"elements at the limit", Nested("<a>", "</a>", limit), DocumentLimits::MaxBytes, true},
        {"elements one deeper", Nested("<a>", "</a>", limit + 1), DocumentLimits::MaxBytes, false},
        {"text at the limit counts as a level", Nested("<a>", "</a>", limit, "x"), DocumentLimits::MaxBytes, false},
        {"elements 200,000 deep", Nested("<wavegenerator>", "</wavegenerator>", 200000), DocumentLimits::MaxBytes, false},
        {"unclosed elements", "<r>" + Nested("<a>", "", 100000), DocumentLimits::MaxBytes, false},
        {"wide and shallow", "<r>" + Nested("<a/>", "", 100000) + "</r>", DocumentLimits::MaxBytes, true},
        {"one byte too many", "<r/>", 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pugi::xml_document doc;
        std::string why = DocumentLimits::LoadXml(doc, c.text, pugi::parse_default, c.maxBytes);
        EXPECT_EQ(why.empty(), c.loads) << why;
        // Nothing of a refused text may remain in the document, not even the elements read before
        // the refusal.
        if (!c.loads) {
            EXPECT_FALSE(doc.first_child());
        }
    }
    pugi::xml_document doc;
    // A document type is skipped, not kept: however deep it nests, the parser keeps no stack for it.
    std::string deepType = "<!DOCTYPE r [" + Nested("<!ELEMENT a (", ")>", 100000) + "]><r/>";
    // The result is not looked at, since either outcome is accepted: a loaded <r/> has depth 1, an
    // empty document 0.
    DocumentLimits::LoadXml(doc, deepType);
    EXPECT_LE(DocumentLimits::TreeDepth(doc), 1);
    EXPECT_EQ(DocumentLimits::LoadXml(doc, Nested("<a>", "</a>", 65)), "nested deeper than 64 levels");
    // Starts at -1 so that a positive value proves the call wrote the place of the mismatched tag.
    std::ptrdiff_t offset = -1;
    EXPECT_FALSE(DocumentLimits::LoadXml(doc, "<a><b></a>", pugi::parse_default, DocumentLimits::MaxBytes, &offset).empty());
    EXPECT_GT(offset, 0);
}

// The deepest branch decides: a, b, c make 3 below the document and 2 below a, while the leaf d
// has 0.
TEST(DocumentLimits, TreeDepthCountsLevelsBelowTheRoot) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<a><b><c/></b><d/></a>"));
    EXPECT_EQ(DocumentLimits::TreeDepth(doc), 3);
    EXPECT_EQ(DocumentLimits::TreeDepth(doc.child("a")), 2);
    EXPECT_EQ(DocumentLimits::TreeDepth(doc.child("a").child("d")), 0);
}
