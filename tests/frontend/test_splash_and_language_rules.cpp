// The splash's wallpaper table and the rules by which a start settles on a language.
#include <gtest/gtest.h>

#include "frontend/SplashScene.h"

TEST(SplashWallpaper, TheFirstRowWhoseBoundTheSinglePrecisionProportionReachesWins) {
    struct Case {
        const char* what;
        float aspect;
        float y, w, h;
    };
    for (const Case& c : {
             Case{"2:1 phone", 2.f, -60, 1360, 1360},
             Case{"1.85", 1.85f, -60, 1360, 1360},
             // 1.8 in single precision lies just below the double 1.8.
             Case{"exactly 1.8 as a float", 1.8f, -30, 1284, 1297},
             Case{"16:9", 16.f / 9.f, -30, 1284, 1297},
             // 1.7 in single precision lies just above the double 1.7.
             Case{"exactly 1.7 as a float", 1.7f, -30, 1284, 1297},
             Case{"1.69", 1.69f, 0, 1284, 1156},
             Case{"16:10", 1.6f, 0, 1284, 1156},
             Case{"4:3", 4.f / 3.f, 0, 1284, 1090},
             Case{"square", 1.f, 0, 1284, 1090},
         }) {
        SCOPED_TRACE(c.what);
        SplashScene::WallpaperLayout layout = SplashScene::WallpaperFor(c.aspect);
        EXPECT_EQ(layout.y, c.y);
        EXPECT_EQ(layout.width, c.w);
        EXPECT_EQ(layout.height, c.h);
    }
}

TEST(SplashLanguage, AStoredChoiceWinsElseOnlyATableOfExactlyTheSystemLanguagesName) {
    const std::vector<std::string> tables = {"English", "German", "Russian", "Arab", "Farsi"};
    struct Case {
        const char* what;
        const char* stored;
        const char* system;
        const char* chosen;
    };
    for (const Case& c : {
             Case{"first run, a table of the system language", "", "German", "German"},
             Case{"first run, Russian", "", "Russian", "Russian"},
             // An Arabic system reports "Arabic" while the table is named "Arab".
             Case{"first run, no table of that exact name", "", "Arabic", ""},
             Case{"first run, no such language at all", "", "Japanese", ""},
             Case{"a letter case is no match", "", "german", ""},
             Case{"the stored choice holds against the system language", "Farsi", "German", "Farsi"},
             // A stored name without a table stays: the data manager then loads its first table.
             Case{"a stored name without a table is kept", "Klingon", "German", "Klingon"},
         }) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SplashScene::ChooseLanguage(c.stored, c.system, tables), c.chosen);
    }
}
