/*
 * Checks that Log counts errors even while quiet and keeps the newest message.
 */
#include "engine/Log.h"

#include <gtest/gtest.h>

TEST(Log, CountsErrorsAndKeepsTheLastOne) {
    Log::SetQuiet(true);
    int before = Log::ErrorCount();
    Log::Error("first");
    Log::Error("second");
    Log::SetQuiet(false);
    EXPECT_EQ(Log::ErrorCount(), before + 2);
    EXPECT_EQ(Log::LastError(), "second");
}
