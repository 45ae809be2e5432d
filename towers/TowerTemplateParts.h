#pragma once
#include <string>
#include <vector>

#include "engine/Math.h"

class AudioSource;
class GameObject;
class ParticleSystem;
class SpriteRenderer;
class Tower;

// The pieces every tower kind's template is built from: named children, sprite parts, idle
// particle effects, sound sources, and the mount, body, shadows, runes and sounds each tower has.
class TowerTemplateParts {
public:
    // Drawing order of the parts every kind has, on the default layer under the enemies.
    enum Order : int { MountShadow = 10, Mount, BodyShadow, Body };
    // Where the hell-fire runes are drawn unless a kind draws its own parts there.
    static constexpr int RunesOrder = 17;
    // The colour of every part's shadow.
    static constexpr Color Shadow{0, 0, 0, 0.32f};

    // A child object of `parent` at a local position.
    static GameObject* Child(GameObject& parent, const char* name, Vec2 local = {});
    // A child that draws a sprite at a drawing order.
    static SpriteRenderer* SpritePart(GameObject& parent, const char* name, const std::string& sprite, int order,
                                      Color color = Color::White());
    // A child particle effect that waits to be played.
    static ParticleSystem* Effect(GameObject& parent, const char* name, Vec2 local, const std::string& sprite,
                                  int order);
    // A child sound source, with its clip when given.
    static AudioSource* Sound(GameObject& root, const char* name, const char* clip = nullptr, bool loop = false);

    // Names the tower, and builds its model: the mount, the body (its first sprite from `bodies`)
    // and their shadows. Gives the body.
    static GameObject* AddModel(Tower& tower, GameObject& root, const std::string& kind,
                                const std::vector<std::string>& bodies);
    // The hell-fire runes every tower shows.
    static void AddRunes(Tower& tower, GameObject& root, int order = RunesOrder);
    // The firing sound (looping while the tower fires, when `fireLoops`) and the effects' sound.
    static void AddSounds(Tower& tower, GameObject& root, const char* fireClip, bool fireLoops = true);
    // The model, the runes and the sounds in that order; gives the body.
    static GameObject* BuildBase(Tower& tower, GameObject& root, const std::string& kind,
                                 const std::vector<std::string>& bodies, const char* fireClip, bool fireLoops = true,
                                 int runesOrder = RunesOrder);
};
