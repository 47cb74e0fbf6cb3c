/*
 * Finds where a body's mesh vertices meet other objects or the ground and turns the contacts into
 * moves, accelerations and friction. Both checks feed impulseOn(), which gathers pending
 * corrections and running means of the contacts. solveImpulse() applies and clears the corrections
 * but leaves the means, which addFriction() needs for grip and wheel spin and clears once used.
 * The calls of a tick therefore have to come in that order: checks, solveImpulse(), addFriction().
 * Heights and normals of the ground are kept between ticks for small meshes that stand still.
 */
#include "engine/world/physics/ResponsePhysics.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "core/classes/KeptCast.h"
#include "core/math/MathUtils.h"
#include "core/system/SimulationRate.h"
#include "engine/GeomPatchTerrain/IGroundStamp.h"
#include "engine/geometry/faces/GeometryIds.h"
#include "engine/geometry/module/GeometryModule.h"
#include "engine/geometry/faces/ICollisionMesh.h"
#include "engine/world/cameras/FreeCamera.h"
#include "engine/world/faces/ILodObject.h"
#include "engine/world/faces/IWireLink.h"
#include "engine/world/faces/IPhysicsSystem.h"
#include "engine/world/physics/PhysicsUtil.h"
#include "engine/world/physics/ResponsePhysicsManager.h"
#include "engine/world/objects/WorldUtils.h"

namespace vorn::mox2::world {

using namespace physics;

PhysicsPool responsePhysicsPool("ResponsePhysics", sizeof(ResponsePhysics), 128);
// While this is null, impulseOn() leaves friction, elasticity and resistance as they were.
IMaterialPhysics* materialPhysics = nullptr;

namespace {

constexpr int kWaterMaterial = 1;
constexpr int kProjectileOnlyMaterial = 90;
constexpr int kNonProjectileMaterial = 16;
// Compared with squared speeds, so the limit is a speed of about 0.32.
constexpr float kFastContact = 0.1f;
constexpr float kGravityConstant = 9.82f;
constexpr float kTiny = 0.000001f;
// Set on the whole object tree while the vertex tested last was over terrain of height exactly 0.
constexpr std::uint32_t kOverHole = 0x2000000;
constexpr std::uint32_t kBelowGround = OF_BELOW_GROUND;
// Top bit of m_gripState, set while static friction holds. impulseOn() refills the lower bits from
// the permanent grip.
constexpr unsigned char kHolding = 0x80;

IPhysicsNode* nodeOfRoot(const IObject* object)
{
    IObject* root = rootObject(object);
    return root ? root->m_physicsNode : nullptr;
}

// The template's class, asked once where a step tells several classes
// apart; 0 without a template.
std::uint32_t templateClass(const IObject* object)
{
    return object && object->m_template ? object->m_template->getClassID() : 0;
}

bool isProjectileClass(std::uint32_t classId)
{
    return classId == CID_ProjectileTemplate || classId == CID_ClusterProjectileTemplate;
}

std::uint32_t templateFlags(const IObject* object)
{
    return object && object->m_template ? object->m_template->getFlags() : 0;
}

IPhysicsNode* topNode(IPhysicsNode* node)
{
    while (node && node->getParent())
        node = node->getParent();
    return node;
}

// The engine node that drives the wheel of node: the first ancestor node
// whose owner is an engine.
IEngineDrive* findEngine(IPhysicsNode* node)
{
    for (IPhysicsNode* n = node ? node->getParent() : nullptr; n; n = n->getParent()) {
        // The nearest engine ends the search even if it does not offer the drive interface; the
        // result is then null.
        if (hasTemplateClass(n->getCompositeObject(), CID_EngineTemplate))
            return static_cast<IEngineDrive*>(n->queryInterface(IID_IEngineDrive));
    }
    return nullptr;
}

float clampUnit(float v)
{
    return std::clamp(v, -1.0f, 1.0f);
}

// Keeps the direction and ignores the sign of length. A zero vector stays zero, as it has no
// direction to scale.
void scaleTo(Vec3& v, float length)
{
    const float l = v.length();
    if (l > 0.0f)
        v *= std::fabs(length) / l;
}

// Turns the owner's matrix about its own axis row by angle degrees.
void turnAboutOwnAxis(IObject* owner, int row, float angle)
{
    // A child is turned within its parent's frame; a root has only its absolute matrix.
    Mat4 m = owner->m_parent ? owner->getRelativeTransformation() : owner->getAbsoluteTransformation();
    rotateAboutLine(m, m.getRow(row), angle);
    setTransformation(owner, m);
}

// The collision box of an object's vertex mesh, scaled with its geometry.
bool collisionBox(IObject* object, geom::ICollisionMesh* mesh, LocalBoundingBox& box)
{
    const LocalBoundingBox* source = mesh ? mesh->getCollisionBoundingBox() : nullptr;
    if (!source)
        return false;
    // A copy, because the scaling here and sweep() later change the box, while the source belongs
    // to the mesh.
    box = *source;
    if (object->m_geometry) {
        auto* scaleable = static_cast<geom::IScaleable*>(object->m_geometry->queryInterface(geom::IID_IScaleable));
        if (scaleable) {
            const Vec3& s = scaleable->getScale();
            if (s.x != 1.0f || s.y != 1.0f || s.z != 1.0f) {
                box.min = Vec3(box.min.x * s.x, box.min.y * s.y, box.min.z * s.z);
                box.max = Vec3(box.max.x * s.x, box.max.y * s.y, box.max.z * s.z);
            }
        }
    }
    box.calcRadius();
    return true;
}

// The terrain's ground stamp face, null where it keeps none.
const geom::IGroundStamp* groundStampOf(const geom::ITerrain* terrain)
{
    return static_cast<const geom::IGroundStamp*>(terrain->queryInterface(geom::IID_IGroundStamp));
}

// Stretches the box to cover the motion. The box lies in local axes, so the displacement is
// brought there first: 3 along local x raises max.x by 3, -3 lowers min.x by 3, and the opposite
// side stays.
void sweep(LocalBoundingBox& box, const Mat4& transform, const Vec3& displacement)
{
    Mat4 inverse;
    inverse.setInverse(transform);
    const Vec3 local = inverse.transformVector(displacement);
    for (int a = 0; a < 3; ++a) {
        if (local[a] > 0.0f)
            box.max[a] += local[a];
        else
            box.min[a] -= std::fabs(local[a]);
    }
    box.calcRadius();
}

} // namespace

// Linear part plus angular acceleration crossed with the lever arm; the term that comes from the
// present rotational speed is not included.
Vec3 getTangentAcceleration(IPhysicsNode* node, const Vec3& point)
{
    return node->getPositionalAcceleration() +
           node->getRotationalAcceleration().cross(point - node->getAbsolutePosition());
}

// The count has to be reset together with the means, since impulseOn() weights the old mean by it.
void ResponsePhysics::clearContacts()
{
    m_contactCount = 0;
    m_meanContactNormal = Vec3();
    m_meanContactVelocity = Vec3();
    m_meanContactPoint = Vec3();
}

// The grip state, the wheel angle and the kept ground answers survive a reset.
void ResponsePhysics::reset()
{
    m_positionalAdjusts = Vec3();
    m_rootAdjusts = Vec3();
    m_velocityCorrection = Vec3();
    clearContacts();
}

IResponsePhysics* ResponsePhysics::getNextToCheck()
{
    // Level-of-detail children expose their highest level to the chain.
    const bool previous = ILodObject::m_forceHighestLod;
    ILodObject::m_forceHighestLod = true;
    IResponsePhysics* next = StaticResponsePhysics::getNextToCheck();
    // Puts the earlier value back instead of false, so a caller that had already forced the
    // highest level keeps it.
    ILodObject::m_forceHighestLod = previous;
    return next;
}

// Cheap test ahead of the faces: one box is stretched by the relative motion, then spheres and
// boxes are compared. Without a response or a collision box on either side, the pair counts as
// apart.
bool ResponsePhysics::checkBoundingBoxes(IObject* object, IObject* other, float dt)
{
    IResponsePhysics* ra = object->m_responsePhysics;
    IResponsePhysics* rb = other->m_responsePhysics;
    if (!ra || !rb)
        return false;
    const unsigned char level = (templateFlags(rootObject(object)) >> 10) & 1;
    geom::ICollisionMesh* va = ra->getVertexCollision(0);
    geom::ICollisionMesh* vb = rb->getVertexCollision(level);
    LocalBoundingBox ba, bb;
    if (!collisionBox(object, va, ba) || !collisionBox(other, vb, bb))
        return false;

    IPhysicsNode* na = nodeOfRoot(object);
    IPhysicsNode* nb = nodeOfRoot(other);
    const Vec3 vA = na ? na->getPositionalSpeed() : Vec3();
    const Vec3 vB = nb ? nb->getPositionalSpeed() : Vec3();
    const Vec3 d = (vA - vB) * dt;
    const Mat4& ma = object->getAbsoluteTransformation();
    const Mat4& mb = other->getAbsoluteTransformation();
    if (d.lengthSquared() >= 0.0001f) {
        // One stretched box is enough, since d is object's motion as seen from other: moving other
        // by -d describes the same approach.
        if (vA.lengthSquared() < 0.0001f || ba.radius < bb.radius)
            sweep(ba, ma, d);
        else
            sweep(bb, mb, -d);
    }
    BoundingBox ca, cb;
    ca.initWithLocalBoundingBox(ba);
    ca.transform(ma);
    cb.initWithLocalBoundingBox(bb);
    cb.transform(mb);
    const float reach = ba.centreRadius + bb.centreRadius;
    // Spheres first, as they need no axes: radii 2 and 3 with centres 6 apart give 36 > 25, so the
    // boxes are not compared.
    if ((cb.getCentre() - ca.getCentre()).lengthSquared() > reach * reach)
        return false;
    return ba.centreRadius > bb.centreRadius ? ca.intersect(cb) : cb.intersect(ca);
}

// Keeps two soldiers one unit apart by moving them directly, without touching their speeds or
// testing faces.
void ResponsePhysics::soldierPush(IObject* object, IObject* other)
{
    geom::IGeometry* geometry = object->m_geometry;
    if (!geometry)
        return;
    const LocalBoundingBox& box = geometry->getBoundingBox();
    const float yA = object->getAbsolutePosition().y;
    const float yB = other->getAbsolutePosition().y;
    // The height ranges must overlap; object's box stands for both soldiers.
    if (yA + box.min.y > yB + box.max.y || yB + box.min.y > yA + box.max.y)
        return;
    const Vec3 d = other->getAbsolutePosition() - object->getAbsolutePosition();
    const float length2 = d.lengthSquared();
    if (length2 > 1.0f)
        return;
    const float length = std::sqrt(length2);
    // Two soldiers in almost the same place have no usable direction, so a fixed one avoids
    // dividing by nearly zero.
    const Vec3 n = length < 0.01f ? Vec3(0.0f, 0.0f, 1.0f) : d * (1.0f / length);
    // At a level distance of 0.6 the push is 0.4, or 0.2 each. Dropping y afterwards keeps the
    // soldiers from lifting or sinking one another.
    Vec3 push = n * (1.0f - length);
    push.y = 0.0f;
    float shareA = 0.5f, shareB = 0.5f;
    // A soldier attached to a parent is not moved; a free partner takes the whole push, and two
    // attached ones stay where they are.
    if (object->m_parent && other->m_parent)
        shareA = shareB = 0.0f;
    else if (object->m_parent)
        shareA = 0.0f, shareB = 1.0f;
    else if (other->m_parent)
        shareA = 1.0f, shareB = 0.0f;
    if (IPhysicsNode* a = object->m_physicsNode) {
        a->setAbsolutePosition(a->getAbsolutePosition() - push * shareA);
        a->setColliding(true);
    }
    if (IPhysicsNode* b = other->m_physicsNode) {
        b->setAbsolutePosition(b->getAbsolutePosition() + push * shareB);
        b->setColliding(true);
    }
}

// Tests the vertices of object against the faces of other and shares each contact between the two
// by mass. The reverse pairing, other's vertices against object's faces, is not part of this call.
void ResponsePhysics::checkObjectVsObject(IObject* object, IObject* other, float dt, float factor)
{
    if (!object || !other)
        return;
    const std::uint32_t objectClass = templateClass(object);
    const std::uint32_t otherClass = templateClass(other);
    const bool objectSoldier = objectClass == CID_QZSoldierTemplate;
    const bool otherSoldier = otherClass == CID_QZSoldierTemplate;
    // Only this pairing is left out: a soldier as object against a spring is still tested.
    if (otherSoldier && objectClass == CID_SpringTemplate)
        return;
    IPhysicsNode* no = nodeOfRoot(other);
    IPhysicsNode* na = nodeOfRoot(object);
    // Comes before the box test, so a body that has just woken also wakes a sleeping partner it
    // does not touch.
    if (no && na && no->isSleeping() && na->getJustWokeUp())
        no->setIsAwake();
    // The tunnel-entry search serves only a local human player's vehicle,
    // which a dedicated server never has.
    if (!checkBoundingBoxes(object, other, dt))
        return;
    if (objectSoldier && otherSoldier) {
        soldierPush(object, other);
        return;
    }
    IResponsePhysics* ra = object->m_responsePhysics;
    IResponsePhysics* rb = other->m_responsePhysics;
    geom::ICollisionMesh* vc = ra ? ra->getVertexCollision(0) : nullptr;
    if (!vc || !rb)
        return;
    const unsigned char faceLevel = (templateFlags(rootObject(object)) & TF_ALWAYS_USE_COMPLEX_COLLISION_LOD) ? 1 : 0;
    geom::IVectorCollider* fc = rb->getFaceCollision(faceLevel);
    if (!fc)
        return;
    // Marked once the boxes meet and faces exist, before it is known whether a vertex hits.
    if (no)
        no->setColliding(true);
    if (na)
        na->setColliding(true);

    const Vec3 vA = na ? na->getPositionalSpeed() : Vec3();
    Vec3 vB;
    float s = 1.0f, t = 0.0f;
    if (other->m_physicsNode && no) {
        vB = no->getPositionalSpeed();
        const float mB = no->getMass();
        const float mA = na ? na->getMass() : 0.0f;
        const float sum = mB + mA;
        // Masses are set by scripts: a pair that adds up to no mass answers
        // as a body against an immovable one.
        if (sum != 0.0f && std::isfinite(mB / sum)) {
            // Each body is moved by the other's share of the mass: with mA = 1000 and mB = 3000, s
            // = 0.75 and t = -0.25, so the lighter one yields more. The minus sign of t turns the
            // same contact round for other.
            s = mB / sum;
            t = -(1.0f - s);
            // Beyond 95 percent the heavier body is treated as immovable: mB = 99 and mA = 1 give
            // s = 1 and t = 0.
            if (s > 0.95f) {
                s = 1.0f;
                t = 0.0f;
            } else if (s < 0.05f) {
                s = 0.0f;
                t = -1.0f;
            }
        }
    }
    const bool projectile = isProjectileClass(objectClass);
    const bool otherProjectile = isProjectileClass(otherClass);
    // The share taken from a flagged body is not handed on: 0.75 and -0.25 become 0 and -0.25.
    if (rootObject(object)->m_flags & OF_NOT_MOVING_ON_GROUND) {
        if (!otherProjectile)
            s = 0.0f;
    } else if (rootObject(other)->m_flags & OF_NOT_MOVING_ON_GROUND) {
        if (!projectile)
            t = 0.0f;
    }
    // Between a shot and a soldier nothing is pushed; their collision handlers alone answer the
    // hit.
    if ((objectSoldier && otherProjectile) || (projectile && otherSoldier))
        s = t = 0.0f;
    s *= factor;
    t *= factor;

    const Mat4& mb = other->getAbsoluteTransformation();
    const Mat4& ma = object->getAbsoluteTransformation();
    const Vec3& position = object->getAbsolutePosition();
    const Vec3 e = (vA - vB) * dt + (position - rootObject(object)->getAbsolutePosition());
    // Each segment starts here and ends at a vertex's present place, because start + direction is
    // position plus the rotated vertex. The start is the root's position moved back by the
    // relative motion.
    const Vec3 start = position - e;

    unsigned n = vc->getVertexCount();
    const geom::CollisionVertex* vertices = vc->getVertices();
    if (n == 0 || !vertices)
        return;
    // A mesh of up to three vertices is tested by its first one alone.
    if (n <= 3)
        n = 1;
    for (unsigned i = 0; i < n; ++i) {
        const Vec3 direction = ma.transformVector(vertices[i].position) + e;
        Vec3 normal, point;
        float spare = 0.0f, depth = 0.0f, distance = 0.0f;
        int material = 1;
        if (!fc->getDistanceToGeometry(false, mb, start, direction, normal, point, spare, depth, distance, &material))
            continue;
        // Projectiles pass through faces of material 90 and other bodies through faces of material
        // 16; each kind still hits what the other ignores.
        if (projectile ? material == kProjectileOnlyMaterial : material == kNonProjectileMaterial)
            continue;
        const int vm = vertices[i].material;
        const Vec3 rel = (na ? na->getTangentSpeed(point) : Vec3()) - (no ? no->getTangentSpeed(point) : Vec3());
        if (rel.lengthSquared() > kFastContact) {
            // A handler that returns false cancels this contact, and other is not asked once
            // object has refused. Slow contacts skip the handlers but still push.
            if (!object->handleCollision(other, rel, normal, point - position, vm, material))
                continue;
            if (!other->handleCollision(object, -rel, normal, point - other->getAbsolutePosition(), material, vm))
                continue;
        }
        // The depth carries the share as well, so the two moves together make up the whole overlap
        // when s - t is 1.
        if (object->m_physicsNode && s != 0.0f && ra)
            ra->impulseOn(point - position, rel * s, normal, s * depth, vm, material);
        if (other->m_physicsNode && t != 0.0f)
            rb->impulseOn(point - other->getAbsolutePosition(), rel * t, normal, t * depth, vm, material);
    }
}

// Records one contact without moving anything. The point is relative to the object's position, and
// depth is negative while the vertex is inside: depth -0.2 with a normal pointing up asks for a
// move of 0.2 upwards.
void ResponsePhysics::impulseOn(const Vec3& point, const Vec3& velocity, const Vec3& normal, float depth,
                                int material, int otherMaterial)
{
    // Only the speed along the normal is to be undone here; the sliding part is left to
    // addFriction().
    const Vec3 correction = project(-velocity, normal);
    const Vec3 adjust = normal * -depth;
    for (int a = 0; a < 3; ++a) {
        setAdjust(m_positionalAdjusts[a], adjust[a]);
        setAdjust(m_velocityCorrection[a], correction[a]);
    }
    const float c = static_cast<float>(m_contactCount);
    const float inv = 1.0f / (c + 1.0f);
    // Running mean: after two contacts with mean y 0.5, a third of 0.8 gives (1.0 + 0.8) / 3 =
    // 0.6. The result is not brought back to unit length, so normals that disagree make it
    // shorter.
    m_meanContactNormal = (m_meanContactNormal * c + normal) * inv;
    m_meanContactPoint = (m_meanContactPoint * c + point) * inv;
    m_meanContactVelocity = (m_meanContactVelocity * c + velocity) * inv;
    ++m_contactCount;
    // Holding lasts from contact to contact, while the other bits follow the present permanent
    // grip.
    m_gripState = (m_gripState & kHolding) | getPermanentGrip();
    if (materialPhysics) {
        // The mean of the two touching materials. The latest contact overwrites the earlier ones,
        // unlike the means above.
        m_friction = 0.5f * (materialPhysics->getFrictionForMaterial(material) +
                             materialPhysics->getFrictionForMaterial(otherMaterial));
        m_elasticity = 0.5f * (materialPhysics->getElasticityForMaterial(material) +
                               materialPhysics->getElasticityForMaterial(otherMaterial));
        m_resistance = 0.5f * (materialPhysics->getResistanceForMaterial(material) +
                               materialPhysics->getResistanceForMaterial(otherMaterial));
    }
    IResponsePhysics* root = getRootResponse();
    // Remembers how far the root is already being moved, so that solveImpulse() does not lift a
    // spring by that amount a second time.
    if (root && root != this)
        m_rootAdjusts = root->getPositionalAdjusts();
}

// Tips the body by up to 10 degrees about two of its own axes, depending on how it lies to the
// contact normal: a dot product of 0.5 with row 2 turns it by 5 degrees, a right angle by none.
void ResponsePhysics::tumble()
{
    Mat4 m = m_object->m_parent ? m_object->getRelativeTransformation() : m_object->getAbsoluteTransformation();
    const float a1 = 10.0f * clampUnit(m_meanContactNormal.dot(m.getRow(2)));
    if (a1 != 0.0f)
        turnAboutOwnAxis(m_object, 0, a1);
    // Read again, because the first turn has changed the axes.
    m = m_object->m_parent ? m_object->getRelativeTransformation() : m_object->getAbsoluteTransformation();
    const float a2 = -10.0f * clampUnit(m_meanContactNormal.dot(m.getRow(0)));
    if (a2 != 0.0f)
        turnAboutOwnAxis(m_object, 2, a2);
}

void ResponsePhysics::solveImpulse(IPhysicsNode* node)
{
    if (node && m_object) {
        const std::uint32_t classId = templateClass(m_object);
        if (classId == CID_SpringTemplate) {
            // A spring moves along the normal by what is left after its root's own move, at most 1
            // unit: 0.3 wanted and 0.1 from the root leave 0.2. A negative rest counts as 0, and
            // no acceleration is added.
            const float k = std::clamp(m_meanContactNormal.dot(m_positionalAdjusts) -
                                           m_meanContactNormal.dot(m_rootAdjusts),
                                       0.0f, 1.0f);
            const Vec3 move = m_meanContactNormal * k;
            if (move.lengthSquared() != 0.0f)
                node->setAbsolutePosition(node->getAbsolutePosition() + move);
        } else if (m_positionalAdjusts.lengthSquared() != 0.0f) {
            // Turns a wanted speed change into an acceleration lasting one tick: correction 2,
            // elasticity 0.5 and 60 ticks per second give 90, which adds 1.5 in 1/60 s.
            Vec3 j = m_velocityCorrection * (0.5f * (1.0f + m_elasticity) * g_simulationFps);
            if (!isFinite(j))
                j = Vec3();
            if (rootObject(m_object) != m_object) {
                if (IPhysicsNode* root = nodeOfRoot(m_object)) {
                    // A child cannot move away from its body, so the root takes both the move and
                    // the push. The push acts at the child's contact point and can turn the whole
                    // body.
                    root->setAbsolutePosition(root->getAbsolutePosition() + m_positionalAdjusts);
                    root->addAccelerationAtAbsolutePosition(node->getAbsolutePosition() + m_meanContactPoint, j);
                }
            } else {
                node->setAbsolutePosition(node->getAbsolutePosition() + m_positionalAdjusts);
                if (classId == CID_QZSoldierTemplate) {
                    // With the lever arm gone, the push goes through the centre and does not turn
                    // the soldier. addFriction() sees the cleared point too.
                    m_meanContactPoint = Vec3();
                } else if (isProjectileClass(classId)) {
                    // The turn comes from here instead of from the push, whose lever arm is
                    // removed next.
                    tumble();
                    m_meanContactPoint = Vec3();
                }
                node->addAccelerationAtAbsolutePosition(node->getAbsolutePosition() + m_meanContactPoint, j);
            }
        }
    }
    // Cleared even without a node, so an unused correction does not reach the next tick. The
    // contact means stay for addFriction().
    m_positionalAdjusts = Vec3();
    m_rootAdjusts = Vec3();
    m_velocityCorrection = Vec3();
}

// Samples the ground under each tested vertex, keeps the hole and below-ground flags up to date
// and sets the water depth. Group bit 0x1 takes an object out of all of this.
void ResponsePhysics::checkVsTerrain(float)
{
    if ((m_collisionGroups & 0x1) || !m_object)
        return;
    geom::ITerrain* terrain = geom::terrainBase;
    geom::ICollisionMesh* vc = getVertexCollision(0);
    if (!vc || !terrain)
        return;
    const Vec3 p = m_object->getAbsolutePosition();
    IPhysicsNode* node = m_object->m_physicsNode;
    IPhysicsNode* top = topNode(node);
    unsigned n = vc->getVertexCount();
    const geom::CollisionVertex* vertices = vc->getVertices();
    if (n == 0 || !vertices)
        return;
    if (n <= 3)
        n = 1;
    float lowest = 9999.0f;
    bool test = true;
    if (n > 10) {
        if (geom::IGeometry* geometry = findGeometry(m_object)) {
            const LocalBoundingBox& b = geometry->getBoundingBox();
            // The clearance both ends of a long mesh need: a largest side extent of 2 gives 2.86.
            // If front and back are higher than that above the ground, the vertices are still
            // walked, but only to find the lowest one for the water.
            const float r = std::min(30.0f, 1.43f * std::max({std::fabs(b.min.x), std::fabs(b.max.x),
                                                              std::fabs(b.min.y), std::fabs(b.max.y)}));
            const Vec3 z = (m_object->m_parent ? m_object->getRelativeTransformation()
                                               : m_object->getAbsoluteTransformation())
                               .getRow(2);
            const Vec3 front = p + z * b.max.z;
            const Vec3 back = p + z * b.min.z;
            if (front.y - r > terrain->getHeight(front.x, front.z) && back.y - r > terrain->getHeight(back.x, back.z))
                test = false;
        }
    }
    // Soldiers use up to five vertices, which also undoes the reduction to one above.
    if (isSoldier(m_object))
        n = std::min(5u, vc->getVertexCount());

    IObject* root = rootObject(m_object);
    const Mat4& m = m_object->getAbsoluteTransformation();
    auto* wireLink = mox2::keptCast<IWireLink>(m_object);
    int contacts = 0;
    Vec3 contactSum;
    // Declared outside the loop because the water level is asked at the last vertex.
    Vec3 w;
    // A standing body asks for the ground at the same points tick after
    // tick; the answers are kept while the terrain's stamp stays. Bodies of
    // more vertices (vehicles) seldom stand and keep nothing.
    const geom::IGroundStamp* stamps = test && n <= kKeptGround ? groundStampOf(terrain) : nullptr;
    std::uint64_t stamp = stamps ? stamps->groundStamp() : 0;
    // Another stamp means the ground has changed, so each kept answer is dropped. A stamp of 0
    // turns keeping off.
    if (stamp != m_groundStamp) {
        m_groundStamp = stamp;
        m_keptHeights = m_keptNormals = 0;
    }
    unsigned keptVertices = stamp != 0 ? n : 0;
    for (unsigned i = 0; i < n; ++i) {
        w = m.transformVector(vertices[i].position) + p;
        if (test) {
            // The height alone first: most vertices are clear of the ground,
            // and only a touching one needs the normal (the same height comes
            // with it).
            const bool keeps = i < keptVertices;
            // The mask keeps the shift in range for vertices beyond the kept ones, whose bit is
            // not used.
            const unsigned bit = 1u << (i & (kKeptGround - 1));
            // The exact bits of x and z form the key, so even the smallest sideways move asks the
            // terrain again, while a purely vertical one does not.
            const std::uint64_t point = std::uint64_t{std::bit_cast<std::uint32_t>(w.x)} << 32 |
                                        std::bit_cast<std::uint32_t>(w.z);
            float h;
            if (keeps && (m_keptHeights & bit) && m_keptPoint[i] == point) {
                h = m_keptHeight[i];
            } else {
                h = terrain->getHeight(w.x, w.z);
                if (keeps) {
                    m_keptPoint[i] = point;
                    m_keptHeight[i] = h;
                    m_keptHeights |= bit;
                    // The kept normal belonged to the old point.
                    m_keptNormals &= ~bit;
                    // A body whose first vertex moved has most likely moved
                    // whole: the rest is asked for and kept once it stands.
                    if (i == 0)
                        keptVertices = 1;
                }
            }
            // Negative below the ground: a vertex at 4.8 over a height of 5 gives -0.2.
            const float depth = w.y - h;
            const bool hole = h == 0.0f;
            const bool over = m_object->m_flags & kOverHole;
            const bool below = m_object->m_flags & kBelowGround;
            if (hole != over)
                updateFlagsRecursive(root, hole ? kOverHole : 0, hole ? 0 : kOverHole);
            // A body that comes out from under a hole 1 unit deep or more counts as below ground
            // and gets no ground contacts. It is released when a vertex is less than 1 unit deep;
            // over and below still hold the flags from before the update above.
            if (!hole) {
                if (depth > -1.0f && (below || over))
                    updateFlagsRecursive(root, 0, kBelowGround);
                else if (depth <= -1.0f && over)
                    updateFlagsRecursive(root, kBelowGround, 0);
            }
            // Reads the flag afresh, since the lines above may have just changed it.
            const bool touched = depth <= 0.0f && !hole && !(m_object->m_flags & kBelowGround);
            if (touched) {
                Vec3 normal;
                int groundMaterial;
                if (keeps && (m_keptNormals & bit)) {
                    normal = m_keptNormal[i];
                    groundMaterial = m_keptMaterial[i];
                } else {
                    terrain->getHeightAndNormal(w.x, w.z, normal);
                    groundMaterial = terrain->getMaterial(w.x, w.z);
                    if (keeps && (m_keptHeights & bit)) {
                        m_keptNormal[i] = normal;
                        m_keptMaterial[i] = groundMaterial;
                        m_keptNormals |= bit;
                    }
                }
                // The contact lies on the ground straight above the vertex, not at the vertex
                // itself.
                const Vec3 c(w.x, h, w.z);
                const Vec3 r = c - p;
                const Vec3 v = top ? top->getTangentSpeed(c) : Vec3();
                if (v.lengthSquared() > kFastContact) {
                    // The result is not used: a handler can cancel a contact with an object, but
                    // not one with the ground.
                    m_object->handleCollision(nullptr, v, normal, r, vertices[i].material, groundMaterial);
                    // A handler may change the ground: what was kept holds
                    // only while the stamp stays.
                    const std::uint64_t after = stamp != 0 ? stamps->groundStamp() : 0;
                    if (after != stamp) {
                        stamp = m_groundStamp = after;
                        // The remaining vertices then ask the terrain again and are kept under the
                        // new stamp.
                        m_keptHeights = m_keptNormals = 0;
                        if (after == 0)
                            keptVertices = 0;
                    }
                }
                impulseOn(r, v, normal, depth, vertices[i].material, groundMaterial);
                ++contacts;
                contactSum += c;
            }
            if (wireLink)
                wireLink->setColliding(touched);
        }
        lowest = std::min(lowest, w.y);
    }
    const bool flagged = m_object->m_flags & (kBelowGround | kOverHole);
    const float level = terrain->getWaterLevel(w.x, w.z, flagged ? 0.0f : w.y);
    if (node) {
        // Depth counts from the lowest vertex: level 5 and lowest 3 give 2. The handler is called
        // in each tick spent in the water, at any speed.
        if (lowest < level) {
            node->setUnderWater(level - lowest);
            m_object->handleCollision(nullptr, top ? top->getPositionalSpeed() : Vec3(), Vec3(0.0f, 1.0f, 0.0f),
                                      Vec3(0.0f, level - p.y, 0.0f), vertices[0].material, kWaterMaterial);
        } else {
            node->setUnderWater(0.0f);
        }
    }
    m_intersectingTerrain = contacts > 0;
    // The mean of the touching ground points. Without contact the old point stays, so
    // m_intersectingTerrain has to be asked first.
    if (contacts > 0)
        m_terrainIntersectionPoint = contactSum * (1.0f / static_cast<float>(contacts));
}

void ResponsePhysics::SpinWheel(float spin)
{
    if (!m_object || !(m_permanentGrip & (PGFEngineGrip | PGFRollGrip)))
        return;
    geom::IGeometry* geometry = m_object->m_geometry;
    if (!geometry)
        return;
    // A wild or non-finite engine speed would spoil the stored angle for good, so it counts as no
    // spin.
    if (std::fabs(spin) > 10000.0f || !std::isfinite(spin))
        spin = 0.0f;
    const LocalBoundingBox& box = geometry->getBoundingBox();
    // Half the height of the box serves as the radius; the lower bound keeps a flat geometry from
    // dividing by zero.
    const float r = std::max(0.05f, (box.max.y - box.min.y) * 0.5f);
    m_wheelAngle += spin / r;
    if (m_wheelAngle > 360.0f)
        m_wheelAngle -= 360.0f;
    else if (m_wheelAngle < -360.0f)
        m_wheelAngle += 360.0f;
    if (m_wheelAngle != 0.0f)
        turnAboutOwnAxis(m_object, 0, m_wheelAngle);
}

// Works out the speed change the ground can give the body in one tick, limits it by grip and hands
// it to the top node. The unnamed parameters are not used; the input is what impulseOn() gathered.
void ResponsePhysics::addFriction(IPhysicsNode* node, float, float, float, float, float, float)
{
    if (!node || !m_object)
        return;
    // All bits of the mask must be set. Such a wheel turns with its engine but neither needs a
    // contact nor gives friction.
    if ((m_permanentGrip & PGFEngineDummyGrip) == PGFEngineDummyGrip) {
        if (node->isSleeping())
            return;
        IEngineDrive* engine = findEngine(node);
        if (!engine || engine->getBraking())
            return;
        SpinWheel(engine->getCurrentDifferentialRPM(node->getRelativePosition().x) * engine->getCurrentRatio());
        return;
    }
    if (m_contactCount == 0 || m_permanentGrip == 0) {
        // Losing contact also loses the hold, so the next landing is first measured against the
        // lower sliding limit.
        m_gripState = 0;
        return;
    }
    const float fps = g_simulationFps;
    const float ny = m_meanContactNormal.y;
    const std::uint32_t classId = templateClass(m_object);
    const bool soldier = classId == CID_QZSoldierTemplate;
    float staticLimit, slidingLimit;
    if (soldier) {
        // The fifth power makes slopes slippery for soldiers: at ny = 0.8 about 0.33 of the grip
        // is left, where other bodies keep 0.8.
        const float ny5 = ny * ny * ny * ny * ny;
        staticLimit = m_friction * 7.2f * kGravityConstant / fps * ny5;
        slidingLimit = m_friction * 4.8f * kGravityConstant / fps * ny5;
    } else {
        // The limits are speed changes per tick: friction 1 on level ground at 60 ticks per second
        // gives about 0.37 for holding and, below, 0.25 for sliding.
        staticLimit = m_friction * 2.25f * kGravityConstant / fps * ny;
        slidingLimit = m_friction * 1.5f * kGravityConstant / fps * ny;
    }
    IPhysicsNode* top = topNode(node);
    Vec3 u = m_meanContactVelocity - m_surfacePositionalSpeed;
    // Adds the speed gravity will give in one tick, so a body at rest on a slope already has
    // something for friction to hold against.
    u.y += (basicPhysicsSystem ? basicPhysicsSystem->getGravity() : 0.0f) / fps;
    const Vec3& n = m_meanContactNormal;
    const Vec3 t = u - project(u, n);
    IPhysicsNode* parent = node->getParent();
    // The parent gives the forward direction, because a wheel's own row 2 turns with its spin.
    const Vec3 z = (parent ? parent : node)->getAbsoluteTransformation().getRow(2);
    if (m_resistance > 0.0f && isFinite(t * m_resistance))
        top->addAccelerationAtRelativePosition(Vec3(), t * -m_resistance);

    Vec3 f, g;
    IEngineDrive* engine = nullptr;
    if (m_permanentGrip & PGFEngineGrip) {
        engine = findEngine(node);
        if (engine) {
            const float spin =
                engine->getCurrentDifferentialRPM(node->getRelativePosition().x) * engine->getCurrentRatio();
            if (!engine->getBraking()) {
                const float k = engine->getGearChangeTimer();
                // k blends drive and free rolling during a gear change: spin 10 at a rolling speed
                // of 4 gives 10 for k = 0 and 5 + 2 = 7 for k = 1.
                g = z * (spin * (1.0f - 0.5f * k)) + project(t, z) * (0.5f * k);
                g -= project(g, n);
            }
            // Friction pulls the contact towards the speed of the wheel's surface. While braking g
            // stays zero, so all sliding is resisted.
            f = g - t;
        }
    } else if (m_permanentGrip & PGFRollGrip) {
        Vec3 axle = node->getAbsoluteTransformation().getRow(0);
        axle -= project(axle, n);
        const Vec3 side = project(t, axle);
        // Only slip along the axle is resisted. The forward rest in g is left free and turns the
        // wheel below.
        f = -side;
        g = t - side;
    } else {
        f = -t;
    }
    if (classId == CID_SpringTemplate)
        SpinWheel(z.dot(g));

    const float f2 = f.lengthSquared();
    if (m_gripState & kHolding) {
        // Breaking loose drops the force to the sliding limit at once: with limits 0.37 and 0.25,
        // a need of 0.5 ends at 0.25. A need of 0.3 is met in full while holding but cut to 0.25
        // while sliding.
        if (f2 > staticLimit * staticLimit && f2 > kTiny) {
            scaleTo(f, staticLimit);
            m_gripState &= ~kHolding;
            const float g2 = f.lengthSquared();
            if (g2 > slidingLimit * slidingLimit && g2 > kTiny)
                scaleTo(f, slidingLimit);
        }
    } else if (f2 > slidingLimit * slidingLimit && f2 > kTiny) {
        scaleTo(f, slidingLimit);
    } else {
        // Grip returns only when the need fits within the sliding limit, which keeps the state
        // from flickering between the two limits.
        m_gripState |= kHolding;
    }
    // Comes after the limiting, so the engine feels what the ground really gave back.
    if (engine)
        engine->feedbackLoop(f, z);
    // For a soldier the force acts at its own position, without the contact's lever arm.
    const Vec3 at = soldier ? node->getAbsolutePosition() : node->getAbsolutePosition() + m_meanContactPoint;
    // Material values come from scripts: a friction they make non-finite
    // is dropped.
    if (isFinite(f * fps))
        top->addFrictionAtAbsolutePosition(at, f * fps);
    // A negative sleepiness, as static nodes report, keeps the top node from being woken.
    if (m_meanContactVelocity.lengthSquared() > kFastContact && top->getSleepiness() >= 0)
        top->setIsAwake();
    // The surface speed holds for one use; whoever moves the surface has to set it again before
    // the next call.
    m_surfacePositionalSpeed = Vec3();
    clearContacts();
}

} // namespace vorn::mox2::world
