// The small effect and display components: decals and lights that fade and go, the radar ring,
// the sliding right panel, the rune colours and the turned mesh.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Templates.h"
#include "engine/World.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Light.h"
#include "engine/scene/Material.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/RenderSystem.h"
#include "engine/scene/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "towers/BuildingCollider.h"
#include "towers/DrawRadius.h"
#include "towers/EffectTemplates.h"
#include "towers/FireRangeCollider.h"
#include "towers/LightEffect.h"
#include "towers/ParticleRotate.h"
#include "towers/RadarEffect.h"
#include "towers/RightPanel.h"
#include "towers/SpriteEffect.h"
#include "towers/Tower.h"

namespace {

// Runs the effect and display components in a bare world, stepping fixed frames and comparing
// fields, colours and shapes with values worked out by hand. Fades are followed frame by frame
// until the object goes, and a Ref tells when that happens because it empties. The radar ring is
// checked twice, first as computed quads and then as pixels of an offscreen frame. The fixture
// makes a new world for each test and restores the global time scale and log setting afterwards.
// The step of 0.02 s enters the expected fade factors, so changing it changes the frame counts
// too.
constexpr double kFrame = 0.02;

struct EffectTest : ::testing::Test {
    World world;
    WorldScope scope{world};

    // A fixed seed makes the random decal angles the same on every run, which the test of their
    // spread relies on.
    void SetUp() override { Random::InitState(5); }
    // The pause test sets the time scale to 0 and the ring test silences the log. Restoring both
    // here also covers a test that leaves early at a failed ASSERT.
    void TearDown() override {
        Time::SetTimeScale(1);
        Log::SetQuiet(false);
    }

    // A decal made as a template makes it: fields set before it wakes.
    SpriteEffect* Decal(bool randomAngle = true, float scale = 1) {
        // Between BeginBuild and EndBuild the components do not wake yet, so the effect sees the
        // angle flag and scale set below rather than its defaults.
        world.BeginBuild();
        GameObject* o = GameObject::Create("Decal");
        auto* effect = o->AddComponent<SpriteEffect>();
        o->AddComponent<SpriteRenderer>()->SetSprite("Engine/White");
        effect->isRandomAngle = randomAngle;
        effect->ScaleXY = scale;
        world.EndBuild();
        return effect;
    }
};

// Alpha counts as much as the colour channels: opaque white gives 4, and only transparent black
// gives 0.
float SquaredLength(Color c) {
    return c.r * c.r + c.g * c.g + c.b * c.b + c.a * c.a;
}

// A decal with the defaults shows unchanged for 3 s, then fades, and goes in the frame in which
// its colour comes within 1e-10 (squared) of transparent black.
TEST_F(EffectTest, ASpriteDecalShowsThreeSecondsThenFadesAndGoesOnceInvisible) {
    SpriteEffect* effect = Decal();
    Ref<GameObject> object = effect->gameObject();
    SpriteRenderer* sprite = object->GetComponent<SpriteRenderer>();
    int frame = 0;
    // 149 frames of 0.02 s make 2.98 s, one frame short of the 3 s for which the decal stays
    // unchanged.
    for (; frame < 149; ++frame) world.Step(kFrame);
    ASSERT_TRUE(object);
    EXPECT_EQ(effect->sprite, sprite) << "its own sprite when the template names none";
    EXPECT_EQ(sprite->color, Color::White()) << "no fade before 3 s";
    // This is 0.06, so each fading frame leaves 0.94 of every channel. White starts at a squared
    // length of 4 and needs about 198 such frames, roughly 4 s, to fall below 1e-10.
    const float k = 3 * float(kFrame);  // FadeTime × frame time
    Color previous = sprite->color;
    bool faded = false;
    while (object && frame < 2000) {
        world.Step(kFrame);
        ++frame;
        // The step may just have destroyed the object, and the plain sprite pointer would then
        // dangle, so the colour is read only while the Ref still holds.
        if (!object) break;
        Color now = sprite->color;
        if (now != previous) {
            faded = true;
            EXPECT_NEAR(now.a, previous.a * (1 - k), 1e-6f) << "frame " << frame;
            EXPECT_NEAR(now.r, previous.r * (1 - k), 1e-6f);
        }
        ASSERT_GE(SquaredLength(now), 1e-10f) << "still there though invisible, frame " << frame;
        previous = now;
    }
    EXPECT_TRUE(faded);
    EXPECT_FALSE(object) << "destroyed";
    // The final colour can't be read from a destroyed sprite, so it is worked out from the last
    // one seen. The squared length shrinks by the square of the frame's factor.
    EXPECT_LT(SquaredLength(previous) * (1 - k) * (1 - k), 1e-10f) << "gone in the first frame below the limit";
    EXPECT_GT(frame, 150 + 100) << "a fade of several seconds";
}

TEST_F(EffectTest, ASpriteDecalTurnsToAWholeAngleAndTakesItsScaleOnlyWhenAskedTo) {
    struct Case {
        bool randomAngle;
        float scale;
        Vec2 expectedScale;
    };
    // The middle case asks for 1.6 but expects 1: the scale is applied only together with the
    // random angle.
    for (Case c : {Case{true, 1.6f, {1.6f, 1.6f}}, Case{false, 1.6f, {1, 1}}, Case{true, 0.5f, {0.5f, 0.5f}}}) {
        SCOPED_TRACE(testing::Message() << c.randomAngle << " " << c.scale);
        SpriteEffect* effect = Decal(c.randomAngle, c.scale);
        world.Step(kFrame);
        float angle = effect->transform().angle();
        if (c.randomAngle) {
            EXPECT_EQ(angle, std::round(angle));
            EXPECT_GE(angle, 0.f);
            EXPECT_LT(angle, 360.f);
        } else {
            EXPECT_EQ(angle, 0.f);
        }
        EXPECT_EQ(effect->transform().localScale(), c.expectedScale);
    }
    // Over many decals the angles spread over the whole turn.
    float lowest = 360, highest = 0;
    // A ninth of the turn lies below 40 degrees and a ninth above 320, so about 7 of 60 decals
    // should land in each end.
    for (int i = 0; i < 60; ++i) {
        SpriteEffect* effect = Decal();
        world.Step(kFrame);
        lowest = std::min(lowest, effect->transform().angle());
        highest = std::max(highest, effect->transform().angle());
    }
    EXPECT_LT(lowest, 40.f);
    EXPECT_GT(highest, 320.f);
}

TEST_F(EffectTest, ADecalOfAPausedGameWaits) {
    SpriteEffect* effect = Decal();
    Ref<GameObject> object = effect->gameObject();
    Time::SetTimeScale(0);
    // 600 frames are 12 s of unscaled time, well past the 3 s of showing and the 4 s or so of
    // fading, so a decal that ignored the time scale would be gone.
    for (int i = 0; i < 600; ++i) world.Step(kFrame);
    ASSERT_TRUE(object);
    EXPECT_FLOAT_EQ(effect->LifeTime, 3);
    EXPECT_EQ(object->GetComponent<SpriteRenderer>()->color, Color::White());
}

// A fading light adds its own light when none is given and eases its intensity toward 0 by
// lightFadeSpeed × frame time each frame; it never removes itself.
TEST_F(EffectTest, AFadingLightEasesTowardDarkAndStays) {
    GameObject* o = GameObject::Create("Light");
    auto* effect = o->AddComponent<LightEffect>();
    effect->lightFadeSpeed = 5;
    // No frame has run yet: the light must be there as soon as the component is added, so that
    // whoever creates the effect can set it up at once.
    ASSERT_NE(effect->LightLink, nullptr);
    EXPECT_EQ(o->GetComponent<Light>(), effect->LightLink);
    Light* light = effect->LightLink;
    light->intensity = 2;
    for (int frame = 1; frame <= 300; ++frame) {
        world.Step(kFrame);
        // With a speed of 5 each frame keeps 1 − 5 × 0.02 = 0.9 of the intensity: 2 becomes 1.8,
        // then 1.62, and about 0.70 after ten frames.
        ASSERT_NEAR(light->intensity, 2 * std::pow(1 - 5 * kFrame, frame), 1e-4) << "frame " << frame;
    }
    EXPECT_TRUE(o->IsAlive());
    effect->lightFadeSpeed = 1000;  // a blend past the whole way is the whole way
    light->intensity = 1;
    // The blend here is 1000 × 0.02 = 20. Unclamped it would take the intensity from 1 to −19
    // instead of exactly 0.
    world.Step(kFrame);
    EXPECT_EQ(light->intensity, 0.f);
}

// The effect templates that towers and projectiles leave behind fade and remove themselves.
TEST_F(EffectTest, TheEffectTemplatesFadeAndGo) {
    RegisterEffectTemplates();
    struct Case {
        const char* name;
        float longestSeconds;
    };
    for (Case c : {Case{EffectTemplates::Scorch, 12}, Case{EffectTemplates::LightMuzzle, 0.6f},
                   Case{EffectTemplates::LightImpact, 2}}) {
        SCOPED_TRACE(c.name);
        Ref<GameObject> object = Templates::Instantiate(c.name, {3, 4});
        ASSERT_TRUE(object);
        EXPECT_EQ(object->transform().position(), (Vec2{3, 4}));
        Light* light = object->GetComponent<Light>();
        SpriteRenderer* sprite = object->GetComponent<SpriteRenderer>();
        ASSERT_TRUE(light || sprite);
        float startGlow = light ? light->GlowColor().a : 0;
        int frames = 0;
        float lastGlow = startGlow;
        // The cap of 2000 frames, 40 s, makes a template that never removes itself fail the check
        // below rather than hang the test.
        while (object && frames < 2000) {
            if (light) {
                // The glow is read before the step, while the light surely exists. When the loop
                // ends, lastGlow is therefore the value going into the frame that destroyed the
                // object.
                EXPECT_LE(light->GlowColor().a, lastGlow);
                lastGlow = light->GlowColor().a;
            }
            world.Step(kFrame);
            ++frames;
        }
        EXPECT_FALSE(object);
        EXPECT_LE(frames * kFrame, c.longestSeconds + 1e-6);
        if (light) {
            EXPECT_GT(startGlow, 0.5f);
            EXPECT_LT(lastGlow, 0.01f) << "dark before it goes";
        }
    }
}

// The radar ring: 361 one-degree quads from the inner radius out to half the fire radius, their
// start angle sweeping 8 degrees further at each drawn frame.
TEST_F(EffectTest, TheRadarSweepsEightDegreesAFrameAndRestartsPast360) {
    GameObject* o = GameObject::Create("Radar");
    auto* radar = o->AddComponent<DrawRadius>();
    // An arbitrary starting value shows that the first frame resets the phase.
    radar->radarPhase = 77;
    world.Step(kFrame);
    EXPECT_EQ(radar->radarPhase, 0) << "0 at its first frame";
    std::vector<int> phases;
    for (int i = 0; i < 48; ++i) {
        // The phase is noted before the draw that advances it. Entries 0 to 45 run from 0 to 8 ×
        // 45 = 360, entry 46 is 0 again and entry 47 is 8.
        phases.push_back(radar->radarPhase);
        radar->drawRadar({0.5f, 0.5f}, 0.02f, 0.4f);
    }
    for (int i = 0; i <= 45; ++i) EXPECT_EQ(phases[size_t(i)], 8 * i) << i;
    EXPECT_EQ(phases[46], 0) << "360 is drawn once, then the sweep starts again";
    EXPECT_EQ(phases[47], 8);
}

TEST_F(EffectTest, TheRadarQuadsRunFromTheInnerToTheOuterRadius) {
    GameObject* o = GameObject::Create("Radar");
    auto* radar = o->AddComponent<DrawRadius>();
    world.Step(kFrame);
    struct Case {
        int phase;
        Vec2 center;
        float base, fire;
    };
    for (Case c : {Case{0, {0.5f, 0.5f}, 0.02f, 0.4f}, Case{96, {0.2f, 0.7f}, 0.05f, 0.3f}, Case{360, {0, 0}, 0, 1}}) {
        SCOPED_TRACE(c.phase);
        radar->radarPhase = c.phase;
        radar->drawRadar(c.center, c.base, c.fire);
        const auto& quads = radar->Quads();
        ASSERT_EQ(quads.size(), 361u);
        const float degree = 0.017453292f;
        // Only the fire value is halved. A fire of 0.4 with a base of 0.02 gives a ring from 0.02
        // to 0.2.
        const float ro = c.fire / 2, ri = c.base;
        for (size_t k : {size_t(0), size_t(90), size_t(360)}) {
            // Angles run in the negative direction, and the first quad already starts one degree
            // past the phase. At phase 96, quad 0 spans −97 to −98 degrees, and quad 360 covers
            // the same degree a full turn later.
            float a = -c.phase * 2 * Mathf::PI / 360 - degree * float(k + 1);
            float b = a - degree;
            // The corners go round the quad: inner at a, inner at b, outer at b, outer at a. In
            // another order its edges would cross.
            Vec2 expected[4] = {{c.center.x + ri * std::cos(a), c.center.y + ri * std::sin(a)},
                                {c.center.x + ri * std::cos(b), c.center.y + ri * std::sin(b)},
                                {c.center.x + ro * std::cos(b), c.center.y + ro * std::sin(b)},
                                {c.center.x + ro * std::cos(a), c.center.y + ro * std::sin(a)}};
            for (int i = 0; i < 4; ++i) {
                EXPECT_NEAR(quads[k][size_t(i)].x, expected[i].x, 1e-4f) << "quad " << k << " corner " << i;
                EXPECT_NEAR(quads[k][size_t(i)].y, expected[i].y, 1e-4f) << "quad " << k << " corner " << i;
            }
        }
        // The fields hold the last quad.
        EXPECT_EQ((Vec2{radar->x1, radar->y1}), quads[360][0]);
        EXPECT_EQ((Vec2{radar->x3, radar->y3}), quads[360][2]);
        // The angle fields are left at the last quad's two edges: alpha is the near one, 361
        // degrees past the phase, and alpha_m lies one degree further.
        EXPECT_NEAR(radar->alpha, -c.phase * 2 * Mathf::PI / 360 - 361 * degree, 1e-4f);
        EXPECT_NEAR(radar->alpha - radar->alpha_m, degree, 1e-6f);
    }
}

// Drawn over a real frame: the ring shows between its radii round the view's centre, over the
// world, in the material's colour; without a material it says so once and draws nothing.
TEST_F(EffectTest, TheRadarRingIsDrawnOverTheFrameOnlyWithAMaterial) {
    std::unique_ptr<RenderDevice> device = RenderDevice::CreateOffscreen(200, 100);
    RenderSystem system{world, *device};
    GameObject* c = GameObject::Create("Main Camera");
    c->SetTag("MainCamera");
    c->AddComponent<Camera>()->backgroundColor = Color::Black();
    GameObject* o = GameObject::Create("Radar");
    auto* radar = o->AddComponent<DrawRadius>();
    world.Step(kFrame);

    // The missing material is meant to log an error here, so the log is silenced and its error
    // count compared instead.
    Log::SetQuiet(true);
    int errors = Log::ErrorCount();
    system.DrawFrame();
    system.DrawFrame();
    EXPECT_EQ(Log::ErrorCount(), errors + 1) << "one error, not one a frame";
    EXPECT_EQ(radar->radarPhase, 0) << "nothing drawn";
    // This pixel lies 30 to the right of the centre, within the ring's width, so it would not be
    // black had the ring been drawn.
    EXPECT_EQ(device->ReadLastFrame().Get(100 + 30, 50), Pixel::FromColor(Color::Black()));
    Log::SetQuiet(false);

    radar->mat = Material::Create();
    radar->mat->color = Color{0, 1, 0, 1};
    system.DrawFrame();
    EXPECT_EQ(radar->radarPhase, 8);
    Image frame = device->ReadLastFrame();
    // Inner radius 0.02 and outer 0.2 of the output's width and height, round its centre.
    for (Vec2 p : {Vec2{100 + 25, 50}, Vec2{100 - 25, 50}, Vec2{100, 50 - 14}, Vec2{100, 50 + 14}}) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        EXPECT_EQ(frame.Get(int(p.x), int(p.y)), Pixel::FromColor(Color{0, 1, 0, 1})) << "on the ring";
    }
    // Radii scale with each side of the 200 × 100 output, so the ring is an ellipse: 4 to 40
    // pixels from the centre across, 2 to 20 up and down. The centre falls in the hole, and 45
    // pixels across is just outside.
    for (Vec2 p : {Vec2{100, 50}, Vec2{100 + 45, 50}, Vec2{5, 5}}) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        EXPECT_EQ(frame.Get(int(p.x), int(p.y)), Pixel::FromColor(Color::Black())) << "off the ring";
    }
}

// The right panel slides to 3.2 units in from the view's right edge, in front (depth 1) when
// shown and behind the interface (depth −7) when hidden; it counts as shown from the start.
TEST_F(EffectTest, TheRightPanelSlidesToTheViewsRightEdge) {
    GameObject* c = GameObject::Create("Main Camera");
    c->SetTag("MainCamera");
    Camera* camera = c->AddComponent<Camera>();
    struct Case {
        float size;
        int width, height;
        float x;
    };
    // The expected x is half the view's width less 3.2. Size 5 at 16:9 gives 8.89 − 3.2 = 5.69;
    // the tall 600 × 800 view is only 2.25 wide on each side, so x becomes −0.95, left of the
    // centre.
    for (Case k : {Case{5, 1280, 720, 5 * 16.f / 9 - 3.2f}, Case{8, 1000, 1000, 8 - 3.2f}, Case{3, 600, 800, 2.25f - 3.2f}}) {
        SCOPED_TRACE(testing::Message() << k.size << " " << k.width << "x" << k.height);
        camera->orthographicSize = k.size;
        camera->SetViewport(k.width, k.height);
        GameObject* o = GameObject::Create("Panel_Right");
        // The starting place differs from the expected x in each case, so a panel that moved when
        // it shouldn't would be noticed.
        o->transform().SetLocalPosition({0.5f, -1.5f});
        auto* group = o->AddComponent<CanvasGroup>();
        auto* panel = o->AddComponent<RightPanel>();
        world.Step(kFrame);
        EXPECT_EQ(panel->myTransform, &o->transform());

        panel->Show();
        EXPECT_EQ(o->transform().localPosition(), (Vec2{0.5f, -1.5f})) << "already shown: nothing moves";
        EXPECT_TRUE(panel->isEnable);

        panel->Hide();
        EXPECT_FALSE(panel->isEnable);
        // Hiding puts the panel at the same x as showing does. What takes it out of sight is the
        // depth and the canvas group, whose alpha goes to 0 and which stops blocking raycasts.
        EXPECT_NEAR(o->transform().localPosition().x, k.x, 1e-4f);
        EXPECT_EQ(o->transform().localPosition().y, -1.5f);
        EXPECT_EQ(panel->localZ, -7.f);
        EXPECT_EQ(group->alpha, 0.f);
        EXPECT_FALSE(group->blocksRaycasts);

        // Moving the panel by hand shows that a second Hide does nothing, and gives Show a new y
        // that it must keep while it corrects x.
        o->transform().SetLocalPosition({0, 2});
        panel->Hide();
        EXPECT_EQ(o->transform().localPosition(), (Vec2{0, 2})) << "already hidden: nothing moves";

        panel->Show();
        EXPECT_TRUE(panel->isEnable);
        EXPECT_NEAR(o->transform().localPosition().x, k.x, 1e-4f);
        EXPECT_EQ(o->transform().localPosition().y, 2.f);
        EXPECT_EQ(panel->localZ, 1.f);
        EXPECT_EQ(group->alpha, 1.f);
        EXPECT_TRUE(group->blocksRaycasts);
    }
}

TEST_F(EffectTest, TheRuneEffectColoursPlaysAndStopsTheSystemsItHas) {
    GameObject* o = GameObject::Create("Runes");
    auto* radar = o->AddComponent<RadarEffect>();
    auto system = [&](const char* name) {
        auto* ps = GameObject::Create(name, &o->transform())->AddComponent<ParticleSystem>();
        // With play on awake off, a system runs only once the test or PlayRune starts it.
        ps->main.playOnAwake = false;
        return ps;
    };
    radar->psRune = system("Rune");
    radar->psCircus = system("Circus");  // no spinning rune: each system is optional
    world.Step(kFrame);

    radar->setColorRed();
    for (ParticleSystem* ps : {radar->psRune, radar->psCircus})
        EXPECT_EQ(ps->main.startColor.Evaluate(0), (Color{1, 0, 0, 0.8f}));
    radar->setColorGreen();
    for (ParticleSystem* ps : {radar->psRune, radar->psCircus})
        EXPECT_EQ(ps->main.startColor.Evaluate(0), (Color{0, 1, 0, 0.5f}));

    // Playing and then pausing leaves the system in the third state, neither playing nor stopped,
    // which both PlayRune and StopRune must leave as it is.
    radar->psCircus->Play();
    radar->psCircus->Pause();
    radar->PlayRune();
    EXPECT_TRUE(radar->psRune->isPlaying());
    EXPECT_TRUE(radar->psCircus->isPaused()) << "a paused system is not stopped: left alone";
    // Ten frames, 0.2 s, give the rune time to emit, so that there are particles to outlast the
    // stop below.
    world.StepFrames(10, kFrame);
    EXPECT_GT(radar->psRune->particleCount(), 0);

    radar->StopRune();
    EXPECT_FALSE(radar->psRune->isPlaying());
    EXPECT_GT(radar->psRune->particleCount(), 0) << "the particles live out their lives";
    EXPECT_TRUE(radar->psCircus->isPaused());
}

TEST_F(EffectTest, AParticleMeshTurnsWithItsTargetFromItsFirstShape) {
    GameObject* target = GameObject::Create("Target");
    // The mesh gets its polygon before anything wakes, so the turning component finds a shape to
    // copy as its first one.
    world.BeginBuild();
    GameObject* o = GameObject::Create("Mesh");
    auto* mesh = o->AddComponent<MeshRenderer>();
    // The square lies off the origin, so a turn moves its corners clearly: at 90 degrees the
    // corner (1, 0) goes to (0, 1).
    const std::vector<Vec2> square{{1, 0}, {2, 0}, {2, 1}, {1, 1}};
    mesh->SetPolygon(square);
    auto* turn = o->AddComponent<ParticleRotate>();
    turn->Target = target;
    world.EndBuild();
    ASSERT_TRUE(turn->HasMesh());
    EXPECT_EQ(turn->vertices, square);
    EXPECT_EQ(turn->rvertices.size(), square.size());

    // The angles are absolute. If each turn started from the last shape, 90 followed by 180 would
    // end at 270 degrees, and the final 0 would not bring the square back.
    for (float angle : {90.f, 180.f, 30.f, 0.f}) {
        SCOPED_TRACE(angle);
        target->transform().SetAngle(angle);
        world.Step(kFrame);
        ASSERT_EQ(mesh->polygon().size(), square.size());
        for (size_t i = 0; i < square.size(); ++i) {
            Vec2 expected = square[i].Rotated(angle);
            EXPECT_NEAR(mesh->polygon()[i].x, expected.x, 1e-5f);
            EXPECT_NEAR(mesh->polygon()[i].y, expected.y, 1e-5f);
        }
        EXPECT_EQ(turn->vertices, square) << "turned from the first shape, not from the last";
    }
    // The loop ended at angle 0, where the turned and first shapes are equal. Turning to 90 first
    // makes it possible to tell a mesh that stays put from one that falls back to its first shape.
    target->transform().SetAngle(90);
    world.Step(kFrame);
    const std::vector<Vec2> turned = mesh->polygon();
    EXPECT_NE(turned, square);
    GameObject::Destroy(target);
    world.StepFrames(2, kFrame);
    EXPECT_EQ(mesh->polygon(), turned) << "no target: the mesh stays as it was last turned";
}

// The fire-range marker names its unit without keeping it: its reference empties when the
// unit goes.
TEST_F(EffectTest, TheFireRangeMarkerForgetsAUnitThatIsGone) {
    GameObject* area = GameObject::Create("FireRange");
    area->AddComponent<BuildingCollider>();
    auto* range = area->AddComponent<FireRangeCollider>();
    GameObject* unit = GameObject::Create("Tower");
    range->tower = unit->AddComponent<Tower>();
    EXPECT_TRUE(range->tower);
    GameObject::Destroy(unit);
    // The frame lets the destruction finish before the reference is checked.
    world.Step(kFrame);
    EXPECT_FALSE(range->tower);
    // These two references were never set, so they are empty from the start and must simply test
    // as false.
    EXPECT_FALSE(range->unitEnemy);
    EXPECT_FALSE(range->weapon);
}

}  // namespace
