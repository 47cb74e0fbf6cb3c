/*
 * Picks one unseen enemy for the bot to roam towards. A full step walks the enemies the
 * environment lists, gives each a heat from its own record and those of its secondary objects, and
 * enters it in two of eight sectors; the candidate of the hottest sector goes to targets and the
 * pattern is started. The summed heat and the orders decide only whether there is anything to roam
 * for, as the urgency is fixed. Apart from a bot without a slot, each way out without a target
 * goes through stopKind.
 */
#include "game/ai/AIBotBehaviour/behaviours/BBRoam.h"

#include <cstdint>

#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBotBehaviour/behaviours/DangerObject.h"
#include "game/ai/AIBotBehaviour/behaviours/KindParts.h"
#include "game/ai/AIBotBehaviour/behaviours/Quadrants.h"
#include "game/ai/AIBotBehaviour/behaviours/VehicleUrgency.h"
#include "game/ai/AIBotBehaviour/patterns/BBPRoam.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/IAIEnvironment.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/InformationPlugIn.h"

namespace vorn::qz::ai {

using mox2::Vec3;

namespace {

constexpr float kRoamUrgency = 0.8f;

// What an occupied record adds: its temperature, times its battle strength
// for the type when weighted.
float occupiedHeat(Information* info, bool weighted, int type)
{
    if (!vehicle::isOccupied(info))
        return 0.0f;
    return weighted ? info->m_temperature * quadrants::battleStrength(info, type) : info->m_temperature;
}

} // namespace

BBRoam::BBRoam(unsigned char id, unsigned char evaluationGroup, BBPRoam* pattern, std::list<unsigned char> codes,
               UrgeCurve* curve, float* weights)
    : BotBehaviour(weights, curve, parts::maxBots()),
      m_pattern(pattern)
{
    setUpKind(*this, id, evaluationGroup, pattern, codes);
}

BBRoam::~BBRoam() { delete[] targets; }

float BBRoam::calculateUrgency(Bot* bot, bool full, float)
{
    const int i = slot(bot);
    if (i < 0)
        return 0.0f;
    IAIEnvironment* environment = IAIEnvironment::instance;
    // A step that is not full does not repeat the last urgency; it takes the same way out as a
    // missing pattern.
    if (!full || !m_pattern || !environment)
        return stopKind(*this, bot, i);

    Information* own = resolveInformation(bot->getCurrentEquipment());
    auto* physical = own ? static_cast<IPIPhysical*>(own->getPlugIn(IPTPhysical)) : nullptr;
    if (!physical)
        return stopKind(*this, bot, i);
    const Vec3 p = own->getPosition();
    const int ownType = physical->getStrengthType();
    const int side = bot->getSide();
    IAIEnvironment::Handles enemies;
    environment->getEnemyObjects(enemies, bot, -1.0f);

    targets[i] = -1;
    float strongest[8] = {};
    std::int32_t candidate[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    float total = 0.0f;
    for (const AIHandle h : enemies) {
        if (bot->getSpottedObjectFromHandle(h))
            continue;
        Information* e = resolveInformation(h);
        if (!e)
            continue;
        // Settled once from the enemy's own record and applied to its secondary objects too, even
        // where those have no unit view.
        const bool weighted = e->getPlugIn(IPTUnit) != nullptr;
        float s = occupiedHeat(e, weighted, ownType);
        if (AIObject* object = e->m_object) {
            int it = object->getFirstSecondaryObjectIterator();
            for (AIObject* x = object->getFirstSecondaryObject(it); x; x = object->getSecondaryObject(it)) {
                Information* secondary = resolveInformation(static_cast<std::uint32_t>(x->getInformation(side)));
                // The first secondary object without a record for this side ends the walk, so
                // those after it add nothing.
                if (!secondary)
                    break;
                s += occupiedHeat(secondary, weighted, ownType);
            }
        }
        total += s;
        // The roam numbers its sectors its own way, as the danger sectors.
        const DangerSectors sectors = dangerSectors(e->getPosition() - p);
        // Strictly greater, so the first of equally hot enemies keeps the sector. Heats of 3 and 5
        // in one sector leave the 5 as candidate, while total gets 8: it counts each enemy once
        // although the enemy enters two sectors.
        for (const int k : {sectors.axis, sectors.diagonal})
            if (s > strongest[k]) {
                strongest[k] = s;
                candidate[k] = static_cast<std::int32_t>(h);
            }
    }
    if (total <= 0.0f)
        return stopKind(*this, bot, i);
    // Only the sign of total matters from here on, so orders can stop the roam but not make it
    // more urgent.
    if (parts::ordered(bot, behaviourId)) {
        total *= parts::orderStrength(bot);
        if (total <= 0.0f)
            return stopKind(*this, bot, i);
    }

    // Equal sectors are settled by coin draws, in sector order.
    float best = 0.0f;
    // Empty sectors tie with the starting best of 0 and may write a target of -1, but a total
    // above 0 means that some sector is hotter and overwrites it. Of three equal sectors the first
    // two win a quarter of the time each and the last one half.
    for (int k = 0; k < 8; ++k) {
        if (strongest[k] > best || (strongest[k] == best && quadrants::drawUniform() > 0.5f)) {
            best = strongest[k];
            targets[i] = candidate[k];
        }
    }

    // Asked before init, so it is set when the pattern starts and not on each step it goes on
    // running.
    targetChanged[i] = !m_pattern->isInitiated(bot);
    // The casts are unchecked, so the roam type must agree with the pattern's real class.
    switch (m_pattern->getRoamType()) {
    case 1:
        static_cast<BBPRoam2d*>(m_pattern)->init(bot, p);
        break;
    case 2:
        static_cast<BBPRoam3d*>(m_pattern)->init(static_cast<std::uint32_t>(targets[i]), bot);
        break;
    default:
        break;
    }
    urgencies[i] = kRoamUrgency;
    return kRoamUrgency;
}

} // namespace vorn::qz::ai
