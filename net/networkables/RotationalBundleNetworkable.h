#pragma once
// The networkable of a rotational bundle (turret, gun mount, periscope): its
// yaw, pitch and roll angles, the turning speed about each axis and the pitch
// axis's remembered excess input, as far as the bundle's template lets a
// player move them. A receiver writes them into the bundle and lets it
// rebuild its transformation.

#include "core/classes/ClassFactory.h"
#include "core/math/Vec.h"
#include "net/replication/Networkable.h"

namespace vorn::mox2::world {

class RotationalBundle;
class RotationalBundleTemplate;

struct RotationalBundleUpdate {
    float time = 0.0f;
    double exactTime = 0.0;
    Vec3 speeds;
    Vec3 angles;
    float excessInput = 0.0f;
    // Never filled; a reset gives it to the bundle's cached direction.
    Vec3 direction;
};

class RotationalBundleNetworkable : public HistoryNetworkable<RotationalBundleUpdate> {
public:
    using UPDATE = RotationalBundleUpdate;

    static constexpr unsigned kMaskBits = 7;
    static constexpr unsigned kYawAngle = 0x01;
    static constexpr unsigned kPitchAngle = 0x02;
    static constexpr unsigned kRollAngle = 0x04;
    static constexpr unsigned kYawSpeed = 0x08;
    static constexpr unsigned kPitchSpeed = 0x10;
    static constexpr unsigned kRollSpeed = 0x20;
    static constexpr unsigned kExcessInput = 0x40;
    static constexpr unsigned kGhostStateMask = 0x3F;
    static constexpr float kAngleLimit = 180.0f;
    static constexpr float kExcessInputLimit = 41.0f;
    // The most excess input a bundle remembers.
    static constexpr float kExcessInputHeld = 40.0f;
    static constexpr int kValueBits = 16;
    // Six floats; the cursor counts them as bytes.
    static constexpr int kBaseLineRecordSize = 24;

    static IBase* create(unsigned iid, IBase* outer)
    {
        return ClassFactory<RotationalBundleNetworkable, NetworkableBase>::create(iid, outer);
    }

    // The fields a player can move under this template.
    static unsigned enabledFields(const RotationalBundleTemplate& t);
    // The speed field's limit of one axis: 16 x |max speed|.
    static float speedLimit(const RotationalBundleTemplate& t, int axis);

    bool init(void* object) override;
    unsigned getGhostStateMask() const override { return kGhostStateMask; }
    bool getBaseLine(io::BaseLineData& baseline) override;
    int getMinimumBitSize() const override { return int(kMaskBits); }
    void setNetUpdate(io::BitStream& stream, float time, bool reset, io::BaseLineData* baseline) override;
    void predict(float time) override;

    unsigned getEnabledFields() const { return m_enabledFields; }

protected:
    void sample(UPDATE& now) override;
    void compare(const UPDATE& previous, const UPDATE& now, unsigned& mask) override;
    bool writeRecord(io::BitStream& stream, const UPDATE& newest, io::BaseLineData* baseline, unsigned mask,
                     int precision) override;
    void readRecord(io::BitStream& stream, UPDATE& record, io::BaseLineData* baseline) override;
    bool resetsOnUsePhysics() const override { return true; }

private:
    RotationalBundle* bundle() const;
    void apply(const Vec3& speeds, const Vec3& angles);
    // A client's report of a bundle of the vehicle it drives: an axis its
    // player does not turn stays as the server has it, and the angles are
    // held to the template's limits, as the bundle holds its own.
    void takeClientReport(UPDATE& record);

    unsigned m_enabledFields = 0;
    unsigned m_lastReadMask = 0;
};

} // namespace vorn::mox2::world
