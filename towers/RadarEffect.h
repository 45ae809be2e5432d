#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

class ParticleSystem;

// Three rune particle systems shown round a tower: coloured together, played and stopped
// together. Each may be missing.
class RadarEffect : public Component {
public:
    ParticleSystem* psRune = nullptr;
    ParticleSystem* psRuneSpin = nullptr;
    ParticleSystem* psCircus = nullptr;

    // Sets the start colour of each rune system present.
    void setColorRune(Color colorRune);
    // The colours of a place where a tower may not stand and of one where it may.
    void setColorRed();
    void setColorGreen();
    // Plays each system present that is stopped (neither playing nor paused).
    void PlayRune();
    // Stops each system present that is playing; their particles live out their lives.
    void StopRune();

    static constexpr Color ColorRed{1, 0, 0, 0.8f};
    static constexpr Color ColorGreen{0, 1, 0, 0.5f};
};
