/*
 * Answers a bot's questions about the world: which records lie near, whether a line is blocked,
 * and which point on an object the senses should test. Record searches go through eachGrid, which
 * runs one query over grid 0 and the side's own grid while a predicate on the stack chooses what
 * to keep. Line tests check the terrain first and the world's objects after it; the indirect fire
 * test solves an arc and checks it as two such lines. Searches for world objects fill a shared
 * scratch list that the next such search clears.
 */
#include "game/ai/AIKnowledge/QZEnvironment.h"

#include <algorithm>

#include "game/ai/AIKnowledge/EnvironmentPredicates.h"

#include "core/math/Random.h"
#include "engine/geometry/faces/GeometryIds.h"
#include "engine/geometry/faces/ICollisionMesh.h"
#include "engine/geometry/faces/ITerrain.h"
#include "engine/geometry/module/GeometryModule.h"
#include "engine/world/faces/IObject.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/module/WorldIds.h"
#include "engine/world/module/WorldPref.h"
#include "engine/world/objects/WorldUtils.h"
#include "engine/world/physics/PhysicsIds.h"
#include "game/objects/soldier/QZSoldierTemplate.h"
#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBase/interfaces/IAISettings.h"
#include "game/ai/AIBase/interfaces/IAITimer.h"
#include "game/ai/AIBase/interfaces/IAimer.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIKnowledge/AIInformationGrid.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AITemplate.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/Weapon.h"

#include <cmath>

namespace vorn::qz::ai {

namespace {

constexpr float kFriendlyRadius = 40.0f;
constexpr float kHardwareRadius = 50.0f;
// The default enemy search of a bot in an aircraft, and of any other.
constexpr float kAirEnemyRadius = 250.0f;
constexpr float kEnemyRadius = 75.0f;
// How far from its start a limited line can be blocked.
constexpr float kLineLimit = 200.0f;

// The record behind the bot's current equipment. It can be null, so each caller tests it before
// use.
Information* ownRecord(const Bot& bot)
{
    return resolveInformation(bot.getCurrentEquipment());
}

} // namespace

// Without settings there is only side 0, with a grid dimension of 1.
QZEnvironment::QZEnvironment() : m_terrainTransformation(std::make_unique<mox2::Mat4>())
{
    IAISettings* settings = IAISettings::instance;
    // Any side count is stored; the AI's side tables hold sides 0 to 2.
    const int sides = std::clamp(settings ? settings->getNSides() : 0, 0, 2);
    const int dimension = settings ? settings->getInformationGridDimension() : 1;
    const mox2::Vec2 size(mox2::WorldPref::mWorldMapSizeX, mox2::WorldPref::mWorldMapSizeZ);
    // The bound is inclusive and the push order makes a grid's index equal its side number, which
    // getInformationGrid relies on. Two sides give three grids in each list: 0, 1 and 2.
    for (int side = 0; side <= sides; ++side) {
        m_grids.push_back(new AIInformationGrid(side, dimension, dimension, mox2::Vec2(0.0f, 0.0f), size));
        m_unitGrids.push_back(new AIInformationGrid(side, dimension, dimension, mox2::Vec2(0.0f, 0.0f), size));
    }
    // The aimer belongs to this object from here on. Without a factory it stays null and
    // hasIndirectLineOfFire answers false.
    if (IAimer::factory)
        m_aimer.reset(IAimer::factory());
    // Room up front, so that usual searches do not reallocate the lists.
    m_objectScratch.reserve(256);
    m_aiObjectScratch.reserve(256);
}

// Defined here and not in the header because m_aimer can only be destroyed where IAimer is a
// complete type. The grid lists hold raw pointers, so their grids must be deleted by hand.
QZEnvironment::~QZEnvironment()
{
    for (IAIInformationGrid* grid : m_grids)
        delete grid;
    for (IAIInformationGrid* grid : m_unitGrids)
        delete grid;
}

template <typename Query>
void QZEnvironment::eachGrid(int side, bool unit, Query query) const
{
    // A missing grid is skipped, so a side out of range still gets the records of grid 0. The
    // query runs once per grid on the same output list and must therefore add to it, not replace
    // it.
    if (IAIInformationGrid* all = getInformationGrid(0, unit))
        query(*all);
    if (IAIInformationGrid* own = getInformationGrid(side, unit))
        query(*own);
}

IAIInformationGrid* QZEnvironment::getInformationGrid(int side, bool unit)
{
    const std::vector<IAIInformationGrid*>& grids = gridsOf(unit);
    // The sign is tested before the cast, as a negative side would turn into a huge unsigned
    // index.
    return side >= 0 && static_cast<std::size_t>(side) < grids.size() ? grids[static_cast<std::size_t>(side)]
                                                                       : nullptr;
}

IAIInformationGrid* QZEnvironment::getInformationGrid(int side, bool unit) const
{
    // The other overload only reads the lists, so dropping const here changes no state.
    return const_cast<QZEnvironment*>(this)->getInformationGrid(side, unit);
}

// Grid queries.

void QZEnvironment::getObjectsWithinRadius(Handles& out, const mox2::Vec3& position, float radius, int side,
                                           bool unit, IAIInformationGridPredicate* predicate) const
{
    // The search is a circle on the ground plane: x and z count, height does not. The output list
    // is not cleared here, so a caller wanting only new results clears it first.
    const mox2::Vec2 centre(position.x, position.z);
    eachGrid(side, unit, [&](IAIInformationGrid& grid) {
        grid.getInformationWithinCircle(centre, radius, out, predicate);
    });
}

void QZEnvironment::getObjectsWithinRadius(Handles& out, float radius, const Bot& bot, bool unit,
                                           IAIInformationGridPredicate* predicate) const
{
    // A bot without a record leaves the list as it was.
    if (Information* own = ownRecord(bot))
        getObjectsWithinRadius(out, own->getPosition(), radius, bot.getSide(), unit, predicate);
}

void QZEnvironment::getObjectsWithinFrustum(Handles& out, const mox2::Frustum& frustum, int side, bool unit,
                                            IAIInformationGridPredicate* predicate) const
{
    eachGrid(side, unit,
             [&](IAIInformationGrid& grid) { grid.getInformationWithinFrustum(frustum, out, predicate); });
}

void QZEnvironment::getObjectsWithinRectangle(Handles& out, const mox2::Vec2& min, const mox2::Vec2& max, int side,
                                              bool unit, IAIInformationGridPredicate* predicate) const
{
    eachGrid(side, unit,
             [&](IAIInformationGrid& grid) { grid.getInformationWithinRectangle(min, max, out, predicate); });
}

// Named queries.

IAIEnvironment::IncomingFire& QZEnvironment::getIncommingFire(Bot* bot)
{
    return bot->getIncommingFire();
}

void QZEnvironment::getFriendlyUnits(Handles& out, const mox2::Vec3& position, Bot* bot) const
{
    out.clear();
    if (!bot || !ownRecord(*bot))
        return;
    // The search is centred on the given position, not on the bot, which only supplies the side
    // and must have a record. The predicate lives on the stack, which is enough because the query
    // ends before this method returns.
    InfoSideUnitPredicate friends(bot->getSide());
    getObjectsWithinRadius(out, position, kFriendlyRadius, bot->getSide(), true, &friends);
}

// Answers an empty list whatever the arguments; clearing it keeps a caller from reading entries of
// an earlier query.
void QZEnvironment::getFriendlyObjects(Handles& out, const mox2::Vec3&, Bot*) const
{
    out.clear();
}

void QZEnvironment::getFixedWeapons(Handles& out, const mox2::Vec3&, Bot*) const
{
    out.clear();
}

void QZEnvironment::getRadioedObjects(Handles& out, Bot*) const
{
    out.clear();
}

void QZEnvironment::getSuppliesNRepairs(Handles& out, Bot*) const
{
    out.clear();
}

void QZEnvironment::getKnownObjects(Handles& out, const mox2::Vec3&, float) const
{
    out.clear();
    m_aiObjectScratch.clear();
}

void QZEnvironment::getHardware(Handles& out, const mox2::Vec3& position, Bot* bot) const
{
    out.clear();
    Information* own = bot ? ownRecord(*bot) : nullptr;
    // Passing the bot's own record as self keeps its current equipment out of the result. Without
    // a record the list stays empty.
    if (own)
        getHardware(out, position, kHardwareRadius, bot->getSide(), own);
}

void QZEnvironment::getHardware(Handles& out, const mox2::Vec3& position, float radius, int side,
                                Information* self) const
{
    out.clear();
    m_aiObjectScratch.clear();
    InfoUnitPredicate units;
    InfoCullSelfPredicate notSelf(self);
    // Combines the two predicates above by address, so they must be declared before it and outlive
    // the search. With a null self only the unit test is used; the cast below gives both branches
    // one pointer type.
    CompositeInfoPredicate both(&units, &notSelf);
    getObjectsWithinRadius(out, position, radius, side, true,
                           self ? static_cast<IAIInformationGridPredicate*>(&both) : &units);
}

void QZEnvironment::getNearbyStrangeSounds(Handles& out, const mox2::Vec3&, Bot* bot) const
{
    out.clear();
    // A copy of the bot's own list; the position plays no part.
    if (bot)
        out.assign(bot->getNearbyStrangeSounds().begin(), bot->getNearbyStrangeSounds().end());
}

void QZEnvironment::getCover(const Bot& bot, Handles& out) const
{
    Information* own = ownRecord(bot);
    // Unlike the neighbouring queries this one does not clear the list: results are added to what
    // the caller already has, and an early return leaves it untouched.
    if (!own || !own->hasPlugIn(IPTMobile) || !own->m_object)
        return;
    AITemplate* aiTemplate = own->m_object->getAITemplate();
    // The cast relies on the plug-in stored under AIOMobile being an AITemplateMobile. Its search
    // radius comes from the template, so it differs by kind of object.
    auto* mobile = aiTemplate ? static_cast<AITemplateMobile*>(aiTemplate->getPlugIn(AIOMobile)) : nullptr;
    if (!mobile)
        return;
    InfoCoverPredicate cover(bot.getSide());
    const mox2::Vec3& position = own->getPosition();
    // Cover can be a unit or something else, so both sets of grids are searched, one after the
    // other, into the same list.
    getObjectsWithinRadius(out, position, mobile->m_coverSearchRadius, bot.getSide(), true, &cover);
    getObjectsWithinRadius(out, position, mobile->m_coverSearchRadius, bot.getSide(), false, &cover);
}

void QZEnvironment::getEnemyObjects(Handles& out, Bot* bot, float radius) const
{
    // The list is not cleared, with or without a record.
    Information* own = bot ? ownRecord(*bot) : nullptr;
    if (!own)
        return;
    // A radius of 0 or less (or none at all) asks for the default search.
    if (!(radius > 0.0f))
        radius = hasType(own->m_types, ITAir) ? kAirEnemyRadius : kEnemyRadius;
    // For example, a radius of 0 has become 250 for an aircraft and 75 for other equipment by now,
    // while a radius of 30 is kept.
    InfoEnemyPredicate enemies(bot->getSide());
    getObjectsWithinRadius(out, own->getPosition(), radius, bot->getSide(), true, &enemies);
}

// Objects of the world's grid.

void QZEnvironment::getWorldFrustumObjects(std::vector<IAIObject*>& out, const mox2::Frustum& frustum,
                                           AIObjectPredicate* predicate) const
{
    m_objectScratch.clear();
    if (!mox2::world::objectManager)
        return;
    // Lets the world's object grid call the AI predicate. It must live until the search below has
    // returned.
    AIPredWrapper wrapper(predicate);
    mox2::world::objectManager->getObjectsFromGrid(frustum, m_objectScratch, &wrapper, false, 0.0f);
    // Results are added behind those already in the list. The reserved size is an upper limit, as
    // world objects without an AI object are passed over.
    out.reserve(out.size() + m_objectScratch.size());
    for (mox2::world::IObject* object : m_objectScratch)
        if (object->m_aiObject)
            out.push_back(object->m_aiObject);
}

} // namespace vorn::qz::ai

namespace vorn::qz::ai {

// Lines of fire.

bool QZEnvironment::collideLineWithWorld(const mox2::Vec3& from, const mox2::Vec3& to,
                                         const std::vector<IAIObject*>& exclude, bool useSpheres,
                                         float sphereParameter, bool seeThrough, bool includeVegetation,
                                         int ignoreSide, bool limitDistance, bool ignoreNearTarget)
{
    // True means blocked. The delta keeps its full length, so it carries both the direction and
    // the end of the line.
    const mox2::Vec3 delta = to - from;
    auto* terrain = mox2::geom::terrainBase ? static_cast<mox2::geom::IVectorCollider*>(
                                                  mox2::geom::terrainBase->queryInterface(mox2::geom::IID_IVectorCollider))
                                            : nullptr;
    // Terrain blocks over the whole line, even when the distance is limited: the limit reaches
    // only the object test further down. The values filled in by the call are not used, only its
    // answer.
    if (terrain) {
        mox2::Vec3 normal, point;
        float normalDot = 0.0f, endDistance = 0.0f, hitDistance = 0.0f;
        if (terrain->getDistanceToGeometry(false, *m_terrainTransformation, from, delta, normal, point, normalDot,
                                           endDistance, hitDistance, nullptr))
            return true;
    }
    mox2::world::IObjectManager* objects = mox2::world::objectManager;
    if (!objects)
        return false;
    // The sphere test takes just the exclusions and seeThrough from the filter settings;
    // ignoreSide, limitDistance and ignoreNearTarget affect the ray cast alone.
    if (useSpheres) {
        SphereExcludeFilter filter(exclude, seeThrough);
        mox2::world::IObject* hit = nullptr;
        mox2::Vec3 point, normal;
        int material = 0;
        return objects->intersectLineWithSpheres(hit, point, normal, material, from, delta, &filter, nullptr,
                                                 sphereParameter, includeVegetation);
    }
    // Near the start with a limit; else around the target, when asked.
    RayCastStopPredicate stop(exclude, seeThrough, ignoreSide, limitDistance ? from : to,
                              limitDistance ? kLineLimit : -1.0f, true, ignoreNearTarget);
    return objects->raycast(from, delta, nullptr, &stop, nullptr, includeVegetation, true, nullptr);
}

// Sense positions.

void QZEnvironment::pickRandomSensePosition(mox2::Vec3& world, mox2::Vec3& local, mox2::Vec3, IAIObject* object)
{
    auto* ai = static_cast<AIObject*>(object);
    mox2::world::IObject* root = ai->getObject();
    m_objectScratch.clear();
    const ICollisionPredicate collides;
    // A null root leaves the scratch list empty, so the fallback returns before root is used
    // below.
    if (root)
        getAllChilds(root, m_objectScratch, &collides);
    // The fallback is the object's own position, with a local offset of zero.
    const auto fallback = [&] {
        local = mox2::Vec3(0.0f, 0.0f, 0.0f);
        world = ai->getPosition();
    };
    if (m_objectScratch.empty()) {
        fallback();
        return;
    }
    mox2::Mat4 inverse;
    // The inverse of the root, not of the chosen part, so the local point is relative to the whole
    // object.
    inverse.setInverse(root->getAbsoluteTransformation());
    mox2::world::IObject* chosen = m_objectScratch[pickIndex(m_objectScratch.size())];
    auto* mesh = static_cast<mox2::geom::ICollisionMesh*>(
        chosen->m_geometry->queryInterface(mox2::geom::IID_ICollisionMesh));
    // The level of detail is state kept in the mesh, so both exits below must put the old one
    // back. The counts, faces and vertices have to be read while the last level is set.
    const int previousLod = mesh->getCollisionLod();
    mesh->setCollisionLod(mesh->getNumCollisionLods() - 1);
    const unsigned faces = mesh->getFaceCount();
    const unsigned vertices = mesh->getVertexCount();
    if (faces == 0 && vertices == 0) {
        mesh->setCollisionLod(previousLod);
        fallback();
        return;
    }
    const mox2::geom::CollisionVertex* v = mesh->getVertices();
    mox2::Vec3 point;
    if (faces == 0) {
        point = v[pickIndex(vertices)].position;
    } else {
        const mox2::geom::CollisionFace& face = mesh->getFaces()[pickIndex(faces)];
        float s = mox2::uniformFromRaw(mox2::Rand.getRaw());
        float t = mox2::uniformFromRaw(mox2::Rand.getRaw());
        // Two free draws cover a parallelogram; folding the far half back keeps the point inside
        // the triangle and evenly spread. For example, s 0.8 and t 0.6 become 0.2 and 0.4.
        if (s + t > 1.0f) {
            s = 1.0f - s;
            t = 1.0f - t;
        }
        const mox2::Vec3& v0 = v[face.vertex[0]].position;
        point = v0 + (v[face.vertex[1]].position - v0) * s + (v[face.vertex[2]].position - v0) * t;
    }
    // From the chosen part's space to the world, then into the root's space.
    world = chosen->getAbsoluteTransformation().transformPoint(point);
    local = inverse.transformPoint(world);
    mesh->setCollisionLod(previousLod);
}

unsigned QZEnvironment::pickIndex(std::size_t count)
{
    // An empty count also answers 0, so callers must make sure there is something to index.
    if (count <= 1)
        return 0;
    const float u = mox2::uniformFromRaw(mox2::Rand.getRaw());
    // With 3 entries a draw of 0.2 gives 0.4 and index 0, and a draw of 0.8 gives 1.6 and index 2.
    // A draw of 1 gives the last index and no more.
    return static_cast<unsigned>(std::lround(static_cast<float>(count - 1) * u));
}

namespace {

// The sense points of a soldier's template, or null for any other object.
const std::vector<mox2::Vec3>* sensePointsOf(IAIObject* object)
{
    auto* ai = static_cast<AIObject*>(object);
    AITemplate* aiTemplate = ai ? ai->getAITemplate() : nullptr;
    mox2::world::IObject* world = ai ? ai->getObject() : nullptr;
    if (!aiTemplate || !hasType(static_cast<std::uint32_t>(aiTemplate->m_types), ITSoldier) || !world ||
        !world->m_template)
        return nullptr;
    auto* soldier = static_cast<mox2::world::QZSoldierTemplate*>(
        const_cast<mox2::world::IObjectTemplate*>(world->m_template)->queryImplementation(mox2::world::CID_QZSoldierTemplate));
    // An empty list counts as none, so a caller may subtract 1 from the size without wrapping. The
    // pointer leads into the template's own list, which is not copied.
    return soldier && !soldier->m_sensePoints.empty() ? &soldier->m_sensePoints : nullptr;
}

} // namespace

bool QZEnvironment::pickSoldierRandomSensePosition(mox2::Vec3& world, mox2::Vec3& local, IAIObject* object,
                                                   unsigned& index)
{
    const std::vector<mox2::Vec3>* points = sensePointsOf(object);
    if (!points)
        return false;
    // The whole part: the last point only for a draw of exactly 1.
    const float u = mox2::uniformFromRaw(mox2::Rand.getRaw());
    // With 5 points a draw of 0.9 gives 3.6 and so index 3. The index goes back to the caller, who
    // can ask getSoldierSensePosition for the same point again later.
    index = static_cast<unsigned>(static_cast<float>(points->size() - 1) * u);
    return getSoldierSensePosition(world, local, object, index);
}

bool QZEnvironment::getSoldierSensePosition(mox2::Vec3& world, mox2::Vec3& local, IAIObject* object, unsigned index)
{
    const std::vector<mox2::Vec3>* points = sensePointsOf(object);
    // On failure both positions stay as they were.
    if (!points || index >= points->size())
        return false;
    local = (*points)[index];
    // No null tests are needed here: a list from sensePointsOf implies that the object and its
    // world object exist.
    world = static_cast<AIObject*>(object)->getObject()->getAbsoluteTransformation().transformPoint(local);
    return true;
}

} // namespace vorn::qz::ai

namespace vorn::qz::ai {

bool QZEnvironment::hasIndirectLineOfFire(Weapon* weapon, const mox2::Vec3& from, const mox2::Vec3& to,
                                          const std::vector<IAIObject*>& exclude, int side)
{
    WeaponTemplate* weaponTemplate = weapon ? weapon->getTemplate() : nullptr;
    if (!m_aimer || !weaponTemplate)
        return false;
    const float drag = weaponTemplate->m_drag;
    const float gravity = getGravity();
    // The aimer is shared between calls, so this weapon's values must be set before solving. The
    // inverse drag is 0 for no drag, which avoids a division by zero; a drag of 0.5 gives 2.
    m_aimer->setBallistics(drag, drag != 0.0f ? 1.0f / drag : 0.0f, gravity * weapon->getGravityModifier() * 0.9f,
                           weapon->getExitVelocity());
    const float now = IAITimer::instance ? IAITimer::instance->getGameTime() : 0.0f;
    const mox2::Vec3 offset = to - from;
    const mox2::Vec3 still(0.0f, 0.0f, 0.0f);
    // Two samples at the same offset, 0.1 apart in time and with no velocity, describe a target
    // that stands still.
    m_aimer->addTargetSample(offset, still, now - 0.1f);
    m_aimer->addTargetSample(offset, still, now);
    mox2::Vec3 direction, aimPoint;
    // Without a firing solution there is no line of fire.
    if (!m_aimer->getFiringDirection(now, 0.5f, true, direction, aimPoint, nullptr))
        return false;
    // Unit length first, so that the scaled vector has exactly the exit speed.
    direction.normalize();
    const mox2::Vec3 v = direction * weapon->getExitVelocity();
    const float t = m_aimer->getVerticalExtreme();
    const mox2::Vec3 p = weapon->getPosition();
    // Motion under constant gravity, which is added and so must be negative to pull down. With v.y
    // 20, t 2 and gravity -10 the height gained is 40 - 20 = 20.
    const mox2::Vec3 apex(p.x + v.x * t, p.y + v.y * t + 0.5f * gravity * t * t, p.z + v.z * t);
    // Side 1 ignores side 2, and side 2 ignores side 1; side 0 is treated like side 1.
    const int ignored = side < 2 ? 2 : 1;
    // Two straight legs stand in for the arc, and both must be free; the second is tested only if
    // the first is. Objects block only near the start of each leg, and vegetation counts on the
    // way up but not on the way down.
    return !collideLineWithWorld(from, apex, exclude, false, 0.0f, true, true, ignored, true, false) &&
           !collideLineWithWorld(apex, to, exclude, false, 0.0f, true, false, ignored, true, false);
}

} // namespace vorn::qz::ai
