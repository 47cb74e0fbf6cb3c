/*
 * Keeps a game's bots in one table in which a bot's position is its id, and reaches them by id,
 * player id, name or vehicle object. A bot enters the table from a pool of spares built in
 * advance, or is built on the spot, and its id then moves between the spawned, unspawned and
 * deactivated lists while its table slot stays put. The game's notices about vehicles, deaths and
 * damage are turned into a table entry first, then passed to the bot and, where there is one, to
 * the strategic AI of its side. A reset empties the table and lists, so that ids start again from
 * 0, and puts the tuning values back to their defaults.
 */
#include "game/ai/AIBot/BotManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "engine/world/faces/IPlayer.h"
#include "engine/world/faces/IPlayerControlObject.h"
#include "engine/world/faces/IPlayerRecord.h"
#include "game/ai/AIBase/interfaces/AIRadio.h"
#include "game/ai/AIBase/interfaces/IAIMain.h"
#include "game/ai/AIBase/interfaces/IAISettings.h"
#include "game/ai/AIBase/interfaces/ISAI.h"
#include "game/ai/AIBot/BotBehaviourManager.h"
#include "game/ai/AIBot/BotMain.h"
#include "game/ai/AIBot/BotMemory.h"
#include "game/ai/AIBot/UrgencyMerger.h"
#include "game/ai/AIBot/WaypointList.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AIObjectPlugIns.h"
#include "game/ai/AIKnowledge/AIPlayer.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/objects/services/IGame.h"
#include "game/objects/services/QZPlayer.h"

namespace vorn::qz::ai {

namespace {

// The player-to-bot table's first size.
constexpr std::size_t kPlayerTableSize = 256;

// Gives 0 without settings, so no spares are built then and addBot refuses every player.
int maxBots()
{
    return IAISettings::instance ? IAISettings::instance->getMaxNBots() : 0;
}

bool saiEnabled(IAIMain* main) { return main && main->getSAIEnable(); }

// Doesn't look at whether the strategic AI is enabled. The notices pair it with saiEnabled, while
// reactivateBot uses it alone and so registers the bot either way.
ISAI* saiOf(IAIMain* main, int side) { return main ? main->getSAI(side) : nullptr; }

// The "Idle" order every new bot starts with: all modifiers 1.
struct IdleOrder {
    // The order points into this object's own vector, so the object has to stay alive, and must
    // not be copied, while the order is in use.
    IdleOrder() : modifiers(BotMain::getNBehaviours(), 1.0f)
    {
        const int id = BotBehaviourManager::m_instance ? BotBehaviourManager::m_instance->getBehaviourId("Idle") : -1;
        order.modifiers = modifiers.data();
        // Without a behaviour manager the -1 becomes 255 in this unsigned char.
        order.behaviourId = static_cast<unsigned char>(id);
    }
    std::vector<float> modifiers;
    BotOrder order;
};

// The object itself is tested first, then its parents up to the root. A null object gives false.
bool hasControlObjectUp(mox2::world::IObject* object)
{
    for (; object; object = object->m_parent)
        if (object->queryInterface(mox2::world::IID_IPlayerControlObject))
            return true;
    return false;
}

// The sum of the weights in 32 bits, 0 when it does not fit: a sum that
// wrapped would make a share above 1 and a negative rest.
std::uint32_t weightSum(std::initializer_list<std::uint32_t> weights)
{
    // Adding in 64 bits shows the overflow: 4294967295 and 1 make 4294967296, which is above
    // UINT32_MAX and gives 0. Weights that are all zero give 0 as well, so callers need a single
    // test before they divide.
    std::uint64_t sum = 0;
    for (std::uint32_t w : weights)
        sum += w;
    return sum > UINT32_MAX ? 0 : static_cast<std::uint32_t>(sum);
}

} // namespace

BotManager::BotManager() : m_aiMain(IAIMain::instance)
{
    setDefaults();
    // A maximum not set yet (-1) builds no spare bots.
    const int maximum = std::max(0, maxBots());
    m_bots.reserve(static_cast<std::size_t>(maximum));
    const int n = BotMain::getNBehaviours();
    for (int id = 0; id < maximum; ++id) {
        // The trailing parentheses set all the pointers to null. The merger and the bot are given
        // the same array, so what one writes there the other sees.
        auto** generators = new UrgencyGenerator*[static_cast<std::size_t>(n)]();
        m_spare.push_back(new BotMain(new AIPlayer(), static_cast<unsigned>(id), nullptr, 1.0f, 1.0f, 0, 0.5f,
                                      nullptr, nullptr, new BotMemory(), nullptr, 0,
                                      new UrgencyMerger(n, nullptr, generators), generators));
    }
    // An entry of -1 means that the player has no bot.
    m_playerToBot.assign(kPlayerTableSize, -1);
}

BotManager::~BotManager()
{
    // This destroys the bots in the table only. A spare leaves m_spare when it is handed out, so
    // the loop below can't delete a bot a second time.
    reset();
    for (BotMain* bot : m_spare)
        delete bot;
}

// Runs from the constructor and again from each reset, so tuning set by a caller lasts only until
// the next reset.
void BotManager::setDefaults()
{
    setLodLevelTicks(3, 2, 1);
    setLodLevelPriority(3, 2, 1);
    setPlannedDecisionMakingThreshold(0.5, 1.0, 3.0);
    setUnplannedDecisionMakingThreshold(0.3, 0.8, 2.0);
    setDecisionMakingInterleave(2, 2);
    setSensingQuotient(1, 1);
    setSystemQuotient(20, 40, 40);
}

// Lookups.

int BotManager::getNumberOfActiveBots() const
{
    // Deactivated bots keep their place in the table and have to be taken off: 10 entries with 3
    // deactivated give 7.
    return static_cast<int>(m_bots.size()) - static_cast<int>(m_deactivated.size());
}

Bot* BotManager::getBot(unsigned index) const { return getBotFromId(index); }

Bot* BotManager::getBotFromId(unsigned botId) const
{
    BotInfo* b = info(botId);
    return b ? b->bot : nullptr;
}

BotManager::BotInfo* BotManager::infoOfPlayer(int playerId) const
{
    // The sign is tested before the cast, which would turn -1 into a huge index. An id past the
    // end is simply a player who was never mapped.
    if (playerId < 0 || static_cast<std::size_t>(playerId) >= m_playerToBot.size())
        return nullptr;
    const int botId = m_playerToBot[static_cast<std::size_t>(playerId)];
    return botId < 0 ? nullptr : info(static_cast<unsigned>(botId));
}

Bot* BotManager::getBotFromPlayerId(int playerId) const
{
    BotInfo* b = infoOfPlayer(playerId);
    return b ? b->bot : nullptr;
}

// Searches in id order, so if two bots share a name the one with the lower id is returned.
Bot* BotManager::getBotFromName(const std::string& name) const
{
    // A deactivated bot has no game player and so no name.
    for (BotInfo* b : m_bots)
        if (b->bot->getPlayer()->getPlayer() && b->bot->getPlayer()->getName() == name)
            return b->bot;
    return nullptr;
}

namespace {

constexpr std::size_t kSmallestObjectIndex = 16;

// The place a vehicle's probe starts at.
std::size_t homeOf(const IAIObject* object, std::size_t mask)
{
    // Drops the low four address bits, then takes the upper half of the product so that
    // neighbouring addresses spread out. The mask must be a power of two minus one, or some places
    // could never be reached.
    const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(object));
    return static_cast<std::size_t>(((bits >> 4) * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

} // namespace

// Rebuilds the whole hash table from m_objectMap, so it has to run again after that map changes
// before getBot can see the new contents.
void BotManager::indexObjectMap()
{
    std::size_t size = kSmallestObjectIndex;
    // The size stays a power of two and at least twice the entry count: 20 entries go from 16 to
    // 32 to 64. At most half the places are therefore filled, and each probe is sure to meet an
    // empty one.
    while (size < 2 * m_objectMap.size())
        size *= 2;
    m_objectIndex.assign(size, {nullptr, 0u});
    const std::size_t mask = size - 1;
    for (const auto& [object, id] : m_objectMap) {
        std::size_t k = homeOf(object, mask);
        // On a collision the next place is tried, wrapping at the end. Finding the same object
        // also stops the search, which is how a duplicate is noticed.
        while (m_objectIndex[k].first && m_objectIndex[k].first != object)
            k = (k + 1) & mask;
        // A shared vehicle keeps its first entry.
        if (!m_objectIndex[k].first)
            m_objectIndex[k] = {object, id};
    }
}

Bot* BotManager::getBot(IAIObject* object) const
{
    // The index is empty until it is first built and after a reset. The mask below would then come
    // from size 0 and the probe would read outside the vector.
    if (!object || m_objectIndex.empty())
        return nullptr;
    const std::size_t mask = m_objectIndex.size() - 1;
    // Follows the same path as the insertion, so an empty place proves that the object isn't held.
    // The loop has no other bound and relies on the table never being full.
    for (std::size_t k = homeOf(object, mask);; k = (k + 1) & mask) {
        const auto& [held, id] = m_objectIndex[k];
        if (held == object)
            return getBotFromId(id);
        if (!held)
            return nullptr;
    }
}

Bot* BotManager::getLastCreatedBot() const { return m_lastCreated; }

bool BotManager::followAndDontCharge(int botId)
{
    // Uses find, as the index operator would add an entry for each bot that is merely asked about.
    const auto it = m_followAndDontCharge.find(botId);
    return it != m_followAndDontCharge.end() && it->second;
}

bool BotManager::setFollowAndDontCharge(int botId, bool on)
{
    m_followAndDontCharge[botId] = on;
    return on;
}

// Making and moving bots.

BotMain* BotManager::makeBot(mox2::world::IPlayer* player, int side, BotMoralAdmin* morale, float* weights,
                             bool viewDistance)
{
    const int n = BotMain::getNBehaviours();
    auto** generators = new UrgencyGenerator*[static_cast<std::size_t>(n)]();
    auto* merger = new UrgencyMerger(n, weights, generators);
    IdleOrder idle;
    auto* aiPlayer = new AIPlayer(player);
    if (viewDistance && IAISettings::instance)
        aiPlayer->setViewDistance(IAISettings::instance->getViewDistance());
    // The id is the next table position, so the bot has to be entered before another one is made,
    // or both would carry the same id.
    return new BotMain(aiPlayer, static_cast<unsigned>(m_bots.size()), weights, 1.0f, 1.0f, 0, 0.5f, &idle.order,
                       morale, new BotMemory(), nullptr, side, merger, generators);
}

void BotManager::mapPlayer(int playerId, int botId)
{
    if (playerId < 0)
        return;
    // Grows the table to fit: player 300 in a table of 256 makes it 301 long, with -1 in the new
    // places before the bot's own is written. Passing -1 as the bot id removes a mapping.
    if (static_cast<std::size_t>(playerId) >= m_playerToBot.size())
        m_playerToBot.resize(static_cast<std::size_t>(playerId) + 1u, -1);
    m_playerToBot[static_cast<std::size_t>(playerId)] = botId;
}

void BotManager::enter(BotMain* bot, std::list<unsigned>& list)
{
    // The id is taken before the push, so it equals the position the bot is about to get. It must
    // match the id the bot was built with, because the lists store the former and later lookups
    // use the latter.
    const auto id = static_cast<unsigned>(m_bots.size());
    list.push_back(id);
    m_bots.push_back(new BotInfo(bot));
    mapPlayer(bot->getPlayerId(), static_cast<int>(id));
    m_lastCreated = bot;
}

bool BotManager::addBot(mox2::world::IPlayer* player, int side, BotMoralAdmin* morale, float* weights,
                        mox2::world::IObject* equipment)
{
    // An unset maximum (-1) compares as the largest count.
    if (m_bots.size() >= static_cast<unsigned>(maxBots()))
        return false;
    for (BotInfo* b : m_bots)
        if (b->bot->getPlayer()->getPlayer() == player)
            return false;
    // The refusals above leave the last created bot as it was. From here on a failure leaves it
    // null, so a caller can't mistake an older bot for the new one.
    m_lastCreated = nullptr;
    if (equipment) {
        QZPlayer* qz = getQZPlayer(player);
        if (!qz)
            return false;
        // A player sitting in something other than the default vehicle has to leave it before
        // entering the equipment.
        if (qz->getVehicle() != qz->getDefaultVehicle() && game)
            game->exitVehicle(player, false);
        if (!hasControlObjectUp(equipment))
            return false;
        if (game)
            game->enterVehicle(player, equipment, 0);
    }
    // A temporary wrapper answers this, so no bot has been made or taken from the spares when a
    // player without a vehicle is refused.
    if (!AIPlayer(player).getCurrentVehicle())
        return false;

    BotMain* bot = nullptr;
    // A spare keeps the id it was built with: only the one whose id is the
    // next table position may be handed out, else two bots share an id.
    const auto spare = std::find_if(m_spare.begin(), m_spare.end(),
                                    [&](BotMain* each) { return each->getBotId() == m_bots.size(); });
    // For example, if addUnspawnedBot has already taken id 0, the table holds one bot and the
    // spare with id 1 is picked. Spare 0 stays behind until a reset makes position 0 free again.
    if (spare == m_spare.end()) {
        bot = makeBot(player, side, morale, weights, true);
    } else {
        // A spare was built with an empty player, side 0, no morale admin and no weights. These
        // calls supply what makeBot passes to the constructor.
        bot = *spare;
        bot->getPlayer()->setPlayer(player);
        bot->setSide(side);
        bot->setMoralAdmin(morale);
        bot->setBasicBehaviourMods(weights);
        IdleOrder idle;
        bot->moralUpdate(0.0f);
        bot->recieveOrder(&idle.order);
        bot->calculateMods();
        m_spare.erase(spare);
    }
    // The equipment is read just below, so the bot's view of its vehicle is refreshed first.
    bot->updateBotVehicle(nullptr);
    bot->updateBot();
    // Without a record of its equipment the bot starts without waypoints.
    if (Information* record = resolveInformation(bot->getCurrentEquipment())) {
        record->m_temperature += 1.0f;
        bot->setWaypoints(new WPEmpty(record->getPosition()));
    }
    enter(bot, m_spawned);
    return true;
}

// Needs no vehicle and leaves the spares alone: the bot is always built anew, without the view
// distance from the settings, and waits in the unspawned list.
bool BotManager::addUnspawnedBot(mox2::world::IPlayer* player, int side, BotMoralAdmin* morale, float* weights)
{
    m_lastCreated = nullptr;
    enter(makeBot(player, side, morale, weights, false), m_unspawned);
    return true;
}

bool BotManager::reactivateBot(mox2::world::IPlayer* player, int side, const std::string& name)
{
    if (m_deactivated.empty())
        return false;
    // Deactivated ids are appended at the end, so the front is the bot that has waited longest. It
    // keeps its id and table slot and gets a new player, side and name.
    const unsigned id = m_deactivated.front();
    BotMain* bot = m_bots[id]->bot;
    bot->getPlayer()->setPlayer(player);
    bot->setSide(side);
    bot->setName(name);
    bot->setAsDeactivated(false);
    // Must come after setPlayer, since the player id is read through the player just attached.
    mapPlayer(bot->getPlayerId(), static_cast<int>(id));
    m_unspawned.push_back(id);
    if (ISAI* sai = saiOf(m_aiMain, side))
        sai->addBot(bot);
    m_deactivated.pop_front();
    return true;
}

// Takes the first unspawned bot of the side and returns its id, or -1 if there is none. Spawned
// bots are not considered.
int BotManager::deactivateBot(int side)
{
    const auto it = std::find_if(m_unspawned.begin(), m_unspawned.end(),
                                 [&](unsigned id) { return m_bots[id]->bot->getSide() == side; });
    if (it == m_unspawned.end())
        return -1;
    const unsigned id = *it;
    BotMain* bot = m_bots[id]->bot;
    // Splicing moves the list node itself, so the id is never in both lists or in neither.
    m_deactivated.splice(m_deactivated.end(), m_unspawned, it);
    // The mapping goes first, while the bot still has the player whose id is needed to find it.
    mapPlayer(bot->getPlayerId(), -1);
    bot->getPlayer()->setPlayer(nullptr);
    bot->setAsDeactivated(true);
    return static_cast<int>(id);
}

// An unspawned bot can be taken at once, a spawned one only when it is dead. In other cases
// nothing changes and -1 is returned.
int BotManager::deactivateBotFromPlayerId(int playerId)
{
    BotInfo* b = infoOfPlayer(playerId);
    if (!b)
        return -1;
    const unsigned id = b->bot->getBotId();
    auto it = std::find(m_unspawned.begin(), m_unspawned.end(), id);
    if (it != m_unspawned.end()) {
        m_deactivated.splice(m_deactivated.end(), m_unspawned, it);
    } else {
        if (!b->bot->isDead())
            return -1;
        it = std::find(m_spawned.begin(), m_spawned.end(), id);
        if (it == m_spawned.end())
            return -1;
        m_deactivated.splice(m_deactivated.end(), m_spawned, it);
    }
    b->bot->setAsDeactivated(true);
    b->bot->getPlayer()->setPlayer(nullptr);
    // Uses the id passed in, so it works although the bot's player has already been detached.
    mapPlayer(playerId, -1);
    return static_cast<int>(id);
}

// The game's notices.

void BotManager::setBotChangedVehicle(int playerId, IAIObject* object)
{
    BotInfo* b = infoOfPlayer(playerId);
    if (!b)
        return;
    // Tests the flag bit numbered AIOPhysical before asking for the plug-in. A null object fails
    // the cast and is skipped. This part concerns the vehicle, so it runs even when the bot is
    // dead or between lives.
    if (auto* ai = dynamic_cast<AIObject*>(object); ai && ((ai->getFlags() >> AIOPhysical) & 1u))
        if (auto* physical = static_cast<AIObjectPhysical*>(ai->getPlugIn(AIOPhysical)))
            physical->enablePhysics(ai->getSide());
    BotMain* bot = b->bot;
    // A bot between death and respawn is left alone here, as setBotIsAlive refreshes its vehicle
    // when it returns.
    if (bot->isInTransitionPhase() || bot->isDead())
        return;
    bot->updateBotVehicle(nullptr);
    bot->updateBot();
    // The old plan was made for the previous vehicle, so it is dropped once the new one is known.
    bot->invalidatePlan();
    if (ISAI* sai = saiEnabled(m_aiMain) ? saiOf(m_aiMain, bot->getSide()) : nullptr)
        sai->setBotHasChangedEquipment(static_cast<std::int32_t>(bot->getBotId()));
}

void BotManager::setBotIsDead(int playerId)
{
    BotInfo* b = infoOfPlayer(playerId);
    if (!b)
        return;
    // Opens the phase that setBotIsAlive closes. Until then, vehicle changes don't touch the bot's
    // plan.
    b->bot->setIsInTransitionPhase(true);
    const auto id = static_cast<std::int32_t>(b->bot->getBotId());
    if (ISAI* sai = saiEnabled(m_aiMain) ? saiOf(m_aiMain, b->bot->getSide()) : nullptr)
        sai->setBotIsDead(id);
    // The radio is cleared whether or not the strategic AI is enabled.
    if (AIRadio::m_instance)
        AIRadio::m_instance->clearMessagesForBot(id);
}

void BotManager::setBotIsAlive(int playerId)
{
    BotInfo* b = infoOfPlayer(playerId);
    // Only a bot whose death was reported gets past this, so a repeated notice has no effect.
    if (!b || !b->bot->isInTransitionPhase())
        return;
    BotMain* bot = b->bot;
    bot->setIsInTransitionPhase(false);
    bot->updateBotVehicle(nullptr);
    bot->updateBot();
    // The spawn position comes from the equipment, so it is read after the two updates above have
    // replaced what the bot had before it died.
    if (Information* record = resolveInformation(bot->getCurrentEquipment()))
        bot->setSpawnCoord(record->getPosition());
    if (ISAI* sai = saiEnabled(m_aiMain) ? saiOf(m_aiMain, bot->getSide()) : nullptr)
        sai->setBotIsAlive(static_cast<std::int32_t>(bot->getBotId()));
}

void BotManager::registerDamageOnBot(float damage, int victimBotId, int damagerBotId)
{
    if (victimBotId < 0)
        return;
    if (BotInfo* b = info(static_cast<unsigned>(victimBotId))) {
        // Damage adds up, but only the last damager is kept: 10 from bot 3 and then 5 from bot 7
        // leave 15 pending with 7 as the damager.
        b->pendingDamage += damage;
        b->damagerBotId = damagerBotId;
    }
}

// Gives the object the bot wants to change to. The result is null for a human player, a dead bot,
// or a bot whose target has no record or object.
mox2::world::IObject* BotManager::getBotRequestedPlayerControlObject(mox2::world::IPlayer* botPlayer) const
{
    if (!botPlayer || !botPlayer->getIsAIPlayer())
        return nullptr;
    BotInfo* b = infoOfPlayer(botPlayer->getId());
    if (!b || b->bot->isDead())
        return nullptr;
    Information* record = resolveInformation(b->bot->getChangeTarget());
    return record && record->m_object ? record->m_object->getObject() : nullptr;
}

void BotManager::playerRequestPlayerControlObject(mox2::world::IPlayer* requester, mox2::world::IPlayer* botPlayer)
{
    if (!botPlayer || !requester || !botPlayer->getIsAIPlayer())
        return;
    mox2::world::IPlayerRecord* asker = mox2::world::playerRecord(requester);
    mox2::world::IPlayerRecord* owner = mox2::world::playerRecord(botPlayer);
    // Only a player of the bot's own team may ask, and a missing record on either side counts as a
    // refusal.
    if (!asker || !owner || asker->getTeam() != owner->getTeam())
        return;
    BotInfo* b = infoOfPlayer(botPlayer->getId());
    if (b && !b->bot->isDead())
        b->bot->playerRequestPlayerControlObject(requester);
}

bool BotManager::reset()
{
    // A bot's player leaves the game as the bot goes, and the game reports
    // the vehicle change back here: no bot being destroyed may be found.
    std::vector<BotInfo*> bots;
    // With the table swapped out and the player mapping cleared, a notice that arrives during the
    // deletes finds no bot and returns early. Deleting straight from m_bots would let it reach a
    // half-destroyed one.
    bots.swap(m_bots);
    std::fill(m_playerToBot.begin(), m_playerToBot.end(), -1);
    for (BotInfo* b : bots) {
        delete b->bot;
        delete b;
    }
    m_plannedQueue = DecisionQueue();
    m_unplannedQueue = DecisionQueue();
    m_pathfindingQueue = PathfindingQueue();
    m_sensingQueue = SensingQueue();
    m_spawned.clear();
    m_unspawned.clear();
    // Nothing may still lead to the bots just destroyed.
    m_deactivated.clear();
    std::fill(m_playerToBot.begin(), m_playerToBot.end(), -1);
    m_searching.clear();
    m_selection.clear();
    m_objectMap.clear();
    m_objectIndex.clear();
    m_lastCreated = nullptr;
    setDefaults();
    m_hearingCursor = 0;
    return true;
}

// Tuning.

void BotManager::setLodLevelTicks(unsigned full, unsigned medium, unsigned light)
{
    // Index 0 is full detail, 1 medium and 2 light. The priorities and both threshold arrays use
    // the same order.
    m_lodTicks[0] = full;
    m_lodTicks[1] = medium;
    m_lodTicks[2] = light;
}

void BotManager::setLodLevelPriority(unsigned full, unsigned medium, unsigned light)
{
    m_lodPriority[0] = full;
    m_lodPriority[1] = medium;
    m_lodPriority[2] = light;
}

void BotManager::setPlannedDecisionMakingThreshold(const double& full, const double& medium, const double& light)
{
    // The sign is dropped, so -0.5 is stored as 0.5 and a threshold is never negative.
    m_plannedThreshold[0] = std::fabs(full);
    m_plannedThreshold[1] = std::fabs(medium);
    m_plannedThreshold[2] = std::fabs(light);
}

void BotManager::setUnplannedDecisionMakingThreshold(const double& full, const double& medium, const double& light)
{
    m_unplannedThreshold[0] = std::fabs(full);
    m_unplannedThreshold[1] = std::fabs(medium);
    m_unplannedThreshold[2] = std::fabs(light);
}

void BotManager::setDecisionMakingInterleave(unsigned planned, unsigned unplanned)
{
    m_plannedInterleave = planned;
    m_unplannedInterleave = unplanned;
}

void BotManager::setSensingQuotient(unsigned sensing, unsigned memory)
{
    const std::uint32_t sum = weightSum({sensing, memory});
    // A sum of 0 keeps the previous shares and avoids a division by zero.
    if (sum == 0)
        return;
    m_sensingQuotient = static_cast<double>(sensing) / sum;
    // Taken as the rest so that the two shares add up to 1: weights 3 and 1 give 0.75 and 0.25.
    m_memoryQuotient = 1.0 - m_sensingQuotient;
}

void BotManager::setSystemQuotient(unsigned decision, unsigned pathfinding, unsigned sensing)
{
    const std::uint32_t sum = weightSum({decision, pathfinding, sensing});
    if (sum == 0)
        return;
    // The defaults 20, 40 and 40 give 0.2 for decisions and 0.4 for pathfinding. The sensing share
    // is not stored, being the 0.4 that remains.
    m_decisionQuotient = static_cast<double>(decision) / sum;
    m_pathfindingQuotient = static_cast<double>(pathfinding) / sum;
}

// Statistics.

void BotManager::resetStatistics()
{
    // Walks the table rather than the lists, so deactivated bots are cleared too.
    for (unsigned id = 0; id < m_bots.size(); ++id)
        resetStatistics(id);
}

void BotManager::resetStatistics(unsigned botId) const
{
    BotInfo* b = info(botId);
    if (!b)
        return;
    // Only the counts and run times of planning, decisions and sensing are cleared. The
    // pathfinding results stay as they are.
    b->behaviourUpdateCount = b->planExecutionCount = b->decisionMakingCount = b->sensingCount = 0;
    b->planExecutionRunTime = b->decisionMakingRunTime = b->sensingRunTime = 0.0;
}

// As in the getters below, a bot that isn't found gives 0, which looks the same as a bot that has
// not run yet.
int BotManager::getPlanExecutionUpdateCount(unsigned botId) const
{
    const BotInfo* b = info(botId);
    return b ? b->planExecutionCount : 0;
}

int BotManager::getDecisionMakingUpdateCount(unsigned botId) const
{
    const BotInfo* b = info(botId);
    return b ? b->decisionMakingCount : 0;
}

int BotManager::getSensingUpdateCount(unsigned botId) const
{
    const BotInfo* b = info(botId);
    return b ? b->sensingCount : 0;
}

int BotManager::getDecisionMakingBehaviourUpdateCount(unsigned botId) const
{
    const BotInfo* b = info(botId);
    return b ? b->behaviourUpdateCount : 0;
}

double BotManager::getPlanExecutionRunTime(unsigned botId) const
{
    const BotInfo* b = info(botId);
    return b ? b->planExecutionRunTime : 0.0;
}

double BotManager::getDecisionMakingRunTime(unsigned botId) const
{
    const BotInfo* b = info(botId);
    return b ? b->decisionMakingRunTime : 0.0;
}

double BotManager::getSensingRunTime(unsigned botId) const
{
    const BotInfo* b = info(botId);
    return b ? b->sensingRunTime : 0.0;
}

bool BotManager::isPathfinding(unsigned botId) const
{
    const BotInfo* b = info(botId);
    return b && b->isPathfinding;
}

// False can mean a failed search or a bot that isn't found, so it doesn't prove that a search took
// place.
bool BotManager::getLastPathfindingSucceeded(unsigned botId) const
{
    const BotInfo* b = info(botId);
    return b && b->lastPathfindingSucceeded;
}

bool BotManager::getPathfindingStall(unsigned botId) const
{
    const BotInfo* b = info(botId);
    return b && b->pathfindingStall;
}

double BotManager::getLastPathfindingRunTime(unsigned botId) const
{
    const BotInfo* b = info(botId);
    return b ? b->lastPathfindingRunTime : 0.0;
}

// Reaches the bots in the table at the time of the call. Spares are passed over, and a bot added
// later is not switched by an earlier call.
void BotManager::enableBotScriptDebugger(bool on)
{
    for (BotInfo* b : m_bots)
        b->bot->enableBotScriptDebugger(on);
}

} // namespace vorn::qz::ai
