/*
 * Rates the objects a supporting behaviour could act on and turns them into one urgency and one
 * target per bot. BBSupportRating holds the common course: calculateUrgency checks the slot and
 * the bot's own record and calls the class's fullStep. Except in BBMine, that passes a candidate
 * list, a way of totalling and a rating lambda to rateCandidates, and scales the total by x. The
 * lambda weighs one candidate or answers kLeftOut. The shape given to the constructor decides
 * whether targets exists, whether the bot's own record is required and what a cheap step answers.
 */
#include "game/ai/AIBotBehaviour/behaviours/BBSupport.h"

#include <algorithm>

#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBase/curves/ShapingCurves.h"
#include "game/ai/AIBase/interfaces/IAISettings.h"
#include "game/ai/AIBase/interfaces/IAITimer.h"
#include "game/ai/AIBase/botfaces/BotFiring.h"
#include "game/ai/AIBot/BotMemory.h"
#include "game/ai/AIBot/BotSenses.h"
#include "game/ai/AIBotBehaviour/behaviours/BBFireTerms.h"
#include "game/ai/AIKnowledge/IAIEnvironment.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/InformationPlugIns.h"

namespace vorn::qz::ai {

using mox2::Vec3;
using fireterms::OrderedFactor;

namespace {

constexpr float kLeftOut = -1.0f;

// Without settings, or with a negative count in them, there are no bot slots.
int maxBots() { return IAISettings::instance ? std::max(0, IAISettings::instance->getMaxNBots()) : 0; }

float now() { return IAITimer::instance ? IAITimer::instance->getGameTime() : 0.0f; }

// The two overloads let rateCandidates walk handle lists and spotted objects with the same loop.
AIHandle handleOf(AIHandle h) { return h; }
AIHandle handleOf(const Bot::SpottedObject* so) { return so->handle; }

// Null when the record lacks the view, so the lambdas test the result before they rate.
IPIPhysical* physicalOf(Information* info) { return static_cast<IPIPhysical*>(info->getPlugIn(IPTPhysical)); }
IPIUnit* unitOf(Information* info) { return static_cast<IPIUnit*>(info->getPlugIn(IPTUnit)); }

// At least half a metre, as the fire terms measure it: a candidate at the
// bot's own position would otherwise rate infinitely.
float distance(Information* own, Information* info)
{
    return std::max((info->getPosition() - own->getPosition()).length(), 0.5f);
}

// A strength table that does not reach the type counts as 0, which BBCombatMovement takes as
// harmless as long as its threshold is above 0.
float strengthAgainst(IPIUnit* unit, int type)
{
    if (type < 0 || static_cast<std::size_t>(type) >= unit->m_battleStrengths.size())
        return 0.0f;
    return unit->m_battleStrengths[static_cast<std::size_t>(type)];
}

using Found = IAIEnvironment::Handles;

// Taking the query as a member pointer lets the missing environment be handled once: the list is
// then empty and rates to a total of 0.
Found environmentList(void (IAIEnvironment::*query)(Found&, Bot*) const, Bot* bot)
{
    Found out;
    if (IAIEnvironment* environment = IAIEnvironment::instance)
        (environment->*query)(out, bot);
    return out;
}

// Also empty without a record of the bot's own, since the query is made around its position.
Found environmentListAt(void (IAIEnvironment::*query)(Found&, const Vec3&, Bot*) const, Bot* bot, Information* own)
{
    Found out;
    if (IAIEnvironment* environment = IAIEnvironment::instance; environment && own)
        (environment->*query)(out, own->getPosition(), bot);
    return out;
}

} // namespace

// ------------------------------------------------------------ Shared shape

BBSupportRating::BBSupportRating(unsigned char id, unsigned char group, PlanGenerator* generator,
                                 std::list<unsigned char> codes, UrgeCurve* curve, float* weights_, Shape shape)
    : BotBehaviour(weights_, curve, maxBots()), m_shape(shape)
{
    codeList.insert(codeList.end(), codes.begin(), codes.end());
    behaviourId = id;
    evaluationGroup = group;
    planGenerator = generator;
    // rateCandidates writes targets[i] unchecked, so a class that calls it needs this flag set.
    // The -1 stands for no target chosen yet.
    if (shape.targets) {
        targets = new std::int32_t[static_cast<std::size_t>(getNBots())];
        std::fill_n(targets, getNBots(), -1);
    }
}

BBSupportRating::~BBSupportRating()
{
    delete[] targets;
    // The base destructor runs after this one, so the freed pointer is cleared before it does.
    targets = nullptr;
}

float BBSupportRating::calculateUrgency(Bot* bot, bool full, float x)
{
    const int i = slot(bot);
    if (i < 0)
        return 0.0f;
    // cheapZero clears the stored urgency as well, not just the answer. Without it the last full
    // result stands until the next full step.
    if (!full)
        return m_shape.cheapZero ? urgencies[i] = 0.0f : urgencies[i];
    Information* own = resolveInformation(bot->getCurrentEquipment());
    // needsOwn is what lets a fullStep use own without a null test. A class that leaves it unset
    // must be ready for a null own.
    urgencies[i] = !own && m_shape.needsOwn ? 0.0f : fullStep(bot, i, own, x);
    return urgencies[i];
}

// Ratings of 2, 3 and 1 show the modes. Best totals 3 and Sum 6, both with the second candidate as
// target; RunningSum compares 2, 5 and 6, so the target moves on to the last candidate and the
// total is 6. If nothing rates above 0, the total is 0 and targets[i] keeps its earlier value, so
// the target means something only together with an urgency.
template <class Candidates, class Rate>
BBSupportRating::Outcome BBSupportRating::rateCandidates(Bot* bot, int i, const Candidates& candidates, Total total,
                                                         Rate rate)
{
    OrderedFactor orders(bot, behaviourId);
    Outcome outcome;
    float best = 0.0f, sum = 0.0f;
    for (const auto& candidate : candidates) {
        const AIHandle h = handleOf(candidate);
        Information* info = resolveInformation(h);
        if (!info)
            continue;
        // Counted before the rating, so candidates the lambda leaves out are included. BBIndirect
        // builds on this number.
        ++outcome.resolved;
        const float r = rate(h, info, orders);
        // Any negative rating drops the candidate, not only kLeftOut. A rating of 0 passes but
        // cannot move the target.
        if (r < 0.0f)
            continue;
        sum += r;
        const float score = total == Total::RunningSum ? sum : r;
        if (score > best) {
            best = score;
            targets[i] = static_cast<std::int32_t>(h);
        }
    }
    // unlisted() is read after the loop, when the lambda has put its candidates through orders. It
    // scales the total as a whole and has no say in the choice of target.
    outcome.total = (total == Total::Sum ? sum : best) * orders.unlisted();
    return outcome;
}

// ------------------------------------------------------- BBCombatMovement

BBCombatMovement::BBCombatMovement(unsigned char id, unsigned char group, PlanGenerator* generator,
                                   std::list<unsigned char> codes, UrgeCurve* curve, float* weights_)
    : BBSupportRating(id, group, generator, std::move(codes), curve, weights_, Shape())
{
}

float BBCombatMovement::fullStep(Bot* bot, int i, Information* own, float x)
{
    IPIPhysical* ownPhysical = physicalOf(own);
    BotFiring* shooter = bot->firing();
    if (!ownPhysical || !shooter)
        return 0.0f; // nothing to weigh the enemies against
    const int ownType = ownPhysical->getStrengthType();
    const auto harmless = static_cast<float>(shooter->getHarmlessThrsh());
    Vec3 at = own->getPosition();
    const Outcome outcome =
        rateCandidates(bot, i, bot->getSpottedEnemyObjects(), Total::Best,
                       [&](AIHandle h, Information* info, OrderedFactor& orders) {
                           IPIUnit* unit = unitOf(info);
                           IPIPhysical* physical = physicalOf(info);
                           // The strength must be strictly below the threshold; an enemy exactly
                           // at it is left out.
                           if (!hasType(info->m_types, ITUnit) || !unit || !physical ||
                               !(strengthAgainst(unit, ownType) < harmless))
                               return kLeftOut;
                           // An armour ratio of 1.5 leaves 0.5, which a basic temperature of 10
                           // turns into 5 before orders. A ratio below 1 makes the rating negative
                           // for a positive temperature, and rateCandidates then skips the enemy.
                           return (physical->getArmour(at) / physical->getBestArmour() - 1.0f) * info->m_basicTemp *
                                  orders(h);
                       });
    return x * outcome.total;
}

// ----------------------------------------------------------- BBExplosives

BBExplosives::BBExplosives(unsigned char id, unsigned char group, PlanGenerator* generator, UrgeCurve* curve,
                           float* weights_)
    : BBSupportRating(id, group, generator, {}, curve, weights_, Shape())
{
}

float BBExplosives::fullStep(Bot* bot, int i, Information* own, float x)
{
    // Read once, so the ammunition of all candidates is judged at the same moment.
    const float time = now();
    const Outcome outcome =
        rateCandidates(bot, i, bot->getSpottedEnemyObjects(), Total::Sum,
                       [&](AIHandle h, Information* info, OrderedFactor& orders) {
                           const std::uint32_t types = info->m_types;
                           IPIPhysical* physical = physicalOf(info);
                           IPIUnit* unit = unitOf(info);
                           // The filter comes before orders(h), so an enemy that does not qualify
                           // is not put through the orders.
                           if (!(hasType(types, ITUnit) || hasType(types, ITStructure)) ||
                               hasType(types, ITLowPriority) || hasType(types, ITBiological) || !physical || !unit)
                               return kLeftOut;
                           // The same enemy at 10 m rates twice what it does at 20 m, and the
                           // half-metre floor limits the gain from closeness to a factor of 2.
                           // Under Total::Sum several enemies add to the urgency while the best
                           // one alone is the target.
                           return SCurve::calculate(physical->getHealth()) * info->m_basicTemp * orders(h) *
                                  SCurve::calculate(unit->getAmmo(time)) / distance(own, info);
                       });
    return x * outcome.total;
}

// ------------------------------------------------------------- BBIndirect

BBIndirect::BBIndirect(unsigned char id, unsigned char group, PlanGenerator* generator, float* scale,
                       UrgeCurve* curve, float* weights_)
    : BBSupportRating(id, group, generator, {}, curve, weights_, {true, false, false}), urgencyScale(scale)
{
}

float BBIndirect::fullStep(Bot* bot, int i, Information*, float x)
{
    const Outcome outcome = rateCandidates(bot, i, environmentList(&IAIEnvironment::getRadioedObjects, bot),
                                           Total::Best, [](AIHandle h, Information* info, OrderedFactor& orders) {
                                               return info->m_basicTemp * orders(h);
                                           });
    // Each report makes the next more pressing.
    float m = 0.90909094f;
    // One resolved report brings the factor to 1, two to 1.1 and three to 1.21. With no report it
    // stays at 0.909, but the total is 0 then anyway.
    for (int k = 0; k < outcome.resolved; ++k)
        m *= 1.1f;
    // A total of 0.5 with three reports and a scale of 1 gives 0.605. The cap applies before x, so
    // x can still lift the result over 1. The scale is read through its pointer at each full step
    // and must be neither null nor 0.
    return x * std::min(1.0f, outcome.total * m / *urgencyScale);
}

// --------------------------------------------------------------- BBManWpn

BBManWpn::BBManWpn(unsigned char id, unsigned char group, PlanGenerator* generator, UrgeCurve* curve,
                   float* weights_)
    : BBSupportRating(id, group, generator, {}, curve, weights_, {true, true, true})
{
}

float BBManWpn::fullStep(Bot* bot, int i, Information* own, float x)
{
    // Every weapon on the order list counts, however many came before.
    const bool ordered = bot->isOrderedBehaviour(behaviourId) && bot->isTakingOrders();
    // Null unless the bot is taking orders for this behaviour, so the lambda needs one test for
    // both conditions.
    const Bot::Handles* listed = ordered ? &bot->getOrderList(behaviourId) : nullptr;
    const Outcome outcome =
        rateCandidates(bot, i, environmentListAt(&IAIEnvironment::getFixedWeapons, bot, own), Total::RunningSum,
                       [&](AIHandle h, Information* info, OrderedFactor& orders) {
                           const std::uint32_t types = info->m_types;
                           IPIPhysical* physical = physicalOf(info);
                           if (!hasType(types, ITFixed) || !hasType(types, ITUnmanned) || hasType(types, ITUnit) ||
                               !physical)
                               return kLeftOut;
                           // The list is searched here instead of calling orders(h), and each
                           // listed weapon gets the same factor(); the others keep 1.
                           const bool boosted =
                               listed && std::find(listed->begin(), listed->end(), h) != listed->end();
                           return SCurve::calculate(physical->getHealth()) * info->m_basicTemp *
                                  (boosted ? orders.factor() : 1.0f) / distance(own, info);
                       });
    return x * outcome.total;
}

// ----------------------------------------------------------------- BBMine

BBMine::BBMine(unsigned char id, unsigned char group, PlanGenerator* generator, UrgeCurve* curve, float* weights_)
    : BBSupportRating(id, group, generator, {}, curve, weights_, {false, false, true})
{
}

// Every ordered mine rates 0, so nothing is ever urgent or chosen.
float BBMine::fullStep(Bot*, int, Information*, float) { return 0.0f; }

// ---------------------------------------------------------------- BBRadio

BBRadio::BBRadio(unsigned char id, unsigned char group, PlanGenerator* generator, UrgeCurve* curve, float* weights_)
    : BBSupportRating(id, group, generator, {}, curve, weights_, {true, false, false})
{
}

float BBRadio::fullStep(Bot* bot, int i, Information*, float x)
{
    // There is no type filter: each spotted enemy that still resolves is rated by temperature and
    // orders, and the sum lets several enemies press more than one.
    const Outcome outcome = rateCandidates(bot, i, bot->getSpottedEnemyObjects(), Total::Sum,
                                           [](AIHandle h, Information* info, OrderedFactor& orders) {
                                               return info->m_basicTemp * orders(h);
                                           });
    return x * outcome.total;
}

// --------------------------------------------------------------- BBRepair

BBRepair::BBRepair(unsigned char id, unsigned char group, PlanGenerator* generator, UrgeCurve* curve,
                   float* weights_)
    : BBSupportRating(id, group, generator, {}, curve, weights_, Shape())
{
}

float BBRepair::fullStep(Bot* bot, int i, Information* own, float x)
{
    const Outcome outcome =
        rateCandidates(bot, i, environmentListAt(&IAIEnvironment::getFriendlyObjects, bot, own), Total::Sum,
                       [&](AIHandle h, Information* info, OrderedFactor& orders) {
                           const std::uint32_t types = info->m_types;
                           IPIPhysical* physical = physicalOf(info);
                           // An object at full health is left out, so only damaged ones add to the
                           // sum.
                           if (hasType(types, ITUnit) || hasType(types, ITStructure) || hasType(types, ITLowPriority) ||
                               hasType(types, ITBiological) || !physical || !(physical->getHealth() < 1.0f))
                               return kLeftOut;
                           // The health curve stands in the divisor here, where BBExplosives
                           // multiplies by it: half the curve value doubles the rating.
                           return info->m_basicTemp * orders(h) /
                                  (distance(own, info) * SCurve::calculate(physical->getHealth()));
                       });
    return x * outcome.total;
}

// ------------------------------------------------------------- BBResupply

BBResupply::BBResupply(unsigned char id, unsigned char group, PlanGenerator* generator, std::list<unsigned char> codes,
                       UrgeCurve* curve, float* weights_)
    : BBSupportRating(id, group, generator, std::move(codes), curve, weights_, Shape())
{
}

float BBResupply::fullStep(Bot* bot, int i, Information* own, float x)
{
    // The type constants are bit numbers. The mask drops other types, such as ITUnit, which bot
    // and supply may share without belonging to the same domain.
    constexpr std::uint32_t kDomains = (1u << ITAir) | (1u << ITGround) | (1u << ITNaval) | (1u << ITBiological);
    // With none of the four bits set, no supply passes the test below and the total is 0.
    const std::uint32_t ownDomains = own->m_types & kDomains;
    const float time = now();
    const Outcome outcome =
        rateCandidates(bot, i, environmentList(&IAIEnvironment::getSuppliesNRepairs, bot), Total::Best,
                       [&](AIHandle h, Information* info, OrderedFactor& orders) {
                           IPIPhysical* physical = physicalOf(info);
                           IPIUnit* unit = unitOf(info);
                           if (!(info->m_types & ownDomains) || !physical || !unit)
                               return kLeftOut;
                           // Health and ammunition are those of the supply, not of the bot. Curve
                           // values of 0.5 and 0.8 at 10 m give 1 / (0.5 * 0.8 * 10) = 0.25 before
                           // orders. Total::Best takes the highest such rating, so a larger number
                           // of supplies does not raise the urgency by itself.
                           return orders(h) / (SCurve::calculate(physical->getHealth()) *
                                                      SCurve::calculate(unit->getAmmo(time)) * distance(own, info));
                       });
    return x * outcome.total;
}

} // namespace vorn::qz::ai
