#pragma once
// The networkable of a fire arm: rounds in the first and last magazine and
// the magazine count, the same for its alternative weapon, and the zoom, in
// a 7-bit mask with offset encodings sized by the templates. No position,
// no prediction: a receiver applies each update at once. The writer marks
// the fire arm (out of ammunition or clip in) every time it writes, so once
// per client. The fire arm is reached through INetworkedFireArms.

#include <cstdint>

#include "core/classes/ClassFactory.h"
#include "net/networkables/CarryingHistoryNetworkable.h"
#include "net/replication/Networkable.h"

namespace vorn::mox2::world {

class INetworkedFireArms;

struct FireArmsUpdate {
    float time = 0.0f;
    double exactTime = 0.0;
    std::int32_t firstMagRounds = 0;
    std::int32_t lastMagRounds = 0;
    std::int32_t magCount = 0;
    std::int32_t altFirstMagRounds = 0;
    std::int32_t altLastMagRounds = 0;
    std::int32_t altMagCount = 0;
};

class FireArmsNetworkable : public CarryingHistoryNetworkable<FireArmsUpdate> {
public:
    using UPDATE = FireArmsUpdate;

    static constexpr unsigned kMaskBits = 7;
    static constexpr unsigned kFirstMagRounds = 0x01;
    static constexpr unsigned kMagCount = 0x02;
    static constexpr unsigned kZoom = 0x04;
    static constexpr unsigned kAltFirstMagRounds = 0x08;
    static constexpr unsigned kAltMagCount = 0x10;
    static constexpr unsigned kLastMagRounds = 0x20;
    static constexpr unsigned kAltLastMagRounds = 0x40;

    // A value v sent as v + offset in `bits` bits; valid while that is at
    // most `top`.
    struct OffsetField {
        std::int64_t offset = 0;
        std::int64_t top = 0;
        int bits = 0;
    };
    // Rounds for magazine size S: S + 2 over 2S + 2; count for magazine
    // count C: 1 over C + 1.
    static OffsetField roundsField(int magSize);
    static OffsetField countField(int numOfMag);

    static IBase* create(unsigned iid, IBase* outer)
    {
        return ClassFactory<FireArmsNetworkable, NetworkableBase>::create(iid, outer);
    }

    bool init(void* object) override;
    // A client's report of a fire arm it holds is read and dropped: the
    // rounds are the server's, which fires and reloads by the client's
    // actions, and so is the zoom, which this record never clears.
    void setNetUpdate(io::BitStream& stream, float time, bool reset, io::BaseLineData* baseline) override;
    int getMinimumBitSize() const override { return 2; }
    void predict(float) override {}

protected:
    void sample(UPDATE& now) override;
    void compare(const UPDATE& previous, const UPDATE& now, unsigned& mask) override;
    bool writeRecord(io::BitStream& stream, const UPDATE& newest, io::BaseLineData* baseline, unsigned mask,
                     int precision) override;
    void readRecord(io::BitStream& stream, UPDATE& record, io::BaseLineData* baseline) override;

private:
    INetworkedFireArms* m_fireArms = nullptr;
};

} // namespace vorn::mox2::world
