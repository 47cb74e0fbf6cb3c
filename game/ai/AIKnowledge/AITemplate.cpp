/*
 * Measures world objects into the settings that AI objects of one template share, and builds those
 * AI objects. The initFromObject methods read geometry, armour, physics, portals, weapons or
 * cameras; apart from the armament one, they stop at m_initialised, so one object's measurements
 * stand for those that follow. Armament instead fills the templates of the weapons it finds, whose
 * strengths the unit plug-in reads. AITemplate keeps up to six plug-ins, one slot per id, and
 * createObject asks each filled slot for its counterpart on the new AI object.
 */
#include "game/ai/AIKnowledge/AITemplate.h"

#include "core/classes/KeptCast.h"
#include "engine/geometry/faces/GeometryIds.h"
#include "engine/geometry/faces/IGeometry.h"
#include "engine/geometry/faces/IPortal.h"
#include "engine/geometry/faces/IStandardMesh.h"
#include "engine/world/faces/ICameraObject.h"
#include "engine/world/faces/IObject.h"
#include "engine/world/faces/IPlayerControlObject.h"
#include "engine/world/objects/ObjectServices.h"
#include "engine/world/objects/WorldUtils.h"
#include "game/ai/AIBase/AIMeshLoader.h"
#include "game/ai/AIBase/interfaces/IAISettings.h"
#include "engine/world/physics/PhysicsIds.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AIObjectPlugIns.h"
#include "game/ai/AIKnowledge/IAIEnvironment.h"
#include "game/ai/AIKnowledge/Weapon.h"
#include "game/objects/templates/GameTemplateIds.h"
#include "game/objects/weapons/FireArms.h"
#include "game/objects/weapons/FireArmsBundle.h"
#include "game/objects/weapons/ProjectileTemplate.h"
#include "io/files/FileSystem.h"
#include "io/module/IoSingletons.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>

namespace vorn::qz::ai {

using mox2::Mat4;
using mox2::Vec3;
namespace world = mox2::world;
namespace geom = mox2::geom;

namespace {

constexpr float PI_CLAMP = 3.1415927f;
constexpr float DEG_TO_RAD = 0.017453292f;
// The gap between 1.0f and the next larger float. A squared length closer to 1 than this counts as
// already normalised, and one below it as no direction at all.
constexpr float NORMAL_EPSILON = 1.1920929e-7f;
// The largest cover mesh file: 65535 triangles.
constexpr std::size_t MAX_COVER_MESH_BYTES = 2 + 36 * 65535;

// Null for a null object and also while no AI environment exists, so callers need only test the
// result.
geom::IGeometry* firstGeometry(world::IObject* object)
{
    return object && IAIEnvironment::instance ? IAIEnvironment::instance->getFirstGeometry(object) : nullptr;
}

world::IPlayerControlObject* controlOf(world::IObject* object)
{
    return object ? static_cast<world::IPlayerControlObject*>(object->queryInterface(world::IID_IPlayerControlObject))
                  : nullptr;
}

float volumeOf(const mox2::LocalBoundingBox& box)
{
    return (box.max.x - box.min.x) * (box.max.y - box.min.y) * (box.max.z - box.min.z);
}

// Builds the value byte by byte, so neither the host's byte order nor the alignment of p matters;
// memcpy then moves the bits without breaking aliasing rules. Bytes 00 00 80 3F give 0x3F800000,
// which is 1.0.
float readFloatLE(const std::uint8_t* p)
{
    const std::uint32_t bits = std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
                               std::uint32_t{p[3]} << 24;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

Weapon* aiWeaponOf(world::IObject* object)
{
    return object ? mox2::keptCast<Weapon>(static_cast<IWeapon*>(object->queryComponent(IID_IWeapon, IID_IWeapon)))
                  : nullptr;
}

// The projectile's radius as a whole number and, with drag, from a
// projectile made for the measurement, its drag over its box's x by y
// extent.
void measureProjectile(world::IObject* weapon, WeaponTemplate& t, bool drag)
{
    // The template class id decides which weapon class is asked for its projectile template. Other
    // classes leave the weapon template untouched.
    world::IObjectTemplate* projectileTemplate = nullptr;
    const std::uint32_t id = weapon->m_template ? weapon->m_template->getClassID() : 0u;
    if (id == world::CID_FireArmsTemplate || id == world::CID_HandFireArmsTemplate) {
        if (auto* arms = mox2::keptCast<world::FireArms>(weapon))
            projectileTemplate = arms->getProjectileTemplate();
    } else if (id == world::CID_FireArmsBundleTemplate) {
        if (auto* bundle = mox2::keptCast<world::FireArmsBundle>(weapon))
            projectileTemplate = bundle->getProjectileTemplate();
    } else {
        return;
    }
    auto* rules = projectileTemplate ? static_cast<world::ProjectileTemplate*>(
                                           projectileTemplate->queryImplementation(world::CID_ProjectileTemplate))
                                     : nullptr;
    if (!rules)
        return;
    // The fraction is dropped: 5.9 is stored as 5 and 0.8 as 0. measureWeapons reads 0 as not yet
    // measured, so a radius below 1 is taken again at each pass.
    t.m_projectileRadius = std::trunc(rules->getRadius());
    if (!drag)
        return;
    // Drag belongs to a physics node, which only a live object has, so one projectile is created
    // just to be read and is destroyed below.
    world::IObject* projectile = projectileTemplate->createObject();
    if (!projectile)
        return;
    // Moved 20,000,000 units up, far from the objects being measured, for the short time it
    // exists.
    projectile->setAbsolutePosition(Vec3(0.0f, 20000000.0f, 0.0f));
    geom::IGeometry* geometry = firstGeometry(projectile);
    if (geometry && projectile->m_physicsNode) {
        const mox2::LocalBoundingBox& box = geometry->getBoundingBox();
        // A node drag of 0.5 with a box 0.2 wide and 0.2 high gives 0.5 * 0.2 * 0.2 = 0.02.
        t.m_drag = projectile->m_physicsNode->getDrag() * (box.max.x - box.min.x) * (box.max.y - box.min.y);
    } else {
        t.m_drag = 0.0f;
    }
    // Reached with or without a geometry, so the projectile does not stay in the world. The box
    // above is a reference into its geometry and must not be used after this.
    projectile->immediateDestroy();
}

// A mask has room for inputs 0 to 31: none (55), an unread name (-1) and
// the inputs above 31 take no bit.
int controlBit(mox2::io::PlayerInputMap input)
{
    const int n = static_cast<int>(input);
    // The range test has to come first, since shifting a 32-bit value by 55 is undefined. The
    // unsigned 1 allows bit 31, which makes the resulting int negative: treat the mask as bits,
    // not as a number.
    return n >= 0 && n < 32 ? static_cast<int>(1u << n) : 0;
}

// Angles are clamped, not wrapped: 90 degrees gives 1.5708, while 270 gives 4.71 and is cut to
// 3.1416 rather than turned into -90 degrees.
Vec3 degreesToClampedRadians(const Vec3& degrees)
{
    Vec3 out;
    for (int i = 0; i < 3; ++i)
        out[i] = std::clamp(degrees[i] * DEG_TO_RAD, -PI_CLAMP, PI_CLAMP);
    return out;
}

} // namespace

// The base kind makes nothing; createObject skips a null answer, so such a plug-in may sit in a
// slot as settings alone.
AIObjectPlugIn* AITemplatePlugIn::createPlugIn(AIObject*, AITemplate*) { return nullptr; }

AIObjectPlugIn* AITemplateCover::createPlugIn(AIObject* object, AITemplate*)
{
    return new AIObjectCover(object, this);
}

AIObjectPlugIn* AITemplatePhysical::createPlugIn(AIObject* object, AITemplate*)
{
    return new AIObjectPhysical(object, this);
}

AIObjectPlugIn* AITemplateMobile::createPlugIn(AIObject* object, AITemplate*)
{
    return new AIObjectMobile(object, this);
}

AIObjectPlugIn* AITemplateUnit::createPlugIn(AIObject* object, AITemplate*) { return new AIObjectUnit(object, this); }

AIObjectPlugIn* AITemplateArmament::createPlugIn(AIObject* object, AITemplate*)
{
    return new AIObjectArmament(object, this);
}

AIObjectPlugIn* AITemplateControlInfo::createPlugIn(AIObject* object, AITemplate*)
{
    return new AIObjectControlInfo(object, this);
}

AIObjectPlugIn* AITemplateControlInfo3d::createPlugIn(AIObject* object, AITemplate*)
{
    return new AIObjectControlInfo(object, this);
}

// ------------------------------------------------------------------- Cover

AITemplateCover::~AITemplateCover()
{
    delete m_polygon;
    delete m_portals;
}

std::string AITemplateCover::coverMeshFile(const std::string& meshFile)
{
    return "AIMeshes/" + AIMeshLoader::aiMeshName(meshFile) + ".aim";
}

// The layout is a 16-bit little-endian triangle count, then 36 bytes for each triangle: three
// corners of three floats. Two triangles need 2 + 72 = 74 bytes and give 6 corners; 73 bytes give
// none, and bytes past the 74th are ignored.
std::vector<Vec3> AITemplateCover::parseCoverMesh(const std::uint8_t* data, std::size_t size)
{
    std::vector<Vec3> corners;
    if (!data || size < 2)
        return corners;
    const std::size_t count = std::size_t{data[0]} | std::size_t{data[1]} << 8;
    if (size < 2 + 36 * count)
        return corners; // a short file gives no planes
    corners.reserve(count * 3);
    for (std::size_t i = 0; i < count * 3; ++i) {
        const std::uint8_t* p = data + 2 + 12 * i;
        corners.emplace_back(readFloatLE(p), readFloatLE(p + 4), readFloatLE(p + 8));
    }
    return corners;
}

void AITemplateCover::readCoverMesh(const std::string& meshFile)
{
    if (!mox2::io::fileManager)
        return;
    mox2::io::INonlinearStream* stream =
        mox2::io::fileManager->open(coverMeshFile(meshFile), mox2::io::FMOpen, mox2::io::FARead, 0);
    if (!stream)
        return;
    // The count in the file has 16 bits, so nothing past this cap could be parsed; the cap also
    // bounds the allocation for an oversized file.
    std::vector<std::uint8_t> bytes(std::min<std::size_t>(stream->getSize(), MAX_COVER_MESH_BYTES));
    const unsigned got = bytes.empty() ? 0 : stream->read(bytes.data(), static_cast<unsigned>(bytes.size()));
    stream->release();
    // The number of bytes actually read is passed, not the buffer's size, so a short read is
    // rejected by the length test instead of being parsed as zeros.
    m_planes = parseCoverMesh(bytes.data(), got);
    // Counted in triangles, three corners each. getPathfindingPlaneCorner checks against this
    // count, so it must change together with m_planes.
    m_planeCount = static_cast<int>(m_planes.size() / 3);
}

void AITemplateCover::readPortals(world::IObject* object)
{
    geom::IPortalMesh* mesh = world::getPortalMesh(object);
    const unsigned count = mesh ? mesh->getPortalCount() : 0;
    if (count == 0)
        return;
    // Replaced only once the object is known to have portals; without any, the earlier
    // measurements stay.
    delete m_portals;
    m_portals = new PortalInfo(count);
    std::vector<Vec3> v;
    for (unsigned i = 0; i < count; ++i) {
        mesh->getPortal(i, v);
        // A portal without vertices keeps the entries PortalInfo gave it, and the test also
        // prevents the division by zero below.
        if (v.empty())
            continue;
        Vec3 centre;
        for (const Vec3& p : v)
            centre = centre + p;
        centre = centre * (1.0f / static_cast<float>(v.size()));
        Vec3 normal;
        // The first three vertices set the direction, so their winding decides which way the
        // normal points. For (0,0,0), (0,2,0), (2,2,0) the cross product is (0,0,4), normalised
        // below to (0,0,1). Fewer than three vertices leave it zero.
        if (v.size() >= 3)
            normal = (v[2] - v[0]).cross(v[1] - v[0]);
        const float squared = normal.lengthSquared();
        // The square root is spent only when the length is not already 1. Vertices on one line
        // give a length near 0, and the zero vector replaces what would be a division by almost
        // nothing.
        if (std::abs(squared - 1.0f) >= NORMAL_EPSILON)
            normal = squared < NORMAL_EPSILON ? Vec3() : normal * (1.0f / std::sqrt(squared));
        // Horizontal and at right angles to the normal. Normal (0,0,1) gives side (1,0,0), so a
        // portal from x 0 to 2 with its centre at 1 has extents 1 to the right and -1 to the left:
        // the left one is kept as a negative distance. A normal pointing straight up gives a zero
        // side, and each d is then 0.
        const Vec3 side(normal.z, 0.0f, -normal.x);
        for (const Vec3& p : v) {
            const float d = side.dot(p - centre);
            m_portals->m_extentRight[i] = std::max(m_portals->m_extentRight[i], d);
            m_portals->m_extentLeft[i] = std::min(m_portals->m_extentLeft[i], d);
        }
        m_portals->m_centers[i] = centre;
        m_portals->m_normals[i] = normal;
    }
}

void AITemplateCover::initFromObject(AIObject* object)
{
    if (m_initialised || !object)
        return;
    world::IObject* worldObject = object->getObject();
    geom::IGeometry* geometry = firstGeometry(worldObject);
    // A geometry implies a world object, because firstGeometry answers null for null; worldObject
    // is therefore used below without a test of its own.
    if (geometry) {
        delete m_polygon;
        const mox2::LocalBoundingBox& local = geometry->getBoundingBox();
        const float volume = volumeOf(local);
        mox2::BoundingBox box;
        box.initWithLocalBoundingBox(local);
        m_polygon = new mox2::PlanePolygon(&box, worldObject->getAbsoluteTransformation());
        m_height = local.max.y - local.min.y;
        // Here -1 marks a cover value that was not set; any other value is kept. A box of 2 by 3
        // by 4 has volume 24: with 100 hit points the value is 0.24, without armour 24 * 100000 =
        // 2400000.
        if (m_coverValue == -1.0f) {
            auto* armour =
                static_cast<world::IArmor*>(worldObject->queryComponent(world::IID_IArmor, world::IID_IArmor));
            m_coverValue = armour ? volume / armour->getHitPoints() : volume * 100000.0f;
        }
    }
    if (worldObject)
        readPortals(worldObject);
    geom::IGeometryTemplate* t = geometry ? geometry->getTemplate() : nullptr;
    // Only a standard mesh template names the file from which the cover mesh name is formed; other
    // geometry gets no planes.
    if (auto* standard =
            t ? static_cast<geom::IStandardMeshTemplate*>(t->queryInterface(geom::IID_IStandardMeshTemplate))
              : nullptr)
        readCoverMesh(standard->getFile());
    // Set even when no geometry was found, so a later object of this template is not measured in
    // its place.
    m_initialised = true;
}

Vec3* AITemplateCover::getPortalCenter(unsigned portal)
{
    return m_portals && portal < m_portals->m_centers.size() ? &m_portals->m_centers[portal] : nullptr;
}

Vec3* AITemplateCover::getPortalNormal(unsigned portal)
{
    return m_portals && portal < m_portals->m_normals.size() ? &m_portals->m_normals[portal] : nullptr;
}

Vec3* AITemplateCover::getPathfindingPlaneCorner(int triangle, int corner)
{
    if (triangle < 0 || triangle >= m_planeCount || corner < 0 || corner > 2)
        return nullptr;
    // Corners lie three to a triangle, so triangle 2, corner 1 is entry 7. The pointer leads into
    // m_planes and is invalid once the mesh is read again.
    return &m_planes[static_cast<std::size_t>(triangle) * 3 + static_cast<std::size_t>(corner)];
}

// ---------------------------------------------------------------- Physical

void AITemplatePhysical::initFromObject(AIObject* object)
{
    world::IObject* worldObject = object ? object->getObject() : nullptr;
    // Returns without setting the flag when there is no world object yet, so a later call can
    // still measure.
    if (m_initialised || !worldObject)
        return;
    auto* armour = static_cast<world::IArmor*>(worldObject->queryComponent(world::IID_IArmor, world::IID_IArmor));
    // An object without armour counts as nearly indestructible, with 1,000,000 hit points.
    m_hitPoints = armour ? armour->getHitPoints() : 1000000.0f;
    if (worldObject->m_physicsNode)
        m_mass = worldObject->m_physicsNode->getMass();
    if (geom::IGeometry* geometry = firstGeometry(worldObject)) {
        m_volume = volumeOf(geometry->getBoundingBox());
        m_radius = geometry->getRadius();
    }
    m_initialised = true;
}

// -------------------------------------------------------------------- Unit

AITemplateUnit::AITemplateUnit()
{
    // The arrays get their length here and the setters never grow them: without settings they stay
    // empty and every index is refused. The max keeps a negative count from turning into a huge
    // unsigned size.
    if (IAISettings* settings = IAISettings::instance) {
        m_battleStrengths.assign(static_cast<std::size_t>(std::max(settings->getNBattleStrengths(), 0)), 0);
        m_strategicStrengths.assign(static_cast<std::size_t>(std::max(settings->getNStrategicStrengths(), 0)), 0);
    }
}

bool AITemplateUnit::setBattleStrength(int index, int value)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_battleStrengths.size())
        return false;
    m_battleStrengths[static_cast<std::size_t>(index)] = value;
    return true;
}

bool AITemplateUnit::setStrategicStrength(int index, int value)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_strategicStrengths.size())
        return false;
    m_strategicStrengths[static_cast<std::size_t>(index)] = value;
    return true;
}

void AITemplateUnit::initFromObject(world::IObject* object)
{
    m_ammo = 0;
    std::fill(m_battleStrengths.begin(), m_battleStrengths.end(), 0);
    world::IPlayerControlObject* control = controlOf(object);
    if (!control || m_initialised)
        return;
    m_initialised = true;
    // Ammunition is summed over the weapons, but strength is the best single weapon's for each
    // index: strengths 3 and 7 give 7, not 10.
    for (world::IObject* weaponObject : control->getWeapons()) {
        Weapon* weapon = aiWeaponOf(weaponObject);
        const int ammo = weapon ? weapon->getAmmo() : 0;
        // Skips empty weapons and also objects that are no AI weapon, so weapon cannot be null
        // further down.
        if (ammo == 0)
            continue;
        // A negative count adds nothing to the total, yet the weapon passed the test above and its
        // strengths still count.
        if (ammo > 0)
            m_ammo += ammo;
        if (WeaponTemplate* t = weapon->getTemplate())
            for (std::size_t i = 0; i < m_battleStrengths.size(); ++i)
                m_battleStrengths[i] = std::max(m_battleStrengths[i], t->getStrength(static_cast<int>(i)));
    }
}

// ---------------------------------------------------------------- Armament

void AITemplateArmament::measureWeapons(world::IObject* object)
{
    if (!object)
        return;
    // Weapons are found through the player-control face, so an object without one adds none
    // itself, but its children are still searched.
    if (world::IPlayerControlObject* control = controlOf(object))
        for (world::IObject* weaponObject : control->getWeapons()) {
            Weapon* weapon = aiWeaponOf(weaponObject);
            WeaponTemplate* t = weapon ? weapon->getTemplate() : nullptr;
            // A weapon's own set-up may have initialised its template first,
            // with its own drag but no burst: the radius is still taken, or
            // the fire conditions would treat a shell as a bullet.
            if (t && (!t->m_initialised || t->m_projectileRadius == 0.0f))
                measureProjectile(weaponObject, *t, !t->m_initialised);
        }
    // Goes down the whole tree below the object, so weapons of nested control objects, such as a
    // turret's, are measured too.
    for (world::IObject* child = object->getChild(); child; child = child->m_nextSibling)
        measureWeapons(child);
}

void AITemplateArmament::initFromObject(world::IObject* object)
{
    // There is no test of m_initialised here: each call walks the tree again, and only weapon
    // templates already initialised with a radius other than 0 are passed over.
    measureWeapons(object);
    m_initialised = true;
}

// ------------------------------------------------------------ Control info

void AITemplateControlInfo::initFromObject(AIObject* object)
{
    world::IObject* worldObject = object ? object->getObject() : nullptr;
    if (m_initialised || !worldObject)
        return;
    std::list<world::ICameraObject*> cameras;
    world::findCameras(worldObject, object->getPlayerControlObjectId(), cameras);
    // The first camera found for this control object serves as the base. Without one the base
    // transformation stays as it was, and the plug-in still counts as initialised.
    if (auto* camera = cameras.empty() ? nullptr : mox2::keptCast<world::IObject>(cameras.front())) {
        Mat4 inverse;
        inverse.setInverse(worldObject->getAbsoluteTransformation());
        Mat4 relative;
        // Takes the object's placement out of the camera's, which makes the base valid for any
        // object of the template. With the object unrotated at (10,0,0) and the camera at
        // (10,2,0), the base position is (0,2,0).
        relative.mult(camera->getAbsoluteTransformation(), inverse);
        m_cameraBaseTransformation = relative; // assignment restores column 3
    }
    m_initialised = true;
}

int AITemplateControlInfo::getDriveControls()
{
    // One bit for each input: inputs 3 and 5 give 8 | 32 = 40. An input without a bit adds 0, so
    // the mask may hold fewer bits than there are controls.
    return controlBit(m_driveThrottleControl) | controlBit(m_driveTurnControl);
}

int AITemplateControlInfo::getAimControls()
{
    return controlBit(m_aimVerticalControl) | controlBit(m_aimHorizontalControl);
}

int AITemplateControlInfo::getLookControls()
{
    return controlBit(m_lookVerticalControl) | controlBit(m_lookHorizontalControl);
}

void AITemplateControlInfo::setCameraRelativeMinRotationDeg(const Vec3& degrees)
{
    m_cameraRelativeMinRotation = degreesToClampedRadians(degrees);
}

void AITemplateControlInfo::setCameraRelativeMaxRotationDeg(const Vec3& degrees)
{
    m_cameraRelativeMaxRotation = degreesToClampedRadians(degrees);
}

int AITemplateControlInfo3d::getDriveControls()
{
    // Widens the base mask with roll and pitch, so a caller holding the base class gets all four
    // controls.
    return AITemplateControlInfo::getDriveControls() | controlBit(m_driveRollControl) |
           controlBit(m_drivePitchControl);
}

int AITemplateControlInfo3d::getAimControls()
{
    return AITemplateControlInfo::getAimControls() | controlBit(m_aimThrottleControl) | controlBit(m_aimRollControl);
}

// ---------------------------------------------------------------- Template

AITemplate::~AITemplate()
{
    // Gives back the one reference addPlugIn took for each filled slot. Object plug-ins hold their
    // own references, so a template plug-in still in use lives on.
    if (m_plugIns)
        for (int i = 0; i < 6; ++i)
            if (m_plugIns[i])
                m_plugIns[i]->release();
    delete[] m_plugIns;
}

// Answers the plug-in's bit, such as 4 for id 2, or 0 when it is refused. A second plug-in with
// the same id replaces the first, and its bit in the mask stays set.
int AITemplate::addPlugIn(AITemplatePlugIn* plugIn)
{
    if (!plugIn)
        return 0;
    const int id = plugIn->getId();
    if (id < 0 || id >= 6)
        return 0;
    // The braces fill the six slots with null, which the tests here, in createObject and in the
    // destructor rely on.
    if (!m_plugIns)
        m_plugIns = new AITemplatePlugIn*[6]{};
    plugIn->addRef(); // before the old one goes: it may be the same
    if (m_plugIns[id])
        m_plugIns[id]->release();
    m_plugIns[id] = plugIn;
    m_plugInMask |= 1u << id;
    return static_cast<int>(1u << id);
}

AIObject* AITemplate::createObject(int side, world::IObject* object)
{
    AIObject* aiObject;
    // Two flags choose among four classes: secondary or primary, and shared or real knowledge. The
    // cast on one branch gives both arms of the conditional a common type.
    if (m_secondary)
        aiObject = m_commonKnowledge ? static_cast<AIObject*>(new AIObjectSecondaryShared(this, side, object))
                                     : new AIObjectSecondaryReal(this, side, object);
    else
        aiObject = m_commonKnowledge ? static_cast<AIObject*>(new AIObjectPrimaryShared(this, side, object))
                                     : new AIObjectPrimaryReal(this, side, object);
    if (m_plugIns)
        for (int slot = 0; slot < 6; ++slot)
            if (m_plugIns[slot])
                if (AIObjectPlugIn* plugIn = m_plugIns[slot]->createPlugIn(aiObject, this))
                    aiObject->addPlugIn(plugIn);
    aiObject->setAITemplate(this);
    return aiObject;
}

} // namespace vorn::qz::ai
