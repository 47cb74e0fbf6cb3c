/*
 * Decides how an artillery driver reacts to enemies, depending on whether somebody sits in the
 * vehicle's first secondary position. With a gunner there, the large-bore component does the
 * evaluation on the gunner's record and its urgency is passed on. Without one, the unarmed
 * component rates nearby threats by strength and closeness; it adds the result to the bot's fire
 * inclination but returns an urgency of 0. The driver registers itself with the pattern, so
 * feedback requests arrive here and are forwarded to the large-bore component that holds the
 * records.
 */
#include "game/ai/AIBotBehaviour/behaviours/BBFireDriver.h"

#include <algorithm>

#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBase/interfaces/IAISettings.h"
#include "game/ai/AIBase/botfaces/BotFiring.h"
#include "game/ai/AIBot/BotSenses.h"
#include "game/ai/AIBotBehaviour/behaviours/BBFireLargeBore.h"
#include "game/ai/AIBotBehaviour/behaviours/BBFireTerms.h"
#include "game/ai/AIKnowledge/AIObjectPlugIns.h"
#include "game/ai/AIKnowledge/BotOccupancy.h"
#include "game/ai/AIKnowledge/InformationPlugIns.h"

namespace vorn::qz::ai {

using mox2::Vec3;
using namespace fireterms;

namespace {

constexpr float kThreatRadius = 250.0f;
constexpr float kHarmlessShare = 0.33f;

// Returns 0 without settings or for a negative limit, so the arrays sized from it never get a
// negative length.
int maxBots() { return IAISettings::instance ? std::max(0, IAISettings::instance->getMaxNBots()) : 0; }

// Whether somebody sits at the position behind the record's unit view.
bool seated(Information* position)
{
    // Follows the chain from position to unit view, record, object and unit; a null at any link
    // counts as an empty seat.
    auto* unitView = view<IPIUnit>(position, IPTUnit);
    Information* record = unitView ? unitView->m_information : nullptr;
    AIObject* object = record ? record->m_object : nullptr;
    auto* unit = object ? static_cast<AIObjectUnit*>(object->getPlugIn(AIOUnit)) : nullptr;
    return unit && unit->isOccupied();
}

} // namespace

// ---------------------------------------------------------- BBFireUnarmed

BBFireUnarmed::BBFireUnarmed(unsigned char id, unsigned char group) : BotBehaviour(nullptr, nullptr, maxBots())
{
    behaviourId = id;
    evaluationGroup = group;
    const auto n = static_cast<std::size_t>(getNBots());
    targets = new std::int32_t[n];
    // -1 marks a slot without a target, so the first full step has no held target to favour.
    std::fill_n(targets, n, -1);
    threatUrgencies = new float[n]();
}

BBFireUnarmed::~BBFireUnarmed()
{
    delete[] targets;
    targets = nullptr;
    delete[] threatUrgencies;
}

// Returns 0 on every path, so this component never asks to fire by itself. Its result is the
// stored threat urgency and what it adds to the bot's fire inclination.
float BBFireUnarmed::calculateUrgency(Bot* bot, bool full, float weight)
{
    const int i = slot(bot);
    if (i < 0)
        return 0.0f;
    // Leaves targets[i] untouched but zeroes the stored urgency, so a later recheck adds nothing
    // even if the old target still resolves.
    auto calm = [&](bool kept) {
        targetChanged[i] = kept ? 0 : 1;
        bot->setFiringTarget(kNoHandle);
        threatUrgencies[i] = 0.0f;
        return 0.0f;
    };
    if (!full) {
        // A recheck only asks whether the stored target still exists; if so, the last full rating
        // is added to the inclination again without being recomputed.
        if (!resolveInformation(static_cast<AIHandle>(targets[i])))
            return calm(false);
        targetChanged[i] = 0;
        bot->addToFireInclination(threatUrgencies[i]);
        return 0.0f;
    }
    BotFiring* shooter = bot->firing();
    Information* own = resolveInformation(bot->getCurrentEquipment());
    const int ownType = strengthTypeOf(own);
    if (!shooter || ownType < 0)
        return calm(false); // nothing to weigh the threats against
    const int side = bot->getSide();
    const float now = gameTime();
    const Vec3 p = own->getPosition();
    const bool mayLeave = view<IPIMobile>(own, IPTMobile) != nullptr;
    const float* armour = IAISettings::instance ? IAISettings::instance->getArmourClassValues() : nullptr;
    AIStrategicArea* area = orderedArea(bot, side);
    const float P0 = areaFactor(area, p);
    const auto harmless = static_cast<float>(shooter->getHarmlessThrsh());
    OrderedFactor O(bot, behaviourId);
    MainChoice choice(targets[i]);

    for (Bot::SpottedObject* so : bot->getSpottedEnemyObjects()) {
        const AIHandle h = so->handle;
        Information* info = resolveInformation(h);
        if (!passesFilter(info, side, nullptr, i, h, now))
            continue;
        const TargetGeometry g = targetGeometry(info, side, p, so->worldPoint, false);
        // A target at exactly 250 still counts; anything farther is dropped before its crew is
        // examined.
        if (g.distance > kThreatRadius)
            continue;
        const float S = lostSightFactor(*so, now);
        // A listed object is counted here; the factors below count on.
        O.count(h);
        const float P = positionFactor(P0, mayLeave, area, g.t);
        // The divisor is 0.3 times the distance, with a floor of 0.1: a target at 100 is divided
        // by 30, one at 10 by 3. The floor applies below about 0.33 and prevents a division by
        // zero at the bot's own position.
        const float K = std::max(0.1f, g.distance * 1.5f * 0.2f);
        const int type = strengthTypeOf(info);
        float score;
        if (hasType(info->m_types, ITTargetTemperature)) {
            score = armourOf(armour, type) * info->m_basicTemp * O(h) * P * S / K;
        } else {
            if (!view<IPIUnit>(info, IPTUnit) || !vehicleOccupied(h, side))
                continue;
            // An unarmed bot adds no strength of its own to the crew's value.
            const CrewValue crew = crewValue(info, h, side, nullptr, ownType, armour, P, O);
            // The position and order factors were already passed to crewValue, so multiplying by P
            // or O again would count them twice.
            score = crew.value * S / K;
            if (crew.threat <= harmless)
                score *= kHarmlessShare;
        }
        // No weapon is involved, so -1 is offered in its place.
        choice.offer(h, score, -1);
    }
    const float R = radioFactor(i);
    if (!(choice.best > 0.0f))
        return calm(choice.kept);
    // settle needs a weapon variable to work on; this one is discarded afterwards.
    std::int32_t noWeapon = -1;
    choice.settle(targets[i], noWeapon);
    const float best = choice.best * O.unlisted();
    targetChanged[i] = choice.kept ? 0 : 1;
    // Stored so that the rechecks until the next full step can repeat the same contribution.
    threatUrgencies[i] = fireUrgency(best, R, weight);
    bot->addToFireInclination(threatUrgencies[i]);
    return 0.0f;
}

// -------------------------------------------------- BBFireArtilleryDriver

BBFireArtilleryDriver::BBFireArtilleryDriver(unsigned char id, unsigned char group, BBPFire* pattern,
                                             std::list<unsigned char> codes, UrgeCurve* curve, float* weights_)
    : BotBehaviour(weights_, curve, maxBots()), unarmed(new BBFireUnarmed(id, group)),
      largeBore(new BBFireLargeBore(id, group, pattern, codes, curve, weights_, false))
{
    // Both components were built in the initialiser list with the same id and group, so the three
    // objects agree on their identity.
    codeList.insert(codeList.end(), codes.begin(), codes.end());
    behaviourId = id;
    evaluationGroup = group;
    planGenerator = pattern;
    const auto n = static_cast<std::size_t>(getNBots());
    targets = new std::int32_t[n];
    std::fill_n(targets, n, -1);
    // The large-bore component registered first; the driver feeds the
    // pattern from now on.
    if (pattern)
        pattern->setUrgencyGenerator(this);
}

// Both components are owned and deleted here; the pattern is not.
BBFireArtilleryDriver::~BBFireArtilleryDriver()
{
    delete[] targets;
    targets = nullptr;
    delete unarmed;
    delete largeBore;
}

// The pattern asks its registered source, which is the driver, but the records belong to the
// large-bore component.
BBPFeedback* BBFireArtilleryDriver::getBBPFeedback(int bot, unsigned int handle)
{
    return largeBore->getBBPFeedback(bot, handle);
}

// The seat is checked on every call, so control can pass from one component to the other even
// between full steps. The component that is not chosen is not called and keeps its earlier state.
float BBFireArtilleryDriver::calculateUrgency(Bot* bot, bool full, float weight)
{
    const int i = slot(bot);
    if (i < 0)
        return 0.0f;
    Information* vehicle = resolveInformation(bot->getCurrentEquipment());
    Information* gunner = firstSecondaryRecord(vehicle, bot->getSide());
    // A position that does not resolve counts as empty.
    if (seated(gunner)) {
        // The gunner's record supplies the firing position, while mobility comes from the vehicle
        // the driver controls.
        urgencies[i] = largeBore->calculateUrgency(bot, full, weight, gunner, view<IPIMobile>(vehicle, IPTMobile));
        targetChanged[i] = largeBore->hasChangedTarget(bot) ? 1 : 0;
    } else {
        targetChanged[i] = 0;
        // This stores 0, since the unarmed component reports its threat through the inclination
        // alone.
        urgencies[i] = unarmed->calculateUrgency(bot, full, weight);
    }
    return urgencies[i];
}

} // namespace vorn::qz::ai
