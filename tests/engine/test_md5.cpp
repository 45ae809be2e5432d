/*
 * Checks Md5 against known digests, written as upper-case hex, and checks that text and raw bytes
 * hash alike.
 */
#include "engine/Md5.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(Md5, MatchesThePublishedTestSuite) {
    struct Case { const char* text; const char* digest; };
    for (const Case& c : {
             // The texts of 62 and 80 characters do not fit one 64-byte block with their padding,
             // so they also test carrying on into a second block.
             Case{"", "D41D8CD98F00B204E9800998ECF8427E"},
             Case{"a", "0CC175B9C0F1B6A831C399E269772661"},
             Case{"abc", "900150983CD24FB0D6963F7D28E17F72"},
             Case{"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
             Case{"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
             Case{"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
                  "D174AB98D277D9F5A5611C2C9F419D9F"},
             Case{"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
                  "57EDF4A22BE3C955AC49DA2E2107B67A"},
         }) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Md5::HashText(c.text), c.digest);
    }
}

TEST(Md5, HashesTheUtf8BytesOfAText) {
    const std::uint8_t bytes[] = {0xC3, 0xBC};
    EXPECT_EQ(Md5::HashText("\u00FC"), Md5::HashBytes(bytes, sizeof bytes));
    EXPECT_NE(Md5::HashText("\u00FC"), Md5::HashText("u"));
    // A null pointer is allowed when the length is 0.
    EXPECT_EQ(Md5::HashBytes(nullptr, 0), "D41D8CD98F00B204E9800998ECF8427E");
}
