#include "engine/scene/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/Object.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/scene/RenderContext.h"
#include "engine/scene/Sprites.h"

namespace {
constexpr float Gravity = 9.81f;
// The longest step taken at once: a long pause of the game does not throw particles far.
constexpr float MaxStep = 0.1f;
// The fastest a system runs: far faster, one step would go through countless cycles and stall
// the frame (or never end, past the float's precision).
constexpr float MaxSimulationSpeed = 100;

// The first room made for particles: most systems never hold more.
constexpr int FirstCapacity = 16;

// A setting that is not a number reads as the fallback.
float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// A turn by an angle in degrees, worked out once for several vectors. It gives the very numbers
// Vec2::Rotated gives, and a turn by nothing needs no sine.
struct Turn {
    float c = 1;
    float s = 0;
    explicit Turn(float degrees) {
        float r = degrees * 0.017453292f;
        if (r == 0) {
            s = r;
        } else {
            c = std::cos(r);
            s = std::sin(r);
        }
    }
    Vec2 operator()(Vec2 v) const { return {v.x * c - v.y * s, v.x * s + v.y * c}; }
};
}  // namespace

ParticleSystem::ParticleSystem() {
    // Each system draws its own sequence, the same on every run.
    rng_ = 0x9E3779B9u ^ static_cast<uint32_t>(creationSerial() * 2654435761u);
    if (rng_ == 0) rng_ = 1;
}

ParticleSystem::~ParticleSystem() = default;

float ParticleSystem::Random01() {
    // xorshift32: small, quick and good enough for looks.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return float(rng_ >> 8) / float(1u << 24);
}

ParticleSystem::Pose ParticleSystem::CurrentPose() const {
    const Transform::Placement p = transform().worldPlacement();
    return {p.position, p.angle, p.scale};
}

void ParticleSystem::OnEnable() {
    Renderer::OnEnable();
    hasLastPose_ = false;
    // Played at the first update, so settings made right after the component was added count.
    autoPlay_ = main.playOnAwake && !playing_;
}

void ParticleSystem::Play() {
    autoPlay_ = false;
    if (randomSeed != 0 && !started_) rng_ = randomSeed;
    started_ = true;
    if (paused_) {
        paused_ = false;
        return;
    }
    if (playing_ && emitting_) return;
    playing_ = true;
    emitting_ = true;
    time_ = 0;
    rateDue_ = 0;
    distanceDue_ = 0;
    delayLeft_ = std::max(0.f, main.startDelay.Evaluate(0, Random01()));
}

void ParticleSystem::Stop(StopBehavior behavior) {
    autoPlay_ = false;
    playing_ = false;
    emitting_ = false;
    paused_ = false;
    if (behavior == StopBehavior::StopEmittingAndClear) Clear();
}

void ParticleSystem::Pause() {
    autoPlay_ = false;
    if (playing_ || head_ != tail_) paused_ = true;
}

void ParticleSystem::Clear() {
    head_ = tail_ = 0;
    spinning_ = false;
    unsettled_ = false;
}

void ParticleSystem::Emit(int count) {
    count = std::min(count, std::max(main.maxParticles, 0) - particleCount());
    Pose pose = CurrentPose();
    float fraction = main.duration > 0 ? Mathf::Clamp01(time_ / main.duration) : 0;
    for (int i = 0; i < count; ++i) Spawn(fraction, 0, pose);
}

void ParticleSystem::Simulate(float seconds) {
    if (!(seconds > 0)) return;
    // Long spans go in short steps, as frames would.
    while (seconds > 0) {
        float step = std::min(seconds, MaxStep);
        Step(step);
        seconds -= step;
    }
}

void ParticleSystem::Update() {
    float dt = main.useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    Step(std::min(dt, MaxStep));
}

size_t ParticleSystem::WalkBytes(uint8_t) const {
    // The state and the settings every step reads, up to the start values of new particles.
    return static_cast<size_t>(reinterpret_cast<const char*>(&main.startLifetime) - reinterpret_cast<const char*>(this));
}

void ParticleSystem::Prefetch(uint8_t) const {
    // The live particles' motion, and where the object stands.
    if (head_ != tail_) PrefetchBytes(motion_ + head_, static_cast<size_t>(tail_ - head_) * sizeof(Motion));
    PrefetchBytes(&transform(), 40);  // the fields finding its place in the world reads
}

void ParticleSystem::Advance(Motion& m, Appearance& a, float dt, Vec2 gravity) const {
    m.velocity += gravity * dt;
    if (main.drag > 0) m.velocity *= std::exp(-main.drag * dt);
    m.position += m.velocity * dt;
    a.rotation += a.angularVelocity * dt;
}

Vec2 ParticleSystem::Acceleration(float angle) const {
    // Gravity and wind act in the world; local particles feel them turned into the object's space.
    Vec2 a{0, -Gravity * main.gravityModifier};
    if (forceOverLifetime.enabled) a += forceOverLifetime.force;
    if (main.simulationSpace == SimulationSpace::Local) a = a.Rotated(-angle);
    return a;
}

void ParticleSystem::Step(float dt) {
    if (autoPlay_ && main.playOnAwake) Play();
    autoPlay_ = false;
    if (!(dt > 0) || paused_) return;
    dt *= std::clamp(Finite(main.simulationSpeed, 1), 0.f, MaxSimulationSpeed);
    if (dt <= 0) return;
    Pose now = CurrentPose();
    Pose before = hasLastPose_ ? lastPose_ : now;
    lastPose_ = now;
    hasLastPose_ = true;

    Vec2 gravity = Acceleration(now.angle);
    Vec2 velocityStep = gravity * dt;
    float dragKeeps = main.drag > 0 ? std::exp(-main.drag * dt) : 1.f;
    bool drag = main.drag > 0;

    // From the newest back, so that the survivors close up towards the tail: the dead are
    // mostly the oldest, and then hardly any survivor moves.
    Motion* motion = motion_;
    Appearance* appearance = appearance_;
    // A turn of zero added leaves the turn as it is, but for a -0 at a particle's first step.
    bool settle = unsettled_;
    unsettled_ = false;
    int write = tail_;
    auto walk = [&](auto turning) {
        for (int i = tail_ - 1; i >= head_; --i) {
            Motion& m = motion[i];
            bool turns = false;
            if constexpr (decltype(turning)::value) turns = spinning_ || m.age == 0;
            m.age += dt;
            if (m.age < m.lifetime) {
                m.velocity += velocityStep;
                if (drag) m.velocity *= dragKeeps;
                m.position += m.velocity * dt;
                if (turns) appearance[i].rotation += appearance[i].angularVelocity * dt;
            }
            if (m.age >= m.lifetime) continue;
            if (--write != i) {
                motion[write] = m;
                appearance[write] = appearance[i];
            }
        }
    };
    if (spinning_ || settle)
        walk(std::true_type{});
    else
        walk(std::false_type{});
    head_ = write;
    if (head_ == tail_) Clear();

    if (playing_ && emitting_) {
        float left = dt;
        if (delayLeft_ > 0) {
            float wait = std::min(delayLeft_, left);
            delayLeft_ -= wait;
            left -= wait;
        }
        if (left > 0) EmitOver(left, dt, before, now);
    }
    if (playing_ && !emitting_ && head_ == tail_) playing_ = false;
}

void ParticleSystem::EmitOver(float dt, float frameDt, const Pose& from, const Pose& to) {
    float duration = std::max(Finite(main.duration, 5), 0.05f);
    // Never more new particles than there is room for: a huge rate must not stall the frame.
    auto room = [&] { return std::max(main.maxParticles, 0) - particleCount(); };
    float remaining = dt;  // seconds of this step still ahead, measured back from its end
    auto poseAt = [&](float preAge) {
        float f = frameDt > 0 ? Mathf::Clamp01(1 - preAge / frameDt) : 1.f;
        return Pose{Vec2::Lerp(from.position, to.position, f), Mathf::LerpAngle(from.angle, to.angle, f),
                    Vec2::Lerp(from.scale, to.scale, f)};
    };
    // Emission by distance: spread along the way the object moved in this step.
    if (emission.enabled && main.simulationSpace == SimulationSpace::World) {
        float perUnit = emission.rateOverDistance.Evaluate(time_ / duration, Random01());
        if (perUnit > 0 && std::isfinite(perUnit)) {
            distanceDue_ += perUnit * Vec2::Distance(from.position, to.position);
            if (!std::isfinite(distanceDue_)) distanceDue_ = 0;
            double whole = std::floor(distanceDue_ + 1e-6);
            distanceDue_ -= whole;
            int n = static_cast<int>(std::min(whole, double(std::max(room(), 0))));
            for (int k = 0; k < n; ++k) {
                float preAge = dt * (1 - float(k + 1) / float(n));
                Spawn(time_ / duration, preAge, poseAt(preAge));
            }
        }
    }
    while (remaining > 0 && emitting_) {
        float segment = std::min(remaining, duration - time_);
        float start = time_, end = time_ + segment;
        float afterSegment = remaining - segment;  // seconds of the step after this segment
        if (emission.enabled) {
            float rate = emission.rateOverTime.Evaluate(start / duration, Random01());
            if (rate > 0 && std::isfinite(rate)) {
                rateDue_ += double(rate) * segment;
                double whole = std::floor(rateDue_ + 1e-6);
                rateDue_ -= whole;
                int n = static_cast<int>(std::min(whole, double(std::max(room(), 0))));
                // Evenly through the segment, so a steady stream has no clumps.
                for (int k = 0; k < n; ++k) {
                    float bornAt = start + segment * float(k + 1) / float(n);
                    float preAge = (end - bornAt) + afterSegment;
                    Spawn(bornAt / duration, preAge, poseAt(preAge));
                }
            }
            for (const Burst& b : emission.bursts) {
                float interval = std::max(Finite(b.repeatInterval, 0.1f), 0.001f);
                if (!std::isfinite(b.time)) continue;
                int cycles = b.cycleCount > 0 ? b.cycleCount : std::numeric_limits<int>::max();
                // The first cycle that can fall in this segment.
                int first = b.time < start ? static_cast<int>(std::floor((start - b.time) / interval)) : 0;
                for (int c = std::max(first, 0); c < cycles; ++c) {
                    float at = b.time + c * interval;
                    if (at >= end || at >= duration) break;
                    if (at < start) continue;
                    if (b.probability < 1 && Random01() >= b.probability) continue;
                    int lo = std::min(b.minCount, b.maxCount), hi = std::max(b.minCount, b.maxCount);
                    int count = lo + std::min(static_cast<int>(Random01() * float(hi - lo + 1)), hi - lo);
                    count = std::min(count, std::max(room(), 0));
                    float preAge = (end - at) + afterSegment;
                    Pose pose = poseAt(preAge);
                    for (int k = 0; k < count; ++k) Spawn(at / duration, preAge, pose);
                }
            }
        }
        time_ = end;
        remaining = afterSegment;
        if (time_ >= duration - 1e-6f) {
            if (main.loop) {
                time_ = 0;
            } else {
                time_ = duration;
                emitting_ = false;
            }
        }
    }
}

void ParticleSystem::Spawn(float cycleFraction, float preAge, const Pose& pose) {
    if (particleCount() >= std::max(main.maxParticles, 0)) return;
    Motion m;
    Appearance appearance;
    float t = Mathf::Clamp01(cycleFraction);

    Vec2 where, way{0, 1};
    if (shape.enabled) {
        float radius = std::max(shape.radius, 0.f);
        switch (shape.shapeType) {
            case ShapeType::Circle: {
                float a = Random01() * std::clamp(shape.arc, 0.f, 360.f);
                float thickness = Mathf::Clamp01(shape.radiusThickness);
                // Square root: an even spread over the area, not bunched at the centre.
                float inner = 1 - thickness;
                float r = radius * std::sqrt(inner * inner + (1 - inner * inner) * Random01());
                way = Vec2{1, 0}.Rotated(a);
                where = way * r;
                break;
            }
            case ShapeType::Cone: {
                float across = Random01() * 2 - 1;
                where = {across * radius, 0};
                // Outer particles lean outward; a cone with no base spreads over the whole angle.
                way = Vec2{0, 1}.Rotated(-across * std::clamp(shape.angle, 0.f, 90.f));
                break;
            }
            case ShapeType::Edge: {
                where = {(Random01() * 2 - 1) * radius, 0};
                way = {0, 1};
                break;
            }
        }
        if (shape.randomDirection) way = Vec2{1, 0}.Rotated(Random01() * 360);
        Turn turn(shape.rotation);
        where = turn(where + shape.position);
        way = turn(way);
    }

    m.lifetime = std::max(Finite(main.startLifetime.Evaluate(t, Random01()), 1), 1e-3f);
    float speed = Finite(main.startSpeed.Evaluate(t, Random01()), 0);
    appearance.startSize = std::max(Finite(main.startSize.Evaluate(t, Random01()), 0), 0.f);
    appearance.startColor = main.startColor.Evaluate(t, Random01());
    appearance.rotation = Finite(main.startRotation.Evaluate(t, Random01()), 0);
    appearance.random = Random01();
    if (rotationOverLifetime.enabled)
        appearance.angularVelocity = Finite(rotationOverLifetime.angularVelocity.Evaluate(t, Random01()), 0);

    if (main.simulationSpace == SimulationSpace::World) {
        Turn turn(pose.angle);
        Vec2 scaled{where.x * pose.scale.x, where.y * pose.scale.y};
        m.position = pose.position + turn(scaled);
        m.velocity = turn(way) * speed;
        appearance.rotation += pose.angle;
    } else {
        m.position = where;
        m.velocity = way * speed;
    }

    // Born part-way through the step: it has lived and moved for the rest of it already.
    if (preAge > 0) {
        if (preAge >= m.lifetime) return;
        m.age = preAge;
        Advance(m, appearance, preAge, Acceleration(pose.angle));
    }
    if (appearance.angularVelocity != 0) spinning_ = true;
    if (!(preAge > 0) && appearance.rotation == 0 && std::signbit(appearance.rotation)) unsettled_ = true;
    if (tail_ == capacity_) MakeRoom();
    motion_[tail_] = m;
    appearance_[tail_] = appearance;
    ++tail_;
}

void ParticleSystem::MakeRoom() {
    int count = particleCount();
    if (capacity_ > 0 && count <= capacity_ / 4 * 3) {
        // A quarter of the room or more lies before the head: slide the particles down to it.
        std::copy(motion_ + head_, motion_ + tail_, motion_);
        std::copy(appearance_ + head_, appearance_ + tail_, appearance_);
    } else {
        int capacity = capacity_ > 0 ? capacity_ * 2 : FirstCapacity;
        // One block for both, the motions first: a system's particles lie together.
        auto block = std::make_unique_for_overwrite<std::byte[]>(capacity * (sizeof(Motion) + sizeof(Appearance)));
        auto* motion = new (block.get()) Motion[capacity];
        auto* appearance = new (block.get() + capacity * sizeof(Motion)) Appearance[capacity];
        std::copy(motion_ + head_, motion_ + tail_, motion);
        std::copy(appearance_ + head_, appearance_ + tail_, appearance);
        block_ = std::move(block);
        motion_ = motion;
        appearance_ = appearance;
        capacity_ = capacity;
    }
    head_ = 0;
    tail_ = count;
}

std::vector<ParticleSystem::Particle> ParticleSystem::particles() const {
    std::vector<Particle> out;
    out.reserve(particleCount());
    for (int i = head_; i < tail_; ++i) {
        const Motion& m = motion_[i];
        const Appearance& a = appearance_[i];
        out.push_back({m.position, m.velocity, m.age, m.lifetime, a.startSize, a.startColor, a.rotation,
                       a.angularVelocity, a.random});
    }
    return out;
}

Vec2 ParticleSystem::WorldPosition(const Particle& p) const { return WorldPosition(p.position); }

Vec2 ParticleSystem::WorldPosition(Vec2 position) const {
    if (main.simulationSpace == SimulationSpace::World) return position;
    return transform().TransformPoint(position);
}

const Sprite& ParticleSystem::ResolvedSprite() {
    if (look.sprite.Valid()) return look.sprite;
    if (resolvedName_ != look.spriteName || !resolved_.Valid()) {
        if (resolvedName_ != look.spriteName) resolved_ = Sprites::Get(look.spriteName);
        resolvedName_ = look.spriteName;
    }
    return resolved_;
}

bool ParticleSystem::WorldBounds(Rect& bounds) const {
    if (head_ == tail_) return false;
    float grow = 1;
    if (sizeOverLifetime.enabled) grow = std::max(sizeOverLifetime.size.MaxValue(), 0.f);
    Vec2 scale = transform().lossyScale();
    float local = main.simulationSpace == SimulationSpace::Local ? std::max(std::fabs(scale.x), std::fabs(scale.y)) : 1.f;
    Vec2 first = WorldPosition(motion_[head_].position);
    float minX = first.x, maxX = first.x, minY = first.y, maxY = first.y, reach = 0;
    for (int i = head_; i < tail_; ++i) {
        const Motion& m = motion_[i];
        Vec2 w = WorldPosition(m.position);
        minX = std::min(minX, w.x);
        maxX = std::max(maxX, w.x);
        minY = std::min(minY, w.y);
        maxY = std::max(maxY, w.y);
        float r = appearance_[i].startSize * grow * local;
        if (look.renderMode == RenderMode::Stretched)
            r = r * std::max(look.lengthScale, 1.f) + m.velocity.Length() * std::fabs(look.velocityScale) * local;
        reach = std::max(reach, r);
    }
    bounds = {minX - reach, minY - reach, maxX - minX + 2 * reach, maxY - minY + 2 * reach};
    return true;
}

void ParticleSystem::Draw(RenderContext& context) {
    const Sprite& sprite = ResolvedSprite();
    if (!sprite.Valid()) return;
    const Transform& t = transform();
    bool local = main.simulationSpace == SimulationSpace::Local;
    Vec2 scale = t.lossyScale();
    float sizeScale = local ? (std::fabs(scale.x) + std::fabs(scale.y)) / 2 : 1.f;
    float angle = local ? t.angle() : 0.f;
    for (int i = head_; i < tail_; ++i) {
        const Motion& p = motion_[i];
        const Appearance& a = appearance_[i];
        float life = Mathf::Clamp01(p.age / p.lifetime);
        Color color = a.startColor;
        if (colorOverLifetime.enabled) color = color * colorOverLifetime.color.Evaluate(life, a.random);
        if (color.a <= 0.002f) continue;
        float size = a.startSize * sizeScale;
        if (sizeOverLifetime.enabled) size *= std::max(sizeOverLifetime.size.Evaluate(life, a.random), 0.f);
        if (size <= 0) continue;
        Vec2 position = local ? t.TransformPoint(p.position) : p.position;
        if (look.renderMode == RenderMode::Stretched) {
            Vec2 velocity = local ? p.velocity.Rotated(angle) * sizeScale : p.velocity;
            float speed = velocity.Length();
            float length = size * look.lengthScale + speed * look.velocityScale;
            float heading = speed > 1e-5f ? std::atan2(velocity.y, velocity.x) * Mathf::Rad2Deg : a.rotation + angle;
            context.AddSpriteSized(sprite, position, {std::max(length, size), size}, heading, color, look.blendMode);
        } else {
            context.AddSpriteSized(sprite, position, {size, size}, a.rotation + angle, color, look.blendMode);
        }
    }
}

void ParticleSystem::DumpState(nlohmann::json& fields) const {
    fields["particles"] = particleCount();
    fields["particlesPlaying"] = isPlaying();
}
