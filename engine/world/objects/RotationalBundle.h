#pragma once
// Bundles that turn about their own yaw, pitch and roll axes relative to
// their parent as a player's input asks: turrets, gun mounts, rudders,
// hatches, rotors and cameras. Each axis follows one of the player inputs,
// either as a turning speed (speed mode) or as a target angle that springs
// back when the input is released (automatic reset). The relative
// transformation is rebuilt from the angles, the pivot offset and the
// transformation the parent bundle gives the child.

#include <iosfwd>

#include "engine/world/objects/Bundle.h"

namespace vorn::mox2::io {

// Script text of a player input number: written "c_PIYaw", read "PIYaw".
// Numbers without a name write nothing; a word that names no input reads -1.
std::ostream& operator<<(std::ostream& out, PlayerInputMap input);
std::istream& operator>>(std::istream& in, PlayerInputMap& input);

} // namespace vorn::mox2::io

namespace vorn::mox2::world {

class RotationalBundleTemplate : public BundleTemplate {
public:
    std::uint32_t getClassID() const override { return CID_RotationalBundleTemplate; }
    void* queryImplementation(unsigned int classId) override;
    IObject* createObject() const override;

    void setMinRotation(const Vec3& v) { m_minRotation = v; }
    const Vec3& getMinRotation() const { return m_minRotation; }
    void setMaxRotation(const Vec3& v) { m_maxRotation = v; }
    const Vec3& getMaxRotation() const { return m_maxRotation; }
    void setPivotPosition(const Vec3& v) { m_pivotPosition = v; }
    const Vec3& getPivotPosition() const { return m_pivotPosition; }
    void setMaxSpeed(const Vec3& v) { m_maxSpeed = v; }
    const Vec3& getMaxSpeed() const { return m_maxSpeed; }
    void setAcceleration(const Vec3& v) { m_acceleration = v; }
    const Vec3& getAcceleration() const { return m_acceleration; }
    void setContinousRotationSpeed(const Vec3& v) { m_continousRotationSpeed = v; }
    const Vec3& getContinousRotationSpeed() const { return m_continousRotationSpeed; }
    void setInputToYaw(int v) { m_inputToYaw = v; }
    int getInputToYaw() const { return m_inputToYaw; }
    void setInputToPitch(int v) { m_inputToPitch = v; }
    int getInputToPitch() const { return m_inputToPitch; }
    void setInputToRoll(int v) { m_inputToRoll = v; }
    int getInputToRoll() const { return m_inputToRoll; }
    void setAutomaticReset(bool v) { m_automaticReset = v; }
    bool getAutomaticReset() const { return m_automaticReset; }
    void setAutomaticYawStabilization(bool v) { m_automaticYawStabilization = v; }
    bool getAutomaticYawStabilization() const { return m_automaticYawStabilization; }
    void setAutomaticPitchStabilization(bool v) { m_automaticPitchStabilization = v; }
    bool getAutomaticPitchStabilization() const { return m_automaticPitchStabilization; }
    void setRememberExcessInput(bool v) { m_rememberExcessInput = v; }
    bool getRememberExcessInput() const { return m_rememberExcessInput; }
    // Only a value above 0 is taken; once set the damping stays on.
    void setLesserYawAtSpeed(float v)
    {
        if (v > 0.0f) {
            m_lesserYawAtSpeed = v;
            m_lesserYawAtSpeedSet = true;
        }
    }
    float getLesserYawAtSpeed() const { return m_lesserYawAtSpeed; }
    bool getLesserYawAtSpeedSet() const { return m_lesserYawAtSpeedSet; }
    // Whether an axis follows the pitch, roll or a mouse-look input.
    bool getPotentiallyMouseControlled() const;
    int getInputTo(int axis) const { return axis == 0 ? m_inputToYaw : axis == 1 ? m_inputToPitch : m_inputToRoll; }

private:
    Vec3 m_minRotation;
    Vec3 m_maxRotation;
    Vec3 m_pivotPosition;
    Vec3 m_maxSpeed{1.0f, 1.0f, 1.0f};
    Vec3 m_acceleration{0.1f, 0.1f, 0.1f};
    Vec3 m_continousRotationSpeed;
    int m_inputToYaw = io::PINone;
    int m_inputToPitch = io::PINone;
    int m_inputToRoll = io::PINone;
    bool m_automaticReset = false;
    bool m_automaticYawStabilization = false;
    bool m_automaticPitchStabilization = false;
    bool m_rememberExcessInput = false;
    bool m_lesserYawAtSpeedSet = false;
    float m_lesserYawAtSpeed = 0.0f;
};

class RotationalBundle : public Bundle {
public:
    explicit RotationalBundle(const RotationalBundleTemplate* t);
    ~RotationalBundle() override = default;

    void handlePlayerInput(IPlayer* player, const io::PlayerInput& input, float dt) override;
    void handleUpdate(float dt, unsigned int frameFlags) override;
    void handleMessage(TemplateMessage message, IPlayer* player) override;
    void initNetworkableComp() override;

    // Rebuilds the relative transformation from the angles set from outside.
    void setState();
    // One step of one axis (0 yaw, 1 pitch, 2 roll).
    void calculateAndClipAngle(const RotationalBundleTemplate* t, int axis, float dt);

    const RotationalBundleTemplate* rotationalTemplate() const
    {
        return static_cast<const RotationalBundleTemplate*>(m_template);
    }

    Vec3 m_angles;
    Vec3 m_angularSpeeds;
    Vec3 m_inputs;
    Vec3 m_excessInputs;
    Vec3 m_forward{0.0f, 0.0f, 1.0f};
    bool m_firstUpdatePending = true;

private:
    void buildRelativeTransformation();
};

} // namespace vorn::mox2::world
