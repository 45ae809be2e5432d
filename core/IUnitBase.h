#pragma once
#include <string>

#include "core/EngineDefine.h"

class UnitEnemy;
class Tower;
class Weapon;

// What towers, projectiles and enemies share; each answers only the accessor of its own class.
class IUnitBase {
public:
    virtual ~IUnitBase() = default;
    virtual UnitEnemy* _UnitEnemy() { return nullptr; }
    virtual Tower* _Tower() { return nullptr; }
    virtual Weapon* _Weapon() { return nullptr; }
    virtual const std::string& UniqueName() const = 0;
    virtual void SetUniqueName(const std::string& name) = 0;
    virtual UNIT_TYPE UnitType() const = 0;
    virtual UnitStatus status() const = 0;
};
