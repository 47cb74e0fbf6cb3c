/*
 * Rates how urgently a soldier should hide and hands danger and hiding place to the pattern. A
 * full calculateUrgency gathers perceived threats in a Quadrants, picks one, copies it into the
 * bot's own slot through keepDanger, then asks getCoverObject for a place. Without cover, dodge
 * may answer a shot instead; without any weighed threat, strategicCover falls back on the
 * strategic map. State is kept per bot slot: danger, target, changed flag and urgency, so an
 * unchanged situation returns the stored urgency and leaves the pattern running. unInit clears
 * danger, flag and urgency, which makes the next danger count as new.
 */
#include "game/ai/AIBotBehaviour/behaviours/BBTakeCoverInfantry.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/math/BoundingBox.h"
#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBase/curves/ShapingCurves.h"
#include "game/ai/AIBase/geometry/Geometry.h"
#include "game/ai/AIBase/interfaces/AIRadio.h"
#include "game/ai/AIBase/interfaces/AIStrategicObjectManager.h"
#include "game/ai/AIBase/interfaces/IAIMain.h"
#include "game/ai/AIBase/interfaces/IAIPathfinding.h"
#include "game/ai/AIBase/interfaces/ISAI.h"
#include "game/ai/AIBot/BotSenses.h"
#include "game/ai/AIBotBehaviour/behaviours/KindParts.h"
#include "game/ai/AIBotBehaviour/behaviours/Quadrants.h"
#include "game/ai/AIBotBehaviour/behaviours/VehicleUrgency.h"
#include "game/ai/AIBotBehaviour/patterns/BBPTakeCover.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AIObjectPlugIns.h"
#include "game/ai/AIKnowledge/AITemplate.h"
#include "game/ai/AIKnowledge/BotOccupancy.h"
#include "game/ai/AIKnowledge/FireObject.h"
#include "game/ai/AIKnowledge/IAIEnvironment.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/InformationPlugIn.h"
#include "game/ai/AIKnowledge/Weapon.h"

namespace vorn::qz::ai {

using mox2::Pos2;
using mox2::Vec2;
using mox2::Vec3;
using namespace quadrants;

namespace {


// physicalOf and mobileOf go straight through the record, so the caller must have checked it for
// null; armamentOf accepts null.
IPIPhysical* physicalOf(Information* info) { return static_cast<IPIPhysical*>(info->getPlugIn(IPTPhysical)); }
IPIMobile* mobileOf(Information* info) { return static_cast<IPIMobile*>(info->getPlugIn(IPTMobile)); }
IPIArmament* armamentOf(Information* info)
{
    return info ? static_cast<IPIArmament*>(info->getPlugIn(IPTArmament)) : nullptr;
}

// The record of the sector the object is in (a handle held as int), null
// for none.
Information* sectorOf(IPIMobile* mobile)
{
    return mobile ? resolveInformation(static_cast<std::uint32_t>(mobile->getSector())) : nullptr;
}

Weapon* lastFired(Information* info)
{
    IPIArmament* armament = armamentOf(info);
    return armament ? armament->getLastFiredWeapon() : nullptr;
}

// Zero for no weapon or no template. Callers compare with dist >= range before dividing by the
// range, so a zero range never reaches the division.
float maxRangeOf(Weapon* weapon)
{
    WeaponTemplate* t = weapon ? weapon->getTemplate() : nullptr;
    return t ? t->m_maxRange : 0.0f;
}

// The width (larger horizontal extent) and height of a local box.
void extents(const mox2::LocalBoundingBox& box, float& width, float& height)
{
    width = std::max(box.max.z - box.min.z, box.max.x - box.min.x);
    height = box.max.y - box.min.y;
}

// The boosts of one calculation for objects on the bot's order list of the
// behaviour, at most one per element of that list.
struct OrderBoost {
    OrderBoost(Bot* bot, BotBehaviour* behaviour)
        : bot(bot), behaviour(behaviour),
          ordered(parts::ordered(bot, behaviour->behaviourId)),
          factor(parts::orderStrength(bot))
    {
    }
    // The value boosted when h is on the list and boosts are left.
    float operator()(AIHandle h, float value)
    {
        if (!ordered)
            return value;
        // The count is shared by all calls on this object: once as many boosts were given as the
        // list has elements, further values pass unchanged.
        const Bot::Handles& list = bot->getOrderList(behaviour->behaviourId);
        if (count >= list.size() || std::find(list.begin(), list.end(), h) == list.end())
            return value;
        ++count;
        return value * factor;
    }
    // The ordered-object factor of the handle.
    float object(AIHandle h, float value, bool countIt)
    {
        // Unlike the call operator this neither looks at the ordered flag nor stops at the list's
        // size; countIt only decides whether the boost uses up one of those the operator may still
        // give.
        if (!bot->isOrderedObject(h, behaviour))
            return value;
        if (countIt)
            ++count;
        return value * factor;
    }
    Bot* bot;
    BotBehaviour* behaviour;
    bool ordered;
    float factor;
    std::size_t count = 0;
};

// A record's battle strength squared over the distance, boosted by order.
float seenTerm(Information* info, AIHandle handle, int type, float dist, OrderBoost& boost)
{
    // Squaring favours strength over nearness: strength 4 at 8 m gives 16 / 8 = 2, while strength
    // 2 at 4 m gives only 1.
    const float s = battleStrength(info, type);
    return boost(handle, s * s / dist);
}

} // namespace

bool getDangerPositionFromSAI(Bot* bot, Pos2& pos)
{
    IAIMain* main = IAIMain::instance;
    const int side = bot->getSide();
    ISAI* sai = main ? main->getSAI(side) : nullptr;
    AIStrategicObjectManager* manager = AIStrategicObjectManager::getInstance();
    if (!sai || !manager)
        return false; // no strategic AI for the side, or no strategic map yet
    AIStrategicObject* o = manager->getStrategicObject(sai->getBotCurrentPos(static_cast<std::int32_t>(bot->getBotId())));
    if (!o || o->getType() != 0)
        return false;
    switch (o->getStatus(side)) {
    case Status::Hostile:
    case Status::Neutral:
        pos = o->getPosition(side);
        return true;
    // An owned area is a danger only as a front line, with at least one hostile or neutral
    // neighbour; the position is still that of the owned area itself, not of the neighbour.
    case Status::Owned:
        if (!o->hasNeighbourWithStatus(Status::Hostile, side) && !o->hasNeighbourWithStatus(Status::Neutral, side))
            return false;
        pos = o->getPosition(side);
        return true;
    default:
        return false;
    }
}

BBTakeCoverInfantry::BBTakeCoverInfantry(unsigned char id, unsigned char evaluationGroup,
                                         BBPTakeCoverInfantry* pattern, std::list<unsigned char> codes,
                                         UrgeCurve* curve, float* weights)
    : BotBehaviour(weights, curve, parts::maxBots()),
      m_pattern(pattern)
{
    setUpKind(*this, id, evaluationGroup, pattern, codes);
    dangerCount = getNBots();
    const auto n = static_cast<std::size_t>(dangerCount);
    // The parentheses null the pointers. calculateUrgency reads a null entry as "no danger yet"
    // and would otherwise compare against garbage on a bot's first run.
    dangers = new DangerObject*[n]();
    fireDangers = new FireDanger[n];
    infoDangers = new InfoDanger[n];
}

BBTakeCoverInfantry::~BBTakeCoverInfantry()
{
    delete[] targets;
    // The elements are not deleted one by one: they point into fireDangers and infoDangers, which
    // are freed as arrays below.
    delete[] dangers;
    delete[] fireDangers;
    delete[] infoDangers;
}

void BBTakeCoverInfantry::unInit(Bot* bot)
{
    const int i = slot(bot);
    if (i < 0)
        return;
    if (m_pattern && m_pattern->isInitiated(bot))
        m_pattern->unInit(bot);
    targetChanged[i] = 0;
    urgencies[i] = 0.0f;
    // With no danger kept, the next full calculation finds the danger changed and initialises the
    // pattern again, even if the source and the cover are the same as before. That is why targets
    // needs no clearing here.
    dangers[i] = nullptr;
}

bool BBTakeCoverInfantry::getCoverObject(Bot* bot, const Vec3& danger, Information* dangerSector, bool towards,
                                         unsigned& cover, Vec3& point, bool inArea)
{
    // The handle is cleared before any early return, so the caller can test it alone. The point is
    // written only together with a cover and otherwise keeps the caller's value.
    cover = kNoHandle;
    Information* own = resolveInformation(bot->getCurrentEquipment());
    IPIPhysical* ownPhysical = own ? physicalOf(own) : nullptr;
    IAIEnvironment* environment = IAIEnvironment::instance;
    IAIPathfinding* paths = IAIPathfinding::instance;
    if (!ownPhysical || !environment || !paths)
        return false;
    float ownWidth, ownHeight;
    extents(ownPhysical->getLocalBoundingBox(), ownWidth, ownHeight);
    const int vehicle = vehicle::vehicleNumberOf(own);
    const int side = bot->getSide();
    const Vec3 p = own->getPosition();

    // Stays null without a strategic AI or map, and then no cover is turned down for its area.
    AIStrategicArea* area = nullptr;
    if (inArea) {
        IAIMain* main = IAIMain::instance;
        ISAI* sai = main ? main->getSAI(side) : nullptr;
        AIStrategicObjectManager* manager = AIStrategicObjectManager::getInstance();
        if (sai && manager)
            area = manager->getStrategicArea(sai->getBotOrderedPos(static_cast<std::int32_t>(bot->getBotId())));
    }

    float best = 0.0f;
    IAIEnvironment::Handles covers;
    environment->getCover(*bot, covers);
    OrderBoost boost(bot, this);
    for (const std::uint32_t c : covers) {
        Information* C = resolveInformation(c);
        IPIPhysical* physical = C ? physicalOf(C) : nullptr;
        if (!physical || !C->getPlugIn(IPTCover))
            continue;
        if (dangerSector && C->m_object == dangerSector->m_object)
            continue; // no cover inside the sector the enemy is in
        const Vec3 at = C->getPosition();
        const Vec3 toCover = at - p;
        const Vec3 toDanger = danger - p;
        // The left side is the danger's distance times the cosine of the angle between the two
        // directions, the right side half that distance, and cos 60° is 0.5. With the danger 40 m
        // off, a cover at 45° gives about 28 > 20 and is skipped.
        if (!towards && toCover.dot(toDanger) / toCover.length() > 0.5f * toDanger.length())
            continue; // less than 60 degrees off the danger's direction

        Vec3 candidate;
        float quality = -1.0f;
        float areaFactor = 1.0f;
        auto* coverPlugIn = C->m_object ? static_cast<AIObjectCover*>(C->m_object->getPlugIn(AIOCover)) : nullptr;
        const unsigned n = coverPlugIn ? coverPlugIn->getPortalCount() : 0;
        const mox2::Mat4& m = C->getTransformation();
        // Portals are tried in order and the first with a reachable point wins. The trace runs on
        // the ground plane against the portal's normal, from 0.5 m to 2 m past its centre, so the
        // bot ends up just beyond the opening instead of in it.
        for (unsigned k = 0; k < n; ++k) {
            const Vec3 normal = m.transformVector(coverPlugIn->getPortalNormal(k));
            const Vec3 centre = m.transformPoint(coverPlugIn->getPortalCenter(k));
            Vec2 u(-normal.x, -normal.z);
            u.normalize();
            Pos2 q;
            if (paths->traceValidPoint(vehicle, Pos2(centre.x + 0.5f * u.x, centre.z + 0.5f * u.y),
                                       Pos2(centre.x + 2.0f * u.x, centre.z + 2.0f * u.y), q)) {
                candidate = Vec3(q.x, 0.0f, q.y);
                // At least 2, whereas an object without a usable portal reaches 1 at most. At
                // equal value and distance a portal cover therefore beats a plain one, and more
                // portals count for more.
                quality = static_cast<float>(n) + 1.0f;
                break;
            }
        }
        if (quality < 0.0f) {
            // No portal served, so the object itself is the shield: the point is sought on the
            // line from the danger through its centre, on the far side. For a radius of 2 m that
            // is 1.5 m to 4 m behind the centre.
            Vec3 u = at - danger;
            u.normalize();
            const float r = physical->getRadius();
            const Vec3 near = at + u * (0.75f * r);
            const Vec3 far = at + u * (2.0f * r);
            Pos2 q;
            if (!paths->traceValidPoint(vehicle, Pos2(near.x, near.z), Pos2(far.x, far.z), q))
                continue;
            candidate = Vec3(q.x, 0.0f, q.y);
            const mox2::LocalBoundingBox& box = physical->getLocalBoundingBox();
            float w, h;
            extents(box, w, h);
            // Height counts three times as much as width. Full marks need twice the bot's height
            // and five times its width: a bot 1.8 m high and 0.6 m wide behind an object 1.8 m
            // high and 1.5 m wide gets 0.75 * 0.5 + 0.25 * 0.5 = 0.5.
            quality = 0.75f * std::clamp(0.5f * h / ownHeight, 0.0f, 1.0f) +
                      0.25f * std::clamp(0.2f * w / ownWidth, 0.0f, 1.0f);
            if (inArea && area) {
                const Pos2& corner = area->getTopLeftCorner();
                Vec2 areaMax;
                getBoxMaxCorner(Vec2(corner.x, corner.y), Vec2(area->getPosition(side).x, area->getPosition(side).y),
                                areaMax);
                // The local box is moved into the world first, because the area's corners are
                // world positions; the overlap is then tested on x and z only.
                mox2::BoundingBox placed;
                placed.initWithLocalBoundingBox(box);
                placed.transform(m);
                const Vec3 lo = placed.getMin();
                const Vec3 hi = placed.getMax();
                Pos2 o1, o2;
                if (!getBoxIntersections(corner, Pos2(areaMax.x, areaMax.y), Pos2(lo.x, lo.z), Pos2(hi.x, hi.z), o1,
                                         o2))
                    areaFactor = 0.0f;
            }
        }
        auto* coverTemplate = parts::templateOf<AITemplateCover>(C, AIOCover);
        const float value = coverTemplate ? coverTemplate->m_coverValue : 0.0f;
        // Distance can outweigh quality: with a value of 1, a two-portal cover (quality 3) at 30 m
        // scores 0.1 and a plain one of quality 0.75 at 5 m scores 0.15.
        const float score = boost.object(c, quality * value / toCover.length() * areaFactor, false);
        // Starting from 0 with a strict comparison shuts out covers scoring zero, such as those
        // outside the area or without a template, and keeps the earlier of two equal ones.
        if (score > best) {
            best = score;
            cover = c;
            point = candidate;
        }
    }
    return cover != kNoHandle;
}

namespace {

constexpr float kFireMemory = 3.0f;        // s over which a shot's weight fades to nothing
constexpr float kHitFactor = 2.0f;         // a shot that hit weighs double
constexpr float kNearest = 2.0f;           // m: distances count at least this
constexpr float kLostSightFade = 0.5f;     // a lost enemy loses up to half its weight,
constexpr float kLostSightSpan = 30.0f;    // over this many s
constexpr float kLeaderFar = 10.0f;        // m from the leader: following makes a dodge rarer,
constexpr float kFollowDamping = 25.0f;    // by this much
constexpr float kChargeDamping = 5.0f;     // a charging weapon makes it rarer by this much
constexpr float kDodgeChance = 0.1f;       // the chance of a dodge under fire,
constexpr float kHitDodgeChance = 0.2f;    // and its second chance when the shot hit
constexpr float kGrenadeDodge = 8.0f;      // m: the dodge from a grenade,
constexpr float kHitDodge = 1.0f;          // from a hit,
constexpr float kDodge = 2.5f;             // from a shot
constexpr float kDodgeUrgency = 10.0f;     // a dodge's urgency, times
constexpr float kGrenadeBase = 12.0f;      // this for a grenade
constexpr float kMaxDangerDistance = 100.0f;
constexpr float kDistanceScale = 0.01f;    // the distance, scaled onto the urgency curve
constexpr float kSectorSafety = 0.5f;      // inside an enclosed sector the bot is safer

// The dangers around the bot by the eight quadrants they come from: each
// quadrant's sum and its strongest source.
struct Quadrants {
    explicit Quadrants(const Vec3& p) : p(p) {}
    Quadrants(const Quadrants&) = delete; // the dangers point into themselves

    // A source counts in full in both quadrants it is assigned to, but once in the total. Say v =
    // 3 falls in quadrants 0 and 1, and v = 2 in 1 and 2: the sums are 3, 5 and 2, the total is 5,
    // and quadrant 1 wins with the first source as its peak. take is called only when a source
    // beats the quadrant's peak, so the earlier of two equals stays.
    template <class Take>
    void add(const Vec3& at, float v, Take&& take)
    {
        int quads[2];
        computeQuadrants(quads[0], quads[1], p, at);
        total += v;
        for (const int q : quads) {
            sum[q] += v;
            if (v > peak[q]) {
                peak[q] = v;
                take(danger[q]);
            }
        }
    }
    // The strongest source of the first quadrant with the greatest sum.
    DangerObject* strongest()
    {
        float best = 0.0f;
        DangerObject* chosen = nullptr;
        for (int q = 0; q < 8; ++q)
            if (sum[q] > best) {
                best = sum[q];
                chosen = danger[q].chosen;
            }
        return chosen;
    }

    Vec3 p;
    float sum[8] = {};
    float peak[8] = {};
    QuadrantDanger danger[8];
    float total = 0.0f;
};

// The shots at the bot, fading over their last seconds.
void addIncomingFire(Quadrants& quadrants, Bot* bot, IAIEnvironment* environment, int ownType, float now)
{
    for (const auto& entry : environment->getIncommingFire(bot)) {
        auto* shot = entry.first;
        if (!shot)
            continue;
        // The weight falls linearly with age: a shot 1.5 s old counts half, which a hit doubles
        // back to full, and one of 3 s or more adds nothing.
        float v = fireStrength(*shot, ownType, now) *
                  std::clamp(1.0f - (now - shot->m_time) / kFireMemory, 0.0f, 1.0f);
        if (shot->m_hit)
            v *= kHitFactor;
        quadrants.add(shot->m_from, v, [&](QuadrantDanger& d) { d.setFire(shot); });
    }
}

// Heard enemy units, by their strength over the distance, within the range
// of what they fired last.
void addHeardEnemies(Quadrants& quadrants, Bot* bot, int side, int ownType)
{
    for (const Bot::SoundEmittingObject* s : bot->getSoundEmittingEnemyObjects()) {
        Information* H = resolveInformation(s->handle);
        if (!H || H->getSide() == side || !H->getPlugIn(IPTUnit))
            continue;
        Weapon* w = lastFired(H);
        const Vec3 at = H->getPosition();
        // The lower limit keeps the division below from blowing up for an enemy standing next to
        // the bot.
        const float dist = std::max((at - quadrants.p).length(), kNearest);
        float I = H->getSecurity() * battleStrength(H, ownType) / dist;
        // An enemy that has not fired anything is weighed at any distance. Once a weapon is known
        // its range limits the threat, and a weapon without a template has range 0, which drops
        // the enemy altogether.
        if (w) {
            const float range = maxRangeOf(w);
            if (dist >= range)
                continue;
            I *= 1.0f - SCurve::calculate(dist / range);
        }
        quadrants.add(at, I, [&](QuadrantDanger& d) { d.setInfo(s->handle); });
    }
}

// Seen enemies that have fired, with their crews, fading while lost.
void addSeenEnemies(Quadrants& quadrants, Bot* bot, int side, int ownType, float now, OrderBoost& boost)
{
    for (const Bot::SpottedObject* o : bot->getSpottedEnemyObjects()) {
        Information* K = resolveInformation(o->handle);
        if (!K || K->getSide() == side)
            continue;
        Weapon* w = lastFired(K);
        // Only enemies that have fired; without a unit view there is no
        // strength to weigh.
        if (!w)
            continue;
        const Vec3 at = K->getPosition();
        const float dist = std::max((at - quadrants.p).length(), kNearest);
        const float range = maxRangeOf(w);
        // Out of its weapon's range an enemy adds nothing; only an order's
        // boosts, counted by the terms below, need them reckoned first.
        if (dist >= range && !boost.ordered)
            continue;
        if (!K->getPlugIn(IPTUnit) || !vehicle::isOccupied(K))
            continue;
        float Z = seenTerm(K, o->handle, ownType, dist, boost);
        if (AIObject* object = K->m_object) {
            int it = -1;
            // Each crew member adds its own term at the vehicle's distance, so a fully manned
            // vehicle weighs more than one with a lone driver.
            for (AIObject* s = object->getFirstSecondaryObject(it); s; s = object->getSecondaryObject(it)) {
                const auto h = static_cast<std::uint32_t>(s->getInformation(side));
                Information* crew = resolveInformation(h);
                if (!crew)
                    break;
                if (crew->getPlugIn(IPTUnit))
                    Z += seenTerm(crew, h, ownType, dist, boost);
            }
        }
        // An enemy lost for 15 s keeps 1 - 0.5 * 15 / 30 = 0.75 of its weight; from 30 s on it
        // stays at half.
        if (o->lostSight)
            Z *= 1.0f - kLostSightFade * std::min(now - o->lostSightTime, kLostSightSpan) / kLostSightSpan;
        if (dist >= range)
            continue;
        Z *= 1.0f - SCurve::calculate(dist / range);
        // This boost covers the whole sum, crew included, and comes on top of one that seenTerm
        // may already have given the enemy's own term.
        Z = boost.object(o->handle, Z, true);
        quadrants.add(at, Z, [&](QuadrantDanger& d) { d.setInfo(o->handle); });
    }
}

} // namespace

float BBTakeCoverInfantry::calculateUrgency(Bot* bot, bool full, float x)
{
    const int i = slot(bot);
    if (i < 0)
        return 0.0f;
    // Between full calculations nothing is weighed: the last urgency holds as long as the pattern
    // is running for this bot and drops to zero otherwise.
    if (!full) {
        targetChanged[i] = 0;
        if (m_pattern && m_pattern->isInitiated(bot))
            return urgencies[i];
        urgencies[i] = 0.0f;
        return 0.0f;
    }
    // Without its own record and views the soldier has nothing to hide.
    Information* own = resolveInformation(bot->getCurrentEquipment());
    IPIPhysical* physical = own ? physicalOf(own) : nullptr;
    IPIMobile* mobile = own ? mobileOf(own) : nullptr;
    IAIEnvironment* environment = IAIEnvironment::instance;
    if (!m_pattern || !physical || !mobile || !environment)
        return stop(bot);

    const Vec3 p = own->getPosition();
    const int ownType = physical->getStrengthType();
    const int side = bot->getSide();
    const float now = vehicle::gameTime();
    Information* ownSector = sectorOf(mobile);

    Quadrants quadrants(p);
    OrderBoost boost(bot, this);
    addIncomingFire(quadrants, bot, environment, ownType, now);
    addHeardEnemies(quadrants, bot, side, ownType);
    addSeenEnemies(quadrants, bot, side, ownType, now, boost);
    float total = quadrants.total;
    // Nothing weighs anything now, so the strategic map decides. strategicCover relies on the
    // checks made above for pattern, own record, mobile view and environment.
    if (total <= 0.0f)
        return strategicCover(bot, i);

    DangerObject* chosen = quadrants.strongest();
    if (!chosen)
        return stop(bot);
    // Must be settled before keepDanger, which overwrites the very copy that dangers[i] points to;
    // afterwards old and new would always be equal.
    const bool changed = !dangers[i] || !(*dangers[i] == *chosen);
    Information* dangerSector = keepDanger(i, chosen);
    Vec3 dangerPos;
    if (!dangers[i]->getPosition(dangerPos))
        return stop(bot);

    unsigned cover = kNoHandle;
    Vec3 coverPoint = p; // handed on as it is when there is no cover
    getCoverObject(bot, dangerPos, dangerSector, false, cover, coverPoint, false);
    // A soldier without cover under fire may dodge, from a grenade always.
    if (cover == kNoHandle && hasType(own->m_types, ITSoldier) && dangers[i]->isFireObject() &&
        fireDangers[i].fireObject && dodge(bot, i, own, p))
        return urgencies[i];

    // An order that names no objects gave nothing to boost while weighing, so the whole total is
    // raised instead.
    if (parts::ordered(bot, behaviourId) && bot->getOrderList(behaviourId).empty())
        total *= boost.factor;
    const auto coverTarget = static_cast<std::int32_t>(cover);
    // Without cover the flag is set every time, so the pattern gets a fresh danger and point on
    // each full calculation.
    targetChanged[i] = changed || cover == kNoHandle || coverTarget != targets[i];
    targets[i] = coverTarget;

    if (dangers[i]->isInformation()) {
        Information* enemy = resolveInformation(infoDangers[i].handle);
        // Both bodies are left out of the test, as the line starts in one and ends in the other
        // and would otherwise be blocked by them.
        std::vector<IAIObject*> exclude{own->m_object, enemy->m_object};
        if (environment->collideLineWithWorld(own->getPosition(), enemy->getPosition(), exclude,
                                              bot->getLodLevel() != 0, 0.0f, true, true, side, false, false)) {
            urgencies[i] = 0.0f; // already out of the enemy's line
            return 0.0f;
        }
    }

    // Same danger and same cover: the pattern is not initialised again, which would restart its
    // plan, and the urgency from the last change stands.
    if (!targetChanged[i])
        return urgencies[i];
    const auto coverHandle = static_cast<unsigned>(targets[i]);
    // An enemy is passed by handle, a shot by the position it came from.
    if (dangers[i]->isInformation())
        m_pattern->init(bot, infoDangers[i].handle, coverPoint, coverHandle);
    else
        m_pattern->init(bot, dangerPos, coverPoint, coverHandle);
    // The limits of 2 m and 100 m put the curve's argument below between 0.02 and 1.
    const float dist = std::clamp((dangerPos - own->getPosition()).length(), kNearest, kMaxDangerDistance);
    // The radio message only ever adds: a strength of 0 leaves the product as it is, a strength of
    // 1 doubles it.
    float u = DecleiningSlopeCurve::calculate(total) * DecleiningSlopeCurve::calculate(kDistanceScale * dist) * x *
              (1.0f + parts::radioStrength(menu::RMLocalTakeCover, i));
    if (ownSector)
        u *= kSectorSafety;
    urgencies[i] = u;
    return u;
}

// The chosen danger lives inside the caller's local Quadrants, so its content is copied into the
// bot's own element and dangers[i] is pointed there. A shot yields no sector, and then
// getCoverObject rules none out.
Information* BBTakeCoverInfantry::keepDanger(int i, DangerObject* chosen)
{
    if (chosen->isFireObject()) {
        fireDangers[i].fireObject = static_cast<FireDanger*>(chosen)->fireObject;
        dangers[i] = &fireDangers[i];
        return nullptr;
    }
    infoDangers[i].handle = static_cast<InfoDanger*>(chosen)->handle;
    dangers[i] = &infoDangers[i];
    Information* source = resolveInformation(infoDangers[i].handle);
    return source ? sectorOf(mobileOf(source)) : nullptr;
}

bool BBTakeCoverInfantry::dodge(Bot* bot, int i, Information* own, const Vec3& p)
{
    FireObject* shot = fireDangers[i].fireObject;
    AIRadio* radio = AIRadio::m_instance;
    float follow = 1.0f;
    if (parts::radioStrength(menu::RMLocalFollowMe, i) != 0.0f && radio) {
        Information* leader = resolveInformation(getPlayerAIHandle(radio->getMessageSender(menu::RMLocalFollowMe, i)));
        // A bot lagging behind the leader it was told to follow should rather catch up: its dodge
        // threshold falls from 0.1 to 0.1 / 25 = 0.004, and with a charging weapon to 0.0008.
        if (leader && (leader->getPosition() - p).length() > kLeaderFar)
            follow = kFollowDamping;
    }
    const bool grenade = shot->isGrenade();
    // Cancels a standing order to hold position, which would conflict with running from the
    // grenade.
    if (grenade && radio)
        radio->setMessageStrength(menu::RMLocalHoldPosition, i, 0.0f);
    const float base = grenade ? kGrenadeBase : 1.0f;
    // In a free-fire position the bot's current equipment is the position, so the weapon is looked
    // up on the soldier himself.
    IPIArmament* armament = armamentOf(hasType(own->m_types, ITFreeFirePos) ? vehicle::soldierOf(bot) : own);
    Weapon* weapon = armament ? armament->getWeapon(armament->getActiveWeapon()) : nullptr;
    WeaponTemplate* weaponTemplate = weapon ? weapon->getTemplate() : nullptr;
    const float charge = weaponTemplate && weaponTemplate->getChargeTowards() ? kChargeDamping : 1.0f;
    IAIMain* main = IAIMain::instance;
    bool chance1 = false, chance2 = false;
    if (main) {
        chance1 = main->getAIRandomValue() < kDodgeChance / (follow * charge);
        if (shot->m_hit)
            chance2 = main->getAIRandomValue() < kHitDodgeChance / (follow * charge);
    }
    if (!grenade && !chance1 && !chance2)
        return false;
    Vec2 dir(p.x - shot->m_to.x, p.z - shot->m_to.z);
    dir.normalize();
    // The grenade's length comes first, and a successful second draw shortens the dodge to 1 m
    // even when the first one succeeded too.
    const float length = grenade ? kGrenadeDodge : chance2 ? kHitDodge : kDodge;
    Pos2 reached(p.x, p.z); // where the bot stands when the way is closed at once
    // The way leads from the landing point through the bot. A shot landing at (10, 5) beside a bot
    // at (13, 9) gives the direction (0.6, 0.8), and a 2.5 m dodge aims for (14.5, 11).
    if (IAIPathfinding* paths = IAIPathfinding::instance)
        paths->trace(vehicle::vehicleNumberOf(own), Pos2(p.x, p.z), Pos2(p.x + length * dir.x, p.z + length * dir.y),
                     &reached);
    targetChanged[i] = 1;
    // No cover is recorded, so one found by a later calculation counts as a new target.
    targets[i] = -1;
    m_pattern->init(bot, shot->m_from, Vec3(reached.x, p.y, reached.y), kNoHandle);
    // 10 for a shot and 120 for a grenade, whatever the summed danger, the distance or x.
    urgencies[i] = kDodgeUrgency * base;
    return true;
}

float BBTakeCoverInfantry::strategicCover(Bot* bot, int i)
{
    IAIMain* main = IAIMain::instance;
    Pos2 pos;
    if (!main || !main->getSAIEnable() || !getDangerPositionFromSAI(bot, pos))
        return stop(bot);
    const Vec3 danger(pos.x, IAIEnvironment::instance->getHeight(pos.x, pos.y), pos.y);
    unsigned cover = kNoHandle;
    Vec3 coverPoint;
    // Covers towards the danger are allowed here, as its position stands for a whole area that the
    // bot may have to enter; in return the search is tied to the ordered area.
    if (!getCoverObject(bot, danger, nullptr, true, cover, coverPoint, true))
        return stop(bot);
    Information* own = resolveInformation(bot->getCurrentEquipment());
    if (static_cast<std::uint32_t>(mobileOf(own)->getSector()) == cover) {
        urgencies[i] = 0.0f; // already inside it
        return 0.0f;
    }
    const auto coverTarget = static_cast<std::int32_t>(cover);
    // A danger perceived until now also counts as a change. Clearing it below makes the next
    // perceived one new in turn.
    targetChanged[i] = dangers[i] != nullptr || coverTarget != targets[i];
    dangers[i] = nullptr;
    targets[i] = coverTarget;
    m_pattern->init(bot, danger, coverPoint, cover);
    // Fixed and low, independent of x and the curves.
    urgencies[i] = 0.2f;
    return 0.2f;
}

} // namespace vorn::qz::ai
