#pragma once
// A bot as the AI core and the lower AI libraries see it: its frame steps,
// orders and plan, firing target, what it perceives, who it plays, its path
// following, spawning, events and small state. The bots' library implements
// it; handles are information handles, kNoHandle for none.
//
// What the libraries above need beyond this comes through the small faces
// of botfaces/ (the input, the path headings, the senses, the shooter, the
// vehicle's equipment, the decision state), each reached by its accessor
// below; a library's includes of botfaces/ say what of the bot it touches.

#include <list>
#include <string>
#include <utility>

#include "core/math/Vec.h"
#include "game/ai/AIBase/AITypes.h"
#include "game/ai/AIBase/geometry/Pos2.h"

namespace vorn::mox2::world {
class IObject;
class IPlayer;
} // namespace vorn::mox2::world

namespace vorn::qz::ai {

class AIPlayer;
class BAPContext;
class BAPDebugger;
class BotBehaviour;
class BotDecisionState;
class BotEquipment;
class BotFiring;
class BotInput;
class BotMemory;
class BotPathState;
class BotScript;
class BotSensing;
class FireObject;
class Information;
class WaypointList;

// A soldier's pose as the bot requests it; 0 for what is not a soldier.
enum SoldierPose : int {
    SPNone = 0,
    SPStanding = 1,
    SPCrouching = 2,
    SPLying = 3,
};

// A bot's path cache: 0 to 3 (2 and 3 share one path), 4 the detour.
using PathCache = int;

// An order: one modifier per behaviour and the ordered behaviour's id.
struct BotOrder {
    float* modifiers = nullptr;
    unsigned char behaviourId = 255;
};

class Bot {
public:
    // What the bot remembers of one object it has spotted, and of one enemy
    // it hears.
    struct SpottedObject;
    struct SoundEmittingObject;
    // Shot records aimed at the bot with the shooter's handle; the bot owns
    // the records.
    using IncomingFire = std::list<std::pair<FireObject*, AIHandle>>;
    using Handles = std::list<AIHandle>;

    Bot() = default;
    virtual ~Bot()
    {
        if (s_destroyed)
            s_destroyed(this);
    }
    Bot(const Bot&) = delete;
    Bot& operator=(const Bot&) = delete;

    // Level of detail and the frame steps.
    virtual void setLodLevel(BotLodLevel level) = 0;
    virtual BotLodLevel getLodLevel() const = 0;
    // True when the bot has a valid plan after the step.
    virtual bool planExecution(const double& budget) = 0;
    // The number of behaviours whose full urgency ran.
    virtual int decisionMaking(const double& budget) = 0;
    virtual void cheatExecution() = 0;
    virtual void moralUpdate(float elapsed) = 0;
    virtual void sense(const double& budget) = 0;
    virtual void updateMemory(const double& budget) = 0;
    virtual bool updatePathfinding(const double& budget, bool& searching, bool* waiting) = 0;
    virtual void reset() = 0;
    // True when the equipment changed.
    virtual bool updateBotVehicle(bool* noVehicle) = 0;
    virtual bool updateBot() = 0;

    // Orders, waypoints and plan.
    virtual float getObedience() = 0;
    // One modifier per behaviour.
    virtual float* getCurrentOrders() = 0;
    virtual WaypointList* getWaypoints() = 0;
    // Destroys the previous list and keeps this one.
    virtual void setWaypoints(WaypointList* list) = 0;
    virtual bool recieveOrder(BotOrder* order) = 0;
    virtual bool recieveOrder(BotOrder* order, Handles& objects) = 0;
    // The ordered objects for the ordered behaviour, else an empty list.
    virtual const Handles& getOrderList(unsigned char behaviourId) = 0;
    virtual bool hasPlan() = 0;
    virtual bool hasDefaultPlan() const = 0;
    virtual void invalidatePlan() = 0;
    // The bot's current plan, null for none; setPlan stores the pointer only.
    virtual BotScript* getPlan() = 0;
    virtual void setPlan(BotScript* plan) = 0;
    // While locked, behaviours leave the current plan in place.
    virtual bool getPlanLock() const = 0;
    virtual void setPlanLock(bool locked) = 0;
    virtual bool isTakingOrders() = 0;
    virtual bool isOrderedBehaviour(unsigned char behaviourId) = 0;
    virtual bool isOrderedObject(AIHandle handle, BotBehaviour* behaviour) = 0;

    // Firing.
    virtual void setFiringTarget(AIHandle handle) = 0;
    virtual AIHandle getFiringTarget() const = 0;
    virtual float getFiringTargetTime() const = 0;

    // Perception.
    virtual std::list<SpottedObject*>& getSpottedEnemyObjects() = 0;
    // Null when the bot has not spotted that object.
    virtual SpottedObject* getSpottedObjectFromHandle(AIHandle handle) = 0;
    virtual std::list<SpottedObject*>& getSpottedNeutralUnits() = 0;
    virtual IncomingFire& getIncommingFire() = 0;
    virtual float getIncommingFireTotalStrength() = 0;
    virtual float getIncommingFireTotalStrengthAgainstSelf() = 0;
    virtual float getAttackerStrength() const = 0;
    virtual const std::list<SoundEmittingObject*>& getSoundEmittingEnemyObjects() const = 0;
    virtual Handles& getNearbyStrangeSounds() = 0;

    // Player and identity.
    virtual int getPlayerId() = 0;
    virtual int getInputId() = 0;
    virtual AIPlayer* getPlayer() = 0;
    // Hands the bot's input to its player; skipped clears the actions first.
    virtual void updatePlayerAction(bool skipped) = 0;
    virtual bool isDead() = 0;
    virtual bool setSide(int side) = 0;
    virtual void setName(const std::string& name) = 0;
    virtual bool isDeactivated() const = 0;
    virtual void setAsDeactivated(bool deactivated) = 0;
    // The record of the vehicle the bot is in, or of its soldier.
    virtual AIHandle getCurrentEquipment() const = 0;
    virtual void setCurrentEquipment(AIHandle handle) = 0;
    virtual int getSide() const = 0;
    virtual int getBotType() const { return 1; }
    // The row of every per-bot table, 0 to the maximum number of bots - 1.
    virtual unsigned getBotId() const = 0;
    virtual BotMemory* getMemory() = 0;
    virtual const std::string& getName() const = 0;

    // Path following.
    virtual bool initPathfinding(const mox2::Vec3& goal, PathCache cache, float radius) = 0;
    virtual bool updatePath() = 0;
    virtual bool getNewIntermediatePathPos(bool& reachedEnd, MapPos& position) = 0;
    // How near a path position must come before it counts as passed.
    virtual float getMaxPathPosRemovalDistance() const = 0;
    virtual int getStrategicPathLength() const = 0;
    virtual int getStrategicPathPosition() const = 0;
    virtual MapPos getStrategicPathCoord(int index) const = 0;
    virtual int getLocalPathLength() const = 0;
    virtual int getLocalPathPosition() const = 0;
    virtual MapPos getLocalPathCoord(int index) const = 0;
    virtual const mox2::Pos2& getCurrDesiredGoalPos() const = 0;
    virtual bool reachedEndOfPath() const = 0;
    virtual PathCache getCurrentPathCacheUsed() const = 0;
    virtual bool addPotentialObstacle(AIHandle handle) = 0;
    // Puts the remembered obstacles at the front of out.
    virtual void getPotentialObstacles(Handles& out) const = 0;

    // Spawning: the player's spawn group and kit.
    virtual int getSpawnPoint() const = 0;
    virtual int getSpawnKit() const = 0;
    virtual void getSpawnTarget(int& group, int& kit) const = 0;
    virtual void setSpawnTarget(int group, int kit) = 0;
    virtual bool isJustSpawned() = 0;

    // Plan debugging and the per-bot plan variables.
    virtual void enableBotScriptDebugger(bool on) = 0;
    virtual BAPDebugger* getDebugger() = 0;
    virtual BAPContext* getScriptContext() { return m_scriptContext; }

    // Events; the bot takes the shot record.
    virtual void event_projectile(FireObject* record, AIHandle shooter) = 0;
    virtual void event_shotHit(int shotId, mox2::world::IObject* hit, const mox2::Vec3& position) = 0;
    virtual void event_shotMissed(int shotId, const mox2::Vec3& position) = 0;
    virtual void event_soundEmitter(AIHandle handle) = 0;

    // Transition between death and respawn, and the smoothed inclinations.
    virtual bool isInTransitionPhase() const = 0;
    virtual void setIsInTransitionPhase(bool on) = 0;
    virtual void addToMoveInclination(float amount) = 0;
    virtual void addToFireInclination(float amount) = 0;
    virtual float getMoveInclination() = 0;
    virtual float getFireInclination() = 0;

    // Obstacles.
    virtual bool isObstructed(unsigned& count) const = 0;
    virtual Handles& getObjectsPotentiallyBelowBot() = 0;

    // Soldier pose and airborne.
    virtual void requestSoldierPose(SoldierPose pose) = 0;
    virtual void event_airborn() = 0;
    virtual bool isAirBorn() const = 0;

    // A team mate's request for the bot's vehicle.
    virtual void resetPlayerControlObject() = 0;
    virtual void playerRequestPlayerControlObject(mox2::world::IPlayer* requester) = 0;
    virtual AIHandle getPlayerRequestedPlayerControlObject() const = 0;
    virtual float getPlayerRequestedPlayerControlObjectTime() const = 0;

    // The vehicle the bot wants to change to, and scouting.
    virtual void setChangeTarget(AIHandle handle) = 0;
    virtual AIHandle getChangeTarget() const = 0;
    virtual void scoutInterrupt() = 0;
    virtual bool getIsScouting() const = 0;

    // Vision: the bot spotted an enemy at a point in its own frame.
    virtual void event_SpottedEnemyObject(AIHandle handle, const mox2::Vec3& localPoint, unsigned senseIndex,
                                          Information* record) = 0;

    // The faces beyond Bot. Every bot has every face: BotMain is each of
    // them, and a test double gives its own (BotStub null faces that answer
    // empty values), so callers use them without a null test. The defaults
    // here are for doubles that no caller of a face meets.
    virtual BotInput* input() { return nullptr; }
    virtual BotPathState* pathState() { return nullptr; }
    virtual BotSensing* sensing() { return nullptr; }
    virtual BotFiring* firing() { return nullptr; }
    virtual BotEquipment* equipmentState() { return nullptr; }
    virtual BotDecisionState* decisionState() { return nullptr; }

    // The one hook told of every bot as it goes, so that what a library
    // above keeps by the bot's address goes with it. There is one slot: a
    // second registration is refused (false) rather than replacing the
    // first, and so is a null hook; a library unregisters its own hook when
    // it goes, and unregistering another's leaves it in place.
    using DestroyedHook = void (*)(Bot* bot);
    static bool registerDestroyedHook(DestroyedHook hook)
    {
        if (!hook || s_destroyed)
            return false;
        s_destroyed = hook;
        return true;
    }
    static void unregisterDestroyedHook(DestroyedHook hook)
    {
        if (s_destroyed == hook)
            s_destroyed = nullptr;
    }

protected:
    // Made and destroyed by the implementation.
    BAPContext* m_scriptContext = nullptr;

private:
    static inline DestroyedHook s_destroyed = nullptr;
};

} // namespace vorn::qz::ai
