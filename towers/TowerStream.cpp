/*
 * Converts the distance from emitter to target into a particle lifetime, measuring to the enemy's
 * drawn position where it has one. It also redirects a tower's two sound sources to a mixer group,
 * leaving them as they are when that group can't be found.
 */
#include "towers/TowerStream.h"

#include <algorithm>
#include <cmath>

#include "engine/Math.h"
#include "engine/Transform.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/scene/AudioSource.h"
#include "engine/scene/GameMixer.h"
#include "engine/scene/ParticleSystem.h"
#include "level/UnitEnemy.h"
#include "towers/Tower.h"

Vec2 TowerStream::TargetPoint(const Tower& tower) {
    const UnitEnemy* target = tower.TargetUnitEnemy.Get();
    if (!target) return tower.VirtualPosition;
    return target->UnitEnemyTransform ? target->UnitEnemyTransform->position() : target->VirtualPosition;
}

void TowerStream::FitReach(ParticleSystem& stream, const Tower& tower) {
    const MinMaxCurve& start = stream.main.startSpeed;
    float speed = (start.constantMin + start.constantMax) / 2;
    if (!(speed > 0)) return;
    Vec2 from = stream.transform().position();
    float reach = tower.TargetUnitEnemy ? Vec2::Distance(from, TargetPoint(tower)) : tower.FireRadius;
    // Drag slows the particles: the distance covered in a life t is v (1 - e^-dt) / d.
    float drag = stream.main.drag;
    float life = reach / speed;
    if (drag > 0) {
        float k = reach * drag / speed;
        // The distance formula solved for t: reach 3, speed 10 and drag 2 give k = 0.6 and a life
        // of -ln(0.4) / 2, about 0.46 s. As k nears 1 the logarithm grows without bound, since
        // drag stops the particles short, so the longest life stands in.
        life = k < 0.95f ? -std::log(1 - k) / drag : MaxLifetime;
    }
    life = std::clamp(life, MinLifetime, MaxLifetime);
    stream.main.startLifetime = MinMaxCurve(life * 0.85f, life);
}

void TowerStream::RouteSounds(Tower& tower) {
    AudioDevice* device = AudioDevice::Main();
    AudioMixerGroup* sound = device ? device->mixer().FindGroup(GameMixer::SoundGroup) : nullptr;
    if (!sound) return;
    for (const Ref<AudioSource>* source : {&tower.sndFire, &tower.sndFX})
        if (AudioSource* s = source->Get()) s->SetOutputAudioMixerGroup(sound);
}
