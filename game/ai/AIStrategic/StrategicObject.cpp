/*
 * Keeps what both sides know and hold of one object on the strategic map: its place, its status
 * and the bots tied to it. Per-side state sits in arrays of two, indexed by side - 1, so methods
 * that take a side check it before they index. Bot ids are listed as available for attack or
 * defence, checked by bookBot before they are taken, and tracked separately as assigned and as
 * present. Giving assigned bots back goes through the side's ISAI, not through the set directly.
 * Ownership is held apart from the status, which can lag behind it until resetStatus copies it
 * over.
 */
#include "game/ai/AIStrategic/StrategicObject.h"

#include <utility>

#include "core/math/Random.h"
#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBase/interfaces/IAIMain.h"
#include "game/ai/AIBase/interfaces/IAISettings.h"
#include "game/ai/AIBase/interfaces/IBotManager.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/InformationPlugIn.h"
#include "game/ai/AIStrategicMap/EnemyStatistics.h"

namespace vorn::qz::ai {

namespace {

const mox2::Pos2 kNowhere;

ISAI* saiOf(int side)
{
    return IAIMain::instance ? IAIMain::instance->getSAI(side) : nullptr;
}

} // namespace

StrategicObject::StrategicObject(float basicTemperature)
    : m_basicTemperature(basicTemperature), m_temperature{basicTemperature, basicTemperature},
      m_nonUnitTemperature{basicTemperature, basicTemperature}
{
    for (int i = 0; i < 2; ++i) {
        m_battleStatistics[i] = std::make_unique<EnemyStatistics>();
        m_strategicStatistics[i] = std::make_unique<EnemyStatistics>();
    }
}

// Defaulted here, where EnemyStatistics is a complete type, because unique_ptr needs that to
// delete the statistics.
StrategicObject::~StrategicObject() = default;

const mox2::Pos2& StrategicObject::getPosition(int side) const
{
    return validSide(side) ? m_position[side - 1] : kNowhere;
}

void StrategicObject::setPosition(int side, const mox2::Pos2& p)
{
    if (validSide(side))
        m_position[side - 1] = p;
}

float StrategicObject::getXExtent(int side) const
{
    return validSide(side) ? 2.0f * m_radius[side - 1] : 0.0f;
}

float StrategicObject::getYExtent(int side) const
{
    return validSide(side) ? 2.0f * m_radius[side - 1] : 0.0f;
}

// With position 100, radius 50 and scale 0.8 the extent is 100, so a draw from 0 to 1 puts x
// between 50 and 130, not 150. For a bad side out stays as it was.
void StrategicObject::randomizePos(int side, float scale, mox2::Vec2& out)
{
    if (!validSide(side))
        return;
    const mox2::Pos2& p = m_position[side - 1];
    // x is drawn before y. A scale below 1 narrows the draw from the low
    // corner only, so the points lean that way, alike for both sides.
    const float x = getXExtent(side);
    const float r1 = mox2::uniformFromRaw(mox2::Rand.getRaw());
    out.x = p.x + x * r1 * scale - x * 0.5f;
    const float y = getYExtent(side);
    const float r2 = mox2::uniformFromRaw(mox2::Rand.getRaw());
    out.y = p.y + y * r2 * scale - y * 0.5f;
}

// With no strength on either side the ratio is not consulted, and the object counts as fully
// secure.
float StrategicObject::getSecurity(int side)
{
    if (!validSide(side))
        return 1.0f;
    const int i = side - 1;
    return m_friendStrength[i] + m_enemyStrength[i] > 0.0f ? m_friendRatio[i] : 1.0f;
}

void StrategicObject::setSide(int side)
{
    if (side == 1) {
        m_status[0] = m_ownerStatus[0] = Status::Owned;
        m_status[1] = m_ownerStatus[1] = Status::Hostile;
    } else if (side == 2) {
        m_status[0] = m_ownerStatus[0] = Status::Hostile;
        m_status[1] = m_ownerStatus[1] = Status::Owned;
    } else {
        // The status follows at the next update or resetStatus.
        m_ownerStatus[0] = m_ownerStatus[1] = Status::Neutral;
    }
}

// Reads the owner status, not m_status. After setSide(1) and then setSide(0) it returns 0 at once,
// although m_status[0] is still Owned until the status is brought up to date.
int StrategicObject::getSide() const
{
    if (m_ownerStatus[0] == Status::Owned)
        return 1;
    if (m_ownerStatus[1] == Status::Owned)
        return 2;
    return 0;
}

void StrategicObject::resetStatus()
{
    m_status[0] = m_ownerStatus[0];
    m_status[1] = m_ownerStatus[1];
}

// For a bad side callers get a spare set, emptied on each such request, so they can insert, erase
// or count without a check of their own and leave no trace in the real sets.
StrategicObject::BotSet& StrategicObject::set(BotSet (&sets)[2], int side)
{
    if (validSide(side))
        return sets[side - 1];
    m_noBots.clear();
    return m_noBots;
}

bool StrategicObject::registerAvailableAttacker(int bot, int side)
{
    set(m_availableAttackers, side).insert(bot);
    return true;
}

bool StrategicObject::registerAvailableDefender(int bot, int side)
{
    set(m_availableDefenders, side).insert(bot);
    return true;
}

bool StrategicObject::unregisterAvailableAttacker(int bot, int side)
{
    return set(m_availableAttackers, side).erase(bot) != 0;
}

bool StrategicObject::unregisterAvailableDefender(int bot, int side)
{
    return set(m_availableDefenders, side).erase(bot) != 0;
}

bool StrategicObject::unregisterAvailableAttacker(BotIterator& it, int side)
{
    return eraseAt(m_availableAttackers, it, side);
}

bool StrategicObject::unregisterAvailableDefender(BotIterator& it, int side)
{
    return eraseAt(m_availableDefenders, it, side);
}

int StrategicObject::unregisterAllAvailableAttackers(int side)
{
    return static_cast<int>(std::exchange(set(m_availableAttackers, side), {}).size());
}

int StrategicObject::unregisterAllAvailableDefenders(int side)
{
    return static_cast<int>(std::exchange(set(m_availableDefenders, side), {}).size());
}

// On success the iterator already points at the next entry, so a loop must not advance it again.
// On false it has not moved. It has to come from this side's set.
bool StrategicObject::eraseAt(BotSet (&sets)[2], BotIterator& it, int side)
{
    if (!validSide(side) || it == sets[side - 1].end())
        return false;
    it = sets[side - 1].erase(it);
    return true;
}

void StrategicObject::releaseAssignedResources(int side)
{
    if (ISAI* sai = validSide(side) ? saiOf(side) : nullptr)
        sai->releaseUnitsFromObject(m_id, side);
}

// Looks the bot up first, because the side's ISAI is given an iterator into the assigned set, not
// an id. A bot that is not assigned here gives false.
bool StrategicObject::releaseAssignedUnit(int bot, int side)
{
    if (!validSide(side))
        return false;
    BotSet& units = m_assignedUnits[side - 1];
    auto it = units.find(bot);
    if (it == units.end())
        return false;
    ISAI* sai = saiOf(side);
    return sai && sai->releaseUnitFromObject(m_id, it, side);
}

// With 100 wanted, 99 assigned gives 0, 150 gives 1 and 250 gives 2. Wanting nothing counts as
// fully met, which also avoids dividing by 0.
float StrategicObject::getAssignedPartOfWantedStrength(int side) const
{
    if (!validSide(side))
        return 0.0f;
    const std::int32_t wanted = m_wantedStrength[side - 1];
    // Whole quotient on purpose: less than wanted counts as nothing.
    return wanted == 0 ? 1.0f : static_cast<float>(m_assignedStrength[side - 1] / wanted);
}

bool StrategicObject::isPresentUnit(int bot, int side) const
{
    return validSide(side) && m_presentUnits[side - 1].count(bot) != 0;
}

std::pair<StrategicObject::BotIterator, bool> StrategicObject::setAsPresentUnit(int bot, int side)
{
    if (!validSide(side))
        return {set(m_presentUnits, side).end(), false};
    return m_presentUnits[side - 1].insert(bot);
}

StrategicObject::BotIterator StrategicObject::removeAsPresentUnit(int bot, int side)
{
    BotSet& units = set(m_presentUnits, side);
    auto it = units.find(bot);
    return it == units.end() ? units.end() : units.erase(it);
}

void StrategicObject::removeAsPresentUnit(BotIterator& it, int side)
{
    eraseAt(m_presentUnits, it, side);
}

EnemyStatistics* StrategicObject::getBattleStatistics(int side) const
{
    return validSide(side) ? m_battleStatistics[side - 1].get() : nullptr;
}

EnemyStatistics* StrategicObject::getStrategicStatistics(int side) const
{
    return validSide(side) ? m_strategicStatistics[side - 1].get() : nullptr;
}

// Changes nothing: it only tells whether the bot may be taken, and the caller does the assigning.
// The bot must exist and its current equipment must be a unit, and helicopters are refused for
// defence. The iterator is read at once, so it must not be the end.
bool StrategicObject::bookBot(bool attacker, int side, BotIterator& it)
{
    if (!validSide(side))
        return false;
    IBotManager* bots = IBotManager::instance;
    Bot* bot = bots && *it >= 0 ? bots->getBotFromId(static_cast<unsigned>(*it)) : nullptr;
    Information* record = bot ? resolveInformation(bot->getCurrentEquipment()) : nullptr;
    if (!record || !record->hasPlugIn(IPTUnit))
        return false;
    return attacker || !hasType(record->m_types, ITAirHeli);
}

// -1 has all bits set and so lets every group in. It is cleared when the first group is added, as
// otherwise adding a bit would leave it at -1 and restrict nothing.
void StrategicObject::addAllowedVehicleGroup(int group)
{
    if (m_allowedVehicleGroups == -1)
        m_allowedVehicleGroups = 0;
    m_allowedVehicleGroups |= static_cast<std::int32_t>(bit(group));
}

void StrategicObject::addAllowedVehicleGroup(const std::string& name)
{
    if (IAISettings* settings = IAISettings::instance)
        addAllowedVehicleGroup(settings->getVehicleGroup(name));
}

void StrategicObject::addAllowedUnit(int vehicleType)
{
    if (IAISettings* settings = IAISettings::instance)
        addAllowedVehicleGroup(settings->getVehicleGroup(vehicleType));
}

bool StrategicObject::isAllowedUnit(int vehicleType) const
{
    IAISettings* settings = IAISettings::instance;
    return settings && isAllowedVehicleGroup(settings->getVehicleGroup(vehicleType));
}

} // namespace vorn::qz::ai
