// The debug path drawer in a level scene's developer view: drawn while the developer's strip shows,
// hidden with it.
#include "tests/level/LevelSceneFixture.h"

#include "devtools/DebugPathView.h"
#include "devtools/DrawPath.h"
#include "engine/scene/LineRenderer.h"
#include "level/LevelDeveloperPanel.h"

// Adds the debug drawer to the level scenes on top of the level fixture. The registration is done
// in SetUp, before the test loads its first level.
struct DebugPathViewTest : LevelSceneTest {
    void SetUp() override {
        LevelSceneTest::SetUp();
        DebugPathView::AddToLevelScenes();
    }
    // The drawer of the level scene loaded, under the developer strip.
    DrawPath* Drawer() {
        // Looked up afresh on each call, since the test loads the level twice and objects of the
        // earlier scene must not be reused.
        GameObject* canvas = GameObject::Find("CanvasDeveloper");
        if (!canvas) return nullptr;
        GameObject* strip = canvas->GetComponent<LevelDeveloperPanel>()->Buttons.Get();
        // Searches only the strip's direct children, and reaches them through the hierarchy so
        // that a hidden drawer is found too.
        for (Transform* child : strip->transform().children())
            if (auto* drawer = child->gameObject().GetComponent<DrawPath>()) return drawer;
        return nullptr;
    }
};

TEST_F(DebugPathViewTest, TheDeveloperViewDrawsThePathOnlyForTheDevelopersPlayerRecord) {
    Log::SetQuiet(true);
    DataManager* dm = StartDataManager();
    // The same level is loaded for both records, the developer's first, so a drawer left showing
    // from the first round would fail the second.
    for (bool developer : {true, false}) {
        SCOPED_TRACE(developer ? "developer record" : "player record");
        // Set before the scene is loaded, so the level starts with the flag already in place.
        dm->UserData.GameLogReplay = developer;
        ASSERT_TRUE(world.LoadSceneNow("Level 01"));
        ASSERT_TRUE(StartLevel());
        Steps(2);
        DrawPath* drawer = Drawer();
        ASSERT_NE(drawer, nullptr);
        // For the player the drawer still exists but is inactive in the hierarchy.
        EXPECT_EQ(drawer->gameObject()->activeInHierarchy(), developer);
        if (!developer) continue;
        ASSERT_EQ(drawer->controlPoints.size(), 1026u);
        auto* line = drawer->GetComponent<LineRenderer>();
        ASSERT_NE(line, nullptr);
        EXPECT_TRUE(line->isActiveAndEnabled());
        // The line has one position for each of the 1026 control points.
        EXPECT_EQ(line->positionCount(), 1026);
        EXPECT_EQ(line->GetPosition(0), (Vec2{1.44375f, 5.1125f}));
        EXPECT_EQ(line->sortingLayerName(), "UI");
    }
}
