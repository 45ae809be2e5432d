/*
 * Follows a screen cover through its fade, one world step at a time, by reading the alpha of its
 * sprite. The fixture supplies a tagged main camera for the cover to attach to. The start value
 * picks the behaviour: 1 fades out, 0 fades in, and 2 leaves the cover standing. Ref turns false
 * once the cover is destroyed, which is how the tests see it go.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SpriteRenderer.h"
#include "level/FadeCamera.h"

namespace {

struct FadeCameraTest : ::testing::Test {
    World world;
    WorldScope scope{world};
    GameObject* camera = nullptr;

    void SetUp() override {
        camera = GameObject::Create("Main Camera");
        camera->SetTag("MainCamera");
        camera->AddComponent<Camera>();
        // A position away from the origin shows that the cover was really moved to the camera.
        camera->transform().SetPosition({3, -2});
    }
    // The time scale is static and would otherwise stay at 0 for the tests that follow.
    void TearDown() override { Time::SetTimeScale(1); }

    // A cover made the way a template makes it: its fields set before it wakes.
    Ref<GameObject> Cover(int alphaStart) {
        world.BeginBuild();
        GameObject* cover = GameObject::Create("Cover");
        cover->AddComponent<SpriteRenderer>()->SetSprite("Engine/White");
        cover->AddComponent<FadeCamera>()->alphaStart = alphaStart;
        world.EndBuild();
        return cover;
    }
    float Alpha(const Ref<GameObject>& cover) { return cover->GetComponent<SpriteRenderer>()->color.a; }
};

}  // namespace

TEST_F(FadeCameraTest, AFadeOutStartsOpaqueLosesAStepAFrameAndGoesAFrameAfterClear) {
    Ref<GameObject> cover = Cover(1);
    EXPECT_EQ(cover->transform().parent(), &camera->transform());
    EXPECT_EQ(cover->transform().position(), Vec2(3, -2));
    EXPECT_FLOAT_EQ(Alpha(cover), 1);
    // Each step takes 0.05, so frame 20 reaches 0 with the cover still there, and step 21 removes
    // it.
    for (int frame = 1; frame <= 20; ++frame) {
        world.Step(0.02);
        ASSERT_TRUE(cover) << "frame " << frame;
        EXPECT_NEAR(Alpha(cover), 1 - 0.05f * frame, 1e-5f);
    }
    EXPECT_FLOAT_EQ(Alpha(cover), 0);
    world.Step(0.02);
    EXPECT_FALSE(cover);
}

TEST_F(FadeCameraTest, AFadeInRunsTheOtherWayWhateverTheTimeScale) {
    // A time scale of 0 stops scaled time, so reaching 0.5 after ten steps shows that the fade
    // counts frames.
    Time::SetTimeScale(0);
    Ref<GameObject> cover = Cover(0);
    world.StepFrames(10, 0.02);
    EXPECT_NEAR(Alpha(cover), 0.5f, 1e-5f);
    world.StepFrames(10, 0.02);
    EXPECT_FLOAT_EQ(Alpha(cover), 1);
    world.Step(0.02);
    EXPECT_FALSE(cover);
}

TEST_F(FadeCameraTest, AnotherStartValueOnlySetsTheAlpha) {
    Ref<GameObject> cover = Cover(2);
    world.StepFrames(30, 0.02);
    ASSERT_TRUE(cover);
    EXPECT_FLOAT_EQ(Alpha(cover), 2);
}
