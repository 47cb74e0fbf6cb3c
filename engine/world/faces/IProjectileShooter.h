#pragma once
// Who fired a projectile: projectiles answer it through queryInterface.

#include <cstdint>

#include "core/classes/IBase.h"

namespace vorn::mox2::world {

class IObject;
class IPlayer;

inline constexpr std::uint32_t IID_IProjectileShooter = 50281;

class IProjectileShooter : public IBase {
public:
    // The player whose id the projectile carries, or null when gone.
    virtual IPlayer* getShooter() = 0;
    // The object the shooter controls or sits in (its vehicle), or null.
    virtual IObject* getShooterVehicle() = 0;
};

} // namespace vorn::mox2::world
