#include "engine/Log.h"
#include "engine/Paths.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace fs = std::filesystem;

namespace {

// Sets or clears an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name(name) {
        if (const char* old = std::getenv(name)) previous = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        if (previous) setenv(name, previous->c_str(), 1);
        else unsetenv(name);
    }

private:
    const char* name;
    std::optional<std::string> previous;
};

// Drops every override before and after a test.
class PathsTest : public ::testing::Test {
protected:
    void SetUp() override { Paths::ResetToDefaults(); }
    void TearDown() override { Paths::ResetToDefaults(); }
};

}  // namespace

TEST_F(PathsTest, TheDefaultProfileFollowsTheEnvironment) {
    TempDir dir;
    std::string home = (dir / "home").string();
    std::string xdg = (dir / "xdg").string();
    struct Case {
        const char* name;
        const char* xdgDataHome;
        fs::path expected;
    };
    for (const Case& c : {Case{"XDG_DATA_HOME set", xdg.c_str(), dir / "xdg" / "towerdefence"},
                          Case{"XDG_DATA_HOME unset", nullptr, dir / "home" / ".local/share/towerdefence"},
                          Case{"XDG_DATA_HOME empty", "", dir / "home" / ".local/share/towerdefence"},
                          Case{"XDG_DATA_HOME relative", "relative/data", dir / "home" / ".local/share/towerdefence"}}) {
        SCOPED_TRACE(c.name);
        ScopedEnv homeEnv("HOME", home.c_str());
        ScopedEnv xdgEnv("XDG_DATA_HOME", c.xdgDataHome);
        Paths::ResetToDefaults();
        EXPECT_EQ(Paths::DefaultProfileDir(), c.expected);
        EXPECT_FALSE(fs::exists(c.expected));
        EXPECT_EQ(Paths::ProfileDir(), c.expected);
        EXPECT_TRUE(fs::is_directory(c.expected));
        EXPECT_EQ(Paths::ProfileFile("settings.db"), c.expected / "settings.db");
        fs::remove_all(c.expected);
    }
}

TEST_F(PathsTest, AProfileOverrideIsCreatedOnFirstUse) {
    TempDir dir;
    fs::path profile = dir / "a" / "b" / "profile";
    Paths::SetProfileDir(profile);
    EXPECT_FALSE(fs::exists(profile));
    EXPECT_EQ(Paths::ProfileFile("settings.db"), profile / "settings.db");
    EXPECT_TRUE(fs::is_directory(profile));
    EXPECT_EQ(Paths::ProfileFile("logs/game.log"), profile / "logs" / "game.log");
}

TEST_F(PathsTest, AProfileFileCannotLeaveTheProfile) {
    TempDir dir;
    Paths::SetProfileDir(dir.Path());
    Log::SetQuiet(true);
    int before = Log::ErrorCount();
    EXPECT_EQ(Paths::ProfileFile("../../etc/passwd"), dir / "passwd");
    EXPECT_EQ(Paths::ProfileFile("/tmp/settings.db"), dir / "settings.db");
    Log::SetQuiet(false);
    EXPECT_EQ(Log::ErrorCount(), before + 2);
}

TEST_F(PathsTest, AnUncreatableProfileIsLoggedOnce) {
    TempDir dir;
    WriteTestFile(dir / "file", "not a folder");
    Paths::SetProfileDir(dir / "file" / "profile");
    Log::SetQuiet(true);
    int before = Log::ErrorCount();
    Paths::ProfileDir();
    Paths::ProfileDir();
    Log::SetQuiet(false);
    EXPECT_EQ(Log::ErrorCount(), before + 1);
}

TEST_F(PathsTest, DataAndGeneratedFoldersHaveDefaultsAndOverrides) {
    EXPECT_EQ(Paths::DataDir(), fs::path(TD_DATA_DIR));
    EXPECT_EQ(Paths::GeneratedDir(), fs::path(TD_GENERATED_DIR));
    TempDir dir;
    Paths::SetDataDir(dir.Path());
    Paths::SetGeneratedDir(dir / "generated");
    EXPECT_EQ(Paths::DataDir(), dir.Path());
    EXPECT_EQ(Paths::GeneratedDir(), dir / "generated");
    Paths::SetDataDir({});
    EXPECT_EQ(Paths::DataDir(), fs::path(TD_DATA_DIR));
}

TEST_F(PathsTest, ARelativeOverrideIsTakenFromTheWorkingFolder) {
    Paths::SetDataDir("some/data");
    EXPECT_EQ(Paths::DataDir(), fs::current_path() / "some/data");
}

TEST(Paths, TellsNamesThatStayInsideTheirFolder) {
    struct Case {
        const char* name;
        bool inside;
    };
    for (const Case& c : {Case{"tables/price", true}, Case{"a/./b.xml", true}, Case{"Level 01", true},
                          Case{"", false}, Case{"/etc/passwd", false}, Case{"../secret", false},
                          Case{"levels/../../x", false}, Case{"..", false}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Paths::IsContainedRelative(c.name), c.inside);
    }
}
