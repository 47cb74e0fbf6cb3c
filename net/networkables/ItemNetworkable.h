#pragma once
// The networkables of items and kits lying in the world or carried:
// position, owner, enabled state and team, and for items the item type. A
// received update is applied at once; nothing is predicted. A kit sends its
// owner and team in short fields that refuse values outside them. A
// client's report of its vehicle sets nothing of them.

#include <cstdint>

#include "core/classes/ClassFactory.h"
#include "core/math/Vec.h"
#include "net/replication/Networkable.h"

namespace vorn::mox2::world {

class IItemFace;

struct ItemUpdate {
    float time = 0.0f;
    double exactTime = 0.0;
    Vec3 position;
    std::int32_t ownerId = 0;
    std::int32_t itemType = 0;
    bool enabled = false;
    std::int32_t team = 0;
};

// What items and kits share; the kind gives the wire form of the fields.
class ItemNetworkableBase : public HistoryNetworkable<ItemUpdate> {
public:
    using UPDATE = ItemUpdate;

    bool init(void* object) override;
    // A destroyed item is sampled too.
    void updateStateMask(unsigned* mask) override;
    void setNetUpdate(io::BitStream& stream, float time, bool reset, io::BaseLineData* baseline) override;
    void predict(float) override {}

protected:
    // The kind's mask width and bit of each field; 0 for a field it does
    // not send. The fields go in this order.
    struct FieldBits {
        unsigned maskBits, position, owner, itemType, enabled, team;
    };
    virtual FieldBits fieldBits() const = 0;
    // The kind's form of the owner id and of the team.
    virtual void writeId(io::BitStream& stream, std::int32_t value, bool team) = 0;
    virtual std::int32_t readId(io::BitStream& stream, bool team) = 0;

    void sample(UPDATE& now) override;
    void compare(const UPDATE& previous, const UPDATE& now, unsigned& mask) override;
    bool writeRecord(io::BitStream& stream, const UPDATE& newest, io::BaseLineData* baseline, unsigned mask,
                     int precision) override;
    void readRecord(io::BitStream& stream, UPDATE& record, io::BaseLineData* baseline) override;
    bool resetsOnUsePhysics() const override { return true; }
    IItemFace* item() const;

    unsigned m_lastReadMask = 0;
    bool m_lastReadFinite = true;
};

class ItemNetworkable : public ItemNetworkableBase {
public:
    static constexpr unsigned kMaskBits = 5;
    static constexpr unsigned kPosition = 0x01;
    static constexpr unsigned kOwner = 0x02;
    static constexpr unsigned kItemType = 0x04;
    static constexpr unsigned kEnabled = 0x08;
    static constexpr unsigned kTeam = 0x10;

    static IBase* create(unsigned iid, IBase* outer)
    {
        return ClassFactory<ItemNetworkable, NetworkableBase>::create(iid, outer);
    }

    int getMinimumBitSize() const override { return 6; }

protected:
    FieldBits fieldBits() const override { return {kMaskBits, kPosition, kOwner, kItemType, kEnabled, kTeam}; }
    // Both in 32 raw bits.
    void writeId(io::BitStream& stream, std::int32_t value, bool team) override;
    std::int32_t readId(io::BitStream& stream, bool team) override;
};

class KitNetworkable : public ItemNetworkableBase {
public:
    static constexpr unsigned kMaskBits = 4;
    static constexpr unsigned kPosition = 0x01;
    static constexpr unsigned kOwner = 0x02;
    static constexpr unsigned kEnabled = 0x04;
    static constexpr unsigned kTeam = 0x08;
    // Sent as value + 1: owners -1..255 in 9 bits, teams -1..7 in 4 bits.
    static constexpr int kOwnerBits = 9;
    static constexpr int kTeamBits = 4;
    static constexpr int kMaxOwnerId = 255;
    static constexpr int kMaxTeam = 7;

    static IBase* create(unsigned iid, IBase* outer)
    {
        return ClassFactory<KitNetworkable, NetworkableBase>::create(iid, outer);
    }

    int getMinimumBitSize() const override { return 8; }

protected:
    FieldBits fieldBits() const override { return {kMaskBits, kPosition, kOwner, 0, kEnabled, kTeam}; }
    // value + 1; a value outside -1..its maximum fails the record.
    void writeId(io::BitStream& stream, std::int32_t value, bool team) override;
    std::int32_t readId(io::BitStream& stream, bool team) override;
};

} // namespace vorn::mox2::world
