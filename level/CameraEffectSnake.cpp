/*
 * Runs one endless routine that counts explosions over a window of game time and answers a busy
 * window with an effect. The routine first waits for the data manager and the level engine, then
 * loops: count, check the total and the frame rate, play the shake or the slow motion, clear the
 * total. AddExplosionForSnake raises that total between the routine's waits, so explosions during
 * an effect are dropped when it ends.
 */
#include "level/CameraEffectSnake.h"

#include <nlohmann/json.hpp>

#include "core/DataManager.h"
#include "core/Managers.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/scene/Camera.h"
#include "level/CameraBounds.h"
#include "level/EngineLevel.h"

namespace {

bool IsStarted(const IGameManager* manager) { return manager && manager->status() == ManagerStatus::Started; }

}  // namespace

void CameraEffectSnake::Start() { StartRoutine(UpdateSnake()); }

Routine CameraEffectSnake::UpdateSnake() {
    while (!IsStarted(Managers::dataManager.Get())) co_await Wait::Frame();
    while (!IsStarted(Managers::engineLevel.Get())) co_await Wait::Frame();
    CameraMain = Managers::engineLevel->CameraMain;
    bool valid = true;
    mapSize_ = CameraBounds::UsableMapSize(Managers::engineLevel->GetMapSize(), valid);

    while (true) {
        // One window of counting, in game time: it stops while the game is paused.
        phase_ = Phase::Counting;
        float timeLeft = WindowSeconds - Time::deltaTime();
        // A frame longer than a whole window still ends it a frame later, never in a loop
        // within one frame.
        do {
            co_await Wait::Frame();
            timeLeft -= Time::deltaTime();
        } while (timeLeft > 0);
        DataManager* dm = Managers::dataManager.Get();
        if (!dm || dm->FPS < MinFrameRate || accumExplosionsPerSeconds < MIN_COUNT_EXPLOSIONS_FOR_SNAKE) {
            accumExplosionsPerSeconds = 0;
            // Needs no wait of its own, because the counting loop waits at least one frame before
            // this check comes round again.
            continue;
        }

        bool shake = gfxEffectSlowMode && Random::Range(0, 2) == 0;
        if (shake) {
            phase_ = Phase::Shake;
            ++shakes_;
            Camera* camera = CameraMain.Get();
            Vec2 before = camera ? camera->transform().position() : Vec2{};
            for (int frame = 0; frame < COUNT_POINTS_FOR_SNAKE; ++frame) {
                if (frame > 0) co_await Wait::Frame();
                // Fetched again after the wait, since the camera may be gone by then; such a frame
                // still counts toward the shake's length.
                camera = CameraMain.Get();
                if (!camera) continue;
                Vec2 p = camera->transform().position();
                // Each step starts from where the last one ended, so over 20 frames the camera can
                // wander up to 10 units on an axis before the limits apply.
                p.x += Random::Range(-ShakeStep, ShakeStep);
                p.y += Random::Range(-ShakeStep, ShakeStep);
                CameraBounds::View view =
                    CameraBounds::LimitShake(p, camera->orthographicSize, camera->aspect(), mapSize_);
                camera->orthographicSize = view.size;
                camera->transform().SetPosition(view.position);
            }
            co_await Wait::Frame();
            // Puts the camera back where it stood before the shake, which also undoes a pan made
            // meanwhile.
            if (Camera* c = CameraMain.Get()) c->transform().SetPosition(before);
        } else {
            phase_ = Phase::SlowMotion;
            ++slowMotions_;
            float scaleBefore = Time::timeScale();
            Time::SetTimeScale(SlowMotionScale);
            // Counted in slowed time, so two game seconds last about four real ones.
            float left = SlowMotionSeconds - Time::deltaTime();
            while (left > 0) {
                co_await Wait::Frame();
                left -= Time::deltaTime();
            }
            // The pause and speed controls set the time scale themselves; their choice stands.
            if (Time::timeScale() == SlowMotionScale) Time::SetTimeScale(scaleBefore);
        }
        accumExplosionsPerSeconds = 0;
    }
}

void CameraEffectSnake::DumpState(nlohmann::json& fields) const {
    // Indexed by the value of Phase, so the names must keep the order of that enum.
    static const char* phases[] = {"Waiting", "Counting", "Shake", "SlowMotion"};
    fields["phase"] = phases[static_cast<int>(phase_)];
    fields["accumExplosionsPerSeconds"] = accumExplosionsPerSeconds;
    fields["gfxEffectSlowMode"] = gfxEffectSlowMode;
    fields["shakes"] = shakes_;
    fields["slowMotions"] = slowMotions_;
}
