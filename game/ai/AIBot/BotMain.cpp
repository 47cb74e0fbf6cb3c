/*
 * Builds a bot, fits it to whatever vehicle its player sits in, and keeps the orders, weights,
 * controls and firing state that its decision passes and plans work on. On a vehicle change
 * updateBotVehicle must run before updateBot, because it sets m_currentEquipment, from which
 * updateBot picks the interpreter and behaviours for the vehicle kind. Orders, morale and basic
 * weights meet in calculateMods, whose result scales the urgency of each behaviour. Controls are
 * written into m_input and reach the player through updatePlayerAction.
 */
#include "game/ai/AIBot/BotMain.h"

#include <algorithm>
#include <limits>

#include "engine/world/faces/IPlayerRecord.h"
#include "game/ai/AIBase/BotBehaviour.h"
#include "game/ai/AIBase/interfaces/BotScript.h"
#include "game/ai/AIBase/interfaces/IAIMain.h"
#include "game/ai/AIBase/interfaces/IAISettings.h"
#include "game/ai/AIBase/interfaces/IAITimer.h"
#include "game/ai/AIBase/interfaces/ISAI.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBase/interfaces/PlanGenerator.h"
#include "game/ai/AIBase/interfaces/PlanInterpreter.h"
#include "game/ai/AIBase/interfaces/UrgencyGenerator.h"
#include "game/ai/AIBot/BotMemory.h"
#include "game/ai/AIBot/BotMoral.h"
#include "game/ai/AIBot/BotPath.h"
#include "game/ai/AIBot/BotSenses.h"
#include "game/ai/AIBot/WaypointList.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AIObjectPlugIns.h"
#include "game/ai/AIKnowledge/AIPlayer.h"
#include "game/ai/AIKnowledge/AIPlayerAlive.h"
#include "game/ai/AIKnowledge/AITemplate.h"
#include "game/ai/AIKnowledge/FireObject.h"
#include "game/ai/AIKnowledge/IAIEnvironment.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/objects/services/IAICollisionHandler.h"
#include "game/objects/services/IGame.h"

namespace vorn::qz::ai {

using mox2::Vec3;
namespace io = mox2::io;

BotFactories BotFactories::registered;

namespace {

// Used as a time stamp that lies before any game time, so the first pose change does not have to
// wait.
constexpr float kLowestFloat = std::numeric_limits<float>::lowest();
// Soldier pose keys are not pressed again within this many seconds, except
// to lie down.
constexpr float kPoseWait = 4.0f;

// The inputs a bot drives.
constexpr io::PlayerInputMap kEnabledInputs[] = {
    io::PIYaw,         io::PIPitch,       io::PIRoll,        io::PIThrottle,    io::PIMouseLookX,
    io::PIMouseLookY,  io::PIFire,        io::PIUse,         io::PIMenuSelect1, io::PIMenuSelect2,
    io::PIMenuSelect3, io::PIMenuSelect4, io::PIMenuSelect5, io::PIMenuSelect6, io::PIMenuSelect9,
    io::PIAltFire,     io::PIReload,      io::PILie,         io::PICrouch,
};


bool isOfType(const Information* record, InformationType type) { return record && hasType(record->m_types, type); }

// Returns null while there is no AI main.
ISAI* saiOf(int side)
{
    IAIMain* main = IAIMain::instance; // up: IAIMain (AI), then ISAI (AIStrategic)
    return main ? main->getSAI(side) : nullptr;
}

} // namespace

// The AI clock: up into AI through IAITimer.
float BotMain::gameTime() { return IAITimer::instance ? IAITimer::instance->getGameTime() : 0.0f; }

// Without a timer the clock stands at 0, so a positive time budget does not run out.
double BotMain::updateTime() { return IAITimer::instance ? IAITimer::instance->getUpdateTime() : 0.0; }

// The record must not be null. Returns -1 when its object, template or unit plug-in is absent.
int BotMain::vehicleKindOf(Information* record)
{
    AIObject* object = record->m_object;
    AITemplate* aiTemplate = object ? object->getAITemplate() : nullptr;
    auto* unit = aiTemplate ? static_cast<AITemplateUnit*>(aiTemplate->getPlugIn(AIOUnit)) : nullptr;
    return unit ? unit->m_equipmentType : -1;
}

// The bot takes over the player, the memory, the selector and the generators array, and deletes
// them in its destructor. The weights, interpreter and morale profile are borrowed and must
// outlive their use here. The number of behaviours is fixed now from BotDefaults and sizes the
// arrays below, so a later change there does not affect this bot.
BotMain::BotMain(AIPlayer* player, unsigned botId, float* weights, float moralModifier, float marksmanship,
                 int harmlessThreshold, float moral, BotOrder* order, BotMoralAdmin* moralAdmin, BotMemory* memory,
                 PlanInterpreter* interpreter, int side, UrgencyGenerator* selector, UrgencyGenerator** generators)
    : m_botId(botId), m_nBehaviours(BotDefaults::behaviourCount), m_basicBehaviourMods(weights), m_moralModifier(moralModifier),
      m_marksmanship(marksmanship), m_harmlessThreshold(harmlessThreshold), m_side(side), m_moral(moral),
      m_memory(memory), m_moralAdmin(moralAdmin), m_interpreter(interpreter), m_selector(selector),
      m_generators(generators), m_player(player), m_precisionTimeStamp(kLowestFloat), m_lastPoseChange(kLowestFloat),
      m_requestTime(kLowestFloat)
{
    m_candidates.reserve(40);
    m_memoryCursor = m_visionMemory.end();
    for (Path*& path : m_paths)
        path = new Path();
    m_activePath = m_paths[0];
    m_obstruction = new ObstructionDetection();
    m_objectsBelowTime = gameTime();
    // An order factor of 1 leaves the modifiers as they are until an order arrives.
    m_currentOrders = new float[m_nBehaviours];
    std::fill_n(m_currentOrders, m_nBehaviours, 1.0f);
    // The modifiers start at 0, and scoreBehaviours skips a behaviour with that factor. None is
    // scored before calculateMods has run.
    m_currentBehaviourMods = new float[m_nBehaviours]();
    m_behaviours = new BotBehaviour*[m_nBehaviours]();
    if (m_memory) {
        m_memory->behaviour = -1;
        m_memory->chosen = -1;
        m_memory->time = 0.0;
    }
    if (m_moralAdmin)
        m_moralAdmin->moralUpdate(this);
    if (order)
        recieveOrder(order);
    if (m_moralAdmin && order)
        calculateMods();
    for (io::PlayerInputMap input : kEnabledInputs)
        m_input.setEnabled(input, true);
    // The context is made last, when the arrays, paths and inputs it might reach through the bot
    // are in place.
    if (factories.makeContext)
        m_scriptContext = factories.makeContext(this);
}

BotMain::~BotMain()
{
    releaseEngine();
    for (auto& [handle, obstacle] : m_potentialObstacles)
        delete obstacle;
    for (Path* path : m_paths)
        delete path;
    delete m_obstruction;
    delete m_waypoints;
    destroyPlan();
    // The array alone is freed. The behaviours in it come from the settings and are not the bot's
    // to delete.
    delete[] m_behaviours;
    delete[] m_currentBehaviourMods;
    delete[] m_currentOrders;
    delete m_memory;
    // m_attackers points at these same shots, so they must not be deleted through it as well.
    for (auto& [record, shooter] : m_incomingFire)
        delete record;
    clearVisionMemory();
    for (auto& [time, sound] : m_soundQueue)
        delete sound;
    // What a factory made goes back through its matching destroy function, and is left alone if
    // that function is no longer registered.
    if (m_debugger && factories.destroyDebugger)
        factories.destroyDebugger(m_debugger);
    if (m_scriptContext && factories.destroyContext)
        factories.destroyContext(m_scriptContext);
    // The morale profile is the console's; the merger and its slots are ours.
    delete m_selector;
    delete[] m_generators;
    if (m_player) {
        // The player leaves the game before the object is deleted, so that the game is not left
        // with a pointer to it.
        m_player->removePlayerFromGame();
        delete m_player;
    }
}

// Resolved anew on each call. The result is null when the bot has no equipment or its record is
// gone, so callers have to test it.
Information* BotMain::equipment() const { return resolveInformation(m_currentEquipment); }

// Frees the plan and marks it invalid, which makes the next step look for a new one. Calling it
// without a plan does no harm.
void BotMain::destroyPlan()
{
    delete m_plan;
    m_plan = nullptr;
    m_planInvalid = true;
}

void BotMain::tellSAIChangedEquipment()
{
    if (ISAI* sai = saiOf(m_side))
        sai->setBotHasChangedEquipment(static_cast<std::int32_t>(m_botId));
}

// Identity and player.

int BotMain::getPlayerId() { return m_player ? m_player->getId() : -1; }

int BotMain::getInputId() { return m_player ? m_player->getInputId() : -1; }

const std::string& BotMain::getName() const
{
    // A reference is returned, so the empty name needs an object that outlives the call.
    static const std::string none;
    return m_player ? m_player->getName() : none;
}

void BotMain::setName(const std::string& name)
{
    if (m_player)
        m_player->setName(name);
}

// A deactivated bot and one without a player count as dead too.
bool BotMain::isDead() { return m_deactivated || !m_player || !playerIsAlive(*m_player); }

bool BotMain::setSide(int side)
{
    if (Information* record = equipment(); record && record->m_object)
        record->m_object->setSide(side);
    m_side = side;
    if (m_player)
        m_player->setSide(side);
    return true;
}

// Sends the inputs to the player. On a skipped step the lie, fire and reload keys are let go
// first, while steering and throttle keep their last values.
void BotMain::updatePlayerAction(bool skipped)
{
    if (skipped) {
        m_input.setInput(io::PILie, 0.0f);
        m_input.setInput(io::PIFire, 0.0f);
        m_input.setInput(io::PIAltFire, 0.0f);
        m_input.setInput(io::PIReload, 0.0f);
    }
    if (m_player)
        m_player->addInput(&m_input);
}

int BotMain::getSpawnPoint() const { return m_player ? m_player->getSpawnGroup() : 0; }

int BotMain::getSpawnKit() const { return m_player ? m_player->getSpawnKit() : 0; }

void BotMain::getSpawnTarget(int& group, int& kit) const
{
    group = getSpawnPoint();
    kit = getSpawnKit();
}

void BotMain::setSpawnTarget(int group, int kit)
{
    if (!m_player)
        return;
    m_player->setSpawnGroup(group);
    m_player->setSpawnKit(kit);
}

// Returns true while the player is dead and once more on the first call after he comes alive.
// Reading uses up the flag: a second call in the same life returns false, so two callers cannot
// both rely on it.
bool BotMain::isJustSpawned()
{
    if (!m_player || !playerIsAlive(*m_player)) {
        m_justSpawned = true;
        return true;
    }
    if (m_justSpawned) {
        m_justSpawned = false;
        return true;
    }
    return false;
}

// Orders and modifiers.

void BotMain::setWaypoints(WaypointList* list)
{
    if (list == m_waypoints)
        return;
    delete m_waypoints;
    m_waypoints = list;
}

// Replaces the previous order entirely, ordered objects included. The modifiers, when given, must
// hold m_nBehaviours values; without them each factor becomes 1. Returns false, with nothing
// changed, when the bot takes no orders.
bool BotMain::recieveOrder(BotOrder* order)
{
    if (!m_takingOrders || !order)
        return false;
    // The bot keeps its own copy: orders are the caller's.
    if (order->modifiers)
        std::copy_n(order->modifiers, m_nBehaviours, m_currentOrders);
    else
        std::fill_n(m_currentOrders, m_nBehaviours, 1.0f);
    m_orderedBehaviour = order->behaviourId;
    m_orderedObjects.clear();
    calculateMods();
    return true;
}

bool BotMain::recieveOrder(BotOrder* order, Handles& objects)
{
    if (!m_takingOrders || !order || objects.empty())
        return false;
    recieveOrder(order);
    // Stored after the call above, which clears the list.
    m_orderedObjects = objects;
    return true;
}

// The returned reference points at the bot's own list and changes with the next order. Another
// behaviour's id gets the empty list.
const Bot::Handles& BotMain::getOrderList(unsigned char behaviourId)
{
    return behaviourId == m_orderedBehaviour ? m_orderedObjects : m_noObjects;
}

bool BotMain::isOrderedObject(AIHandle handle, BotBehaviour* behaviour)
{
    return m_takingOrders && !m_orderedObjects.empty() && behaviour && behaviour->behaviourId == m_orderedBehaviour &&
           std::find(m_orderedObjects.begin(), m_orderedObjects.end(), handle) != m_orderedObjects.end();
}

void BotMain::calculateMods()
{
    // A factor nobody set counts as 1.
    for (unsigned i = 0; i < m_nBehaviours; ++i) {
        // A moral factor of 0.5, a basic one of 2, an order factor of 3 and a weight of 1 give 3.
        // When the bot is not taking orders the order factor drops out and the result is 1.
        const float moral = m_currentMoralMods ? m_currentMoralMods[i] : 1.0f;
        const float basic = m_basicBehaviourMods ? m_basicBehaviourMods[i] : 1.0f;
        const float weight = BotDefaults::basicWeights ? BotDefaults::basicWeights[i] : 1.0f;
        const float mod = m_takingOrders ? moral * basic * m_currentOrders[i] : moral * basic;
        m_currentBehaviourMods[i] = mod * weight;
    }
}

void BotMain::moralUpdate(float elapsed)
{
    m_moral += m_moralModifier * elapsed;
    if (m_moralAdmin)
        m_moralAdmin->moralUpdate(this);
}

// Behaviours.

void BotMain::addBehaviour(BotBehaviour* behaviour, unsigned index)
{
    // An index beyond the slots is ignored, which keeps both arrays within bounds.
    if (index >= m_nBehaviours)
        return;
    if (behaviour) {
        const unsigned group = behaviour->evaluationGroup;
        if (m_behaviourGroups.size() <= group)
            m_behaviourGroups.resize(group + 1u);
        // Must be tested before the slot is written below, or the behaviour would find itself and
        // not be queued. It also keeps a behaviour that is set again from being queued twice. This
        // relies on the index being the behaviour's own id.
        if (!getBehaviour(behaviour->behaviourId))
            m_behaviourGroups[group].push_back(behaviour->behaviourId);
    }
    // A null behaviour empties the slot. Its id may still wait in a group until scoreBehaviours
    // comes across it and drops it.
    m_behaviours[index] = behaviour;
    if (m_generators)
        m_generators[index] = behaviour;
}

// Empties the slots without deleting the behaviour, which must not be null.
void BotMain::removeBehaviour(BotBehaviour* behaviour)
{
    const unsigned id = behaviour->behaviourId;
    if (id >= m_nBehaviours)
        return;
    m_behaviours[id] = nullptr;
    if (m_generators)
        m_generators[id] = nullptr;
}

void BotMain::uninitAllBehaviours()
{
    for (unsigned i = 0; i < m_nBehaviours; ++i)
        if (BotBehaviour* b = m_behaviours[i]; b && b->planGenerator)
            b->planGenerator->unInit(this);
}

// Null when no choice has been made or the last one was given up with its plan.
BotBehaviour* BotMain::getActiveBehaviour() const
{
    return m_memory && m_memory->behaviour >= 0 ? getBehaviour(static_cast<unsigned>(m_memory->behaviour)) : nullptr;
}

// Vehicles.

bool BotMain::updateBotVehicle(bool* noVehicle)
{
    auto* vehicle = m_player ? static_cast<AIObject*>(m_player->getCurrentVehicle()) : nullptr;
    // Raised before any return, so the bot replans even when the seat turns out to be the same.
    // The result is false just in that case; no vehicle and a vehicle without a record both give
    // true.
    m_forceReplan = true;
    m_planInvalid = true;
    m_hasDefaultPlan = false;
    if (!vehicle) {
        resetPathfinding();
        m_currentEquipment = kNoHandle;
        if (noVehicle)
            *noVehicle = true;
        return true;
    }
    if (noVehicle)
        *noVehicle = false;
    const auto handle = static_cast<AIHandle>(vehicle->getInformation(m_side));
    // Two missing handles do not count as the same seat, so a vehicle whose record is still to
    // come is looked at again.
    if (handle != kNoHandle && handle == m_currentEquipment)
        return false;
    m_airBorn = false;
    m_maxPathPosRemovalDistance = 0.0f;
    // Fetched before m_currentEquipment changes, since the old record cannot be reached through
    // equipment() afterwards.
    Information* old = equipment();
    if (old && m_player->getIsAlive() && old->m_object && old->m_object->isPrimary() && isOfType(old, ITNaval) &&
        isOfType(old, ITTransportation)) {
        auto* physical = static_cast<AIObjectPhysical*>(old->m_object->getPlugIn(AIOPhysical));
        if (physical && physical->hasPhysicsEnabled())
            physical->disablePhysics(old->m_object->getSide());
    }
    const auto fresh = static_cast<AIHandle>(vehicle->getInformation(m_side));
    Information* record = resolveInformation(fresh);
    resetPathfinding();
    // Leaving cools the old record by a quarter, and entering warms the new one by a third. The
    // factors cancel out: 80 falls to 60 on leaving and is back at 80 on returning.
    if (old)
        old->m_temperature *= 0.75f;
    if (record) {
        record->m_temperature *= 1.3333334f;
        auto* physical =
            record->m_object ? static_cast<AIObjectPhysical*>(record->m_object->getPlugIn(AIOPhysical)) : nullptr;
        if (physical && physical->hasPhysicsEnabled())
            physical->enablePhysics(m_side);
        m_currentEquipment = fresh;
        m_planLock = false;
        m_scouting = false;
        resetAllControls(true, true, true);
    } else {
        m_currentEquipment = kNoHandle;
        // The side may know the new seat only a little later (its record is
        // made when asked for): the "use" that boarded it must not stay held
        // meanwhile, or the player is taken out again at once.
        resetAllControls(true, true, true);
    }
    return true;
}

// Fits the bot to its current equipment: interpreter, behaviours and an empty waypoint list at its
// position. Returns false, with nothing changed, when there is no record or it is not a unit.
bool BotMain::updateBot()
{
    Information* record = equipment();
    if (!record || !record->hasPlugIn(IPTUnit))
        return false;
    // Up into AI through IAISettings: the interpreter and behaviours of the
    // vehicle kind, which the decisions and plan execution then call up into.
    IAISettings* settings = IAISettings::instance;
    const int kind = vehicleKindOf(record);
    m_interpreter = settings ? settings->getPlanInterpreter(kind) : nullptr;
    // Limited by both counts, so neither the settings nor the bot's slots are overrun.
    const int count = settings ? std::min(settings->getNBehaviours(), static_cast<int>(m_nBehaviours)) : 0;
    for (int i = 0; i < count; ++i) {
        BotBehaviour* b = settings->getBehaviour(kind, i);
        // A behaviour that does not apply to this vehicle becomes null, which clears the slot the
        // previous vehicle may have filled.
        if (b && b->isAplicable(record))
            b->reset(this);
        else
            b = nullptr;
        addBehaviour(b, static_cast<unsigned>(i));
        if (b && b->planGenerator)
            b->planGenerator->unInit(this);
    }
    // Done after the slots are replaced, so the selector works on the new behaviours and not on
    // those of the old vehicle.
    if (m_selector)
        m_selector->updateActiveUrgency(this);
    if (m_memory)
        m_memory->reset();
    setWaypoints(new WPEmpty(record->getPosition()));
    return true;
}

// Returns the bot to a state without plan, order, incoming fire or remembered sightings, while
// keeping its player and equipment.
void BotMain::reset()
{
    m_scouting = false;
    destroyPlan();
    m_orderedObjects.clear();
    // With the ordered objects cleared, even a query for this id yields an empty list.
    m_orderedBehaviour = 255;
    uninitAllBehaviours();
    resetPathfinding();
    for (auto& [record, shooter] : m_incomingFire)
        delete record;
    m_incomingFire.clear();
    m_incomingFireTotalStrength = 0.0f;
    m_incomingFireTotalStrengthAgainstSelf = 0.0f;
    // The attackers' shots have just been deleted, so the map must not keep pointing at them.
    m_attackers.clear();
    clearVisionMemory();
    m_nearbyStrangeSounds.clear();
    m_candidates.clear();
    m_candidateIndex = 0;
    m_sensingStage = 0;
}

// Controls.

void BotMain::resetAllControls(bool movement, bool aiming, bool actions)
{
    Information* record = equipment();
    if (movement) {
        m_input.setInput(io::PIYaw, 0.0f);
        m_input.setInput(io::PIPitch, 0.0f);
        m_input.setInput(io::PIRoll, 0.0f);
        // An aircraft keeps its throttle, so a change of plan does not cut its power in flight.
        if (!isOfType(record, ITAir))
            m_input.setInput(io::PIThrottle, 0.0f);
    }
    if (aiming) {
        m_input.setInput(io::PIMouseLookX, 0.0f);
        m_input.setInput(io::PIMouseLookY, 0.0f);
    }
    if (actions) {
        m_input.setInput(io::PIFire, 0.0f);
        m_input.setInput(io::PIAltFire, 0.0f);
        for (io::PlayerInputMap key : {io::PIMenuSelect1, io::PIMenuSelect2, io::PIMenuSelect3, io::PIMenuSelect4,
                                       io::PIMenuSelect5, io::PIMenuSelect6})
            m_input.setInput(key, 0.0f);
        // A living soldier's pose keys are left alone, because pollRequestedSoldierPose holds
        // Crouch down for as long as he is to crouch.
        if (isDead() || !isOfType(record, ITSoldier)) {
            m_input.setInput(io::PICrouch, 0.0f);
            m_input.setInput(io::PILie, 0.0f);
        }
        m_input.setInput(io::PIUse, 0.0f);
        m_input.setInput(io::PIReload, 0.0f);
    }
}

void BotMain::requestSoldierPose(SoldierPose pose)
{
    // A request made while a change is under way is discarded, not stored, so the caller has to
    // ask again.
    if (!m_poseChangePending)
        m_requestedPose = pose;
}

void BotMain::pollRequestedSoldierPose()
{
    const float now = gameTime();
    // After a change at 10, a request to crouch waits until 14, while one to lie down goes through
    // at once. A pending change is still polled, or its completion would go unnoticed.
    if (m_requestedPose != SPLying && !m_poseChangePending && now < m_lastPoseChange + kPoseWait)
        return;
    Information* record = equipment();
    if (!record || !record->m_object)
        return;
    const int current = record->m_object->getSoldierPose();
    auto keys = [this](float crouch, float lie) {
        m_input.setInput(io::PICrouch, crouch);
        m_input.setInput(io::PILie, lie);
    };
    // A pose outside the known range cannot be steered, so the request falls back to standing and
    // nothing stays pending.
    if (current < SPStanding || current > SPLying) {
        m_requestedPose = SPStanding;
        m_poseChangePending = false;
        return;
    }
    if (current == m_requestedPose) {
        // Standing and lying let go of both keys; crouching holds Crouch.
        keys(current == SPCrouching ? 1.0f : 0.0f, 0.0f);
        m_poseChangePending = false;
        return;
    }
    switch (m_requestedPose) {
    case SPStanding:
        // Standing up from lying presses Lie again; from crouching it is enough to release Crouch.
        keys(0.0f, current == SPLying ? 1.0f : 0.0f);
        break;
    case SPCrouching:
        keys(1.0f, 0.0f);
        break;
    default:
        keys(0.0f, 1.0f);
        break;
    }
    m_lastPoseChange = now;
    // Stays set until the object reports the requested pose. Until then each poll presses the keys
    // again and requestSoldierPose takes nothing new.
    m_poseChangePending = true;
}

void BotMain::event_airborn() { m_airBorn = isOfType(equipment(), ITAir); }

// Firing.

void BotMain::setFiringTarget(AIHandle handle)
{
    // Setting the same target again keeps the correction learned from earlier shots.
    if (handle == m_firingTarget)
        return;
    m_firingTarget = handle;
    m_firingTargetTime = gameTime();
    Information* record = resolveInformation(handle);
    m_fireCorrection.newTarget(record && record->m_object ? record->m_object->getObject() : nullptr);
    m_fireCorrection.missed = false;
    // A shot still in flight was meant for the old target, so its tracking ends here and cannot
    // correct the aim at the new one.
    if (IAICollisionHandler* handler = IAICollisionHandler::instance)
        handler->removeBotProjectile(static_cast<int>(m_botId));
}

// Reports through fired whether this shot will be tracked. That needs the previous result to be
// known and not a miss; otherwise the correction data keeps its earlier shot. The firing time is
// noted either way, since hearing depends on it. The returned aim point is a reference into the
// bot.
const Vec3& BotMain::event_firing(bool& fired, int shotId, const Vec3& position)
{
    m_lastFiringTime = gameTime();
    if (m_fireCorrection.resultKnown && !m_fireCorrection.missed) {
        fired = true;
        m_fireCorrection.resultKnown = false;
        m_fireCorrection.newShot = true;
        m_fireCorrection.shot = shotId;
        m_fireCorrection.missTime = -1.0f;
        m_fireCorrection.firePosition = position;
    } else {
        fired = false;
        m_fireCorrection.newShot = false;
    }
    return m_fireCorrection.aimTarget;
}

// Blends in what was added since the last pass and empties the increment. An inclination of 1 with
// an increment of 0.5 becomes 0.9, then 0.72 if nothing more is added.
void BotMain::stepMoveInclination()
{
    m_moveInclination = m_moveInclination * 0.8f + m_moveInclinationIncrement * 0.2f;
    m_moveInclinationIncrement = 0.0f;
}

// The same smoothing for fire, and also run before the equipment check, so it fades even in a pass
// that ends early.
void BotMain::stepFireInclination()
{
    m_fireInclination = m_fireInclination * 0.8f + m_fireInclinationIncrement * 0.2f;
    m_fireInclinationIncrement = 0.0f;
}

// Control-object requests and the plan debugger.

void BotMain::resetPlayerControlObject()
{
    // Clears the request and moves its time far back, so it cannot pass for a recent one.
    m_requestedControlObject = kNoHandle;
    m_requestTime = -1000.0f;
}

// Notes a request for the bot's vehicle together with its time. It is ignored unless the requester
// is on the bot's side.
void BotMain::playerRequestPlayerControlObject(mox2::world::IPlayer* requester)
{
    mox2::world::IPlayerRecord* record = requester ? mox2::world::playerRecord(requester) : nullptr;
    if (!record || record->getTeam() != m_side || !m_player)
        return;
    auto* vehicle = static_cast<AIObject*>(m_player->getCurrentVehicle());
    // A bot on foot has a soldier as its vehicle, and there is nothing to ask for.
    if (!vehicle || vehicle->isOfType(ITSoldier))
        return;
    m_requestedControlObject = static_cast<AIHandle>(vehicle->getInformation(m_side));
    m_requestTime = gameTime();
}

void BotMain::enableBotScriptDebugger(bool on)
{
    if (on) {
        // Switching on twice keeps the debugger that is already there.
        if (!m_debugger && factories.makeDebugger)
            m_debugger = factories.makeDebugger(this);
    } else if (m_debugger) {
        if (factories.destroyDebugger)
            factories.destroyDebugger(m_debugger);
        // Cleared even when no destroy function is registered, so a later call can make a new
        // debugger.
        m_debugger = nullptr;
    }
}

// Path following, obstacles, vision, hearing and memory live in their own
// files.

void BotMain::event_projectile(FireObject* record, AIHandle shooter) { m_incomingFire.emplace_back(record, shooter); }

} // namespace vorn::qz::ai
