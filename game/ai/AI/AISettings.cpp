/*
 * Holds the AI's level-wide values, with tables indexed by vehicle kind and, for behaviours and
 * plan generators, by behaviour too. The counts must be set first: an adding method builds its
 * table on the first call after the counts are known, and that size stays until reset. Getters
 * only read, and answer an index outside a table with null, -1, 0 or an empty name. The objects in
 * the tables are owned and deleted here, while the per-side personalities and moral admins are
 * borrowed pointers. Some setters also reach outside, to the bots, the radio and the detail
 * distance.
 */
#include "game/ai/AI/AISettings.h"
#include "game/ai/AI/AILODManager.h"

#include <algorithm>

#include "core/console/ConsoleObjects.h"
#include "core/diagnostics/Debug.h"
#include "game/ai/AI/BotRadio.h"
#include "game/ai/AIBase/interfaces/AIRadio.h"
#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBase/interfaces/IBotManager.h"
#include "game/ai/AIKnowledge/AIPlayer.h"
#include "game/ai/AIBase/BotBehaviour.h"
#include "game/ai/AIBase/interfaces/PlanGenerator.h"
#include "game/ai/AIBase/interfaces/PlanInterpreter.h"
#include "game/ai/AIBot/BotDefaults.h"
#include "game/ai/AIPlanInterpreter/BAPInterpreter.h"
#include "game/objects/services/DriverServices.h"

namespace vorn::qz::ai {

namespace {

// Sides 1 and 2 index the per-side tables; -1 for any other side.
int sideIndex(int side)
{
    return side == 1 || side == 2 ? side - 1 : -1;
}

} // namespace

AISettings::AISettings()
{
    // The face is a member, so the published pointer is good only while this object lives; the
    // destructor takes it back.
    setChallengeAISettings(&m_challengeFace);
}

AISettings::~AISettings()
{
    // Another settings object may have published its own face since, so the pointer is cleared
    // only while it is still this object's.
    if (getChallengeAISettings() == &m_challengeFace)
        setChallengeAISettings(nullptr);
    delete AIRadio::m_instance;
    deleteTables();
}

// The vectors hold raw pointers and would free nothing themselves, so the objects are deleted
// before the clearing. Empty slots are null, which delete ignores. One object must not stand in
// two slots, or it would be deleted twice. Lowering the prepared flags lets the next add build
// tables of a new size.
void AISettings::deleteTables()
{
    for (auto& row : m_behaviours)
        for (BotBehaviour* behaviour : row)
            delete behaviour;
    m_behaviours.clear();
    m_defaultBehaviours.clear();
    m_behavioursPrepared = false;
    for (auto& row : m_generators)
        for (PlanGenerator* generator : row)
            delete generator;
    m_generators.clear();
    m_generatorsPrepared = false;
    for (PlanInterpreter* interpreter : m_interpreters)
        delete interpreter;
    m_interpreters.clear();
    m_interpretersPrepared = false;
}

// With the counts back at -1 the prepare methods do nothing, so no table is built until the counts
// are given again. The per-side pointers are dropped without deleting what they point to.
void AISettings::setResettableValues()
{
    m_maxNBots = -1;
    m_nVehicleTypes = -1;
    m_nBehaviours = -1;
    m_worldMapSizeX = 0.0f;
    m_worldMapSizeZ = 0.0f;
    m_viewDistance = 600.0f;
    m_statsViewDistance = 512.0f;
    m_botSkill = 0.75f;
    m_saiUpdateFrequency = 2.0f;
    m_informationGridDimension = 32;
    m_nSides = 0;
    m_standardMoralAdmins[0] = m_standardMoralAdmins[1] = nullptr;
    m_standardPersonalities[0] = m_standardPersonalities[1] = nullptr;
}

// Pointers handed out earlier by the behaviour, generator and interpreter getters dangle after
// this call. Vehicle groups, respawn flags and armour class values are left as they are.
bool AISettings::reset()
{
    if (AIRadio::m_instance)
        AIRadio::m_instance->reset();
    deleteTables();
    m_vehicleKinds.clear();
    m_vehicleNames.clear();
    setResettableValues();
    return true;
}

// Runs before each store but builds only once. With 3 kinds and 4 behaviours it makes 3 rows of 4
// null slots and 3 defaults of -1.
void AISettings::prepareBehaviours()
{
    // A count of 0 passes this test, and the resulting empty table then counts as prepared.
    if (m_behavioursPrepared || m_nVehicleTypes < 0 || m_nBehaviours < 0)
        return;
    m_behaviours.assign(static_cast<std::size_t>(m_nVehicleTypes),
                        std::vector<BotBehaviour*>(static_cast<std::size_t>(m_nBehaviours), nullptr));
    m_defaultBehaviours.assign(static_cast<std::size_t>(m_nVehicleTypes), -1);
    m_behavioursPrepared = true;
}

// This table has its own flag, so generators may be added before or after the behaviours; it takes
// the counts as they stand at its own first call.
void AISettings::prepareGenerators()
{
    if (m_generatorsPrepared || m_nVehicleTypes < 0 || m_nBehaviours < 0)
        return;
    m_generators.assign(static_cast<std::size_t>(m_nVehicleTypes),
                        std::vector<PlanGenerator*>(static_cast<std::size_t>(m_nBehaviours), nullptr));
    m_generatorsPrepared = true;
}

// Needs the count of kinds alone. Unlike the other two tables, each slot is filled at once, so a
// kind has an interpreter before its first entry arrives.
void AISettings::prepareInterpreters()
{
    if (m_interpretersPrepared || m_nVehicleTypes < 0)
        return;
    m_interpreters.resize(static_cast<std::size_t>(m_nVehicleTypes));
    for (PlanInterpreter*& interpreter : m_interpreters)
        interpreter = new BAPInterpreter(32);
    m_interpretersPrepared = true;
}

// The building counterpart of getPlanInterpreter: the entry methods go through here, so the first
// of them creates the interpreters.
PlanInterpreter* AISettings::interpreterFor(int vehicleKind)
{
    prepareInterpreters();
    if (vehicleKind < 0 || static_cast<std::size_t>(vehicleKind) >= m_interpreters.size())
        return nullptr;
    return m_interpreters[static_cast<std::size_t>(vehicleKind)];
}

BotBehaviour* AISettings::getBehaviour(int vehicleKind, int behaviour)
{
    if (vehicleKind < 0 || behaviour < 0 || static_cast<std::size_t>(vehicleKind) >= m_behaviours.size())
        return nullptr;
    const auto& row = m_behaviours[static_cast<std::size_t>(vehicleKind)];
    return static_cast<std::size_t>(behaviour) < row.size() ? row[static_cast<std::size_t>(behaviour)] : nullptr;
}

BotBehaviour* AISettings::getDefaultBehaviour(int vehicleKind)
{
    if (vehicleKind < 0 || static_cast<std::size_t>(vehicleKind) >= m_defaultBehaviours.size())
        return nullptr;
    // setDefaultBehaviour stores the number without checking it against the row, so the range test
    // in getBehaviour is what turns a bad one into null.
    const int index = m_defaultBehaviours[static_cast<std::size_t>(vehicleKind)];
    return index == -1 ? nullptr : getBehaviour(vehicleKind, index);
}

// Does not build the table, so the answer is null until an entry method has done so.
PlanInterpreter* AISettings::getPlanInterpreter(int vehicleKind)
{
    if (vehicleKind < 0 || static_cast<std::size_t>(vehicleKind) >= m_interpreters.size())
        return nullptr;
    return m_interpreters[static_cast<std::size_t>(vehicleKind)];
}

PlanGenerator* AISettings::getPlanGenerator(int vehicleKind, int behaviour)
{
    if (vehicleKind < 0 || behaviour < 0 || static_cast<std::size_t>(vehicleKind) >= m_generators.size())
        return nullptr;
    const auto& row = m_generators[static_cast<std::size_t>(vehicleKind)];
    return static_cast<std::size_t>(behaviour) < row.size() ? row[static_cast<std::size_t>(behaviour)] : nullptr;
}

// A ban takes hold only once the side's bots are marked as spawned, so a first spawn passes. With
// respawn forbidden, the answer is true before the mark and false after it. A side other than 1 or
// 2 is not restricted.
bool AISettings::isRespawnAllowed(int side)
{
    const int i = sideIndex(side);
    if (i < 0)
        return true;
    return !m_botsHaveSpawned[i] || m_respawnAllowed[i];
}

const std::string& AISettings::getVehicle(int vehicleKind)
{
    // The name list can be shorter than the count of kinds, so both are tested. The empty name is
    // a member, so the returned reference never points to a temporary.
    if (!kindIsValid(vehicleKind) || static_cast<std::size_t>(vehicleKind) >= m_vehicleNames.size())
        return m_emptyName;
    return m_vehicleNames[static_cast<std::size_t>(vehicleKind)];
}

int AISettings::getVehicle(const std::string& name)
{
    auto found = m_vehicleKinds.find(name);
    return found == m_vehicleKinds.end() ? -1 : found->second;
}

// A kind inside the table that was never assigned answers 0, the first group; -1 means that the
// kind lies outside the table.
int AISettings::getVehicleGroup(int vehicleKind)
{
    if (vehicleKind < 0 || static_cast<std::size_t>(vehicleKind) >= m_groupOfKind.size())
        return -1;
    return m_groupOfKind[static_cast<std::size_t>(vehicleKind)];
}

int AISettings::getVehicleGroup(const std::string& name)
{
    auto found = m_groups.find(name);
    return found == m_groups.end() ? -1 : found->second;
}

const std::string& AISettings::getVehicleGroupName(int group)
{
    if (group < 0 || static_cast<std::size_t>(group) >= m_groupNames.size())
        return m_emptyName;
    return m_groupNames[static_cast<std::size_t>(group)];
}

float* AISettings::getStandardPersonality(int side)
{
    const int i = sideIndex(side);
    return i < 0 ? nullptr : m_standardPersonalities[i];
}

BotMoralAdmin* AISettings::getStandardMoralAdmin(int side)
{
    const int i = sideIndex(side);
    return i < 0 ? nullptr : m_standardMoralAdmins[i];
}

bool AISettings::hasActiveRenderer()
{
    IDriverServices* driver = getDriverServices();
    return driver && driver->hasActiveRenderer();
}

// Index 3 gives 15, for example, while -1 and 6 give 0.
float AISettings::getArmourClassValue(int index)
{
    return index >= 0 && index < 6 ? m_armourClassValues[index] : 0.0f;
}

// An accepted count, -1 included, replaces the radio even if the number is unchanged. A refused
// one returns first and leaves both the old count and the old radio.
void AISettings::setMaxNBots(int count)
{
    count = unsetBelowZero(count);
    if (!mox2::consoleValueInRange("aiSettings.setMaxNBots", count, -1, kMaxBots))
        return;
    m_maxNBots = count;
    // The old radio goes first, so that the new one is the published one.
    delete AIRadio::m_instance;
    new BotRadio();
}

// Changes the count alone and leaves the radio in place, unlike setMaxNBots.
void AISettings::resetMaxNBots(int count)
{
    // The game-mode rule computes it from the players per team of a mod file.
    count = unsetBelowZero(count);
    if (mox2::consoleValueInRange("AI settings maximum number of bots", count, -1, kMaxBots))
        m_maxNBots = count;
}

void AISettings::setInformationGridDimension(int cells)
{
    if (mox2::consoleValueInRange("aiSettings.setInformationGridDimension", cells, 1, kMaxInformationGridDimension))
        m_informationGridDimension = cells;
}

void AISettings::setNBehaviours(int count)
{
    m_nBehaviours = count;
    // The bots' copy is a single byte: 0 to 255 arrive unchanged, while -1 arrives as 255.
    BotDefaults::behaviourCount = static_cast<unsigned char>(count & 0xFF);
}

int AISettings::addBehaviour(int vehicleKind, int behaviour, BotBehaviour* object)
{
    prepareBehaviours();
    // The count may have been raised after the table was built, so the table's own size is tested
    // too. With a table built for 3 kinds and a count now at 5, kind 4 passes cellIsValid but has
    // no row.
    if (m_behavioursPrepared && cellIsValid(vehicleKind, behaviour) &&
        static_cast<std::size_t>(vehicleKind) < m_behaviours.size() &&
        static_cast<std::size_t>(behaviour) < m_behaviours[static_cast<std::size_t>(vehicleKind)].size())
        m_behaviours[static_cast<std::size_t>(vehicleKind)][static_cast<std::size_t>(behaviour)] = object;
    // The number comes back whether or not the object was stored, so it is no sign of success.
    return behaviour;
}

void AISettings::setDefaultBehaviour(int vehicleKind, int behaviour)
{
    prepareBehaviours();
    if (vehicleKind >= 0 && static_cast<std::size_t>(vehicleKind) < m_defaultBehaviours.size())
        m_defaultBehaviours[static_cast<std::size_t>(vehicleKind)] = behaviour;
}

int AISettings::addGenerator(int vehicleKind, int behaviour, PlanGenerator* generator)
{
    prepareGenerators();
    if (m_generatorsPrepared && vehicleKind >= 0 && behaviour >= 0 &&
        static_cast<std::size_t>(vehicleKind) < m_generators.size() &&
        static_cast<std::size_t>(behaviour) < m_generators[static_cast<std::size_t>(vehicleKind)].size())
        m_generators[static_cast<std::size_t>(vehicleKind)][static_cast<std::size_t>(behaviour)] = generator;
    return behaviour;
}

// The answer is 0 when the kind has no interpreter, which is also the case while the count of
// kinds is unset.
int AISettings::addInterpreterEntry(int vehicleKind, BAPEntry* entry)
{
    PlanInterpreter* interpreter = interpreterFor(vehicleKind);
    return interpreter ? interpreter->addEntry(entry) : 0;
}

int AISettings::addInterpreterEntry(int vehicleKind, BotLodLevel level, BAPEntry* entry)
{
    PlanInterpreter* interpreter = interpreterFor(vehicleKind);
    return interpreter ? interpreter->addEntry(level, entry) : 0;
}

int AISettings::removeInterpreterEntry(int vehicleKind, BotLodLevel level, BAPEntry* entry)
{
    PlanInterpreter* interpreter = interpreterFor(vehicleKind);
    return interpreter ? interpreter->removeEntry(level, entry) : 0;
}

int AISettings::activateDefaultInterpreter(int vehicleKind, BAPStatementType type, BotLodLevel level)
{
    PlanInterpreter* interpreter = interpreterFor(vehicleKind);
    return interpreter ? interpreter->activateEntry(type, level) : 0;
}

void AISettings::setBasicBotWeights(float* weights)
{
    // The bots keep them; the settings keep nothing.
    BotDefaults::basicWeights = weights;
}

void AISettings::setWorldMapSize(float x, float z)
{
    // Written as a negated range so that a NaN, which fails every comparison, is refused as well.
    // Both sizes are tested before either is stored, so a bad z cannot leave a new x behind.
    for (const float size : {x, z})
        if (!(size >= 0.0f && size <= kMaxWorldMapSize)) {
            mox2::Debug(mox2::DT_Warning, __FILE__, __LINE__, "")
                << "aiSettings.setWorldMapSize " << x << " " << z << " refused: each size lies in 0 to "
                << kMaxWorldMapSize;
            return;
        }
    m_worldMapSizeX = x;
    m_worldMapSizeZ = z;
}

void AISettings::setViewDistance(float distance)
{
    m_viewDistance = distance;
    // Bots that exist now get the distance pushed to their players; deactivated bots and those
    // without a player are passed over.
    if (IBotManager* bots = IBotManager::instance)
        for (unsigned i = 0; i < bots->getBotCount(); ++i)
            if (Bot* bot = bots->getBot(i); bot && !bot->isDeactivated() && bot->getPlayer())
                bot->getPlayer()->setViewDistance(distance);
    // The detail distance follows, bounded by the one it was made with.
    if (AILODManager* lod = AILODManager::m_instance) {
        const float basic = lod->getBasicLODDistance();
        const float made = lod->getCreatedBasicLODDistance();
        // With a created distance of 300, a view distance of 200 pulls the detail distance down to
        // 200, and a later 600 brings it back to min(600, 300) = 300, never above the created one.
        if (basic > distance)
            lod->setBasicLODDistance(distance);
        else if (basic < distance && made > basic)
            lod->setBasicLODDistance(std::min(distance, made));
    }
}

// Keeps the pointer and not the weights, so the array must stay alive until it is replaced or
// reset. The result is true even for a side that has no slot.
bool AISettings::setStandardPersonality(float* weights, int side)
{
    const int i = sideIndex(side);
    if (i >= 0)
        m_standardPersonalities[i] = weights;
    return true;
}

bool AISettings::setStandardMoralAdmin(BotMoralAdmin* admin, int side)
{
    const int i = sideIndex(side);
    if (i >= 0)
        m_standardMoralAdmins[i] = admin;
    return true;
}

bool AISettings::setRespawnAllowed(int side, bool allowed)
{
    // Both sides' marks are cleared, whichever side is given, so isRespawnAllowed answers true for
    // both until the bots are marked as spawned again.
    m_botsHaveSpawned[0] = m_botsHaveSpawned[1] = false;
    const int i = sideIndex(side);
    if (i < 0)
        return false;
    m_respawnAllowed[i] = allowed;
    return allowed;
}

void AISettings::setNVehiclesTypes(int count)
{
    count = unsetBelowZero(count);
    if (!mox2::consoleValueInRange("aiSettings.setNVehiclesTypes", count, -1, kMaxVehicleTypes))
        return;
    m_nVehicleTypes = count;
    // Kinds already in the table keep their group and new ones start in group 0. An unset count
    // leaves the table alone.
    if (count >= 0)
        m_groupOfKind.resize(static_cast<std::size_t>(count), 0);
}

void AISettings::setVehicle(int vehicleKind, std::string name)
{
    if (!kindIsValid(vehicleKind))
        return;
    // The map copies the name before the list takes it by move; in the other order the key would
    // come from a moved-from string.
    m_vehicleKinds[name] = vehicleKind;
    m_vehicleNames.resize(static_cast<std::size_t>(vehicleKind) + 1);
    m_vehicleNames[static_cast<std::size_t>(vehicleKind)] = std::move(name);
}

void AISettings::createVehicleGroup(const std::string& name)
{
    // The number is the list's length before the push, so the first group is 0 and the second 1,
    // matching the name's place in the list.
    m_groups.emplace(name, static_cast<int>(m_groupNames.size()));
    m_groupNames.push_back(name);
}

// The group must have been created and the count of kinds set beforehand; otherwise the call
// changes nothing.
void AISettings::addVehicleToVehicleGroup(int vehicleKind, std::string group)
{
    const int index = getVehicleGroup(group);
    if (index < 0 || vehicleKind < 0 || static_cast<std::size_t>(vehicleKind) >= m_groupOfKind.size())
        return;
    m_groupOfKind[static_cast<std::size_t>(vehicleKind)] = index;
}

} // namespace vorn::qz::ai
