#pragma once
#include <array>
#include <cstdint>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

class GameObject;
class LineRenderer;
class ParticleSystem;

// A lightning bolt between two nodes, made afresh every frame: a 65-point line whose points are
// pushed off the straight way by random midpoint displacement, a bright core line with a wide
// soft glow line around it, both flickering, and a flare at each end. It draws while it has both
// ends, they are less than twice FireRadius apart and the game is working; otherwise it hides
// once. Used by the lightning tower and the lightning fireball, which only set and clear ends.
class LightningRenderer : public Component {
public:
    static constexpr int MAX_LENGTH_LIGHTNING = 64;

    Ref<GameObject> trSourceLightning, trTargetLightning;
    // The bolt's core line; the renderer takes its own object's line (or adds one) when none is given.
    Ref<LineRenderer> lineRenderer;
    // The wide soft glow drawn along every fourth point of the bolt (optional).
    Ref<LineRenderer> glowRenderer;
    // The distance scale of the bolt: how far it strays grows with its length over this, and
    // ends twice this far apart draw nothing. The lightning tower gives its own fire radius.
    float FireRadius = 5;
    Ref<ParticleSystem> startFlareEffect;
    Ref<GameObject> startFlareEffectTransform;
    bool isPlay_startFlareEffect = false;
    bool isstartFlareEffect = false;
    Ref<ParticleSystem> endFlareEffect;
    Ref<GameObject> endFlareEffectTransform;
    bool isPlay_endFlareEffect = false;
    bool isendFlareEffect = false;
    bool isTarget = false;
    // The bolt has been hidden since it was last drawn.
    bool isEndAnimate = false;
    // Sideways displacement of each bolt point, in 1/64ths of the bolt's length.
    std::array<int, MAX_LENGTH_LIGHTNING + 1> LightningArray{};
    int COUNT_NODES_POINT = 1;
    int COUNT_LEVEL_LIGHTNING = 6;
    int LENGTH_LIGHTNING = 64;
    int MAX_WIDTH_LIGHTNING = 10;

    // The look: widths and colours of the core and the glow, and how much they flicker (0: steady).
    float coreWidth = 0.1f;
    float glowWidth = 0.45f;
    float flicker = 0.35f;
    Color coreColor{0.85f, 0.93f, 1, 1};
    Color glowColor{0.3f, 0.5f, 1, 0.32f};

    void SetTarget(GameObject* trSource, GameObject* trTarget);
    void ClearTarget();
    // Draws one bolt from a start to an end point into a line; levelEnclosure is this bolt's fork
    // depth and CountLightning the depth below which forks would be drawn (1 and 1: no forks).
    void lightningDraw(Vec2 startPoint, Vec2 endPoint, int levelEnclosure, int CountLightning, LineRenderer* lineRender);
    // Whether the bolt is shown now.
    bool isShown() const;

    void Start() override;
    void Update() override;
    void DumpState(nlohmann::json& fields) const override;

private:
    void ShowBolt(bool shown);
    // The flicker draws its own numbers, so the game's random sequence (which replays repeat)
    // is not touched by how a bolt looks.
    float NextFlicker();
    void PlayFlare(const Ref<ParticleSystem>& flare, const Ref<GameObject>& where, bool present, bool& playing, Vec2 at);

    std::uint32_t flickerState_ = 0x9e3779b9u;
};
