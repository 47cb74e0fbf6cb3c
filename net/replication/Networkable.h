#pragma once
// What every networkable kind shares: the baseline buffer a client's deltas
// are taken against, the per-descriptor state mask, the precision and class
// id constants, and the two bases. NetworkableBase carries what the registry
// and the ghost manager read (network id, settings record, priority, flags,
// history indexes); NetworkableObjectBase is the face of a networkable bound
// to a world object. HistoryNetworkable joins both for a kind with a history
// of 16 timed records taken from the "Networkable" pool, and keeps the
// sampling and reading discipline in one place; a kind adds its fields.

#include <cstdint>
#include <iosfwd>
#include <new>
#include <type_traits>
#include <typeinfo>

#include "core/memory/IMemoryPool.h"
#include "core/classes/RefCounted.h"
#include "engine/world/objects/ObjectServices.h"
#include "io/module/INetworkable.h"
#include "io/module/INetworkableInfo.h"
#include "net/bitstream/BitStream.h"

namespace vorn::mox2::world {
class IObject;
}

namespace vorn::mox2::io {

// Precision a writer is asked for; lower ones leave fields out.
inline constexpr std::int32_t StatePrecisionLowest = 0;
inline constexpr std::int32_t StatePrecisionLow = 1;
inline constexpr std::int32_t StatePrecisionGhost = 2;
inline constexpr std::int32_t StatePrecisionFull = 3;

// A client's baseline: 1024 bytes in 16-bit units and a cursor in units.
// A block of R units fits while cursor + R <= 512.
struct BaseLineData {
    static constexpr int kUnits = 512;
    std::uint8_t m_data[1024] = {};
    std::uint16_t m_cursor = 0;

    bool hasRoom(int units) const { return units >= 0 && int(m_cursor) + units <= kUnits; }
    // The block at the cursor, or null without room for `units`; the cursor
    // moves past it.
    std::uint8_t* takeBlock(int units)
    {
        if (!hasRoom(units))
            return nullptr;
        std::uint8_t* block = m_data + 2 * m_cursor;
        m_cursor = static_cast<std::uint16_t>(m_cursor + units);
        return block;
    }
};
static_assert(sizeof(BaseLineData) == 1026);

enum StateMaskOp : std::int32_t {
    SMOCopy = 0,
    SMOOr = 1,
    SMOAndNot = 2,
    SMOAnd = 3,
};

// One field mask per property of a descriptor, in property order.
struct NetworkableStateMask {
    static constexpr int kWords = 12;
    std::uint32_t m_mask[kWords] = {};
    std::int32_t m_count = 0;

    NetworkableStateMask() = default;
    NetworkableStateMask(const NetworkableStateMask&) = default;
    NetworkableStateMask& operator=(const NetworkableStateMask&) = default;

    void clear(int count, unsigned value);
    // On all twelve words; the count stays. Unknown ops change nothing.
    void doOperation(const NetworkableStateMask& other, StateMaskOp op);
    // Whether any word after the first has a bit: most descriptors have
    // one property, so nearly never.
    bool anyAfterFirst() const
    {
        std::uint32_t later = 0;
        for (int word = 1; word < kWords; ++word)
            later |= m_mask[word];
        return later != 0;
    }

    // "NetworkableStateMask", made by the network module's init.
    static IMemoryPool* mMemoryPool;
    static void initMemory();
};
static_assert(sizeof(NetworkableStateMask) == 52);

// Console forms of a prediction mode: exact words, anything else is PMNone.
std::ostream& operator<<(std::ostream& out, PredictionMode mode);
std::istream& operator>>(std::istream& in, PredictionMode& mode);

} // namespace vorn::mox2::io

namespace vorn::mox2::world {

// 39000 to 39002 and 39015 come with the world's object services, 39004 with
// the spring and 39011 with the engine.
inline constexpr unsigned CID_QZSoldierNetworkable = 39003;
inline constexpr unsigned CID_ItemNetworkable = 39005;
inline constexpr unsigned CID_KitNetworkable = 39006;
inline constexpr unsigned CID_PlayerControlObjectNetworkable = 39007;
inline constexpr unsigned CID_ProjectileNetworkable = 39008;
inline constexpr unsigned CID_FireArmsNetworkable = 39009;
inline constexpr unsigned CID_ControlPointNetworkable = 39010;
inline constexpr unsigned CID_WinchNetworkable = 39016;
inline constexpr unsigned CID_WireLinkNetworkable = 39017;
inline constexpr unsigned CID_HookNetworkable = 39018;

inline constexpr int kNetworkableHistorySize = 16;
// One history block of the "Networkable" pool, 256 per chunk.
inline constexpr int kNetworkableBlockSize = 2368;

class NetworkableBase : public io::INetworkable {
public:
    unsigned getGhostStateMask() const override { return 0xFFFFFFFFu; }
    bool getBaseLine(io::BaseLineData&) override { return true; }

    // "Networkable", made by the networkables module's init.
    static IMemoryPool* mUpdateMemoryPool;
    static void initMemory();

    std::uint16_t m_networkId = 0;
    io::INetworkableInfo* m_networkableInfo = nullptr;
    bool m_present = true;
    // Below 0 static, 0 scopable and not announced, above 0 announced.
    float m_priority = 1.0f;
    bool m_applySuppression = true;
    io::INetworkableObject* m_networkableObject = nullptr;
    bool m_firstUpdate = true;
    std::int32_t m_historyCount = 0;
    std::int32_t m_newestIndex = 0;
    std::int32_t m_oldestIndex = 0;

protected:
    // Sampling: the newest index moves on; answers the record to fill.
    int advanceSampleIndex();
    int previousIndex() const { return (m_newestIndex + kNetworkableHistorySize - 1) % kNetworkableHistorySize; }
    // Reading, steps 1 to 3: the first update and `forceReset` make a reset;
    // answers the new record's index and, in `copyFrom`, the record it starts
    // as a copy of (-1 for none).
    int openRecord(bool reset, bool forceReset, int& copyFrom);
};

class NetworkableObjectBase : public io::INetworkableObject {
public:
    std::int32_t m_owningPlayerId = -1;
    IObject* m_owner = nullptr;
    // 1 extrapolated, 2 interpolated by the last predict.
    std::int32_t m_predictionState = -1;
};

// The owner of a networkable (through its object link), or null.
IObject* getNetworkableOwner(const io::INetworkable* networkable);
// The registry's view of a networkable; null for one of another make.
NetworkableBase* asNetworkableBase(io::INetworkable* networkable);
const NetworkableBase* asNetworkableBase(const io::INetworkable* networkable);

// One cast remembered: the same address with the same dynamic type casts
// to the same place, so only another address or type is cast anew (a
// dynamic_cast is hundreds of instructions; some are asked for each packet).
template <class To, class From>
class CastMemo {
public:
    To* operator()(From* from)
    {
        if (!from)
            return nullptr;
        const std::type_info* type = &typeid(*from);
        if (from != m_from || type != m_type) {
            m_from = from;
            m_type = type;
            m_to = dynamic_cast<To*>(from);
        }
        return m_to;
    }

private:
    From* m_from = nullptr;
    const std::type_info* m_type = nullptr;
    To* m_to = nullptr;
};

// The faces of a networkable bound to a world object: itself for IBase and
// INetworkable, its object face for INetworkableObject.
inline IBase* queryNetworkableFaces(NetworkableBase* networkable, NetworkableObjectBase* face, unsigned iid)
{
    if (iid == IID_IBase || iid == io::IID_INetworkable)
        return networkable;
    if (iid == io::IID_INetworkableObject)
        return face;
    return nullptr;
}

// Whether the object's flag word marks it destroyed (null is not).
bool objectDestroyed(const IObject* object);
// A raised stream error is cleared and answered as false. Inline: every
// record written ends here.
inline bool finishNetworkableWrite(io::BitStream& stream)
{
    if (!stream.hasError())
        return true;
    stream.clearError();
    return false;
}
// Whether the stream raised an error; the error is cleared.
bool takeStreamError(io::BitStream& stream);

// Whether the registry asks receivers to store the precise clock as well.
bool networkDebugStatsEnabled();
double networkDebugClock();
// Whether the server is reading a client's record of its own object.
bool readingClientReport();
// The serial of the server's packet-writing pass under way, 0 outside one.
std::uint64_t sendPassSerial();

// A kind bound to a world object with 16 records of `Update` (no pointers:
// plain data that fits the pool block). `Update` has `float time` and
// `double exactTime`. A kind whose init failed stays inert: sampling and
// reading do nothing and the writer answers false.
template <typename Update>
class HistoryNetworkable : public RefCounted<NetworkableBase>, public NetworkableObjectBase {
    static_assert(std::is_trivially_copyable_v<Update>, "history records are plain data");
    static_assert(kNetworkableHistorySize * sizeof(Update) <= kNetworkableBlockSize,
                  "16 records fit one pool block");

public:
    ~HistoryNetworkable() override
    {
        if (m_history && mUpdateMemoryPool)
            mUpdateMemoryPool->free(m_history);
    }

    // One count for both faces.
    int addRef() override { return RefCounted<NetworkableBase>::addRef(); }
    int release() override { return RefCounted<NetworkableBase>::release(); }
    IBase* queryInterface(unsigned iid) const override
    {
        auto* self = const_cast<HistoryNetworkable*>(this);
        return queryNetworkableFaces(self, self, iid);
    }

    bool init(void* object) override
    {
        m_owner = static_cast<IObject*>(object);
        m_networkableObject = this;
        if (!m_history && mUpdateMemoryPool)
            m_history = static_cast<Update*>(mUpdateMemoryPool->alloc(kNetworkableBlockSize));
        if (!m_history)
            return false;
        for (int i = 0; i < kNetworkableHistorySize; ++i)
            new (&m_history[i]) Update();
        return true;
    }

    void updateStateMask(unsigned* mask) override
    {
        if (!m_history || !mask || objectDestroyed(m_owner))
            return;
        const int index = advanceSampleIndex();
        sample(m_history[index]);
        compare(m_history[previousIndex()], m_history[index], *mask);
        takeReportedChanges(*mask);
    }

    bool getNetUpdate(io::BitStream& stream, io::BaseLineData* baseline, unsigned mask, int precision) override
    {
        if (!m_history)
            return false;
        const bool written = writeRecord(stream, m_history[m_newestIndex], baseline, mask, precision);
        return finishNetworkableWrite(stream) && written;
    }

    void setNetUpdate(io::BitStream& stream, float time, bool reset, io::BaseLineData* baseline) override
    {
        if (!m_history)
            return;
        const bool report = readingClientReport();
        Update sampled;
        if (report)
            sampled = m_history[m_newestIndex];
        int copyFrom = -1;
        const int index = openRecord(reset, resetsOnUsePhysics() && usesPhysicsPrediction(), copyFrom);
        Update& record = m_history[index];
        if (copyFrom >= 0)
            record = m_history[copyFrom];
        record.time = time;
        if (networkDebugStatsEnabled())
            record.exactTime = networkDebugClock();
        readRecord(stream, record, baseline);
        if (report)
            noteReportedChanges(sampled, record);
    }

    bool isInert() const { return m_history == nullptr; }
    const Update& record(int index) const { return m_history[index]; }

protected:
    // Samples the owner into `now`.
    virtual void sample(Update& now) = 0;
    // ORs the bits of the fields that differ into mask.
    virtual void compare(const Update& previous, const Update& now, unsigned& mask) = 0;
    // Writes the mask and the flagged fields of `newest`; false stops at once.
    virtual bool writeRecord(io::BitStream& stream, const Update& newest, io::BaseLineData* baseline,
                             unsigned mask, int precision) = 0;
    // Reads the mask and the flagged fields into `record` and applies them.
    virtual void readRecord(io::BitStream& stream, Update& record, io::BaseLineData* baseline) = 0;
    // The kinds whose every received update is a reset under "PMUsePhysics".
    virtual bool resetsOnUsePhysics() const { return false; }

    // Decodes a received record aside into `decoded` (from the newest record,
    // or the first on a reset) and stores it as the newest. One that
    // `readFinite` marks not finite after the read is dropped whole and the
    // history stays as it was. `resets` says whether the record is a reset.
    // Answers false where nothing is to be applied: dropped, or the stream ran
    // short (the record is kept); the stream's error is cleared either way.
    bool receiveAside(io::BitStream& stream, float time, bool reset, bool physics, io::BaseLineData* baseline,
                      const bool& readFinite, Update& decoded, bool& resets)
    {
        resets = reset || m_firstUpdate || physics || m_historyCount == 0;
        decoded = resets ? m_history[0] : m_history[m_newestIndex];
        readRecord(stream, decoded, baseline);
        const bool streamFailed = takeStreamError(stream);
        if (!readFinite)
            return false;
        if (readingClientReport())
            noteReportedChanges(m_history[m_newestIndex], decoded);
        int copyFrom = -1;
        const int index = openRecord(reset, physics, copyFrom);
        decoded.time = time;
        decoded.exactTime = networkDebugStatsEnabled() ? networkDebugClock() : 0.0;
        m_history[index] = decoded;
        return !streamFailed;
    }

    bool usesPhysicsPrediction() const
    {
        return m_networkableInfo && m_networkableInfo->getPredictionMode() == io::PMUsePhysics;
    }

    // A client's record of its own object, read on the server, becomes the
    // ring's newest: the next sample is compared with it, not with what the
    // other clients were sent, and would find nothing changed. So the fields
    // in which it differs from the server's last sample (`sampled`) are
    // flagged with the next sample.
    void noteReportedChanges(const Update& sampled, const Update& reported)
    {
        compare(sampled, reported, m_reportedChanges);
    }
    void takeReportedChanges(unsigned& mask)
    {
        mask |= m_reportedChanges;
        m_reportedChanges = 0;
    }

    Update* m_history = nullptr;
    unsigned m_reportedChanges = 0;
};

// A kind's class factory is ClassFactory<Kind, NetworkableBase>::create.

} // namespace vorn::mox2::world
