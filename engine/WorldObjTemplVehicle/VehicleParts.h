/*
 * Pairs each vehicle part's template with the object it creates. Templates hold the tuning values,
 * shared by all objects made from them; the objects hold what changes in play, such as damage,
 * contact and gear state. Wing, spring and float templates also attach a physics node, which the
 * object looks up again through a checked cast when it needs it. Values copied at creation do not
 * follow later changes to the template.
 */
#pragma once
// The vehicle parts beside the engine: wings that give lift, springs that
// carry the body on its wheels, floats that keep it on the water and a
// landing gear that lowers itself near the ground. The wing, spring and
// float work through physics nodes of their own (PhysicsVehicleParts.h).

#include <string>

#include "engine/world/physics/ResponsePhysics.h"
#include "engine/world/objects/RotationalBundle.h"

namespace vorn::mox2::world {

// queryImplementation compares these numbers to tell template classes apart, so two classes must
// not share one.
inline constexpr std::uint32_t CID_FloatingBundleTemplate = 38008;
inline constexpr std::uint32_t CID_WingTemplate = 38019;
inline constexpr std::uint32_t CID_LandingGearTemplate = 38062;
inline constexpr std::uint32_t CID_EffectBundleTemplate = 38004;
inline constexpr std::uint32_t CID_SpringNetworkable = 39004;

// What a spring asks of its effect children's template: whether the effect
// plays on a ground material. The effect library's bundle template answers
// it through queryImplementation(IID_IEffectMaterials).
inline constexpr std::uint32_t IID_IEffectMaterials = 574002;
// Spring casts the void* from queryImplementation straight to this type, so an implementer must
// return a pointer already converted to IEffectMaterials; returning a plain this from a class with
// several bases would call through the wrong table.
class IEffectMaterials {
public:
    virtual bool worksOnMaterial(int material) const = 0;

protected:
    // Protected and not virtual: a holder of this interface cannot delete the object through it.
    ~IEffectMaterials() = default;
};

// The lift values here are what an undamaged wing has; a Wing copies them at creation and goes
// back to them on repair.
class WingTemplate : public RotationalBundleTemplate {
public:
    std::uint32_t getClassID() const override { return CID_WingTemplate; }
    void* queryImplementation(unsigned int classId) override;
    IObject* createObject() const override;
    void setPhysicsNodeComponent(IObject* object) const override;
    void removePhysicsNodeComponent(IObject* object) const override;

    // Setting the target also switches regulation on, even when v equals the default; a template
    // that never calls this leaves its wings to their normal input.
    void setRegulateToLift(float v)
    {
        m_regulateToLift = v;
        m_liftRegulated = true;
    }
    float getRegulateToLift() const { return m_regulateToLift; }
    void setWingToRegulatorRatio(float v) { m_wingToRegulatorRatio = v; }

    float m_wingLift = 1.0f;
    float m_flapLift = 0.1f;
    // In degrees. It is taken off the lift angle only, so the visible wing does not show it.
    float m_pitchOffset = 0.0f;
    // Added to the node's relative position to find the point where speed is measured and lift
    // applied.
    Vec3 m_positionOffset;
    bool m_liftRegulated = false;
    float m_regulateToLift = 4.91f;
    // Weights the neutral lift within the regulator's sum; 0 leaves the lift in the current pose
    // and the target.
    float m_wingToRegulatorRatio = 1.0f;
};

// Strength and damping reach the physics node when it is constructed; springs that already exist
// keep their own values.
class SpringTemplate : public BundleTemplate {
public:
    SpringTemplate();

    std::uint32_t getClassID() const override { return CID_SpringTemplate; }
    void* queryImplementation(unsigned int classId) override;
    IObject* createObject() const override;
    void setPhysicsNodeComponent(IObject* object) const override;
    void removePhysicsNodeComponent(IObject* object) const override;

    void setPositionalFixation(const Vec3& v) { m_positionalFixation = v; }
    const Vec3& getPositionalFixation() const { return m_positionalFixation; }
    void setAxisFixation(const Vec3& v) { m_axisFixation = v; }
    const Vec3& getAxisFixation() const { return m_axisFixation; }
    void setStrength(float v) { m_strength = v; }
    float getStrength() const { return m_strength; }
    void setDamping(float v) { m_damping = v; }
    float getDamping() const { return m_damping; }

private:
    Vec3 m_positionalFixation;
    Vec3 m_axisFixation{0.0f, 1.0f, 0.0f};
    float m_damping = 0.5f;
    float m_strength = 1.0f;
};

// Hull height and sink factor are read from here in use, while the two lift limits are copied into
// each node when it is made.
class FloatingBundleTemplate : public RotationalBundleTemplate {
public:
    std::uint32_t getClassID() const override { return CID_FloatingBundleTemplate; }
    void* queryImplementation(unsigned int classId) override;
    IObject* createObject() const override;
    void setPhysicsNodeComponent(IObject* object) const override;
    void removePhysicsNodeComponent(IObject* object) const override;

    void setWaterHeight(float v) { m_waterHeight = v; }
    void setHullHeight(float v) { m_hullHeight = v; }
    void setFloatMaxLift(float v) { m_floatMaxLift = v; }
    void setFloatMinLift(float v) { m_floatMinLift = v; }
    void setDragModifier(float v) { m_dragModifier = v; }

    float m_waterHeight = 0.0f;
    // The height range over which buoyancy grows from none to full; it also sets how far above the
    // water the float begins to lift.
    float m_hullHeight = 1.0f;
    // The node blends between the two lifts by depth and dive offset; with equal values, as by
    // default, diving has no effect on the lift.
    float m_floatMaxLift = 10.0f;
    float m_floatMinLift = 10.0f;
    float m_dragModifier = 400.0f;
    // Multiplies the sink rate after critical damage; 0 keeps a damaged float from sinking.
    float m_sinkFactor = 1.0f;
};

// The gear needs both height and engine input past a limit before it changes state.
class LandingGearTemplate : public RotationalBundleTemplate {
public:
    std::uint32_t getClassID() const override { return CID_LandingGearTemplate; }
    void* queryImplementation(unsigned int classId) override;
    IObject* createObject() const override;

    void setGearDownHeight(float v) { m_gearDownHeight = v; }
    float getGearDownHeight() const { return m_gearDownHeight; }
    void setGearUpHeight(float v) { m_gearUpHeight = v; }
    float getGearUpHeight() const { return m_gearUpHeight; }
    void setGearDownEngineInput(float v) { m_gearDownEngineInput = v; }
    float getGearDownEngineInput() const { return m_gearDownEngineInput; }
    void setGearUpEngineInput(float v) { m_gearUpEngineInput = v; }
    float getGearUpEngineInput() const { return m_gearUpEngineInput; }

private:
    // The lowering height lies above the raising height on purpose of the logic: in the overlap
    // the engine inputs decide, so those two should keep a gap with down below up.
    float m_gearDownHeight = 30.0f;
    float m_gearUpHeight = 20.0f;
    float m_gearDownEngineInput = 0.65f;
    float m_gearUpEngineInput = 0.85f;
};

class PhysicsWing;
class PhysicsSpring;
class PhysicsFloatingBundle;

// Holds the lift the wing has left and the angle it shows; its PhysicsWing reads the lift each
// step.
class Wing : public RotationalBundle {
public:
    explicit Wing(const WingTemplate* t);
    ~Wing() override = default;

    void handleUpdate(float dt, unsigned int frameFlags) override;
    void handleMessage(TemplateMessage message, IPlayer* player) override;

    // The lift the wing would give at the pitch angle (degrees).
    float calculateNeutralLift(const Vec3& velocity, float angle, float liftFactor) const;
    // The cast is unchecked and relies on the constructor, which accepts only a WingTemplate.
    const WingTemplate* wingTemplate() const { return static_cast<const WingTemplate*>(m_template); }
    PhysicsWing* wingNode() const;

    // Written by PhysicsWing within -1..1, and 0 when the result was not finite; used only when
    // the template is regulated.
    float m_regulatorInput = 0.0f;
    float m_currentWingLift;
    float m_currentFlapLift;
};

// Collisions, effects and occupancy live here, while the suspension force comes from
// PhysicsSpring.
class Spring : public Bundle {
public:
    explicit Spring(const SpringTemplate* t);
    ~Spring() override = default;

    void init() override;
    void handleUpdate(float dt, unsigned int frameFlags) override;
    bool handleCollision(IObject* other, const Vec3& v1, const Vec3& v2, const Vec3& v3, int own,
                         int material) override;
    void handleMessage(TemplateMessage message, IPlayer* player) override;
    void initNetworkableComp() override;

    PhysicsSpring* springNode() const;

    // Set by a collision and cleared by the next handleUpdate that handles it.
    bool m_touched = false;
    bool m_occupied = false;
    int m_contactMaterial = -1;
    // The material the effects were last switched to, or -1 when they are stopped.
    int m_playingMaterial = -1;

private:
    void sendToEffects(TemplateMessage message);
};

class FloatingBundle : public RotationalBundle {
public:
    explicit FloatingBundle(const FloatingBundleTemplate* t);
    ~FloatingBundle() override = default;

    void handleUpdate(float dt, unsigned int frameFlags) override;
    void handleMessage(TemplateMessage message, IPlayer* player) override;

    const FloatingBundleTemplate* floatTemplate() const
    {
        return static_cast<const FloatingBundleTemplate*>(m_template);
    }
    PhysicsFloatingBundle* floatNode() const;

    // Kept between updates so that a float that cannot rotate, or gets a NaN angle, still has a
    // valid value for its node.
    float m_diveOffset = 0.0f;
};

class LandingGear : public RotationalBundle {
public:
    explicit LandingGear(const LandingGearTemplate* t);
    ~LandingGear() override = default;

    void handleUpdate(float dt, unsigned int frameFlags) override;

    const LandingGearTemplate* gearTemplate() const { return static_cast<const LandingGearTemplate*>(m_template); }

    // Starts lowered and changes only when a pair of limits is met, so it carries the gear's state
    // through the range between them.
    bool m_retracted = false;
};

} // namespace vorn::mox2::world
