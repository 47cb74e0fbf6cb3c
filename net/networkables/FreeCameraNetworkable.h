#pragma once
// The networkable of a spectator or death camera: pose, the player and the
// control point it follows, the free-camera switch and the chase mode. A
// receiver places the camera only on a reset and otherwise moves it by
// linear prediction from the two newest records.

#include <cstdint>

#include "core/classes/ClassFactory.h"
#include "core/math/Quat.h"
#include "core/math/Vec.h"
#include "net/replication/Networkable.h"

namespace vorn::mox2::world {

class FreeCamera;

struct FreeCameraUpdate {
    float time = 0.0f;
    double exactTime = 0.0;
    Vec3 position;
    Vec3 positionalSpeed;
    Quat rotation;
    std::uint8_t followPlayerId = 0;
    std::uint8_t followControlPointId = 0;
    bool freeCameraEnabled = false;
    std::uint8_t chaseMode = 0;
};

class FreeCameraNetworkable : public HistoryNetworkable<FreeCameraUpdate> {
public:
    using UPDATE = FreeCameraUpdate;

    static constexpr unsigned kMaskBits = 6;
    static constexpr unsigned kRotation = 0x01;
    static constexpr unsigned kPosition = 0x02;
    static constexpr unsigned kFollowPlayer = 0x04;
    static constexpr unsigned kFreeCamera = 0x08;
    static constexpr unsigned kChaseMode = 0x10;
    static constexpr unsigned kFollowControlPoint = 0x20;
    // A follow id of 255 on the wire is none.
    static constexpr std::uint8_t kNoFollowId = 0xFF;

    static IBase* create(unsigned iid, IBase* outer)
    {
        return ClassFactory<FreeCameraNetworkable, NetworkableBase>::create(iid, outer);
    }

    bool init(void* object) override;
    void setNetUpdate(io::BitStream& stream, float time, bool reset, io::BaseLineData* baseline) override;
    void predict(float time) override;

protected:
    void sample(UPDATE& now) override;
    void compare(const UPDATE& previous, const UPDATE& now, unsigned& mask) override;
    bool writeRecord(io::BitStream& stream, const UPDATE& newest, io::BaseLineData* baseline, unsigned mask,
                     int precision) override;
    void readRecord(io::BitStream& stream, UPDATE& record, io::BaseLineData* baseline) override;

private:
    FreeCamera* camera() const;
    void place(const Quat& rotation, const Vec3& position);

    unsigned m_lastReadMask = 0;
    // False when the record read last is not to be taken.
    bool m_lastReadTaken = true;
};

} // namespace vorn::mox2::world
