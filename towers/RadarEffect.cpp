/*
 * Repeats each request over the three systems, skipping missing ones. The state checks let
 * PlayRune be called again and again without restarting a playing system or resuming a paused one.
 */
#include "towers/RadarEffect.h"

#include "engine/scene/ParticleSystem.h"

void RadarEffect::setColorRune(Color colorRune) {
    for (ParticleSystem* ps : {psRune, psRuneSpin, psCircus})
        if (ps) ps->main.startColor = MinMaxGradient(colorRune);
}

void RadarEffect::setColorRed() {
    setColorRune(ColorRed);
}

void RadarEffect::setColorGreen() {
    setColorRune(ColorGreen);
}

void RadarEffect::PlayRune() {
    for (ParticleSystem* ps : {psRune, psRuneSpin, psCircus})
        if (ps && !ps->isPlaying() && !ps->isPaused()) ps->Play();
}

void RadarEffect::StopRune() {
    for (ParticleSystem* ps : {psRune, psRuneSpin, psCircus})
        if (ps && ps->isPlaying()) ps->Stop();
}
