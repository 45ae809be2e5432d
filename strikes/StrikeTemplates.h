#pragma once
#include <string>
#include <vector>

// Registers the strikes with the game: a template per strike and item kind (named by the kind),
// the munitions' templates ("WeaponBomber", "WeaponBomberEmp", "WeaponMissleNuclear", "WeaponMine", "WeaponNapalm", "WeaponLightningFireBall"), a bonus
// pick-up template per aimed kind (BonusTemplate(kind)), the EMP's frost and the sprites. Safe to
// call more than once.
void RegisterStrikes();

namespace StrikeTemplates {
inline constexpr const char* Bomber = "WeaponBomber";
inline constexpr const char* BomberEmp = "WeaponBomberEmp";
inline constexpr const char* MissleNuclear = "WeaponMissleNuclear";
inline constexpr const char* EmpFrost = "EffectEmpFrost";
inline constexpr const char* Mine = "WeaponMine";
inline constexpr const char* Napalm = "WeaponNapalm";
inline constexpr const char* FireBall = "WeaponLightningFireBall";
// The aimed kinds that have a template and a strike button, in the panel's order.
const std::vector<std::string>& AimedKinds();
// The item kinds that act at once (no button).
const std::vector<std::string>& ItemKinds();
// The name of a kind's bonus pick-up template.
std::string BonusTemplate(const std::string& kind);
}  // namespace StrikeTemplates
