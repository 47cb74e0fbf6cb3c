#pragma once
// The bot: one computer-controlled player. Every frame it fills its own
// player input and hands it to its player like a human's; it follows its
// equipment through vehicle changes (behaviours, interpreter and default
// plan come with the vehicle kind), takes orders, decides within a time
// share which of its behaviours is most urgent, runs that behaviour's plan
// through its vehicle's plan interpreter and falls back to the default
// behaviour's plan; its morale picks how it weighs its behaviours.
//
// The bot owns its input, memory, plan, waypoint list, merger, generator
// slots and order and modifier arrays; the behaviours, the interpreter and
// the morale profile belong to the AI settings and the AI console. The plan,
// behaviour and interpreter libraries above make what the bot holds of
// theirs through the factories they register here; while none is
// registered, that step is skipped. Main thread only.

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/math/Frustum.h"
#include "core/math/Vec.h"
#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBase/botfaces/BotDecisionState.h"
#include "game/ai/AIBase/botfaces/BotEquipment.h"
#include "game/ai/AIBase/botfaces/BotFiring.h"
#include "game/ai/AIBase/botfaces/BotInput.h"
#include "game/ai/AIBase/botfaces/BotPathState.h"
#include "game/ai/AIBase/botfaces/BotSensing.h"
#include "game/ai/AIBase/geometry/Pos2.h"
#include "game/ai/AIBot/BotDefaults.h"
#include "game/ai/AIBot/BotFactories.h"
#include "io/input/PlayerInput.h"

namespace vorn::qz::ai {

class AILandingZone;
class AIObject;
class IAIObject;
class IAIPathfinding;
class BotMemory;
class BotMoralAdmin;
class PlanInterpreter;
class UrgencyGenerator;

// Beside Bot, the bot is each of the faces the libraries above reach it
// through (botfaces/), and hands itself out as them.
class BotMain : public Bot,
                public BotInput,
                public BotPathState,
                public BotSensing,
                public BotFiring,
                public BotEquipment,
                public BotDecisionState {
public:
    // What the libraries above make for a bot (BotFactories.h).
    using Factories = BotFactories;
    static inline Factories& factories = BotFactories::registered;

    // Takes ownership of player, memory, selector and generators; order
    // (copied) and moralAdmin are the caller's.
    BotMain(AIPlayer* player, unsigned botId, float* weights, float moralModifier, float marksmanship,
            int harmlessThreshold, float moral, BotOrder* order, BotMoralAdmin* moralAdmin, BotMemory* memory,
            PlanInterpreter* interpreter, int side, UrgencyGenerator* selector, UrgencyGenerator** generators);
    ~BotMain() override;

    // The behaviour count of every bot made from now on and the basic weight
    // of each behaviour (not owned); the AI settings set both (BotDefaults.h).
    static void setNBehaviours(unsigned char count) { BotDefaults::behaviourCount = count; }
    static unsigned char getNBehaviours() { return BotDefaults::behaviourCount; }
    static void setBasicWeights(float* weights) { BotDefaults::basicWeights = weights; }
    static float* getBasicWeights() { return BotDefaults::basicWeights; }

    // The faces.
    BotInput* input() override { return this; }
    BotPathState* pathState() override { return this; }
    BotSensing* sensing() override { return this; }
    BotFiring* firing() override { return this; }
    BotEquipment* equipmentState() override { return this; }
    BotDecisionState* decisionState() override { return this; }

    // Level of detail and the frame steps.
    void setLodLevel(BotLodLevel level) override { m_lodLevel = level; }
    BotLodLevel getLodLevel() const override { return m_lodLevel; }
    bool planExecution(const double& budget) override;
    int decisionMaking(const double& budget) override;
    void cheatExecution() override {}
    void moralUpdate(float elapsed) override;
    void sense(const double& budget) override;
    void updateMemory(const double& budget) override;
    bool updatePathfinding(const double& budget, bool& searching, bool* waiting) override;
    void reset() override;
    bool updateBotVehicle(bool* noVehicle) override;
    bool updateBot() override;

    // Orders, waypoints and plan.
    float getObedience() override { return m_obedience; }
    void setObedience(float obedience) { m_obedience = obedience; }
    float* getCurrentOrders() override { return m_currentOrders; }
    WaypointList* getWaypoints() override { return m_waypoints; }
    void setWaypoints(WaypointList* list) override;
    bool recieveOrder(BotOrder* order) override;
    bool recieveOrder(BotOrder* order, Handles& objects) override;
    const Handles& getOrderList(unsigned char behaviourId) override;
    bool hasPlan() override { return !m_planInvalid; }
    bool hasDefaultPlan() const override { return m_hasDefaultPlan; }
    void invalidatePlan() override { m_planInvalid = true; }
    BotScript* getPlan() override { return m_plan; }
    void setPlan(BotScript* plan) override { m_plan = plan; }
    bool getPlanLock() const override { return m_planLock; }
    void setPlanLock(bool locked) override { m_planLock = locked; }
    bool isTakingOrders() override { return m_takingOrders; }
    void setTakingOrders(bool taking) { m_takingOrders = taking; }
    bool isOrderedBehaviour(unsigned char behaviourId) override { return behaviourId == m_orderedBehaviour; }
    bool isOrderedObject(AIHandle handle, BotBehaviour* behaviour) override;

    // Firing.
    void setFiringTarget(AIHandle handle) override;
    AIHandle getFiringTarget() const override { return m_firingTarget; }
    float getFiringTargetTime() const override { return m_firingTargetTime; }

    // Perception.
    std::list<SpottedObject*>& getSpottedEnemyObjects() override { return m_spottedEnemyObjects; }
    SpottedObject* getSpottedObjectFromHandle(AIHandle handle) override;
    std::list<SpottedObject*>& getSpottedNeutralUnits() override { return m_spottedNeutralUnits; }
    IncomingFire& getIncommingFire() override { return m_incomingFire; }
    float getIncommingFireTotalStrength() override { return m_incomingFireTotalStrength; }
    float getIncommingFireTotalStrengthAgainstSelf() override { return m_incomingFireTotalStrengthAgainstSelf; }
    float getAttackerStrength() const override { return m_attackerStrength; }
    const std::list<SoundEmittingObject*>& getSoundEmittingEnemyObjects() const override
    {
        return m_soundEmittingEnemyObjects;
    }
    Handles& getNearbyStrangeSounds() override { return m_nearbyStrangeSounds; }

    // Player and identity.
    int getPlayerId() override;
    int getInputId() override;
    AIPlayer* getPlayer() override { return m_player; }
    void updatePlayerAction(bool skipped) override;
    bool isDead() override;
    bool setSide(int side) override;
    void setName(const std::string& name) override;
    bool isDeactivated() const override { return m_deactivated; }
    void setAsDeactivated(bool deactivated) override { m_deactivated = deactivated; }
    AIHandle getCurrentEquipment() const override { return m_currentEquipment; }
    void setCurrentEquipment(AIHandle handle) override { m_currentEquipment = handle; }
    int getSide() const override { return m_side; }
    int getBotType() const override { return 0; }
    unsigned getBotId() const override { return m_botId; }
    BotMemory* getMemory() override { return m_memory; }
    const std::string& getName() const override;

    // Path following (BotPath.cpp) and obstacles (BotObstacles.cpp).
    class Path;
    struct PotentialObstacle;
    struct ObstructionDetection;
    using ObstacleCircles = std::vector<std::pair<mox2::Pos2, float>>;
    bool initPathfinding(const mox2::Vec3& goal, PathCache cache, float radius) override;
    bool updatePath() override;
    bool getNewIntermediatePathPos(bool& reachedEnd, MapPos& position) override;
    float getMaxPathPosRemovalDistance() const override;
    int getStrategicPathLength() const override;
    int getStrategicPathPosition() const override;
    MapPos getStrategicPathCoord(int index) const override;
    int getLocalPathLength() const override;
    int getLocalPathPosition() const override;
    MapPos getLocalPathCoord(int index) const override;
    const mox2::Pos2& getCurrDesiredGoalPos() const override;
    bool reachedEndOfPath() const override { return internalReachedEndOfPath(); }
    PathCache getCurrentPathCacheUsed() const override { return m_activeCache; }
    bool addPotentialObstacle(AIHandle handle) override;
    void getPotentialObstacles(Handles& out) const override;
    void setActiveCache(PathCache cache);
    bool initPathfinding(Path* path, const mox2::Vec3& goal, PathCache cache, float radius);
    bool initPathfinding(Path* path, std::vector<mox2::Vec3>& start, const mox2::Vec3& goal, PathCache cache,
                         float radius);
    bool validateCachedPath(Path* path, const MapPos& encodedGoal, const mox2::Vec3& goal);
    int checkAgainstPath(Path* path, const mox2::Vec3& centre, float radius);
    void stepInPath();
    void stepInPath(Path* path);
    bool internalReachedEndOfPath() const;
    // Appends the last cell toward the desired goal that the bot can stand on.
    void traceGoalPoint();
    const MapPos& getFirstHeading(const mox2::Vec3& position, bool& done) override;
    const MapPos& getSecondHeading(const mox2::Vec3& position, const mox2::Pos2& target, mox2::Pos2& heading,
                                   bool& first, bool& done) override;
    void updatePotentialObstacles();
    bool resolveAvoidStartingPoint(std::vector<mox2::Vec3>& points) const;
    // Plans a detour around the obstacles in cache 4 and back to the path.
    void checkAndInitAvoidPathfinding();
    Path* getActivePath() const { return m_activePath; }
    Path* getPath(int index) const { return m_paths[index]; }
    int getAStarId() const { return m_aStarId; }
    bool getNewPathFlag() const { return m_newPathFlag; }
    const ObstacleCircles& getObstacleCircles() const { return m_obstacleCircles; }
    bool getObstaclesChanged() const { return m_obstaclesChanged; }
    ObstructionDetection& getObstruction() { return *m_obstruction; }
    float getObjectsBelowTime() const { return m_objectsBelowTime; }

    // Spawning.
    int getSpawnPoint() const override;
    int getSpawnKit() const override;
    void getSpawnTarget(int& group, int& kit) const override;
    void setSpawnTarget(int group, int kit) override;
    bool isJustSpawned() override;
    const mox2::Vec3& getSpawnCoord() const { return m_spawnCoord; }
    void setSpawnCoord(const mox2::Vec3& coord) { m_spawnCoord = coord; }

    // Plan debugging and context.
    void enableBotScriptDebugger(bool on) override;
    BAPDebugger* getDebugger() override { return m_debugger; }

    // Events.
    void event_projectile(FireObject* record, AIHandle shooter) override;
    void event_shotHit(int shotId, mox2::world::IObject* hit, const mox2::Vec3& position) override;
    void event_shotMissed(int shotId, const mox2::Vec3& position) override;
    void event_soundEmitter(AIHandle handle) override;

    // Transition and inclinations.
    bool isInTransitionPhase() const override { return m_transitionPhase; }
    void setIsInTransitionPhase(bool on) override { m_transitionPhase = on; }
    void addToMoveInclination(float amount) override { m_moveInclinationIncrement += amount; }
    void addToFireInclination(float amount) override { m_fireInclinationIncrement += amount; }
    float getMoveInclination() override { return m_moveInclination; }
    float getFireInclination() override { return m_fireInclination; }
    // inclination := inclination * 0.8 + increment * 0.2, increment := 0.
    void stepMoveInclination();
    void stepFireInclination();
    void clearMoveInclination() { m_moveInclination = m_moveInclinationIncrement = 0.0f; }
    void clearFireInclination() { m_fireInclination = m_fireInclinationIncrement = 0.0f; }

    // Obstacles.
    bool isObstructed(unsigned& count) const override;
    Handles& getObjectsPotentiallyBelowBot() override;

    // Soldier pose and airborne.
    void requestSoldierPose(SoldierPose pose) override;
    // Presses the crouch and lie keys toward the requested pose; called at
    // the end of every plan execution.
    void pollRequestedSoldierPose();
    void event_airborn() override;
    bool isAirBorn() const override { return m_airBorn; }

    // Control-object requests.
    void resetPlayerControlObject() override;
    void playerRequestPlayerControlObject(mox2::world::IPlayer* requester) override;
    AIHandle getPlayerRequestedPlayerControlObject() const override { return m_requestedControlObject; }
    float getPlayerRequestedPlayerControlObjectTime() const override { return m_requestTime; }

    // Change target and scouting.
    void setChangeTarget(AIHandle handle) override { m_changeTarget = handle; }
    AIHandle getChangeTarget() const override { return m_changeTarget; }
    void resetChangeTarget() { m_changeTarget = kNoHandle; }
    void scoutInterrupt() override { m_scouting = true; }
    bool getIsScouting() const override { return m_scouting; }

    // Vision.
    void event_SpottedEnemyObject(AIHandle handle, const mox2::Vec3& localPoint, unsigned senseIndex,
                                  Information* record) override;

    // Vision: the frustum of the whole view, rebuilt by every sense call,
    // and the eight compass quadrants' unwatched time.
    const mox2::Frustum& getVisionFrustum() const { return m_visionFrustum; }
    mox2::Frustum& getVisionFrustum() { return m_visionFrustum; }
    void updateSensingQuads();
    float getSensingQuadInertia(unsigned index) const override
    {
        return index < 8 ? m_sensingQuadInertia[index] : 0.0f;
    }
    void resetSensingQuadInertia(unsigned index) override
    {
        if (index < 8)
            m_sensingQuadInertia[index] = 0.0f;
    }
    // The sweep's stage (0 gather, 1 sort, 2 test, 3 done) and ring (0 near
    // to 2 far), and the candidates of the current ring.
    int getSensingStage() const { return m_sensingStage; }
    int getSensingRing() const { return m_sensingRing; }
    const std::vector<std::pair<float, AIHandle>>& getSensingCandidates() const { return m_candidates; }
    double getLastGatheringTime() const { return m_lastGatheringTime; }

    // Hearing: whether the bot hears the source now, and the budgeted
    // re-check of the sources it knows.
    bool soundPerceptionCalculation(AIHandle handle, Information* record);
    void updateHearingMemory(const double& budget);

    // The bot's own additions.
    bool isAttacking(AIHandle attacker, float& time) const override;
    // Each attacker's latest shot record, by shooter handle.
    const std::map<AIHandle, FireObject*>& getAttackers() const override { return m_attackers; }
    void event_shotTimeOut(int shotId) override;
    // The aim point; fired tells whether the shot became the tracked one.
    const mox2::Vec3& event_firing(bool& fired, int shotId, const mox2::Vec3& position) override;

    // Behaviours: the entry of index in the table and the generator slots;
    // the id joins its group's evaluation list the first time.
    void addBehaviour(BotBehaviour* behaviour, unsigned index);
    void removeBehaviour(BotBehaviour* behaviour);
    void uninitAllBehaviours();
    BotBehaviour* getBehaviour(unsigned id) const { return id < m_nBehaviours ? m_behaviours[id] : nullptr; }
    // The memory's current behaviour; null while it has none.
    BotBehaviour* getActiveBehaviour() const override;
    const std::vector<std::list<unsigned short>>& getBehaviourGroups() const { return m_behaviourGroups; }
    // Per behaviour: morale mod x basic mod (x order when taking orders) x
    // basic weight.
    void calculateMods();
    // Zeroes the inputs of the chosen groups; an aircraft keeps its throttle
    // and a live soldier his pose keys.
    void resetAllControls(bool movement, bool aiming, bool actions) override;

    // Plain state.
    PlanInterpreter* getPlanInterpreter() const override { return m_interpreter; }
    void setPlanInterpreter(PlanInterpreter* interpreter) { m_interpreter = interpreter; }
    void setUpdateCurrentEquipment() override { m_updateEquipment = true; }
    bool getUpdateCurrentEquipment() const { return m_updateEquipment; }
    UrgencyGenerator* getSelector() const { return m_selector; }
    UrgencyGenerator** getBehaviourUrgencyGenerators() const override { return m_generators; }
    float getAttention() const { return m_attention; }
    void setAttention(float attention) { m_attention = attention; }
    float getInvAttention() const override { return m_invAttention; }
    void setInvAttention(float attention) override { m_invAttention = attention; }
    float getMarksmanship() const { return m_marksmanship; }
    int getHarmlessThrsh() const override { return m_harmlessThreshold; }
    const mox2::Vec3& getLookDir() const { return m_lookDir; }
    void setLookDir(const mox2::Vec3& direction) { m_lookDir = direction; }
    float* getBasicBehaviourMods() const { return m_basicBehaviourMods; }
    void setBasicBehaviourMods(float* weights) { m_basicBehaviourMods = weights; }
    float getMoralMod() const { return m_moralModifier; }
    float getPresentMoral() const { return m_moral; }
    void setMoral(float moral) { m_moral = moral; }
    unsigned char getMode() const { return m_mode; }
    void setMode(unsigned char mode) { m_mode = mode; }
    float* getCurrentMoralMods() const { return m_currentMoralMods; }
    void setCurrentMoralMods(float* mods) { m_currentMoralMods = mods; }
    BotMoralAdmin* getMoralAdmin() const { return m_moralAdmin; }
    void setMoralAdmin(BotMoralAdmin* admin) { m_moralAdmin = admin; }
    float* getCurrentBehaviourMods() const override { return m_currentBehaviourMods; }
    float getHadPrecisionTimeStamp() const override { return m_precisionTimeStamp; }
    void setHadPrecisionTimeStamp(float time) override { m_precisionTimeStamp = time; }
    const mox2::Pos2& getCurrentDesiredGoalPos() const { return getCurrDesiredGoalPos(); }
    float getLastFiringTime() const override { return m_lastFiringTime; }
    AILandingZone* getLandingZone() const override { return m_landingZone; }
    void setLandingZone(AILandingZone* zone) { m_landingZone = zone; }
    bool getVehicleLost() const { return m_vehicleLost; }
    SoldierPose getRequestedSoldierPose() const { return m_requestedPose; }
    mox2::io::PlayerInput& getInput() override { return m_input; }
    unsigned getNBehaviourSlots() const { return m_nBehaviours; }

    FireCorrectionData& getFireCorrectionData() override { return m_fireCorrection; }

    // One remembered sighting; owns its spotted record.
    class VisionMemoryObject {
    public:
        VisionMemoryObject();
        ~VisionMemoryObject();
        VisionMemoryObject(const VisionMemoryObject&) = delete;
        VisionMemoryObject& operator=(const VisionMemoryObject&) = delete;
        SpottedObject* spotted;
    };

private:
    // By the time the entry was last checked; equal times keep their order.
    // A list kept in time order: an entry moves by a splice, so the index's
    // positions stay valid, and a new time is nearly always the newest.
    using VisionMemory = std::list<std::pair<float, VisionMemoryObject*>>;
    using SoundQueue = std::list<std::pair<float, SoundEmittingObject*>>;
    // The vision memory's index by handle: an open-addressed table keyed by
    // the handle's low bits (the record slot, unique among live records),
    // probed linearly and kept at most half full, so a lookup reads one or
    // two entries. An empty place holds kNoHandle.
    struct VisionIndexEntry {
        AIHandle handle = kNoHandle;
        VisionMemory::iterator entry;
        SpottedObject* spotted = nullptr;
    };

    static float gameTime();
    static double updateTime();
    // The vehicle kind of a unit record: its unit template's equipment type.
    static int vehicleKindOf(Information* record);

    void destroyPlan();
    // The record of the current equipment, or null.
    Information* equipment() const;
    void resetPathfinding();
    // The placeholder plan of a bot without a vehicle, when one can be made.
    void setLostVehiclePlan();
    void tellSAIChangedEquipment();
    // The steps of a decision: the vehicle check (false when the bot lost
    // its vehicle), the behaviours' urgencies within the budget (the number
    // served fully), the chosen behaviour's plan, and the served ones back
    // to their groups.
    bool checkEquipment();
    int scoreBehaviours(double start, const double& budget, int previous, float now,
                        std::list<unsigned short>& servedIds);
    void choosePlan(float now);
    void requeueServed(std::list<unsigned short>& servedIds);

    // Perception steps.
    void gatherCandidates(Information* own, const mox2::Mat4& camera, float viewDistance);
    void testCandidates(Information* own, const mox2::Vec3& eye, double t0, const double& budget);
    // A human soldier hidden by distance, night, undergrowth or smoke.
    bool isConcealed(AIObject* soldier, const mox2::Vec3& from, float viewDistance);
    void addCandidate(IAIObject* object, const mox2::Vec3& from);
    void addExposedOccupier(AIObject* object, const mox2::Vec3& from);
    // The vehicle or occupier that does not hide target from the line test.
    static AIObject* exposedPartner(Information* record, AIObject* target);
    // Tells the bots of own's vehicle of a sighting; a re-check leaves this
    // bot out.
    void reportSighting(Information* own, AIHandle handle, const mox2::Vec3& localPoint, unsigned senseIndex,
                        Information* record, bool fromMemory);
    void recheckMemory(Information* own, const double& budget);
    void rebuildSpottedLists();
    void eraseMemoryEntry(VisionMemory::iterator entry);
    VisionMemory::iterator takeOut(VisionMemory::iterator entry);
    // The entry moved behind the others under time now, its index kept.
    void requeue(VisionMemory::iterator entry, float now);
    // Where an entry of time t goes, as in a multimap: after the last entry,
    // skip aside, whose time is not above t.
    VisionMemory::iterator placeFor(float t, VisionMemory::const_iterator skip);
    // The index entry of a handle, or null.
    VisionIndexEntry* indexed(AIHandle handle);
    // Files a handle not in the index; takes its entry out of the index.
    void indexInsert(AIHandle handle, VisionMemory::iterator entry, SpottedObject* spotted);
    void indexErase(VisionIndexEntry* found);
    void clearVisionMemory();
    void updateIncomingFire();
    void dropSound(SoundQueue::iterator entry);

    mox2::io::PlayerInput m_input;
    BAPDebugger* m_debugger = nullptr;
    BotLodLevel m_lodLevel = BLLFull;
    bool m_planInvalid = true;
    bool m_hasDefaultPlan = false;
    unsigned m_botId;
    unsigned m_nBehaviours; // the length of every per-behaviour array
    float* m_basicBehaviourMods;
    float m_moralModifier;
    float m_marksmanship;
    float m_obedience = 1.0f;
    int m_harmlessThreshold;
    int m_side;
    float m_attention = 0.01f;
    float m_invAttention = 0.0f;
    float m_moral;
    unsigned char m_mode = 255;
    float* m_currentOrders;
    float* m_currentMoralMods = nullptr;
    BotMemory* m_memory;
    bool m_takingOrders = false;
    bool m_updateEquipment = false;
    bool m_vehicleLost = false;
    bool m_forceReplan = false;
    bool m_transitionPhase = false;
    bool m_deactivated = false;
    float* m_currentBehaviourMods;
    std::vector<std::list<unsigned short>> m_behaviourGroups;
    BotBehaviour** m_behaviours;
    BotScript* m_plan = nullptr;
    bool m_planLock = false;
    WaypointList* m_waypoints = nullptr;
    BotMoralAdmin* m_moralAdmin;
    Handles m_orderedObjects;
    Handles m_noObjects;
    unsigned char m_orderedBehaviour = 255;
    AILandingZone* m_landingZone = nullptr;
    AIHandle m_currentEquipment = kNoHandle;
    PlanInterpreter* m_interpreter;
    UrgencyGenerator* m_selector;
    UrgencyGenerator** m_generators;
    AIPlayer* m_player;
    mox2::Vec3 m_lookDir;

    // Perception (filled by vision, hearing and memory).
    std::list<SpottedObject*> m_spottedEnemyObjects;
    std::list<SpottedObject*> m_spottedNeutralUnits;
    IncomingFire m_incomingFire;
    float m_incomingFireTotalStrength = 0.0f;
    float m_incomingFireTotalStrengthAgainstSelf = 0.0f;
    float m_attackerStrength = 0.0f;
    std::list<SoundEmittingObject*> m_soundEmittingEnemyObjects;
    Handles m_nearbyStrangeSounds;
    FireCorrectionData m_fireCorrection;
    float m_lastFiringTime = 0.0f;

    // Vision sweep.
    mox2::Frustum m_visionFrustum;
    mox2::Frustum m_sensingFrustum;
    std::int32_t m_obstructedView = 0;
    int m_sensingStage = 0;
    int m_sensingRing = 0;
    std::vector<std::pair<float, AIHandle>> m_candidates; // squared distance, handle
    unsigned m_candidateIndex = 0;
    double m_lastGatheringTime = -1000000.0;
    float m_sensingQuadInertia[8] = {};
    float m_lastQuadUpdateTime = -100.0f;
    // Vision memory with its index by handle and the next entry to re-check.
    VisionMemory m_visionMemory;
    std::vector<VisionIndexEntry> m_visionIndex; // a power of two long, or empty
    std::size_t m_visionIndexCount = 0;
    VisionMemory::iterator m_memoryCursor;
    // Hearing: the sources tracked (sorted handles) and their queue, oldest
    // check first.
    std::vector<AIHandle> m_trackedSounds;
    SoundQueue m_soundQueue;
    // Each attacker's latest shot record (the records stay in m_incomingFire).
    std::map<AIHandle, FireObject*> m_attackers;

    // Path following and obstacles.
    bool updateStrategicPath(bool& searching, bool& waiting);
    bool updateLocalPath(bool& searching, bool& waiting);
    // The path-finding vehicle of the bot's own record, -1 without one.
    int pathVehicle() const;
    // The same for the bot's equipment record, looked up by the caller.
    static int pathVehicle(Information* record);
    void releaseEngine();
    // Takes a free engine; without one the bot waits for a later frame.
    bool leaseEngine(IAIPathfinding& pf, bool& waiting);
    // No path any more; false.
    bool losePath(Path& path);
    // Flag bit 2 on the first three paths: their starts are planned again.
    void requestReplan();
    // The change target, or the side's record of its primary object.
    AIHandle changeTargetHandle() const;
    Path* m_paths[4];
    PathCache m_activeCache = 0;
    Path* m_activePath;
    PathCache m_savedCache = 0;
    Path* m_savedPath = nullptr;
    int m_aStarId = -1;
    bool m_newPathFlag = true;
    mutable float m_maxPathPosRemovalDistance = -1.0f;
    std::map<AIHandle, PotentialObstacle*> m_potentialObstacles;
    ObstacleCircles m_obstacleCircles;
    bool m_obstaclesChanged = false;
    ObstructionDetection* m_obstruction;
    Handles m_objectsBelowBot;
    float m_objectsBelowTime;

    AIHandle m_changeTarget = kNoHandle;
    float m_moveInclination = 0.0f;
    float m_fireInclination = 0.0f;
    float m_moveInclinationIncrement = 1.0f;
    float m_fireInclinationIncrement = 1.0f;
    AIHandle m_firingTarget = kNoHandle;
    float m_firingTargetTime = 0.0f;
    float m_precisionTimeStamp;
    SoldierPose m_requestedPose = SPStanding;
    float m_lastPoseChange;
    bool m_poseChangePending = false;
    bool m_airBorn = false;
    bool m_justSpawned = false;
    mox2::Vec3 m_spawnCoord;
    AIHandle m_requestedControlObject = kNoHandle;
    float m_requestTime;
    bool m_scouting = false;
};

} // namespace vorn::qz::ai
