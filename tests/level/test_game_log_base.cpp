/*
 * Pins down the one-line JSON form of a game log entry in both directions. ToJson must give an
 * exact text, and FromJson must rebuild an equal entry from it or refuse with a reason in the
 * error string. Writing is strict about order and empty arrays, while reading accepts any member
 * order and absent arrays. Size and nesting limits are tested apart from the checks on content.
 */
#include <gtest/gtest.h>

#include "level/GameLogBase.h"

TEST(GameLogBase, AnEntryIsOneLineWithItsMembersInOrderAndEveryArrayWritten) {
    struct Case {
        GameLogBase entry;
        const char* json;
    };
    // The initialisers run in the order C, S, I, V, F, the same order as in the JSON text.
    GameLogBase wave{0, {"wave", ""}, {}, {}, {}};
    GameLogBase build{125, {"build", "MachineGun"}, {}, {{1.5f, -2.25f}}, {}};
    GameLogBase napalm{3000, {"airstrike", "Napalm"}, {0}, {{0.1f, 2}, {10, -0.3f}}, {}};
    GameLogBase full{7, {"test", "x"}, {-4, 5}, {}, {0.25f}};
    GameLogBase bare{9, {"count"}, {3}, {}, {}};
    // The comparison is on the exact text, so the number format counts too: the float 2 must come
    // out as 2.0 and 0.1f as 0.1, not as the longer digits of its nearest double.
    for (const Case& c : {
             Case{wave, R"({"C":0,"S":["wave",""],"I":[],"V":[],"F":[]})"},
             Case{build, R"({"C":125,"S":["build","MachineGun"],"I":[],"V":[{"x":1.5,"y":-2.25}],"F":[]})"},
             Case{napalm, R"({"C":3000,"S":["airstrike","Napalm"],"I":[0],"V":[{"x":0.1,"y":2.0},{"x":10.0,"y":-0.3}],"F":[]})"},
             Case{full, R"({"C":7,"S":["test","x"],"I":[-4,5],"V":[],"F":[0.25]})"},
             Case{bare, R"({"C":9,"S":["count"],"I":[3],"V":[],"F":[]})"},
         }) {
        SCOPED_TRACE(c.json);
        std::string line = c.entry.ToJson();
        EXPECT_EQ(line, c.json);
        // A log with one entry a line depends on this: a line break inside an entry would split it
        // in two.
        EXPECT_EQ(line.find('\n'), std::string::npos);
        std::string error;
        std::optional<GameLogBase> back = GameLogBase::FromJson(line, error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(*back, c.entry) << "reads back as the same entry, floats exactly";
    }
}

TEST(GameLogBase, FloatsThatHaveNoShortTextStillReadBackExactly) {
    // One third has no finite decimal form, 3.4028235e38 is the largest finite float, and -1e-30
    // needs an exponent. Rounding to a fixed number of places would lose the first and turn the
    // last into 0.
    GameLogBase entry{1, {"build", "Laser"}, {}, {{1.0f / 3.0f, 123456.789f}}, {3.4028235e38f, -1e-30f}};
    std::string error;
    std::optional<GameLogBase> back = GameLogBase::FromJson(entry.ToJson(), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, entry);
}

TEST(GameLogBase, ArraysLeftOutReadAsEmptyAndUnknownMembersAreIgnored) {
    std::string error;
    // The members stand in another order than ToJson writes, and there is white space around the
    // object, as a hand-edited line may have.
    std::optional<GameLogBase> entry = GameLogBase::FromJson(R"( {"S":["wave",""],"C":4,"note":"by hand"} )", error);
    ASSERT_TRUE(entry) << error;
    EXPECT_EQ(entry->C, 4);
    EXPECT_EQ(entry->S, (std::vector<std::string>{"wave", ""}));
    EXPECT_TRUE(entry->I.empty());
    EXPECT_TRUE(entry->V.empty());
    EXPECT_TRUE(entry->F.empty());
}

TEST(GameLogBase, TextsThatAreNoEntryAreRefusedWithTheirReason) {
    struct Case {
        const char* text;
        const char* reason;
    };
    // C and S are required and checked for type, and a wrong element spoils its whole array. Range
    // counts as well as type: 99999999999 does not fit in 32 bits, and 1e300 is a valid double but
    // too large for a float.
    for (const Case& c : {
             Case{"", "not JSON"},
             Case{"{\"C\":1,\"S\":[\"wave\"", "not JSON"},
             Case{"[1,2]", "not a JSON object"},
             Case{R"({"S":["wave",""]})", "step counter"},
             Case{R"({"C":1.5,"S":["wave",""]})", "step counter"},
             Case{R"({"C":"12","S":["wave",""]})", "step counter"},
             Case{R"({"C":99999999999,"S":["wave",""]})", "step counter"},
             Case{R"({"C":1})", "text array S"},
             Case{R"({"C":1,"S":"wave"})", "text array S"},
             Case{R"({"C":1,"S":["wave",3]})", "other than texts"},
             Case{R"({"C":1,"S":["x"],"I":{}})", "I is not an array"},
             Case{R"({"C":1,"S":["x"],"I":[1.25]})", "whole numbers"},
             Case{R"({"C":1,"S":["x"],"V":[[1,2]]})", "points"},
             Case{R"({"C":1,"S":["x"],"V":[{"x":1}]})", "points"},
             Case{R"({"C":1,"S":["x"],"V":[{"x":1,"y":"2"}]})", "points"},
             Case{R"({"C":1,"S":["x"],"V":[{"x":1,"y":1e300}]})", "points"},
             Case{R"({"C":1,"S":["x"],"F":["0.5"]})", "numbers"},
             Case{R"({"C":1,"S":["x"],"F":0.5})", "F is not an array"},
         }) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(GameLogBase::FromJson(c.text, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(GameLogBase, ALineNestedTooDeepOrTooLongIsRefusedUnread) {
    struct Case {
        const char* what;
        std::string text;
        const char* reason;
    };
    // The 40,000 brackets stay below the 65,536 byte limit, so it is the depth that refuses this
    // text. The other text is barely nested and fails on length alone, which keeps the two limits
    // apart.
    const std::string deep = R"({"C":1,"S":["x"],"V":)" + std::string(20000, '[') + std::string(20000, ']') + "}";
    const std::string longText = R"({"C":1,"S":[")" + std::string(70000, 'a') + R"("]})";
    for (const Case& c : {Case{"20,000 deep", deep, "nested deeper than 64 levels"},
                          Case{"70,000 bytes", longText, "larger than 65536 bytes"}}) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(GameLogBase::FromJson(c.text, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}
