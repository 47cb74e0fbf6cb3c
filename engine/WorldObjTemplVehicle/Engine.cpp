/*
 * Turns player input and template messages into the state that a PhysicsEngine node works from.
 * Messages switch m_running and m_disabled, handlePlayerInput fills m_inputs, and handleUpdate
 * carries those inputs through the bundle's angles into the node's RPM, gear, steering and blade
 * angle. The load travels back through m_feedbackRpm, which handleUpdate uses for the new RPM and
 * then clears so that the next round of reports starts fresh. The template half makes the engine
 * and, in a separate step, its node, so the engine code has to cope with having no node.
 */
#include "engine/WorldObjTemplVehicle/Engine.h"

#include <algorithm>
#include <cmath>

#include "engine/WorldObjTemplVehicle/PhysicsEngine.h"
#include "engine/WorldObjTemplVehicle/VehicleServices.h"
#include "engine/world/faces/IPhysicsNodeManager.h"
#include "engine/world/faces/IPlayerControlObject.h"
#include "engine/world/objects/ObjectServices.h"
#include "engine/world/physics/PhysicsUtil.h"

namespace vorn::mox2::world {

// May be null, so the code here tests it before each use.
IHeatManager* heatManager = nullptr;
bool EngineTemplate::m_alwaysPlaySound = false;

namespace {

// One past the last index inputOf reads, and the default of m_remoteEngineInput, so an untouched
// template has no remote input.
constexpr int kNoRemoteInput = 55;
constexpr float kHeatStrength = 10.0f;
constexpr TemplateMessage kEngineStart = static_cast<TemplateMessage>(4);
constexpr TemplateMessage kEngineStop = static_cast<TemplateMessage>(5);

void setKeys(OverTimeDistribution& curve, std::initializer_list<std::pair<int, float>> keys)
{
    for (const auto& [index, value] : keys)
        curve.setKeyValue(index, value);
}

// An index outside 0..54 reads as 0, so an axis with no input mapped to it stays neutral.
float inputOf(const io::PlayerInput& input, int k)
{
    return k >= 0 && k <= 54 ? input.value(k) : 0.0f;
}

// The search starts at the object itself and climbs the parents, so the closest armor wins; null
// when none is found up to the root.
IArmor* nearestArmor(IObject* object)
{
    for (IObject* o = object; o; o = o->m_parent)
        if (auto* armor = static_cast<IArmor*>(o->queryComponent(IID_IArmor, IID_IArmor)))
            return armor;
    return nullptr;
}

IPlayerControlObject* nearestControlObject(IObject* object)
{
    for (IObject* o = object; o; o = o->m_parent)
        if (auto* pco = static_cast<IPlayerControlObject*>(o->queryInterface(IID_IPlayerControlObject)))
            return pco;
    return nullptr;
}

} // namespace

EngineTemplate::EngineTemplate()
{
    // Keys run from 0 to 100, while PhysicsEngine reads both curves with a fraction: the torque
    // curve by |RPM| capped at 1, the gear curve by current gear over number of gears.
    setKeys(m_torqueCurve, {{0, 0.7f}, {10, 0.8f}, {30, 0.9f}, {60, 1.0f}, {85, 0.85f}, {100, 0.7f}});
    setKeys(m_gearRatioCurve, {{20, 3.5f}, {40, 2.2f}, {60, 1.5f}, {80, 1.1f}, {100, 0.94f}});
}

// PhysicsEngine casts the returned void pointer straight to EngineTemplate, so this must hand out
// the EngineTemplate address itself and not that of a base.
void* EngineTemplate::queryImplementation(unsigned int classId)
{
    if (classId == CID_EngineTemplate || classId == IID_IEngineTemplate)
        return this;
    return RotationalBundleTemplate::queryImplementation(classId);
}

IObject* EngineTemplate::createObject() const
{
    return new Engine(this);
}

void EngineTemplate::setPhysicsNodeComponent(IObject* object) const
{
    auto* node = new PhysicsEngine(object);
    node->init(this);
    // The PhysicsEngine constructor ignores its argument, so this call is what ties the node to
    // the object.
    node->setCompositeObject(object);
    object->setComponent(IID_IPhysicsNode, static_cast<IPhysicsNode*>(node));
    // Gives up the creation reference once the object's component slot has the node. The node is
    // still used below, so the slot has to be filled before this.
    node->release();
    if (physicsNodeManager)
        physicsNodeManager->addPhysicsNode(node);
}

void EngineTemplate::removePhysicsNodeComponent(IObject* object) const
{
    if (!object->m_physicsNode)
        return;
    // The manager lets go of the node before the slot is cleared, because clearing it may drop the
    // last reference.
    if (physicsNodeManager)
        physicsNodeManager->removePhysicsNode(object->m_physicsNode);
    object->setComponent(IID_IPhysicsNode, nullptr);
}

Engine::Engine(const EngineTemplate* t) : RotationalBundle(t)
{
    // Types with this bit, such as 17 and 25, start without any message from outside. The node is
    // attached later by setPhysicsNodeComponent, so start() has to accept a missing one.
    if (t->getEngineType() & ETAlwaysRunning)
        Engine::handleMessage(kEngineStart, nullptr);
}

Engine::~Engine()
{
    // A destroyed engine leaves no heat source behind.
    if (heatManager)
        heatManager->removeHeatSource(this);
}

// Goes through the IEngineDrive interface and casts down from there, which relies on PhysicsEngine
// being the class that answers it. Gives null when there is no node or the node is of another
// kind.
PhysicsEngine* Engine::engineNode() const
{
    IBase* drive = m_physicsNode ? m_physicsNode->queryInterface(IID_IEngineDrive) : nullptr;
    return drive ? static_cast<PhysicsEngine*>(static_cast<IEngineDrive*>(drive)) : nullptr;
}

// Takes degrees and returns radians. Input 0 gives the default angle, 1 the maximum, and -1 the
// same distance to the other side: with a default of 5 and a maximum of 20, -1 gives -10 degrees.
// Input 0.5 with a default of 0 gives 10 degrees, about 0.175.
float Engine::mapInputToWantedAngle(float input, float maxAngle, float defaultAngle)
{
    input = std::clamp(input, -1.0f, 1.0f);
    return (defaultAngle + input * (maxAngle - defaultAngle)) * 2.0f * 3.1415927f / 360.0f;
}

// The speed is in degrees per unit of dt and the angles in radians, hence the factor. A speed of
// 10 with dt 0.1 moves at most 1 degree, and min and max stop the step at the wanted angle so it
// can't swing past.
float Engine::mapWantedAngleToAngle(float wanted, float dt, float current, float speed)
{
    const float step = speed * 0.017453292f * dt;
    if (current < wanted)
        return std::min(current + step, wanted);
    return std::max(current - step, wanted);
}

// Integrates the throttle so that it holds its value when the input returns to 0. Full input takes
// it from 0 to 1 once dt adds up to 0.4, and the clamp keeps it from winding up beyond the range.
void Engine::accumulate(IPlayer*, Vec3& inputs, float dt)
{
    m_accumulatedThrottle = std::clamp(m_accumulatedThrottle + inputs.z * 2.5f * dt, -1.0f, 1.0f);
    inputs.z = m_accumulatedThrottle;
}

void Engine::handlePlayerInput(IPlayer* player, const io::PlayerInput& input, float dt)
{
    if (!m_running || m_disabled) {
        // Clearing the inputs keeps the last throttle from lingering in handleUpdate, which still
        // runs for a stopped engine.
        m_inputs = Vec3();
        return;
    }
    const EngineTemplate* t = engineTemplate();
    for (int axis = 0; axis < 3; ++axis)
        m_inputs[axis] = inputOf(input, t->getInputTo(axis));
    // The remote input replaces whatever was mapped to x, and handleUpdate then tests x instead of
    // z when deciding whether to flatten the blades.
    if (t->getRemoteEngineInput() != kNoRemoteInput)
        m_inputs.x = inputOf(input, t->getRemoteEngineInput());
    if (t->getAccumulate() != 0.0f)
        accumulate(player, m_inputs, dt);
}

void Engine::handleUpdate(float dt, unsigned int)
{
    const EngineTemplate* t = engineTemplate();
    PhysicsEngine* node = engineNode();
    const unsigned type = t->getEngineType();

    if ((type & ETRotor) && m_running && node) {
        // Input that counts as "no demand" for flattening the blades: z normally, or the remote
        // input that handlePlayerInput stored in x.
        const float test = t->getRemoteEngineInput() == kNoRemoteInput ? m_inputs.z : m_inputs.x;
        IObject* root = physics::rootObject(this);
        const float vy = root && root->m_physicsNode ? root->m_physicsNode->getPositionalSpeed().y : 0.0f;
        // Blades go flat only with little demand and little vertical speed. With the default limit
        // of 0.25, a craft sinking at 1 keeps its commanded angle.
        const bool zero = t->m_decreaseAngleToZero && test < 0.07f &&
                          std::fabs(vy) < t->m_decreaseAngleToZeroVerticalVel;
        float wanted = 0.0f, rate = t->m_decreaseAngleToZeroSpeed;
        if (!zero) {
            wanted = mapInputToWantedAngle(m_inputs.z, t->getMaxAngleOfAttack(), t->getDefaultAngleOfAttack());
            rate = t->getAttackSpeed();
        }
        // A rate of 0 or less means no smoothing: the blades take the wanted angle at once.
        const float angle = rate > 0.0f ? mapWantedAngleToAngle(wanted, dt, node->m_bladeAngle, rate) : wanted;
        if (std::isfinite(angle))
            node->m_bladeAngle = angle;
        // The z input has been spent on the blade angle, so a rotor's throttle is held at full.
        // This must follow the mapping above, which still needs the player's value.
        m_inputs.z = 1.0f;
    }
    if (type & ETAlwaysRunning)
        m_inputs.z = 1.0f;
    if (!m_parent)
        return;

    for (int axis = 0; axis < 3; ++axis)
        if (t->getMaxSpeed()[axis] != 0.0f)
            calculateAndClipAngle(t, axis, dt);
    // A template that leaves its maximum roll rotation at 0 gives no
    // throttle rather than dividing by zero.
    const Vec3& maxRotation = t->getMaxRotation();
    // Smoothed roll angle as a share of its maximum: 15 of 30 gives half throttle.
    float throttle = maxRotation.z != 0.0f ? m_angles.z / maxRotation.z : 0.0f;
    const float steering = maxRotation.x > 0.0f ? m_angles.x / maxRotation.x : 0.0f;
    if (!std::isfinite(throttle))
        throttle = 0.0f;
    if (!node)
        return;

    // The timer runs from 1 to 0 over the gear change time. The negated test also catches NaN, and
    // a change time of 0 makes the timer end at 0 at once.
    if (node->m_gearChangeTimer > 0.0f) {
        node->m_gearChangeTimer -= dt / t->getGearChangeTime();
        if (!(node->m_gearChangeTimer > 0.0f))
            node->m_gearChangeTimer = 0.0f;
    }
    const float throttleInput = m_inputs.z;
    // Throttle against the direction of turning counts as braking. It uses the unsmoothed input,
    // with a dead zone of 0.1 so that slight input doesn't brake.
    node->m_braking = (throttleInput < -0.1f && node->m_rpm > 0.0f) || (throttleInput > 0.1f && node->m_rpm < 0.0f);

    // Each update moves the RPM a twentieth of the way along throttle minus load minus half the
    // RPM. From rest at full throttle with no load it goes 0, 0.05, 0.09875 and would settle at 2,
    // but the clamp below stops it at 1.25. Load lowers the balance point. A constant-RPM rotor
    // skips this and turns at 1.
    float rpm = (type & ETRotor) && t->m_constantRpm
                    ? 1.0f
                    : node->m_rpm + 0.05f * (throttle - node->m_feedbackRpm - 0.5f * node->m_rpm);
    if (!m_running) {
        node->m_rpm = 0.0f;
        node->m_bladeAngle = 0.0f;
        rpm = 0.0f;
    }
    node->m_rpm = std::isfinite(rpm) ? std::clamp(rpm, -1.25f, 1.25f) : 0.0f;
    node->m_steering = std::isfinite(steering) ? steering : 0.0f;

    // Shifting up waits until the timer has run out, while shifting down doesn't. At most one gear
    // is gained per update, and a negative RPM works the gear back down to 1.
    if (node->m_rpm > t->getGearUp() && node->m_gearChangeTimer == 0.0f &&
        node->m_currentGear < t->getNumberOfGears())
        ++node->m_currentGear;
    if (node->m_rpm < t->getGearDown() && node->m_currentGear > 1)
        --node->m_currentGear;

    // Reports made to feedbackLoop from here on build a new figure, so the reset has to come after
    // the RPM step that used the old one.
    node->m_previousFeedbackRpm = node->m_feedbackRpm;
    node->m_feedbackRpm = 0.0f;
    node->m_feedbackCount = 0.0f;
}

void Engine::start()
{
    if (PhysicsEngine* node = engineNode())
        node->enterPush();
    // A disabled engine doesn't start running; only a repair message clears the flag.
    if (!m_disabled)
        m_running = true;
    if (heatManager)
        heatManager->addHeatSource(this, kHeatStrength);
}

void Engine::stop()
{
    m_running = false;
    if (heatManager)
        heatManager->removeHeatSource(this);
}

// The base class sees the message first, then the engine acts on it.
void Engine::handleMessage(TemplateMessage message, IPlayer* player)
{
    RotationalBundle::handleMessage(message, player);
    switch (static_cast<int>(message)) {
    case kEngineStart:
        start();
        break;
    case kEngineStop:
        stop();
        break;
    case TM_REPAIRED: {
        IArmor* armor = nearestArmor(this);
        // The flag is lifted only when the nearest armor is the one sending, the same test that
        // set it on damage.
        if (armor && armor->isSendingMessage())
            m_disabled = false;
        IPlayerControlObject* pco = nearestControlObject(this);
        // An engine whose vehicle is occupied picks up again without a new start message.
        if (pco && pco->isOccupied())
            m_running = true;
        break;
    }
    case TM_CRITICALLY_DAMAGED:
    case TM_DESTROYED: {
        // Running ends whoever sent the message, but only the nearest armor's own message disables
        // the engine against a later start.
        m_running = false;
        IArmor* armor = nearestArmor(this);
        if (armor && armor->isSendingMessage())
            m_disabled = true;
        if (heatManager)
            heatManager->removeHeatSource(this);
        break;
    }
    default:
        break;
    }
}

void Engine::initNetworkableComp()
{
    // Engines whose template names no networkable info get no network component.
    if (m_template && !m_template->getNetworkableInfo().empty())
        setNetworkableComp(this, CID_EngineNetworkable);
}

} // namespace vorn::mox2::world
