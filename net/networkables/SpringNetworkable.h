#pragma once
// The networkable of a suspension spring: its position and the displacement
// its physics spring last computed. Nothing is interpolated: a receiver
// places the spring only when an update arrives as a reset, and only while
// the class-wide switch (the "networkableInfo.enableSpringFix" command) is on.
// A client's report of the vehicle it drives places no spring: where a
// wheel stands and how far its spring gives are the server's physics, and
// the spring's pull on the vehicle grows with them.

#include "core/classes/ClassFactory.h"
#include "core/math/Vec.h"
#include "net/replication/Networkable.h"

namespace vorn::mox2::world {

class Spring;
class PhysicsSpring;

struct SpringUpdate {
    float time = 0.0f;
    double exactTime = 0.0;
    Vec3 position;
    Vec3 displacement;
};

class SpringNetworkable : public HistoryNetworkable<SpringUpdate> {
public:
    using UPDATE = SpringUpdate;

    static constexpr unsigned kMaskBits = 1;
    static constexpr unsigned kState = 0x1;
    static constexpr float kPrecision = 0.002f;

    static bool globalUseSpringFix;

    static IBase* create(unsigned iid, IBase* outer)
    {
        return ClassFactory<SpringNetworkable, NetworkableBase>::create(iid, outer);
    }

    // Takes the first snapshot, so that it lies in record 1.
    bool init(void* object) override;
    // A ghost starts from nothing: its first update carries no state.
    unsigned getGhostStateMask() const override { return 0; }
    // Only a change of position sets the bit; the displacement travels with it.
    void updateStateMask(unsigned* mask) override;
    void setNetUpdate(io::BitStream& stream, float time, bool reset, io::BaseLineData* baseline) override;
    void predict(float) override {}

protected:
    void sample(UPDATE& now) override;
    void compare(const UPDATE& previous, const UPDATE& now, unsigned& mask) override;
    bool writeRecord(io::BitStream& stream, const UPDATE& newest, io::BaseLineData* baseline, unsigned mask,
                     int precision) override;
    void readRecord(io::BitStream& stream, UPDATE& record, io::BaseLineData* baseline) override;
    bool resetsOnUsePhysics() const override { return true; }

private:
    Spring* spring() const;
    PhysicsSpring* springNode() const;

    bool m_lastReadState = false;
    bool m_lastReadFinite = true;
};

} // namespace vorn::mox2::world
