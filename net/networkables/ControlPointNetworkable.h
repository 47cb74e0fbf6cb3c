#pragma once
// The networkable of a control point: owning team, held flag, capture meter,
// player margin and attacking team. The point does not move, so nothing is
// predicted and no position is sent.

#include <cstdint>

#include "core/classes/ClassFactory.h"
#include "net/replication/Networkable.h"

namespace vorn::mox2::world {

class IControlPointFace;

struct ControlPointUpdate {
    float time = 0.0f;
    double exactTime = 0.0;
    std::int32_t team = 0;
    bool held = false;
    float captureMeter = 0.0f;
    std::int32_t playerMargin = 0;
    std::int32_t underAttack = 0;
};

class ControlPointNetworkable : public HistoryNetworkable<ControlPointUpdate> {
public:
    using UPDATE = ControlPointUpdate;

    static constexpr unsigned kMaskBits = 5;
    static constexpr unsigned kTeam = 0x01;
    static constexpr unsigned kHeld = 0x02;
    static constexpr unsigned kCaptureMeter = 0x04;
    static constexpr unsigned kPlayerMargin = 0x08;
    static constexpr unsigned kUnderAttack = 0x10;
    // The meter's field: -1800..1800 in 16 bits.
    static constexpr float kMeterLimit = 1800.0f;
    static constexpr int kMeterBits = 16;

    static IBase* create(unsigned iid, IBase* outer)
    {
        return ClassFactory<ControlPointNetworkable, NetworkableBase>::create(iid, outer);
    }

    bool init(void* object) override;
    // A destroyed point is sampled too.
    void updateStateMask(unsigned* mask) override;
    void setNetUpdate(io::BitStream& stream, float time, bool reset, io::BaseLineData* baseline) override;
    int getMinimumBitSize() const override { return 6; }
    void predict(float) override {}

protected:
    void sample(UPDATE& now) override;
    void compare(const UPDATE& previous, const UPDATE& now, unsigned& mask) override;
    bool writeRecord(io::BitStream& stream, const UPDATE& newest, io::BaseLineData* baseline, unsigned mask,
                     int precision) override;
    void readRecord(io::BitStream& stream, UPDATE& record, io::BaseLineData* baseline) override;

private:
    IControlPointFace* point() const;

    unsigned m_lastReadMask = 0;
    const bool m_alwaysFinite = true;
};

} // namespace vorn::mox2::world
