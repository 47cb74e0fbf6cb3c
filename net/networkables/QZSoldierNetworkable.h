#pragma once
// The networkable of a player's soldier: position and motion, look angles,
// the two body animation states, hit points, active item, stance, movement
// inputs and state bits, in a 14-bit mask followed by a moving-support bit.
// The server samples the soldier every frame and writes against a client's
// 72-byte baseline record or the packet's reference point; a receiver keeps
// 16 timed records, applies resets and moving-support updates at once, and
// places the soldier between records by extrapolation, linear or cubic
// interpolation. The soldier is reached through INetworkedSoldier.

#include <cstdint>

#include "core/classes/ClassFactory.h"
#include "core/math/Quat.h"
#include "core/math/Vec.h"
#include "net/networkables/CarryingHistoryNetworkable.h"
#include "net/networkables/ClientReportBounds.h"
#include "net/replication/Networkable.h"

namespace vorn::mox2::world {

class IArmor;
class INetworkedSoldier;

// One record: the constructor leaves everything zero but the rotation's w.
struct QZSoldierUpdate {
    float time = 0.0f;
    double exactTime = 0.0;
    Vec3 position;
    Vec3 positionalSpeed;
    Vec3 positionalAcceleration;
    Vec3 positionalFriction;
    Quat rotation;
    float lookPitch = 0.0f;
    float lookYaw = 0.0f;
    std::int32_t lowerBodyState = 0;
    std::int32_t upperBodyState = 0;
    std::int32_t hitPoints = 0;
    std::int32_t activeItemIndex = 0;
    std::uint16_t stateBits = 0;
    bool onMovingObject = false;
    bool belowTerrain = false;
    std::int8_t yawInput = 0;
    std::int8_t throttleInput = 0;
    float stanceBlend = 0.0f;
};

class QZSoldierNetworkable : public CarryingHistoryNetworkable<QZSoldierUpdate> {
public:
    using UPDATE = QZSoldierUpdate;

    static constexpr unsigned kMaskBits = 14;
    static constexpr unsigned kPosition = 0x0001;
    static constexpr unsigned kPositionalSpeed = 0x0002;
    static constexpr unsigned kRotation = 0x0004;
    static constexpr unsigned kLookYaw = 0x0008;
    static constexpr unsigned kLookPitch = 0x0010;
    static constexpr unsigned kLowerBodyState = 0x0020;
    static constexpr unsigned kUpperBodyState = 0x0040;
    static constexpr unsigned kHitPoints = 0x0080;
    static constexpr unsigned kActiveItem = 0x0100;
    static constexpr unsigned kPositionalAcceleration = 0x0200;
    static constexpr unsigned kPositionalFriction = 0x0400;
    static constexpr unsigned kStateBits = 0x0800;
    static constexpr unsigned kBelowTerrain = 0x1000;
    static constexpr unsigned kMovement = 0x2000;
    static constexpr unsigned kGhostStateMask = 6653;
    // Baseline record: 18 floats, in units of the baseline cursor as bytes.
    static constexpr int kBaseLineRecordSize = 72;
    // Seat flag that keeps a seated soldier's look angles flowing.
    static constexpr unsigned kSeatSendsLook = 0x40;
    // Object flag word: below the terrain.
    static constexpr unsigned kBelowTerrainFlag = 0x01000000;
    // Estimated bits per mask bit for the writer's room check; not the
    // encoded sizes.
    static constexpr int sizeTable[kMaskBits] = {36, 96, 36, 36, 36, 16, 16, 8, 8, 8, 32, 1, 16, 0};

    static IBase* create(unsigned iid, IBase* outer)
    {
        return ClassFactory<QZSoldierNetworkable, NetworkableBase>::create(iid, outer);
    }

    bool init(void* object) override;
    unsigned getGhostStateMask() const override { return kGhostStateMask; }
    bool getBaseLine(io::BaseLineData& baseline) override;
    int getMinimumBitSize() const override { return 40; }
    // The history's writer without its virtual step to writeRecord: every
    // ghost record of a soldier comes through here.
    bool getNetUpdate(io::BitStream& stream, io::BaseLineData* baseline, unsigned mask, int precision) final;
    void setNetUpdate(io::BitStream& stream, float time, bool reset, io::BaseLineData* baseline) override;
    void predict(float time) override;

    // Bits of an animation state field for N states (0 for none).
    static int stateBits(int stateCount);

protected:
    void sample(UPDATE& now) override;
    void compare(const UPDATE& previous, const UPDATE& now, unsigned& mask) override;
    bool writeRecord(io::BitStream& stream, const UPDATE& newest, io::BaseLineData* baseline, unsigned mask,
                     int precision) override;
    void readRecord(io::BitStream& stream, UPDATE& record, io::BaseLineData* baseline) override;

private:
    IArmor* armor() const;
    bool seated() const;
    bool roomFor(const io::BitStream& stream, unsigned mask) const;
    void place(const Quat& rotation, const Vec3& position);
    void placePosition(const Vec3& position);
    void setLook(float pitch, float yaw);
    // Positional speed of the newest record from its predecessor's position.
    void deriveSpeed();
    void stopPhysics(bool positionalSpeedToo);
    void apply(const UPDATE& record, unsigned mask);
    // A client's report of its own soldier within the bounds of
    // ClientReportBounds; the server's state stands otherwise.
    bool takesClientReport(const UPDATE& record);
    void predictOnSupport(double target, double extrapolation);

    // The fields after the position depend on the record, the mask and a
    // few facts of the soldier only, never on the client: written once,
    // their bits are copied to every client that takes the same.
    // What every record reads lies first, together; the record compared
    // once a pass last.
    struct WrittenTail {
        bool valid = false;
        unsigned mask = 0;
        // The pass (0: none) and the record in which the bytes were last
        // found the same: within that pass they are not compared again.
        std::uint64_t pass = 0;
        const UPDATE* source = nullptr;
        unsigned bits = 0;
        int stateCount = 0;
        bool armored = false;
        float maxHitPoints = 0.0f;
        bool relative = true;
        std::int32_t table[4] = {};
        // The bits from bit 0 of the first word: copied a word a step.
        std::uint64_t words[16] = {};
        UPDATE record;
    };
    // A record without a position is the same for every client that takes
    // the same mask in a pass: kept whole, head and tail, from bit 0.
    struct WholeRecord {
        std::uint64_t pass = 0; // 0: none
        const UPDATE* source = nullptr;
        unsigned mask = 0;
        unsigned bits = 0;
        std::uint64_t words[17] = {};
    };
    void writeTail(io::BitStream& stream, const UPDATE& newest, unsigned mask, const std::uint8_t* block);
    bool tailMatches(const UPDATE& newest, unsigned mask, int stateCount, bool armored, float maxHitPoints,
                     std::uint64_t pass) const;
    // The whole record in one write where the kept tail is the same and the
    // stream has room for it all; false, nothing written, otherwise.
    bool writeGathered(io::BitStream& stream, const UPDATE& newest, unsigned mask, bool moving, std::uint64_t pass);
    bool writeSoldierRecord(io::BitStream& stream, const UPDATE& newest, io::BaseLineData* baseline, unsigned mask);
    // The record field by field: against a baseline, or where the gathered
    // write does not apply.
    bool writeFields(io::BitStream& stream, const UPDATE& newest, io::BaseLineData* baseline, unsigned mask,
                     bool moving, std::uint64_t pass);

    INetworkedSoldier* m_soldier = nullptr;
    // Beside the soldier's face: most records are a kept whole one's copy.
    WholeRecord m_whole;
    WrittenTail m_tail;
    unsigned m_lastReadMask = 0;
    bool m_lastReadFinite = true;
    networkables::ReportGate m_reportGate;
};

} // namespace vorn::mox2::world
