#pragma once
// The ghost section of the game packet: one ghost per networked object a
// client is to know, each with the state bits the client has not yet got
// and a replication priority. Every packet carries, after the state of the
// object the client's own player controls, the removal notices lost before
// and then the changed ghosts of highest accumulated priority. A lost
// packet flags again the bits it carried that have not been sent since, and
// queues its removal notices again.

#include <array>
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <queue>
#include <set>
#include <utility>
#include <vector>

#include "core/memory/IMemoryPool.h"
#include "core/math/Mat4.h"
#include "net/connection/ChangedState.h"
#include "net/connection/DueGhostHeap.h"
#include "net/connection/PlayerAction.h"
#include "net/connection/ScopeList.h"
#include "net/connection/StreamManager.h"
#include "net/replication/Networkable.h"
#include "net/replication/NetworkManager.h"

namespace vorn::mox2 {
class IFont;
namespace world {
class IObject;
}
} // namespace vorn::mox2

namespace vorn::qz {

// What the network library reads of a client's player record beyond its
// action buffer; the game's player record implements it.
class INetClientPlayer : public INetPlayer {
public:
    // The object the player controls (vehicle or soldier), or null.
    virtual mox2::world::IObject* getVehicle() = 0;
    virtual mox2::world::IObject* getDefaultCamera() = 0;
    virtual bool isAlive() const = 0;
    virtual bool isRemote() const = 0;
    virtual void setPing(int milliseconds) = 0;

protected:
    ~INetClientPlayer() = default;
};

// The network id of an object's networkable; 0 without one.
uint16_t objectNetworkId(const mox2::world::IObject* object);

enum GhostAction : uint32_t {
    GhostActionNone = 0,
    GhostActionUpdate = 1,
    GhostActionInvalid = 2,
    GhostActionRemove = 3,
};

// One line a ghost: the bits not yet sent and what the record writer reads.
// Its action and flags are bits of its manager by ghost id, so that the
// relevance pass, the update and the mask hand-over's due check read no ghost.
// The first word of its bits gathers apart, by network id, until the ghost
// is written (GhostManager::stateMask gives the whole mask).
struct alignas(64) GhostObject {
    mox2::io::NetworkableStateMask m_stateMask;
    uint16_t m_ghostId = 0;
    uint16_t m_networkId = 0;
    mox2::io::NetworkableDescriptor* m_descriptor = nullptr;

    static mox2::IMemoryPool* mMemoryPool;
};
static_assert(sizeof(GhostObject) == 64);

class GhostManager : public StreamManagerBase {
public:
    static constexpr int kGhostIds = 1023;
    static constexpr int kHeaderBits = 41;
    static constexpr int kTriesPerPacket = 40;
    static constexpr int kMaxRecords = 255;
    static constexpr unsigned kMaxStateBits = 2047;
    static constexpr unsigned kMaxControlBits = 4095;
    static constexpr float kTopPriority = 10000.0f;
    static constexpr float kStaticScopePriority = 255.0f;
    static constexpr int kBaselineSlots = 8;

    // A sent record: 12 bytes, kept in its packet's array (no link: the
    // array is walked in order). Nearly every descriptor has one property,
    // so the mask's first word is kept here and any later words up to the
    // last set one in the packet's own list of words.
    struct GhostSaveBufferEntry {
        uint8_t m_action = GhostActionNone;
        uint8_t m_moreWords = 0; // words after the first, from m_firstMore on
        uint16_t m_ghostId = 0;
        uint16_t m_networkId = 0;
        uint16_t m_firstMore = 0;
        uint32_t m_firstWord = 0;

        static mox2::IMemoryPool* mMemoryPool;
    };
    static_assert(sizeof(GhostSaveBufferEntry) == 12);

    // A sent packet's records. Entries are reused with their arrays, so a
    // packet's records cost no allocation once the first few are made.
    struct SaveListEntry {
        std::vector<GhostSaveBufferEntry> m_records;
        // The mask words of its records after their first.
        std::vector<uint32_t> m_moreWords;
        uint16_t m_controlObjectId = 0;
        int32_t m_lastAppliedAction = 0;
        int32_t m_baselineThisPacket = 0;
        // Only a packet that carried the control state acknowledges a slot.
        bool m_hasControlState = false;

        static mox2::IMemoryPool* mMemoryPool;
    };

    struct ResendQueueEntry {
        uint32_t m_action = GhostActionRemove;
        uint32_t m_networkId = 0;
    };

    GhostManager();
    ~GhostManager() override;
    GhostManager(const GhostManager&) = delete;
    GhostManager& operator=(const GhostManager&) = delete;

    bool processReceivedPacket(mox2::io::BitStream* stream) override;
    void handlePacketStatus(PacketStatus& status, bool& delivered) override;
    int transmit(mox2::io::BitStream* stream, PacketStatus& status, unsigned maxBytes) override;

    // Scope and state, as the game server decides them.
    void ghostObject(mox2::io::NetworkableDescriptor* descriptor, float priority, bool keepHigher);
    // ghostObject for each of the scope pass's objects, in the list's order;
    // the list is the manager's own, filled by the caller and emptied here.
    // The known ghosts' table entries and priorities are asked for first.
    using ScopeList = vorn::qz::ScopeList;
    ScopeList& scopeList() { return m_scopeList; }
    void ghostScopeList(bool keepHigher) { ghostScopeList(m_scopeList, keepHigher); }
    // The same for a list of the caller's own, emptied here: one list for
    // every client stays in the cache, where each client's own would not.
    void ghostScopeList(ScopeList& list, bool keepHigher);
    // The same for the first `count` entries of an array of the caller's,
    // which keeps them (the entries' `entry` is overwritten).
    void ghostScopeList(ScopeEntry* entries, std::size_t count, bool keepHigher);
    void removeGhostObject(mox2::io::NetworkableDescriptor* descriptor);
    void removeGhostObject(GhostObject* ghost);
    void resetGhostStates();
    void updateStateMasks(
        const std::vector<std::pair<const mox2::io::NetworkableDescriptor*, mox2::io::NetworkableStateMask>>& changes);
    // The same by network id: the pass over every client reads no descriptor.
    void updateStateMasks(const std::vector<std::pair<uint16_t, mox2::io::NetworkableStateMask>>& changes);
    // The same from a pass's compact list, as the game server keeps it.
    void updateStateMasks(const ChangedStates& changes);
    void addGhostable(unsigned short networkId);
    bool removeGhostable(unsigned short networkId);
    void update(unsigned tick);
    void reset();
    void setPlayer(INetClientPlayer* player) { m_player = player; }
    // The client acknowledged the world database: its own controlled
    // object's records are applied from now on.
    void setClientReady(bool ready) { m_clientReady = ready; }
    void renderPriorities(mox2::IFont* font, mox2::Mat4& view, float threshold);
    static void initMemoryPools();
    void printStateMask(mox2::io::NetworkableStateMask&) {}

    // The controlled object's state.
    bool updatePlayerControlObject(INetClientPlayer* player, int counter);
    bool writeControlObjectState(mox2::io::BitStream* stream);
    bool readControlObjectState(mox2::io::BitStream* stream);
    void raiseSpecialEvent() { m_specialEventFlag = true; }
    // Deltas sent after each full record of the controlled object; one count
    // for every client.
    static uint32_t m_numDeltasPerBaseLine;

    // Views for the game server, the tests and the benchmark.
    GhostObject* findGhost(uint16_t networkId) const;
    GhostObject* findGhostById(uint16_t ghostId) const;
    std::size_t ghostCount() const { return m_ghostCount; }
    std::size_t savedPackets() const { return m_saveList.size(); }
    std::size_t resendQueueSize() const { return m_resendQueue.size(); }
    unsigned updateTick() const { return m_updateTick; }
    double updateTime() const { return m_updateTime; }
    int ackedBaseline() const { return m_ackedBaseline; }
    int lastBaselineSlot() const { return m_lastBaselineSlot; }
    int deltasLeft() const { return m_deltasLeft; }
    uint16_t controlObjectId() const { return m_controlObjectId; }
    float highestPriority() const { return m_highestPriority; }
    float lowestPriority() const { return m_lowestPriority; }
    const mox2::io::BaseLineData& baseline(int slot) const { return m_baselines[slot & 7]; }
    // A ghost's priority and the priority it gathered since it was last sent.
    float priority(const GhostObject& ghost) const { return m_priority[ghost.m_ghostId].current; }
    float accumulatedPriority(const GhostObject& ghost) const { return m_priority[ghost.m_ghostId].gathered; }
    GhostAction state(const GhostObject& ghost) const
    {
        return bitOf(m_removing, ghost.m_ghostId) ? GhostActionRemove : GhostActionUpdate;
    }
    bool isStatic(const GhostObject& ghost) const { return bitOf(m_static, ghost.m_ghostId); }
    bool isGhostable(const GhostObject& ghost) const { return bitOf(m_ghostableBits, ghost.m_ghostId); }
    // A ghost's state bits not yet sent, with the first word gathered apart.
    mox2::io::NetworkableStateMask stateMask(const GhostObject& ghost) const;

private:
    uint16_t assignGhostId();
    bool sendData(mox2::io::BitStream& stream, GhostAction action, GhostObject* ghost, bool isNew);
    // The usual try: an update of a ghost whose own line holds no bits, so
    // that its mask is the first word beside its table entry. Written from
    // the descriptor column and the table alone; the ghost's line is not
    // read. Anything else goes on to sendData.
    bool sendUpdate(mox2::io::BitStream& stream, uint16_t id);
    // An update's action, network id, creation flag and length place holder.
    static constexpr int kUpdateHeadBits = 30;
    // An update's framing once its head is worked out: the room check, the
    // head, the fields of the mask, the length over its place holder. False,
    // the stream as it was, where the record does not go in.
    static bool writeUpdate(mox2::io::BitStream& stream, const mox2::io::NetworkManager& manager,
                            const mox2::io::NetworkableDescriptor& descriptor, unsigned head,
                            const mox2::io::NetworkableStateMask& mask);
    // A record of any action in any stream state, through writeData.
    bool sendAnyRecord(mox2::io::BitStream& stream, GhostAction action, GhostObject* ghost, bool isNew);
    // A record written: kept for the packet's notice, the ghost's bits cleared.
    void noteSent(GhostAction action, GhostObject* ghost);
    bool sendRemoval(mox2::io::BitStream& stream, uint16_t networkId);
    bool writeData(mox2::io::BitStream& stream, GhostAction action, uint16_t networkId, GhostObject* ghost,
                   bool isNew);
    void appendRecord(GhostAction action, uint16_t ghostId, uint16_t networkId,
                      const mox2::io::NetworkableStateMask& mask);
    bool readData(mox2::io::BitStream& stream);
    void removeOldGhosts(bool force);
    void deleteGhost(GhostObject* ghost);
    void freeSaveEntry(SaveListEntry* entry);
    SaveListEntry* newSaveEntry();
    // Whether a client's record for this id may change the server's object.
    bool appliesToOwnObject(uint16_t networkId) const;
    void writeHeaderAndKeep(mox2::io::BitStream& stream, bool control);

    int32_t m_recordsThisPacket = 0;
    // The due ghosts by id, keyed by their accumulated priority as it stands
    // while they wait: it changes only when one is sent, after it left the heap.
    DueGhostHeap m_sendHeap;
    SaveListEntry* m_currentSaveEntry = nullptr;
    // Ghosts by network id, as one more than the ghost id (0: none), in
    // pages of 256 ids made on first use: the relevance walk and the
    // changed-state pass look ghosts up per object and per client every
    // frame, and two bytes an id touch a quarter of the lines pointers did.
    // Beside each id lies the first word of its ghost's bits not yet sent:
    // nearly every change is that one word, and the hand-over ors it in
    // here, a few lines a client, instead of into each ghost's own line.
    class GhostIdsByNetworkId {
    public:
        uint16_t find(uint16_t networkId) const
        {
            const Page* page = m_pages[networkId >> 8].get();
            return page ? page->ids[networkId & 0xFFu] : 0;
        }
        const uint16_t* slot(uint16_t networkId) const
        {
            const Page* page = m_pages[networkId >> 8].get();
            return page ? &page->ids[networkId & 0xFFu] : nullptr;
        }
        // The first mask word kept beside the id (null without a page), and
        // the id's entry.
        uint32_t* firstWord(uint16_t networkId, uint16_t& entry) const
        {
            Page* page = m_pages[networkId >> 8].get();
            entry = page ? page->ids[networkId & 0xFFu] : 0;
            return page ? &page->words[networkId & 0xFFu] : nullptr;
        }
        // The entries and words of the page of ids page * 256 on (null
        // without one), as the hand-over walks a run of one page.
        uint16_t* pageIds(uint32_t page, uint32_t*& words) const
        {
            Page* found = m_pages[page & 0xFFu].get();
            words = found ? found->words.data() : nullptr;
            return found ? found->ids.data() : nullptr;
        }
        // Asks for the id's entry, to be read.
        void prefetchEntry(uint16_t networkId) const
        {
            if (const Page* page = m_pages[networkId >> 8].get())
                __builtin_prefetch(&page->ids[networkId & 0xFFu]);
        }
        // Asks for the id's entry and word, to be written.
        void prefetch(uint16_t networkId) const
        {
            if (Page* page = m_pages[networkId >> 8].get()) {
                __builtin_prefetch(&page->ids[networkId & 0xFFu]);
                __builtin_prefetch(&page->words[networkId & 0xFFu], 1);
            }
        }
        // 0 takes the id out; it makes no page of its own. The word is 0
        // after either.
        void set(uint16_t networkId, uint16_t value)
        {
            std::unique_ptr<Page>& page = m_pages[networkId >> 8];
            if (!page) {
                if (!value)
                    return;
                page = std::make_unique<Page>();
            }
            page->ids[networkId & 0xFFu] = value;
            page->words[networkId & 0xFFu] = 0;
        }
        void clear()
        {
            for (std::unique_ptr<Page>& page : m_pages)
                page.reset();
        }

    private:
        struct Page {
            std::array<uint16_t, 256> ids{};
            std::array<uint32_t, 256> words{};
        };
        std::array<std::unique_ptr<Page>, 256> m_pages;
    };
    GhostIdsByNetworkId m_ghostsByNetworkId;
    // Ghosts by ghost id, one line each, in one array of the manager's own;
    // walked in ascending id order through the bits of the ids in use, so
    // that a walk visits only the ghosts there are.
    std::unique_ptr<GhostObject[]> m_ghosts;
    // A ghost's priority and the priority it gathered, by ghost id, apart
    // from the ghosts (which lie far apart) and side by side: the update
    // reads both for every due ghost.
    struct Priority {
        float current = 0.0f;
        float gathered = 0.0f;
    };
    std::array<Priority, kGhostIds> m_priority{};
    static constexpr int kIdWords = (kGhostIds + 63) / 64;
    using IdBits = std::array<uint64_t, kIdWords>;
    IdBits m_idsInUse{};
    // A ghost's state and flags by ghost id: being removed (its action is a
    // removal, else an update), static, ghostable, and with state bits not
    // yet sent. A ghost is due when ghostable and removed or with bits.
    IdBits m_removing{};
    IdBits m_static{};
    IdBits m_ghostableBits{};
    IdBits m_withBits{};
    // Ghosts whose own line may hold state bits (a new ghost's, a lost
    // packet's, a try that did not fit, a change's later words). Without it
    // a ghost's bits are all in its first word beside its table entry.
    IdBits m_lineBits{};
    // A ghost's descriptor by ghost id, as its line holds it: a try reads
    // eight ghosts a line here instead of each ghost's own line.
    std::unique_ptr<mox2::io::NetworkableDescriptor*[]> m_descriptors;
    static bool bitOf(const IdBits& bits, uint16_t id) { return (bits[id / 64] >> (id % 64)) & 1u; }
    static void setBitOf(IdBits& bits, uint16_t id, bool on)
    {
        const uint64_t bit = uint64_t{1} << (id % 64);
        bits[id / 64] = on ? bits[id / 64] | bit : bits[id / 64] & ~bit;
    }
    // The id of a ghost of this manager's array, found without reading it.
    uint16_t idOf(const GhostObject* ghost) const { return static_cast<uint16_t>(ghost - m_ghosts.get()); }
    void noteBits(const GhostObject* ghost);
    // A known ghost is back in scope: its bits and priority change, not the ghost.
    void scopeKnownGhost(uint16_t id, float priority, bool keepHigher)
    {
        setBitOf(m_removing, id, false);
        float& current = m_priority[id].current;
        const bool keep = keepHigher && current < kTopPriority && current > priority;
        if (!keep)
            current = priority;
    }
    // Moves the first word gathered apart into the ghost's mask, before the
    // mask is written or read whole.
    void takeFirstWord(GhostObject* ghost);
    // The first word gathered apart for this ghost, null when its entry of
    // the table is another's or none.
    uint32_t* gatheredFirstWord(const GhostObject& ghost) const;
    // Ors a change into the ghost known by the network id, if any: the first
    // word beside its entry, the words after it (null: all zero) into the
    // ghost; bits or-ed in can only make the ghost due.
    void orChange(uint16_t networkId, uint32_t first, const uint32_t* words);
    ScopeList m_scopeList;
    template <class Changes, class IdOf>
    void handOverMasks(const Changes& changes, IdOf networkIdOf);

    template <class Visit>
    void forEachGhost(Visit visit) const;
    // The lost records of one packet, merged per ghost id.
    std::vector<std::pair<uint16_t, mox2::io::NetworkableStateMask>> m_lost;
    std::array<int16_t, kGhostIds> m_lostIndex;
    std::size_t m_ghostCount = 0;
    void setGhostByNetworkId(uint16_t networkId, GhostObject* ghost);
    std::queue<uint16_t> m_freeGhostIds;
    bool m_ghostIdsFilled = false;
    double m_updateTime = 0;
    uint32_t m_updateTick = 0;
    std::deque<SaveListEntry*> m_saveList;
    std::vector<SaveListEntry*> m_spareSaveEntries;
    std::deque<ResendQueueEntry> m_resendQueue;
    float m_highestPriority = -10000.0f;
    float m_lowestPriority = 10000.0f;
    INetClientPlayer* m_player = nullptr;
    std::set<uint16_t> m_ghostableIds;
    // Whether m_controlGhostableId is in m_ghostableIds, once looked up
    // (m_controlGhostableKnown); addGhostable and removeGhostable keep it.
    bool m_controlGhostable = false;
    bool m_controlGhostableKnown = false;
    uint16_t m_controlGhostableId = 0;
    // The casts from the player's vehicle to its network id and from the
    // control object to its owner, asked for each packet.
    mox2::world::CastMemo<const mox2::world::NetworkableBase, const mox2::io::INetworkable> m_vehicleCast;
    mox2::world::CastMemo<const mox2::world::NetworkableBase, const mox2::io::INetworkable> m_controlCast;
    mox2::world::CastMemo<const mox2::world::NetworkableObjectBase, const mox2::io::INetworkableObject> m_controlFaceCast;
    bool m_clientReady = false;
    bool m_idsExhaustedLogged = false;

    bool m_controlRecordPending = false;
    uint16_t m_controlObjectId = 0;
    int32_t m_lastAppliedAction = -1;
    int32_t m_lastSentAction = -1;
    int32_t m_baselineThisPacket = -1;
    int32_t m_ackedBaseline = -1;
    std::vector<mox2::io::BaseLineData> m_baselines;
    // What a client's control state is read against, apart from the slots
    // the writer deltas against.
    std::vector<mox2::io::BaseLineData> m_readBaselines;
    int32_t m_lastBaselineSlot = 0;
    int32_t m_deltasLeft = 0;
    bool m_specialEventFlag = false;
};

} // namespace vorn::qz
