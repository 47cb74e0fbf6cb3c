/*
 * Answers the AI's questions about an object in the world, such as its portals, body, movement,
 * crew, weapons and camera limits, by reading the live object each time or a value kept from it. A
 * plug-in holds its AI object and a template: the template supplies measured or configured values,
 * the AI object leads to the world object, which may be gone, so most getters fall back to null,
 * zero or a default. createInformationPlugIn turns a record handle into a view, and for several
 * kinds picks a different view for real and for merely known records. init comes before the
 * getters that rely on subscriptions, strengths or weapon slots. The armament plug-in also writes
 * the battle strengths held by the unit plug-in of the same AI object.
 */
#include "game/ai/AIKnowledge/AIObjectPlugIns.h"

#include "core/classes/KeptCast.h"
#include "core/math/FloatToInt.h"
#include "engine/WorldObjTemplVehicle/VehicleParts.h"
#include "engine/geometry/faces/IGeometry.h"
#include "engine/geometry/faces/IPortal.h"
#include "engine/world/faces/ICameraObject.h"
#include "engine/world/faces/IEngineDrive.h"
#include "engine/world/faces/IObject.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/faces/IPlayerControlObject.h"
#include "engine/world/objects/ObjectServices.h"
#include "engine/world/objects/SimpleObject.h"
#include "engine/world/objects/SpawnPoint.h"
#include "engine/world/objects/WorldUtils.h"
#include "engine/world/physics/Physics.h"
#include "engine/world/physics/PhysicsIds.h"
#include "game/ai/AIBase/interfaces/IAIPathfinding.h"
#include "game/ai/AIBase/interfaces/IAISettings.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AITemplateManagers.h"
#include "game/ai/AIKnowledge/IAIEnvironment.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/InformationPlugIns.h"
#include "game/ai/AIKnowledge/Weapon.h"
#include "game/objects/soldier/QZSoldier.h"
#include "game/objects/vehicles/EntryPointSearch.h"

#include <algorithm>
#include <cstring>
#include <cmath>
#include <deque>

namespace vorn::qz::ai {

using mox2::Mat4;
using mox2::Vec3;
namespace world = mox2::world;
namespace geom = mox2::geom;

AI_POOLED_CLASS_DEFINE(AIObjectCover, g_coverPool, 30)
AI_POOLED_CLASS_DEFINE(AIObjectPhysical, g_physicalPool, 1024)
AI_POOLED_CLASS_DEFINE(AIObjectMobile, g_mobilePool, 20)
AI_POOLED_CLASS_DEFINE(AIObjectUnit, g_unitPool, 20)
AI_POOLED_CLASS_DEFINE(AIObjectArmament, g_armamentPool, 20)
AI_POOLED_CLASS_DEFINE(AIObjectControlInfo, g_controlPool, 20)
AI_POOLED_CLASS_DEFINE(AIObjectControlInfo3d, g_control3dPool, 20)

namespace {

constexpr float PI = 3.1415927f;
constexpr float UNIT_EPSILON = 1.1920929e-7f; // 2^-23
// Used by getEntryRadius when no control object, entry point or entry point template is found.
constexpr float DEFAULT_ENTRY_RADIUS = 3.0f;
constexpr int INPUT_SELECT_FIRST = 14; // MenuSelect1
constexpr int INPUT_SELECT_LAST = 19;  // MenuSelect6
constexpr int INPUT_FIRE = 8;

// Handed out by reference when an object has no geometry, so it has to outlive the callers;
// getSmallestRadius recognises it by min.x being above max.x.
const mox2::LocalBoundingBox emptyBox;

std::uint32_t classOf(const world::IObject* object)
{
    return object && object->m_template ? object->m_template->getClassID() : 0u;
}

// Asks the template, not the object, whether it implements classId. A null object or one without a
// template gives false, so a true result also proves that object and its template are there.
bool implements(const world::IObject* object, std::uint32_t classId)
{
    auto* t = object ? const_cast<world::IObjectTemplate*>(object->m_template) : nullptr;
    return t && t->queryImplementation(classId);
}

world::IPlayerControlObject* controlOf(world::IObject* object)
{
    return object ? static_cast<world::IPlayerControlObject*>(object->queryInterface(world::IID_IPlayerControlObject))
                  : nullptr;
}

// The first player-controlled object at or above object.
world::IPlayerControlObject* controlOnChain(world::IObject* object, world::IObject** found = nullptr)
{
    // The walk starts at object itself. Callers that want only what lies above must pass the
    // parent, as getOccupiedObject does. On failure found is left as it was.
    for (world::IObject* o = object; o; o = o->m_parent)
        if (world::IPlayerControlObject* control = controlOf(o)) {
            if (found)
                *found = o;
            return control;
        }
    return nullptr;
}

world::QZSoldier* soldierOf(world::IObject* object)
{
    return implements(object, world::CID_QZSoldierTemplate) ? mox2::keptCast<world::QZSoldier>(object) : nullptr;
}

IAIObject* aiOf(world::IObject* object) { return object ? object->m_aiObject : nullptr; }

// Rounding can push the dot product of two unit vectors slightly past 1, for which asin returns
// NaN; the clamp keeps the result within -pi/2..pi/2.
float clampedAsin(float s) { return std::asin(std::clamp(s, -1.0f, 1.0f)); }

float sign(float v) { return v > 0.0f ? 1.0f : v < 0.0f ? -1.0f : 0.0f; }

// The full circle stands for no limit. The comparison is exact, so a limit that should count as
// free must hold the same float value as PI.
bool isFree(float min, float max) { return min == -PI && max == PI; }

// The yaw of d against the base's right and forward axes, behind folded
// past +-pi/2.
float yawOf(const Vec3& d, const Mat4& base)
{
    float y = clampedAsin(d.dot(base.getRow(0)));
    // asin alone cannot tell front from back. With a right component of 0.5 it gives pi/6; when d
    // also points backwards the yaw becomes pi - pi/6 = 5pi/6, and with -0.5 it becomes -5pi/6.
    if (d.dot(base.getRow(2)) < 0.0f)
        y = sign(y) * PI - y;
    return y;
}

} // namespace

// Searches object and everything below it for an engine, without recursion. The siblings of object
// itself are not visited, only those of its descendants. engine is null whenever the result is
// false.
bool getEngineFromChildsAndSiblings(world::IObject* object, world::IObject*& engine)
{
    engine = nullptr;
    std::deque<world::IObject*> work;
    if (object)
        work.push_back(object);
    while (!work.empty()) {
        // Taking from and adding to the front makes the deque a stack: the search goes depth
        // first, and the last child of a node is looked at before its earlier siblings. With
        // several engines this order decides which one is returned.
        world::IObject* o = work.front();
        work.pop_front();
        const std::uint32_t id = classOf(o);
        if (id == world::CID_EngineTemplate) {
            engine = o;
            return true;
        }
        // Nothing below an effect bundle or a soldier is searched, so an engine carried beneath
        // one of them is not taken for the object's own.
        if (id == world::CID_EffectBundleTemplate || id == world::CID_QZSoldierTemplate)
            continue;
        for (world::IObject* child = o->getChild(); child; child = child->m_nextSibling)
            work.push_front(child);
    }
    return false;
}

template <class Template>
world::IObject* AIObjectPlugInOf<Template>::world() const
{
    // Null once the AI object has no world object; the getters below are built to expect that.
    return m_object ? m_object->getObject() : nullptr;
}

// ------------------------------------------------------------------- Cover

InformationPlugIn* AIObjectCover::createInformationPlugIn(std::uint32_t handle, bool)
{
    // A handle that no longer resolves to a record gives no view.
    Information* record = resolveInformation(handle);
    return record ? new IPICover(record) : nullptr;
}

void AIObjectCover::init()
{
    // The template is shared by the objects made from it, so the measuring is skipped once some
    // object has marked it initialised.
    if (!m_template->m_initialised)
        m_template->initFromObject(m_object);
}

unsigned AIObjectCover::getPortalCount()
{
    // An object without a portal mesh reports 0 portals, which keeps loops over the portals away
    // from the getters below that use the mesh unchecked.
    geom::IPortalMesh* mesh = world::getPortalMesh(world());
    return mesh ? mesh->getPortalCount() : 0u;
}

unsigned AIObjectCover::getPortalVertexCount(unsigned portal)
{
    // Precondition: the object has a portal mesh and portal is below getPortalCount(). The same
    // holds for getPortalVertex and getPortal.
    return world::getPortalMesh(world())->getPortalVertexCount(portal);
}

Vec3 AIObjectCover::getPortalVertex(unsigned portal, unsigned vertex)
{
    return world::getPortalMesh(world())->getPortalVertex(portal, vertex);
}

void AIObjectCover::getPortal(unsigned portal, std::vector<Vec3>& vertices)
{
    world::getPortalMesh(world())->getPortal(portal, vertices);
}

Vec3 AIObjectCover::getPortalNormal(unsigned portal)
{
    // Normals and centres come from the template's measured data, not from the mesh; a portal the
    // template does not know gives a default vector.
    const Vec3* v = m_template->getPortalNormal(portal);
    return v ? *v : Vec3();
}

Vec3 AIObjectCover::getPortalCenter(unsigned portal)
{
    const Vec3* v = m_template->getPortalCenter(portal);
    return v ? *v : Vec3();
}

float AIObjectCover::getPortalXZExtentR(unsigned portal)
{
    // The extents are 0 when the template has no portal data or the index lies past the end of the
    // list.
    auto* p = m_template->m_portals;
    return p && portal < p->m_extentRight.size() ? p->m_extentRight[portal] : 0.0f;
}

float AIObjectCover::getPortalXZExtentL(unsigned portal)
{
    auto* p = m_template->m_portals;
    return p && portal < p->m_extentLeft.size() ? p->m_extentLeft[portal] : 0.0f;
}

// ---------------------------------------------------------------- Physical

AIObjectPhysical::~AIObjectPhysical()
{
    // Wakes a body that is still asleep, so that it does not stay switched off after the plug-in
    // is gone. The object's own side is passed because enablePhysics refuses any other; without a
    // physics node the call does nothing.
    if (m_object && !hasPhysicsEnabled())
        enablePhysics(m_object->getSide());
}

InformationPlugIn* AIObjectPhysical::createInformationPlugIn(std::uint32_t handle, bool isReal)
{
    Information* record = resolveInformation(handle);
    if (!record)
        return nullptr;
    // The real view is for records of the true state, the known view for what a side has learned
    // of the object.
    if (isReal)
        return new IPIPhysicalReal(record);
    return new IPIPhysicalKnown(record);
}

void AIObjectPhysical::init()
{
    if (!m_template->m_initialised)
        m_template->initFromObject(m_object);
}

world::IPhysicsNode* AIObjectPhysical::node() const
{
    world::IObject* o = world();
    return o ? o->m_physicsNode : nullptr;
}

bool AIObjectPhysical::disablePhysics(int side)
{
    world::IPhysicsNode* n = node();
    // Only the side that owns the object may switch its physics. The result tells whether anything
    // was done: false for a foreign side or an object without a physics node.
    if (side != m_object->getSide() || !n)
        return false;
    n->setSleepiness(-1);
    return true;
}

bool AIObjectPhysical::enablePhysics(int side)
{
    world::IPhysicsNode* n = node();
    if (side != m_object->getSide() || !n)
        return false;
    n->setIsAwake();
    return true;
}

bool AIObjectPhysical::hasPhysicsEnabled()
{
    // No flag is kept here: the node's own sleep state is the answer, so a body that fell asleep
    // by itself counts as disabled too. True also proves that the world object and its node exist.
    world::IPhysicsNode* n = node();
    return n && !n->isSleeping();
}

float AIObjectPhysical::getHealth()
{
    world::IObject* o = world();
    auto* armour = o ? static_cast<world::IArmor*>(o->queryComponent(world::IID_IArmor, world::IID_IArmor)) : nullptr;
    // An object without armour reports 0, the same as one with no hit points left.
    return armour ? armour->getHitPoints() : 0.0f;
}

// Returns a reference either to the shared empty box or to m_box, which the next call overwrites.
// Copy the box to keep it across calls, as getSubSpheres2d does.
const mox2::LocalBoundingBox& AIObjectPhysical::getLocalBoundingBox()
{
    world::IObject* o = world();
    geom::IGeometry* geometry =
        o && IAIEnvironment::instance ? IAIEnvironment::instance->getFirstGeometry(o) : nullptr;
    if (!geometry)
        return emptyBox;
    m_box = geometry->getBoundingBox();
    return m_box;
}

Vec3 AIObjectPhysical::getSphereLocalOffset()
{
    const mox2::LocalBoundingBox& box = getLocalBoundingBox();
    return (box.min + box.max) * 0.5f;
}

float AIObjectPhysical::getSmallestRadius()
{
    // Without a geometry the box is empty: no radius, rather than the empty
    // box's corners (or an earlier geometry's).
    const mox2::LocalBoundingBox& box = getLocalBoundingBox();
    if (box.min.x > box.max.x)
        return 0.0f;
    // Past the check above, box refers to m_box, so the radius worked out here belongs to the box
    // just read. It is computed only when the copy is marked outdated.
    if (m_box.radiusOutdated)
        m_box.calcRadius();
    return m_box.radius;
}

mox2::BoundingBox* AIObjectPhysical::getCurrentBoundingBox()
{
    world::IObject* o = world();
    return getBoundingBox(o ? o->getAbsoluteTransformation() : Mat4());
}

// The box is allocated here and no pointer to it is kept, so the caller has to free it. The same
// goes for getCurrentBoundingBox, which passes the object's present absolute transformation.
mox2::BoundingBox* AIObjectPhysical::getBoundingBox(const Mat4& transformation)
{
    auto* box = new mox2::BoundingBox();
    box->initWithLocalBoundingBox(getLocalBoundingBox());
    box->transform(transformation);
    return box;
}

int AIObjectPhysical::getMaterial()
{
    world::IObject* o = world();
    auto* t = o ? const_cast<world::IObjectTemplate*>(o->m_template) : nullptr;
    auto* simple =
        t ? static_cast<world::SimpleObjectTemplate*>(t->queryImplementation(world::CID_SimpleObjectTemplate)) : nullptr;
    // Only templates that implement SimpleObjectTemplate have a material; others give 0.
    return simple ? simple->getMaterial() : 0;
}

bool AIObjectPhysical::isTouchingLand(Vec3& point)
{
    world::IObject* o = world();
    // A sleeping body, or one without response physics, counts as resting on the land, and point
    // is then left unset. The order of the tests matters: hasPhysicsEnabled is false without a
    // world object, so o is not null when it is used after it.
    if (!hasPhysicsEnabled() || !o->m_responsePhysics)
        return true;
    return o->m_responsePhysics->getIsIntersectingTerrain(point);
}

// Covers the box, seen from above, with a row of circles along its longer side, appends their
// centres to what the vector already holds and returns their common radius. The centres are in the
// object's local space.
float AIObjectPhysical::getSubSpheres2d(std::vector<mox2::Pos2>& centres)
{
    const mox2::LocalBoundingBox box = getLocalBoundingBox();
    const float dx = box.max.x - box.min.x;
    const float dz = box.max.z - box.min.z;
    // The box comes from the geometry's file: a sliver of a box would ask
    // for more spheres than an int, or memory, holds.
    constexpr int kMostSubSpheres = 1024;
    // With dx = 2 and dz = 6, n is 3 and the spacing 6 / 4 = 1.5, so the centres lie 1.5, 3 and
    // 4.5 from min.z, halfway across x, and 1.5 is returned as the radius. The test for zero keeps
    // a flat box from dividing by it.
    if (dz > dx && dx != 0.0f) {
        const int n = mox2::clampedInt<int>(dz / dx, 0, kMostSubSpheres, 0);
        if (n > 1) {
            const float spacing = dz / static_cast<float>(n + 1);
            for (int k = 1; k <= n; ++k)
                centres.emplace_back(box.min.x + dx / 2.0f, box.min.z + static_cast<float>(k) * spacing);
            return spacing;
        }
    } else if (dz < dx && dz != 0.0f) {
        const int n = mox2::clampedInt<int>(dx / dz, 0, kMostSubSpheres, 0);
        if (n > 1) {
            const float spacing = dx / static_cast<float>(n + 1);
            for (int k = 1; k <= n; ++k)
                centres.emplace_back(box.min.x + static_cast<float>(k) * spacing, box.min.z + dz / 2.0f);
            return spacing;
        }
    }
    // Reached when the sides are equal, the shorter one is zero, or the ratio yields fewer than
    // two circles: one circle in the middle then stands for the whole box.
    const Vec3 centre = (box.min + box.max) * 0.5f;
    centres.emplace_back(centre.x, centre.z);
    return getSmallestRadius();
}

// ------------------------------------------------------------------ Mobile

void AIObjectMobile::PortalEventCallback::handleEvent(world::PortalEvent* event)
{
    if (!event)
        return;
    // Entering a sector notes the portal used, leaving one resets the note to -1, so the id holds
    // only until the next leave event.
    if (event->getType() == world::PETEnteredSector)
        m_mobile->m_lastPassedPortal = static_cast<int>(event->getPortalId());
    else if (event->getType() == world::PETLeftSector)
        m_mobile->m_lastPassedPortal = -1;
}

// The callback keeps a pointer to this plug-in, so the plug-in must stay at its address for as
// long as it is subscribed.
AIObjectMobile::AIObjectMobile(AIObject* object, AITemplateMobile* plugInTemplate)
    : AIObjectPlugInOf(object, plugInTemplate), m_portalCallback(std::make_unique<PortalEventCallback>(this))
{
}

AIObjectMobile::~AIObjectMobile()
{
    // Both subscriptions must be withdrawn before the members are destroyed, or the portal manager
    // would go on calling a freed callback. The event types and the callback pointer have to match
    // those given in init.
    if (m_subscribed && world::portalManager)
        if (world::IObject* o = portalPassingObject()) {
            world::portalManager->unSubscribePortalPassingObjectEvents(world::PETEnteredSector, o,
                                                                      m_portalCallback.get());
            world::portalManager->unSubscribePortalPassingObjectEvents(world::PETLeftSector, o, m_portalCallback.get());
        }
}

InformationPlugIn* AIObjectMobile::createInformationPlugIn(std::uint32_t handle, bool isReal)
{
    Information* record = resolveInformation(handle);
    if (!record)
        return nullptr;
    if (isReal)
        return new IPIMobileReal(record);
    return new IPIMobileKnown(record);
}

// Returns the object itself, not its portal passing component, because the portal manager's
// subscriptions are made per object.
world::IObject* AIObjectMobile::portalPassingObject()
{
    world::IObject* o = world();
    return o && o->queryComponent(world::IID_IPortalPassing, world::IID_IPortalPassing) ? o : nullptr;
}

bool AIObjectMobile::usesPathfinding() const
{
    IAIPathfinding* paths = IAIPathfinding::instance;
    // A negative vehicle number means the object has no map in the pathfinder; it must be ruled
    // out before the cast, which would turn -1 into a huge index.
    return paths && m_template->m_vehicleNumber >= 0 &&
           paths->isVehicleUsed(static_cast<unsigned>(m_template->m_vehicleNumber));
}

void AIObjectMobile::init()
{
    // m_subscribed lets init run more than once without subscribing twice. An object that cannot
    // pass portals stays unsubscribed and is tried again on the next call.
    if (!m_subscribed && world::portalManager)
        if (world::IObject* o = portalPassingObject()) {
            world::portalManager->subscribePortalPassingObjectEvents(world::PETEnteredSector, o, m_portalCallback.get());
            world::portalManager->subscribePortalPassingObjectEvents(world::PETLeftSector, o, m_portalCallback.get());
            m_subscribed = true;
        }
    if (usesPathfinding()) {
        // The starting position is stored even when the pathfinder rejects it; m_hasValidPosition
        // tells whether it may be used.
        m_validPosition = m_object->getPosition();
        m_hasValidPosition = IAIPathfinding::instance->isValidPosition(
            m_template->m_vehicleNumber, mox2::Vec2(m_validPosition.x, m_validPosition.z));
    }
    // The search sets its output to null on failure, so it works on a local and an engine found
    // earlier is kept.
    world::IObject* engine = nullptr;
    if (getEngineFromChildsAndSiblings(world(), engine))
        m_engine = engine;
}

void AIObjectMobile::positionChanged()
{
    if (!usesPathfinding())
        return;
    const Vec3& p = m_object->getPosition();
    // Only positions the pathfinder accepts are stored, so when the object moves onto forbidden
    // ground the last good position remains. Height plays no part: only x and z are checked.
    if (IAIPathfinding::instance->isValidPosition(m_template->m_vehicleNumber, mox2::Vec2(p.x, p.z)))
        setValidPosition(p);
}

Vec3 AIObjectMobile::getSpeed()
{
    world::IObject* o = world();
    return o && o->m_physicsNode ? o->m_physicsNode->getPositionalSpeed() : Vec3();
}

Vec3 AIObjectMobile::getAccel()
{
    world::IObject* o = world();
    return o && o->m_physicsNode ? o->m_physicsNode->getPositionalAcceleration() : Vec3();
}

Vec3 AIObjectMobile::getRotationalSpeed()
{
    world::IObject* o = world();
    return o && o->m_physicsNode ? o->m_physicsNode->getRotationalSpeed() : Vec3();
}

// Grows in a straight line with speed from the template's minimum to its maximum radius. With
// radii 10 and 50 and a top speed of 20, a speed of 5 gives f = 0.25 and a radius of 12.5 + 7.5 =
// 20.
float AIObjectMobile::getSoundSphereRadius()
{
    const float s = getSpeed().length();
    const float max = m_template->m_soundSphereRadiusMax;
    // Returning here caps the radius and also keeps a top speed of 0 from reaching the division
    // below.
    if (s >= m_template->m_maxSpeed)
        return max;
    const float f = s / m_template->m_maxSpeed;
    return f * max + (1.0f - f) * m_template->m_soundSphereRadiusMin;
}

IAIObject* AIObjectMobile::getSector()
{
    world::IObject* o = world();
    auto* passing =
        o ? static_cast<world::IPortalPassing*>(o->queryComponent(world::IID_IPortalPassing, world::IID_IPortalPassing))
          : nullptr;
    return passing ? aiOf(passing->getSector()) : nullptr;
}

bool AIObjectMobile::getValidPosition(Vec3& out) const
{
    // out is written only when true is returned.
    if (!m_hasValidPosition)
        return false;
    out = m_validPosition;
    return true;
}

void AIObjectMobile::setValidPosition(const Vec3& position)
{
    m_validPosition = position;
    m_hasValidPosition = true;
}

// -------------------------------------------------------------------- Unit

AIObjectUnit::AIObjectUnit(AIObject* object, AITemplateUnit* plugInTemplate) : AIObjectPlugInOf(object, plugInTemplate)
{
    if (IAISettings* settings = IAISettings::instance) {
        // The number of strengths is fixed at construction, with a negative setting treated as 0.
        // The getters and the copying below go by these sizes.
        m_battleStrengths.assign(static_cast<std::size_t>(std::max(settings->getNBattleStrengths(), 0)), 0);
        m_strategicStrengths.assign(static_cast<std::size_t>(std::max(settings->getNStrategicStrengths(), 0)), 0);
    }
}

InformationPlugIn* AIObjectUnit::createInformationPlugIn(std::uint32_t handle, bool)
{
    Information* record = resolveInformation(handle);
    return record ? new IPIUnit(record) : nullptr;
}

void AIObjectUnit::init()
{
    // The template must be filled first, since readStrategicStrengths may copy its strengths.
    if (!m_template->m_initialised)
        m_template->initFromObject(world());
    readStrategicStrengths();
}

void AIObjectUnit::readStrategicStrengths()
{
    world::QZSoldier* soldier = soldierOf(world());
    const std::vector<int>* from = &m_template->m_strategicStrengths;
    // For a soldier the kit decides, and the template's own strengths serve only when no AI kit
    // template bears the kit's name. Other units go straight to the template's strengths.
    if (soldier) {
        world::IObject* kit = nullptr;
        const auto id = soldier->getKitId();
        // An id of -1 means no kit. The ordinary grid is asked first, then the one for objects
        // without collision, as a kit may be registered in either.
        if (world::objectManager && static_cast<int>(id) != -1) {
            kit = world::objectManager->getObjectFromGrid(id);
            if (!kit)
                kit = world::objectManager->getObjectFromNoCollisionGrid(id);
        }
        // A missing kit, or one of another kind, leaves the strengths.
        if (!implements(kit, world::CID_SimpleObjectTemplate))
            return;
        // The AI kit template named like the kit's template, when there is
        // one, speaks for the soldier.
        if (KitTemplate* kitTemplate = KitTemplateManager::m_instance
                                           ? KitTemplateManager::m_instance->getTemplate(kit->m_template->getName())
                                           : nullptr) {
            // The shorter of the two lengths is copied, so neither array is overrun; strengths
            // past it keep their present values.
            const std::size_t n = std::min<std::size_t>(m_strategicStrengths.size(), KitTemplate::kStrategicStrengths);
            std::copy_n(kitTemplate->m_strategicStrengths, n, m_strategicStrengths.begin());
            return;
        }
    }
    const std::size_t n = std::min(m_strategicStrengths.size(), from->size());
    std::copy_n(from->begin(), n, m_strategicStrengths.begin());
}

// Finds the control object that speaks for this unit: its own if it has one, else the nearest one
// above it. Occupancy, team and occupier are read through this.
world::IPlayerControlObject* AIObjectUnit::control()
{
    world::IObject* o = world();
    if (!o)
        return nullptr;
    // An equal address alone does not prove it is the same object, as memory can be reused, so
    // m_objectSets has to match as well.
    if (m_ownControl && o == m_ownControlOf && m_object->m_objectSets == m_ownControlSets)
        return m_ownControl;
    if (world::IPlayerControlObject* own = controlOf(o)) {
        m_ownControl = own;
        m_ownControlOf = o;
        m_ownControlSets = m_object->m_objectSets;
        return own;
    }
    // A control found on a parent is not kept, because the parent can change while the object
    // stays the same, for instance when a soldier leaves a vehicle.
    m_ownControl = nullptr;
    return controlOnChain(o->m_parent);
}

bool AIObjectUnit::isOccupied()
{
    world::IPlayerControlObject* control = this->control();
    return control && control->isOccupied();
}

int AIObjectUnit::getTeamLock()
{
    world::IPlayerControlObject* control = this->control();
    // Without a control object the team is 0.
    return control ? control->getTeam() : 0;
}

IAIObject* AIObjectUnit::getOccupier()
{
    world::IPlayerControlObject* control = this->control();
    if (!control || !control->isOccupied())
        return nullptr;
    return aiOf(control->getOccupingObject());
}

IAIObject* AIObjectUnit::getOccupiedObject()
{
    world::IObject* o = world();
    if (!soldierOf(o))
        return nullptr;
    world::IObject* vehicle = nullptr;
    // The search starts at the parent so that a control interface on the soldier itself is not
    // taken for the vehicle. What it finds is the nearest control object above, which need not be
    // the top of the chain.
    controlOnChain(o ? o->m_parent : nullptr, &vehicle);
    return aiOf(vehicle);
}

float AIObjectUnit::getEntryRadius()
{
    // Unlike control(), this searches the chain afresh. A missing control, entry point or template
    // at any step leads to the default radius.
    world::IPlayerControlObject* control = controlOnChain(world());
    world::IObject* entry = control ? world::getEntryPoint(control) : nullptr;
    auto* t = entry ? mox2::keptCast<const world::EntryPointTemplate>(entry->m_template) : nullptr;
    return t ? t->getEntryRadius() : DEFAULT_ENTRY_RADIUS;
}

int AIObjectUnit::getBattleStrength(int index) const
{
    return index >= 0 && index < getNBattleStrengths() ? m_battleStrengths[static_cast<std::size_t>(index)] : 0;
}

int AIObjectUnit::getStrategicStrength(int index) const
{
    return index >= 0 && index < getNStrategicStrengths() ? m_strategicStrengths[static_cast<std::size_t>(index)] : 0;
}

void AIObjectUnit::setBattleStrength(int index, int value)
{
    if (index >= 0 && index < getNBattleStrengths())
        m_battleStrengths[static_cast<std::size_t>(index)] = value;
}

// ---------------------------------------------------------------- Armament

AIObjectArmament::AIObjectArmament(AIObject* object, AITemplateArmament* plugInTemplate)
    : AIObjectPlugInOf(object, plugInTemplate), m_weapons(kSlots, nullptr)
{
}

InformationPlugIn* AIObjectArmament::createInformationPlugIn(std::uint32_t handle, bool isReal)
{
    Information* record = resolveInformation(handle);
    if (!record)
        return nullptr;
    // The handle is remembered so that update can refresh the view when the weapons change; a
    // handle that is already in the set is not added twice.
    m_knownViews.insert(handle);
    if (isReal)
        return new IPIArmamentReal(record);
    return new IPIArmamentKnown(record);
}

// Maps a weapon's inputs to its slot: select inputs 14 to 19 give slots 0 to 5, so 16 gives 2. A
// weapon with no select input takes slot 0 if it fires on the main fire input, else slot 1. Any
// other input gives -1, no slot.
int AIObjectArmament::getWeaponIdFromActivationId(int input, int fireInput)
{
    if (input >= INPUT_SELECT_FIRST && input <= INPUT_SELECT_LAST)
        return input - INPUT_SELECT_FIRST;
    if (input == mox2::io::PINone)
        return fireInput == INPUT_FIRE ? 0 : 1;
    return -1;
}

void AIObjectArmament::traverseObject(world::IObject* object)
{
    // A weapon found now may sit where one that went away was.
    m_lastFiredKept = false;
    // Slots are cleared before the control is looked up, so an object that lost its control or its
    // weapons keeps no stale pointers.
    std::fill(m_weapons.begin(), m_weapons.end(), nullptr);
    world::IPlayerControlObject* control = controlOf(object);
    if (!control)
        return;
    for (world::IObject* weaponObject : control->getWeapons()) {
        auto* weapon = weaponObject ? mox2::keptCast<Weapon>(static_cast<IWeapon*>(
                                          weaponObject->queryComponent(IID_IWeapon, IID_IWeapon)))
                                    : nullptr;
        if (!weapon)
            continue;
        weapon->update();
        WeaponTemplate* t = weapon->getTemplate();
        const int slot = t ? getWeaponIdFromActivationId(t->m_weaponActivate, t->m_weaponFire) : -1;
        // When two weapons map to the same slot, the one later in the control's list wins. Weapons
        // without a slot are left out.
        if (slot >= 0 && slot < kSlots)
            m_weapons[static_cast<std::size_t>(slot)] = weapon;
    }
}

void AIObjectArmament::updateBattleStrengths()
{
    AIObjectPlugIn* p = m_object->getPlugIn(AIOUnit);
    // The id is checked before the cast, which does no check of its own.
    if (!p || p->getId() != AIOUnit)
        return;
    auto* unit = static_cast<AIObjectUnit*>(p);
    // Starting from zero matters: the loop below only raises values, so the strength of a weapon
    // that was lost or emptied would otherwise remain.
    std::fill(unit->m_battleStrengths.begin(), unit->m_battleStrengths.end(), 0);
    for (Weapon* weapon : m_weapons) {
        WeaponTemplate* t = weapon ? weapon->getTemplate() : nullptr;
        // Weapons with no ammunition and healing weapons add nothing. Of the rest the strongest
        // counts at each index: 3 and 7 give 7, but 3 once the second weapon has run dry.
        if (!t || weapon->getAmmo() == 0 || t->getHealing())
            continue;
        for (int i = 0; i < unit->getNBattleStrengths(); ++i)
            unit->setBattleStrength(i, std::max(unit->getBattleStrength(i), t->getStrength(i)));
    }
}

void AIObjectArmament::init()
{
    // The slots must be filled first, because updateBattleStrengths reads them.
    traverseObject(world());
    if (!m_template->m_initialised)
        m_template->initFromObject(world());
    updateBattleStrengths();
}

void AIObjectArmament::update()
{
    // Weapons are gathered again on each update, and before the views are refreshed, so that the
    // views see the present slots.
    init();
    for (auto it = m_knownViews.begin(); it != m_knownViews.end();) {
        Information* record = resolveInformation(*it);
        if (!record) {
            // Records that are gone drop out of the set here; erase returns the next position,
            // which is why the loop header does not advance the iterator.
            it = m_knownViews.erase(it);
            continue;
        }
        if (auto* view = static_cast<IPIArmament*>(record->getPlugIn(IPTArmament)))
            view->updateWeapons();
        ++it;
    }
}

bool AIObjectArmament::lastFiredHolds() const
{
    // Times of firing change only with a shot; the slots may have been
    // changed from outside since.
    if (!m_lastFiredKept || m_lastFiredShots != Weapon::s_shots || m_weapons.size() != m_lastFiredOf.size())
        return false;
    // A fixed size: the compare is a few wide loads in line, no call.
    return std::memcmp(m_weapons.data(), m_lastFiredOf.data(), sizeof m_lastFiredOf) == 0;
}

Weapon* AIObjectArmament::getLastFiredWeapon()
{
    if (lastFiredHolds())
        return m_lastFired;
    Weapon* last = nullptr;
    // Starting below 0 lets a weapon fired at time 0 count. On equal times the lower slot wins,
    // and null results when no slot holds a weapon with a time above -1.
    float latest = -1.0f;
    for (Weapon* weapon : m_weapons)
        if (weapon && weapon->getTimeOfFiring() > latest) {
            latest = weapon->getTimeOfFiring();
            last = weapon;
        }
    m_lastFired = last;
    m_lastFiredShots = Weapon::s_shots;
    // Slots resized from outside are not kept: the next call reads again.
    m_lastFiredKept = m_weapons.size() == m_lastFiredOf.size();
    if (m_lastFiredKept)
        std::copy(m_weapons.begin(), m_weapons.end(), m_lastFiredOf.begin());
    return last;
}

int AIObjectArmament::getActiveWeapon() const
{
    world::IObject* o = m_object->getObject();
    const void* objectTemplate = o ? o->m_template : nullptr;
    // What kind of object this is gets worked out once and kept until the object, its template or
    // m_objectSets changes. The address alone would not do, since another object may come to sit
    // there.
    if (!m_kind.kept || m_kind.of != o || m_kind.templateOf != objectTemplate ||
        m_kind.sets != m_object->m_objectSets) {
        m_kind.vehicle = implements(o, world::CID_PlayerControlObjectTemplate);
        // Vehicle is tested first and excludes soldier, so the branches below cannot both apply.
        m_kind.soldier = m_kind.vehicle ? nullptr : soldierOf(o);
        m_kind.of = o;
        m_kind.templateOf = objectTemplate;
        m_kind.sets = m_object->m_objectSets;
        m_kind.kept = true;
    }
    if (m_kind.vehicle) {
        // A chosen slot that has become empty is passed over in favour of the first filled one; -1
        // means the vehicle has no weapon at all.
        if (m_activeWeapon >= 0 && m_activeWeapon < kSlots && m_weapons[static_cast<std::size_t>(m_activeWeapon)])
            return m_activeWeapon;
        for (int slot = 0; slot < kSlots; ++slot)
            if (m_weapons[static_cast<std::size_t>(slot)])
                return slot;
        return -1;
    }
    if (world::QZSoldier* soldier = m_kind.soldier) {
        const int index = soldier->getActiveItemIndex();
        // A soldier's item index is one higher than the slot: item 1 is slot 0. Item 0 and
        // negative indices both give -1.
        return index < 0 ? -1 : index - 1;
    }
    return 0;
}

void AIObjectArmament::setActiveWeapon(int slot, int side)
{
    if (side != m_object->getSide())
        return;
    // A slot out of range selects slot 0. The choice affects vehicles only, since getActiveWeapon
    // asks a soldier for its own active item.
    m_activeWeapon = slot >= 0 && slot < static_cast<int>(m_weapons.size()) ? slot : 0;
}

void AIObjectArmament::rearm(float amount, int side)
{
    if (side != m_object->getSide())
        return;
    for (Weapon* weapon : m_weapons)
        if (weapon)
            weapon->refillAmmo(amount);
}

Weapon* AIObjectArmament::getWeapon(int slot) const
{
    return slot >= 0 && slot < static_cast<int>(m_weapons.size()) ? m_weapons[static_cast<std::size_t>(slot)]
                                                                   : nullptr;
}

// ------------------------------------------------------------ Control info

InformationPlugIn* AIObjectControlInfo::createInformationPlugIn(std::uint32_t handle, bool isReal)
{
    // Control info is given for real records only; a known record gets no view, and its handle is
    // not even resolved.
    Information* record = isReal ? resolveInformation(handle) : nullptr;
    return record ? new IPIControlInfo(record) : nullptr;
}

InformationPlugIn* AIObjectControlInfo3d::createInformationPlugIn(std::uint32_t handle, bool isReal)
{
    Information* record = isReal ? resolveInformation(handle) : nullptr;
    return record ? new IPIControlInfo3d(record) : nullptr;
}

// Unlike the other plug-ins that fill a template, this one does so on every call, without looking
// at whether it was filled before.
void AIObjectControlInfo::init() { m_template->initFromObject(m_object); }

Mat4 AIObjectControlInfo::getCameraTransformation()
{
    world::IPlayerControlObject* control = controlOnChain(world());
    world::ICameraObject* camera = control ? control->getActiveCamera() : nullptr;
    // The view is that of the active camera when there is one, otherwise the object's own
    // transformation stands in for it.
    if (auto* cameraObject = mox2::keptCast<world::IObject>(camera))
        return cameraObject->getAbsoluteTransformation();
    return m_object->getTransformation();
}

void AIObjectControlInfo::getCameraBaseTransformation(Mat4& out)
{
    Mat4 result;
    // The template's base is relative to the object, so it is multiplied first and the object's
    // transformation then carries it into the world. Rows 0 to 3 of the result are right, up,
    // forward and position.
    result.mult(m_template->m_cameraBaseTransformation, m_object->getTransformation());
    // Resets the last column to 0, 0, 0, 1, so that the result remains a plain rotation and
    // position whatever the two factors held there.
    result.m[0][3] = result.m[1][3] = result.m[2][3] = 0.0f;
    result.m[3][3] = 1.0f;
    out = result;
}

Vec3 AIObjectControlInfo::cameraBaseRow(int row)
{
    Mat4 c;
    getCameraBaseTransformation(c);
    return c.getRow(row);
}

void AIObjectControlInfo::getCameraBaseRight(Vec3& out) { out = cameraBaseRow(0); }

void AIObjectControlInfo::getCameraBaseUp(Vec3& out) { out = cameraBaseRow(1); }

void AIObjectControlInfo::getCameraBaseDof(Vec3& out) { out = cameraBaseRow(2); }

void AIObjectControlInfo::getCameraBasePos(Vec3& out) { out = cameraBaseRow(3); }

bool AIObjectControlInfo::pitchInside(const Vec3& d, const Mat4& base) const
{
    const float min = m_template->m_cameraRelativeMinRotation.y;
    const float max = m_template->m_cameraRelativeMaxRotation.y;
    if (isFree(min, max))
        return true;
    const float a = clampedAsin(d.dot(base.getRow(1)));
    // Limits count upwards as negative, hence the minus. With min -0.5 and max 0.2, an up
    // component of 0.3 gives -0.305 and is inside; 0.5 gives -0.524 and is outside.
    return !(min > -a || -a > max);
}

bool AIObjectControlInfo::yawInside(const Vec3& d, const Mat4& base) const
{
    const float min = m_template->m_cameraRelativeMinRotation.x;
    const float max = m_template->m_cameraRelativeMaxRotation.x;
    if (isFree(min, max))
        return true;
    const float y = yawOf(d, base);
    // Both limits belong to the allowed range, in radians on the scale of yawOf, where right is
    // positive.
    return min <= y && y <= max;
}

// direction must have unit length, as its dot products go straight into asin. The yaw-only and
// pitch-only tests need the same; only validateCameraDirectionByPos normalises for itself.
bool AIObjectControlInfo::validateCameraDirection(const Vec3& direction)
{
    Mat4 base;
    getCameraBaseTransformation(base);
    return pitchInside(direction, base) && yawInside(direction, base);
}

bool AIObjectControlInfo::validateCameraDirectionByPos(const Vec3& point)
{
    Mat4 base;
    getCameraBaseTransformation(base);
    Vec3 d = point - base.getRow(3);
    const float squared = d.lengthSquared();
    // A vector already of unit length skips the square root. A point two units away has squared
    // length 4 and is scaled by 0.5.
    if (std::abs(squared - 1.0f) >= UNIT_EPSILON) {
        // A point at the camera base has no direction, so it is refused before the division by its
        // length.
        if (squared < UNIT_EPSILON)
            return false;
        d = d * (1.0f / std::sqrt(squared));
    }
    return pitchInside(d, base) && yawInside(d, base);
}

bool AIObjectControlInfo::validateCameraDirectionYaw(const Vec3& direction)
{
    Mat4 base;
    getCameraBaseTransformation(base);
    return yawInside(direction, base);
}

bool AIObjectControlInfo::validateCameraDirectionPitch(const Vec3& direction)
{
    Mat4 base;
    getCameraBaseTransformation(base);
    return pitchInside(direction, base);
}

void AIObjectControlInfo::getCameraRelativeRotation(Vec3& out)
{
    Mat4 base;
    getCameraBaseTransformation(base);
    const Vec3 forward = getCameraTransformation().getRow(2);
    const float yaw = yawOf(forward, base);
    const float pitch = -clampedAsin(forward.dot(base.getRow(1)));
    // Yaw in x and pitch in y, with the same signs as the template's rotation limits, so the
    // values can be compared with them directly. Roll is not measured and is given as 0.
    out = Vec3(yaw, pitch, 0.0f);
}

} // namespace vorn::qz::ai
