/*
 * Checks UrlEscape on a table of texts, where a space becomes a plus and escaped bytes become a
 * percent sign with two lowercase hex digits.
 */
#include "engine/UrlEscape.h"

#include <gtest/gtest.h>

TEST(UrlEscape, EscapesReservedAndUnprintableBytes) {
    struct Case { const char* text; const char* expected; };
    // Text beyond ASCII is escaped byte by byte, so one letter stored as c3 bc gives %c3%bc.
    for (const Case& c : {
             Case{"a b", "a+b"},
             Case{"a+b", "a%2bb"},
             Case{"Hello, World!", "Hello%2c+World%21"},
             Case{"x@y.com", "x%40y.com"},
             Case{"q?a=1&b=2;c:d", "q%3fa%3d1%26b%3d2%3bc%3ad"},
             Case{"<\"'/\\#%$>", "%3c%22%27%2f%5c%23%25%24%3e"},
             Case{"{|}^[]`", "%7b%7c%7d%5e%5b%5d%60"},
             Case{"-_.*()~", "-_.*()~"},
             Case{"AZaz09", "AZaz09"},
             Case{"\t\r\n", "%09%0d%0a"},
             Case{"\x7f", "%7f"},
             Case{"\u00FC\u20AC", "%c3%bc%e2%82%ac"},
             Case{"", ""},
         }) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(UrlEscape(c.text), c.expected);
    }
}
