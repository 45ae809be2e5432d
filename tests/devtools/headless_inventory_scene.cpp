// The inventory module in its developer scene, run headless by the developer program with an input
// script: first-fit placement at load, drags between slots, refusal and return, the state file
// saved and read back in a second run, and the module's log texts as it writes them (UTF-8).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/GameProcess.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Beside this file; found from the tests' data folder, an absolute path (__FILE__ can be relative
// to the build folder, which the tests do not run in).
const fs::path Fixture = fs::path(TD_TEST_DATA_DIR).parent_path() / "devtools" / "inventory";
const std::string Library = "Scripts/Other/Inventory/xml/ItemsLibrary";

struct Placed {
    std::string slot;
    int x, y;
    float worldX, worldY;
    bool ignoresPointer, labelShown;
    std::string sprite;
};

struct Inventory {
    std::map<std::string, Placed> items;  // by item name
    nlohmann::json slots;
    bool dragging = true;
};

Inventory Read(const nlohmann::json& dump) {
    Inventory inv;
    for (const auto& o : dump["objects"]) {
        if (!o.contains("fields")) continue;
        const auto& f = o["fields"];
        if (f.contains("slots")) {
            inv.slots = f["slots"];
            inv.dragging = f["IsDragItem"];
        }
        if (f.contains("ItemName"))
            inv.items[f["ItemName"]] = {f["SlotName"], f["IndexX"],        f["IndexY"],     o["position"][0], o["position"][1],
                                        f["ignoresPointer"], f["labelShown"], f["sprite"]};
    }
    return inv;
}

struct InventoryScene : ::testing::Test {
    TempDir dir;
    fs::path data = dir / "data";
    fs::path profile = dir / "profile";

    // The game's data with the inventory's slot table and item library in it.
    void SetUp() override {
        fs::copy(TD_DATA_DIR, data, fs::copy_options::recursive);
        fs::copy(Fixture, data, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }

    // One run of the scene; its dump and the lines it logged.
    nlohmann::json Run(int frames, const std::string& script = "", std::string* log = nullptr) {
        fs::remove(profile / "towerdefence.log");
        std::string args = "--headless --scene InventoryDeveloper --frames " + std::to_string(frames) + " --data '" +
                           data.string() + "' --profile '" + profile.string() + "' --dump '" + (dir / "dump.json").string() + "'";
        if (!script.empty()) args += " --input '" + (Fixture / script).string() + "'";
        GameRun run = RunGame(args, TD_DEVELOPER_BINARY);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        if (log) *log = ReadTestFile(profile / "towerdefence.log");
        return ReadJsonFile(dir / "dump.json");
    }
};

// The lines of `log` that hold one of the texts, in order, each once.
void ExpectInOrder(const std::string& log, const std::vector<std::string>& texts) {
    size_t at = 0;
    for (const std::string& text : texts) {
        size_t found = log.find(text, at);
        ASSERT_NE(found, std::string::npos) << "missing, or out of order: " << text << "\n" << log;
        at = found + text.size();
    }
}

}  // namespace

TEST_F(InventoryScene, ItemsArePlacedByFirstFitDraggedRefusedReturnedAndTheirStateKept) {
    std::string log;
    Inventory loaded = Read(Run(5, "", &log));
    // The library in file order, each at the first free position of the bag (columns outer).
    struct Expect {
        const char* item;
        int x, y;
    };
    for (Expect e : {Expect{"Amulet", 0, 0}, Expect{"Helmet", 0, 1}, Expect{"Potion", 0, 3}, Expect{"Shield", 2, 0},
                     Expect{"Sword", 4, 0}}) {
        SCOPED_TRACE(e.item);
        const Placed& p = loaded.items.at(e.item);
        EXPECT_EQ(p.slot, "Slot_Inventary");
        EXPECT_EQ(p.x, e.x);
        EXPECT_EQ(p.y, e.y);
        // On the screen: the bag's lower-left corner (60, 300) plus 32 pixels a cell.
        EXPECT_FLOAT_EQ(p.worldX, 60 + 32 * e.x);
        EXPECT_FLOAT_EQ(p.worldY, 300 + 32 * e.y);
    }
    EXPECT_EQ(loaded.slots["Slot_Inventary"]["cells"], nlohmann::json({"#.....", "##..#.", "#####.", "#.###."}));
    EXPECT_EQ(loaded.items.at("Sword").sprite, "ImageInventory/sword_1x");
    // The amulet's resting sprite names a path out of the sprite folder: refused, so it has none.
    EXPECT_EQ(loaded.items.at("Amulet").sprite, "");
    ExpectInOrder(log, {"sprite name \"amulet/../../secret\"", "Добавляем предмет Amulet в стол Slot_Inventary",
                        "Добавляем предмет Sword в стол Slot_Inventary", "Инвентарь загружен, кол-во предметов = 5"});
    EXPECT_FALSE(fs::exists(data / "InventoryState.xml"));

    Inventory played = Read(Run(100, "drag-items.jsonl", &log));
    EXPECT_FALSE(played.dragging);
    struct After {
        const char* item;
        const char* slot;
        int x, y;
        float worldX, worldY;
    };
    for (After a : {After{"Sword", "Slot_Chest", 0, 0, 372, 300}, After{"Shield", "Slot_Inventary", 2, 0, 124, 300},
                    After{"Potion", "Slot_Inventary", 0, 3, 60, 396}, After{"Helmet", "Slot_Inventary", 0, 1, 60, 332},
                    After{"Amulet", "Slot_Inventary", 0, 0, 60, 300}}) {
        SCOPED_TRACE(a.item);
        const Placed& p = played.items.at(a.item);
        EXPECT_EQ(p.slot, a.slot);
        EXPECT_EQ(p.x, a.x);
        EXPECT_EQ(p.y, a.y);
        EXPECT_FLOAT_EQ(p.worldX, a.worldX);
        EXPECT_FLOAT_EQ(p.worldY, a.worldY);
        // Back at rest: it takes the pointer again, its label hidden.
        EXPECT_FALSE(p.ignoresPointer);
        EXPECT_FALSE(p.labelShown);
    }
    EXPECT_EQ(played.items.at("Sword").sprite, "ImageInventory/sword_1x");
    EXPECT_EQ(played.slots["Slot_Chest"]["cells"], nlohmann::json({"#...", "#...", "#..."}));
    EXPECT_EQ(played.slots["Slot_Small"]["items"], nlohmann::json::array());
    EXPECT_EQ(played.slots["Slot_Inventary"]["cells"], nlohmann::json({"#.....", "##....", "####..", "#.##.."}));
    ExpectInOrder(log, {
                           "Удален предмет Sword из слота Slot_Inventary",
                           "Добавляем предмет Sword в стол Slot_Chest",
                           // The one-cell slot has no room for the shield: back to the bag.
                           "Удален предмет Shield из слота Slot_Inventary",
                           "ERROR свободная ячейка не найдена",
                           "возвращаем предмет Shield на старый слот Slot_Inventary",
                           "Добавляем предмет Shield в стол Slot_Inventary",
                           // The bin is a drop zone but no slot: the potion goes back too.
                           "Удален предмет Potion из слота Slot_Inventary",
                           "возвращаем предмет Potion на старый слот Slot_Inventary",
                           "Добавляем предмет Potion в стол Slot_Inventary",
                           "inventory: state saved to",
                       });
    // The helmet entered no zone during its drag: nothing was removed or added for it.
    EXPECT_EQ(log.find("предмет Helmet", log.find("Инвентарь загружен")), std::string::npos) << log;

    const std::string state = ReadTestFile(data / "InventoryState.xml");
    for (const char* entry : {R"(<Item name="Sword" filename="sword" slotname="Slot_Chest" />)",
                              R"(<Item name="Shield" filename="shield" slotname="Slot_Inventary" />)",
                              R"(<Item name="Amulet" filename="amulet" slotname="Slot_Inventary" />)"})
        EXPECT_NE(state.find(entry), std::string::npos) << state;

    // A second run reads the state back: the sword starts in the chest.
    Inventory again = Read(Run(5, "", &log));
    EXPECT_EQ(again.items.at("Sword").slot, "Slot_Chest");
    EXPECT_EQ(again.items.at("Sword").x, 0);
    EXPECT_EQ(again.items.at("Shield").slot, "Slot_Inventary");
    EXPECT_NE(log.find("Добавляем предмет Sword в стол Slot_Chest"), std::string::npos) << log;
}

TEST_F(InventoryScene, ABrokenStateAndABrokenItemFileAreToldAndSkipped) {
    WriteTestFile(data / "InventoryState.xml", R"(<?xml version="1.0"?>
<root>
  <Item name="Sword" filename="sword" slotname="Slot_Chest" />
  <Item name="Sword" filename="sword" slotname="Slot_Small" />
  <Item name="" filename="helmet" slotname="Slot_Chest" />
  <Item name="Potion" filename="potion" slotname="Slot_Missing" />
</root>
)");
    std::string log;
    Inventory inv = Read(Run(5, "", &log));
    EXPECT_EQ(inv.items.at("Sword").slot, "Slot_Chest");
    EXPECT_EQ(inv.items.at("Helmet").slot, "Slot_Inventary");
    // A slot that does not exist leaves the potion unplaced.
    EXPECT_EQ(inv.items.at("Potion").slot, "");
    EXPECT_EQ(inv.items.at("Potion").x, -1);
    ExpectInOrder(log, {"дублирование предмета с именем sword", "текущая запись состояние предмета пустая или не заполнена",
                        "ERROR такого слота нету Slot_Missing", "Инвентарь загружен, кол-во предметов = 5"});

    // An item with an empty value stops the loading of the library there.
    WriteTestFile(data / Library / "zz_broken.xml", R"(<root><Item name="Broken"><SizeX>1</SizeX><SizeY>1</SizeY><Rarity></Rarity></Item></root>)");
    inv = Read(Run(5, "", &log));
    EXPECT_EQ(inv.items.count("Broken"), 0u);
    ExpectInOrder(log, {"ERROR значение переменной Rarity пустое", "ERROR LoadItemsToSlot"});
    EXPECT_EQ(log.find("Инвентарь загружен"), std::string::npos) << log;
}
