#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

class Camera;

// Answers heavy fire: when enough projectile explosions go off within about a second of game
// time (at a playable frame rate), it shakes the level camera for a few frames or slows the
// game to half speed for a while, then starts counting again.
class CameraEffectSnake : public Component {
public:
    static constexpr int COUNT_POINTS_FOR_SNAKE = 20;
    static constexpr int MIN_COUNT_EXPLOSIONS_FOR_SNAKE = 3;
    // The frame rate below which no effect is played.
    static constexpr int MinFrameRate = 25;
    // Game seconds of one counting window, and of the slow motion (at its own half speed).
    static constexpr float WindowSeconds = 1;
    static constexpr float SlowMotionSeconds = 2;
    static constexpr float SlowMotionScale = 0.5f;
    // The largest random step of the camera per shake frame, each way.
    static constexpr float ShakeStep = 0.5f;

    Ref<Camera> CameraMain;
    int accumExplosionsPerSeconds = 0;
    // Off: every effect is the slow motion; on: the shake or the slow motion with even odds.
    bool gfxEffectSlowMode = false;

    // Counts one projectile explosion.
    void AddExplosionForSnake() { ++accumExplosionsPerSeconds; }

    void Start() override;
    void DumpState(nlohmann::json& fields) const override;

    // What the routine is doing, for the dump and the tests.
    enum class Phase { Waiting, Counting, Shake, SlowMotion };
    Phase phase() const { return phase_; }
    int shakesPlayed() const { return shakes_; }
    int slowMotionsPlayed() const { return slowMotions_; }

private:
    Routine UpdateSnake();
    Phase phase_ = Phase::Waiting;
    Vec2 mapSize_{};
    int shakes_ = 0;
    int slowMotions_ = 0;
};
