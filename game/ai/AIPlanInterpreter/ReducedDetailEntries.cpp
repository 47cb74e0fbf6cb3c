#include "game/ai/AIPlanInterpreter/ReducedDetailEntries.h"

#include <algorithm>
#include <cmath>

#include "game/ai/AIBase/CodeCheckpoints.h"
#include "game/ai/AIBase/geometry/Geometry.h"
#include "game/ai/AIBase/interfaces/IAITimer.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBase/interfaces/IAIPathfinding.h"
#include "game/ai/AIBase/botfaces/BotInput.h"
#include "game/ai/AIBotActionPlan/actions/BAPGroundMoves.h"
#include "game/ai/AIKnowledge/AIObjectPlugIns.h"
#include "game/ai/AIKnowledge/IAIEnvironment.h"
#include "game/ai/AIPlanInterpreter/BoatControl.h"
#include "game/ai/AIPlanInterpreter/GroundVehicle.h"
#include "game/ai/AIPlanInterpreter/InfantryControl.h"
#include "game/ai/AIPlanInterpreter/TankControl.h"

namespace vorn::qz::ai {

namespace io = mox2::io;
using mox2::Mat4;
using mox2::Pos2;
using mox2::Vec2;
using mox2::Vec3;

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kMinTurn = 0.003926991f; // pi/800

enum class Release { None, Tank, Boat, Soldier };

Vec3 lift(const Vec2& v) { return Vec3(v.x, 0.0f, v.y); }

Vec3 rotate2d(const Vec3& v, float a)
{
    a = std::clamp(a, -1000.0f, 1000.0f);
    const float c = std::cos(a), s = std::sin(a);
    return Vec3(v.x * c - v.z * s, 0.0f, v.x * s + v.z * c);
}

float poseFactor(int pose) { return pose == 1 ? 1.0f : (pose == 2 ? 0.5f : (pose == 3 ? 0.25f : 0.0f)); }

float frameTime() { return IAITimer::instance ? IAITimer::instance->getTimeIncrease() : 0.0f; }
float gameTime() { return IAITimer::instance ? IAITimer::instance->getGameTime() : 0.0f; }

// The vehicle a reduced step places, with what every step reads of it.
struct Placed {
    Information* vehicle = nullptr;
    AIObject* object = nullptr;
    AITemplateMobile* mobile = nullptr;
    IAIEnvironment* env = nullptr;
};

// The shared opening: break condition, vehicle, physics off, the release
// of the drive inputs. A record without its AI object, mobile template or
// an environment to stand in cannot be placed: the statement ends without
// success. False when the statement has ended.
bool prologue(BAPCondition* breakCondition, Bot* bot, Release release, Placed& p, bool& success, bool& finished)
{
    if (!breakOrVehicle(breakCondition, bot, success, finished, p.vehicle))
        return false;
    p.object = p.vehicle->m_object;
    if (auto* physics = p.object ? static_cast<AIObjectPhysical*>(p.object->getPlugIn(AIOPhysical)) : nullptr;
        physics && physics->hasPhysicsEnabled())
        physics->disablePhysics(p.vehicle->getSide());
    io::PlayerInput* input = &bot->input()->getInput();
    bool stopped = false;
    switch (release) {
    case Release::Tank:
        TankControl::resetControls(input, true, false, false);
        break;
    case Release::Boat:
        BoatControl::resetControls(bot, true, false, false, stopped);
        break;
    case Release::Soldier:
        infanteryResetControls(input, true, false, false);
        break;
    case Release::None:
        break;
    }
    p.mobile = mobileTemplateOf(p.vehicle);
    p.env = IAIEnvironment::instance;
    if (!p.object || !p.mobile || !p.env)
        return endUnsuccessful(success, finished);
    return true;
}

// The way to the statement's refreshed next point; false (finished)
// without one.
bool nextPoint(Bot* bot, BAPAMoveTo* move, const Vec3& P, Pos2& p, Vec2& d, float& dist, bool& success,
               bool& finished)
{
    move->update(bot, 0);
    const Pos2* point = move->getSecondPoint(success);
    if (!success) {
        finished = true;
        return false;
    }
    p = *point;
    d = Vec2(p.x - P.x, p.y - P.z);
    dist = d.length();
    return true;
}

// The heading error a toward dn from fwd, and their dot product c. A point
// exactly behind gives a = 0.
float headingError(const Vec2& fwd, const Vec2& dn, float& c)
{
    const float s = clampToUnit(dn.x * fwd.y - dn.y * fwd.x);
    float a = std::acos(s) - kGroundHalfPi;
    c = fwd.x * dn.x + fwd.y * dn.y;
    if (c < 0.0f)
        a = signOf(a) * kGroundPi - a;
    return a;
}

// The heading after one turning step toward a from fwd; target when the
// step reaches it.
Vec3 turned(const Vec2& fwd, float a, float step, float turnRadius, const Vec3& target)
{
    const float turn = std::max(step / std::max(turnRadius, 1.0f), kMinTurn);
    if (turn < kTwoPi && std::fabs(a) > turn)
        return rotate2d(lift(fwd), signOf(a) * turn);
    return target;
}

// The height of a vehicle over path-finding ground, or over land and
// water when it is amphibious; one high above sinks by its smallest
// radius per step.
float groundHeight(const Placed& p, Bot* bot, float y0, float x, float z, bool amphibiousRule, Vec3& n)
{
    float g = 0.0f, r = 0.0f;
    n = Vec3(0.0f, 1.0f, 0.0f);
    p.env->getPathfindingHeightAndNormal(bot, x, z, g, n, r);
    if (amphibiousRule && ((p.vehicle->m_types >> ITAmfibious) & 1u)) {
        g = p.env->getHeightAndNormal(x, z, n);
        g = std::max(g, p.env->getWaterLevel(x, z));
    }
    if (y0 > g && y0 - g > 2.0f * r)
        return y0 - r;
    return g + p.mobile->m_lodHeight;
}

// Tilted with the ground: right = n x h, up = n, forward = right x n.
void tilted(Mat4& m, const Vec3& n, const Vec3& h, bool normalise)
{
    Vec3 right = n.cross(h);
    if (normalise)
        right.normalize();
    Vec3 forward = right.cross(n);
    if (normalise)
        forward.normalize();
    m.setRow(0, right);
    m.setRow(1, n);
    m.setRow(2, forward);
}

void upright(Mat4& m, const Vec3& h)
{
    m.setRow(0, Vec3(h.z, 0.0f, -h.x));
    m.setRow(1, Vec3(0.0f, 1.0f, 0.0f));
    m.setRow(2, h);
}

// Afloat in deep water, else on the terrain by half its box and tilted. A
// boat without its physical plug-in cannot be put ashore: false.
bool boatPlacement(const Placed& p, const Vec3& h, Vec3& position, Mat4& m)
{
    Vec3 n;
    const float g = p.env->getHeightAndNormal(position.x, position.z, n);
    const float w = p.env->getWaterLevel(position.x, position.z);
    const float lod = p.mobile->m_lodHeight;
    if (w - lod > g) {
        position.y = w + lod;
        upright(m, h);
        return true;
    }
    auto* physics = static_cast<AIObjectPhysical*>(p.object->getPlugIn(AIOPhysical));
    if (!physics)
        return false;
    const mox2::LocalBoundingBox& box = physics->getLocalBoundingBox();
    position.y = g + 0.5f * (box.max.y - box.min.y);
    tilted(m, n, h, true);
    return true;
}

// The soldier's pose for this step, asked of the bot; its speed factor.
float soldierSpeed(Bot* bot, BAPAMoveTo* move, const Placed& p, const Vec3& P)
{
    const SoldierPose wanted =
        move->computeCurrentPose(bot->getAttackerStrength(), p.env->getControl(bot), gameTime(), P);
    bot->requestSoldierPose(wanted);
    return p.mobile->m_maxSpeed * poseFactor(p.object->getSoldierPose());
}

void soldierOrientation(Mat4& m, const Placed& p, const Vec3& n, const Vec3& h, Vec3& position)
{
    if (p.object->getSoldierPose() == SPLying) {
        position.y -= 0.5f;
        tilted(m, n, h, true);
    } else {
        upright(m, h);
    }
}

void place(Bot* bot, BAPAMoveTo* move, const Placed& p, Mat4& m, const Vec3& position)
{
    m.setRow(3, position);
    p.object->setTransformation(m, bot->getSide());
    move->setStatus(0);
}

// One light step along the strategic path: false when the bot waits for a
// path. dir is the unit way to the current node.
bool lightStep(Bot* bot, const Placed& p, Vec3& P, Vec2& dir, bool& success, bool& finished)
{
    MapPos towards;
    if (bot->getStrategicPathLength() > 0) {
        towards = bot->getStrategicPathCoord(bot->getStrategicPathPosition());
    } else if (bot->getLocalPathLength() > 0) {
        // A path within one area, or over open ground, has no strategic
        // nodes: the end of its local path leads, or the bot would stand
        // wherever no player sees him.
        towards = bot->getLocalPathCoord(bot->getLocalPathLength() - 1);
    } else {
        success = true;
        finished = false;
        return false;
    }
    P = p.vehicle->getPosition();
    Pos2 node;
    mapPosToPos2XZ(towards, node);
    dir = Vec2(node.x - P.x, node.y - P.z);
    dir.normalize();
    return true;
}

// The light height: the path-finding ground's change carried over.
float lightHeight(Bot* bot, const Placed& p, const Vec3& P, const Vec3& next, Vec3& n)
{
    float h0 = 0.0f, h1 = 0.0f, r = 0.0f;
    Vec3 n0;
    n = Vec3(0.0f, 1.0f, 0.0f);
    p.env->getPathfindingHeightAndNormal(bot, P.x, P.z, h0, n0, r);
    p.env->getPathfindingHeightAndNormal(bot, next.x, next.z, h1, n, r);
    return P.y - h0 + h1;
}

// The medium entries' way to the point; false when the step ends there.
struct MediumWay {
    Vec3 P;
    Pos2 p;
    Vec2 d, dn, fwd;
    float dist = 0.0f;
    Mat4 M;
};

bool mediumWay(Bot* bot, BAPAMoveTo* move, const Placed& p, bool finishAtEnd, MediumWay& w, bool& success,
               bool& finished)
{
    w.P = p.vehicle->getPosition();
    if (!nextPoint(bot, move, w.P, w.p, w.d, w.dist, success, finished))
        return false;
    if (move->getMaxPointRemovalDistance() > w.dist) {
        finished = finishAtEnd && bot->reachedEndOfPath();
        return false;
    }
    w.M = p.object->getTransformation();
    const Vec3 row2 = w.M.getRow(2);
    w.fwd = Vec2(row2.x, row2.z);
    w.fwd.normalize();
    w.dn = w.d * (1.0f / w.dist);
    return true;
}

// The medium move step of vehicles and boats: heading and position.
void mediumMove(const Placed& p, const MediumWay& w, float factor, Vec3& h, Vec3& next)
{
    float c = 0.0f;
    const float a = headingError(w.fwd, w.dn, c);
    const float speed = p.mobile->m_maxSpeed * w.M.m[1][1] * std::max(c, 0.2f) * factor;
    const float step = frameTime() * speed;
    h = turned(w.fwd, a, step, p.mobile->m_turnRadius, lift(w.d));
    const Vec3 row2 = w.M.getRow(2);
    Vec2 xz;
    if (step <= w.dist)
        xz = Vec2(w.P.x, w.P.z) + step * w.dn;
    else if (w.dist > 0.5f)
        xz = Vec2(w.p.x, w.p.y);
    else
        xz = Vec2(w.P.x, w.P.z) + 0.5f * Vec2(row2.x, row2.z);
    next = Vec3(xz.x, w.P.y, xz.y);
    h.normalize();
}

// The object entries' opening after the prologue: the target, the point;
// false when the step ends there.
bool objectWay(Bot* bot, BAPAMoveToObject* move, const Placed& p, MediumWay& w, bool& success, bool& finished)
{
    if (!resolveInformation(move->getObject())) {
        success = true; // the object has gone
        finished = true;
        return false;
    }
    move->update(bot, 0);
    const Pos2* point = move->getSecondPoint(success);
    if (!success) {
        finished = true;
        return false;
    }
    w.p = *point;
    w.P = p.vehicle->getPosition();
    w.d = Vec2(w.p.x - w.P.x, w.p.y - w.P.z);
    w.dist = w.d.length();
    if (move->getMaxPointRemovalDistance() > w.dist) {
        finished = false;
        return false;
    }
    w.M = p.object->getTransformation();
    w.dn = w.d * (1.0f / w.dist);
    return true;
}

// The object entries' vehicle step: along the turned heading, arcs.
void objectMove(const Placed& p, MediumWay& w, Vec3& h, Vec3& next)
{
    const Vec3 row2 = w.M.getRow(2);
    w.fwd = Vec2(row2.x, row2.z);
    w.fwd.normalize();
    float c = 0.0f;
    const float a = headingError(w.fwd, w.dn, c);
    const float speed = p.mobile->m_maxSpeed * w.M.m[1][1] * std::max(c, 0.2f) * 0.6f;
    const float dt = frameTime();
    const float step = dt * speed;
    h = turned(w.fwd, a, step, p.mobile->m_turnRadius, lift(w.dn));
    next = step > w.dist ? Vec3(w.p.x, w.P.y, w.p.y) : Vec3(w.P.x + h.x * dt * speed, w.P.y, w.P.z + h.z * dt * speed);
}

} // namespace

bool EntryMoveToLight::execute(BotScript* script, Bot* bot, bool& success, bool& finished)
{
    checkpointPassed("AIPlanInterpreter/EntryMoveToLight", __LINE__);
    auto* move = static_cast<BAPAMoveTo*>(script);
    Placed p;
    if (!prologue(move->getBreakCondition(), bot, Release::None, p, success, finished))
        return true;
    Vec3 P;
    Vec2 dir;
    if (!lightStep(bot, p, P, dir, success, finished))
        return true;
    // Not cut at the node: moving on is the bot's own path bookkeeping.
    const Vec2 xz = Vec2(P.x, P.z) + (frameTime() * 0.65f * p.mobile->m_maxSpeed) * dir;
    Vec3 next(xz.x, 0.0f, xz.y), n;
    next.y = lightHeight(bot, p, P, next, n);
    Mat4 m = p.object->getTransformation();
    tilted(m, n, lift(dir), false);
    place(bot, move, p, m, next);
    return true;
}

bool EntryMoveToLightSoldier::execute(BotScript* script, Bot* bot, bool& success, bool& finished)
{
    checkpointPassed("AIPlanInterpreter/EntryMoveToLightSoldier", __LINE__);
    auto* move = static_cast<BAPAMoveTo*>(script);
    Placed p;
    if (!prologue(move->getBreakCondition(), bot, Release::None, p, success, finished))
        return true;
    Vec3 P;
    Vec2 dir;
    if (!lightStep(bot, p, P, dir, success, finished))
        return true;
    const auto incoming = static_cast<float>(p.env->getIncommingFire(bot).size());
    const SoldierPose wanted = move->computeCurrentPose(incoming, p.env->getControl(bot), gameTime(), P);
    const auto current = static_cast<SoldierPose>(p.object->getSoldierPose());
    success = infanteryPose(&bot->input()->getInput(), current, wanted) != 0;
    const Vec2 xz = Vec2(P.x, P.z) + (frameTime() * p.mobile->m_maxSpeed * poseFactor(current)) * dir;
    Vec3 next(xz.x, 0.0f, xz.y), n;
    next.y = lightHeight(bot, p, P, next, n);
    Mat4 m = p.object->getTransformation();
    upright(m, lift(dir));
    place(bot, move, p, m, next);
    return true;
}

bool EntryMoveToMedium::execute(BotScript* script, Bot* bot, bool& success, bool& finished)
{
    checkpointPassed("AIPlanInterpreter/EntryMoveToMedium", __LINE__);
    auto* move = static_cast<BAPAMoveTo*>(script);
    Placed p;
    MediumWay w;
    if (!prologue(move->getBreakCondition(), bot, Release::Tank, p, success, finished) ||
        !mediumWay(bot, move, p, true, w, success, finished))
        return true;
    Vec3 h, next, n;
    mediumMove(p, w, 0.6f, h, next);
    next.y = groundHeight(p, bot, w.P.y, next.x, next.z, true, n);
    Mat4 m = w.M;
    tilted(m, n, h, true);
    place(bot, move, p, m, next);
    return true;
}

bool EntryMoveToMediumBoat::execute(BotScript* script, Bot* bot, bool& success, bool& finished)
{
    checkpointPassed("AIPlanInterpreter/EntryMoveToMediumBoat", __LINE__);
    auto* move = static_cast<BAPAMoveTo*>(script);
    Placed p;
    MediumWay w;
    if (!prologue(move->getBreakCondition(), bot, Release::Boat, p, success, finished) ||
        !mediumWay(bot, move, p, true, w, success, finished))
        return true;
    p.object->releaseObjectFromSpawner();
    Vec3 h, next;
    mediumMove(p, w, 0.9f, h, next);
    IAIPathfinding* paths = IAIPathfinding::instance;
    if (move->usesPathfinding() && paths) {
        const int kind = p.mobile->m_vehicleNumber;
        // A boat stranded off its map may only move back onto it.
        if (!paths->isValidPosition(kind, Vec2(w.P.x, w.P.z)) && !paths->isValidPosition(kind, Vec2(next.x, next.z)))
            return true;
    }
    Mat4 m = w.M;
    if (!boatPlacement(p, h, next, m))
        return endUnsuccessful(success, finished), true;
    place(bot, move, p, m, next);
    return true;
}

bool EntryMoveToMediumSoldier::execute(BotScript* script, Bot* bot, bool& success, bool& finished)
{
    checkpointPassed("AIPlanInterpreter/EntryMoveToMediumSoldier", __LINE__);
    auto* move = static_cast<BAPAMoveTo*>(script);
    Placed p;
    MediumWay w;
    if (!prologue(move->getBreakCondition(), bot, Release::Soldier, p, success, finished) ||
        !mediumWay(bot, move, p, true, w, success, finished))
        return true;
    const float step = frameTime() * soldierSpeed(bot, move, p, w.P);
    Vec3 h, next;
    if (step <= w.dist) {
        next = Vec3(w.P.x + step * w.dn.x, w.P.y, w.P.z + step * w.dn.y);
        h = lift(w.dn);
    } else if (w.dist > 0.5f) {
        next = Vec3(w.p.x, w.P.y, w.p.y);
        h = lift(w.d);
    } else {
        h = w.M.getRow(2);
        next = Vec3(w.P.x + 0.5f * h.x, w.P.y, w.P.z + 0.5f * h.z);
    }
    h.normalize();
    Vec3 n;
    next.y = groundHeight(p, bot, w.P.y, next.x, next.z, false, n);
    Mat4 m = w.M;
    soldierOrientation(m, p, n, h, next);
    place(bot, move, p, m, next);
    return true;
}

bool EntryMoveToObjectMedium::execute(BotScript* script, Bot* bot, bool& success, bool& finished)
{
    auto* move = static_cast<BAPAMoveToObject*>(script);
    Placed p;
    MediumWay w;
    if (!prologue(move->getBreakCondition(), bot, Release::Tank, p, success, finished) ||
        !objectWay(bot, move, p, w, success, finished))
        return true;
    Vec3 h, next, n;
    objectMove(p, w, h, next);
    next.y = groundHeight(p, bot, w.P.y, next.x, next.z, true, n);
    Mat4 m = w.M;
    tilted(m, n, h, true);
    place(bot, move, p, m, next);
    return true;
}

bool EntryMoveToObjectMediumBoat::execute(BotScript* script, Bot* bot, bool& success, bool& finished)
{
    auto* move = static_cast<BAPAMoveToObject*>(script);
    Placed p;
    MediumWay w;
    if (!prologue(move->getBreakCondition(), bot, Release::None, p, success, finished) ||
        !objectWay(bot, move, p, w, success, finished))
        return true;
    Vec3 h, next;
    objectMove(p, w, h, next);
    Mat4 m = w.M;
    if (!boatPlacement(p, h, next, m))
        return endUnsuccessful(success, finished), true;
    place(bot, move, p, m, next);
    return true;
}

bool EntryMoveToObjectMediumSoldier::execute(BotScript* script, Bot* bot, bool& success, bool& finished)
{
    auto* move = static_cast<BAPAMoveToObject*>(script);
    Placed p;
    MediumWay w;
    if (!prologue(move->getBreakCondition(), bot, Release::Soldier, p, success, finished) ||
        !objectWay(bot, move, p, w, success, finished))
        return true;
    const float step = frameTime() * soldierSpeed(bot, move, p, w.P);
    const Vec3 h = lift(w.dn);
    Vec3 next = step <= w.dist ? Vec3(w.P.x + step * w.dn.x, w.P.y, w.P.z + step * w.dn.y)
                               : Vec3(w.p.x, w.P.y, w.p.y);
    Vec3 n;
    next.y = groundHeight(p, bot, w.P.y, next.x, next.z, false, n);
    Mat4 m = w.M;
    soldierOrientation(m, p, n, h, next);
    place(bot, move, p, m, next);
    return true;
}

} // namespace vorn::qz::ai
