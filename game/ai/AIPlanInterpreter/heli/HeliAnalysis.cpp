/*
 * Works out the point a bot's helicopter flies to and reads its motion, heights and the shape of
 * the ground. Both analysers go from the bot's equipment to a vehicle record and on to its
 * template or plug-in, and answer with the bare target, false, zero or a default where a link is
 * absent. The target analyser looks the equipment up at each call, while the motion analyser keeps
 * the handle it was made with. The registry owns the analysers, at most one of each kind per bot.
 */
#include "game/ai/AIPlanInterpreter/heli/HeliAnalysis.h"

#include <algorithm>
#include <cmath>

#include "engine/geometry/module/GeometryModule.h"
#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBase/interfaces/IAIPathfinding.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AITemplate.h"
#include "game/ai/AIKnowledge/IAIEnvironment.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/InformationPlugIn.h"
#include "game/ai/AIPathFinding/CellMap.h"
#include "game/ai/AIPathFinding/Vehicle.h"

namespace vorn::qz::ai {

using mox2::Vec3;

namespace {

Vec3 normalised(Vec3 v)
{
    v.normalize();
    return v;
}

// Null as soon as one link is absent: no record, no object, no template, or a template without the
// mobility plug-in. Callers test only this one result.
AITemplateMobile* mobileTemplate(Information* record)
{
    AIObject* object = record ? record->m_object : nullptr;
    AITemplate* aiTemplate = object ? object->getAITemplate() : nullptr;
    return aiTemplate ? dynamic_cast<AITemplateMobile*>(aiTemplate->getPlugIn(AIOMobile)) : nullptr;
}

float minimumAltitude(Information* record)
{
    AITemplateMobile* mobile = mobileTemplate(record);
    // Without a mobility template the value comes from a default-constructed one, so the default
    // height is written down in one place only.
    return mobile ? mobile->m_minAlt : AITemplateMobile().m_minAlt;
}

// Ground as the AI's environment sees it: the higher of water and terrain.
float environmentGround(float x, float z)
{
    IAIEnvironment* environment = IAIEnvironment::instance;
    return environment ? std::max(environment->getWaterLevel(x, z), environment->getHeight(x, z)) : 0.0f;
}

Information* equipmentOf(Bot* bot) { return bot ? resolveInformation(bot->getCurrentEquipment()) : nullptr; }

Vehicle* pathVehicleOf(Bot* bot)
{
    AITemplateMobile* mobile = mobileTemplate(equipmentOf(bot));
    IAIPathfinding* paths = IAIPathfinding::instance;
    return mobile && paths ? paths->getVehicle(mobile->m_vehicleNumber) : nullptr;
}

// Only a pixel value of 0 counts as free. A null map counts as blocked, so callers can pass on a
// map lookup untested.
bool freeCell(CellMap* map, const Vec3& p)
{
    return map && map->getPixel(MapPos::fromWorld(p.x, p.y, p.z)) == 0;
}

} // namespace

float heliGroundLevel(float x, float z)
{
    mox2::geom::ITerrain* terrain = mox2::geom::terrainBase;
    return terrain ? std::max(terrain->getHeight(x, z), terrain->getWaterLevel(x, z, 100.0f)) : 0.0f;
}

// Target analyser.

Vec3 TargetAnalyser::navigationPoint(const Vec3& target, bool mayFinishOverTarget)
{
    Information* record = equipmentOf(bot);
    if (!record)
        return target;
    const Vec3 p = record->getPosition();
    if (forcedDescent) {
        // Cleared so that the climb-out runs again once the descent is no longer forced.
        altitudeReached = false;
        m_navigationPoint = p + Vec3(0.0f, -40000.0f, 0.0f);
        return m_navigationPoint;
    }
    const float minAlt = minimumAltitude(record);
    if (!altitudeReached) {
        // With a minimum of 10, a helicopter 8 above ground gets a point 40 above itself, renewed
        // from its own position at each call. At exactly 10 the climb is over, and dipping lower
        // later does not restart it.
        if (minAlt > p.y - environmentGround(p.x, p.z)) {
            m_navigationPoint = p + Vec3(0.0f, 40.0f, 0.0f);
            return m_navigationPoint;
        }
        altitudeReached = true;
    }
    if (overTarget)
        return m_navigationPoint;
    // Unit vector from the target up to the helicopter, so y is the cosine of the angle off the
    // vertical: above 0.87 means within about 29.5 degrees. At 90 above and 40 to the side y is
    // about 0.91, which freezes the point on the target itself, at the target's own height.
    const Vec3 d = normalised(p - target);
    m_navigationPoint = target;
    if (d.y > 0.87f && mayFinishOverTarget)
        overTarget = true;
    else
        m_navigationPoint.y = minAlt; // an absolute height, not above ground
    return m_navigationPoint;
}

bool TargetAnalyser::validPoint(const Vec3& p) const
{
    Vehicle* vehicle = pathVehicleOf(bot);
    return vehicle && freeCell(vehicle->getMinLevelMap(), p);
}

// Looks for a free cell around p, nearest ring first, and takes the first hit. The point p itself
// is not tested, and out is left untouched on failure.
bool TargetAnalyser::getValidPoint(const Vec3& p, int level, Vec3& out) const
{
    Vehicle* vehicle = pathVehicleOf(bot);
    CellMap* map = vehicle ? vehicle->getLevelMap(level) : nullptr;
    if (!map)
        return false;
    const Vec3 directions[8] = {Vec3(-1.0f, 0.0f, 0.0f), normalised(Vec3(-1.0f, 1.0f, 0.0f)),
                                Vec3(0.0f, 1.0f, 0.0f),  normalised(Vec3(1.0f, 1.0f, 0.0f)),
                                Vec3(1.0f, 0.0f, 0.0f),  normalised(Vec3(1.0f, -1.0f, 0.0f)),
                                Vec3(0.0f, -1.0f, 0.0f), normalised(Vec3(-1.0f, -1.0f, 0.0f))};
    // The radii are 5, 10, 20 and 40, so at most 32 cells are read.
    for (float radius = 5.0f; radius <= 40.0f; radius *= 2.0f) {
        for (const Vec3& direction : directions) {
            const Vec3 q = p + radius * direction;
            if (freeCell(map, q)) {
                out = q;
                return true;
            }
        }
    }
    return false;
}

// Motion analyser.

MotionAnalyser::MotionAnalyser(Bot* bot) : m_handle(bot ? bot->getCurrentEquipment() : kNoHandle) {}

// The handle is fixed at construction, so a bot that changes vehicle needs its analyser deleted
// and made anew to read the new one.
Information* MotionAnalyser::record() const { return resolveInformation(m_handle); }

IPIMobile* MotionAnalyser::mobile() const
{
    Information* information = record();
    return information ? dynamic_cast<IPIMobile*>(information->getPlugIn(IPTMobile)) : nullptr;
}

Vec3 MotionAnalyser::velocity() const
{
    IPIMobile* view = mobile();
    return view ? view->getSpeed() : Vec3();
}

float MotionAnalyser::speed() const
{
    IPIMobile* view = mobile();
    return view ? view->getSpeedMagnitude() : 0.0f;
}

Vec3 MotionAnalyser::rotSpeed() const
{
    IPIMobile* view = mobile();
    return view ? view->getRotationalSpeed() : Vec3();
}

Vec3 MotionAnalyser::pos() const
{
    Information* information = record();
    return information ? information->getPosition() : Vec3();
}

mox2::Mat4 MotionAnalyser::trans() const
{
    Information* information = record();
    return information ? information->getTransformation() : mox2::Mat4();
}

float MotionAnalyser::altitude() const
{
    const Vec3 p = pos();
    return p.y - environmentGround(p.x, p.z);
}

float MotionAnalyser::minAlt() const { return minimumAltitude(record()); }

float MotionAnalyser::futureAltitude(float t) const
{
    const Vec3 v = normalised(velocity());
    const Vec3 f = trans().getRow(2);
    // In level flight straight along the nose both unit vectors agree and add up to length 2: at
    // speed 20 and t = 2 the sample lies 80 ahead, not 40.
    const Vec3 q = pos() + speed() * t * (f + v);
    return q.y - heliGroundLevel(q.x, q.z);
}

// Sorts the steps a to b and b to c into falling, flat or rising; a step no larger than the
// threshold counts as flat. With threshold 5, the heights 10, 30, 12 give g = -20 and h = 18, a
// peak, kind 1; 10, 12, 30 give g = 0 and h = -18, flat then rising, kind 8.
int MotionAnalyser::terrainType(float a, float b, float c, float threshold)
{
    const float g = std::fabs(a - b) > threshold ? a - b : 0.0f;
    const float h = std::fabs(b - c) > threshold ? b - c : 0.0f;
    if (g == 0.0f)
        return h == 0.0f ? 0 : h > 0.0f ? 7 : 8;
    if (g < 0.0f)
        return h > 0.0f ? 1 : h < 0.0f ? 4 : 5;
    return h < 0.0f ? 2 : h > 0.0f ? 3 : 6;
}

// Registry.

HeliAnalysis::~HeliAnalysis()
{
    // Freed rather than dropped, so that nothing is left unreachable at exit.
    for (auto& [bot, analyser] : m_target)
        delete analyser;
    for (auto& [bot, analyser] : m_motion)
        delete analyser;
}

namespace {

template <class Analyser>
Analyser* made(std::map<Bot*, Analyser*>& analysers, Bot* bot)
{
    // The lookup inserts a null entry for a new bot, and the reference lets the new analyser be
    // stored in it without a second search.
    Analyser*& analyser = analysers[bot];
    if (!analyser)
        analyser = new Analyser(bot);
    return analyser;
}

template <class Analyser>
void dropped(std::map<Bot*, Analyser*>& analysers, Bot* bot)
{
    auto it = analysers.find(bot);
    if (it == analysers.end())
        return;
    delete it->second;
    analysers.erase(it);
}

} // namespace

TargetAnalyser* HeliAnalysis::targetAnalyser(Bot* bot) { return made(m_target, bot); }

MotionAnalyser* HeliAnalysis::motionAnalyser(Bot* bot) { return made(m_motion, bot); }

void HeliAnalysis::deleteTargetAnalyser(Bot* bot) { dropped(m_target, bot); }

void HeliAnalysis::deleteMotionAnalyser(Bot* bot) { dropped(m_motion, bot); }

// Uses find because operator[] would leave a null entry behind for a bot that was only asked
// about.
TargetAnalyser* HeliAnalysis::findTargetAnalyser(Bot* bot) const
{
    auto it = m_target.find(bot);
    return it == m_target.end() ? nullptr : it->second;
}

} // namespace vorn::qz::ai
