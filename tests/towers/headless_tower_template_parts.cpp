// The parts every tower kind's template shares: the model with its mount, body and their shadows,
// the hell-fire runes and the two sound sources, wired into the tower for every kind alike.
#include <gtest/gtest.h>

#include "TowerFixture.h"
#include "engine/scene/AudioSource.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/SpriteRenderer.h"
#include "towers/TowerSprites.h"

namespace {

using TowerTemplateParts = TowerLevelTest;

TEST_F(TowerTemplateParts, EveryKindHasItsModelShadowsRunesAndSoundsWiredAlike) {
    const Color shadow{0, 0, 0, 0.32f};
    ASSERT_EQ(TowerSprites::Kinds().size(), 9u);
    for (const std::string& kind : TowerSprites::Kinds()) {
        SCOPED_TRACE(kind);
        GameObject* root = Templates::Instantiate(kind, {0, 0});
        ASSERT_NE(root, nullptr);
        auto* tower = root->GetComponent<Tower>();
        ASSERT_NE(tower, nullptr);
        EXPECT_EQ(tower->UnitName, kind);
        EXPECT_TRUE(Templates::Exists(tower->EffectBuildingSmokeTemplate));

        // The model holds the mount, the body and their shadows, shadows first and under their parts.
        GameObject* model = tower->TowerObject.Get();
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->transform().parent(), &root->transform());
        SpriteRenderer* parts[4] = {tower->spriteMountShadow.Get(), tower->spriteMount.Get(),
                                    tower->spriteTowerShadow.Get(), tower->spriteTower.Get()};
        const char* names[4] = {"MountShadow", "Mount", "TowerShadow", "Body"};
        for (int i = 0; i < 4; ++i) {
            ASSERT_NE(parts[i], nullptr) << names[i];
            ASSERT_GT(model->transform().childCount(), i);
            EXPECT_EQ(model->transform().GetChild(i), &parts[i]->transform()) << names[i];
            EXPECT_EQ(parts[i]->gameObject()->name(), names[i]);
            if (i > 0) {
                EXPECT_GT(parts[i]->sortingOrder, parts[i - 1]->sortingOrder) << names[i];
            }
        }
        EXPECT_EQ(parts[0]->color, shadow);
        EXPECT_EQ(parts[2]->color, shadow);
        EXPECT_EQ(parts[1]->color, Color::White());
        EXPECT_EQ(parts[3]->color, Color::White());
        EXPECT_EQ(parts[0]->spriteName(), parts[1]->spriteName()) << "a shadow draws what it shadows";
        EXPECT_EQ(parts[2]->spriteName(), parts[3]->spriteName()) << "a shadow draws what it shadows";
        EXPECT_EQ(tower->spriteMountList, TowerSprites::MountList());
        ASSERT_EQ(tower->spriteTowerList.size(), 6u);
        EXPECT_EQ(parts[3]->spriteName(), tower->spriteTowerList[0]);
        EXPECT_EQ(tower->gTower.Get(), parts[3]->gameObject());
        EXPECT_EQ(tower->gTowerShadow.Get(), parts[2]->gameObject());
        EXPECT_EQ(tower->gMountShadow.Get(), parts[0]->gameObject());

        // The runes wait for hell fire, glowing over the body.
        for (ParticleSystem* rune : {tower->radarEffectRune.Get(), tower->radarEffectRuneSpin.Get()}) {
            ASSERT_NE(rune, nullptr);
            EXPECT_EQ(rune->gameObject()->transform().parent(), &root->transform());
            EXPECT_FALSE(rune->main.playOnAwake);
            EXPECT_EQ(rune->look.blendMode, BlendMode::Additive);
            EXPECT_GT(rune->sortingOrder, parts[3]->sortingOrder);
        }

        // A firing sound loops while the tower fires; the effects' source has no clip of its own.
        AudioSource* fire = tower->sndFire.Get();
        AudioSource* fx = tower->sndFX.Get();
        ASSERT_NE(fire, nullptr);
        ASSERT_NE(fx, nullptr);
        if (!tower->SOUND_TOWER_FIRE.empty()) {
            EXPECT_TRUE(fire->loop());
        }
        EXPECT_EQ(fx->clip(), nullptr);
        EXPECT_FALSE(fx->loop());
        GameObject::Destroy(root);
    }
}

}  // namespace
