#pragma once
// The networkables of a winch, its hook and its wire links. The server
// decides; a receiver takes the rope state, the links' places and whether
// a hook is held, and a client's report of its own winch only the rope's
// motion. A winch entry carries up to 20 links with their offsets,
// more than a pool block of 16 holds, so the winch keeps its own history.

#include <array>
#include <cstdint>

#include "core/classes/ClassFactory.h"
#include "engine/WorldObjTemplTarvish/Winch.h"
#include "net/replication/Networkable.h"

namespace vorn::mox2::world {

struct WinchUpdate {
    float time = 0.0f;
    double exactTime = 0.0;
    bool dropping = false;
    float ropeLength = 0.0f;
    float hookUpTimer = 0.0f;
    std::int32_t activeLinkCount = 0;
    std::int32_t ropeDelayCounter = 0;
    std::uint16_t towedId = 0xFFFF;
    std::array<std::uint16_t, kMaxWinchLinks> linkIds{};
    std::array<Vec3, kMaxWinchLinks> offsets{};
};

class WinchNetworkable : public RefCounted<NetworkableBase>, public NetworkableObjectBase {
public:
    static constexpr unsigned kMaskBits = 8;
    static constexpr unsigned kRopeLength = 0x01;
    static constexpr unsigned kHookUpTimer = 0x02;
    static constexpr unsigned kLinkIds = 0x04;
    static constexpr unsigned kOffsets = 0x08;
    static constexpr unsigned kLinkCount = 0x10;
    static constexpr unsigned kDelay = 0x20;
    static constexpr unsigned kDropping = 0x40;
    static constexpr unsigned kTowed = 0x80;
    static constexpr int kFractionBits = 7;
    static constexpr float kOffsetPrecision = 0.01f;
    static constexpr std::uint16_t kNoTowed = 0xFFFF;

    static IBase* create(unsigned iid, IBase* outer)
    {
        return ClassFactory<WinchNetworkable, NetworkableBase>::create(iid, outer);
    }
    // Bits of the link count: the smallest n with 2^n - 1 >= links + 1.
    static int countBits(int links);

    int addRef() override { return RefCounted<NetworkableBase>::addRef(); }
    int release() override { return RefCounted<NetworkableBase>::release(); }
    IBase* queryInterface(unsigned iid) const override
    {
        auto* self = const_cast<WinchNetworkable*>(this);
        return queryNetworkableFaces(self, self, iid);
    }

    // Fails for an object that is not a winch.
    bool init(void* object) override;
    unsigned getGhostStateMask() const override { return 0; }
    void updateStateMask(unsigned* mask) override;
    bool getNetUpdate(io::BitStream& stream, io::BaseLineData* baseline, unsigned mask, int precision) override;
    void setNetUpdate(io::BitStream& stream, float time, bool reset, io::BaseLineData* baseline) override;
    int getMinimumBitSize() const override { return 11; }
    void predict(float) override {}

    const WinchUpdate& record(int index) const { return m_history[std::size_t(index)]; }
    bool isInert() const { return m_winch == nullptr; }

private:
    void sample(WinchUpdate& now) const;
    // False where the record cannot be read whole.
    bool readRecord(io::BitStream& stream, WinchUpdate& record, unsigned& mask) const;
    void apply(const WinchUpdate& record, unsigned mask, bool full);
    // A client's report keeps what the server owns: the links, their
    // offsets and count, and the towed object.
    void keepServersOwn(WinchUpdate& record, unsigned& mask) const;
    static unsigned changedFields(const WinchUpdate& previous, const WinchUpdate& now);

    Winch* m_winch = nullptr;
    std::array<WinchUpdate, kNetworkableHistorySize> m_history{};
    // Fields a client's report changed, flagged with the next sample.
    unsigned m_reportedChanges = 0;
};

struct HookUpdate {
    float time = 0.0f;
    double exactTime = 0.0;
    bool hooked = false;
    bool releaseRequested = false;
};

class HookNetworkable : public HistoryNetworkable<HookUpdate> {
public:
    static constexpr unsigned kMaskBits = 7;
    static constexpr unsigned kHooked = 0x20;
    static constexpr unsigned kRelease = 0x40;

    static IBase* create(unsigned iid, IBase* outer)
    {
        return ClassFactory<HookNetworkable, NetworkableBase>::create(iid, outer);
    }
    bool init(void* object) override;
    void setNetUpdate(io::BitStream& stream, float time, bool reset, io::BaseLineData* baseline) override;
    int getMinimumBitSize() const override { return 3; }
    void predict(float) override {}

protected:
    void sample(HookUpdate& now) override;
    void compare(const HookUpdate& previous, const HookUpdate& now, unsigned& mask) override;
    bool writeRecord(io::BitStream& stream, const HookUpdate& newest, io::BaseLineData*, unsigned mask,
                     int) override;
    void readRecord(io::BitStream& stream, HookUpdate& record, io::BaseLineData*) override;

private:
    Hook* hook() const { return dynamic_cast<Hook*>(m_owner); }
    unsigned m_lastReadMask = 0;
    const bool m_alwaysFinite = true;
};

struct WireLinkUpdate {
    float time = 0.0f;
    double exactTime = 0.0;
    std::uint16_t rootNetworkId = 0;
    bool active = false;
    Vec3 rotation;
    Vec3 relativePosition;
};

class WireLinkNetworkable : public HistoryNetworkable<WireLinkUpdate> {
public:
    static constexpr unsigned kMaskBits = 4;
    static constexpr unsigned kRootId = 0x01;
    static constexpr unsigned kActive = 0x02;
    static constexpr unsigned kPosition = 0x04;
    static constexpr unsigned kRotation = 0x08;
    static constexpr float kPrecision = 0.01f;

    static IBase* create(unsigned iid, IBase* outer)
    {
        return ClassFactory<WireLinkNetworkable, NetworkableBase>::create(iid, outer);
    }
    bool init(void* object) override;
    void setNetUpdate(io::BitStream& stream, float time, bool reset, io::BaseLineData* baseline) override;
    int getMinimumBitSize() const override { return 2; }
    void predict(float) override;

protected:
    void sample(WireLinkUpdate& now) override;
    void compare(const WireLinkUpdate& previous, const WireLinkUpdate& now, unsigned& mask) override;
    bool writeRecord(io::BitStream& stream, const WireLinkUpdate& newest, io::BaseLineData*, unsigned mask,
                     int) override;
    void readRecord(io::BitStream& stream, WireLinkUpdate& record, io::BaseLineData*) override;

private:
    WireLink* link() const { return dynamic_cast<WireLink*>(m_owner); }
    void takePlace(WireLink& l, const WireLinkUpdate& record, bool rotation);
    unsigned m_lastReadMask = 0;
    // False when the last record read put a link at a non-finite place.
    bool m_readFinite = true;
};

// The network id of an object's networkable; 0 without one.
std::uint16_t networkIdOf(const IObject* object);

} // namespace vorn::mox2::world
