#pragma once
// The take-cover patterns: a vehicle drives from the behaviour's cover
// point toward the cover object as far as its map allows, looking at the
// danger; an aircraft makes a break turn to a random side; a soldier runs
// behind the portal of the cover object that faces away from the danger,
// takes the highest posture out of the line of fire and watches the danger
// (BBPTakeCoverInfantry.cpp). A vehicle or soldier plan stays while it
// describes the same danger: the same object moved less than 1 m, or a
// danger position less than 3 m from the old one.

#include <cstdint>

#include "core/math/Vec.h"
#include "game/ai/AIBase/geometry/Pos2.h"
#include "game/ai/AIBotActionPlan/actions/BAPMoveActions.h"
#include "game/ai/AIBotBehaviour/patterns/BBPPattern.h"

namespace vorn::qz::ai {

class AITemplateControlInfo;
class AITemplateMobile;
class BAPStatement;
class Information;

// What the take-cover and medic patterns read of the bot's own vehicle
// (or soldier): its record with mobility and control-info views, the two
// templates and their masks (32 bits widened with their sign).
struct BBPOwnVehicle {
    Information* info = nullptr;
    AITemplateMobile* mobile = nullptr;
    AITemplateControlInfo* control = nullptr;
    std::uint64_t driveControls = 0;
    std::uint64_t lookControls = 0;

    // False when the record, either view or either template is missing.
    bool resolve(Bot* bot);
    float maxSpeed() const;
    int vehicleNumber() const;
};

// The control mask of one input: its bit in 32 bits, widened with the sign.
std::uint64_t inputMask(int input);

// The per-bot data of the vehicle and soldier patterns and their common
// hand-over of the old plan.
class BBPTakeCoverBase : public BBPPattern {
public:
    explicit BBPTakeCoverBase(int behaviourId);
    ~BBPTakeCoverBase() override;

    // A danger position.
    void init(Bot* bot, const mox2::Vec3& dangerPosition, const mox2::Vec3& coverPoint, unsigned coverObject);
    // A danger object: initiated only while it resolves, its position then
    // the danger position.
    void init(Bot* bot, unsigned dangerObject, const mox2::Vec3& coverPoint, unsigned coverObject);

    std::uint32_t* coverObjects;
    mox2::Vec3* coverPoints;
    mox2::Vec3* dangerPositions;
    std::uint32_t* dangerObjects;
    std::uint8_t* dangerIsObject;

protected:
    // The common start of createPlan: the bot's row, with the old plan
    // handed over and the bot's vehicle resolved, or -1 with the answer
    // decided (the kept plan, or null).
    int start(Bot* bot, BBPOwnVehicle& own, BotScript*& answer);
    // The danger point now: the object's position or the stored one; false
    // when the object no longer resolves.
    bool dangerPoint(int row, mox2::Vec3& point) const;
    // Where the walk from the cover point toward a random sensing point of
    // the cover object stops on the vehicle's map.
    static mox2::Pos2 towardCover(int vehicle, const mox2::Vec3& coverPoint, Information* cover);
    // The root over body, for the bot's kind of danger.
    BAPStatement* wrap(int row, const mox2::Vec3& danger, BAPStatement* body);
};

class BBPTakeCover final : public BBPTakeCoverBase {
public:
    using BBPTakeCoverBase::BBPTakeCoverBase;
    BotScript* createPlan(Bot* bot) override;
};

class BBPTakeCoverInfantry final : public BBPTakeCoverBase {
public:
    using BBPTakeCoverBase::BBPTakeCoverBase;
    BotScript* createPlan(Bot* bot) override;
};

class BBPTakeCover3d final : public BBPPattern {
public:
    using BBPPattern::BBPPattern;
    void init(Bot* bot) { markInitiated(bot); }
    BotScript* createPlan(Bot* bot) override;
};

// Of count portals (centre(i), normal(i) in the cover's own frame), the one
// whose normal points most nearly at the danger, given in that frame: a
// later portal replaces the best only with a strictly greater score, so
// the first of equals wins; 0 without any.
template <class Centre, class Normal>
int chooseCoverPortal(unsigned count, const mox2::Vec3& localDanger, Centre centre, Normal normal)
{
    int best = 0;
    float bestScore = -3.4028235e38f;
    for (unsigned i = 0; i < count; ++i) {
        mox2::Vec3 u = localDanger - centre(i);
        normalizeHeading(u, 1.4210855e-14f); // near zero: no direction
        const float score = u.dot(normal(i));
        if (score > bestScore) {
            bestScore = score;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// The arrival radius of a take-cover move at top speed v: 4 below 4, else
// v / 2.
float takeCoverArrivalRadius(float v);

} // namespace vorn::qz::ai
