#pragma once
// The fire pattern of soldier bots. Per bot it keeps a small tactical state
// machine: one of seven tactics (modes) is chosen, followed through its
// phases (move to a position, move away, fire), and each completed firing
// enters a short history that steers the next choice. What the plan must do
// is condensed into a firing state; a new plan is built only when that
// state differs from the one of the plan built last time in a way that
// matters, so a running plan keeps what its statements gathered.
//
// Modes: 0 none; 1 a burst with the direct weapon (a mobile bot moves into
// range while firing and first backs away from a target that is too
// close); 2 one throw; 3 a throw into a portal of the target's sector from
// a firing position in front of it; 4 a throw at a point short of where the
// target was seen; 5 close in on a target out of sight; 6 go in front of a
// portal of the target's sector; 7 go to portal 0 of the bot's own sector.
// Phases: 0 start, 1 moving to a position, 2 moving away, 3 firing.

#include <cstdint>
#include <list>

#include "core/math/Vec.h"
#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBotBehaviour/patterns/BBPFire.h"

namespace vorn::qz::ai {

class BAPCombinerParallel;
class BAPIWFire;
class IPICover;
class IPIControlInfo;
class IPIMobile;
class IPIPhysical;
class Information;
class Weapon;
template <class T>
class BAPVariable;

class BBPFireInfantery : public BBPFire {
public:
    // What the plan last built for a bot does.
    struct FiringState {
        std::uint32_t target = kNoHandle;
        std::int32_t weapon = -1; // armament slot, -1 none
        std::int32_t shots = -1;  // 0: the plan does not fire
        bool poseFound = false;
        SoldierPose pose = SPStanding;
        bool mobile = false; // moves relative to the target while firing
        bool movingAway = false;
        bool independentControls = false; // drive and aim share no input
        bool hasPosition = false;
        mox2::Vec3 position; // firing, away or portal position
        bool checkLineOfFire = false;
        bool hasLookAt = false; // aim at lookAt instead of the target
        mox2::Vec3 lookAt;
        float arrivalRadius = 0.0f;
    };

    // The bot's tactical memory.
    struct Data {
        struct FireDecision {
            std::int32_t mode;
        };
        float lastCall = 0.0f;
        std::int32_t mode = 0;
        std::list<FireDecision> history; // completed modes, newest first, at most 8
        std::int32_t phase = 0;
        float decisionTime = 0.0f; // of the last throw set-up
        float coolDown = 10.0f;    // no throw modes this long after decisionTime
        mox2::Vec3 portalDirection;
        std::int32_t shotsBaseline = 0;
        // The firing weapon's shot count when it last changed or the bot
        // last moved off, when, and where he stood then: a bot that stands
        // long without a shot cannot fire from there.
        std::int32_t lastShotCount = 0;
        float lastShotTime = 0.0f;
        mox2::Vec3 lastShotPosition;
        std::uint32_t targetSector = kNoHandle;
        std::int32_t portal = -1;
    };

    explicit BBPFireInfantery(int behaviourId);
    ~BBPFireInfantery() override;

    // Stores the target and the weapon to favour; the first time for the
    // bot the tactical memory starts afresh. firstFlag becomes the pattern's
    // firstFlag (the infantry fire behaviour passes false); secondFlag is
    // not kept.
    void init(Bot* bot, unsigned int target, int preferredWeapon, bool firstFlag, bool secondFlag) override;
    int getImplementationType() override { return 5; }
    // A new plan (a BAPIWFire), the bot's current plan, or null.
    BotScript* createPlan(Bot* bot) override;

    // The first point reachable on the vehicle's map on the circle of radius
    // around threat, tried straight away from it and then 15 degrees more on
    // either side, up to 90; from itself when none is.
    static void calculateAwayPosition(const mox2::Vec3& from, const mox2::Vec3& threat, int vehicleNumber,
                                      mox2::Vec3& result, float radius);

    // Builds the plan of the bot's stored firing state; null when the own
    // or target views are missing or the plan would do nothing.
    BAPIWFire* createPlanInternal(Bot* bot, bool lowDetailTarget);
    // The part that aims, fires, counts shots and reloads or cools down.
    BAPCombinerParallel* createFirePlan(Bot* bot, const FiringState* state, BAPVariable<Weapon*>* weapon,
                                        BAPVariable<unsigned int>* target, BAPVariable<bool>* aimValid,
                                        BAPVariable<mox2::Vec3>* aimVector, Weapon* w, Information* own,
                                        IPIControlInfo* controlInfo, Information* targetInformation,
                                        IPIPhysical* targetPhysical);

    FiringState* firingStates;
    Data* fireData;
};

// The geometry of the pattern's choices, for soldiers on a vehicle map.

// Whether the target is beyond the weapon's reach (tooFar) or the bot must
// move first (mustMove; with a minimum range of 10 or more, position is a
// point 3 m inside the minimum range from the target).
void getWeaponFiringPosition(bool& tooFar, bool& mustMove, mox2::Vec3& position, Information* own,
                             IPIMobile* ownMobile, Weapon* weapon, Information* target);
// The lowest posture (lying beyond 40 m, crouching beyond 20 m, standing)
// with a free line from its eye to aimPoint; found false for a non-soldier
// or when none has one.
void getFiringPose(bool& found, SoldierPose& pose, Information* own, Information* target, mox2::Vec3 aimPoint,
                   bool skipLineTest);
// The portal of the target's sector to throw into, by the distance to its
// firing position and from the target; -1 without a target sector (0 when
// the bot's own sector is given and no target sector).
int getAttackPortal(Information* own, Weapon* weapon, Information* ownSector, IPICover* ownSectorCover,
                    Information* target, Information* targetSector, IPICover* targetSectorCover);
// A point in front of the portal within the weapon's range band, and the
// direction from it to the portal; false when no valid point lies on the
// way out.
bool getPortalFiringPosition(mox2::Vec3& position, mox2::Vec3& direction, Information* own, IPIMobile* ownMobile,
                             Weapon* weapon, Information* target, Information* sector, IPICover* sectorCover,
                             int portal);
// The portal centre, or the first valid point inwards from it.
bool getPortalLookAtPosition(mox2::Vec3& position, Information* own, IPIMobile* ownMobile, Information* sector,
                             IPICover* sectorCover, Weapon* weapon, Information* target, int portal);
// aimPoint: 10 m short of the spotted point; position: where to stand so
// that it lies in the weapon's range band (false when the bot stands in it).
bool getIndirectWeaponCloseToFiringPositions(mox2::Vec3& position, mox2::Vec3& aimPoint, Information* own,
                                             IPIMobile* ownMobile, Weapon* weapon, Information* target,
                                             const mox2::Vec3& spottedPoint);
// Whether a bot firing at a target has stood too long without a shot: the
// trigger held all the while (a team mate in the line, the line blocked, an
// aim that never settles), or a walk into range that ends where it starts.
// A shot, or a step of a metre from where the count began, starts it again.
bool detectAimingFailure(BBPFireInfantery::Data& data, std::int32_t shotsFired, const mox2::Vec3& position, float now);

} // namespace vorn::qz::ai
