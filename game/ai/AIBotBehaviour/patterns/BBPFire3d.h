#pragma once
// The fire pattern of bots that fly. It picks a weapon without regard to
// distance and builds a loop that keeps attacking while the target lives
// and the weapon is not hot: near the map's edge the aircraft flies back
// towards the middle first; against an air target it closes in until the
// target is in range and in the line of fire; against a ground target an
// aeroplane attacks in passes, firing while the target is ahead and
// otherwise flying on, turning and coming back (a helicopter simply fires
// whenever the target is in range). A vehicle that cannot move fires from
// where it is. The bot keeps its plan while target and first flag stay.
//
// Fire modes: 0 air target, 1 ground target with a direct weapon, 2 ground
// target with a lobbing weapon (bombs), 3 no mobile view.

#include "game/ai/AIBotBehaviour/patterns/BBPFire.h"

namespace vorn::qz::ai {

class BAPStatement;

class BBPFire3d final : public BBPFire {
public:
    struct FireData {
        int weaponIndex = -1;
        int fireMode = -1;
        float approachDistance = 0.0f; // where closing in stops
        float precisionRadius = 0.1f;  // a shot within it is on target
    };

    using BBPFire::BBPFire;

    // A new plan (a BAPIWFire), the bot's current plan, or null.
    BotScript* createPlan(Bot* bot) override;
    void init(Bot* bot, unsigned int target, int preferredWeapon, bool firstFlag, bool secondFlag) override;
    int getImplementationType() override { return 4; }

    // The body for data.fireMode; null for a mode outside 0 to 3.
    BAPStatement* createPlanInternal(Bot* bot, FireData& data);
    // Select, reload, aim and fire.
    BAPStatement* createMobileLessAttackPlan(Bot* bot, FireData& data);
};

} // namespace vorn::qz::ai
