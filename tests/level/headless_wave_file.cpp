/*
 * Tests how the text of a wave file becomes wave generators and enemy groups, how an unfit text is
 * refused as a whole, and how the coefficient table fills gaps in the enemy rows. The fixture
 * builds a small world by hand, and string helpers put the XML together from a valid init and a
 * valid group that single tests alter. Each test calls the level's loading method directly, with
 * no frames run, then reads the generator list, the level data, the enemy rows or the objects left
 * in the world.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>

#include "core/Managers.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "level/DataLevel.h"
#include "level/EnemyGroup.h"
#include "level/EngineLevel.h"
#include "level/PathLevel.h"
#include "level/WaveGenerator.h"

namespace {

// The row has chealth but no carmor, and the coefficient test relies on both: the first must keep
// its value, the second must be added.
UnitEnemyData Row(const std::string& name, float health) {
    UnitEnemyData row;
    row.Name = name;
    // Only the first pair names its type; the braced ones after it take the same type from it.
    for (auto [key, value] : {std::pair<const char*, float>{"health", health}, {"velosity", 1.f}, {"chealth", 1.f}})
        row.Dictionary_Data.Add(key, value);
    return row;
}

// A level engine and level data with two roads and two enemy rows, without the set-up.
struct WaveFileTest : ::testing::Test {
    World world;
    // Declared after world because it refers to it: members are destroyed in reverse order, so the
    // scope ends before the world does.
    WorldScope scope{world};
    EngineLevel* level = nullptr;
    DataLevel* data = nullptr;

    void SetUp() override {
        world.BeginBuild();
        data = GameObject::Create("DataLevel")->AddComponent<DataLevel>();
        level = GameObject::Create("EngineLevel")->AddComponent<EngineLevel>();
        for (const char* name : {"North", "South"}) {
            auto* road = GameObject::Create(name)->AddComponent<PathLevel>();
            // The points must be set before Init is called. They describe a straight lane from (0,
            // 0) to (0, 10) with control points one unit beyond each end.
            road->PointsDataList = {"0;-1|0;0|0;10|0;11"};
            road->Init();
            data->DictionaryPathLevel.Add(name, road);
        }
        world.EndBuild();
        // The managers and the enemy rows have to be in place before a test loads a file, since
        // roads and enemies are looked up by name.
        Managers::dataLevel = data;
        Managers::engineLevel = level;
        level->AllWaves = 10;
        level->Dictionary_UnitEnemyData.Add("Soldier_1", Row("Soldier_1", 60));
        level->Dictionary_UnitEnemyData.Add("Car_1", Row("Car_1", 140));
    }
    // Runs even when an assertion ends a test early, so a log silenced by one test does not stay
    // silent for the next.
    void TearDown() override { Log::SetQuiet(false); }

    // Walks the whole world instead of the level's generator list, so it also finds objects that
    // were created but not registered. A kind other than the two names counts as 0.
    size_t Count(const char* kind) const {
        size_t n = 0;
        for (GameObject* o : world.AllObjects())
            if ((std::string(kind) == "generator" && o->GetComponent<WaveGenerator>()) ||
                (std::string(kind) == "group" && o->GetComponent<EnemyGroup>()))
                ++n;
        return n;
    }
};

// North stands before South, and a test checks that the generators keep this order. The two roads
// differ in their values, so a mix-up between them would show.
const char* kInit =
    "<init difficultyeasy=\"0.3\" difficultymedium=\"0.8\" difficultyhard=\"1.1\" difficultynightmare=\"1.6\">"
    "<item road=\"North\" dcount=\"2\" dcountpow=\"1.5\" dintervalpow=\"3\" startcount=\"4\" startinterval=\"2\" "
    "endinterval=\"0.5\"/>"
    "<item road=\"South\" dcount=\"1\" dcountpow=\"2\" dintervalpow=\"2\" startcount=\"5\" startinterval=\"1\" "
    "endinterval=\"0.1\"/></init>";

std::string Group(const std::string& attributes) {
    return "<enemygroup " + attributes + "/>";
}
// Holds the attributes a group here is given at the least; position, radius and delay are left
// out, which lets tests append them. Other tests cut or replace exact pieces such as type="line1"
// by text and length, so a change of spelling or spacing here makes their find fail and replace
// throw.
const char* kGroup =
    "name=\"Soldier_1\" velosity=\"normal\" type=\"line1\" ccount=\"1\" cinterval=\"1\" cmoney=\"1\" "
    "chealth=\"1\" carmor=\"1\" cpower=\"1\"";

// Puts init before the body and adds an XML declaration and a comment ahead of the root, so the
// reader has to get past both in every text built here.
std::string File(const std::string& body, const std::string& init = kInit) {
    return "<?xml version=\"1.0\"?>\n<!-- waves -->\n<wavegenerator>" + init + body + "</wavegenerator>";
}

// Opens all levels before closing any, so the tags balance and depth is the only thing out of the
// ordinary: a depth of 2 gives open, open, close, close.
std::string Nested(const std::string& open, const std::string& close, int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += open;
    for (int i = 0; i < depth; ++i) text += close;
    return text;
}

}  // namespace

TEST_F(WaveFileTest, ReadsRoadsCurvesDifficultiesAndGroups) {
    // The second group strays from the plain form on purpose: a number for velosity, a comma in
    // ccount and blanks around delay, all of which must read. The comment between the groups must
    // not split them into two runs.
    level->LoadWaveGenerators(File(
        "<wave number=\"1\"><item road=\"North\">" + Group(kGroup) + "<!-- between -->" +
        Group("name=\"Car_1\" velosity=\"3\" type=\"parallel1\" position=\"4\" radius=\"0.5\" ccount=\"1,5\" "
              "cinterval=\"2\" cmoney=\"0.5\" chealth=\"2\" carmor=\"3\" cpower=\"4\" delay=\" 7 \"") +
        Group(std::string(kGroup) + " radius=\"\" delay=\"\"") + "</item></wave>"
        "<wave number=\"2\"><item road=\"South\">" + Group(kGroup) + "</item></wave>"));

    // The difficulty values of init go to the level data, while the curve values of its items go
    // to the generator of each road.
    EXPECT_FLOAT_EQ(data->Difficulty_Easy_Value, 0.3f);
    EXPECT_FLOAT_EQ(data->Difficulty_Medium_Value, 0.8f);
    EXPECT_FLOAT_EQ(data->Difficulty_Hard_Value, 1.1f);
    EXPECT_FLOAT_EQ(data->Difficulty_Nightmare_Value, 1.6f);

    ASSERT_EQ(level->_DictionaryWaveGeneratorList.size(), 2u);
    EXPECT_EQ(level->_DictionaryWaveGeneratorList.entries()[0].first, "North") << "in the order of init";
    WaveGenerator* north = level->_DictionaryWaveGeneratorList.at("North").Get();
    EXPECT_EQ(north->name(), "North");
    EXPECT_FLOAT_EQ(north->DIFFICULTY_COUNT, 2);
    EXPECT_FLOAT_EQ(north->DIFFICULTY_COUNT_POW, 1.5f);
    EXPECT_FLOAT_EQ(north->DIFFICULTY_INTERVAL_POW, 3);
    EXPECT_FLOAT_EQ(north->START_COUNT, 4);
    EXPECT_FLOAT_EQ(north->START_INTERVAL, 2);
    EXPECT_FLOAT_EQ(north->END_INTERVAL, 0.5f);
    EXPECT_TRUE(north->PathLevelCurrent) << "set up after the reading";
    EXPECT_FLOAT_EQ(north->TENEMY_BASE_COUNT.at(1), 6);

    ASSERT_EQ(north->Dictionary_EnemyGroup.at(1).size(), 3u);
    // A wave in which the road has no groups gets no entry at all, not an empty list.
    EXPECT_FALSE(north->Dictionary_EnemyGroup.count(2)) << "wave 2 is the other road's";
    // Groups keep the order of the file, and the comment between them takes up no index.
    EnemyGroup* plain = north->Dictionary_EnemyGroup.at(1)[0].Get();
    EnemyGroup* car = north->Dictionary_EnemyGroup.at(1)[1].Get();
    EnemyGroup* blanks = north->Dictionary_EnemyGroup.at(1)[2].Get();
    EXPECT_EQ(plain->name(), "Wave 1 Soldier_1");
    EXPECT_TRUE(plain->unitEnemyData.has_value());
    // Without the optional attributes a group has no position, a radius of 1 and a delay of 0.
    EXPECT_FALSE(plain->GroupPosition.has_value());
    EXPECT_FLOAT_EQ(plain->GroupRadius, 1);
    EXPECT_EQ(plain->GroupDelay, 0);
    EXPECT_EQ(car->GroupVelosity, WaveGroupVelosity::max) << "a member's number reads as the member";
    EXPECT_EQ(car->GroupType, "parallel1");
    EXPECT_EQ(*car->GroupPosition, "4");
    EXPECT_FLOAT_EQ(car->GroupRadius, 0.5f);
    EXPECT_FLOAT_EQ(car->CountCoefficient, 15) << "\"1,5\" reads as 15";
    EXPECT_FLOAT_EQ(car->IntervalCoefficient, 2);
    EXPECT_FLOAT_EQ(car->MoneyCoefficient, 0.5f);
    EXPECT_FLOAT_EQ(car->HealthCoefficient, 2);
    EXPECT_FLOAT_EQ(car->ArmorCoefficient, 3);
    EXPECT_FLOAT_EQ(car->PowerCoefficient, 4);
    EXPECT_EQ(car->GroupDelay, 7);
    EXPECT_FLOAT_EQ(blanks->GroupRadius, 1) << "an empty radius is 1";
    EXPECT_EQ(blanks->GroupDelay, 0) << "an empty delay is 0";
}

TEST_F(WaveFileTest, AnUnknownEnemyStaysInItsWaveAndARoadWithoutInitReleasesNothing) {
    Log::SetQuiet(true);
    // Wave 2 is passed along with init, so it stands before wave 1 in the text; the waves need not
    // come in order of number. South is a road of the level but has no item in init.
    level->LoadWaveGenerators(File("<wave number=\"1\"><item road=\"North\">" +
                                   Group("name=\"Tank_9\" velosity=\"min\" type=\"line1\" ccount=\"1\" cinterval=\"1\" "
                                         "cmoney=\"1\" chealth=\"1\" carmor=\"1\" cpower=\"1\"") +
                                   "</item></wave>",
                                   "<init difficultyeasy=\"1\" difficultymedium=\"1\" difficultyhard=\"1\" "
                                   "difficultynightmare=\"1\"><item road=\"North\" dcount=\"1\" dcountpow=\"2\" "
                                   "dintervalpow=\"2\" startcount=\"5\" startinterval=\"1\" endinterval=\"0.1\"/></init>"
                                   "<wave number=\"2\"><item road=\"South\">" +
                                   Group(kGroup) + "</item></wave>"));
    // An unknown enemy is logged as an error and does not stop the reading, unlike the faults that
    // throw. The last error is kept even while the log is quiet.
    EXPECT_EQ(Log::LastError(), "Not Found UnitName Tank_9");
    WaveGenerator* north = level->_DictionaryWaveGeneratorList.at("North").Get();
    ASSERT_EQ(north->Dictionary_EnemyGroup.at(1).size(), 1u);
    EXPECT_FALSE(north->Dictionary_EnemyGroup.at(1)[0]->unitEnemyData.has_value());
    EXPECT_FALSE(level->_DictionaryWaveGeneratorList.Contains("South"));
    EXPECT_EQ(Count("group"), 2u) << "the group of the road without init exists but takes part in no release";
}

TEST_F(WaveFileTest, ATextThatIsNotAWaveFileOfTheLevelIsRefusedAndCreatesNothing) {
    // Each case pairs a text with a piece of the message expected for it, so the reader must
    // refuse it for the right reason and not merely fail.
    struct Case {
        const char* what;
        std::string text;
        const char* error;
    };
    // A valid wave, so that in the cases using it with another init the error can only come from
    // that init.
    const std::string wave1 = "<wave number=\"1\"><item road=\"North\">" + Group(kGroup) + "</item></wave>";
    // Each text aims at one rule. The init without difficultyhard also names no road, yet the
    // difficulty is what must be reported, so that check comes first. Max is refused although min
    // and normal read, so the names are case-sensitive. An element between two groups starts a
    // second run, which a comment does not. The deep items carry no road attribute, but the depth
    // error must come before that matters. The largest body is 17 * 1048576 = 17825792 blanks,
    // above the limit of 16777216 bytes.
    const Case cases[] = {
        {"empty", "", "not well-formed"},
        {"cut short", "<wavegenerator><init", "not well-formed"},
        {"another document", "<html><body>Service unavailable</body></html>", "root element is \"html\""},
        {"no road", File(wave1, "<init difficultyeasy=\"1\" difficultymedium=\"1\" difficultyhard=\"1\" "
                                "difficultynightmare=\"1\"></init>"),
         "names no road"},
        {"no init", "<wavegenerator>" + wave1 + "</wavegenerator>", "names no road"},
        {"difficulty missing", File(wave1, "<init difficultyeasy=\"1\" difficultymedium=\"1\" difficultynightmare=\"1\"/>"),
         "has no \"difficultyhard\""},
        {"curve value missing",
         File(wave1, "<init difficultyeasy=\"1\" difficultymedium=\"1\" difficultyhard=\"1\" difficultynightmare=\"1\">"
                     "<item road=\"North\" dcount=\"1\" dcountpow=\"2\" dintervalpow=\"2\" startinterval=\"1\" "
                     "endinterval=\"0.1\"/></init>"),
         "has no \"startcount\""},
        {"unknown road in init",
         File(wave1, "<init difficultyeasy=\"1\" difficultymedium=\"1\" difficultyhard=\"1\" difficultynightmare=\"1\">"
                     "<item road=\"East\" dcount=\"1\" dcountpow=\"2\" dintervalpow=\"2\" startcount=\"5\" "
                     "startinterval=\"1\" endinterval=\"0.1\"/></init>"),
         "road \"East\" is not a road of the level"},
        {"road twice in init",
         File(wave1, std::string(kInit).replace(std::string(kInit).find("South"), 5, "North")), "named twice"},
        {"wave number not whole", File("<wave number=\"one\"><item road=\"North\">" + Group(kGroup) + "</item></wave>"),
         "\"number\" is not a whole number"},
        {"capital velosity",
         File("<wave number=\"1\"><item road=\"North\">" +
              Group(std::string(kGroup).replace(std::string(kGroup).find("normal"), 6, "Max")) + "</item></wave>"),
         "\"velosity\" is none of"},
        {"count not a number",
         File("<wave number=\"1\"><item road=\"North\">" +
              Group(std::string(kGroup).replace(std::string(kGroup).find("ccount=\"1\""), 10, "ccount=\"many\"")) +
              "</item></wave>"),
         "\"ccount\" is not a number"},
        {"batch name missing",
         File("<wave number=\"1\"><item road=\"North\">" +
              Group(std::string(kGroup).replace(std::string(kGroup).find("type=\"line1\""), 12, "")) + "</item></wave>"),
         "has no \"type\""},
        {"delay not whole", File("<wave number=\"1\"><item road=\"North\">" + Group(std::string(kGroup) + " delay=\"1.5\"") +
                                 "</item></wave>"),
         "\"delay\" is not a whole number"},
        {"armour coefficient below 0",
         File("<wave number=\"1\"><item road=\"North\">" +
              Group(std::string(kGroup).replace(std::string(kGroup).find("carmor=\"1\""), 10, "carmor=\"-2\"")) +
              "</item></wave>"),
         "\"carmor\" is below 0"},
        {"road twice in one wave", File(wave1 + wave1), "road \"North\" is given twice for wave 1"},
        {"two runs in one item",
         File("<wave number=\"1\"><item road=\"North\">" + Group(kGroup) + "<note/>" + Group(kGroup) + "</item></wave>"),
         "second run"},
        {"200,000 roots deep", Nested("<wavegenerator>", "</wavegenerator>", 200000), "nested deeper than 64 levels"},
        {"items 100,000 deep in init",
         File("", "<init difficultyeasy=\"1\" difficultymedium=\"1\" difficultyhard=\"1\" difficultynightmare=\"1\">" +
                      Nested("<item>", "</item>", 100000) + "</init>"),
         "nested deeper than 64 levels"},
        {"larger than 16 MiB", File(std::string(17u << 20, ' ')), "larger than 16777216 bytes"},
    };
    Log::SetQuiet(true);
    // All cases share one level, so anything left behind by a refused text would also show up in
    // the cases after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            level->LoadWaveGenerators(c.text);
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "read without an error";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(c.error), std::string::npos) << error.what();
        }
        // No frame runs between the refusal and these counts, so objects may not be left waiting
        // for a later clean-up.
        EXPECT_EQ(Count("generator"), 0u);
        EXPECT_EQ(Count("group"), 0u);
        EXPECT_TRUE(level->_DictionaryWaveGeneratorList.empty());
    }
    // Several refused texts carry a complete init with 0.8 as the medium value and fail only in a
    // wave. The value from before the loading must survive, so values may be stored only once the
    // whole text has been accepted.
    EXPECT_FLOAT_EQ(data->Difficulty_Medium_Value, 0.65f) << "a refused file changes no value";
}

TEST_F(WaveFileTest, TheCoefficientTableAddsOnlyPlainNumbersARowLacks) {
    std::random_device rd;
    // The random number keeps test runs at the same time from sharing a folder.
    auto folder = std::filesystem::temp_directory_path() / ("td-coefficient-" + std::to_string(rd()));
    std::filesystem::create_directories(folder / "levels");
    // The stream is a temporary that closes at the end of this statement, so the file is
    // completely written before it is loaded.
    std::ofstream(folder / "levels" / "coefficient.xml")
        << "<coefficient>\n<item name=\"Soldier_1\">\n<chealth>2</chealth>\n<carmor>1.5</carmor>\n"
           "<cmoney>-1</cmoney>\n<bonus> 2</bonus>\n<extra>1e3</extra>\n</item>\n"
           "<item name=\"Ghost\">\n<chealth>9</chealth>\n</item>\n</coefficient>\n";
    Paths::SetGeneratedDir(folder);
    // The cache is cleared here so that a table loaded earlier is not used in place of this one,
    // and again after loading so that this table does not reach later tests.
    Resources::ClearCache();
    // The resource name leaves out the .xml ending of the file written above.
    data->xml_Coefficient = "levels/coefficient";
    level->LoadEnemyCoefficient();
    Paths::SetGeneratedDir({});
    Resources::ClearCache();
    std::error_code ec;
    // With an error code passed in, a folder that cannot be removed does not throw and fail the
    // test.
    std::filesystem::remove_all(folder, ec);

    const auto& row = level->Dictionary_UnitEnemyData.at("Soldier_1").Dictionary_Data;
    EXPECT_FLOAT_EQ(row.at("chealth"), 1) << "the enemy table wins";
    EXPECT_FLOAT_EQ(row.at("carmor"), 1.5f) << "a value the row lacks is added";
    EXPECT_FALSE(row.Contains("cmoney")) << "a sign is no plain number";
    EXPECT_FALSE(row.Contains("bonus")) << "nor a leading blank";
    EXPECT_FALSE(row.Contains("extra")) << "nor an exponent";
    EXPECT_FALSE(level->Dictionary_UnitEnemyData.Contains("Ghost")) << "rows naming no enemy are ignored";
    // The carmor of 1.5 belongs to Soldier_1 alone; an enemy the table does not name keeps its row
    // as it was.
    EXPECT_FALSE(level->Dictionary_UnitEnemyData.at("Car_1").Dictionary_Data.Contains("carmor"));
}
