#pragma once
// What the server game reaches of a soldier beside its IObject and
// mox2::world::ISoldier: spawning, vehicles and collisions through
// IGameSoldier, the round rules (damage, blasts, joining) through
// ISoldierRules. The soldier implements both; the game finds them by a
// run-time cast.

#include <cstdint>

#include "game/objects/soldier/SoldierStates.h"

namespace vorn::qz {

// A soldier, beside its IObject.
class IGameSoldier {
public:
    virtual void setIsParachuting(bool on) = 0;
    virtual bool isNotFireingOrHaveRecoil() = 0;
    virtual bool isNotClimbing() = 0;
    // The speed factor of the kit it carries; 1 without one.
    virtual float getKitSpeedFactor() = 0;
    virtual std::uint32_t getKitId() = 0;
    virtual void selectBestLoadedWeapon() = 0;

protected:
    ~IGameSoldier() = default;
};

// What the rules use of a soldier beside its world object and
// mox2::world::ISoldier.
class ISoldierRules {
public:
    // A mox2::world::SoldierPose.
    virtual int getPose() = 0;
    virtual std::uint32_t getKitId() = 0;
    virtual void dropKit() = 0;
    virtual void triggerFallingAnimation() = 0;

protected:
    ~ISoldierRules() = default;
};

} // namespace vorn::qz
