/*
 * Separates tuning, kept in EngineTemplate and shared by its engines, from the running state each
 * Engine holds. Engine reads the tuning through engineTemplate() and passes its results on through
 * engineNode(), so PhysicsEngine need only be forward declared here. The type bits choose the path
 * in both the update and the physics step, and several can be set together.
 */
#pragma once
// The engine of a vehicle: a rotational bundle whose roll axis smooths the
// throttle and whose yaw axis smooths the steering. Each update turns them
// into the engine speed (RPM), the gear and, for helicopters, the blade
// angle, and writes them into its physics node, which drives the vehicle.
// It runs while its vehicle is occupied and not critically damaged.

#include "engine/world/faces/IEngineDrive.h"
#include "engine/world/objects/RotationalBundle.h"
#include "reflection/values/ValueKinds.h"

namespace vorn::mox2::world {

inline constexpr std::uint32_t IID_IEngineTemplate = 574000;
inline constexpr std::uint32_t CID_EngineNetworkable = 39011;

// Engine type bits.
enum EngineTypeBits : unsigned {
    // Without this bit the physics step ends before any thrust is worked out and before child
    // parts are spun.
    ETThrust = 0x01,
    // Limits each reported load to -1..1, and lets the water cutoff stop the engine when
    // submerged.
    ETWheelDrive = 0x02,
    // Gives the two sides different RPM when steering, and keeps the strongest load instead of a
    // mean.
    ETDifferential = 0x04,
    // Turns the water rule round: the engine pushes only while submerged.
    ETWater = 0x08,
    // Starts in the constructor and has its throttle input set to 1 on each update.
    ETAlwaysRunning = 0x10,
    // Spends the throttle input on blade angle and takes the rotor branch of the physics step.
    ETRotor = 0x20,
};

// The engine curves' value at t, by the shared curve read.
float curveValue(const OverTimeDistribution& curve, float t);

// Settings for engines of one kind. Most setters store the value unchecked, so the code using them
// guards against zero divisors and non-finite results.
class EngineTemplate : public RotationalBundleTemplate {
public:
    EngineTemplate();

    std::uint32_t getClassID() const override { return CID_EngineTemplate; }
    void* queryImplementation(unsigned int classId) override;
    IObject* createObject() const override;
    void setPhysicsNodeComponent(IObject* object) const override;
    void removePhysicsNodeComponent(IObject* object) const override;

    // Values outside 0..34 are ignored.
    void setEngineType(int type)
    {
        // A rejected value leaves the earlier type in place. The range admits 33, which is rotor
        // plus thrust.
        if (type >= 0 && type <= 34)
            m_engineType = static_cast<unsigned>(type);
    }
    unsigned getEngineType() const { return m_engineType; }
    // Kept within 1..5, so that dividing by it for the gear ratio can't meet 0.
    void setNumberOfGears(int n) { m_numberOfGears = n > 5 ? 5 : n < 1 ? 1 : n; }
    int getNumberOfGears() const { return m_numberOfGears; }
    // Only zero or non-zero survives: setting 0.3 reads back as 1.
    void setAccumulate(float v) { m_accumulate = v != 0.0f; }
    float getAccumulate() const { return m_accumulate ? 1.0f : 0.0f; }
    void setTorque(float v) { m_torque = v; }
    float getTorque() const { return m_torque; }
    void setDifferential(float v) { m_differential = v; }
    float getDifferential() const { return m_differential; }
    void setGearUp(float v) { m_gearUp = v; }
    float getGearUp() const { return m_gearUp; }
    void setGearDown(float v) { m_gearDown = v; }
    float getGearDown() const { return m_gearDown; }
    void setGearChangeTime(float v) { m_gearChangeTime = v; }
    float getGearChangeTime() const { return m_gearChangeTime; }
    void setNoPropellerEffectAtSpeed(float v) { m_noPropellerEffectAtSpeed = v; }
    float getNoPropellerEffectAtSpeed() const { return m_noPropellerEffectAtSpeed; }
    void setPropRotAxis(int v) { m_propRotAxis = v; }
    int getPropRotAxis() const { return m_propRotAxis; }
    void setMaxAngleOfAttack(float v) { m_maxAngleOfAttack = v; }
    float getMaxAngleOfAttack() const { return m_maxAngleOfAttack; }
    void setDefaultAngleOfAttack(float v) { m_defaultAngleOfAttack = v; }
    float getDefaultAngleOfAttack() const { return m_defaultAngleOfAttack; }
    void setAttackSpeed(float v) { m_attackSpeed = v; }
    float getAttackSpeed() const { return m_attackSpeed; }
    void setRemoteEngineInput(int v) { m_remoteEngineInput = v; }
    int getRemoteEngineInput() const { return m_remoteEngineInput; }
    void setCheckEngineWaterCutoff(bool v) { m_checkEngineWaterCutoff = v; }
    bool getCheckEngineWaterCutoff() const { return m_checkEngineWaterCutoff; }
    void setPureRotational(bool v) { m_pureRotational = v; }
    bool getPureRotational() const { return m_pureRotational; }
    void setHorizontalSpeedMagnifier(float v) { m_horizontalSpeedMagnifier = v; }
    float getHorizontalSpeedMagnifier() const { return m_horizontalSpeedMagnifier; }

    OverTimeDistribution m_torqueCurve;
    OverTimeDistribution m_gearRatioCurve;
    // No accessors: the bindings reach these as members.
    bool m_decreaseAngleToZero = false;
    // Thrust gained per unit of speed along the root's up axis with the rotor off; 0 turns it off.
    float m_spinWhenNoEngineInAir = 0.0f;
    // Height at which rotor thrust reaches 0, after fading over the 100 units below it.
    float m_flightCeiling = 2000.0f;
    // Makes a running rotor turn at RPM 1 at once instead of building up.
    bool m_constantRpm = true;
    // Tilt limit in degrees for rotor damping; 0 or less switches the damping off.
    float m_horizontalDampAngle = -1.0f;
    float m_dampHorizontalVel = 6.0f;
    float m_decreaseAngleToZeroVerticalVel = 0.25f;
    // Negative, so that the push works against the horizontal velocity.
    float m_dampHorizontalVelFactor = -0.6f;
    // Degrees per unit of dt; 0 would flatten the blades at once.
    float m_decreaseAngleToZeroSpeed = 10.0f;
    // Read only for pure rotational rotors: 1 keeps all of the root's velocity in the air flow, 0
    // takes it out.
    float m_airFlowAffect = 1.0f;

    // Shared by all engines and exposed to the console as startEngines.
    static bool m_alwaysPlaySound;

private:
    int m_numberOfGears = 1;
    float m_differential = 10.0f;
    float m_torque = 60.0f;
    float m_gearUp = 0.7f;
    float m_gearDown = 0.3f;
    float m_gearChangeTime = 1.0f;
    float m_noPropellerEffectAtSpeed = 100.0f;
    unsigned m_engineType = 0;
    // Picks the matrix row child parts spin about: 2 means row 2, 1 means row 0, and other values
    // row 1.
    int m_propRotAxis = 2;
    bool m_accumulate = false;
    bool m_pureRotational = false;
    // Has an effect only above 1, where it adds sideways rotor thrust.
    float m_horizontalSpeedMagnifier = 1.0f;
    float m_maxAngleOfAttack = 20.0f;
    float m_defaultAngleOfAttack = 0.0f;
    // Degrees per unit of dt; at 0 the blades follow the input without delay.
    float m_attackSpeed = 0.0f;
    // Must equal kNoRemoteInput in the source file, which is how "none" is recognised.
    int m_remoteEngineInput = 55;
    bool m_checkEngineWaterCutoff = true;
};

class PhysicsEngine;

class Engine : public RotationalBundle {
public:
    explicit Engine(const EngineTemplate* t);
    ~Engine() override;

    void handleUpdate(float dt, unsigned int frameFlags) override;
    void handlePlayerInput(IPlayer* player, const io::PlayerInput& input, float dt) override;
    void handleMessage(TemplateMessage message, IPlayer* player) override;
    void initNetworkableComp() override;

    static float mapInputToWantedAngle(float input, float maxAngle, float defaultAngle);
    static float mapWantedAngleToAngle(float wanted, float dt, float current, float speed);
    void accumulate(IPlayer* player, Vec3& inputs, float dt);

    // The cast holds because the constructor accepts nothing but an EngineTemplate.
    const EngineTemplate* engineTemplate() const { return static_cast<const EngineTemplate*>(m_template); }
    PhysicsEngine* engineNode() const;

    bool m_running = false;
    // Separate from m_running: a stopped engine can be started by message, a disabled one can't.
    bool m_disabled = false;
    // Carries over between inputs, and is used only when the template accumulates.
    float m_accumulatedThrottle = 0.0f;

private:
    void start();
    void stop();
};

} // namespace vorn::mox2::world
