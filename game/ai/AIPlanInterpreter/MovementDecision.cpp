#include "game/ai/AIPlanInterpreter/MovementDecision.h"

#include <algorithm>
#include <cmath>

#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBase/geometry/Geometry.h"
#include "game/ai/AIBase/interfaces/IAIPathfinding.h"
#include "game/ai/AIBotActionPlan/BAPBoxFunctions.h"
#include "game/ai/AIBotActionPlan/actions/BAPMoveActions.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIPlanInterpreter/GroundVehicle.h"

namespace vorn::qz::ai {

using mox2::Pos2;
using mox2::Vec2;
using mox2::Vec3;

namespace {

constexpr float kPi = kGroundPi;
constexpr float kHalfPi = kGroundHalfPi;
constexpr float kFarBehind = 1.2566371f; // 72 degrees
constexpr float kAhead = 0.5235988f;     // 30 degrees

Vec2 normalised(Vec2 v)
{
    v.normalize();
    return v;
}
// The signed angle of a unit direction toward the normal n.
float angleToward(const Vec2& n, const Vec2& d) { return kHalfPi - std::acos(clampToUnit(n.dot(d))); }

// How far the vehicle can move along move before its centre line meets an
// obstacle circle: false when the move is no longer than its radius, when
// the first circle is met within the radius, or when it starts inside a
// circle and does not lead out of it.
bool checkLineAgainstObjects(Bot* bot, Information* vehicle, IPIPhysical* physical, const Vec2& move,
                             Vec2& freeMove, float& freeDistance)
{
    const Vec3& position = vehicle->getPosition();
    const Vec2 s(position.x, position.z);
    const float r = physical->getRadius();
    const float L = move.length();
    // A zero move (also with a zero radius) has no direction to test.
    if (r > L || L <= 0.0f)
        return false;
    const Vec2 u = move * (1.0f / L);
    float D = L;
    Bot::Handles obstacles;
    bot->getPotentialObstacles(obstacles);
    for (AIHandle handle : obstacles) {
        Information* obstacle = resolveInformation(handle);
        auto* view = obstacle ? static_cast<IPIPhysical*>(obstacle->getPlugIn(IPTPhysical)) : nullptr;
        if (!view)
            continue;
        const Vec3& o3 = obstacle->getPosition();
        const float rho = view->getRadius();
        const Vec2 e = s - Vec2(o3.x, o3.z);
        const float B = 2.0f * e.dot(u);
        const float C = e.lengthSquared() - rho * rho;
        const float delta = B * B - 4.0f * C;
        if (!(delta > 0.0f))
            continue;
        const float root = std::sqrt(delta);
        const float leave = (root - B) * 0.5f;
        if (!(leave > 0.0f))
            continue;
        const float enter = (-B - root) * 0.5f;
        if (!(enter < D))
            continue;
        if (enter < 0.0f) {
            if (std::fabs(enter) > leave)
                continue;
            return false;
        }
        D = enter;
        if (enter < r)
            return false;
    }
    freeMove = u * D;
    freeDistance = D;
    return true;
}

struct Probe {
    Pos2 boxMin, boxMax, boxCentre;
    Pos2 q; // the free point
    float F = 0.0f;
    float ex() const { return boxMax.x - boxMin.x; }
    float ey() const { return boxMax.y - boxMin.y; }
};

// Room along d from p: the box around p, where the ray leaves it and how
// far the line to there is free.
bool probe(Bot* bot, Information* vehicle, IPIPhysical* physical, const Pos2& p, const Vec2& d, Probe& out)
{
    Pos2 from = p;
    if (!CommonControls::getBox(bot, from, out.boxMin, out.boxMax, out.boxCentre))
        return false;
    Pos2 hit;
    if (!ai::getIntersection(out.boxMin, out.boxMax, d, from, hit))
        return false;
    Vec2 freeMove;
    if (!checkLineAgainstObjects(bot, vehicle, physical, hit - p, freeMove, out.F))
        return false;
    out.q = Pos2(p.x + freeMove.x, p.y + freeMove.y);
    return true;
}

// The free distance along d from the box already found, 0 when there is none.
float freeRun(Bot* bot, Information* vehicle, IPIPhysical* physical, const Pos2& p, const Pos2& from,
              const Probe& box, const Vec2& d)
{
    Pos2 hit;
    Vec2 freeMove;
    float F = 0.0f;
    if (!ai::getIntersection(box.boxMin, box.boxMax, d, from, hit) ||
        !checkLineAgainstObjects(bot, vehicle, physical, hit - p, freeMove, F))
        return 0.0f;
    return F;
}

} // namespace

namespace CommonControls {

bool getBox(Bot* bot, Pos2& position, Pos2& boxMin, Pos2& boxMax, Pos2& boxCentre)
{
    Information* vehicle = resolveInformation(bot->getCurrentEquipment());
    auto* mobile = vehicle ? static_cast<IPIMobile*>(vehicle->getPlugIn(IPTMobile)) : nullptr;
    AITemplateMobile* mobileTemplate = mobileTemplateOf(vehicle);
    IAIPathfinding* paths = IAIPathfinding::instance;
    if (!mobile || !paths)
        return false;
    const int kind = mobileTemplate ? mobileTemplate->m_vehicleNumber : -1;
    if (!paths->isValidPosition(kind, Vec2(position.x, position.y))) {
        Vec3 valid;
        if (!mobile->getValidPosition(valid))
            return false;
        position = Pos2(valid.x, valid.z);
    }
    return paths->getBox(kind, position, boxMin, boxMax, boxCentre);
}

namespace {

constexpr float kCosHalfRight = 0.7071f; // cos and sin of 45 degrees: the point about the centre
constexpr float kBackRoom = 1.1f;        // times the own radius: the room a reverse needs behind

// One step of the decision: the vehicle's heading against the wanted
// direction, and one named step for each status it can be in.
class StatusStep {
public:
    StatusStep(Bot* bot, Information* vehicle, IPIMobile* mobile, IPIPhysical* physical, const Vec2& direction,
               BAPAMoveTo* statement, float& drive, float& steering, float& travel)
        : bot(bot), vehicle(vehicle), physical(physical), statement(statement), drive(drive), steering(steering)
    {
        const Vec3& position = vehicle->getPosition();
        p = Pos2(position.x, position.z);
        const Vec3 forward = vehicle->getFaceing();
        f = Vec2(forward.x, forward.z);
        mox2::getNormal(f, n);
        n.normalize();
        const Vec2& w = direction;
        const bool noWish = w.x == 0.0f && w.y == 0.0f;
        c = noWish ? 1.0f : f.dot(w);
        a = noWish ? 1.0f : angleToward(n, w);
        const float sigma = signOf(a);
        const float tau = signOf(forward.dot(mobile->getSpeed()));
        const float v = mobile->getSpeedMagnitude() * tau;
        travel = tau;
        t = tau != 0.0f ? f * tau : f;
        AITemplateMobile* mobileTemplate = mobileTemplateOf(vehicle);
        R = mobileTemplate ? mobileTemplate->m_turnRadius : 0.0f;
        r = physical->getRadius();
        // Over the whole circle: 135 degrees off the nose reads 135, not 45.
        aFull = c < 0.0f ? sigma * kPi - a : a;
        dw = noWish ? f : w;
        halfR2 = (R * 0.5f) * (R * 0.5f);
        tooFast = (v + 1.0f) * (v + 1.0f);
        notAhead = c <= 0.0f || std::fabs(a) >= kAhead;
        steering = a;
        drive = 0.0f;
    }

    // 0: drive on while the wish lies ahead; else choose how to turn.
    void straight()
    {
        if (c >= 0.0f) {
            drive = 1.0f;
            steering = a;
            return;
        }
        Probe b;
        if (!probe(bot, vehicle, physical, p, f, b))
            toStatus(8);
        else if (b.F > R)
            toStatus(9);
        else if (std::fabs(a) <= kFarBehind || std::min(b.ex(), b.ey()) < R * 0.5f)
            toStatus(8);
        else if ((b.q - b.boxCentre).dot(p - b.boxCentre) <= 0.0f)
            toStatus(7);
        else {
            const Pos2 P1 = mirrored(b, 2);
            const Pos2 P2 = mirrored(b, 4);
            toStatus(std::fabs((P1 - p).dot(n)) < std::fabs((P2 - p).dot(n)) ? 2 : 4);
        }
    }

    // 2 and 4: turn forwards towards the mirrored point while there is room.
    void turning(int status)
    {
        Probe b;
        if (!probe(bot, vehicle, physical, p, dw, b)) {
            toStatus(0);
            return;
        }
        const Vec2 half = b.boxMax - b.boxCentre;
        const float H = half.lengthSquared();
        const Vec2 g = mirrored(b, status) - p;
        const Vec2 gUnit = normalised(g);
        const float S = b.F * b.F + std::min(g.lengthSquared(), halfR2);
        if (gUnit.dot(f) < 0.0f || S < H || S < tooFast)
            toStatus(status + 1);
        else if (notAhead) {
            drive = 1.0f;
            steering = angleToward(n, gUnit);
        } else
            toStatus(0);
    }

    // 3 and 5: back away towards the box's middle.
    void backingAway()
    {
        Probe b;
        if (!probe(bot, vehicle, physical, p, dw, b)) {
            toStatus(0);
            return;
        }
        const float E = b.ex() * b.ex() + b.ey() * b.ey();
        const Pos2 m(b.boxMin.x + b.ex() * 0.5f, b.boxMin.y + b.ey() * 0.5f);
        const Vec2 k = normalised(b.q - m);
        const Pos2 P(m.x - k.x, m.y - k.y);
        const float S = b.F * b.F + std::min((P - p).lengthSquared(), halfR2);
        if (E <= S && tooFast <= S && notAhead) {
            drive = -1.0f;
            steering = std::acos(clampToUnit(n.dot(k))) - kHalfPi;
        } else
            toStatus(0);
    }

    // 7: reverse about the box's centre.
    void aboutCentre()
    {
        Probe b;
        if (!probe(bot, vehicle, physical, p, dw, b)) {
            toStatus(0);
            return;
        }
        const Vec2 h = b.q - b.boxCentre;
        const Pos2 P(b.boxCentre.x - (kCosHalfRight * h.x - kCosHalfRight * h.y),
                     b.boxCentre.y - (kCosHalfRight * h.x + kCosHalfRight * h.y));
        const Vec2 g = P - p;
        const Vec2 gUnit = normalised(g);
        const float S = b.F * b.F + std::min(g.lengthSquared(), halfR2);
        if (g.dot(f) <= 0.0f && tooFast <= S && notAhead) {
            drive = -1.0f;
            steering = angleToward(n, gUnit);
        } else
            toStatus(0);
    }

    // 8: reverse straight back while there is no room ahead and room behind.
    void reversing()
    {
        Probe b;
        Pos2 from = p;
        const bool boxed = CommonControls::getBox(bot, from, b.boxMin, b.boxMax, b.boxCentre);
        float fd = 0.0f, bd = 0.0f;
        if (boxed) {
            fd = freeRun(bot, vehicle, physical, p, from, b, f);
            bd = freeRun(bot, vehicle, physical, p, from, b, -f);
        }
        if (notAhead && boxed && fd < R && bd > kBackRoom * r) {
            drive = -1.0f;
            steering = -a;
        } else
            toStatus(0);
    }

    // 9: drive on, turning, while the run ahead is longer than the radius.
    void drivingOn()
    {
        Probe b;
        const bool room = probe(bot, vehicle, physical, p, t, b) && !(b.F < R);
        steering = aFull;
        if (room)
            drive = 1.0f;
        else
            toStatus(0);
    }

private:
    void toStatus(int status)
    {
        statement->setStatus(status);
        drive = 0.0f;
        steering = aFull;
    }
    // The vehicle's point mirrored across the box's centre line: across y
    // for status 2, across x otherwise.
    static Pos2 mirrored(const Probe& b, int status)
    {
        return status == 2 ? Pos2(b.q.x, 2.0f * b.boxCentre.y - b.q.y) : Pos2(2.0f * b.boxCentre.x - b.q.x, b.q.y);
    }

    Bot* bot;
    Information* vehicle;
    IPIPhysical* physical;
    BAPAMoveTo* statement;
    float& drive;
    float& steering;
    Pos2 p;
    Vec2 f, n, t, dw;
    float c = 0.0f, a = 0.0f, aFull = 0.0f;
    float R = 0.0f, r = 0.0f, halfR2 = 0.0f, tooFast = 0.0f;
    bool notAhead = false;
};

} // namespace

bool actionStatusDecision(Bot* bot, Information* vehicle, const Vec2& direction, BAPAMoveTo* statement,
                          float& drive, float& steering, float& travel)
{
    auto* mobile = static_cast<IPIMobile*>(vehicle->getPlugIn(IPTMobile));
    auto* physical = static_cast<IPIPhysical*>(vehicle->getPlugIn(IPTPhysical));
    if (!mobile || !physical)
        return false;
    StatusStep step(bot, vehicle, mobile, physical, direction, statement, drive, steering, travel);
    switch (statement->getStatus()) {
    case 0:
        step.straight();
        break;
    case 2:
    case 4:
        step.turning(statement->getStatus());
        break;
    case 3:
    case 5:
        step.backingAway();
        break;
    case 7:
        step.aboutCentre();
        break;
    case 8:
        step.reversing();
        break;
    case 9:
        step.drivingOn();
        break;
    default:
        // 1 is the infantry's turn in place; the others are no state of
        // this decision: no drive, the plain angle.
        break;
    }
    return true;
}

} // namespace CommonControls

} // namespace vorn::qz::ai
