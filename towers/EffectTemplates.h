#pragma once

// The small one-off effects that towers and projectiles leave behind, as templates:
// "EffectScorch", a scorch mark on the ground that shows for 3 s and then fades away
// (SpriteEffect; set its ScaleXY before its first frame to size it); "EffectLightMuzzle", a short
// warm flash of light at a muzzle; "EffectLightImpact", a larger orange glow at an impact that
// dies away over a second or so (LightEffect). Each removes its own object. Safe to call more
// than once.
void RegisterEffectTemplates();

// The names of those templates.
namespace EffectTemplates {
inline constexpr const char* Scorch = "EffectScorch";
inline constexpr const char* LightMuzzle = "EffectLightMuzzle";
inline constexpr const char* LightImpact = "EffectLightImpact";
}  // namespace EffectTemplates
