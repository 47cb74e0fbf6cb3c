// The side's bot records and the bot events that reach the strategic AI:
// where each bot stands (free, available at its object, assigned to a
// target, dead) and the moves between those states.

#include <algorithm>

#include "game/ai/AIBase/interfaces/IAISettings.h"
#include "game/ai/AIKnowledge/AIPlayer.h"
#include "game/ai/AIKnowledge/IAIEnvironment.h"
#include "game/ai/AIStrategic/BotSpawner.h"
#include "game/ai/AIStrategic/BotViews.h"
#include "game/ai/AIStrategic/SAI.h"
#include "game/ai/AIStrategic/StrategicObjectManager.h"

namespace vorn::qz::ai {

// The record's moves. Each keeps the invariant of a placed bot: present at
// currentObject and in exactly one of free, available or assigned.

std::int32_t SAI::BotInfo::id() const
{
    return static_cast<std::int32_t>(bot->getBotId());
}

// Places a bot that stands nowhere yet: it becomes present at o and free, without a role. Nothing
// is taken from an earlier place, so a bot that changes objects goes through occupy() instead.
void SAI::BotInfo::respawn(StrategicObject* o, SAI& sai)
{
    currentObject = o->getId();
    o->setAsPresentUnit(id(), sai.m_side);
    sai.m_freeBots.insert(id());
}

// For callers without a position in hand. The bot must be present at from, as the found position
// is passed on without a test for the end of the set.
std::int32_t SAI::BotInfo::occupy(StrategicObject* from, StrategicObject* to, SAI& sai)
{
    BotPosition position = from->getPresentUnits(sai.m_side).find(id());
    return occupy(position, from, to, sai);
}

// Moves the bot while position points into from's present set. The walk in updateBotPositions()
// does not step on after this call, so position has to come back as the next bot to visit.
std::int32_t SAI::BotInfo::occupy(BotPosition& position, StrategicObject* from, StrategicObject* to, SAI& sai)
{
    const int side = sai.m_side;
    to->setAsPresentUnit(id(), side);
    // The availability moves with the bot; an assignment stays.
    if (from->unregisterAvailableAttacker(id(), side))
        to->registerAvailableAttacker(id(), side);
    else if (from->unregisterAvailableDefender(id(), side))
        to->registerAvailableDefender(id(), side);
    from->removeAsPresentUnit(position, side);
    currentObject = to->getId();
    return currentObject;
}

void SAI::BotInfo::assign(bool attacker, SAI& sai)
{
    BotPosition position = sai.m_freeBots.find(id());
    if (position != sai.m_freeBots.end())
        assign(position, attacker, sai);
}

// Gives a free bot a role and makes it available where it stands. It enters m_assignedBots here,
// before it has any target, so that set means "has a role" and covers available and ordered bots
// alike.
void SAI::BotInfo::assign(BotPosition& position, bool attacker, SAI& sai)
{
    const std::int32_t bot = id();
    if (StrategicObject* o = object(currentObject)) {
        if (attacker)
            o->registerAvailableAttacker(bot, sai.m_side);
        else
            o->registerAvailableDefender(bot, sai.m_side);
    }
    // The erase hands back the next free bot, which lets distributeResources() go on with the same
    // iterator.
    position = sai.m_freeBots.erase(position);
    sai.m_assignedBots.insert(bot);
}

// Does nothing unless the bot is available in the given role at the object it stands at, so a free
// bot has to pass through assign() first.
void SAI::BotInfo::assignToObject(StrategicObject* target, bool attacker, SAI& sai)
{
    StrategicObject* o = object(currentObject);
    if (!o)
        return;
    StrategicObject::BotSet& available = o->getAvailableBots(attacker, sai.m_side);
    BotPosition position = available.find(id());
    if (position != available.end())
        assignToObject(position, target, attacker, sai);
}

// Turns an available bot into one ordered to target. position points into the available set of the
// object the bot stands at, not of target. The bot stays present there and stays in
// m_assignedBots, since its role goes on.
void SAI::BotInfo::assignToObject(BotPosition& position, StrategicObject* target, bool attacker, SAI& sai)
{
    // orderedObject is cleared when the order ends, while lastOrderedObject outlives it until
    // another order, a change of equipment or death.
    orderedObject = lastOrderedObject = target->getId();
    lastOrderTime = gameTime();
    if (StrategicObject* o = object(currentObject)) {
        if (attacker)
            o->unregisterAvailableAttacker(position, sai.m_side);
        else
            o->unregisterAvailableDefender(position, sai.m_side);
    }
    target->getAssignedUnits(sai.m_side).insert(id());
}

void SAI::BotInfo::removeAssigned(StrategicObject* target, bool release, SAI& sai)
{
    StrategicObject::BotSet& assigned = target->getAssignedUnits(sai.m_side);
    BotPosition position = assigned.find(id());
    if (position != assigned.end())
        removeAssigned(target, position, release, sai);
}

// Ends an order. With release the bot loses its role but is not free yet: callers that keep the
// bot follow with free(false), while remove() does not, because the bot is leaving. Without
// release it becomes available again where it stands.
void SAI::BotInfo::removeAssigned(StrategicObject* target, BotPosition& position, bool release, SAI& sai)
{
    const int side = sai.m_side;
    position = target->getAssignedUnits(side).erase(position);
    if (release) {
        sai.m_assignedBots.erase(id());
    } else if (StrategicObject* o = object(currentObject)) {
        // The role comes from the target's present mode, not from the bot: one sent out as a
        // defender returns as an attacker if the target has been switched to attack meanwhile.
        if (target->isAttack(side))
            o->registerAvailableAttacker(id(), side);
        else
            o->registerAvailableDefender(id(), side);
    }
    orderedObject = -1;
    lastOrderTime = 0.0f;
}

// fromAvailable tells whether the bot still holds its role. With false the caller has already
// ended it through removeAssigned() with release, and only the entry in m_freeBots is left to
// make.
void SAI::BotInfo::free(bool fromAvailable, SAI& sai)
{
    if (fromAvailable) {
        // The record does not say which role the bot had, so the attackers are tried first and the
        // defenders only if it was not among them.
        if (StrategicObject* o = object(currentObject))
            if (!o->unregisterAvailableAttacker(id(), sai.m_side))
                o->unregisterAvailableDefender(id(), sai.m_side);
        sai.m_assignedBots.erase(id());
    }
    sai.m_freeBots.insert(id());
}

// For a walk over one of o's available sets: position comes back on the next bot, which is why
// freeAvailable() does not advance it after this call.
void SAI::BotInfo::free(StrategicObject* o, bool attacker, BotPosition& position, SAI& sai)
{
    const std::int32_t bot = id();
    if (attacker)
        o->unregisterAvailableAttacker(position, sai.m_side);
    else
        o->unregisterAvailableDefender(position, sai.m_side);
    sai.m_assignedBots.erase(bot);
    sai.m_freeBots.insert(bot);
}

void SAI::BotInfo::remove(SAI& sai)
{
    const int side = sai.m_side;
    StrategicObject* current = object(currentObject);
    if (StrategicObject* target = object(orderedObject)) {
        removeAssigned(target, true, sai);
        if (current)
            current->removeAsPresentUnit(id(), side);
    } else if (current) {
        // free(true) puts the bot into m_freeBots for a moment. The erase at the end takes it out
        // again, so that erase has to stay last.
        if (sai.m_assignedBots.count(id()))
            free(true, sai);
        current->removeAsPresentUnit(id(), side);
    }
    sai.m_freeBots.erase(id());
}

void SAI::BotInfo::setAsDead()
{
    orderedObject = lastOrderedObject = currentObject = -1;
}

void SAI::BotInfo::setAsFree(SAI& sai)
{
    sai.m_freeBots.insert(id());
}

std::int32_t SAI::BotInfo::setLastOrderedSquare(std::int32_t id)
{
    lastOrderedObject = id;
    lastOrderTime = gameTime();
    return id;
}

// The SAI's side of it.

StrategicObject* SAI::object(std::int32_t id)
{
    return StrategicObjectManager::getInstance()->getStrategicObject(id);
}

SAI::BotInfo* SAI::getBotInfo(std::int32_t botId) const
{
    // Ids index the table directly. A slot in range can still be empty, because removeBot()
    // cleared it or no bot was registered there, so callers must test for null.
    if (botId < 0 || static_cast<std::size_t>(botId) >= m_botInfos.size())
        return nullptr;
    return m_botInfos[static_cast<std::size_t>(botId)].get();
}

StrategicObject* SAI::closestFittingObject(Information* equipment) const
{
    return StrategicObjectManager::getInstance()->getClosestObject(equipment->getPosition(), vehicleTypeOf(equipment),
                                                                   pathVehicleOf(equipment), m_side);
}

void SAI::freeAvailable(StrategicObject* o, bool attackers)
{
    StrategicObject::BotSet& available = o->getAvailableBots(attackers, m_side);
    for (BotPosition it = available.begin(); it != available.end();) {
        if (BotInfo* r = getBotInfo(*it))
            r->free(o, attackers, it, *this);
        else
            it = available.erase(it);
    }
}

// Only queues the bot. A newly reported bot has no record until the next prepareUpdate() makes
// one.
void SAI::addBot(Bot* bot)
{
    if (bot)
        m_pendingBots.push_back(bot);
}

void SAI::setBotIsDead(std::int32_t botId)
{
    handleDeadBot(botId);
}

void SAI::handleDeadBot(std::int32_t botId)
{
    BotInfo* r = getBotInfo(botId);
    if (!r)
        return;
    // Where the bot was sent is where it wants to come back.
    const std::int32_t target = r->orderedObject;
    // remove() finds the bot's sets through currentObject and orderedObject, so setAsDead() may
    // clear them only afterwards. The target is copied first because remove() already resets
    // orderedObject when it ends an order.
    r->remove(*this);
    m_deadBots.emplace_back(botId, target);
    r->setAsDead();
}

// A failed test changes nothing: a bot in m_deadBots stays there until a call finds it alive, with
// a unit and with an object that fits its vehicle.
void SAI::setBotIsAlive(std::int32_t botId)
{
    BotInfo* r = getBotInfo(botId);
    if (!r || r->bot->isDead())
        return;
    Information* equipment = equipmentOf(r->bot);
    if (!equipment || !unitOf(equipment))
        return;
    StrategicObject* o = closestFittingObject(equipment);
    if (!o)
        return;
    r->respawn(o, *this);
    auto dead = std::find_if(m_deadBots.begin(), m_deadBots.end(), [&](const auto& e) { return e.first == botId; });
    if (dead != m_deadBots.end())
        m_deadBots.erase(dead);
}

void SAI::setBotHasChangedEquipment(std::int32_t botId)
{
    BotInfo* r = getBotInfo(botId);
    if (!r)
        return;
    // The role was given for the strengths of the old equipment, so the bot gives it up and
    // distributeResources() chooses again. A bot with neither order nor place, such as a dead one,
    // is not made free here.
    if (!m_freeBots.count(botId)) {
        if (r->orderedObject != -1) {
            if (StrategicObject* target = object(r->orderedObject))
                r->removeAssigned(target, true, *this);
            r->free(false, *this);
        } else if (r->currentObject != -1) {
            r->free(true, *this);
        }
    }
    // The change of vehicle left the bot an empty waypoint list, which never
    // runs out and so is never renewed: the object he was last ordered to no
    // longer stands for an order he carries out. Without this a bot ordered
    // to the object he stood nearest after getting into or out of a car was
    // not ordered again, and stood there until his role changed.
    r->lastOrderedObject = -1;
    Information* equipment = equipmentOf(r->bot);
    if (!equipment || !unitOf(equipment))
        return;
    StrategicObject* o = closestFittingObject(equipment);
    // Staying at the same object must end here: occupy() from an object to itself would enter the
    // presence and then remove it.
    if (!o || o->getId() == r->currentObject)
        return;
    if (StrategicObject* from = object(r->currentObject))
        r->occupy(from, o, *this);
    else
        // A bot that stood nowhere is placed where its new vehicle fits.
        r->respawn(o, *this);
}

void SAI::registerTeleporter(std::int32_t botId)
{
    m_teleporters.push_back(botId);
}

// Teleporting is treated like a death: the bot leaves its sets and waits in m_deadBots, with its
// target, until setBotIsAlive() places it. When no group suits (0), nothing has been changed yet.
void SAI::handleTeleportingBot(std::int32_t botId)
{
    BotInfo* r = getBotInfo(botId);
    if (!r)
        return;
    const int group = BotSpawner::findSuitableSpawnGroup(m_side);
    if (group == 0)
        return;
    Bot* bot = r->bot;
    bot->setIsInTransitionPhase(true);
    handleDeadBot(botId);
    AIPlayer* player = bot->getPlayer();
    if (!player)
        return;
    player->setSpawnGroup(group);
    if (IAIEnvironment* environment = IAIEnvironment::instance)
        environment->teleportBot(player);
}

void SAI::removeBot(Bot* bot)
{
    if (!bot)
        return;
    const std::int32_t botId = static_cast<std::int32_t>(bot->getBotId());
    // A bot that goes before it was registered must not be registered later.
    std::erase(m_pendingBots, bot);
    // A bot in m_deadBots has already left the other sets or was never placed, so only its entry
    // there goes. Otherwise remove() must run before the record is destroyed below.
    auto dead = std::find_if(m_deadBots.begin(), m_deadBots.end(), [&](const auto& e) { return e.first == botId; });
    BotInfo* r = getBotInfo(botId);
    if (dead != m_deadBots.end())
        m_deadBots.erase(dead);
    else if (r)
        r->remove(*this);
    if (r)
        m_botInfos[static_cast<std::size_t>(botId)].reset();
}

// Asking uses up the mark: a second call gives false until the bot is marked again.
bool SAI::foundDeadBot(std::int32_t botId)
{
    return m_foundDeadBots.erase(botId) != 0;
}

// Unlike foundDeadBot() this leaves the mark standing until equipmentChangedFinished().
bool SAI::hasChangedEquipment(std::int32_t botId)
{
    return m_changedEquipmentBots.count(botId) != 0;
}

void SAI::equipmentChangedFinished(std::int32_t botId)
{
    m_changedEquipmentBots.erase(botId);
}

std::int32_t SAI::getBotCurrentPos(std::int32_t botId) const
{
    const BotInfo* r = getBotInfo(botId);
    // -22 means there is no record, as distinct from the -1 of a dead bot.
    return r ? r->currentObject : -22;
}

std::int32_t SAI::getBotOrderedPos(std::int32_t botId) const
{
    const BotInfo* r = getBotInfo(botId);
    // -44 means there is no record; a bot without an order gives -1.
    return r ? r->orderedObject : -44;
}

std::int32_t SAI::getBotLastOrderedPos(std::int32_t botId) const
{
    const BotInfo* r = getBotInfo(botId);
    return r ? r->lastOrderedObject : -1;
}

// Returns the object the bot stood at when it was ordered, not the target, or -1 when no order was
// given. position belongs to the available set at the bot's own object.
std::int32_t SAI::assignBot(BotPosition& position, std::int32_t objectId, std::int32_t botId, bool attacker)
{
    BotInfo* r = getBotInfo(botId);
    StrategicObject* target = object(objectId);
    if (!r || !target) {
        // The caller walks on from the position in any case.
        ++position;
        return -1;
    }
    const std::int32_t before = r->currentObject;
    r->assignToObject(position, target, attacker, *this);
    return before;
}

// The result leaves out ids without a record, which are dropped from the set but not counted.
int SAI::releaseUnitsFromObject(std::int32_t objectId, int)
{
    StrategicObject* o = object(objectId);
    if (!o)
        return 0;
    int released = 0;
    StrategicObject::BotSet& assigned = o->getAssignedUnits(m_side);
    for (BotPosition it = assigned.begin(); it != assigned.end();) {
        BotInfo* r = getBotInfo(*it);
        if (!r) {
            it = assigned.erase(it);
            continue;
        }
        r->removeAssigned(o, it, true, *this);
        r->free(false, *this);
        ++released;
    }
    return released;
}

// position moves to the next bot only when the result is true. On false it is left where it was,
// so a walk has to deal with that entry itself.
bool SAI::releaseUnitFromObject(std::int32_t objectId, BotPosition& position, int)
{
    StrategicObject* o = object(objectId);
    if (!o || position == o->getAssignedUnits(m_side).end())
        return false;
    BotInfo* r = getBotInfo(*position);
    if (!r)
        return false;
    r->removeAssigned(o, position, true, *this);
    r->free(false, *this);
    return true;
}

void SAI::addSpawnToPoint(int spawnGroupId)
{
    ++m_spawnsToPoints[spawnGroupId];
}

int SAI::getSpawnsToPoint(int spawnGroupId) const
{
    auto it = m_spawnsToPoints.find(spawnGroupId);
    return it == m_spawnsToPoints.end() ? 0 : it->second;
}

// Zeroes the counts but keeps the keys; getSpawnsToPoint() gives 0 for both. prepareUpdate() calls
// this before it handles the teleporters, so the counts start anew each cycle.
void SAI::clearSpawnsToPoints()
{
    for (auto& [point, count] : m_spawnsToPoints)
        count = 0;
}

} // namespace vorn::qz::ai
