/*
 * Turns a predicted collision into a short move plan. The init of a pattern writes the prediction
 * into the bot's row through store; createPlan then calls handOver, which removes the old plan,
 * and reads that row back. Positions and velocities are fetched anew at planning time and reduced
 * to x and z, so a Vec2's y is the world's z. Since the old plan is dropped first, a null result
 * later in createPlan does not bring it back.
 */
#include "game/ai/AIBotBehaviour/patterns/BBPAvoidCollision.h"

#include <cmath>
#include <list>

#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBase/interfaces/IAIPathfinding.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBot/WaypointList.h"
#include "game/ai/AIBotActionPlan/actions/BAP3dMoves.h"
#include "game/ai/AIBotActionPlan/BAPBoxFunctions.h"
#include "game/ai/AIBotActionPlan/BAPCombiner.h"
#include "game/ai/AIBotActionPlan/actions/BAPGroundMoves.h"
#include "game/ai/AIBotActionPlan/BAPLogic.h"
#include "game/ai/AIBotActionPlan/actions/BAPMoveActions.h"
#include "game/ai/AIBotActionPlan/conditions/BAPObjectConditions.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AITemplate.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/InformationPlugIn.h"

namespace vorn::qz::ai {

using mox2::Pos2;
using mox2::Vec2;
using mox2::Vec3;

namespace {

constexpr float kSteer = 0.5235988f; // 30 degrees
constexpr float kHeadOn = -0.2588f;  // courses more than about 105 degrees apart
constexpr float kDiagonal = 0.7071f; // cos and sin of 45 degrees
constexpr float kQuarter = 1.5707964f;
constexpr float kParallelBand = 0.34906584f;

// Zero gives 0, not a side, so an angle multiplied by it becomes zero.
float sign(float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); }
Vec2 xz(const Vec3& v) { return Vec2(v.x, v.z); }
// Takes a copy, so the caller's velocity keeps its length.
Vec2 unit(Vec2 v)
{
    v.normalize();
    return v;
}

// What the patterns read of the bot's own vehicle (or soldier).
struct Own {
    Information* info = nullptr;
    IPIMobile* mobile = nullptr;
    AITemplateMobile* mobileTemplate = nullptr;
    std::uint64_t controls = 0;

    // False when the vehicle, its mobile view or a template it reads does
    // not resolve.
    bool resolve(Bot* bot)
    {
        info = resolveInformation(bot->getCurrentEquipment());
        mobile = info ? static_cast<IPIMobile*>(info->getPlugIn(IPTMobile)) : nullptr;
        AITemplate* t = info && info->m_object ? info->m_object->getAITemplate() : nullptr;
        mobileTemplate = t ? static_cast<AITemplateMobile*>(t->getPlugIn(AIOMobile)) : nullptr;
        auto* control = t ? static_cast<AITemplateControlInfo*>(t->getPlugIn(AIOControlInfo)) : nullptr;
        // On failure some of the pointers may already be set, so a caller must give up and not
        // read the rest.
        if (!mobile || !mobileTemplate || !control)
            return false;
        // The 32-bit mask widened with its sign.
        controls = static_cast<std::uint64_t>(static_cast<std::int64_t>(control->getDriveControls()));
        return true;
    }
    // The climb or dive part is dropped; the length is the ground speed, which the evasion points
    // depend on.
    Vec2 velocity() const { return xz(mobile->getSpeed()); }
    float maxSpeed() const { return mobileTemplate->m_maxSpeed; }
    int vehicleNumber() const { return mobileTemplate->m_vehicleNumber; }
};

Vec2 obstacleCourse(Information* obstacle)
{
    // An obstacle without a mobile view has no course, and the default vector stands in for it.
    auto* mobile = static_cast<IPIMobile*>(obstacle->getPlugIn(IPTMobile));
    return mobile ? unit(xz(mobile->getSpeed())) : Vec2();
}

// Ends a move at whichever comes first, normally the time limit or the target point.
BAPCondition* either(BAPCondition* a, BAPCondition* b)
{
    auto* any = new BAPConOr();
    any->addCondition(a);
    any->addCondition(b);
    return any;
}

// The three evasion points of the 45-degree patterns.
struct Evasion {
    // Offsets from the bot, not places: a and b are the velocity turned 45 degrees to either side,
    // n is the perpendicular on b's side. All three have the length of the velocity.
    Vec2 a, b, n;
    bool farFromParallel;
};

Evasion evasion(const Vec2& v, const Vec2& o)
{
    const float k = kDiagonal;
    Evasion e;
    // For v = (0, 10) this gives a = (-7.07, 7.07), b = (7.07, 7.07) and n = (10, 0). A bot
    // standing still gets zero offsets, so its evasion point is its own position.
    e.a = Vec2(k * v.x - k * v.y, k * v.x + k * v.y);
    e.b = Vec2(k * v.x + k * v.y, k * v.y - k * v.x);
    e.n = Vec2(v.y, -v.x);
    e.farFromParallel = std::fabs(o.dot(e.n)) - kQuarter > kParallelBand;
    return e;
}

} // namespace

BBPAvoidCollision::BBPAvoidCollision(int behaviourId) : BBPPattern(behaviourId)
{
    // One row per bot, left unset here. A row may be read only after store has filled it, which
    // the initiated flag tells.
    const auto n = static_cast<std::size_t>(getNBots());
    obstacles = new std::uint32_t[n];
    relativeVelocities = new Vec3[n];
    timesToCollision = new float[n];
}

BBPAvoidCollision::~BBPAvoidCollision()
{
    delete[] obstacles;
    delete[] relativeVelocities;
    delete[] timesToCollision;
}

int BBPAvoidCollision::store(Bot* bot, unsigned int obstacle, const Vec3& relativeVelocity, float timeToCollision)
{
    // The row number comes from the base class; a negative one means there is no row to write to.
    const int i = markInitiated(bot);
    if (i >= 0) {
        obstacles[i] = obstacle;
        relativeVelocities[i] = relativeVelocity;
        timesToCollision[i] = timeToCollision;
    }
    return i;
}

int BBPAvoidCollision::handOver(Bot* bot)
{
    const int i = planSlot(bot);
    if (i < 0)
        return -1;
    // Not initiated: state first, then the plan; otherwise the plan first.
    // Either way there is no keep test.
    if (!initiated[i]) {
        clearPlanState(bot);
        dropPlan(bot);
        return -1;
    }
    dropPlan(bot);
    clearPlanState(bot);
    return i;
}

// Steers the velocity by 30 degrees, follows the new course to the edge of the local box and
// drives straight there.
BotScript* BBPAvoidCollision2d::createPlan(Bot* bot)
{
    const int i = handOver(bot);
    if (i < 0)
        return nullptr;
    // The row holds a handle, not a pointer, so the obstacle may be gone by now and has to be
    // looked up again.
    Information* obstacle = resolveInformation(obstacles[i]);
    Own own;
    if (!obstacle || !obstacle->getPlugIn(IPTMobile) || !own.resolve(bot))
        return nullptr;
    const Pos2 p0 = xz(own.info->getPosition());
    const Vec2 p1 = xz(obstacle->getPosition());
    Vec2 v = own.velocity();
    // A standing vehicle has no course to turn, and its zero vector could not be normalized
    // either.
    if (v.x * v.x + v.y * v.y == 0.0f) {
        const mox2::Mat4& m = own.info->getTransformation();
        v = Vec2(m.m[2][0], m.m[2][2]); // the heading
    }
    const Vec2 o = obstacleCourse(obstacle);
    const Vec2 u = unit(v);
    const Vec2 d = p1 - p0;
    // c is the cosine between the two courses and s their cross product, whose sign tells to which
    // side the obstacle's course points. With u = (0, 1) and o = (1, 0), c is 0 and s is 1, so the
    // angle is -30 degrees.
    const float c = u.dot(o);
    const float s = u.y * o.x - u.x * o.y;
    float a;
    // Nearly head-on, the turn is the same for everyone and ignores s. Courses (0, 1) and (0, -1)
    // become (0.5, 0.87) and (-0.5, -0.87), so two bots that both evade move apart.
    if (c <= kHeadOn)
        a = -kSteer;
    else if (c < 1.0f)
        a = -sign(s) * kSteer;
    else
        a = -sign(s) * sign(v.dot(d)) * kSteer;
    // Rotates v by the angle and keeps its length; only the starting point p0 and this direction
    // are needed to find the exit.
    const Vec2 r(std::cos(a) * v.x - std::sin(a) * v.y, std::sin(a) * v.x + std::cos(a) * v.y);

    IAIPathfinding* pf = IAIPathfinding::instance;
    Pos2 boxMin, boxMax, centre, exit;
    // Without path finding or a box around the bot there is no edge to steer for, hence no plan.
    if (!pf || !pf->getBox(own.vehicleNumber(), p0, boxMin, boxMax, centre))
        return nullptr;
    if (!getIntersection(boxMin, boxMax, r, p0, exit))
        return nullptr;
    float t = timesToCollision[i];
    // Boats get a floor of 0.1, which makes their shortest time limit 0.15 seconds; other vehicles
    // keep the stored time.
    if (t <= 0.1f && hasType(own.info->m_types, ITNaval))
        t = 0.1f;
    // A collision 2 seconds away gives a limit of 3 seconds. The move ends sooner within 1 of the
    // exit point.
    auto* root = new BAPAMoveToDirect(bot, Vec3(exit.x, 0.0f, exit.y), own.maxSpeed(), own.maxSpeed(),
                                      either(new BAPConTime(1.5f * t, false, false), new BAPConPosition(exit, 1.0f)),
                                      own.controls, behaviourId, true);
    root->parent = this;
    return root;
}

// Moves to a point 45 degrees off the course and, at the same time, away from the obstacle's
// altitude.
BotScript* BBPAvoidCollision3d::createPlan(Bot* bot)
{
    const int i = handOver(bot);
    if (i < 0)
        return nullptr;
    Own own;
    Information* obstacle = resolveInformation(obstacles[i]);
    // Unlike in the ground pattern, an obstacle that has no mobile view is accepted.
    if (!own.resolve(bot) || !obstacle)
        return nullptr;
    const Pos2 p0 = xz(own.info->getPosition());
    const Vec2 d = xz(obstacle->getPosition()) - p0;
    const Evasion e = evasion(own.velocity(), obstacleCourse(obstacle));
    // Behind is the rear quarter wherever the obstacle's course lies.
    const bool behind = d.dot(e.a) <= 0.0f && d.dot(e.b) <= 0.0f;
    // n lies on b's side, so a positive product puts the obstacle there and the bot turns to a.
    // With v = (0, 10) and d = (5, 20) the product is 50 and the offset (-7.07, 7.07).
    const Vec2 point = e.farFromParallel || e.n.dot(d) > 0.0f ? p0 + e.a : p0 + e.b;
    const float t = timesToCollision[i];
    const float altitude = own.info->getAltitude();
    // The height gap grows by 2 for each second left: at 100 over an obstacle at 90 with 3 seconds
    // to go, the target height is 106. Equal altitudes take the downward branch.
    const float y = altitude > obstacle->getAltitude() ? altitude + 2.0f * t : altitude - 2.0f * t;
    const Vec3 target(point.x, y, point.y);
    // Full speed draws away from an obstacle behind; otherwise slowing to 30 percent delays the
    // meeting.
    const float speed = behind ? own.maxSpeed() : 0.3f * own.maxSpeed();
    auto* root = new BAPAMoveTo3d(bot, target, target, speed, speed,
                                  either(new BAPConTime(1.1f * t, false, false), new BAPConPosition(target, 5.0f)),
                                  own.controls, 30.0f, behaviourId);
    root->parent = this;
    return root;
}

// Stands the soldier up, then picks one of several moves by which of the candidate points lie in
// the local box.
BotScript* BBPAvoidCollisionInfantery::createPlan(Bot* bot)
{
    const int i = handOver(bot);
    if (i < 0)
        return nullptr;
    Information* obstacle = resolveInformation(obstacles[i]);
    Own own;
    if (!obstacle || !own.resolve(bot))
        return nullptr;
    // The radius is needed below for the arrival distance.
    auto* physical = static_cast<IPIPhysical*>(own.info->getPlugIn(IPTPhysical));
    if (!physical)
        return nullptr;
    const Pos2 p0 = xz(own.info->getPosition());
    const Vec2 d = xz(obstacle->getPosition()) - p0;
    const Evasion e = evasion(own.velocity(), obstacleCourse(obstacle));
    IAIPathfinding* pf = IAIPathfinding::instance;
    // Both corners start at the bot's position, so without path finding the box has no extent and
    // a point elsewhere falls outside it.
    Pos2 boxMin = p0, boxMax = p0, centre;
    if (pf)
        pf->getBox(own.vehicleNumber(), p0, boxMin, boxMax, centre); // only the corners count
    // Behind, the level and the side are the same in both branches.
    const bool behind = d.dot(e.a) <= 0.0f && d.dot(e.b) <= 0.0f;
    // The level serves as a power of two for the probe below: 0 gives a factor of 3, level 2 gives
    // 12.
    const int level = pf ? pf->getVehicleMinLevel(own.vehicleNumber()) : 0;
    const float side = e.n.dot(d);
    const Pos2 point = e.farFromParallel || side > 0.0f ? p0 + e.a : p0 + e.b;
    const float t = timesToCollision[i];
    // Twice the soldier's radius counts as having arrived at the waypoint or the back-off point.
    const float r = 2.0f * physical->getRadius();
    const float maxSpeed = own.maxSpeed();
    const float v = behind ? maxSpeed : 0.3f * maxSpeed;
    // The waypoint moves get speed 0 unless the obstacle is behind, so the soldier does not walk
    // on into its way.
    const float onwards = behind ? maxSpeed : 0.0f;
    Vec3 goal;
    WaypointList* waypoints = bot->getWaypoints();
    // goal has a meaning only when this is true.
    const bool hasGoal = waypoints && waypoints->getGoalPoint(goal);

    auto* root = new BAPCombinerSerial(behaviourId);
    // The serial combiner runs its statements in order, so the pose comes before the move.
    root->addStatement(new BAPASoldierPose(SPStanding, new BAPConTrue(), behaviourId));
    BAPStatement* move;
    // Inside the local box the evasion point can be approached directly, without a path.
    if (isInBox(point, boxMin, boxMax)) {
        const Vec3 target(point.x, 0.0f, point.y);
        move = new BAPAMoveToDirect(bot, target, v, v,
                                    either(new BAPConTime(1.1f * t, false, false), new BAPConPosition(target, 5.0f)),
                                    own.controls, behaviourId, false);
    } else if (const Pos2 step = point - sign(side) * std::ldexp(3.0f, level) * e.n; isInBox(step, boxMin, boxMax)) {
        // The probe point only selects this branch and is not a target. The soldier's own retreat
        // lies 2 lengths of its facing vector behind it.
        const Vec3 back = own.info->getPosition() - 2.0f * own.info->getFaceing();
        // A lambda, so that the statement is allocated only in a branch that puts it into the
        // plan.
        auto backOff = [&] {
            return new BAPAMoveToDirect(bot, back, 0.5f * maxSpeed, 0.5f * maxSpeed, new BAPConPosition(back, r),
                                        own.controls, behaviourId, false);
        };
        if (!hasGoal) {
            move = backOff();
        } else if (isInBox(xz(back), boxMin, boxMax)) {
            // Slows down first: a move at speed 0 lasts until the speed condition with 0.1 no
            // longer holds, and then the retreat starts.
            std::list<BAPStatement*> steps{
                new BAPAMoveToDirect(bot, goal, 0.0f, 0.0f, new BAPConNot(new BAPConObjectSpeed(bot->getCurrentEquipment(), 0.1f)), own.controls,
                                     behaviourId, false),
                backOff()};
            move = new BAPCombinerSerial(steps, behaviourId);
        } else {
            // The retreat would leave the local box, so the waypoint is the target instead.
            move = new BAPAMoveToDirect(bot, goal, onwards, onwards, new BAPConPosition(goal, r), own.controls,
                                        behaviourId, false);
        }
    } else {
        // Without a waypoint goal the bot holds its own position.
        BAPCondition* time = new BAPConTime(1.1f * t, false, false);
        const Vec3 target = hasGoal ? goal : own.info->getPosition();
        // Holding the position can end by time only. The time condition goes into the plan once,
        // either alone or inside the pair.
        move = new BAPAMoveToDirect(bot, target, onwards, onwards, hasGoal ? either(time, new BAPConPosition(goal, r)) : time,
                                    own.controls, behaviourId, false);
    }
    root->addStatement(move);
    root->parent = this;
    return root;
}

} // namespace vorn::qz::ai
