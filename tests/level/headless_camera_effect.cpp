/*
 * Checks the camera effects that explosions set off: which bursts start one, how a shake moves the
 * view and how a slow motion changes the time scale. A test begins with Start, which builds the
 * level and fixes the frame length that Run and RunUntil use to turn seconds into frames. It then
 * adds explosions through Explode, steps frames until Effects grows, and reads the phase, the
 * camera or the time scale. The effect is drawn at random, so tests that need one kind switch the
 * option off or go through TriggerShake.
 */
#include <cmath>
#include <functional>
#include <string>

#include "tests/level/CameraFixture.h"

namespace {

struct CameraEffectTest : CameraLevelTest {
    // Seconds of real time per frame, before the time scale is applied; Start overwrites it.
    double frame = 0.02;

    void Start(const std::string& name, double frameSeconds, Vec2 position = {0, 0}, float size = 10) {
        frame = frameSeconds;
        StartCameraLevel(name, {40, 23}, position, size);
        ASSERT_NE(snake(), nullptr);
        // Set after the level has started, so the test begins at exactly these values whatever the
        // start-up made of the arguments.
        camera()->transform().SetPosition(position);
        camera()->orthographicSize = size;
        // A second of frames, so the frame-rate meter reads the rate of this run.
        Run(1);
    }
    void Run(double seconds) {
        // Rounded, not cut: 1 / 0.02 has to give 50 frames even if the division lands just below
        // 50.
        for (int i = 0, n = int(std::lround(seconds / frame)); i < n; ++i) Frame({}, frame);
    }
    void Explode(int count) {
        for (int i = 0; i < count; ++i) snake()->AddExplosionForSnake();
    }
    int Effects() const { return snake()->shakesPlayed() + snake()->slowMotionsPlayed(); }
    // Frames until the condition holds (at most `seconds` of them).
    bool RunUntil(const std::function<bool()>& condition, double seconds = 10) {
        // The condition is tested before each frame and once more after the last, so one that
        // already holds costs no frame. At 0.02 a limit of 2 seconds is 100 frames.
        for (int i = 0, n = int(std::lround(seconds / frame)); i < n; ++i) {
            if (condition()) return true;
            Frame({}, frame);
        }
        return condition();
    }
    // Sets off effects until a shake starts (the effect is drawn at random), waiting out the slow
    // motions in between.
    bool TriggerShake() {
        // If both kinds were equally likely, 20 slow motions in a row would come up about once in
        // a million runs.
        for (int attempt = 0; attempt < 20; ++attempt) {
            int before = Effects();
            Explode(3);
            if (!RunUntil([&] { return Effects() > before; }, 2)) return false;
            if (snake()->phase() == CameraEffectSnake::Phase::Shake) return true;
            if (!RunUntil([&] { return snake()->phase() == CameraEffectSnake::Phase::Counting; }, 6)) return false;
        }
        return false;
    }
};

}  // namespace

TEST_F(CameraEffectTest, ThreeExplosionsWithinASecondAtAPlayableFrameRateSetOffAnEffect) {
    struct Case {
        const char* what;
        double frameSeconds;
        int first, second;
        // Seconds between the first batch and the second.
        double gap;
        bool effect;
    };
    for (const Case& c : {
             Case{"three at 50 frames a second", 0.02, 3, 0, 0, true},
             Case{"three at 25 frames a second", 0.04, 3, 0, 0, true},
             Case{"three at 20 frames a second", 0.05, 3, 0, 0, false},
             Case{"two", 0.02, 2, 0, 0, false},
             Case{"two, then one more in a later window", 0.02, 2, 1, 1.2, false},
             Case{"four", 0.02, 4, 0, 0, true},
         }) {
        SCOPED_TRACE(c.what);
        Start(std::string("Effect ") + c.what, c.frameSeconds);
        Explode(c.first);
        if (c.gap > 0) {
            Run(c.gap);
            Explode(c.second);
        }
        // Longer than two counting windows, so a late effect would show, yet shorter than the four
        // seconds of a slow motion.
        Run(2.5);
        EXPECT_EQ(Effects(), c.effect ? 1 : 0);
        if (!c.effect) {
            EXPECT_EQ(snake()->accumExplosionsPerSeconds, 0) << "each window starts counting from 0";
        }
    }
}

TEST_F(CameraEffectTest, WithoutTheShakeOptionEveryEffectIsAHalfSpeedSlowMotionOfFourSeconds) {
    Start("Slow only", 0.02);
    // Takes the shake out of the draw, so the kind of effect is certain.
    snake()->gfxEffectSlowMode = false;
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        Explode(3);
        ASSERT_TRUE(RunUntil([&] { return Effects() == i; }, 2));
        EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
        // 3.8 s of frames are 1.9 s of game time at half speed, just short of the 2 s; the 0.4 s
        // below bring it to 2.1 s.
        Run(3.8);
        EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f) << "2 s of game time at half speed";
        Run(0.4);
        EXPECT_FLOAT_EQ(Time::timeScale(), 1);
        EXPECT_EQ(snake()->phase(), CameraEffectSnake::Phase::Counting);
    }
    EXPECT_EQ(snake()->shakesPlayed(), 0);
    EXPECT_EQ(snake()->slowMotionsPlayed(), 4);
}

TEST_F(CameraEffectTest, ExplosionsDuringAnEffectAreDropped) {
    Start("Dropped", 0.02);
    snake()->gfxEffectSlowMode = false;
    Explode(3);
    ASSERT_TRUE(RunUntil([&] { return Effects() == 1; }, 2));
    // Enough to set off an effect by themselves if they were kept until counting resumes.
    Explode(5);
    ASSERT_TRUE(RunUntil([&] { return snake()->phase() == CameraEffectSnake::Phase::Counting; }, 6));
    EXPECT_EQ(snake()->accumExplosionsPerSeconds, 0);
    Run(2.5);
    EXPECT_EQ(Effects(), 1);
}

TEST_F(CameraEffectTest, AShakeNextToTheEdgeStaysInsideTheMapAndEndsWhereItBegan) {
    // Size 10 on a 16:9 screen: the view may go 2.22 units left or right and 1.5 up or down.
    const Vec2 start{2.1f, -1.4f};
    Start("Shake", 0.02, start, 10);
    ASSERT_TRUE(TriggerShake());
    // The map is 40 by 23 and the view 20 high, so (23 - 20) / 2 = 1.5; the start lies about 0.1
    // from both limits, where an unclamped shake would leave the map.
    const float hw = (40 - 20 * camera()->aspect()) / 2, hh = 1.5f;
    bool moved = false;
    int frames = 0;
    // The bound of 40 ends the loop if the shake does not.
    while (snake()->phase() == CameraEffectSnake::Phase::Shake && frames < 40) {
        Vec2 p = CameraPosition();
        EXPECT_LE(std::fabs(p.x), hw + 1e-5f);
        EXPECT_LE(std::fabs(p.y), hh + 1e-5f);
        moved = moved || p != start;
        Frame({}, frame);
        ++frames;
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(frames, CameraEffectSnake::COUNT_POINTS_FOR_SNAKE);
    // Compared exactly: a shake must not leave even a small drift behind.
    EXPECT_EQ(CameraPosition(), start);
    EXPECT_FLOAT_EQ(camera()->orthographicSize, 10);
}

TEST_F(CameraEffectTest, AShakeOfAViewWiderThanTheMapSitsAtTheNegativeHalfDifference) {
    Start("Wide shake", 0.02, {0, 0}, 11.5f);
    ASSERT_TRUE(TriggerShake());
    // At 16:9 the view is about 40.9 wide on a map of 40, which gives about -0.44.
    const float hw = (40 - 2 * 11.5f * camera()->aspect()) / 2;
    ASSERT_LT(hw, 0);
    EXPECT_FLOAT_EQ(CameraPosition().x, hw);
    ASSERT_TRUE(RunUntil([&] { return snake()->phase() != CameraEffectSnake::Phase::Shake; }, 1));
    EXPECT_EQ(CameraPosition(), Vec2(0, 0));
}

TEST_F(CameraEffectTest, APauseDuringASlowMotionStopsItAndTheResumeRunsAtTheChosenSpeed) {
    Start("Paused slow motion", 0.02);
    snake()->gfxEffectSlowMode = false;
    Explode(3);
    ASSERT_TRUE(RunUntil([&] { return Effects() == 1; }, 2));
    // Uses up about 0.5 s of the 2 s of game time, which leaves some 1.5 s to run at full speed
    // after the resume, within the 3 s allowed below.
    Run(1);
    level()->ButtonClick_PAUSE();
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
    Run(10);
    EXPECT_EQ(snake()->phase(), CameraEffectSnake::Phase::SlowMotion) << "its countdown waits for the game";
    level()->ButtonClick_PAUSE();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    ASSERT_TRUE(RunUntil([&] { return snake()->phase() == CameraEffectSnake::Phase::Counting; }, 3));
    EXPECT_FLOAT_EQ(Time::timeScale(), 1) << "not half speed";
}
