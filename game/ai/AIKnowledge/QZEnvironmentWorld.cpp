// The environment's translations to the game: strategic values, tickets,
// control points, terrain, spawn groups, respawn and damage, effects, the
// first geometry of an object tree, the ground under a bot, and air lifts.

#include "game/ai/AIKnowledge/QZEnvironment.h"

#include "core/classes/KeptCast.h"
#include "game/ai/AIKnowledge/EnvironmentPredicates.h"

#include "engine/geometry/faces/GeometryIds.h"
#include "engine/geometry/faces/ICollisionMesh.h"
#include "engine/geometry/faces/ITerrain.h"
#include "engine/geometry/module/GeometryModule.h"
#include "engine/world/faces/IObject.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/faces/IPhysicsSystem.h"
#include "engine/world/objects/WorldUtils.h"
#include "game/QZScoreSystem/IScoreManager.h"
#include "game/QZSpawnSystem/QZSpawnPoint.h"
#include "game/QZSpawnSystem/QZSpawnPointManager.h"
#include "game/ai/AIBase/interfaces/AIStrategicObjectManager.h"
#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBase/geometry/Geometry.h"
#include "game/ai/AIBase/interfaces/IAIMain.h"
#include "game/ai/AIBase/interfaces/IAIPathfinding.h"
#include "game/ai/AIBase/interfaces/ISAI.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AIPlayer.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/objects/rounds/ControlPoint.h"
#include "game/objects/services/IGame.h"

#include <algorithm>

namespace vorn::qz::ai {

namespace {

// The material of meshes only soldiers stand on.
constexpr int kSoldierOnlyMaterial = 110;

// The strategic object at which the side's strategic AI places the bot, -1
// for none.
int strategicPosition(Bot* bot)
{
    // A side without a strategic AI, or a call before IAIMain exists, gives -1. That number
    // travels on through strategicValue to the manager's lookup, where a null object turns into
    // the caller's default.
    ISAI* sai = IAIMain::instance ? IAIMain::instance->getSAI(bot->getSide()) : nullptr;
    return sai ? sai->getBotCurrentPos(static_cast<std::int32_t>(bot->getBotId())) : -1;
}

// The value of the strategic object of that number for the side, or none.
float strategicValue(int number, int side, float (AIStrategicObject::*value)(int), float none)
{
    // The member pointer lets the five value getters share one set of null tests. A missing
    // manager and an unknown number both end in the default, so a caller can't tell them apart.
    AIStrategicObjectManager* manager = AIStrategicObjectManager::getInstance();
    AIStrategicObject* object = manager ? manager->getStrategicObject(number) : nullptr;
    return object ? (object->*value)(side) : none;
}

// Six zeros, the strengths and types of a side without a strategic AI.
float* noStrengths()
{
    // One static array serves all callers and is handed out writable, so it is filled with zeros
    // again on each call. A write through an earlier pointer is thus undone at the next call.
    static float none[CSTNumberOfTypes] = {};
    std::fill(std::begin(none), std::end(none), 0.0f);
    return none;
}

// Null for a missing object manager, a negative index, an index past the end, or an entry that is
// no ControlPoint. With three points, 2 is the last index that can give one.
mox2::world::ControlPoint* controlPoint(int index)
{
    if (!mox2::world::objectManager || index < 0)
        return nullptr;
    const mox2::world::ObjectVector& points = mox2::world::objectManager->getControlPointVector();
    return static_cast<std::size_t>(index) < points.size() ? dynamic_cast<mox2::world::ControlPoint*>(points[index]) : nullptr;
}

// Group 0 means no group and is answered without asking the manager.
QZSpawnGroup* spawnGroup(int group)
{
    QZSpawnPointManager* spawns = group != 0 ? getQZSpawnPointManager() : nullptr;
    return spawns ? spawns->getSpawnGroup(group) : nullptr;
}

// The member the group picks for a bot, as the game's spawn point.
QZSpawnPoint* pickedSpawnPoint(int group)
{
    // The dynamic_cast also gives null for a member of another spawn point class, so callers need
    // a single test for a missing group, a missing member and a wrong class.
    QZSpawnGroup* g = spawnGroup(group);
    return g ? dynamic_cast<QZSpawnPoint*>(g->getSpawnPoint(true)) : nullptr;
}

// Null without a game or when the game doesn't offer the server interface, so callers have to test
// the result before use.
IGameServer* gameServer()
{
    return game ? static_cast<IGameServer*>(game->queryInterface(IID_IGameServer)) : nullptr;
}

} // namespace

// Strategic values.

float QZEnvironment::getTemperature(Bot* bot)
{
    // The bot overloads of the five values find the bot's strategic object and hand its number to
    // the overload below. They read the bot's side directly, so the bot must not be null.
    return getTemperature(strategicPosition(bot), bot->getSide());
}

float QZEnvironment::getTemperature(int number, int side)
{
    return strategicValue(number, side, &AIStrategicObject::getTemperature, 0.0f);
}

float QZEnvironment::getSecurity(Bot* bot)
{
    return getSecurity(strategicPosition(bot), bot->getSide());
}

float QZEnvironment::getSecurity(int number, int side)
{
    // The default here is 1, where the other four values use 0: a place without a strategic object
    // reads as secure.
    return strategicValue(number, side, &AIStrategicObject::getSecurity, 1.0f);
}

float QZEnvironment::getControl(Bot* bot)
{
    return getControl(strategicPosition(bot), bot->getSide());
}

float QZEnvironment::getControl(int number, int side)
{
    return strategicValue(number, side, &AIStrategicObject::getControl, 0.0f);
}

float QZEnvironment::getFriendlyBattleStr(Bot* bot)
{
    return getFriendlyBattleStr(strategicPosition(bot), bot->getSide());
}

float QZEnvironment::getFriendlyBattleStr(int number, int side)
{
    return strategicValue(number, side, &AIStrategicObject::getFriendlyBattleStr, 0.0f);
}

float QZEnvironment::getHostileBattleStr(Bot* bot)
{
    return getHostileBattleStr(strategicPosition(bot), bot->getSide());
}

float QZEnvironment::getHostileBattleStr(int number, int side)
{
    return strategicValue(number, side, &AIStrategicObject::getHostileBattleStr, 0.0f);
}

float* QZEnvironment::getEnemyStrengths(Bot* bot) const
{
    // A null bot is accepted here. The result is never null: when the strategic AI is missing or
    // has no array for the bot, the shared zeros stand in.
    ISAI* sai = bot && IAIMain::instance ? IAIMain::instance->getSAI(bot->getSide()) : nullptr;
    float* strengths = sai ? sai->getEnemyStrengths(static_cast<int>(bot->getBotId())) : nullptr;
    return strengths ? strengths : noStrengths();
}

float* QZEnvironment::getEnemyTypes(Bot* bot) const
{
    // The fallback is the same static array that getEnemyStrengths returns, so in that case both
    // pointers name the same memory.
    ISAI* sai = bot && IAIMain::instance ? IAIMain::instance->getSAI(bot->getSide()) : nullptr;
    float* types = sai ? sai->getEnemyTypes(static_cast<int>(bot->getBotId())) : nullptr;
    return types ? types : noStrengths();
}

// Game state.

int QZEnvironment::getTickets(int side)
{
    // Only teams 1 and 2 keep a score record.
    mox2::world::TeamScore* score =
        mox2::world::scoreManager ? mox2::world::scoreManager->getTeamScore(static_cast<std::uint32_t>(side)) : nullptr;
    // A side without a score record reads as 0 tickets, just like a side that has used up its own.
    return score ? score->m_tickets : 0;
}

int QZEnvironment::getNumberOfControlPoints(int side)
{
    // Entries that are no ControlPoint are skipped. The side is compared as it stands, so asking
    // for side 0 counts the points whose team is 0.
    int owned = 0;
    if (mox2::world::objectManager)
        for (mox2::world::IObject* object : mox2::world::objectManager->getControlPointVector())
            if (auto* point = mox2::keptCast<mox2::world::ControlPoint>(object); point && point->getTeam() == side)
                ++owned;
    return owned;
}

int QZEnvironment::getOwnerOfControlPoint(int index)
{
    mox2::world::ControlPoint* point = controlPoint(index);
    // Team 0 is also the answer for an index without a control point.
    return point ? point->getTeam() : 0;
}

void QZEnvironment::getControlPointInfo(int index, mox2::Vec3& position, float& radius)
{
    // Without such a point both outputs keep the values they came with, so the caller must set
    // them beforehand if it reads them afterwards.
    if (mox2::world::ControlPoint* point = controlPoint(index)) {
        position = point->getAbsolutePosition();
        radius = point->getRadius();
    }
}

int QZEnvironment::findControlPoint(const mox2::Vec2& minCorner, const mox2::Vec2& centre)
{
    // The result is an index into the same vector that controlPoint reads, so it can be passed to
    // getOwnerOfControlPoint and getControlPointInfo as long as that vector doesn't change. -1
    // means that no point matched.
    if (!mox2::world::objectManager)
        return -1;
    const mox2::world::ObjectVector& points = mox2::world::objectManager->getControlPointVector();
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Height plays no part: a point at (10, 50, 20) is tested as (10, 20). Where several
        // points lie inside the box, the first in the vector wins.
        const mox2::Vec3& p = points[i]->getAbsolutePosition();
        if (mox2::insideCentreBox(mox2::Vec2(p.x, p.z), minCorner, centre))
            return static_cast<int>(i);
    }
    return -1;
}

// Terrain.

float QZEnvironment::getHeight(float x, float z) const
{
    // Without a terrain the queries that return a number answer 0, which can't be told from a real
    // height or slope of 0.
    return mox2::geom::terrainBase ? mox2::geom::terrainBase->getHeight(x, z) : 0.0f;
}

float QZEnvironment::getAltitude(const mox2::Vec3& position) const
{
    return mox2::geom::terrainBase ? mox2::geom::terrainBase->getAltitude(position) : 0.0f;
}

int QZEnvironment::getMaterial(float x, float z) const
{
    return mox2::geom::terrainBase ? mox2::geom::terrainBase->getMaterial(x, z) : 0;
}

void QZEnvironment::getNormal(float x, float z, mox2::Vec3& normal) const
{
    // Without a terrain the normal is left as the caller passed it. The same holds for
    // getHeightAndNormal.
    if (mox2::geom::terrainBase)
        mox2::geom::terrainBase->getNormal(x, z, normal);
}

float QZEnvironment::getHeightAndNormal(float x, float z, mox2::Vec3& normal) const
{
    return mox2::geom::terrainBase ? mox2::geom::terrainBase->getHeightAndNormal(x, z, normal) : 0.0f;
}

float QZEnvironment::getSlope(float x, float z) const
{
    return mox2::geom::terrainBase ? mox2::geom::terrainBase->getSlope(x, z) : 0.0f;
}

float QZEnvironment::getWaterLevel(float x, float z) const
{
    // From 100 up the terrain answers the water surface.
    return mox2::geom::terrainBase ? mox2::geom::terrainBase->getWaterLevel(x, z, 100.0f) : 0.0f;
}

// Spawn groups.

std::list<int>& QZEnvironment::getSpawnPointList(int side)
{
    // Without a manager the member list stands in. It is emptied on each call because callers get
    // a writable reference and may have added to it.
    if (QZSpawnPointManager* spawns = getQZSpawnPointManager())
        return spawns->getGroupsForTeam(side, true);
    m_spawnList.clear();
    return m_spawnList;
}

const mox2::Vec3& QZEnvironment::getSpawnPointPosition(int group) const
{
    // Static because the function returns a reference, which has to outlive the call when the
    // group is unknown.
    static const mox2::Vec3 nowhere;
    QZSpawnGroup* g = spawnGroup(group);
    return g ? g->getPos() : nowhere;
}

bool QZEnvironment::isEligibleSpawnpoint(int side, int group) const
{
    QZSpawnGroup* g = spawnGroup(group);
    // The emptiness test must come before front(), which is undefined on an empty container. The
    // first member's flags then speak for the whole group, while the position is the group's own.
    if (!g || g->m_spawnPoints.empty())
        return false;
    mox2::world::ISpawnPoint* first = g->m_spawnPoints.front();
    const mox2::Vec3& position = g->getPos();
    // A moving spawn is open only where the first vehicle's map is free; off
    // the map it is not.
    IAIPathfinding* paths = IAIPathfinding::instance;
    // Without pathfinding, or when vehicle 1 is not in use, the map can't be asked and a moving
    // spawn passes this test.
    if (first->getAIMovingSpawn() && paths && paths->isVehicleUsed(1) &&
        !paths->isValidPosition(1, mox2::Vec2(position.x, position.z)))
        return false;
    // Such a spawn needs an empty vehicle that the side knows of in the closest strategic area.
    // Without a manager, or when the closest object is no area, the list stays empty and the group
    // is refused.
    if (first->getAISpawnIfVehicles()) {
        AIStrategicObjectManager* strategic = AIStrategicObjectManager::getInstance();
        auto* area = strategic ? dynamic_cast<AIStrategicArea*>(strategic->getClosestObject(position, side)) : nullptr;
        std::list<std::uint32_t> vehicles;
        if (area)
            area->getKnownEmptyVehicles(vehicles, side);
        if (vehicles.empty())
            return false;
    }
    // The group's own rules come last: it must serve the side, be open to bots and be active for
    // that side.
    return g->serves(side) && !g->m_onlyForHuman && g->getActive(true, side);
}

bool QZEnvironment::isEnterOnSpawnSpawnpoint(int group) const
{
    // The answer is that of the one member picked in this call. Either flag of its template is
    // enough, and a group without a usable member answers false.
    QZSpawnPoint* point = pickedSpawnPoint(group);
    const QZSpawnPointTemplate* t = point ? point->spawnTemplate() : nullptr;
    return t && (t->m_enterOnSpawn || t->m_aiEnterOnSpawn);
}

int QZEnvironment::getEnterOnSpawnSpawnpointObject(int group, int side)
{
    // There are two failure values: 0 when the group itself is unknown, and -1 when the group
    // exists but offers no vehicle or the vehicle has no AI object. Anything else comes from the
    // vehicle's AI object for that side.
    if (!spawnGroup(group))
        return 0;
    QZSpawnPoint* point = pickedSpawnPoint(group);
    mox2::world::IObject* vehicle = point ? point->getObjectToEnter(true, side) : nullptr;
    // This cast is unchecked, so m_aiObject has to hold an AIObject.
    auto* ai = vehicle ? static_cast<AIObject*>(vehicle->m_aiObject) : nullptr;
    return ai ? ai->getInformation(side) : -1;
}

// Players and damage.

void QZEnvironment::teleportBot(AIPlayer* player)
{
    // The move is done by having the server respawn the player. A null player or a missing server
    // makes the call do nothing.
    if (IGameServer* server = player ? gameServer() : nullptr)
        server->reSpawnPlayer(player->getId());
}

void QZEnvironment::giveDamage(Information* target, Bot* attacker, float damage)
{
    // A null target or attacker leaves the server null, so the test of server in the next line
    // also guards the access to target->m_object.
    IGameServer* server = target && attacker ? gameServer() : nullptr;
    mox2::world::IObject* object = server && target->m_object ? target->m_object->getObject() : nullptr;
    // The damage is passed with the attacker's player id and side. A target whose world object is
    // gone takes none.
    if (object)
        server->giveDamage(object, damage, attacker->getPlayerId(), attacker->getSide(), -1, mox2::Vec3(0, 0, 0), -1,
                           false, true);
}

// Other.

float QZEnvironment::getGravity()
{
    return mox2::world::basicPhysicsSystem ? mox2::world::basicPhysicsSystem->getGravity() : 0.0f;
}

void QZEnvironment::playEffect(mox2::Vec3 position, int effect, int parameter) const
{
    // The effect is queued with IAIMain, not played here, and is dropped when there is no IAIMain.
    if (IAIMain::instance)
        IAIMain::instance->queueSoundEffect(position, effect, parameter);
}

mox2::geom::IGeometry* QZEnvironment::getFirstGeometry(mox2::world::IObject* object)
{
    if (!object)
        return nullptr;
    // A null object and a search without a match both give null, so the caller can't tell them
    // apart.
    mox2::world::IObject* found = getFirstChildOf(object, IGeometryPredicate(), IPlayerControlObjectConstraint(), false);
    return found ? found->m_geometry : nullptr;
}

bool QZEnvironment::getPathfindingHeightAndNormal(Bot* bot, float x, float z, float& height, mox2::Vec3& normal,
                                                  float& radius)
{
    // Looks for a walkable mesh under the bot at x, z and falls back to the terrain. True means
    // that height and normal come from a mesh, false that they come from the terrain. The radius
    // is written only when the bot's equipment has a physical plug-in.
    Information* own = bot ? resolveInformation(bot->getCurrentEquipment()) : nullptr;
    auto* physical = own ? static_cast<IPIPhysical*>(own->getPlugIn(IPTPhysical)) : nullptr;
    bool onMesh = false;
    if (physical) {
        radius = physical->getSmallestRadius();
        // The probe starts one radius above the equipment's height and runs two radii down. At
        // height 10 with radius 0.5 it covers 10.5 to 9.5, so floors above or far below the bot
        // are not found.
        const mox2::Vec3 start(x, own->getPosition().y + radius, z);
        const mox2::Vec3 down(0.0f, -2.0f * radius, 0.0f);
        const bool soldier = hasType(own->m_types, ITSoldier);
        // The first accepted hit ends the search, in the order of the handles, whether or not a
        // later mesh lies higher.
        for (AIHandle handle : bot->getObjectsPotentiallyBelowBot()) {
            Information* below = resolveInformation(handle);
            mox2::world::IObject* object = below && below->m_object ? below->m_object->getObject() : nullptr;
            mox2::geom::ICollisionMesh* mesh = object ? mox2::world::getCollisionMesh(object) : nullptr;
            auto* collider = mesh ? static_cast<mox2::geom::IVectorCollider*>(
                                        mesh->queryInterface(mox2::geom::IID_IVectorCollider))
                                  : nullptr;
            if (!collider)
                continue;
            mox2::Vec3 hitNormal, hitPoint;
            float normalDot = 0.0f, endDistance = 0.0f, hitDistance = 0.0f;
            int material = 0;
            if (!collider->getDistanceToGeometry(false, object->getAbsoluteTransformation(), start, down, hitNormal,
                                                 hitPoint, normalDot, endDistance, hitDistance, &material))
                continue;
            // Equipment other than a soldier skips a hit on the soldier-only material and goes on
            // to the next handle.
            if (soldier || material != kSoldierOnlyMaterial) {
                height = hitPoint.y;
                normal = hitNormal;
                onMesh = true;
                break;
            }
        }
    }
    mox2::Vec3 terrainNormal;
    const float terrain = getHeightAndNormal(x, z, terrainNormal);
    // onMesh is tested first because height holds no result until a mesh was hit. A mesh below the
    // ground loses: with a hit at 4 and terrain at 5 the answer is 5 and false. At equal height
    // the mesh is kept.
    if (!onMesh || height < terrain) {
        height = terrain;
        normal = terrainNormal;
        return false;
    }
    return true;
}

// Air lifts: the lists of sides 1 and 2.

void QZEnvironment::botRequestAirLift(unsigned handle, int index)
{
    // Other indexes are ignored without notice. Nothing looks for duplicates, so a handle that
    // asks twice is listed twice.
    if (index >= 0 && index < 2)
        m_botAirLiftRequests[index].push_back(handle);
}

void QZEnvironment::CancelRequestAirLift(unsigned handle, int index)
{
    if (index < 0 || index >= 2)
        return;
    std::vector<unsigned>& list = m_botAirLiftRequests[index];
    // Takes out the first entry of the handle, so one that was added twice needs two cancels. An
    // unknown handle changes nothing.
    if (auto it = std::find(list.begin(), list.end(), handle); it != list.end())
        list.erase(it);
}

void QZEnvironment::playerRequestAirLift(int value, int index)
{
    if (index >= 0 && index < 2)
        m_playerAirLiftRequests[index].push_back(value);
}

void QZEnvironment::getAirLiftRequests(std::vector<unsigned>& bots, std::vector<int>& players, Bot* bot)
{
    if (!bot || !resolveInformation(bot->getCurrentEquipment()))
        return;
    // Side 1 reads list 0 and side 2 reads list 1. Side 0 would give -1 and is turned away by the
    // next test, with both outputs left as they were.
    const int list = bot->getSide() - 1;
    if (list < 0 || list >= 2)
        return;
    // The caller's vectors are overwritten with copies. Reading takes no request off the lists.
    bots = m_botAirLiftRequests[list];
    players = m_playerAirLiftRequests[list];
}

} // namespace vorn::qz::ai
