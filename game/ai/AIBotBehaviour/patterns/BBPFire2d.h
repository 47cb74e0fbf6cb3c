#pragma once
// The fire patterns of ground vehicles, boats and fixed guns. BBPFire2d
// fires from the vehicle's own armament (or, in a free fire position, the
// soldier's): it picks a weapon, decides whether the target can be hit from
// here, and either fires in a loop that reloads, cools down and ends when
// the target dies or the magazine runs dry, or moves until it can hit.
// BBPFire2dDriver drives a vehicle whose gun is worked from its first
// secondary position: it keeps the target in range, turns until the
// gunner can aim and then holds still, or backs away from a target that is
// too close. Both keep the bot's plan while target and fire mode (and, for
// the driver, the closeness) stay the same. A gun that stands 8 s without a
// shot cannot hit from there: BBPFire2d's plan at that target goes and the
// feeding behaviour is told, which leaves the target alone a while; the
// driver closes in on his target for 15 s (or until the gun fires) instead
// of holding.
//
// Fire modes, kept in the root wrapper: 0 move, 1 fire in direct view,
// 2 fire along an indirect line, 3 cannot hit and cannot move (the target's
// spotted record is marked so that the fire behaviours pass it over).

#include <cstdint>

#include "core/math/Vec.h"
#include "game/ai/AIBase/AITypes.h"
#include "game/ai/AIBotBehaviour/patterns/BBPFire.h"

namespace vorn::qz::ai {

class BBPFire2dBase : public BBPFire {
public:
    explicit BBPFire2dBase(int behaviourId);
    ~BBPFire2dBase() override;

    void init(Bot* bot, unsigned int target, int preferredWeapon, bool firstFlag, bool secondFlag) override;
    // correctAim: aim with fire correction and accept a wider precision
    // (read by BBPFire2d only).
    void init(Bot* bot, unsigned int target, int preferredWeapon, bool firstFlag, bool secondFlag,
              bool correctAim);

    // What the test for a gun that stands without firing keeps per bot.
    struct HeldFire {
        std::uint32_t target = kNoHandle;
        mox2::Vec3 position; // where the bot stood when the count began
        float since = 0.0f;
        float lastShot = -1.0f; // the gun's time of firing then
        float checked = -1.0e4f;
        float closeInUntil = -1.0e4f; // the driver's: no hold before then
    };

    bool* correctAimFlags;
    HeldFire* heldFires;

protected:
    // The bot's row for a createPlan; -1 beyond the arrays or, after the
    // plan was dropped, for a bot not initiated.
    int initiatedSlot(Bot* bot);
    // For a fire plan (holding): true, the plan dropped and the target
    // reported to the feeding behaviour, once the bot has stood 8 s at it
    // while the gun did not fire. Any other plan starts the count again.
    bool gunStandsIdle(Bot* bot, int i, std::uint32_t target, const mox2::Vec3& position, float timeOfFiring,
                       bool holding);
};

// The count of BBPFire2dBase::gunStandsIdle: true once the bot has stood
// within a metre for more than 8 s at the same target while the gun's time
// of firing stayed, the count then beginning again. A step, a shot, another
// target or a check more than 5 s after the last begins it again.
bool heldFireFailed(BBPFire2dBase::HeldFire& watch, std::uint32_t target, const mox2::Vec3& position,
                    float timeOfFiring, float now);

class BBPFire2d final : public BBPFire2dBase {
public:
    using BBPFire2dBase::BBPFire2dBase;
    int getImplementationType() override { return 2; }
    // A new plan (a BAPIWFire), the bot's current plan, or null.
    BotScript* createPlan(Bot* bot) override;
};

class BBPFire2dDriver final : public BBPFire2dBase {
public:
    using BBPFire2dBase::BBPFire2dBase;
    int getImplementationType() override { return 3; }
    BotScript* createPlan(Bot* bot) override;
};

} // namespace vorn::qz::ai
