#pragma once
// What the movement patterns read of a bot's own vehicle, and of the root
// of its current plan. A vehicle whose record lacks a view or template that
// a pattern reads is not planned for: read answers false and the pattern
// answers null.

#include <cstdint>

#include "core/math/Vec.h"

namespace vorn::qz::ai {

class AITemplateControlInfo;
class AITemplateMobile;
class BAPInfoWrapper;
class BAPStatement;
class Bot;
class BotScript;
class Information;
class IPIMobile;
class IPIPhysical;

// The 32-bit input masks of the templates reach the statements as 64-bit
// masks, sign extended: bit 31 sets bits 32 to 63 as well.
inline std::uint64_t widenControls(int mask)
{
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int32_t>(mask)));
}

struct BBPVehicleValues {
    // What read requires besides the record and its control-info template.
    enum Needs : unsigned {
        kMobileView = 1,     // the mobility view (its speed)
        kMobileTemplate = 2, // the mobility template (its top speed)
        kPhysicalView = 4,   // the physical view (its bounding radius)
    };

    // The record of the bot's current equipment and what needs asks for;
    // false, with the members unreliable, when any of it is missing.
    bool read(Bot* bot, unsigned needs);

    // The mobility template's isTurnable, false without a mobility view.
    bool turnable() const;
    // The second look input differs from the second drive input.
    bool looksIndependently() const;

    Information* info = nullptr;
    AITemplateControlInfo* control = nullptr;
    AITemplateMobile* mobileTemplate = nullptr;
    IPIMobile* mobile = nullptr;
    IPIPhysical* physical = nullptr;
    std::uint64_t driveMask = 0;
    std::uint64_t lookMask = 0;
    float radius = 0.0f;   // r
    float maxSpeed = 0.0f; // v
};

// The bounding radius of a record's physical view, 0 without one.
float physicalRadius(Information* record);

// An uninitiated bot's plan goes with its plan state; answers null.
BotScript* droppedPlan(Bot* bot);

// The bot's plan root when the plan is valid and carries behaviourId;
// null otherwise.
BAPStatement* ownRoot(Bot* bot, int behaviourId);
// The root as an info wrapper of infoType, or null.
BAPInfoWrapper* asWrapper(BAPStatement* root, int infoType);

} // namespace vorn::qz::ai
