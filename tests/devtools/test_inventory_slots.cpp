// The inventory's slots on their own: first fit, no room, removal that checks its bounds first,
// and the sprite names an item file may give.
#include <gtest/gtest.h>

#include <string>

#include "devtools/inventory/DropInventory.h"
#include "devtools/inventory/InventoryManager.h"
#include "devtools/inventory/ItemInventory.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"

namespace {

// The scope is declared after the world because members are built in order and destroyed in
// reverse: the scope needs the world at construction and must end before it. The manager pointer
// does not own its component.
struct SlotTest : ::testing::Test {
    World world;
    WorldScope scope{world};
    InventoryManager* manager = nullptr;

    void SetUp() override {
        Log::SetQuiet(true);
        world.BeginBuild();
        // Only two of the four slots named in the table below get a screen object.
        for (const char* name : {"Slot_Inventary", "Slot_Four"}) {
            GameObject* zone = GameObject::Create(name);
            zone->AddComponent<RectTransform>();
            auto* drop = zone->AddComponent<DropInventory>();
            // Placed items become children of this content object, not of the zone itself; the
            // first-fit test checks the parent.
            GameObject* content = GameObject::Create("Content", &zone->transform());
            content->AddComponent<RectTransform>();
            drop->ReceivingContent = content;
        }
        manager = GameObject::Create("InventoryManager")->AddComponent<InventoryManager>();
        // Set before the first frame is stepped, since the tests expect the slots to be loaded
        // when SetUp returns.
        manager->xml_InventorySlots = R"(<root>
            <Slot name="Slot_Inventary"><SizeX>4</SizeX><SizeY>3</SizeY></Slot>
            <!-- a slot whose screen object is missing is refused alone -->
            <Slot name="Slot_Nowhere"><SizeX>2</SizeX><SizeY>2</SizeY></Slot>
            <Slot name="Slot_NoSize"><Title>x</Title></Slot>
            <Slot name="Slot_Four"><SizeX>2</SizeX><SizeY>2</SizeY></Slot>
        </root>)";
        world.EndBuild();
        world.StepFrames(1);
    }
    void TearDown() override { Log::SetQuiet(false); }

    // Makes an item that is in no slot yet. Its data is filled in by hand, sizes as text, and must
    // be there before Init is called.
    ItemInventory* Item(const std::string& name, int sizeX, int sizeY) {
        world.BeginBuild();
        GameObject* object = GameObject::Create(name);
        object->AddComponent<RectTransform>();
        auto* item = object->AddComponent<ItemInventory>();
        world.EndBuild();
        item->Dictionary_Data["name"] = name;
        item->Dictionary_Data["SizeX"] = std::to_string(sizeX);
        item->Dictionary_Data["SizeY"] = std::to_string(sizeY);
        EXPECT_TRUE(item->Init());
        return item;
    }
    // A reference to the live cells, indexed by column or row of the slot, so each call shows the
    // current state. An unknown slot name throws from at().
    const std::vector<std::vector<int>>& Cells(const char* slot) { return manager->Dictionary_Slots.at(slot).InventoryArray; }
};

}  // namespace

TEST_F(SlotTest, OnlySlotsWithASizeAndAScreenObjectAreKept) {
    EXPECT_TRUE(manager->CheckExistSlot("Slot_Inventary"));
    // Slot_Four comes after both refused entries in the table, so finding it shows that a bad
    // entry does not stop the loading.
    EXPECT_TRUE(manager->CheckExistSlot("Slot_Four"));
    EXPECT_FALSE(manager->CheckExistSlot("Slot_Nowhere"));
    EXPECT_FALSE(manager->CheckExistSlot("Slot_NoSize"));
    EXPECT_EQ(manager->Dictionary_Slots.size(), 2u);
}

// The slot is 4 x 3. A takes columns 0 and 1 and B columns 2 and 3, both in rows 0 and 1. Row 2
// still has four free cells, but C needs two rows; Huge is wider than the slot itself.
TEST_F(SlotTest, FirstFitPlacesTwoSquaresSideBySideAndRefusesAThird) {
    ItemInventory* a = Item("A", 2, 2);
    ItemInventory* b = Item("B", 2, 2);
    ItemInventory* c = Item("C", 2, 2);
    ItemInventory* huge = Item("Huge", 5, 1);
    ASSERT_TRUE(manager->AddItemToSlot("Slot_Inventary", a));
    ASSERT_TRUE(manager->AddItemToSlot("Slot_Inventary", b));
    EXPECT_EQ(a->IndexX, 0);
    EXPECT_EQ(a->IndexY, 0);
    EXPECT_EQ(b->IndexX, 2);
    EXPECT_EQ(b->IndexY, 0);
    EXPECT_FALSE(manager->AddItemToSlot("Slot_Inventary", c));
    // An index of -1 marks an item without a place; a refused add must leave it so.
    EXPECT_EQ(c->IndexX, -1);
    EXPECT_FALSE(manager->AddItemToSlot("Slot_Inventary", huge));
    EXPECT_FALSE(manager->AddItemToSlot("Slot_Missing", c));
    EXPECT_EQ(manager->Dictionary_Slots.at("Slot_Inventary").Items.size(), 2u);
    EXPECT_EQ(a->SlotName, "Slot_Inventary");
    EXPECT_EQ(a->transform().parent(), &GameObject::Find("Slot_Inventary")->transform().children()[0]->gameObject().transform());
    // B sits at column 2, and at 32 pixels a cell that is 64 pixels from the content's origin.
    EXPECT_EQ(RectTransform::Of(*b->gameObject())->anchoredPosition, (Vec2{64, 0}));
}

TEST_F(SlotTest, ARemovalOutsideTheSlotClearsNoCell) {
    ItemInventory* a = Item("A", 2, 2);
    ASSERT_TRUE(manager->AddItemToSlot("Slot_Four", a));
    // The item claims a place that runs past the slot's edge: nothing is cleared, it stays listed.
    a->IndexX = 1;
    // From column 1 an item two wide would cover columns 1 and 2, and the slot has only 0 and 1.
    // The whole area has to be checked before the first cell is cleared, or column 1 would be
    // emptied while the item is still listed.
    EXPECT_FALSE(manager->RemoveItemFromSlot("Slot_Four", a));
    EXPECT_EQ(Cells("Slot_Four"), (std::vector<std::vector<int>>{{1, 1}, {1, 1}}));
    EXPECT_EQ(manager->Dictionary_Slots.at("Slot_Four").Items.size(), 1u);
    a->IndexX = 0;
    // With its true index back, the same item can be removed: the earlier refusal left nothing
    // half done.
    EXPECT_TRUE(manager->RemoveItemFromSlot("Slot_Four", a));
    EXPECT_EQ(Cells("Slot_Four"), (std::vector<std::vector<int>>{{0, 0}, {0, 0}}));
    EXPECT_TRUE(manager->Dictionary_Slots.at("Slot_Four").Items.empty());
    // Not in the slot any more, or no such slot: refused.
    EXPECT_FALSE(manager->RemoveItemFromSlot("Slot_Four", a));
    EXPECT_FALSE(manager->RemoveItemFromSlot("Slot_Missing", a));
}

TEST_F(SlotTest, SpriteNamesThatLeaveTheSpriteFolderAreRefused) {
    world.BeginBuild();
    GameObject* object = GameObject::Create("Pictured");
    auto* image = object->AddComponent<UiImage>();
    auto* item = object->AddComponent<ItemInventory>();
    world.EndBuild();
    // The image is linked by hand and Init is not called; SetSpriteItem needs only the image and
    // the data entry.
    item->ImageItem = image;
    struct Case {
        const char* value;
        const char* sprite;
    };
    // Either kind of slash is refused, and so are two dots in a row, even in "ring..1x" where they
    // could not leave the folder. An accepted name gets the folder put in front.
    for (Case c : {Case{"ring_1x", "ImageInventory/ring_1x"}, Case{"../ring", ""}, Case{"sub/ring", ""},
                   Case{"sub\\ring", ""}, Case{"ring..1x", ""}, Case{"/etc/ring", ""}}) {
        SCOPED_TRACE(c.value);
        // Cleared before each case so that a sprite accepted earlier can't be mistaken for the
        // result of this one.
        image->sprite.clear();
        item->Dictionary_Data["SpriteName1X"] = c.value;
        item->SetSpriteItem("SpriteName1X");
        EXPECT_EQ(image->sprite.name, c.sprite);
    }
    // A value the item does not have changes nothing.
    image->sprite = "kept";
    item->SetSpriteItem("SpriteName2X");
    EXPECT_EQ(image->sprite.name, "kept");
}
