/*
 * Rates how urgently a bot must dodge moving objects and starts the evasion pattern for the worst
 * of them. A full evaluation collects nearby movers from the information grids, predicts for each
 * when its sphere meets that of the bot's vehicle, and adds up mass times closing speed over
 * distance. Slow objects are handed to the bot as path obstacles instead, and touching ones are
 * handed over as well. Results are kept per bot in arrays indexed by its slot, and evaluations
 * that are not full reuse them while the pattern is initiated.
 */
#include "game/ai/AIBotBehaviour/behaviours/BBAvoid.h"

#include <cmath>

#include "engine/world/objects/WorldUtils.h"
#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBase/interfaces/IAIMain.h"
#include "game/ai/AIBase/interfaces/IAIPathfinding.h"
#include "game/ai/AIBase/interfaces/IAISettings.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBot/BotMemory.h"
#include "game/ai/AIBotBehaviour/patterns/BBPAvoidCollision.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AITemplate.h"
#include "game/ai/AIKnowledge/IAIEnvironment.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/InformationPlugIn.h"

namespace vorn::qz::ai {

using mox2::Vec2;
using mox2::Vec3;

namespace {


// The cast is unchecked, so the plug-in id and the class must stay a matching pair. Callers test
// the result for null.
IPIPhysical* physicalOf(Information* info) { return static_cast<IPIPhysical*>(info->getPlugIn(IPTPhysical)); }
IPIMobile* mobileOf(Information* info) { return static_cast<IPIMobile*>(info->getPlugIn(IPTMobile)); }

// Null when the record has no object, the object no template, or the template no mobile part;
// callers have to handle that.
AITemplateMobile* mobileTemplateOf(Information* info)
{
    AITemplate* t = info->m_object ? info->m_object->getAITemplate() : nullptr;
    return t ? static_cast<AITemplateMobile*>(t->getPlugIn(AIOMobile)) : nullptr;
}

// The side's handle on the record's primary object: the handle itself for
// a primary, none when the primary is unknown to the side.
std::uint32_t primaryHandle(Information* info, std::uint32_t handle, int side)
{
    AIObject* object = info->m_object;
    if (!object || object->isPrimary())
        return handle;
    AIObject* primary = object->getPrimaryObject();
    return primary ? static_cast<std::uint32_t>(primary->getInformation(side)) : kNoHandle;
}

// The collision box centre in the world.
Vec3 centreOf(Information* info, IPIPhysical* physical)
{
    // The offset is given in the object's own frame, so it is transformed first and the world
    // position added afterwards.
    return info->getTransformation().transformVector(physical->getSphereLocalOffset()) + info->getPosition();
}

// Held by a spawner that is the bot's own vehicle as the bot's side knows it.
bool heldByOwnSpawner(Information* info, Bot* bot)
{
    AIObject* object = info->m_object;
    if (!object || !object->getObjectSpawnerHolding())
        return false;
    AIObject* spawner = object->getObjectSpawner();
    return spawner && static_cast<std::uint32_t>(spawner->getInformation(bot->getSide())) == bot->getCurrentEquipment();
}

float obstacleMaxSpeed()
{
    // Without pathfinding the limit is 0. No speed lies below that, so nothing counts as slow and
    // every predicted collision is rated as a danger.
    return IAIPathfindingSetup::instance ? IAIPathfindingSetup::instance->getPotentialObstacleMaxSpeed() : 0.0f;
}

// Adds nothing when the environment or the grid for this side is absent; the caller then simply
// sees no obstacles from it.
void collect(int side, bool unit, const Vec2& centre, float radius, MobilePredicate& filter,
             std::vector<std::uint32_t>& out)
{
    IAIEnvironment* environment = IAIEnvironment::instance;
    if (IAIInformationGrid* grid = environment ? environment->getInformationGrid(side, unit) : nullptr)
        grid->getInformationWithinCircle(centre, radius, out, &filter);
}

} // namespace

// Lets through primary objects that can move, and naval ones even without a mobile plug-in.
// Soldiers must also belong to the asking side and be their own root in the world, which leaves
// out those attached to another object.
bool MobilePredicate::includeInformation(Information* info)
{
    AIObject* object = info->m_object;
    if (!object)
        return false;
    if (hasType(info->m_types, ITSoldier)) {
        mox2::world::IObject* body = object->getObject();
        if (info->getSide() != m_side || !body || mox2::world::getRootParent(body) != body)
            return false;
    }
    return object->isPrimary() && (info->hasPlugIn(IPTMobile) || hasType(info->m_types, ITNaval));
}

// Treats the own vehicle as a fixed point at the origin and finds when the other, moving in a
// straight line, enters a sphere of the summed radius. With rel (10, 0, 0), relVel (-2, 0, 0) and
// radius 2, the closest approach is at tc = 5 with distance 0, the entry at 5 - 2 / 2 = 4, and the
// point is (2, 0, 0).
bool collisionPredicted(const Vec3& rel, const Vec3& relVel, int, float maxTime, float radius, Vec3& point,
                        float& time)
{
    const double r2 = static_cast<double>(radius) * radius;
    const double relSq = static_cast<double>(rel.x) * rel.x + static_cast<double>(rel.y) * rel.y +
                         static_cast<double>(rel.z) * rel.z;
    if (relSq < r2) {
        time = 0.0f;
        return true;
    }
    const double velSq = static_cast<double>(relVel.x) * relVel.x + static_cast<double>(relVel.y) * relVel.y +
                         static_cast<double>(relVel.z) * relVel.z;
    if (velSq < 1e-06)
        return false;
    const double s = std::sqrt(velSq);
    // Objects with hardly any relative motion are taken as not colliding, which also keeps the
    // divisions by s well away from zero.
    if (s < 0.2)
        return false;
    const double dot = static_cast<double>(rel.x) * relVel.x + static_cast<double>(rel.y) * relVel.y +
                       static_cast<double>(rel.z) * relVel.z;
    const double tc = (-dot / s) / s;
    // The closest approach lies in the past, so the two are already moving apart.
    if (tc < 0.0)
        return false;
    const double cx = rel.x + relVel.x * tc;
    const double cy = rel.y + relVel.y * tc;
    const double cz = rel.z + relVel.z * tc;
    const double cSq = cx * cx + cy * cy + cz * cz;
    // The path misses the sphere or just grazes it. Returning here also keeps the square root
    // below from getting a negative argument.
    if (cSq >= r2)
        return false;
    const double t = tc - std::sqrt(r2 - cSq) / s;
    // Written before the range test, so time may be changed even when the result is false; it has
    // a meaning only on true.
    time = static_cast<float>(t);
    if (t > maxTime || t < 0.0)
        return false;
    point = Vec3(static_cast<float>(rel.x + relVel.x * t), static_cast<float>(rel.y + relVel.y * t),
                 static_cast<float>(rel.z + relVel.z * t));
    return true;
}

// The pattern is stored twice, once with its own type for init and unInit and once as the base's
// plan generator. It may be null. Without settings the base is given room for 0 bots.
BBAvoid::BBAvoid(unsigned char id, unsigned char evaluationGroup, BBPAvoidCollision* pattern,
                 std::list<unsigned char> codes, UrgeCurve* curve, float* weights)
    : BotBehaviour(weights, curve, IAISettings::instance ? IAISettings::instance->getMaxNBots() : 0),
      m_pattern(pattern)
{
    behaviourId = id;
    this->evaluationGroup = evaluationGroup;
    planGenerator = pattern;
    for (unsigned char code : codes)
        codeList.push_back(code);
    const auto n = static_cast<std::size_t>(getNBots());
    targets = new std::int32_t[n];
    for (std::size_t i = 0; i < n; ++i) {
        urgencies[i] = 0.0f;
        targets[i] = -1;
    }
}

// Only targets is allocated by this class; the other per-bot arrays are not freed here.
BBAvoid::~BBAvoid() { delete[] targets; }

float BBAvoid::noCollision(Bot* bot, int i)
{
    // Read before unInit ends the manoeuvre, so the flag is set only if one was under way until
    // now.
    targetChanged[i] = m_pattern && m_pattern->isInitiated(bot);
    if (m_pattern)
        m_pattern->unInit(bot);
    urgencies[i] = 0.0f;
    return 0.0f;
}

float BBAvoid::calculateUrgency(Bot* bot, bool full, float x)
{
    const int i = slot(bot);
    // A bot without a slot must not reach the per-bot arrays below.
    if (i < 0)
        return 0.0f;
    // Without a pattern there is nothing to plan, so nothing is urgent.
    if (!m_pattern)
        return urgencies[i] = 0.0f;
    // Between full evaluations the last urgency stands as long as the pattern is still initiated
    // for this bot; otherwise it is dropped to 0.
    if (!full) {
        targetChanged[i] = 0;
        if (m_pattern->isInitiated(bot))
            return urgencies[i];
        m_pattern->unInit(bot);
        return urgencies[i] = 0.0f;
    }

    // 1 and 2: the own vehicle, its collision sphere and motion.
    const std::uint32_t equipment = bot->getCurrentEquipment();
    Information* own = resolveInformation(equipment);
    IPIPhysical* ownPhysical = own ? physicalOf(own) : nullptr;
    IPIMobile* ownMobile = own ? mobileOf(own) : nullptr;
    AITemplateMobile* ownTemplate = own ? mobileTemplateOf(own) : nullptr;
    if (!ownPhysical || !ownMobile || !ownTemplate)
        return noCollision(bot, i);
    const int side = bot->getSide();
    const std::uint32_t ownHandle = primaryHandle(own, equipment, side);
    const Vec3 ownCentre = centreOf(own, ownPhysical);
    const float ownRadius = ownPhysical->getSmallestRadius();
    const Vec3 ownVel = ownMobile->getSpeed();
    const float lookAhead = ownTemplate->m_avoidCollisionLookAhead;

    // 3: what moves within reach.
    candidates.clear();
    // The distance covered within the look-ahead time plus the own radius: a look-ahead of 3, a
    // speed of 10 and a radius of 2 give 32.
    const float reach = lookAhead * ownVel.length() + ownRadius;
    const Vec2 centre(ownCentre.x, ownCentre.z);
    MobilePredicate filter(side);
    collect(side, true, centre, reach, filter, candidates);
    collect(0, false, centre, reach, filter, candidates);

    // 4: the vehicle the bot wants to change to is no obstacle.
    std::uint32_t changeTarget = bot->getChangeTarget();
    // Candidates are primaries, so a target handle that names a part has to be turned into its
    // primary's handle before the two can be compared.
    if (Information* target = resolveInformation(changeTarget))
        changeTarget = primaryHandle(target, changeTarget, side);

    // 5: the danger of every predicted collision.
    const float slowSpeed = obstacleMaxSpeed();
    const bool onFoot = hasType(own->m_types, ITSoldier);
    float sum = 0.0f;
    float best = 0.0f;
    for (const std::uint32_t h : candidates) {
        Information* other = resolveInformation(h);
        if (!other || heldByOwnSpawner(other, bot))
            continue;
        IPIPhysical* physical = physicalOf(other);
        // Comparing primaries keeps the bot from dodging its own vehicle.
        if (!physical || primaryHandle(other, h, side) == ownHandle || h == changeTarget)
            continue;
        float radius;
        if (onFoot && hasType(other->m_types, ITSoldier)) {
            // Soldiers brush past each other most of the time.
            if (IAIMain::instance && IAIMain::instance->getAIRandomValue() > 0.4f)
                continue;
            // Replaces the sum of both radii, so soldiers on foot have to come much closer to each
            // other before it counts.
            radius = 0.3f;
        } else {
            radius = physical->getSmallestRadius() + ownRadius;
        }
        const Vec3 rel = centreOf(other, physical) - ownCentre;
        // Naval objects can get here without a mobile plug-in; they count as standing still.
        IPIMobile* mobile = mobileOf(other);
        const Vec3 otherVel = mobile ? mobile->getSpeed() : Vec3();
        const float otherSpeed = otherVel.length();
        const Vec3 relVel = otherVel - ownVel;
        // Already touching leaves the point unwritten: the object is where
        // it is now.
        Vec3 point = rel;
        float t = 0.0f;
        if (!collisionPredicted(rel, relVel, 0, lookAhead, radius, point, t))
            continue;
        // The exact test against 0 is meant for spheres that already overlap, for which the
        // prediction sets the time to 0 itself. A fast object that touches is both a path obstacle
        // and a danger.
        if (t == 0.0f || otherSpeed < slowSpeed)
            addSlowMovingPathfindingObstacle(bot, h);
        // Slow objects are left to pathfinding and add nothing to the urgency.
        if (otherSpeed < slowSpeed)
            continue;
        // For an impact that is practically now the distance is taken as 1, which avoids dividing
        // by a tiny value and rates contact highly. Mass 1000 at relative speed 5 gives 250 from
        // 20 away, but 5000 on contact.
        const float d = t >= 1.1920929e-07f ? rel.length() : 1.0f;
        const float v = physical->getMass() * relVel.length() / d;
        sum += v;
        // The sum takes in every danger, but the pattern is steered by the greatest one. It is
        // initiated again at each new maximum, so the last call wins, and on a tie the earlier
        // candidate stays.
        if (v > best) {
            best = v;
            targets[i] = static_cast<std::int32_t>(h);
            Vec3 velocity = relVel;
            m_pattern->init(bot, point, h, velocity, t);
        }
    }

    // 6 and 7.
    if (sum == 0.0f)
        return noCollision(bot, i);
    // An avoidance that the bot was ordered to do is scaled by the strength of the order, if the
    // bot has a memory to read it from.
    if (bot->isOrderedBehaviour(behaviourId) && bot->isTakingOrders())
        if (BotMemory* memory = bot->getMemory())
            sum *= memory->orderStrength;
    urgencies[i] = x * sum;
    targetChanged[i] = targets[i] == 0;
    return urgencies[i];
}

// Reports the object itself and the slow movers around it, so that the path leads past the whole
// group and not from one obstacle into the next.
void BBAvoid::addSlowMovingPathfindingObstacle(Bot* bot, unsigned int handle)
{
    Information* own = resolveInformation(bot->getCurrentEquipment());
    if (!own || !mobileOf(own) || !own->m_object || !own->m_object->getObject())
        return;
    mox2::world::IObject* ownRoot = mox2::world::getRootParent(own->m_object->getObject());
    Information* other = resolveInformation(handle);
    IPIPhysical* physical = other ? physicalOf(other) : nullptr;
    if (!physical)
        return;
    mox2::LocalBoundingBox box = physical->getLocalBoundingBox();
    // The reach below depends on the radius, so an outdated one is worked out first, on the local
    // copy of the box.
    if (box.radiusOutdated)
        box.calcRadius();
    AITemplateMobile* ownTemplate = mobileTemplateOf(own);
    // Five times the own top speed plus the obstacle's radius: 12 and 3 give 63. Without a
    // template only the radius is left.
    const float reach = 5.0f * (ownTemplate ? ownTemplate->m_maxSpeed : 0.0f) + box.radius;

    std::vector<std::uint32_t> around;
    MobilePredicate filter(bot->getSide());
    const Vec3& at = other->getPosition();
    // The search is centred on the obstacle, not on the bot, and covers only the unit grid of the
    // bot's side.
    collect(bot->getSide(), true, Vec2(at.x, at.z), reach, filter, around);
    bot->addPotentialObstacle(handle);

    const float slowSpeed = obstacleMaxSpeed();
    for (const std::uint32_t h : around) {
        Information* near = resolveInformation(h);
        if (!near)
            continue;
        IPIMobile* mobile = mobileOf(near);
        if ((!mobile && !hasType(near->m_types, ITNaval)) || heldByOwnSpawner(near, bot))
            continue;
        mox2::world::IObject* body = near->m_object ? near->m_object->getObject() : nullptr;
        mox2::world::IObject* root = body ? mox2::world::getRootParent(body) : nullptr;
        // Comparing roots drops the own vehicle together with whatever is attached to it.
        if (!root || root == ownRoot)
            continue;
        const float speed = mobile ? mobile->getSpeed().length() : 0.0f;
        // Faster neighbours are left out, as they will have moved on; those without a mobile
        // plug-in have speed 0 and pass whenever the limit is above 0.
        if (slowSpeed > speed)
            bot->addPotentialObstacle(h);
    }
}

} // namespace vorn::qz::ai
