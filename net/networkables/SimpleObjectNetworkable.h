#pragma once
// The networkable of a simple world object and of every kind built on it
// without a networkable of its own: pose, the six motion vectors and sleep
// state of a mobile physics node, the armour's hit points and the team, in
// an 11-bit mask. Records are written against a client's 100-byte baseline
// record or the packet's reference point; a receiver keeps 16 timed records
// and places the object between them under the info's prediction mode.

#include <cstdint>

#include "core/classes/ClassFactory.h"
#include "core/math/Quat.h"
#include "core/math/Vec.h"
#include "net/networkables/ClientReportBounds.h"
#include "net/replication/Networkable.h"

namespace vorn::mox2::world {

class IArmor;
class IPhysicsNode;

// One record: the constructor leaves everything zero but the rotation's w.
struct SimpleObjectUpdate {
    float time = 0.0f;
    double exactTime = 0.0;
    Vec3 position;
    Quat rotation;
    Vec3 positionalSpeed;
    Vec3 positionalAcceleration;
    Vec3 positionalFriction;
    Vec3 rotationalSpeed;
    Vec3 rotationalAcceleration;
    Vec3 rotationalFriction;
    std::int32_t hitPoints = 0;
    std::uint8_t sleeping = 0;
    std::uint8_t team = 0;
};

class SimpleObjectNetworkable : public HistoryNetworkable<SimpleObjectUpdate> {
public:
    using UPDATE = SimpleObjectUpdate;

    static constexpr unsigned kMaskBits = 11;
    static constexpr unsigned kRotation = 0x001;
    static constexpr unsigned kPosition = 0x002;
    static constexpr unsigned kPositionalSpeed = 0x004;
    static constexpr unsigned kRotationalSpeed = 0x008;
    static constexpr unsigned kHitPoints = 0x010;
    static constexpr unsigned kPositionalAcceleration = 0x020;
    static constexpr unsigned kRotationalAcceleration = 0x040;
    static constexpr unsigned kSleeping = 0x080;
    static constexpr unsigned kPositionalFriction = 0x100;
    static constexpr unsigned kRotationalFriction = 0x200;
    static constexpr unsigned kTeam = 0x400;
    static constexpr unsigned kGhostStateMask = 1171;
    // Baseline record: 25 floats, in units of the baseline cursor as bytes.
    static constexpr int kBaseLineRecordSize = 100;

    static IBase* create(unsigned iid, IBase* outer)
    {
        return ClassFactory<SimpleObjectNetworkable, NetworkableBase>::create(iid, outer);
    }

    bool init(void* object) override;
    unsigned getGhostStateMask() const override { return kGhostStateMask; }
    bool getBaseLine(io::BaseLineData& baseline) override;
    int getMinimumBitSize() const override { return 10; }
    void setNetUpdate(io::BitStream& stream, float time, bool reset, io::BaseLineData* baseline) override;
    void predict(float time) override;

    bool findEmbracingRecords(float t, unsigned& lo, unsigned& hi) const;
    bool findEmbracingRecords2(float t, unsigned& p0, unsigned& p1, unsigned& p2, unsigned& p3) const;

    // Bits of a hit-point field for the armour's maximum (at least 1).
    static int hitPointBits(float maxHitPoints);

protected:
    void sample(UPDATE& now) override;
    void compare(const UPDATE& previous, const UPDATE& now, unsigned& mask) override;
    bool writeRecord(io::BitStream& stream, const UPDATE& newest, io::BaseLineData* baseline, unsigned mask,
                     int precision) override;
    // Decodes the mask and fields into record; false when a float read is
    // not finite.
    void readRecord(io::BitStream& stream, UPDATE& record, io::BaseLineData* baseline) override;

private:
    IPhysicsNode* mobileNode() const;
    IArmor* armor() const;
    // The transformation the record is taken from and applied to.
    const Mat4& ownerTransformation() const;
    void placeOwner(const Quat& rotation, const Vec3& position);
    void snap();
    void apply(const UPDATE& record, unsigned mask);
    // A client's report of the vehicle it drives within kVehicleBounds; the
    // server's state stands otherwise.
    bool takesClientReport(const UPDATE& record);

    unsigned m_lastReadMask = 0;
    bool m_lastReadFinite = true;
    networkables::ReportGate m_reportGate;
};


} // namespace vorn::mox2::world
