#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderDevice.h"
#include "engine/render/Sprite.h"
#include "engine/scene/MinMaxCurve.h"
#include "engine/scene/MinMaxGradient.h"
#include "engine/scene/Renderer.h"

// Emits, moves and draws small sprites: explosions, smoke, fire, sparks. It steps once a frame
// by the scaled frame time (so a paused game holds its particles), emits at a rate over time and
// in bursts from a shape, and draws each particle with its colour and size over its life.
// Random values come from the system's own generator, so runs repeat exactly.
class ParticleSystem : public Renderer {
public:
    enum class SimulationSpace { Local, World };
    enum class ShapeType { Circle, Cone, Edge };
    enum class StopBehavior { StopEmitting, StopEmittingAndClear };
    enum class RenderMode { Billboard, Stretched };

    struct MainModule {
        // The settings every step reads come first, the start values of new particles after.
        // Seconds of one emission cycle.
        float duration = 5;
        bool loop = true;
        // Times 9.81 world units per second squared, downward.
        float gravityModifier = 0;
        // Loss of speed: the fraction of the velocity kept after one second is e^-drag.
        float drag = 0;
        // Local particles move with the object; world particles stay where they were emitted.
        SimulationSpace simulationSpace = SimulationSpace::Local;
        int maxParticles = 1000;
        bool playOnAwake = true;
        float simulationSpeed = 1;
        // Steps by real time instead of scaled time.
        bool useUnscaledTime = false;
        // Seconds a particle lives.
        MinMaxCurve startLifetime{5};
        // World units per second along the shape's direction.
        MinMaxCurve startSpeed{5};
        // World units across.
        MinMaxCurve startSize{1};
        // Degrees counter-clockwise.
        MinMaxCurve startRotation{0};
        MinMaxGradient startColor;
        // Seconds from Play to the first particle.
        MinMaxCurve startDelay{0};
    };
    // A number of particles at once, at `time` seconds into the cycle, repeated `cycleCount`
    // times (0: in every interval of the cycle) every `repeatInterval` seconds.
    struct Burst {
        float time = 0;
        int minCount = 10;
        int maxCount = 10;
        int cycleCount = 1;
        float repeatInterval = 0.1f;
        // The chance in 0..1 that one cycle of the burst happens.
        float probability = 1;
    };
    struct EmissionModule {
        bool enabled = true;
        // Particles per second over the cycle (time 0..1 of the duration).
        MinMaxCurve rateOverTime{10};
        // Particles per world unit the object moves (world simulation space).
        MinMaxCurve rateOverDistance{0};
        std::vector<Burst> bursts;
    };
    // Where particles start and which way they go, in the object's space: a circle (outward from
    // the centre), a cone (up the object's y axis, spread by `angle` degrees each side from a base
    // `radius` wide) or an edge (a line of `radius` each side along x, going up).
    struct ShapeModule {
        bool enabled = true;
        ShapeType shapeType = ShapeType::Cone;
        float radius = 1;
        // 1 emits from the whole area, 0 from the outer edge only.
        float radiusThickness = 1;
        // Half the cone's opening, in degrees.
        float angle = 25;
        // The part of the circle used, in degrees from its x axis.
        float arc = 360;
        // Turns the shape, in degrees.
        float rotation = 0;
        Vec2 position;
        // Each particle goes a random way instead.
        bool randomDirection = false;
    };
    // A steady push on every particle (wind), in world units per second squared.
    struct ForceOverLifetimeModule {
        bool enabled = false;
        Vec2 force;
    };
    struct ColorOverLifetimeModule {
        bool enabled = false;
        // Multiplies the start colour, over the particle's life.
        MinMaxGradient color;
    };
    struct SizeOverLifetimeModule {
        bool enabled = false;
        // Multiplies the start size, over the particle's life.
        MinMaxCurve size{1};
    };
    struct RotationOverLifetimeModule {
        bool enabled = false;
        // Degrees per second.
        MinMaxCurve angularVelocity{0};
    };
    struct RendererModule {
        // The sprite by name (Sprites), unless `sprite` is given.
        std::string spriteName = "Engine/SoftDot";
        Sprite sprite;
        BlendMode blendMode = BlendMode::Alpha;
        // Stretched particles lie along their velocity: `lengthScale` sizes long, plus
        // `velocityScale` times their speed.
        RenderMode renderMode = RenderMode::Billboard;
        float lengthScale = 2;
        float velocityScale = 0;
    };
    // One live particle, in the simulation space, as particles() hands it out.
    struct Particle {
        Vec2 position;
        Vec2 velocity;
        float age = 0;
        float lifetime = 1;
        float startSize = 1;
        Color startColor;
        float rotation = 0;
        float angularVelocity = 0;
        // A draw in 0..1 for the settings that vary over the life.
        float random = 0.5f;
    };

    ParticleSystem();
    ~ParticleSystem() override;

private:
    // What a particle's step reads and writes; the rest is held apart (Appearance), so that a
    // step walks less than half the memory.
    struct Motion {
        Vec2 position;
        Vec2 velocity;
        float age = 0;
        float lifetime = 1;
    };
    // What drawing reads of a particle. A step changes its turn only where some particle spins
    // (spinning_), or at its first step when it is -0 (unsettled_): then a zero added makes it +0.
    struct Appearance {
        Color startColor;
        float startSize = 1;
        float random = 0.5f;
        float rotation = 0;
        float angularVelocity = 0;
    };
    struct Pose {
        Vec2 position;
        float angle = 0;
        Vec2 scale{1, 1};
    };

    // The state each step reads and writes comes first, then the settings it reads (force,
    // emission, the main module's), then those read only for a new particle, those read only
    // for drawing last: a running system touches few cache lines a frame.
    // Both arrays, in one block (block_).
    Motion* motion_ = nullptr;
    Appearance* appearance_ = nullptr;
    // The live particles are [head_, tail_) of the arrays, oldest first: the oldest die first,
    // so most go by moving the head on, without moving the others.
    // What isPlaying, isEmitting and particleCount read lies in these 16 bytes (PrefetchPlayState).
    int head_ = 0;
    int tail_ = 0;
    bool playing_ = false;
    bool paused_ = false;
    bool emitting_ = false;
    bool started_ = false;
    bool autoPlay_ = false;
    // Some live particle turns by itself.
    bool spinning_ = false;
    // Some particle not stepped yet has a turn of -0.
    bool unsettled_ = false;
    bool hasLastPose_ = false;
    int capacity_ = 0;
    uint32_t rng_ = 0;
    float time_ = 0;
    float delayLeft_ = 0;
    double rateDue_ = 0;
    double distanceDue_ = 0;
    Pose lastPose_;

public:
    ForceOverLifetimeModule forceOverLifetime;
    EmissionModule emission;
    MainModule main;
    ShapeModule shape;
    RotationOverLifetimeModule rotationOverLifetime;
    ColorOverLifetimeModule colorOverLifetime;
    SizeOverLifetimeModule sizeOverLifetime;
    RendererModule look;
    // The generator's seed; 0 takes one from the order of creation (the same on every run).
    uint32_t randomSeed = 0;

    // Starts emitting (from the start of the cycle when stopped), or goes on after a pause.
    void Play();
    // Stops emitting; the particles live out their lives, or go at once with StopEmittingAndClear.
    void Stop(StopBehavior behavior = StopBehavior::StopEmitting);
    // Holds everything where it is.
    void Pause();
    // Removes every particle.
    void Clear();
    // Emits particles now, whether playing or not.
    void Emit(int count);
    // Steps by `seconds` as a frame would.
    void Simulate(float seconds);

    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    bool isStopped() const { return !playing_ && !paused_ && head_ == tail_; }
    bool isEmitting() const { return playing_ && emitting_ && !paused_; }
    // Still emitting, or some particle still alive.
    bool IsAlive() const { return (playing_ && emitting_) || head_ != tail_; }
    int particleCount() const { return tail_ - head_; }
    // Asks for the memory that the three calls above read, reading none of it.
    void PrefetchPlayState() const { __builtin_prefetch(&head_); }
    // Seconds into the current cycle.
    float time() const { return time_; }
    // A copy of the live particles, oldest first.
    std::vector<Particle> particles() const;
    // A particle's position in the world.
    Vec2 WorldPosition(const Particle& p) const;

    void OnEnable() override;
    void Update() override;
    size_t WalkBytes(uint8_t callback) const override;
    void Prefetch(uint8_t callback) const override;
    bool WorldBounds(Rect& bounds) const override;
    void Draw(RenderContext& context) override;
    void DumpState(nlohmann::json& fields) const override;

private:
    float Random01();
    void Step(float dt);
    void EmitOver(float dt, float frameDt, const Pose& from, const Pose& to);
    // A new particle born `preAge` seconds before the end of the step, with the object at `pose`.
    void Spawn(float cycleFraction, float preAge, const Pose& pose);
    // Room for one more particle at the tail.
    void MakeRoom();
    void Advance(Motion& m, Appearance& a, float dt, Vec2 gravity) const;
    // Gravity and force together, in the simulation space of an object turned by `angle`.
    Vec2 Acceleration(float angle) const;
    Vec2 WorldPosition(Vec2 position) const;
    Pose CurrentPose() const;
    const Sprite& ResolvedSprite();

    Sprite resolved_;
    std::string resolvedName_;
    std::unique_ptr<std::byte[]> block_;
};
