/*
 * Sets up and steers the AI by name: text names of players, vehicles, behaviours, weight sets and
 * interpreter entries are resolved to ids or pointers and passed on to the bot manager, the
 * settings or a single bot. The number of behaviours has to be set first, because weight sets and
 * moral profiles are arrays with one value per behaviour. A weight set must then be created before
 * a bot, order or vehicle behaviour can name it. The console owns the sets, the profiles and the
 * interpreter entries and hands out plain pointers to them. Commands that cannot resolve a name do
 * nothing or return a failure value.
 */
#include "game/ai/AI/AIConsole.h"

#include <iomanip>
#include <locale>
#include <sstream>

#include "engine/world/faces/ICameraObject.h"
#include "engine/world/faces/IObject.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/faces/IPlayerManager.h"
#include "engine/world/module/WorldIds.h"
#include "game/ai/AI/AIMain.h"
#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBase/interfaces/IAIMain.h"
#include "game/ai/AIBase/interfaces/IAISettings.h"
#include "game/ai/AIBase/interfaces/IBotManager.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBot/BotBehaviourManager.h"
#include "game/ai/AIBot/BotMoral.h"
#include "game/ai/AIBot/WaypointList.h"
#include "game/ai/AIKnowledge/AIPlayer.h"
#include "game/ai/AIPlanInterpreter/BAPEntry.h"
#include "game/ai/AIPlanInterpreter/EntryCatalogue.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/objects/services/IGame.h"
#include "game/objects/services/QZPlayer.h"

namespace vorn::qz::ai {

namespace {

// -1 marks a number not yet set. Callers may use IAISettings::instance unchecked once this is
// true.
bool behavioursSet()
{
    return IAISettings::instance && IAISettings::instance->getNBehaviours() != -1;
}

// Gates the vehicle behaviour commands in the same way, on the limit of bots.
bool botsLimitSet()
{
    return IAISettings::instance && IAISettings::instance->getMaxNBots() != -1;
}

// -1 for an unknown type or without settings.
int vehicleIndex(const std::string& name)
{
    return IAISettings::instance ? IAISettings::instance->getVehicle(name) : -1;
}

// -1 for an unknown name or without a manager; callers test for it before using the id as an
// index.
int behaviourId(const std::string& name)
{
    return BotBehaviourManager::m_instance ? BotBehaviourManager::m_instance->getBehaviourId(name) : -1;
}

// An invalid or stale handle is no aircraft.
bool flies(Bot* bot)
{
    Information* record = resolveInformation(bot->getCurrentEquipment());
    return record && hasType(record->m_types, ITAir);
}

// Aircraft need a list that knows altitude, so the choice follows what the bot uses at the time of
// the order. The new list goes to setWaypoints and is not kept here.
WaypointList* moveToList(Bot* bot, float radius, const mox2::Vec3& target)
{
    std::list<mox2::Vec3> positions{target};
    if (flies(bot))
        return new WPAltitudeMoveTo(radius, radius, radius, 1, positions);
    return new WPMoveTo(radius, 1, positions, -1);
}

// A count of 0 or less gives no points, 2 gives p1 and p2, and anything above 3 still gives three.
std::list<mox2::Vec3> patrolPositions(int count, const mox2::Vec3& p1, const mox2::Vec3& p2, const mox2::Vec3& p3)
{
    std::list<mox2::Vec3> positions;
    if (count > 0)
        positions.push_back(p1);
    if (count > 1)
        positions.push_back(p2);
    if (count > 2)
        positions.push_back(p3);
    return positions;
}

// Through the game: false without a game or a player record to kill.
bool killThroughGame(Bot* bot)
{
    AIPlayer* player = bot->getPlayer();
    QZPlayer* record = player ? player->getQZPlayer() : nullptr;
    return game && record && game->killPlayer(record->getId());
}

// Returns a reference, so the empty fallback is static and outlives the call.
const std::string& playerName(Bot* bot)
{
    static const std::string none;
    AIPlayer* player = bot->getPlayer();
    return player ? player->getName() : none;
}

} // namespace

// The entries come from make() and are owned here. Row names have to be unique, since a second row
// of the same name would replace the first pointer in the map.
AIConsole::AIConsole()
{
    m_instance = this;
    // One entry per catalogue row, made once for the console's life.
    for (const EntryCatalogueRow& row : entryCatalogue)
        m_interpreterEntries[row.name] = row.make();
}

AIConsole::~AIConsole()
{
    // The main object goes first, while the weight sets and profiles its bots point to still
    // exist. Nulling the pointer keeps reset below from calling into the deleted object.
    if (m_aiMain) {
        delete m_aiMain;
        m_aiMain = nullptr;
    }
    reset();
    m_instance = nullptr;
    // The map holds plain pointers, so each entry is deleted by hand before the map is cleared.
    for (auto& [name, entry] : m_interpreterEntries)
        delete entry;
    m_interpreterEntries.clear();
    m_behaviourModifierSets.clear();
    m_activeBehaviourModifiers = nullptr;
    // Nothing else refers to the profiles now: the bots and the settings
    // that held them went with the AI main object or go with the module.
    m_moralAdmins.clear();
    if (game)
        game->setIsAiLevel(false);
}

// Null unless the game marks the level as an AI level and the mode is not co-op, even though the
// console itself exists.
AIConsole* AIConsole::getSinglePlayerInstance()
{
    if (game && game->getIsAiLevel() && game->getGamePlayMode() != GPM_COOP)
        return m_instance;
    return nullptr;
}

// Null without a main object, and also when the published one is of another class.
AIMain* AIConsole::getActiveAIMain()
{
    return dynamic_cast<AIMain*>(IAIMain::instance);
}

// While any main object is published this does nothing and n is ignored.
void AIConsole::init(int n)
{
    if (IAIMain::instance)
        return;
    m_aiMain = new AIMain();
    m_aiMain->init(n);
}

// Drops the weight sets, so pointers handed out by getBehaviourModifierSet end here. The active
// pointer leads into that map and has to be cleared with it. Moral profiles and interpreter
// entries stay.
bool AIConsole::reset()
{
    m_behaviourModifierSets.clear();
    m_activeBehaviourModifiers = nullptr;
    if (m_aiMain)
        m_aiMain->reset();
    return true;
}

// The entry stays the console's; callers must not delete it.
BAPEntry* AIConsole::getBAPEntryFromName(const std::string& name) const
{
    auto found = m_interpreterEntries.find(name);
    return found == m_interpreterEntries.end() ? nullptr : found->second;
}

// "default" is the one profile name known. It is built on first request and then reused, so the
// number of behaviours should be final by then: a later change does not resize the factors.
BotMoralAdmin* AIConsole::getMoralAdminFromName(const std::string& name)
{
    if (name != "default")
        return nullptr;
    auto found = m_moralAdmins.find(name);
    if (found != m_moralAdmins.end())
        return found->second.get();
    // A profile needs one factor per behaviour.
    if (!behavioursSet())
        return nullptr;
    const int n = IAISettings::instance->getNBehaviours();
    auto* factors = new float[static_cast<std::size_t>(n)];
    // A factor of 1 for each behaviour, so the default profile prefers none over another.
    for (int i = 0; i < n; ++i)
        factors[i] = 1.0f;
    // A single moral level with value 1 and the neutral factors. The arrays and the moral are
    // passed on, and the console keeps just the admin.
    auto* moral = new BotMoral(1, new float[1]{1.0f}, new float*[1]{factors}, new bool[1]{true});
    auto* admin = new BotMoralAdmin(1, new BotMoral*[1]{moral}, new float[2]{0.0f, 1.0f});
    m_moralAdmins[name].reset(admin);
    return admin;
}

Bot* AIConsole::getBotFromId(int id) const
{
    IBotManager* bots = IBotManager::instance;
    return bots ? bots->getBotFromId(static_cast<unsigned>(id)) : nullptr;
}

// Bots.

bool AIConsole::botArguments(const std::string& playerName, int side, const std::string& moralAdmin,
                             const std::string& modifierSet, const std::string* equipment,
                             mox2::world::IPlayer*& player, mox2::world::IObject*& object, BotMoralAdmin*& admin,
                             float*& weights)
{
    // The cast folds both limits into one test: -1 becomes a huge unsigned number and fails like 3
    // does, leaving 0, 1 and 2.
    if (!IAIMain::instance || static_cast<unsigned>(side) > 2)
        return false;
    if (!behavioursSet())
        return false;
    player = mox2::world::playerManager ? mox2::world::playerManager->getPlayerFromName(playerName) : nullptr;
    if (!player)
        return false;
    object = nullptr;
    // A null pointer means the caller wants no equipment at all, and "NoEquipment" says the same
    // in text. Any other name must be found, or the whole command fails.
    if (equipment && *equipment != "NoEquipment") {
        object = mox2::world::objectManager ? mox2::world::objectManager->getObjectFromNameHash(*equipment) : nullptr;
        if (!object)
            return false;
    }
    // May build the default profile as a side effect. The outputs filled so far keep their values
    // when a later step fails, so they count only when the result is true.
    admin = getMoralAdminFromName(moralAdmin);
    if (!admin)
        return false;
    weights = getBehaviourModifierSet(modifierSet);
    return weights != nullptr;
}

// Returns the index of the new bot, or -1 when an argument does not resolve or the main object
// refuses it.
int AIConsole::addBot(const std::string& playerName, int side, const std::string& moralAdmin,
                      const std::string& modifierSet, const std::string& equipment)
{
    mox2::world::IPlayer* player = nullptr;
    mox2::world::IObject* object = nullptr;
    BotMoralAdmin* admin = nullptr;
    float* weights = nullptr;
    if (!botArguments(playerName, side, moralAdmin, modifierSet, &equipment, player, object, admin, weights))
        return -1;
    AIMain* main = getActiveAIMain();
    if (!main || !main->addBot(player, side, admin, weights, object) || !IBotManager::instance)
        return -1;
    // The new bot is taken to be the last one: with three bots before, the count is now 4 and the
    // result is 3.
    return static_cast<int>(IBotManager::instance->getBotCount()) - 1;
}

// As addBot, but without equipment; the null pointer makes botArguments skip the object lookup.
int AIConsole::addUnspawnedBot(const std::string& playerName, int side, const std::string& moralAdmin,
                               const std::string& modifierSet)
{
    mox2::world::IPlayer* player = nullptr;
    mox2::world::IObject* object = nullptr;
    BotMoralAdmin* admin = nullptr;
    float* weights = nullptr;
    if (!botArguments(playerName, side, moralAdmin, modifierSet, nullptr, player, object, admin, weights))
        return -1;
    AIMain* main = getActiveAIMain();
    if (!main || !main->addUnspawnedBot(player, side, admin, weights) || !IBotManager::instance)
        return -1;
    return static_cast<int>(IBotManager::instance->getBotCount()) - 1;
}

// Returns a message for the console in every case, with different texts for a missing manager, an
// unknown bot and a kill the game refused.
std::string AIConsole::killBotName(const std::string& name)
{
    IBotManager* bots = IBotManager::instance;
    if (!bots)
        return "No active BotManager found.";
    Bot* bot = bots->getBotFromName(name);
    if (!bot)
        return "Failed to find bot with name: " + name + ". Check caps.";
    // Written down before the kill, so the message does not have to ask the bot afterwards.
    const std::string id = std::to_string(bot->getBotId());
    if (killThroughGame(bot))
        return "Bot " + name + " id: " + id + " has been killed.";
    return "Failed to kill bot " + name + " id: " + id + ".";
}

std::string AIConsole::killBotId(int id)
{
    if (!IBotManager::instance)
        return "No active BotManager found.";
    Bot* bot = getBotFromId(id);
    if (!bot)
        return "Failed to find bot with id: " + std::to_string(id) + ".";
    // A copy, not the reference that playerName returns, so the text does not depend on the player
    // after the kill.
    const std::string name = playerName(bot);
    if (killThroughGame(bot))
        return "Bot " + name + " id: " + std::to_string(id) + " has been killed.";
    return "Failed to kill bot " + name + " id: " + std::to_string(id) + ".";
}

// The count is read once before the loop. A bot that cannot be killed is passed over without a
// message.
void AIConsole::killAllBots()
{
    IBotManager* bots = IBotManager::instance;
    if (!bots)
        return;
    const unsigned count = bots->getBotCount();
    for (unsigned i = 0; i < count; ++i)
        if (Bot* bot = bots->getBot(i))
            killThroughGame(bot);
}

void AIConsole::updateBot(int id)
{
    if (!IAIMain::instance)
        return;
    if (Bot* bot = getBotFromId(id))
        bot->updateBot();
}

// Sends the named bot to the local human player's camera. False if the bot, the player, the camera
// or its world object is missing.
bool AIConsole::botComeOverHere(const std::string& name, float height, float radius)
{
    IBotManager* bots = IBotManager::instance;
    if (!bots)
        return false;
    Bot* bot = bots->getBotFromName(name);
    if (!bot)
        return false;
    mox2::world::IPlayer* local =
        mox2::world::playerManager ? mox2::world::playerManager->getLocalHumanPlayer() : nullptr;
    mox2::world::ICameraObject* camera = local ? local->getCamera() : nullptr;
    // The camera's position is reached through its IObject interface, which it may not offer.
    auto* object = camera ? static_cast<mox2::world::IObject*>(camera->queryInterface(mox2::world::IID_IObject))
                          : nullptr;
    if (!object)
        return false;
    mox2::Vec3 target = object->getAbsolutePosition();
    // Raises the goal above the camera: a camera at y = 20 with height 5 gives a goal at y = 25.
    target.y += height;
    bot->setWaypoints(moveToList(bot, radius, target));
    return true;
}

// Shared gate of the order commands: null for an unknown id and also while the number of
// behaviours is unset.
Bot* AIConsole::botToOrder(int botId) const
{
    return behavioursSet() ? getBotFromId(botId) : nullptr;
}

// Works for bots on the ground and in the air, as moveToList picks the matching list.
void AIConsole::botMoveTo(float radius, mox2::Vec3 position, int botId)
{
    if (Bot* bot = botToOrder(botId))
        bot->setWaypoints(moveToList(bot, radius, position));
}

// Ignored for a bot that is not flying at this moment. Unlike botMoveTo it passes three separate
// values where moveToList repeats the radius.
void AIConsole::botFlyTo(int botId, float radius, float second, float third, mox2::Vec3 position)
{
    Bot* bot = botToOrder(botId);
    if (!bot || !flies(bot))
        return;
    std::list<mox2::Vec3> positions{position};
    bot->setWaypoints(new WPAltitudeMoveTo(radius, second, third, 1, positions));
}

void AIConsole::botSetWaypoints_Patrol(int botId, float radius, int count, mox2::Vec3 p1, mox2::Vec3 p2,
                                       mox2::Vec3 p3)
{
    Bot* bot = botToOrder(botId);
    if (!bot)
        return;
    std::list<mox2::Vec3> positions = patrolPositions(count, p1, p2, p3);
    // The cast comes before the addition, so the sum is unsigned and cannot overflow as a signed
    // int would. A count of 3 passes 4.
    bot->setWaypoints(new WPPatrol(radius, static_cast<unsigned>(count) + 1u, positions));
}

// The altitude form of the patrol. It does not test whether the bot flies, so the choice of
// command is up to the caller.
void AIConsole::botSetWaypoints_Patrol3d(int botId, float radius, int count, mox2::Vec3 p1, mox2::Vec3 p2,
                                         mox2::Vec3 p3)
{
    Bot* bot = botToOrder(botId);
    if (!bot)
        return;
    std::list<mox2::Vec3> positions = patrolPositions(count, p1, p2, p3);
    // Widened before adding 1, so the largest int does not overflow; a count of 3 becomes 4.0.
    const float value = static_cast<float>(static_cast<long long>(count) + 1);
    bot->setWaypoints(new WPAltitudePatrol(radius, 10.0f, value, 100, positions));
}

// Both the behaviour and the weight set must exist, otherwise the bot keeps what it is doing.
void AIConsole::botGiveOrder(int botId, const std::string& behaviour, const std::string& modifierSet)
{
    Bot* bot = botToOrder(botId);
    if (!bot)
        return;
    const int id = behaviourId(behaviour);
    if (id == -1)
        return;
    float* weights = getBehaviourModifierSet(modifierSet);
    if (!weights)
        return;
    // The id is narrowed to a byte, so ids have to stay within 0 to 255. The order itself lives on
    // the stack for this call, while its weights still belong to the named set.
    BotOrder order{weights, static_cast<unsigned char>(id)};
    bot->recieveOrder(&order);
}

// Behaviours and interpreter entries.

void AIConsole::setBehaviour(int slot, const std::string& name)
{
    if (behavioursSet() && BotBehaviourManager::m_instance)
        BotBehaviourManager::m_instance->setBehaviourName(slot, name);
}

// Empty before the number of behaviours is set or without a manager.
std::string AIConsole::getBehaviour(int slot)
{
    if (behavioursSet() && BotBehaviourManager::m_instance)
        return BotBehaviourManager::m_instance->getBehaviourName(slot);
    return {};
}

// The vehicle is resolved before the behaviour, and the setting changes just when both are known.
void AIConsole::setVehicleDefaultBehaviour(const std::string& vehicle, const std::string& behaviour)
{
    if (!botsLimitSet())
        return;
    const int kind = vehicleIndex(vehicle);
    if (kind == -1)
        return;
    const int id = behaviourId(behaviour);
    if (id == -1 || !IAISettingsModifier::instance)
        return;
    IAISettingsModifier::instance->setDefaultBehaviour(kind, id);
}

// Builds a behaviour from its parts and puts it in the vehicle's slot of the same name.
void AIConsole::setVehicleBehaviour(const std::string& vehicle, const std::string& behaviour,
                                    const std::string& kind, const std::string& pattern, int secondId,
                                    int byteCodeMask, const std::string& urgeCurve, const std::string& modifierSet)
{
    if (!botsLimitSet())
        return;
    const int vehicleKind = vehicleIndex(vehicle);
    if (vehicleKind == -1)
        return;
    // Looked up before anything is built, because the behaviour is created with these weights. The
    // set is required even when the command clears a slot.
    float* weights = getBehaviourModifierSet(modifierSet);
    if (!weights || !IAISettingsModifier::instance || !BotBehaviourManager::m_instance)
        return;
    BotBehaviour* made = nullptr;
    // "NULL" leaves made as a null pointer, which is then stored in place of a behaviour.
    if (behaviour != "NULL") {
        std::string error;
        made = BotBehaviourManager::m_instance->create(behaviour, kind, pattern, secondId, byteCodeMask, urgeCurve,
                                                        weights, error);
        // A failed creation leaves the vehicle's slot as it was.
        if (!made)
            return;
    }
    const int slot = behaviourId(behaviour);
    // "NULL" clears a named slot only; there is no slot -1 to clear.
    if (slot == -1)
        return;
    IAISettingsModifier::instance->addBehaviour(vehicleKind, slot, made);
}

// The entry and the vehicle kind of an entry command, known entry first;
// false when either is unknown or the settings are missing.
bool AIConsole::entryCommand(const std::string& vehicle, const std::string& entry, BAPEntry*& found, int& kind) const
{
    // On failure found or kind may already be filled in, so callers use them after a true result.
    found = getBAPEntryFromName(entry);
    if (!found)
        return false;
    kind = vehicleIndex(vehicle);
    return kind != -1 && IAISettingsModifier::instance;
}

// Passes no detail level, unlike the overload below. The settings receive a pointer to the
// console's own entry, and one entry can be given to several vehicles.
void AIConsole::addInterpreterEntry(const std::string& vehicle, const std::string& entry)
{
    BAPEntry* found = nullptr;
    int kind = -1;
    if (entryCommand(vehicle, entry, found, kind))
        IAISettingsModifier::instance->addInterpreterEntry(kind, found);
}

void AIConsole::addInterpreterEntry(const std::string& vehicle, const std::string& entry, BotLodLevel level)
{
    BAPEntry* found = nullptr;
    int kind = -1;
    if (entryCommand(vehicle, entry, found, kind))
        IAISettingsModifier::instance->addInterpreterEntry(kind, level, found);
}

// Takes the entry from the vehicle's level but leaves it in the console's map, so it can be added
// again.
void AIConsole::removeInterpreterEntry(const std::string& vehicle, const std::string& entry, BotLodLevel level)
{
    BAPEntry* found = nullptr;
    int kind = -1;
    if (entryCommand(vehicle, entry, found, kind))
        IAISettingsModifier::instance->removeInterpreterEntry(kind, level, found);
}

// Needs no entry name; a known vehicle and the settings are enough.
void AIConsole::activateDefaultInterpreter(const std::string& vehicle, BAPStatementType type, BotLodLevel level)
{
    const int kind = vehicleIndex(vehicle);
    if (kind != -1 && IAISettingsModifier::instance)
        IAISettingsModifier::instance->activateDefaultInterpreter(kind, type, level);
}

// Behaviour modifier sets.

AIConsole::ModifierSet* AIConsole::findSet(const std::string& name)
{
    auto found = m_behaviourModifierSets.find(name);
    return found == m_behaviourModifierSets.end() ? nullptr : &found->second;
}

const AIConsole::ModifierSet* AIConsole::findSet(const std::string& name) const
{
    auto found = m_behaviourModifierSets.find(name);
    return found == m_behaviourModifierSets.end() ? nullptr : &found->second;
}

// Leads straight to the set's own array, so a later setBehaviourModifier writes to the same
// memory. The pointer is valid until reset or the destructor drops the set.
float* AIConsole::getBehaviourModifierSet(const std::string& name) const
{
    const ModifierSet* set = findSet(name);
    return set ? set->values.get() : nullptr;
}

void AIConsole::createBehaviourModifiers(const std::string& name)
{
    // An existing name is left alone: its values are kept and it does not become the active set.
    if (!behavioursSet() || findSet(name))
        return;
    const int n = IAISettings::instance->getNBehaviours();
    // A negative number of behaviours gives an empty set instead of a huge length after the cast.
    const std::size_t length = n > 0 ? static_cast<std::size_t>(n) : 0;
    auto [entry, made] = m_behaviourModifierSets.emplace(name, ModifierSet{});
    // make_unique sets the values to 0, so a behaviour that is never given a weight reads as 0.
    entry->second.values = std::make_unique<float[]>(length);
    entry->second.length = static_cast<int>(length);
    // Points at the map's own element, name and values together. This relies on the map not moving
    // its elements when further sets are added, and on reset clearing the pointer.
    m_activeBehaviourModifiers = &*entry;
}

// An unknown name keeps the set that was active before.
void AIConsole::setActiveBehaviourModifiers(const std::string& name)
{
    if (!behavioursSet())
        return;
    auto found = m_behaviourModifierSets.find(name);
    if (found != m_behaviourModifierSets.end())
        m_activeBehaviourModifiers = &*found;
}

std::string AIConsole::getActiveBehaviourModifiers() const
{
    if (!behavioursSet() || !m_activeBehaviourModifiers)
        return {};
    return m_activeBehaviourModifiers->first;
}

// The one path to a value of the active set, for reading and writing. A set made with 10
// behaviours has length 10, so an id of 12 gives null even if the settings now allow it, and so
// does -1 for an unknown name.
float* AIConsole::activeValue(const std::string& behaviour)
{
    if (!behavioursSet() || !m_activeBehaviourModifiers)
        return nullptr;
    const int id = behaviourId(behaviour);
    ModifierSet& set = m_activeBehaviourModifiers->second;
    // A set made while there were fewer slots has no value for the later ones.
    if (id < 0 || id >= set.length)
        return nullptr;
    return &set.values[static_cast<std::size_t>(id)];
}

// 0 can mean a stored zero as well as a missing set or an unknown behaviour.
float AIConsole::getBehaviourModifier(const std::string& behaviour)
{
    float* value = activeValue(behaviour);
    return value ? *value : 0.0f;
}

// Changes the active set alone, so the right set has to be made active first.
void AIConsole::setBehaviourModifier(const std::string& behaviour, float value)
{
    if (float* slot = activeValue(behaviour))
        *slot = value;
}

std::string AIConsole::listBehaviourModifiers()
{
    if (!behavioursSet() || !m_activeBehaviourModifiers || !BotBehaviourManager::m_instance)
        return {};
    // Decimals with a point whatever the process locale says.
    std::ostringstream out;
    out.imbue(std::locale::classic());
    // Six decimals in fixed form, so 0.5 is written as 0.500000.
    out << std::fixed << std::setprecision(6);
    // Counts by the settings and not by the set's length; behaviours beyond the length are listed
    // with 0.000000.
    const int n = IAISettings::instance->getNBehaviours();
    for (int i = 0; i < n; ++i) {
        const std::string name = BotBehaviourManager::m_instance->getBehaviourName(i);
        out << name << " = " << getBehaviourModifier(name) << '\n';
    }
    return out.str();
}

// An unknown set leaves the settings as they were. The settings receive the set's own array, so
// the set has to outlast their use of it.
void AIConsole::setBasicBotWeights(const std::string& set)
{
    float* weights = getBehaviourModifierSet(set);
    if (weights && IAISettingsModifier::instance)
        IAISettingsModifier::instance->setBasicBotWeights(weights);
}

void AIConsole::setStandardPersonality(const std::string& set, int side)
{
    // The settings keep one per side, for sides 1 and 2.
    if (side != 1 && side != 2)
        return;
    // Looked up after the side check; an unknown set changes nothing.
    float* weights = getBehaviourModifierSet(set);
    if (weights && IAISettingsModifier::instance)
        IAISettingsModifier::instance->setStandardPersonality(weights, side);
}

void AIConsole::setStandardMoralAdmin(const std::string& moralAdmin, int side)
{
    // The same two sides as for the personality; side 0, which a bot may have, is ignored here.
    if (side != 1 && side != 2)
        return;
    // Builds the default profile if this is its first use, which needs the number of behaviours to
    // be set.
    BotMoralAdmin* admin = getMoralAdminFromName(moralAdmin);
    if (admin && IAISettingsModifier::instance)
        IAISettingsModifier::instance->setStandardMoralAdmin(admin, side);
}

} // namespace vorn::qz::ai
