/*
 * Runs the frame and message side of wings, springs, floats and landing gear, and ties the first
 * three to their physics nodes. A template creates the object and attaches its node; after that
 * the object and node exchange state through public fields. The wing hands over its lift
 * orientation and the float its dive offset, while the spring's node reads whether the spring is
 * occupied. Damage changes lift, stiffness or sink rate only when armorIsSender holds. The landing
 * gear has no node here and just drives its own rotation inputs.
 */
#include "engine/WorldObjTemplVehicle/VehicleParts.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/WorldObjTemplVehicle/PhysicsVehicleParts.h"
#include "engine/geometry/module/GeometryModule.h"
#include "engine/world/faces/IEngineDrive.h"
#include "engine/world/faces/IPhysicsNodeManager.h"
#include "engine/world/objects/ObjectServices.h"
#include "engine/world/physics/PhysicsUtil.h"

namespace vorn::mox2::world {

namespace {

constexpr TemplateMessage kEffectStart = static_cast<TemplateMessage>(0);
constexpr TemplateMessage kEffectStop = static_cast<TemplateMessage>(1);
constexpr std::uint32_t kSpringCollisionGroup = 8;
constexpr std::uint32_t kSpringObjectFlag = 0x800;
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kWaterProbe = 100.0f;

// Creates the node, puts it in the object's component slot and registers it with the manager. The
// node is still used after release(), so this relies on setComponent holding a reference of its
// own; from there on the slot keeps the node alive.
template <class Node, class Template>
void attachNode(const Template* t, IObject* object)
{
    auto* node = new Node(t, object);
    node->setCompositeObject(object);
    object->setComponent(IID_IPhysicsNode, static_cast<IPhysicsNode*>(node));
    node->release();
    if (physicsNodeManager)
        physicsNodeManager->addPhysicsNode(node);
}

void detachNode(IObject* object)
{
    if (!object->m_physicsNode)
        return;
    // The manager is told first, while the slot still holds the node; clearing the slot may drop
    // the last reference.
    if (physicsNodeManager)
        physicsNodeManager->removePhysicsNode(object->m_physicsNode);
    object->setComponent(IID_IPhysicsNode, nullptr);
}

// The angle (degrees) as radians, kept within the range rotations accept.
float toRadians(float degrees)
{
    // An infinite angle ends at the limit, but NaN passes through clamp, so Wing::handleUpdate
    // tests the result again.
    return std::clamp(degrees * kDegreesToRadians, -1000.0f, 1000.0f);
}

// The rows are the turned axes: at 90 degrees row 1 (0, 1, 0) becomes (0, 0, 1). Lift code reads
// row 1 as the wing's normal, so the sign of s decides which way a wing tilts.
Mat4 rotationAboutX(float radians)
{
    const float c = std::cos(radians), s = std::sin(radians);
    Mat4 m;
    m.setRow(0, Vec3(1.0f, 0.0f, 0.0f));
    m.setRow(1, Vec3(0.0f, c, s));
    m.setRow(2, Vec3(0.0f, -s, c));
    return m;
}

// num / den clamped to lo..hi. A bounding radius of 0 (possible from a
// script) gives the limit of the ratio instead of a division by zero: the
// bound on the side of the offset, mid on no offset.
float sideShare(float num, float den, float lo, float hi, float mid)
{
    if (den != 0.0f) {
        const float r = num / den;
        if (std::isfinite(r))
            return std::clamp(r, lo, hi);
    }
    return num > 0.0f ? hi : num < 0.0f ? lo : mid;
}

// Damage handlers use this to ignore messages that did not come from the armour found for this
// object; no armour means false.
bool armorIsSender(SimpleObject* object)
{
    IArmor* armor = object->findArmor();
    return armor && armor->isSendingMessage();
}

} // namespace

// Templates: each answers its own class and makes its own object; the
// wing, spring and float also attach their physics nodes.

#define VEHICLE_PART_TEMPLATE(T, Base, ClassId, Object)                                                    \
    void* T::queryImplementation(unsigned int classId)                                                   \
    {                                                                                                    \
        return classId == (ClassId) ? this : Base::queryImplementation(classId);                         \
    }                                                                                                    \
    IObject* T::createObject() const { return new Object(this); }

#define VEHICLE_PART_NODE(T, Node)                                                                       \
    void T::setPhysicsNodeComponent(IObject* object) const { attachNode<Node>(this, object); }          \
    void T::removePhysicsNodeComponent(IObject* object) const { detachNode(object); }

VEHICLE_PART_TEMPLATE(WingTemplate, RotationalBundleTemplate, CID_WingTemplate, Wing)
VEHICLE_PART_NODE(WingTemplate, PhysicsWing)
VEHICLE_PART_TEMPLATE(SpringTemplate, BundleTemplate, CID_SpringTemplate, Spring)
VEHICLE_PART_NODE(SpringTemplate, PhysicsSpring)
// The float's node copies the lift values from the template when it is made.
VEHICLE_PART_TEMPLATE(FloatingBundleTemplate, RotationalBundleTemplate, CID_FloatingBundleTemplate, FloatingBundle)
VEHICLE_PART_NODE(FloatingBundleTemplate, PhysicsFloatingBundle)
VEHICLE_PART_TEMPLATE(LandingGearTemplate, RotationalBundleTemplate, CID_LandingGearTemplate, LandingGear)

#undef VEHICLE_PART_TEMPLATE
#undef VEHICLE_PART_NODE

SpringTemplate::SpringTemplate()
{
    // Adds the bit to the groups set by the base class instead of replacing them.
    setCollisionGroup(getCollisionGroup() | kSpringCollisionGroup);
}

// Wing.

Wing::Wing(const WingTemplate* t)
    : RotationalBundle(t), m_currentWingLift(t->m_wingLift), m_currentFlapLift(t->m_flapLift)
{
}

// Null when there is no node or it is of another type; callers then leave the wing alone.
PhysicsWing* Wing::wingNode() const
{
    return dynamic_cast<PhysicsWing*>(m_physicsNode);
}

// Poses the wing twice per update. The first pose, with only the flap's share of the angle, exists
// just long enough to read the absolute orientation for the physics node; the second, with the
// full angle, is the one that stays.
void Wing::handleUpdate(float dt, unsigned int)
{
    PhysicsWing* node = wingNode();
    if (!node)
        return;
    const WingTemplate* t = wingTemplate();
    // A regulated wing steers itself: the value its physics node worked out replaces any input on
    // this axis, and must do so before the angle is calculated.
    if (t->m_liftRegulated)
        m_inputs.y = m_regulatorInput;
    calculateAndClipAngle(t, 1, dt);

    // A wing whose wing and flap lift are both 0 takes the flap share as 0
    // instead of dividing 0 by 0.
    const float lifts = m_currentFlapLift + m_currentWingLift;
    float share = lifts != 0.0f ? m_currentFlapLift / lifts : 0.0f;
    if (!std::isfinite(share))
        share = 0.0f;
    // With wing lift 1.0 and flap lift 0.1 the share is 0.1 / 1.1, so an angle of 11 degrees tilts
    // the lift by 1 degree, less the pitch offset. Damage scales both lifts alike and leaves the
    // share as it was.
    float liftAngle = toRadians(m_angles.y * share - t->m_pitchOffset);
    if (!std::isfinite(liftAngle))
        liftAngle = 0.0f;

    Mat4 relative;
    relative.mult(rotationAboutX(liftAngle), getBundleTransformation());
    setRelativeTransformation(relative);
    // Has to be read after the lift pose is set and before the visible pose replaces it.
    const Mat4& absolute = getAbsoluteTransformation();
    Mat4 orientation;
    for (int r = 0; r < 3; ++r)
        orientation.setRow(r, absolute.getRow(r));
    orientation.setRow(3, Vec3());
    // A NaN in any parent's transformation would spread into the lift, so the node keeps its last
    // good orientation instead.
    if (!physics::checkMat4ForNAN(orientation))
        node->m_liftOrientation = orientation;

    float shown = toRadians(m_angles.y);
    if (!std::isfinite(shown))
        shown = 0.0f;
    relative.mult(rotationAboutX(shown), getBundleTransformation());
    setRelativeTransformation(relative);
}

// Builds the pose in local matrices and leaves the wing's own transformation alone. PhysicsWing
// passes the negated pitch offset, which is the lift pose at a wing angle of 0.
float Wing::calculateNeutralLift(const Vec3& velocity, float angle, float liftFactor) const
{
    Mat4 local, world;
    local.mult(rotationAboutX(toRadians(angle)), getBundleTransformation());
    if (m_parent)
        world.mult(local, m_parent->getAbsoluteTransformation());
    else
        world = local;
    return calculateLift(velocity, world.getRow(2), world.getRow(1), liftFactor);
}

void Wing::handleMessage(TemplateMessage message, IPlayer*)
{
    if (!wingNode() || !armorIsSender(this))
        return;
    const WingTemplate* t = wingTemplate();
    switch (message) {
    case TM_REPAIRED:
        m_criticalState = false;
        m_currentWingLift = t->m_wingLift;
        m_currentFlapLift = t->m_flapLift;
        break;
    case TM_CRITICALLY_DAMAGED: {
        m_criticalState = true;
        IObject* root = physics::rootObject(this);
        const float radius = root->getBoundingRadius();
        const float dx = getAbsolutePosition().x - root->getAbsolutePosition().x;
        // The share of lift kept depends on where the wing sits across the root's bounding sphere:
        // with radius 10 and dx 6 it is 16 / 20 = 0.8. A last hit with negative x turns that into
        // 0.2. Without a recorded hit place the share stands.
        float s = sideShare(dx + radius, 2.0f * radius, 0.1f, 1.0f, 0.5f);
        // A hit on the other side of the root leaves this wing the rest.
        const Vec3* hitPlace = findArmor()->getLastHitPlace();
        if (hitPlace && hitPlace->x < 0.0f)
            s = 1.0f - s;
        // Scaled from the template's values, not the current ones, so repeated critical messages
        // do not add up.
        m_currentWingLift = s * t->m_wingLift;
        m_currentFlapLift = s * t->m_flapLift;
        break;
    }
    case TM_DESTROYED:
        m_destroyedState = true;
        break;
    default:
        break;
    }
}

// Spring.

Spring::Spring(const SpringTemplate* t) : Bundle(t)
{
    m_flags |= kSpringObjectFlag;
}

PhysicsSpring* Spring::springNode() const
{
    return dynamic_cast<PhysicsSpring*>(m_physicsNode);
}

// The next sibling is read before the message goes out, so the walk holds even if a child leaves
// the list while handling it.
void Spring::sendToEffects(TemplateMessage message)
{
    for (IObject* child = m_firstChild; child;) {
        IObject* next = child->m_nextSibling;
        if (physics::hasTemplateClass(child, CID_EffectBundleTemplate))
            child->handleMessage(message, nullptr);
        child = next;
    }
}

// Takes the position the spring has at this moment as the rest place its node pulls towards, so
// the node must be attached and the position set before init. Effects are stopped so that none
// plays before the first contact.
void Spring::init()
{
    SimpleObject::init();
    if (PhysicsSpring* node = springNode())
        node->setRelationToParentPosition(getRelativePosition());
    sendToEffects(kEffectStop);
}

void Spring::initNetworkableComp()
{
    // Only springs whose template names networkable info get the component.
    if (m_template && !m_template->getNetworkableInfo().empty())
        setNetworkableComp(this, CID_SpringNetworkable);
}

// Just notes the contact for the next handleUpdate; with several contacts in between, the last
// material wins.
bool Spring::handleCollision(IObject* other, const Vec3& v1, const Vec3& v2, const Vec3& v3, int own, int material)
{
    m_touched = true;
    m_contactMaterial = material;
    return static_cast<unsigned char>(SimpleObject::handleCollision(other, v1, v2, v3, own, material)) != 0;
}

// Starts and stops the ground effects as the wheel gains, loses or changes its contact. A spring
// without children has no effects to switch.
void Spring::handleUpdate(float, unsigned int)
{
    if (!m_firstChild)
        return;
    if (!m_touched) {
        // The stop message goes out once, on the first update without contact; -1 then marks that
        // nothing plays.
        if (m_playingMaterial != -1) {
            sendToEffects(kEffectStop);
            m_playingMaterial = -1;
        }
        return;
    }
    // A contact without a material (-1) leaves the running effects as they are.
    if (m_contactMaterial != -1 && m_contactMaterial != m_playingMaterial) {
        for (IObject* child = m_firstChild; child;) {
            IObject* next = child->m_nextSibling;
            if (physics::hasTemplateClass(child, CID_EffectBundleTemplate)) {
                auto* t = const_cast<IObjectTemplate*>(child->m_template);
                auto* materials = static_cast<IEffectMaterials*>(t->queryImplementation(IID_IEffectMaterials));
                const bool listsNew = materials && materials->worksOnMaterial(m_contactMaterial);
                const bool listsOld = materials && materials->worksOnMaterial(m_playingMaterial);
                // Only differences are sent. Going from material 3 to 5, an effect that lists both
                // gets no message and plays on without a restart, one that lists only 5 starts and
                // one that lists only 3 stops.
                if (listsNew && !listsOld)
                    child->handleMessage(kEffectStart, nullptr);
                else if (listsOld && !listsNew)
                    child->handleMessage(kEffectStop, nullptr);
            }
            child = next;
        }
        m_playingMaterial = m_contactMaterial;
    }
    // Cleared here so that only a new collision before the next update counts as contact.
    m_touched = false;
}

void Spring::handleMessage(TemplateMessage message, IPlayer* player)
{
    switch (message) {
    case TM_PLAYER_ENTERED:
        // PhysicsSpring reads this flag to choose the wheel's permanent grip.
        m_occupied = true;
        break;
    case TM_PLAYER_LEFT:
        m_occupied = false;
        break;
    case TM_DESTROYED:
        // A destroyed wheel sags; the message goes no further.
        if (armorIsSender(this)) {
            m_destroyedState = true;
            if (PhysicsSpring* node = springNode()) {
                // Changes the node's own copies, not the template shared with other springs: the
                // defaults 0.5 and 1.0 drop to 0.125 and 0.25. Each further message from the
                // armour quarters them again.
                node->m_damping *= 0.25f;
                node->m_strength *= 0.25f;
            }
        }
        return;
    default:
        break;
    }
    Bundle::handleMessage(message, player);
}

// Floating bundle.

FloatingBundle::FloatingBundle(const FloatingBundleTemplate* t) : RotationalBundle(t) {}

PhysicsFloatingBundle* FloatingBundle::floatNode() const
{
    return dynamic_cast<PhysicsFloatingBundle*>(m_physicsNode);
}

void FloatingBundle::handleUpdate(float dt, unsigned int)
{
    PhysicsFloatingBundle* node = floatNode();
    if (!node)
        return;
    const FloatingBundleTemplate* t = floatTemplate();
    // Only a float that may rotate about this axis can dive. The angle is negated, so a positive
    // angle lowers k in the physics node and shifts the lift towards the minimum. A NaN angle
    // keeps the last offset.
    if (m_parent && t->getMaxRotation().y > 0.0f) {
        calculateAndClipAngle(t, 1, dt);
        if (std::isfinite(m_angles.y))
            m_diveOffset = -m_angles.y;
    }
    node->m_diveOffset = m_diveOffset;
}

void FloatingBundle::handleMessage(TemplateMessage message, IPlayer*)
{
    PhysicsFloatingBundle* node = floatNode();
    if (!node || !armorIsSender(this))
        return;
    switch (message) {
    case TM_REPAIRED:
        m_criticalState = false;
        break;
    case TM_CRITICALLY_DAMAGED: {
        m_criticalState = true;
        IObject* root = physics::rootObject(this);
        const float radius = root->getBoundingRadius();
        const Vec3 d = getAbsolutePosition() - root->getAbsolutePosition();
        // With radius 10 and an offset of 5 on both x and z the share is 30 / 40 = 0.75, giving a
        // rate of 0.85 * 0.05 = 0.0425 per physics step at sink factor 1. The added 0.1 makes the
        // float sink even at share 0.
        const float g = sideShare(d.x + d.z + 2.0f * radius, 4.0f * radius, 0.0f, 1.0f, 0.5f);
        node->m_sinkRate = (g + 0.1f) * 0.05f * floatTemplate()->m_sinkFactor;
        break;
    }
    case TM_DESTROYED:
        m_destroyedState = true;
        break;
    default:
        break;
    }
}

// Landing gear.

LandingGear::LandingGear(const LandingGearTemplate* t) : RotationalBundle(t) {}

void LandingGear::handleUpdate(float dt, unsigned int frameFlags)
{
    const LandingGearTemplate* t = gearTemplate();
    const Vec3& p = getAbsolutePosition();
    // The height counts from the ground or the water, whichever is higher. Without terrain it
    // stays at the maximum, so the gear can be raised but not lowered.
    float height = std::numeric_limits<float>::max();
    if (geom::ITerrain* terrain = geom::terrainBase)
        height = std::min(p.y - terrain->getHeight(p.x, p.z), p.y - terrain->getWaterLevel(p.x, p.z, kWaterProbe));

    // Only an engine above the gear counts; without one the RPM is taken
    // at the lowering limit.
    float rpm = t->getGearDownEngineInput();
    // Starts at the gear itself and stops at the nearest engine, even if that engine has no drive
    // to ask.
    for (IObject* o = this; o; o = o->m_parent) {
        if (!physics::hasTemplateClass(o, CID_EngineTemplate))
            continue;
        IBase* drive = o->m_physicsNode ? o->m_physicsNode->queryInterface(IID_IEngineDrive) : nullptr;
        if (drive)
            rpm = static_cast<IEngineDrive*>(drive)->getCurrentDifferentialRPM(0.0f);
        break;
    }

    // With the default heights both tests hold between 20 and 30, and the RPM decides: up to 0.65
    // lowers the gear, from 0.85 raises it, and in between it stays as it is. That gap keeps the
    // gear from flapping. If the limits are set so that both cases apply, raising wins because it
    // comes second.
    if (height < t->getGearDownHeight() && rpm <= t->getGearDownEngineInput())
        m_retracted = false;
    if (height > t->getGearUpHeight() && rpm >= t->getGearUpEngineInput())
        m_retracted = true;
    const float input = m_retracted ? 1.0f : -1.0f;
    // The same input goes to all three axes, so the template's rotation limits decide which of
    // them really move the gear.
    m_inputs = Vec3(input, input, input);
    RotationalBundle::handleUpdate(dt, frameFlags);
}

} // namespace vorn::mox2::world
