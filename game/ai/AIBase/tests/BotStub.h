/*
 * Lets a test write a bot's state straight into public fields and have the code under test read it
 * back through the Bot interface. Some setters feed the same fields, such as those for the plan,
 * its lock, the side, the name and the equipment, while many others drop their argument, so a
 * value passed to them is not seen again. The stub deletes its plan; the player, the waypoints and
 * any faces a test puts in stay the test's own and have to outlive their use here.
 */
#pragma once
// A bot double for the AI tests: an id, a side, a player, an equipment
// record, a plan with its lock and valid flag, a dead flag, a waypoint list,
// whether it is airborne, a path-position removal distance, the lists the
// environment reads, the potential obstacles and the faces beyond Bot (null
// faces unless the test sets its own), all set by the test; every other
// operation answers its empty value.

#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBase/interfaces/BotScript.h"
#include "game/ai/AIBase/tests/NullBotFaces.h"

namespace vorn::qz::ai::test {

class BotStub : public Bot {
public:
    // In the initialiser list the name outside the brackets is the field and the one inside is the
    // parameter. Without arguments the bot has id 0 and side 1.
    explicit BotStub(int id = 0, int side = 1) : id(id), side(side) {}
    // The plan goes with the stub, so a test hands over one made with new and does not delete it
    // itself. Deleting a null plan does nothing.
    ~BotStub() override { delete plan; }

    void setLodLevel(BotLodLevel) override {}
    BotLodLevel getLodLevel() const override { return BLLFull; }
    bool planExecution(const double&) override { return false; }
    int decisionMaking(const double&) override { return 0; }
    void cheatExecution() override {}
    void moralUpdate(float) override {}
    void sense(const double&) override {}
    void updateMemory(const double&) override {}
    // The searching flag is written on each call, so the caller does not read a leftover value;
    // the last argument is left untouched.
    bool updatePathfinding(const double&, bool& searching, bool*) override
    {
        searching = false;
        return false;
    }
    void reset() override {}
    bool updateBotVehicle(bool*) override { return false; }
    bool updateBot() override { return false; }

    float getObedience() override { return 1.0f; }
    float* getCurrentOrders() override { return nullptr; }
    WaypointList* getWaypoints() override { return waypoints; }
    // The argument is dropped and getWaypoints keeps answering the field, so a test that wants a
    // list assigns waypoints directly.
    void setWaypoints(WaypointList*) override {}
    bool recieveOrder(BotOrder*) override { return false; }
    bool recieveOrder(BotOrder*, Handles&) override { return false; }
    // Whatever the argument, the same member list is returned. It goes out as const and nothing
    // here fills it, so it stays empty.
    const Handles& getOrderList(unsigned char) override { return m_empty; }
    // After setPlan(p) on a fresh stub this is true for a non-null p; after invalidatePlan() it is
    // false, although getPlan() still returns p.
    bool hasPlan() override { return plan != nullptr && !planInvalid; }
    bool hasDefaultPlan() const override { return false; }
    void invalidatePlan() override { planInvalid = true; }
    BotScript* getPlan() override { return plan; }
    // Hands p over to the destructor. The invalid flag is not touched, so after invalidatePlan() a
    // test clears planInvalid itself before hasPlan() can be true again.
    void setPlan(BotScript* p) override { plan = p; }
    bool getPlanLock() const override { return planLock; }
    // The lock is merely recorded: neither setPlan nor invalidatePlan looks at it.
    void setPlanLock(bool locked) override { planLock = locked; }
    bool isTakingOrders() override { return false; }
    bool isOrderedBehaviour(unsigned char) override { return false; }
    bool isOrderedObject(AIHandle, BotBehaviour*) override { return false; }

    void setFiringTarget(AIHandle) override {}
    AIHandle getFiringTarget() const override { return kNoHandle; }
    float getFiringTargetTime() const override { return 0.0f; }

    std::list<SpottedObject*>& getSpottedEnemyObjects() override { return m_spotted; }
    SpottedObject* getSpottedObjectFromHandle(AIHandle) override { return nullptr; }
    // Shares its list with getSpottedEnemyObjects, so an entry added through one reference also
    // shows up through the other.
    std::list<SpottedObject*>& getSpottedNeutralUnits() override { return m_spotted; }
    IncomingFire& getIncommingFire() override { return incomingFire; }
    // Fixed at zero, not summed from incomingFire: filling that record changes what
    // getIncommingFire hands out but not the totals.
    float getIncommingFireTotalStrength() override { return 0.0f; }
    float getIncommingFireTotalStrengthAgainstSelf() override { return 0.0f; }
    float getAttackerStrength() const override { return 0.0f; }
    const std::list<SoundEmittingObject*>& getSoundEmittingEnemyObjects() const override { return m_sounds; }
    Handles& getNearbyStrangeSounds() override { return strangeSounds; }

    // Offset from the bot id so that the two numbers differ: bot 3 has player id 103.
    int getPlayerId() override { return 100 + id; }
    int getInputId() override { return -1; }
    AIPlayer* getPlayer() override { return player; }
    void updatePlayerAction(bool) override {}
    bool isDead() override { return dead; }
    bool setSide(int s) override
    {
        side = s;
        return true;
    }
    void setName(const std::string& n) override { name = n; }
    bool isDeactivated() const override { return false; }
    void setAsDeactivated(bool) override {}
    AIHandle getCurrentEquipment() const override { return equipment; }
    void setCurrentEquipment(AIHandle handle) override { equipment = handle; }
    int getSide() const override { return side; }
    // The id is signed but the answer is not, so a negative id would come out as a very large
    // number.
    unsigned getBotId() const override { return static_cast<unsigned>(id); }
    BotMemory* getMemory() override { return nullptr; }
    const std::string& getName() const override { return name; }

    bool initPathfinding(const mox2::Vec3&, PathCache, float) override { return false; }
    bool updatePath() override { return false; }
    // The position argument is left as the caller had it; the false result means there is none to
    // read.
    bool getNewIntermediatePathPos(bool& reachedEnd, MapPos&) override
    {
        reachedEnd = false;
        return false;
    }
    float getMaxPathPosRemovalDistance() const override { return removalDistance; }
    int getStrategicPathLength() const override { return 0; }
    int getStrategicPathPosition() const override { return -1; }
    MapPos getStrategicPathCoord(int) const override { return {}; }
    int getLocalPathLength() const override { return 0; }
    int getLocalPathPosition() const override { return -1; }
    MapPos getLocalPathCoord(int) const override { return {}; }
    const mox2::Pos2& getCurrDesiredGoalPos() const override { return m_goal; }
    bool reachedEndOfPath() const override { return false; }
    PathCache getCurrentPathCacheUsed() const override { return 0; }
    bool addPotentialObstacle(AIHandle) override { return false; }
    // The obstacles go in front of what the caller's list already holds: {1, 2} put into {9} gives
    // {1, 2, 9}. A caller that wants these alone passes an empty list.
    void getPotentialObstacles(Handles& out) const override { out.insert(out.begin(), obstacles.begin(), obstacles.end()); }

    int getSpawnPoint() const override { return 0; }
    int getSpawnKit() const override { return 0; }
    void getSpawnTarget(int& group, int& kit) const override { group = kit = 0; }
    void setSpawnTarget(int, int) override {}
    bool isJustSpawned() override { return false; }

    void enableBotScriptDebugger(bool) override {}
    BAPDebugger* getDebugger() override { return nullptr; }

    void event_projectile(FireObject*, AIHandle) override {}
    void event_shotHit(int, mox2::world::IObject*, const mox2::Vec3&) override {}
    void event_shotMissed(int, const mox2::Vec3&) override {}
    void event_soundEmitter(AIHandle) override {}

    bool isInTransitionPhase() const override { return false; }
    void setIsInTransitionPhase(bool) override {}
    void addToMoveInclination(float) override {}
    void addToFireInclination(float) override {}
    float getMoveInclination() override { return 0.0f; }
    float getFireInclination() override { return 0.0f; }

    // The count is cleared along with the false result, so a caller that reads it regardless gets
    // 0.
    bool isObstructed(unsigned& count) const override
    {
        count = 0;
        return false;
    }
    Handles& getObjectsPotentiallyBelowBot() override { return objectsBelow; }

    void requestSoldierPose(SoldierPose) override {}
    // The event does not change airBorn; a test sets that field itself to change what isAirBorn
    // answers.
    void event_airborn() override {}
    bool isAirBorn() const override { return airBorn; }

    void resetPlayerControlObject() override {}
    void playerRequestPlayerControlObject(mox2::world::IPlayer*) override {}
    AIHandle getPlayerRequestedPlayerControlObject() const override { return kNoHandle; }
    float getPlayerRequestedPlayerControlObjectTime() const override { return 0.0f; }

    void setChangeTarget(AIHandle) override {}
    AIHandle getChangeTarget() const override { return kNoHandle; }
    void scoutInterrupt() override {}
    bool getIsScouting() const override { return false; }

    void event_SpottedEnemyObject(AIHandle, const mox2::Vec3&, unsigned, Information*) override {}

    BotInput* input() override { return inputFace; }
    BotPathState* pathState() override { return pathFace; }
    BotSensing* sensing() override { return sensingFace; }
    BotFiring* firing() override { return firingFace; }
    BotEquipment* equipmentState() override { return equipmentFace; }
    BotDecisionState* decisionState() override { return decisionFace; }

    int id;
    int side;
    std::string name;
    AIPlayer* player = nullptr; // not owned
    AIHandle equipment = kNoHandle;
    Handles obstacles;
    BotScript* plan = nullptr; // owned
    bool planInvalid = false;
    bool planLock = false;
    bool dead = false;
    WaypointList* waypoints = nullptr; // not owned
    bool airBorn = false;
    float removalDistance = 0.0f;
    IncomingFire incomingFire;
    Handles strangeSounds;
    Handles objectsBelow;
    // Every face, as on a real bot: the stub's own null ones unless the test
    // sets its own (not owned).
    NullBotFaces nullFaces;
    // One object serves all six faces, each pointer converting it to a different base. The
    // pointers lead into this stub, so they are valid just as long as it lives.
    BotInput* inputFace = &nullFaces;
    BotPathState* pathFace = &nullFaces;
    BotSensing* sensingFace = &nullFaces;
    BotFiring* firingFace = &nullFaces;
    BotEquipment* equipmentFace = &nullFaces;
    BotDecisionState* decisionFace = &nullFaces;

private:
    Handles m_empty;
    std::list<SpottedObject*> m_spotted;
    std::list<SoundEmittingObject*> m_sounds;
    mox2::Pos2 m_goal;
};

} // namespace vorn::qz::ai::test
