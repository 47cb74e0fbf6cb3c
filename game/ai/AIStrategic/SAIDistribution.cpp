// The last stages of a strategic cycle: the strengths held by each role,
// the roles of the free bots, which objects the side defends and attacks,
// and the order in which the chosen objects collect bots.

#include <algorithm>

#include "core/math/Random.h"
#include "game/ai/AIBase/CodeCheckpoints.h"
#include "core/math/FloatToInt.h"
#include "game/ai/AIStrategic/BotViews.h"
#include "game/ai/AIStrategic/SAI.h"
#include "game/ai/AIStrategic/StrategicObjectManager.h"
#include "game/ai/AIStrategic/Strategy.h"
#include "game/ai/AIStrategicMap/SAIMap.h"

namespace vorn::qz::ai {

namespace {

namespace sc = strategycondition;

// Below this a defence need or attack value does not count.
constexpr float kCandidateFloor = 0.1f;
// How close to the last regular candidate a further one must come to be kept as well. This softens
// the cut, so that objects of nearly equal value are not split by it.
constexpr float kDefenceCut = 0.9f;
constexpr float kAttackCut = 0.8f;
// A role holding this much more than its share gives its bots back.
constexpr float kBalance = 1.2f;

// A candidate by object id, with its defence need or its attack value, depending on which
// distribution fills the list.
struct SquareInfo {
    int id;
    float value;
};

// Largest first; equal values by the higher object id.
void sortCandidates(std::vector<SquareInfo>& c)
{
    // Ids differ between objects, so no two candidates compare equal and the same values give the
    // same order each time.
    std::sort(c.begin(), c.end(), [](const SquareInfo& a, const SquareInfo& b) {
        return a.value != b.value ? a.value > b.value : a.id > b.id;
    });
}

StrategicObject* objectOf(int id)
{
    return StrategicObjectManager::getInstance()->getStrategicObject(id);
}

// Strengths are script values kept as floats: held inside 32 bits.
std::int32_t truncated(float v) { return mox2::clampedInt<std::int32_t>(v); }

// Fills the targets one bot at a time, always the one with the smallest
// assigned part first. The part is a whole quotient and is 1 for every
// target while no strength is wanted (units without strategic strengths),
// so ties are the rule: among them the target holding fewer bots comes
// first, then one drawn at random. A fixed order (the lower id) sent every
// bot of a side to one target, and so made which side reached which point
// first a matter of how the level numbered its areas.
void collectingLoop(std::vector<StrategicObject*> targets, int side)
{
    // A snapshot taken when the target enters the heap. It goes stale once the target collects, so
    // the loop builds a new entry, with a new draw, before each return to the heap.
    struct Entry {
        float part;
        int bots;
        std::int32_t draw;
        StrategicObject* object;
    };
    // The standard heap keeps its largest element on top, so the comparison is reversed to bring
    // up the smallest. With parts of 1 and 1 and with 3 and 2 bots, the target with 2 comes first;
    // if it then also holds 3, the draws decide.
    auto later = [](const Entry& a, const Entry& b) {
        if (a.part != b.part)
            return a.part > b.part;
        if (a.bots != b.bots)
            return a.bots > b.bots;
        return a.draw > b.draw;
    };
    auto entry = [side](StrategicObject* o) {
        return Entry{o->getAssignedPartOfWantedStrength(side), o->getNumberOfAssignedUnits(side), mox2::Rand.getRaw(),
                     o};
    };
    std::vector<Entry> heap;
    for (StrategicObject* o : targets)
        heap.push_back(entry(o));
    std::make_heap(heap.begin(), heap.end(), later);
    while (!heap.empty()) {
        std::pop_heap(heap.begin(), heap.end(), later);
        StrategicObject* o = heap.back().object;
        heap.pop_back();
        // A target that gets nothing is not put back, and the loop ends when the heap has run
        // empty. A target put back without having taken a bot would keep it running forever.
        if (o->collectAdditionalResources(1, side) != 0) {
            heap.push_back(entry(o));
            std::push_heap(heap.begin(), heap.end(), later);
        }
    }
}

} // namespace

// Carries out the releases that distributeResources() decided on in its last run, then counts the
// strengths afresh. It has to run before distributeResources(), which goes on adding to these
// totals.
void SAI::updateDistribution()
{
    m_releasedThisCycle = false;
    m_attackStrength = m_defenceStrength = m_idleStrength = 0;
    float attackMean = 0.0f;
    float defenceMean = 0.0f;
    auto unitOfBot = [](std::int32_t id) -> IPIUnit* {
        Information* r = equipmentOf(botById(id));
        return r ? unitOf(r) : nullptr;
    };
    for (StrategicObject* o : StrategicObjectManager::getInstance()->getStrategicObjects()) {
        for (bool attackers : {true, false}) {
            if (!(attackers ? m_releaseAttackers : m_releaseDefenders))
                continue;
            StrategicObject::BotSet& available = o->getAvailableBots(attackers, m_side);
            // free(true) takes the bot out of this set by its id, which spoils the iterator, so
            // the first element is fetched anew each time. The loop ends only because a bot is
            // available nowhere but at its currentObject.
            while (!available.empty()) {
                BotPosition first = available.begin();
                if (BotInfo* r = getBotInfo(*first))
                    r->free(true, *this);
                else
                    available.erase(first);
                m_releasedThisCycle = true;
            }
        }
        // Available bots and the assigned ones further down count towards the same role total.
        // Index 0 gives a unit's strength in attack, index 1 its strength in defence.
        for (std::int32_t id : o->getAvailableAttackers(m_side))
            if (IPIUnit* unit = unitOfBot(id)) {
                m_attackStrength += truncated(strategicStrength(unit, 0));
                attackMean += static_cast<float>(truncated(meanStrength(unit)));
            }
        for (std::int32_t id : o->getAvailableDefenders(m_side))
            if (IPIUnit* unit = unitOfBot(id)) {
                m_defenceStrength += truncated(strategicStrength(unit, 1));
                defenceMean += static_cast<float>(truncated(meanStrength(unit)));
            }
        // Counts everyone present, with or without a role; the bots with a role are taken off
        // again after the loop.
        for (std::int32_t id : o->getPresentUnits(m_side))
            if (IPIUnit* unit = unitOfBot(id))
                m_idleStrength += truncated(meanStrength(unit));
        const bool attack = o->isAttack(m_side);
        for (std::int32_t id : o->getAssignedUnits(m_side))
            if (IPIUnit* unit = unitOfBot(id)) {
                if (attack) {
                    m_attackStrength += truncated(strategicStrength(unit, 0));
                    attackMean += meanStrength(unit);
                } else {
                    m_defenceStrength += truncated(strategicStrength(unit, 1));
                    defenceMean += meanStrength(unit);
                }
            }
    }
    // Leaves the mean strength of the bots without a role. Three present bots of 10 each, one an
    // available attacker and one an assigned defender, give 30 - 20 = 10. An assigned bot may be
    // present at another object than its target, so this must wait until all objects are counted.
    m_idleStrength -= truncated(defenceMean + attackMean);
}

void SAI::distributeResources()
{
    checkpointPassed("SAI::distributeResources 01");
    const float* own = m_strategicMap->getFriendlyStates();
    float attackShare = 1.0f;
    float defenceShare = 0.0f;
    // A side that holds no area keeps the shares above and only attacks. One that holds areas
    // while none is neutral or hostile only defends. Otherwise the strategy's aggression splits
    // the roles: 0.7 gives 0.7 attack and 0.3 defence.
    if (own[sc::NumberOfFriendlyAreas] != 0.0f) {
        if (own[sc::NumberOfNeutralAreas] == 0.0f && own[sc::NumberOfHostileAreas] == 0.0f) {
            attackShare = 0.0f;
            defenceShare = 1.0f;
        } else {
            const Strategy* strategy = getActiveStrategy();
            attackShare = strategy ? strategy->getAggression() : 0.5f;
            defenceShare = 1.0f - attackShare;
        }
    }

    bool lastRoleDefender = true;
    // Every path must move the iterator itself: the skipped bots by ++it, the others through
    // assign(), which takes them out of m_freeBots.
    for (BotPosition it = m_freeBots.begin(); it != m_freeBots.end();) {
        checkpointPassed("SAI::distributeResources 20");
        const std::int32_t id = *it;
        BotInfo* r = getBotInfo(id);
        Information* equipment = r ? equipmentOf(r->bot) : nullptr;
        if (!equipment) {
            ++it;
            continue;
        }
        IPIUnit* unit = unitOf(equipment);
        checkpointPassed("SAI::distributeResources 24");
        StrategicObject* o = object(r->currentObject);
        if (o) {
            o->setAsPresentUnit(id, m_side);
        } else {
            o = unit ? closestFittingObject(equipment) : nullptr;
            if (!o) {
                ++it;
                continue;
            }
            // respawn() inserts into the set being walked, but the id is already in it, so the
            // walk is not disturbed.
            r->respawn(o, *this);
        }
        checkpointPassed("SAI::distributeResources 25");
        // The bot is told to hold its object only once, as lastOrderedObject then equals that
        // object. setBotHasChangedEquipment() sets it to -1 to have the order given again.
        if (r->lastOrderedObject != o->getId()) {
            o->retainBot(m_side, id);
            r->setLastOrderedSquare(o->getId());
        }
        checkpointPassed("SAI::distributeResources 26");
        // Without strengths a bot can have no role: it stays free.
        if (!unit) {
            ++it;
            continue;
        }
        const std::int32_t ta = m_attackStrength;
        const std::int32_t td = m_defenceStrength;
        bool attacker;
        // With no strength in either role there is nothing to divide by, so the larger share
        // decides. Otherwise the bot attacks while the attack's part is not above its share: at a
        // share of 0.6, totals of 50 and 50 give 0.5 and an attacker. If he adds 30, the part is
        // 80 / 130, about 0.62, and the next bot defends.
        if (ta + td == 0)
            attacker = attackShare >= 0.5f;
        else if (attackShare <= 0.0f)
            attacker = false;
        else if (defenceShare <= 0.0f)
            attacker = true;
        else
            attacker = attackShare >= static_cast<float>(ta) / static_cast<float>(ta + td);
        checkpointPassed("SAI::distributeResources 27");
        if (attacker)
            m_attackStrength += truncated(strategicStrength(unit, 0));
        else
            m_defenceStrength += truncated(strategicStrength(unit, 1));
        // The bot was counted as idle by its mean strength, so the same amount goes off when it
        // gets a role.
        m_idleStrength -= truncated(meanStrength(unit));
        checkpointPassed("SAI::distributeResources 28");
        r->assign(it, attacker, *this);
        lastRoleDefender = !attacker;
        checkpointPassed("SAI::distributeResources 29");
    }

    checkpointPassed("SAI::distributeResources 30");
    // The total takes in the idle strength too, so a role's part here is smaller than in the
    // choice above while some bots have no role.
    const float m = static_cast<float>(m_attackStrength + m_defenceStrength + m_idleStrength);
    if (m == 0.0f) {
        m_releaseAttackers = m_releaseDefenders = false;
    } else {
        // At a share of 0.5 the attackers are given back above 0.6 of the total, and only if the
        // last role handed out was attacker. The two flags need opposite last roles, so at most
        // one is set. They take effect in the next updateDistribution().
        m_releaseAttackers = static_cast<float>(m_attackStrength) / m > kBalance * attackShare && !lastRoleDefender;
        m_releaseDefenders = static_cast<float>(m_defenceStrength) / m > kBalance * defenceShare && lastRoleDefender;
        m_releasedThisCycle = m_releasedThisCycle || m_releaseAttackers || m_releaseDefenders;
    }
    checkpointPassed("SAI::distributeResources 31");
}

namespace {

// Runs the step once per category, or once over all objects without
// categories.
template <class Step>
void perCategory(Step step)
{
    // The strategy's numbers of defences and attacks hold for each call of step, not for the side:
    // 2 defences over 3 categories can mean 6 defended objects.
    StrategicObjectManager* manager = StrategicObjectManager::getInstance();
    if (manager->getNumberOfCategories() > 0)
        for (int i = 0; i < manager->getNumberOfCategories(); ++i)
            step(manager->getStrategicObjectsOfCategory(i));
    else
        step(manager->getStrategicObjects());
}

} // namespace

void SAI::distributeDefence()
{
    if (const Strategy* strategy = getActiveStrategy(); strategy && strategy->getNumberOfDefences() > 0)
        perCategory([this](const std::vector<StrategicObject*>& objects) { categoryDistributeDefence(objects); });
}

void SAI::distributeAttack()
{
    if (const Strategy* strategy = getActiveStrategy(); strategy && strategy->getNumberOfAttacks() > 0)
        perCategory([this](const std::vector<StrategicObject*>& objects) { categoryDistributeAttack(objects); });
}

void SAI::distributeWithNoAreas()
{
    perCategory([this](const std::vector<StrategicObject*>& objects) { categoryDistributeWithNoAreas(objects); });
}

// Picks up to nd objects to defend, lets some runners-up keep the bots they have and releases the
// rest. Objects in attack mode are passed over by the releases, as their bots belong to the
// attack.
void SAI::categoryDistributeDefence(const std::vector<StrategicObject*>& objects)
{
    const Strategy* strategy = getActiveStrategy();
    const std::size_t nd = strategy ? strategy->getNumberOfDefences() : 0;
    std::vector<SquareInfo> candidates;
    for (StrategicObject* o : objects) {
        if (!o)
            continue;
        const float need = o->calculateDefenseNeed(m_side);
        // Between the two tests lies a middle range: a need above 0 but not above the floor
        // neither makes a candidate nor costs the object its bots.
        if (need > kCandidateFloor)
            candidates.push_back({o->getId(), need});
        else if (need <= 0.0f && !o->isAttack(m_side))
            o->releaseAssignedResources(m_side);
    }
    sortCandidates(candidates);
    if (candidates.empty())
        return;
    std::size_t kept = std::min(2 * nd, candidates.size());
    // Going on past 2 * nd implies that there are at least that many candidates, so the index 2 *
    // nd - 1 is valid. With nd = 1 and needs of 10, 8, 7.5 and 7 the bar is 0.9 * 8 = 7.2: 7.5 is
    // kept as well, 7 is not.
    if (kept > 0)
        while (kept < candidates.size() && candidates[kept].value >= kDefenceCut * candidates[2 * nd - 1].value)
            ++kept;
    for (std::size_t i = kept; i < candidates.size(); ++i)
        if (StrategicObject* o = objectOf(candidates[i].id); o && !o->isAttack(m_side))
            o->releaseAssignedResources(m_side);
    std::vector<StrategicObject*> targets;
    // Only the first nd become targets. The other kept ones hold on to their bots but collect no
    // more, so a small shift in need does not send bots back and forth.
    for (std::size_t i = 0; i < kept && targets.size() < nd; ++i)
        if (StrategicObject* o = objectOf(candidates[i].id)) {
            o->setAttack(false, m_side);
            targets.push_back(o);
        }
    collectingLoop(targets, m_side);
}

void SAI::categoryDistributeAttack(const std::vector<StrategicObject*>& objects)
{
    const Strategy* strategy = getActiveStrategy();
    const std::size_t na = strategy ? strategy->getNumberOfAttacks() : 0;
    std::vector<SquareInfo> candidates;
    for (StrategicObject* o : objects) {
        if (!o)
            continue;
        const float value = o->calculateAttackValue(m_side);
        if (value > kCandidateFloor)
            candidates.push_back({o->getId(), value});
    }
    sortCandidates(candidates);
    if (candidates.empty() || na == 0)
        return;
    std::size_t kept = std::min(na, candidates.size());
    // Goes on only when na candidates were there, and never past 2 * na. With na = 2 and values of
    // 10, 5, 4.5 and 3 the bar is 0.8 * 5 = 4, so 4.5 is kept and 3 is not.
    if (kept == na)
        while (kept < candidates.size() && kept < 2 * na && candidates[kept].value >= kAttackCut * candidates[na - 1].value)
            ++kept;
    for (std::size_t i = kept; i < candidates.size(); ++i)
        if (StrategicObject* o = objectOf(candidates[i].id); o && o->isAttack(m_side))
            o->releaseAssignedResources(m_side);

    // The current attack targets first; at most na + 1 in all.
    std::vector<int> order;
    std::vector<bool> taken(kept, false);
    // Putting running attacks first keeps the side from dropping one for a slightly better object.
    // With na = 2, four kept and only the fourth under attack, the order is fourth, first, second.
    for (std::size_t i = 0; i < kept && order.size() <= na; ++i)
        if (StrategicObject* o = objectOf(candidates[i].id); o && o->isAttack(m_side)) {
            order.push_back(candidates[i].id);
            taken[i] = true;
        }
    for (std::size_t i = 0; i < kept && order.size() <= na; ++i)
        if (!taken[i])
            order.push_back(candidates[i].id);

    std::vector<StrategicObject*> targets;
    for (int id : order)
        if (StrategicObject* o = objectOf(id)) {
            o->setAttack(true, m_side);
            targets.push_back(o);
        }
    // A first round by priority: once a target reports failure, those behind it get no turn here.
    // collectingLoop() then shares out what is left among all the targets, one bot at a time.
    for (StrategicObject* o : targets)
        if (!o->collectResources(m_side))
            break;
    collectingLoop(targets, m_side);
}

void SAI::categoryDistributeWithNoAreas(const std::vector<StrategicObject*>& objects)
{
    for (StrategicObject* o : objects) {
        if (!o)
            continue;
        // The mode is switched before each collection so that the defenders are collected in
        // defence mode and the attackers in attack mode. The object ends in attack mode, so
        // updateDistribution() counts all the bots assigned to it as attack strength.
        o->setAttack(false, m_side);
        if (const int n = o->getNumberOfAvailableDefenders(m_side); n > 0)
            o->collectAdditionalResources(n, m_side);
        o->setAttack(true, m_side);
        if (const int n = o->getNumberOfAvailableAttackers(m_side); n > 0)
            o->collectAdditionalResources(n, m_side);
    }
}

} // namespace vorn::qz::ai
