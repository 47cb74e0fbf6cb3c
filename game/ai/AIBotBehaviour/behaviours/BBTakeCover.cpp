/*
 * Rates how urgently a bot should get behind something and starts the pattern that takes it there.
 * A full step of BBTakeCover sums incoming shots and spotted enemies by direction, takes the
 * strongest source of the worst direction, then scores covers against that source's position. The
 * summed danger, scaled by how many covers compete, goes through curves to become the urgency.
 * BBTakeCover3d uses neither directions nor covers and just sums fire and enemy air units. Arrays
 * indexed by the bot's slot keep danger, target and urgency between steps, and one OrderBoost
 * serves a whole step, so the order of its calls matters.
 */
#include "game/ai/AIBotBehaviour/behaviours/BBTakeCover.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBase/curves/ShapingCurves.h"
#include "game/ai/AIBase/interfaces/IAIPathfinding.h"
#include "game/ai/AIBase/interfaces/IAITimer.h"
#include "game/ai/AIBot/BotSenses.h"
#include "game/ai/AIBotBehaviour/behaviours/BehaviourParts.h"
#include "game/ai/AIBotBehaviour/behaviours/DangerObject.h"
#include "game/ai/AIBotBehaviour/patterns/BBPTakeCover.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AIObjectPlugIns.h"
#include "game/ai/AIKnowledge/AITemplate.h"
#include "game/ai/AIKnowledge/BotOccupancy.h"
#include "game/ai/AIKnowledge/FireObject.h"
#include "game/ai/AIKnowledge/IAIEnvironment.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/InformationPlugIns.h"

namespace vorn::qz::ai {

using mox2::Pos2;
using mox2::Vec3;

namespace {

constexpr int kSectors = 8;
// Weight of a shot that did not hit: one of strength 10 counts 8.
constexpr float kMissFactor = 0.8f;
// Floor of the divisor in the enemy rating, so an enemy at point-blank range does not make the
// strength over range blow up.
constexpr float kMinEnemyRange = 5.0f;
constexpr float kMinDangerDistance = 10.0f;
// Taken off the product of the two curves, so a product below 0.19 ends as a negative urgency when
// the remaining factors are positive.
constexpr float kUrgencyOffset = 0.19f;

// The cast is unchecked: it relies on the plug-in stored under this tag being of the matching
// type. Callers test the result for null.
IPIPhysical* physicalOf(Information* info) { return static_cast<IPIPhysical*>(info->getPlugIn(IPTPhysical)); }
IPIMobile* mobileOf(Information* info) { return static_cast<IPIMobile*>(info->getPlugIn(IPTMobile)); }

float now() { return IAITimer::instance ? IAITimer::instance->getGameTime() : 0.0f; }

// The shot's strength of one type, decayed by its age.
float fireStrength(const FireObject* fire, int type, float time)
{
    // A type outside the shot's table counts as no strength; the sign is tested first because the
    // cast would turn a negative type into a huge index.
    if (type < 0 || static_cast<std::size_t>(type) >= fire->m_strengths.size())
        return 0.0f;
    // Strength 10 with weight 0.5 and an age of 2 gives 10 / (2 * 0.5 + 1) = 5; the added 1 leaves
    // a brand-new shot at full strength.
    return fire->m_strengths[static_cast<std::size_t>(type)] / ((time - fire->m_time) * fire->m_weight + 1.0f);
}

float battleStrength(Information* info, int type)
{
    // Null info, a record without the unit plug-in and a type outside the table all answer 0, so
    // callers can add the result without testing first.
    auto* unit = info ? dynamic_cast<IPIUnit*>(info->getPlugIn(IPTUnit)) : nullptr;
    if (!unit || type < 0 || static_cast<std::size_t>(type) >= unit->m_battleStrengths.size())
        return 0.0f;
    return unit->m_battleStrengths[static_cast<std::size_t>(type)];
}

Information* sectorOf(Information* info)
{
    IPIMobile* mobile = mobileOf(info);
    return mobile ? resolveInformation(static_cast<std::uint32_t>(mobile->getSector())) : nullptr;
}

// Both comparisons are false for NaN, so a 0 / 0 size ratio falls through to 0, while a positive
// size over 0 is infinite and gives 1.
float clamp01(float v) { return v > 1.0f ? 1.0f : v > 0.0f ? v : 0.0f; } // NaN reads 0

// Width (the larger ground extent) and height of a record's box.
void sizeOf(IPIPhysical* physical, float& width, float& height)
{
    const mox2::LocalBoundingBox& box = physical->getLocalBoundingBox();
    const Vec3 extent = box.max - box.min;
    width = std::max(extent.z, extent.x);
    height = extent.y;
}

// The boost ordered objects give, up to the length of the bot's order list
// for the behaviour.
class OrderBoost {
public:
    // Without an order for the behaviour m_orders stays null, and both apply and whole then return
    // their input unchanged. The list is pointed to, not copied, so it must outlive this object.
    OrderBoost(Bot* bot, unsigned char behaviourId)
    {
        if (!parts::ordered(bot, behaviourId))
            return;
        m_orders = &bot->getOrderList(behaviourId);
        m_factor = parts::orderStrength(bot);
    }
    float apply(std::uint32_t handle, float value)
    {
        // The count is of boosts given, not of distinct handles: with two handles listed, the
        // third matching call gets no boost. An empty list stops here at once, which leaves that
        // case to whole.
        if (!m_orders || m_given >= m_orders->size() ||
            std::find(m_orders->begin(), m_orders->end(), handle) == m_orders->end())
            return value;
        ++m_given;
        return value * m_factor;
    }
    // Ordered for the behaviour without objects: the whole scales.
    float whole(float total) const { return m_orders && m_orders->empty() ? total * m_factor : total; }

private:
    const Bot::Handles* m_orders = nullptr;
    float m_factor = 1.0f;
    std::size_t m_given = 0;
};

// The strongest danger of each direction while one calculation weighs
// them; owns what it holds until handed over.
class SectorDangers {
public:
    ~SectorDangers()
    {
        for (DangerObject* d : m_dangers)
            delete d;
    }
    void fire(int s, FireObject* f)
    {
        // A danger of the same kind is retargeted in place; one of the other kind is deleted and
        // replaced. Either way a direction holds at most one danger.
        if (auto* held = dynamic_cast<FireDanger*>(m_dangers[s])) {
            held->fireObject = f;
            return;
        }
        delete m_dangers[s];
        m_dangers[s] = new FireDanger(f);
    }
    void info(int s, std::uint32_t handle)
    {
        if (auto* held = dynamic_cast<InfoDanger*>(m_dangers[s])) {
            held->handle = handle;
            return;
        }
        delete m_dangers[s];
        m_dangers[s] = new InfoDanger(handle);
    }
    // Hands ownership to the caller and leaves null behind, so the destructor does not delete the
    // danger again.
    DangerObject* take(int s) { return std::exchange(m_dangers[s], nullptr); }

private:
    DangerObject* m_dangers[kSectors] = {};
};

} // namespace

BBTakeCover::BBTakeCover(unsigned char id, unsigned char evaluationGroup, BBPTakeCover* pattern,
                         std::list<unsigned char> codes, UrgeCurve* curve, float* weights)
    : BotBehaviour(weights, curve, parts::maxBots()), m_pattern(pattern)
{
    parts::setUp(*this, id, evaluationGroup, pattern, codes);
    // Kept for the destructor, which walks the dangers array by this count.
    dangerCount = getNBots();
    const auto n = static_cast<std::size_t>(dangerCount);
    targets = new std::int32_t[n];
    // The trailing parentheses null the pointers; reset, the destructor and the first full step
    // all depend on an unused slot being null.
    dangers = new DangerObject*[n]();
    std::fill(targets, targets + n, -1);
}

BBTakeCover::~BBTakeCover()
{
    for (std::int32_t i = 0; i < dangerCount; ++i)
        delete dangers[i];
    delete[] dangers;
    delete[] targets;
}

void BBTakeCover::reset(Bot* bot)
{
    BotBehaviour::reset(bot);
    const int i = slot(bot);
    if (i < 0)
        return;
    // Dropping the remembered danger makes the next successful full step report a changed target,
    // since there is nothing to compare with.
    delete dangers[i];
    dangers[i] = nullptr;
}

// Common exit when there is nothing to hide from or nowhere to hide. It takes ownership of
// previous, which may be null, and leaves dangers[i] as it is; the returned 0 lets callers leave
// in one statement.
float BBTakeCover::stop(Bot* bot, int i, DangerObject* previous)
{
    if (m_pattern && m_pattern->isInitiated(bot))
        m_pattern->unInit(bot);
    targetChanged[i] = 0;
    urgencies[i] = 0.0f;
    delete previous;
    return 0.0f;
}

namespace {

constexpr float kSameSectorRange = 0.5f; // an enemy in the bot's own sector counts at half its range
constexpr float kNearSide = 0.75f;       // the cover point is traced from this many radii past the cover
constexpr float kFarSide = 3.0f;         // to this many
constexpr float kHeightShare = 0.75f;    // a cover's quality: its height against the bot's,
constexpr float kHeightScale = 0.5f;
constexpr float kWidthShare = 0.25f;     // and its width
constexpr float kWidthScale = 0.2f;
constexpr float kPortalCost = 0.1f;      // a cover with portals is this much nearer
constexpr float kSpreadBest = 1.3f;      // every better cover widens the choice by this,
constexpr float kSpreadOther = 0.3f;     // every other one by this share of its score
constexpr float kDistanceScale = 0.1f;   // the distance, scaled onto the urgency curve

// The dangers by the direction they come from: each direction's sum and
// its strongest source.
struct DirectionSums {
    explicit DirectionSums(const Vec3& p) : p(p) {}

    template <class Become>
    void weigh(const Vec3& from, float e, Become&& become)
    {
        // The source is added to both directions dangerSectors names but once to total, so total
        // is not the sum of the sum array.
        const DangerSectors s = dangerSectors(from - p);
        for (const int k : {s.axis, s.diagonal}) {
            sum[k] += e;
            // Strictly greater: of equal sources the first one weighed keeps the direction, and a
            // source of strength 0 is not recorded. Sources of 3 and 2 in one direction give a sum
            // of 5 and a peak of 3.
            if (e > peak[k]) {
                peak[k] = e;
                become(k);
            }
        }
        total += e;
    }

    Vec3 p;
    float sum[kSectors] = {};
    float peak[kSectors] = {};
    SectorDangers candidates;
    float total = 0.0f;
};

// The shots at the bot; a miss counts less.
void weighFire(DirectionSums& sums, IAIEnvironment::IncomingFire& fire, int ownType, float time)
{
    for (const auto& [record, shooter] : fire) {
        FireObject* f = record;
        if (!f)
            continue;
        float e = fireStrength(f, ownType, time);
        if (!f->m_hit)
            e *= kMissFactor;
        sums.weigh(f->m_from, e, [&](int k) { sums.candidates.fire(k, f); });
    }
}

// The occupied enemies in sight, with their seats, by strength over range.
void weighEnemies(DirectionSums& sums, std::list<Bot::SpottedObject*>& spotted, int side, int ownType,
                  Information* ownSector, OrderBoost& boost)
{
    for (Bot::SpottedObject* o : spotted) {
        Information* g = o ? resolveInformation(o->handle) : nullptr;
        // Leaves out records that no longer resolve, the bot's own side, vehicles not reported as
        // occupied, and anything without the unit plug-in.
        if (!g || g->getSide() == side || !vehicleOccupied(o->handle, side) || !g->hasPlugIn(IPTUnit))
            continue;
        const Vec3 at = g->getPosition();
        // Strength 40 at range 20 rates 2. In the bot's own sector the range counts as 10 and the
        // rating is 4. The halving comes after the floor, so the divisor can drop to 2.5.
        float r = std::max((sums.p - at).length(), kMinEnemyRange);
        if (ownSector) {
            Information* enemySector = sectorOf(g);
            // Sectors are compared by the object behind the record, so two different records of
            // one sector still match.
            if (enemySector && enemySector->m_object == ownSector->m_object)
                r *= kSameSectorRange;
        }
        // Vehicle and seats are boosted separately, and each boost uses up one of those the order
        // list allows. The seats share the vehicle's range.
        float z = boost.apply(o->handle, battleStrength(g, ownType) / r);
        if (AIObject* object = g->m_object) {
            int it = object->getFirstSecondaryObjectIterator();
            while (it != -1) {
                AIObject* secondary = object->getSecondaryObject(it);
                const auto h = secondary ? static_cast<std::uint32_t>(secondary->getInformation(side)) : kNoHandle;
                Information* seat = resolveInformation(h);
                if (!seat)
                    break;
                z += boost.apply(h, battleStrength(seat, ownType) / r);
            }
        }
        const std::uint32_t handle = o->handle;
        // Seats add to the strength, but the danger remembered is the vehicle's handle.
        sums.weigh(at, z, [&](int k) { sums.candidates.info(k, handle); });
    }
}

// The danger of the first direction with the greatest sum; the others go.
DangerObject* takeStrongest(const float* sum, SectorDangers& candidates)
{
    DangerObject* chosen = nullptr;
    float best = 0.0f;
    for (int s = 0; s < kSectors; ++s) {
        // Every direction is emptied into a unique_ptr, so a direction that does not win is
        // deleted at the end of its turn. With sums 2, 5, 5 the second wins, as a later equal sum
        // does not replace it.
        std::unique_ptr<DangerObject> d(candidates.take(s));
        if (sum[s] > best) {
            best = sum[s];
            delete chosen;
            chosen = d.release();
        }
    }
    return chosen;
}

// The best cover from the danger: the point behind it and how widely the
// choice spread.
struct CoverChoice {
    float bestScore = 0.0f;
    float spread = 1.0f;
    Vec3 point;
};

// Scores each cover as value times quality over distance and writes target when a cover beats the
// best so far. If none scores above 0, target keeps its old value and bestScore stays 0, which the
// caller must check before using either.
CoverChoice chooseCover(Bot* bot, Information* own, IPIPhysical* ownPhysical, const Vec3& dangerPos,
                        Information* dangerSector, OrderBoost& boost, std::int32_t& target)
{
    CoverChoice choice;
    float ownWidth = 0.0f;
    float ownHeight = 0.0f;
    sizeOf(ownPhysical, ownWidth, ownHeight);
    auto* ownMobileTemplate = parts::templateOf<AITemplateMobile>(own, AIOMobile);
    // Goes to the pathfinder to say which vehicle must fit the point; -1 stands for a bot without
    // a mobile template.
    const int vehicle = ownMobileTemplate ? ownMobileTemplate->m_vehicleNumber : -1;
    IAIPathfinding* paths = IAIPathfinding::instance;
    IAIEnvironment::Handles covers;
    if (IAIEnvironment* environment = IAIEnvironment::instance)
        environment->getCover(*bot, covers);
    const Vec3 p = own->getPosition();
    for (const std::uint32_t c : covers) {
        Information* cover = resolveInformation(c);
        IPIPhysical* physical = cover ? physicalOf(cover) : nullptr;
        if (!physical || !cover->hasPlugIn(IPTCover))
            continue;
        // The sector the danger itself is in is no cover from it.
        if (dangerSector && cover->m_object == dangerSector->m_object)
            continue;
        const Vec3 cp = cover->getPosition();
        // Unit direction from the danger through the cover, so points along it past the centre lie
        // on the far side. With radius 4 the trace runs from 3 to 12 beyond the centre.
        Vec3 u = cp - dangerPos;
        u.normalize();
        const float radius = physical->getRadius();
        const Vec3 nearPoint = cp + u * (kNearSide * radius);
        const Vec3 farPoint = cp + u * (kFarSide * radius);
        Pos2 q;
        // A cover with no valid point behind it is dropped, and without a pathfinder all of them
        // are. The trace works on the ground plane, so q.y is a world z.
        if (!paths || !paths->traceValidPoint(vehicle, Pos2(nearPoint.x, nearPoint.z), Pos2(farPoint.x, farPoint.z), q))
            continue;
        float width = 0.0f;
        float height = 0.0f;
        sizeOf(physical, width, height);
        // Height earns its full share at twice the bot's height, width at five times its width.
        // Equal height gives 0.75 * 0.5 = 0.375 and 2.5 times the width gives 0.25 * 0.5 = 0.125,
        // together 0.5.
        const float quality = kHeightShare * clamp01(kHeightScale * height / ownHeight) +
                              kWidthShare * clamp01(kWidthScale * width / ownWidth);
        float cost = (cp - p).length();
        auto* plugIn = cover->m_object ? static_cast<AIObjectCover*>(cover->m_object->getPlugIn(AIOCover)) : nullptr;
        if (plugIn && plugIn->getPortalCount() > 0)
            cost *= kPortalCost;
        auto* coverTemplate = parts::templateOf<AITemplateCover>(cover, AIOCover);
        const float value = coverTemplate ? coverTemplate->m_coverValue : 0.0f;
        // The same boost has already served the enemies, so orders used up there are not available
        // to covers.
        const float score = boost.apply(c, value * quality / cost);
        if (score > choice.bestScore) {
            choice.bestScore = score;
            target = static_cast<std::int32_t>(c);
            choice.point = Vec3(q.x, 0.0f, q.y);
            choice.spread *= kSpreadBest;
        } else if (score > 0.0f) {
            // The score is at most bestScore here, so the factor stays between 1 and 1.3. Scores
            // 2, 1, 4 in that order give 1.3 * 1.15 * 1.3, about 1.94; the order of the covers
            // affects the result.
            choice.spread *= 1.0f + kSpreadOther * score / choice.bestScore;
        }
    }
    return choice;
}

} // namespace

float BBTakeCover::calculateUrgency(Bot* bot, bool full, float x)
{
    const int i = slot(bot);
    if (i < 0)
        return 0.0f;
    if (!m_pattern)
        return urgencies[i] = 0.0f;
    // The cheap step leaves dangers and targets untouched.
    if (!full)
        return parts::keptUrgency(*this, *m_pattern, bot, i);

    // The bot's own vehicle and what threatens it.
    Information* own = resolveInformation(bot->getCurrentEquipment());
    IPIPhysical* ownPhysical = own ? physicalOf(own) : nullptr;
    IPIMobile* ownMobile = own ? mobileOf(own) : nullptr;
    if (!ownPhysical || !ownMobile)
        return stop(bot, i, nullptr);
    const Vec3 p = own->getPosition();
    const int ownType = ownPhysical->getStrengthType();
    const int side = bot->getSide();
    std::list<Bot::SpottedObject*>& spotted = bot->getSpottedEnemyObjects();
    IAIEnvironment* environment = IAIEnvironment::instance;
    // Gives the reference something to bind to when there is no environment; nothing here adds to
    // it.
    static IAIEnvironment::IncomingFire none;
    IAIEnvironment::IncomingFire& fire = environment ? environment->getIncommingFire(bot) : none;
    if (spotted.empty() && fire.empty())
        return stop(bot, i, nullptr);

    DirectionSums sums(p);
    OrderBoost boost(bot, behaviourId);
    // Shots go first, so a shot and an enemy of equal strength in one direction leave the shot as
    // that direction's danger.
    weighFire(sums, fire, ownType, now());
    weighEnemies(sums, spotted, side, ownType, sectorOf(own), boost);
    float total = sums.total;

    // The strongest direction's danger, then the cover from it.
    DangerObject* previous = nullptr;
    Vec3 coverPoint;
    if (total > 0.0f) {
        // The old danger is kept aside until the comparison below; from here each exit has to
        // delete it, either through stop or directly.
        previous = std::exchange(dangers[i], nullptr);
        dangers[i] = takeStrongest(sums.sum, sums.candidates);
        DangerObject* danger = dangers[i];
        if (!danger)
            return stop(bot, i, previous);
        Information* dangerSector = nullptr;
        // A danger that is a shot has no sector, so no cover is excluded on its account.
        if (auto* info = dynamic_cast<InfoDanger*>(danger))
            if (Information* source = resolveInformation(info->handle))
                dangerSector = sectorOf(source);
        Vec3 dangerPos;
        if (!danger->getPosition(dangerPos))
            return stop(bot, i, previous);
        const CoverChoice choice = chooseCover(bot, own, ownPhysical, dangerPos, dangerSector, boost, targets[i]);
        coverPoint = choice.point;
        // Danger without a usable cover counts as none: the total drops to 0 and the step ends in
        // stop.
        total = choice.bestScore > 0.0f ? total * choice.spread : 0.0f;
    }

    total = boost.whole(total);
    // Written as a negation so that NaN stops as well. Past this point total was above 0 before
    // the cover search, so dangers[i] is set and targets[i] is this step's cover.
    if (!(total > 0.0f))
        return stop(bot, i, previous);

    DangerObject* danger = dangers[i];
    // The dangers are compared by value, since a new object is built each full step; a missing
    // previous one counts as a change.
    targetChanged[i] = !previous || !(*previous == *danger);
    urgencies[i] = 0.0f;
    delete previous;
    Vec3 pos;
    danger->getPosition(pos);
    const auto cover = static_cast<unsigned>(targets[i]);
    // An object is handed over by its handle, a shot by the position it came from.
    if (auto* info = dynamic_cast<InfoDanger*>(danger))
        m_pattern->init(bot, info->handle, coverPoint, cover);
    else
        m_pattern->init(bot, pos, coverPoint, cover);
    // The floor keeps the curve's input at 1 or more after the scaling by 0.1.
    const float dist = std::max((pos - p).length(), kMinDangerDistance);
    const float order = parts::radioStrength(menu::RMLocalTakeCover, i);
    // A radio order adds to the factor rather than replacing it: strength 0.5 multiplies the
    // urgency by 1.5, and no order leaves it alone.
    urgencies[i] = (SCurve::calculate(kDistanceScale * dist) * DecleiningSlopeCurve::calculate(total) - kUrgencyOffset) *
                   (1.0f + order) * x;
    return urgencies[i];
}

BBTakeCover3d::BBTakeCover3d(unsigned char id, unsigned char evaluationGroup, BBPTakeCover3d* pattern,
                             std::list<unsigned char> codes, UrgeCurve* curve, float* weights)
    : BotBehaviour(weights, curve, parts::maxBots()), m_pattern(pattern)
{
    parts::setUp(*this, id, evaluationGroup, pattern, codes);
    const auto n = static_cast<std::size_t>(getNBots());
    targets = new std::int32_t[n];
    // These stay at -1, as the full step here picks no target object.
    std::fill(targets, targets + n, -1);
}

BBTakeCover3d::~BBTakeCover3d() { delete[] targets; }

float BBTakeCover3d::calculateUrgency(Bot* bot, bool full, float x)
{
    const int i = slot(bot);
    if (i < 0)
        return 0.0f;
    if (!m_pattern)
        return urgencies[i] = 0.0f;
    if (!full)
        return parts::keptUrgency(*this, *m_pattern, bot, i);

    // Unlike stop, this calls unInit without asking whether the pattern was initiated.
    auto quit = [&] {
        m_pattern->unInit(bot);
        targetChanged[i] = 0;
        urgencies[i] = 0.0f;
        return 0.0f;
    };
    Information* own = resolveInformation(bot->getCurrentEquipment());
    IPIPhysical* ownPhysical = own ? physicalOf(own) : nullptr;
    if (!ownPhysical)
        return quit();
    std::list<Bot::SpottedObject*>& spotted = bot->getSpottedEnemyObjects();
    const Vec3 p = own->getPosition();
    const Vec3 forward = own->getTransformation().getRow(2);
    IAIEnvironment* environment = IAIEnvironment::instance;
    // With no fire and no spotted enemies the step returns a plain 1, not scaled by x, and leaves
    // the stored urgency and the pattern as they were.
    static IAIEnvironment::IncomingFire none;
    IAIEnvironment::IncomingFire& fire = environment ? environment->getIncommingFire(bot) : none;
    // Nothing perceived: the evasion goes on as it is.
    if (spotted.empty() && fire.empty())
        return 1.0f;

    const int ownType = ownPhysical->getStrengthType();
    const float time = now();
    float total = 0.0f;
    // Misses count in full here, with no miss factor.
    for (const auto& [record, shooter] : fire)
        if (record)
            total += fireStrength(record, ownType, time);
    OrderBoost boost(bot, behaviourId);
    const int side = bot->getSide();
    for (Bot::SpottedObject* o : spotted) {
        Information* g = o ? resolveInformation(o->handle) : nullptr;
        if (!g || g->getSide() == side || !hasType(g->m_types, ITUnit) || !hasType(g->m_types, ITAir))
            continue;
        Vec3 d = g->getPosition() - p;
        d.normalize();
        // Runs from 2 for an enemy straight ahead of the bot's nose through 1 abeam to 0 straight
        // behind, so the factor does not go negative. Strength 10 abeam adds 10, ahead 20.
        const float pointing = d.dot(forward) + 1.0f;
        total += boost.apply(o->handle, pointing * battleStrength(g, ownType));
    }
    if (!(total > 0.0f))
        return quit();
    // Scaling after the test is enough for an order without objects, since it can strengthen a
    // threat but not create one from 0.
    total = boost.whole(total);
    urgencies[i] = total * x;
    targetChanged[i] = 0;
    m_pattern->init(bot);
    return urgencies[i];
}

} // namespace vorn::qz::ai
