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
// the driver, the closeness) stay the same.
//
// Fire modes, kept in the root wrapper: 0 move, 1 fire in direct view,
// 2 fire along an indirect line, 3 cannot hit and cannot move (the target's
// spotted record is marked so that the fire behaviours pass it over).

#include <cstdint>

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

    bool* correctAimFlags;

protected:
    // The bot's row for a createPlan; -1 beyond the arrays or, after the
    // plan was dropped, for a bot not initiated.
    int initiatedSlot(Bot* bot);
};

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
