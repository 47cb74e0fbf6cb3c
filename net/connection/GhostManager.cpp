#include "net/connection/GhostManager.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <mutex>
#include <new>

#include "core/diagnostics/Debug.h"
#include "core/system/SimulationRate.h"
#include "engine/world/cameras/FreeCamera.h"
#include "engine/world/faces/IObject.h"
#include "engine/world/objects/WorldUtils.h"
#include "net/replication/GameNetworked.h"

namespace vorn::qz {

using mox2::Vec3;
using mox2::io::BaseLineData;
using mox2::io::BitStream;
using mox2::io::BSPosition;
using mox2::io::NetworkableDescriptor;
using mox2::io::NetworkableStateMask;

mox2::IMemoryPool* GhostObject::mMemoryPool = nullptr;
mox2::IMemoryPool* GhostManager::GhostSaveBufferEntry::mMemoryPool = nullptr;
mox2::IMemoryPool* GhostManager::SaveListEntry::mMemoryPool = nullptr;
uint32_t GhostManager::m_numDeltasPerBaseLine = 5;

namespace {

// Blocks of a class's pool, or of the heap while the pools are not made.
template <class T>
T* poolNew(mox2::IMemoryPool* pool)
{
    void* block = pool ? pool->alloc(sizeof(T)) : ::operator new(sizeof(T));
    return block ? new (block) T() : nullptr;
}

template <class T>
void poolDelete(mox2::IMemoryPool* pool, T* object)
{
    if (!object)
        return;
    object->~T();
    if (pool)
        pool->free(object);
    else
        ::operator delete(object);
}

mox2::io::NetworkManager* registry()
{
    return mox2::io::networkManager;
}

float simulationFps()
{
    return g_simulationFps > 0.0f ? g_simulationFps : 30.0f;
}

// A record that did not fit goes back out: cursor and size as before, and
// the bits it left behind zeroed so that a packet's unused bits stay zero.
// (The stream's roll-back zeroes them.)
void rollBack(BitStream& stream)
{
    stream.rollbackToCheckpoint();
}

// An update's 11-bit length over its place holder, as overwriteUnsigned
// writes it, for a stream without an error whose size reaches past it: the
// one to three bytes it lies in, straight.
void overwriteLength(BitStream& stream, unsigned position, unsigned length)
{
    unsigned char* at = stream.getData() + position / 8;
    const unsigned shift = position % 8;
    const uint32_t field = ((1u << 11) - 1u) << shift;
    const uint32_t bits = (length << shift) & field;
    at[0] = static_cast<unsigned char>((at[0] & ~field) | bits);
    at[1] = static_cast<unsigned char>((at[1] & ~(field >> 8)) | bits >> 8);
    if (field >> 16)
        at[2] = static_cast<unsigned char>((at[2] & ~(field >> 16)) | bits >> 16);
}

unsigned bitsSince(const BitStream& stream, unsigned start)
{
    const unsigned now = stream.getMode() == mox2::io::BSModeRead ? stream.getReadPosition()
                                                                   : stream.getWritePosition();
    return now - start;
}

// Moves the read cursor to `end`; false when the stream does not reach it
// or the cursor is already past it.
bool skipTo(BitStream& stream, unsigned end)
{
    const unsigned now = stream.getReadPosition();
    if (now > end)
        return false;
    if (now == end)
        return true;
    if (!stream.skipBits(end - now)) {
        stream.clearError();
        return false;
    }
    return true;
}

// Marks the reads of a client's report of its controlled object.
class ClientReport {
public:
    explicit ClientReport(mox2::io::NetworkManager& manager) : m_manager(manager)
    {
        m_manager.m_readingClientReport = true;
    }
    ~ClientReport() { m_manager.m_readingClientReport = false; }
    ClientReport(const ClientReport&) = delete;
    ClientReport& operator=(const ClientReport&) = delete;

private:
    mox2::io::NetworkManager& m_manager;
};

bool finite(const Vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Each descriptor whose state outgrows the 11-bit length is reported once.
void reportOversizedState(const NetworkableDescriptor* descriptor)
{
    static std::mutex lock;
    static std::set<uint16_t> reported;
    std::lock_guard<std::mutex> guard(lock);
    if (reported.insert(descriptor->m_networkId).second)
        mox2::Debug(mox2::DT_Warning, __FILE__, __LINE__, "")
            << "ghost: the state of network id " << descriptor->m_networkId
            << " needs more than 2047 bits and is not sent";
}

} // namespace

uint16_t objectNetworkId(const mox2::world::IObject* object)
{
    if (!object || !object->m_networkable)
        return 0;
    const mox2::world::NetworkableBase* networkable = mox2::world::asNetworkableBase(object->m_networkable);
    return networkable ? networkable->m_networkId : 0;
}

void GhostManager::initMemoryPools()
{
    // 65536, 64 and 65536 blocks a chunk, whatever the records' size here.
    // The ghosts themselves lie in each manager's own array, a line each.
    if (!GhostObject::mMemoryPool)
        GhostObject::mMemoryPool =
            mox2::createMemoryPool("GhostObject", sizeof(GhostObject), 65536 * sizeof(GhostObject), false, 0);
    if (!SaveListEntry::mMemoryPool)
        SaveListEntry::mMemoryPool =
            mox2::createMemoryPool("SaveListEntry", sizeof(SaveListEntry), 64 * sizeof(SaveListEntry), false, 0);
    if (!GhostSaveBufferEntry::mMemoryPool)
        GhostSaveBufferEntry::mMemoryPool = mox2::createMemoryPool(
            "GhostSaveBufferEntry", sizeof(GhostSaveBufferEntry), 65536 * sizeof(GhostSaveBufferEntry), false, 0);
}

GhostManager::GhostManager()
    : m_ghosts(new GhostObject[kGhostIds]),
      m_descriptors(new NetworkableDescriptor*[kGhostIds]()),
      m_baselines(kBaselineSlots),
      m_readBaselines(kBaselineSlots)
{
    m_sendHeap.reserve(kGhostIds);
    m_lostIndex.fill(-1);
}

void GhostManager::noteBits(const GhostObject* ghost)
{
    // All twelve words or-ed together: no branch a word.
    uint32_t bits = 0;
    for (const uint32_t word : ghost->m_stateMask.m_mask)
        bits |= word;
    if (const uint32_t* first = gatheredFirstWord(*ghost))
        bits |= *first;
    setBitOf(m_withBits, idOf(ghost), bits != 0);
}

inline uint32_t* GhostManager::gatheredFirstWord(const GhostObject& ghost) const
{
    uint16_t entry = 0;
    uint32_t* first = m_ghostsByNetworkId.firstWord(ghost.m_networkId, entry);
    return first && entry == idOf(&ghost) + 1u ? first : nullptr;
}

void GhostManager::takeFirstWord(GhostObject* ghost)
{
    uint32_t* first = gatheredFirstWord(*ghost);
    if (!first)
        return;
    ghost->m_stateMask.m_mask[0] |= *first;
    *first = 0;
}

NetworkableStateMask GhostManager::stateMask(const GhostObject& ghost) const
{
    NetworkableStateMask mask = ghost.m_stateMask;
    if (const uint32_t* first = gatheredFirstWord(ghost))
        mask.m_mask[0] |= *first;
    return mask;
}

template <class Visit>
void GhostManager::forEachGhost(Visit visit) const
{
    for (int word = 0; word < kIdWords; ++word)
        for (uint64_t bits = m_idsInUse[static_cast<std::size_t>(word)]; bits; bits &= bits - 1)
            visit(&m_ghosts[static_cast<std::size_t>(word * 64 + std::countr_zero(bits))]);
}

GhostManager::~GhostManager()
{
    reset();
    removeOldGhosts(true);
    m_idsInUse.fill(0);
    m_ghostCount = 0;
    m_ghostsByNetworkId.clear();
    for (SaveListEntry* entry : m_saveList)
        poolDelete(SaveListEntry::mMemoryPool, entry);
    m_saveList.clear();
    for (SaveListEntry* entry : m_spareSaveEntries)
        poolDelete(SaveListEntry::mMemoryPool, entry);
    m_spareSaveEntries.clear();
}

GhostObject* GhostManager::findGhost(uint16_t networkId) const
{
    const uint16_t entry = m_ghostsByNetworkId.find(networkId);
    return entry ? &m_ghosts[entry - 1u] : nullptr;
}

void GhostManager::setGhostByNetworkId(uint16_t networkId, GhostObject* ghost)
{
    m_ghostsByNetworkId.set(networkId, ghost ? static_cast<uint16_t>(idOf(ghost) + 1u) : uint16_t{0});
}

GhostObject* GhostManager::findGhostById(uint16_t ghostId) const
{
    return ghostId < kGhostIds && bitOf(m_idsInUse, ghostId) ? &m_ghosts[ghostId] : nullptr;
}

uint16_t GhostManager::assignGhostId()
{
    if (!m_ghostIdsFilled) {
        for (int id = 0; id < kGhostIds; ++id)
            m_freeGhostIds.push(static_cast<uint16_t>(id));
        m_ghostIdsFilled = true;
    }
    const uint16_t id = m_freeGhostIds.front();
    m_freeGhostIds.pop();
    return id;
}

void GhostManager::ghostObject(NetworkableDescriptor* descriptor, float priority, bool keepHigher)
{
    if (!descriptor)
        return;
    const uint16_t networkId = descriptor->m_networkId;
    if (const uint16_t entry = m_ghostsByNetworkId.find(networkId)) {
        scopeKnownGhost(static_cast<uint16_t>(entry - 1u), priority, keepHigher);
        return;
    }
    if (m_ghostIdsFilled && m_freeGhostIds.empty()) {
        if (!m_idsExhaustedLogged) {
            m_idsExhaustedLogged = true;
            mox2::Debug(mox2::DT_Warning, __FILE__, __LINE__, "")
                << "ghost: all 1023 ghost ids of a client are taken; further objects are not replicated to it";
        }
        return;
    }
    const uint16_t id = assignGhostId();
    GhostObject* ghost = &m_ghosts[id];
    ghost->m_ghostId = id;
    ghost->m_networkId = networkId;
    ghost->m_descriptor = descriptor;
    m_descriptors[id] = descriptor;
    m_priority[id].gathered = 0.0f;
    m_priority[id].current = kTopPriority;
    ghost->m_stateMask.clear(static_cast<int>(descriptor->m_properties.size()), 0xFFFFFFFFu);

    // An object the client does not know from its level waits until the
    // client confirmed its creation.
    bool ghostable = true;
    mox2::io::INetworkable* first = descriptor->first();
    if (first && first->queryInterface(mox2::io::IID_INetworkableObject) && !m_ghostableIds.count(networkId)) {
        const mox2::world::NetworkableBase* base = mox2::world::asNetworkableBase(first);
        ghostable = base && base->m_networkableInfo && base->m_networkableInfo->getForceNetworkableId();
    }
    if (!bitOf(m_idsInUse, id))
        ++m_ghostCount;
    setBitOf(m_idsInUse, id, true);
    setBitOf(m_removing, id, false);
    setBitOf(m_static, id, priority < 0.0f);
    setBitOf(m_ghostableBits, id, ghostable);
    setBitOf(m_lineBits, id, true);
    noteBits(ghost);
    setGhostByNetworkId(networkId, ghost);
}

void GhostManager::ghostScopeList(ScopeList& list, bool keepHigher)
{
    ghostScopeList(list.data(), list.size(), keepHigher);
    list.clear();
}

void GhostManager::ghostScopeList(ScopeEntry* const entries, const std::size_t count, bool keepHigher)
{
    // Two dependent waits an object (its table entry, then its priority),
    // overlapped across the list instead of one after the other: the entries
    // are asked for a few objects ahead of their look-up, which asks for the
    // priority. The entries found are kept in the list: a known ghost (nearly
    // every one) is then not looked up again. They stay right while the list
    // is taken: new ghosts take ids no entry holds, and no ghost goes.
    constexpr std::size_t kAhead = 8;
    for (std::size_t i = 0; i < std::min(kAhead, count); ++i)
        m_ghostsByNetworkId.prefetchEntry(entries[i].networkId);
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kAhead < count)
            m_ghostsByNetworkId.prefetchEntry(entries[i + kAhead].networkId);
        ScopeEntry& scoped = entries[i];
        const uint16_t entry = scoped.descriptor ? m_ghostsByNetworkId.find(scoped.networkId) : 0;
        if (entry)
            __builtin_prefetch(&m_priority[entry - 1u], 1);
        scoped.entry = entry;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const ScopeEntry& scoped = entries[i];
        if (scoped.entry)
            scopeKnownGhost(static_cast<uint16_t>(scoped.entry - 1u), scoped.priority, keepHigher);
        else
            ghostObject(scoped.descriptor, scoped.priority, keepHigher);
    }
}

void GhostManager::removeGhostObject(NetworkableDescriptor* descriptor)
{
    if (!descriptor)
        return;
    if (GhostObject* ghost = findGhost(descriptor->m_networkId))
        removeGhostObject(ghost);
}

void GhostManager::removeGhostObject(GhostObject* ghost)
{
    const uint16_t id = ghost->m_ghostId;
    if (id >= kGhostIds || &m_ghosts[id] != ghost || !bitOf(m_idsInUse, id))
        return;
    setBitOf(m_removing, id, true);
    m_priority[id].current = kTopPriority;
}

void GhostManager::resetGhostStates()
{
    // Bits and priorities only: no ghost is read.
    for (int word = 0; word < kIdWords; ++word) {
        const uint64_t inUse = m_idsInUse[static_cast<std::size_t>(word)];
        const uint64_t statics = inUse & m_static[static_cast<std::size_t>(word)];
        const uint64_t others = inUse & ~statics;
        m_removing[static_cast<std::size_t>(word)] |= others;
        for (uint64_t bits = statics; bits; bits &= bits - 1)
            m_priority[static_cast<std::size_t>(word * 64 + std::countr_zero(bits))].current = kStaticScopePriority;
        for (uint64_t bits = others; bits; bits &= bits - 1)
            m_priority[static_cast<std::size_t>(word * 64 + std::countr_zero(bits))].current = kTopPriority;
    }
}

template <class Changes, class IdOf>
void GhostManager::handOverMasks(const Changes& changes, IdOf networkIdOf)
{
    // A change's first word goes beside its ghost's entry of the table by
    // network id, a few lines a client where each ghost's own line was one
    // more wait a change; only a change with later words (few descriptors
    // have more than one property) writes the ghost. The table's lines are
    // asked for a few changes ahead.
    constexpr std::size_t kAhead = 8;
    const std::size_t count = changes.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kAhead < count) {
            const int ahead = networkIdOf(changes[i + kAhead]);
            if (ahead >= 0)
                m_ghostsByNetworkId.prefetch(static_cast<uint16_t>(ahead));
        }
        const int networkId = networkIdOf(changes[i]);
        if (networkId < 0)
            continue;
        const NetworkableStateMask& mask = changes[i].second;
        orChange(static_cast<uint16_t>(networkId), mask.m_mask[0], mask.anyAfterFirst() ? mask.m_mask : nullptr);
    }
}

inline void GhostManager::orChange(uint16_t networkId, uint32_t first, const uint32_t* words)
{
    uint16_t entry = 0;
    uint32_t* gathered = m_ghostsByNetworkId.firstWord(networkId, entry);
    if (!entry)
        return;
    *gathered |= first;
    const uint16_t id = static_cast<uint16_t>(entry - 1u);
    if (words) {
        uint32_t* out = m_ghosts[id].m_stateMask.m_mask;
        for (int word = 1; word < NetworkableStateMask::kWords; ++word)
            out[word] |= words[word];
        setBitOf(m_lineBits, id, true);
    }
    if (first || words)
        m_withBits[id / 64] |= uint64_t{1} << (id % 64);
}

void GhostManager::updateStateMasks(
    const std::vector<std::pair<const NetworkableDescriptor*, NetworkableStateMask>>& changes)
{
    handOverMasks(changes, [](const auto& change) { return change.first ? int(change.first->m_networkId) : -1; });
}

void GhostManager::updateStateMasks(const std::vector<std::pair<uint16_t, NetworkableStateMask>>& changes)
{
    handOverMasks(changes, [](const auto& change) { return int(change.first); });
}

void GhostManager::updateStateMasks(const ChangedStates& states)
{
    // As handOverMasks, with each change's words past the first known
    // without reading them, and the table's page found once a run of
    // changes of one page.
    static_assert(ChangedStates::kPageShift == 8);
    constexpr std::size_t kAhead = 8;
    const std::vector<ChangedStates::Change>& changes = states.changes();
    const NetworkableStateMask* later = states.later().data();
    const std::size_t count = changes.size();
    std::size_t i = 0;
    for (const ChangedStates::Run& run : states.runs()) {
        uint32_t* words = nullptr;
        uint16_t* const ids = m_ghostsByNetworkId.pageIds(run.page, words);
        const std::size_t end = run.end;
        if (!ids) {
            // No ghost of this page: only the later masks' count moves on.
            for (; i < end; ++i)
                later += changes[i].hasLater;
            continue;
        }
        for (; i < end; ++i) {
            if (i + kAhead < count) {
                const uint16_t ahead = changes[i + kAhead].networkId;
                if (ahead >> 8 == run.page) {
                    __builtin_prefetch(&ids[ahead & 0xFFu]);
                    __builtin_prefetch(&words[ahead & 0xFFu], 1);
                } else {
                    m_ghostsByNetworkId.prefetch(ahead);
                }
            }
            const ChangedStates::Change& change = changes[i];
            const NetworkableStateMask* whole = change.hasLater ? later++ : nullptr;
            const unsigned slot = change.networkId & 0xFFu;
            const uint16_t entry = ids[slot];
            if (!entry)
                continue;
            words[slot] |= change.first;
            const uint16_t id = static_cast<uint16_t>(entry - 1u);
            if (whole) {
                uint32_t* out = m_ghosts[id].m_stateMask.m_mask;
                for (int word = 1; word < NetworkableStateMask::kWords; ++word)
                    out[word] |= whole->m_mask[word];
                m_lineBits[id / 64] |= uint64_t{1} << (id % 64);
            }
            if (change.first || whole)
                m_withBits[id / 64] |= uint64_t{1} << (id % 64);
        }
    }
}

void GhostManager::addGhostable(unsigned short networkId)
{
    m_ghostableIds.insert(networkId);
    if (networkId == m_controlGhostableId)
        m_controlGhostable = true;
    if (GhostObject* ghost = findGhost(networkId))
        setBitOf(m_ghostableBits, idOf(ghost), true);
}

bool GhostManager::removeGhostable(unsigned short networkId)
{
    if (networkId == m_controlGhostableId)
        m_controlGhostable = false;
    return m_ghostableIds.erase(networkId) > 0;
}

void GhostManager::update(unsigned tick)
{
    m_sendHeap.clear();
    m_updateTick = tick;
    m_updateTime = tick / static_cast<double>(simulationFps());
    // In ascending id order, as every ghost was once walked. Only the bits
    // and the priority array are read: the ghosts themselves are asked for
    // as the section takes them. Due: ghostable, and removed or with bits.
    // The due ghosts' priorities lie spread over the array (ids are handed
    // out first in first out) and out of the cache: all are asked for first.
    IdBits due;
    for (std::size_t w = 0; w < due.size(); ++w) {
        due[w] = m_idsInUse[w] & m_ghostableBits[w] & (m_removing[w] | m_withBits[w]);
        for (uint64_t bits = due[w]; bits; bits &= bits - 1)
            __builtin_prefetch(&m_priority[w * 64 + static_cast<std::size_t>(std::countr_zero(bits))], 1);
    }
    DueGhostHeap::Entry* out = m_sendHeap.room(kGhostIds);
    for (int word = 0; word < kIdWords; ++word) {
        for (uint64_t bits = due[static_cast<std::size_t>(word)]; bits; bits &= bits - 1) {
            const uint32_t id = static_cast<uint32_t>(word * 64 + std::countr_zero(bits));
            Priority& priority = m_priority[id];
            priority.gathered += priority.current;
            *out++ = DueGhostHeap::Entry{priority.gathered, id};
        }
    }
    m_sendHeap.grow(out);
    // One heap build over all due ghosts is linear; pushing one by one is not.
    m_sendHeap.make();
}

void GhostManager::reset()
{
    m_sendHeap.clear();
    resetGhostStates();
    removeOldGhosts(true);
}

void GhostManager::deleteGhost(GhostObject* ghost)
{
    const uint16_t id = idOf(ghost);
    m_freeGhostIds.push(id);
    if (bitOf(m_idsInUse, id)) {
        for (IdBits* bits : {&m_idsInUse, &m_removing, &m_static, &m_ghostableBits, &m_withBits, &m_lineBits})
            setBitOf(*bits, id, false);
        --m_ghostCount;
    }
    if (findGhost(ghost->m_networkId) == ghost)
        setGhostByNetworkId(ghost->m_networkId, nullptr);
}

void GhostManager::removeOldGhosts(bool force)
{
    // Every packet asks; nearly always no ghost is being removed, which one
    // pass over the bits without a branch a word tells.
    uint64_t any = 0;
    for (int word = 0; word < kIdWords; ++word)
        any |= m_removing[static_cast<std::size_t>(word)] & m_idsInUse[static_cast<std::size_t>(word)];
    if (!any)
        return;
    for (int word = 0; word < kIdWords; ++word)
        for (uint64_t bits = m_removing[static_cast<std::size_t>(word)] & m_idsInUse[static_cast<std::size_t>(word)];
             bits; bits &= bits - 1) {
            const std::size_t id = static_cast<std::size_t>(word * 64 + std::countr_zero(bits));
            if (force || m_priority[id].gathered <= 0.0f)
                deleteGhost(&m_ghosts[id]);
        }
}

void GhostManager::renderPriorities(mox2::IFont* font, mox2::Mat4& view, float threshold)
{
    (void)font;
    mox2::io::NetworkManager* manager = registry();
    if (!manager)
        return;
    const Vec3 eye = view.getPosition();
    const Vec3 forward = view.getRow(2);
    forEachGhost([&](GhostObject* ghost) {
        if (isStatic(*ghost) || !isGhostable(*ghost))
            return;
        mox2::world::IObject* object = manager->getObject(ghost->m_networkId);
        if (!object || object->m_parent)
            return;
        Vec3 toObject = object->getAbsolutePosition() - eye;
        if (toObject.lengthSquared() > 160000.0f)
            return;
        toObject.normalize();
        if (toObject.dot(forward) < threshold)
            return;
        // Nothing is drawn: the pass only finds the range.
        const float priority = m_priority[ghost->m_ghostId].current;
        if (priority == kTopPriority)
            return;
        m_highestPriority = std::max(m_highestPriority, priority);
        m_lowestPriority = std::min(m_lowestPriority, priority);
    });
}

void GhostManager::freeSaveEntry(SaveListEntry* entry)
{
    if (!entry)
        return;
    // Far more spares than packets in flight are never needed.
    if (m_spareSaveEntries.size() >= 64) {
        poolDelete(SaveListEntry::mMemoryPool, entry);
        return;
    }
    m_spareSaveEntries.push_back(entry);
}

GhostManager::SaveListEntry* GhostManager::newSaveEntry()
{
    if (m_spareSaveEntries.empty())
        return poolNew<SaveListEntry>(SaveListEntry::mMemoryPool);
    SaveListEntry* entry = m_spareSaveEntries.back();
    m_spareSaveEntries.pop_back();
    entry->m_records.clear();
    entry->m_moreWords.clear();
    entry->m_controlObjectId = 0;
    entry->m_lastAppliedAction = 0;
    entry->m_baselineThisPacket = 0;
    entry->m_hasControlState = false;
    return entry;
}

namespace {

// A record whose mask has words after the first: its words up to the last
// set one go to the packet's list. Apart, so that the usual record's path
// stays short.
[[gnu::noinline]] void appendWithMoreWords(GhostManager::SaveListEntry& entry, GhostAction action, uint16_t ghostId,
                                           uint16_t networkId, const NetworkableStateMask& mask)
{
    int last = NetworkableStateMask::kWords - 1;
    while (mask.m_mask[last] == 0)
        --last;
    const auto firstMore = static_cast<uint16_t>(entry.m_moreWords.size());
    entry.m_moreWords.insert(entry.m_moreWords.end(), mask.m_mask + 1, mask.m_mask + last + 1);
    entry.m_records.push_back(
        {static_cast<uint8_t>(action), static_cast<uint8_t>(last), ghostId, networkId, firstMore, mask.m_mask[0]});
}

} // namespace

inline void GhostManager::appendRecord(GhostAction action, uint16_t ghostId, uint16_t networkId,
                                       const NetworkableStateMask& mask)
{
    SaveListEntry& entry = *m_currentSaveEntry;
    // The words after the first: nearly always none.
    if (mask.anyAfterFirst()) {
        appendWithMoreWords(entry, action, ghostId, networkId, mask);
        return;
    }
    entry.m_records.push_back({static_cast<uint8_t>(action), 0, ghostId, networkId, 0, mask.m_mask[0]});
}

bool GhostManager::writeData(BitStream& stream, GhostAction action, uint16_t networkId, GhostObject* ghost,
                             bool isNew)
{
    // The action and network id, and for an update the creation flag and
    // the length, filled in below: fields that lie one after the other, so
    // written as one.
    const unsigned head = (static_cast<unsigned>(action) & 3u) | static_cast<unsigned>(networkId) << 2;
    if (action != GhostActionUpdate) {
        stream.writeUnsigned(head, 18);
        return true;
    }
    stream.writeUnsigned(head | (isNew ? 1u : 0u) << 18, kUpdateHeadBits);
    mox2::io::NetworkManager* manager = registry();
    if (!manager || !ghost || stream.hasError())
        return false;
    const unsigned start = stream.getWritePosition();
    if (!manager->getNetUpdate(stream, ghost->m_descriptor, &ghost->m_stateMask, mox2::io::StatePrecisionGhost, true))
        return false;
    const unsigned bits = stream.getWritePosition() - start;
    if (bits > kMaxStateBits) {
        reportOversizedState(ghost->m_descriptor);
        return false;
    }
    return stream.overwriteUnsigned(start - 11, bits, 11);
}

[[gnu::always_inline]] inline void GhostManager::noteSent(GhostAction action, GhostObject* ghost)
{
    appendRecord(action, ghost->m_ghostId, ghost->m_networkId, ghost->m_stateMask);
    std::memset(ghost->m_stateMask.m_mask, 0, sizeof ghost->m_stateMask.m_mask);
    // With no bits left the ghost stays due only for a removal still to go
    // out; its state, and so whether it is being removed, stays.
    setBitOf(m_withBits, idOf(ghost), false);
    setBitOf(m_lineBits, idOf(ghost), false);
    ++m_recordsThisPacket;
}

[[gnu::always_inline]] inline bool GhostManager::writeUpdate(BitStream& stream,
                                                            const mox2::io::NetworkManager& manager,
                                                            const NetworkableDescriptor& descriptor, unsigned head,
                                                            const NetworkableStateMask& mask)
{
    if (!stream.hasRoomFor(kUpdateHeadBits) ||
        stream.roomToWrite() - kUpdateHeadBits < descriptor.m_totalMinimumBitSize)
        return false;
    const unsigned start = stream.getWritePosition() + kUpdateHeadBits;
    stream.setCheckpoint();
    stream.writeUnsigned(head, kUpdateHeadBits);
    bool written = manager.writeGhostFields(stream, descriptor, mask, mox2::io::StatePrecisionGhost);
    if (written) {
        const unsigned bits = stream.getWritePosition() - start;
        if (bits > kMaxStateBits) {
            reportOversizedState(&descriptor);
            written = false;
        } else if (!stream.hasError()) {
            overwriteLength(stream, start - 11, bits);
        }
    }
    if (!written || stream.hasError()) {
        rollBack(stream);
        return false;
    }
    stream.dropCheckpoint();
    return true;
}

bool GhostManager::sendData(BitStream& stream, GhostAction action, GhostObject* ghost, bool isNew)
{
    takeFirstWord(ghost);
    // Cleared again once the record is written.
    setBitOf(m_lineBits, idOf(ghost), true);
    mox2::io::NetworkManager* manager = registry();
    const NetworkableDescriptor* descriptor = ghost->m_descriptor;
    // The usual record, an update written at the end of what the stream
    // holds, without an error: its head and the registry's room check are
    // worked out here, before anything is written, and what follows is what
    // writeData and the registry's getNetUpdate would do after them. A record
    // that could not pass them is not started (they would have written the
    // head and rolled it back: the stream ends the same).
    if (action != GhostActionUpdate || !manager || !descriptor || stream.getMode() != mox2::io::BSModeWrite ||
        stream.hasError() || stream.getWritePosition() != stream.getSizeBits())
        return sendAnyRecord(stream, action, ghost, isNew);
    const unsigned head = (static_cast<unsigned>(GhostActionUpdate) & 3u) |
                          static_cast<unsigned>(ghost->m_networkId) << 2 | (isNew ? 1u : 0u) << 18;
    if (!writeUpdate(stream, *manager, *descriptor, head, ghost->m_stateMask))
        return false;
    noteSent(GhostActionUpdate, ghost);
    return true;
}

inline bool GhostManager::sendUpdate(BitStream& stream, uint16_t id)
{
    // The ghost's entry is found through its descriptor's id; where that is
    // not the ghost's (the descriptor's id changed since), or the record is
    // not the usual one, the whole path takes it.
    const NetworkableDescriptor* descriptor = m_descriptors[id];
    mox2::io::NetworkManager* manager = registry();
    uint16_t entry = 0;
    uint32_t* first = descriptor ? m_ghostsByNetworkId.firstWord(descriptor->m_networkId, entry) : nullptr;
    if (entry != id + 1u || !manager || stream.getMode() != mox2::io::BSModeWrite || stream.hasError() ||
        stream.getWritePosition() != stream.getSizeBits())
        return sendData(stream, GhostActionUpdate, &m_ghosts[id], false);
    // As sendData from its room check on, with the mask the ghost's would be.
    const uint16_t networkId = descriptor->m_networkId;
    const unsigned head = (static_cast<unsigned>(GhostActionUpdate) & 3u) | static_cast<unsigned>(networkId) << 2;
    NetworkableStateMask mask;
    mask.m_mask[0] = *first;
    if (!writeUpdate(stream, *manager, *descriptor, head, mask))
        return false;
    *first = 0;
    m_currentSaveEntry->m_records.push_back(
        {static_cast<uint8_t>(GhostActionUpdate), 0, id, networkId, 0, mask.m_mask[0]});
    setBitOf(m_withBits, id, false);
    ++m_recordsThisPacket;
    return true;
}

bool GhostManager::sendAnyRecord(BitStream& stream, GhostAction action, GhostObject* ghost, bool isNew)
{
    stream.setCheckpoint();
    bool written = writeData(stream, action, ghost->m_networkId, ghost, isNew);
    if (stream.hasError()) {
        stream.clearError();
        written = false;
    }
    if (!written) {
        rollBack(stream);
        return false;
    }
    stream.dropCheckpoint();
    noteSent(action, ghost);
    return true;
}

bool GhostManager::sendRemoval(BitStream& stream, uint16_t networkId)
{
    stream.setCheckpoint();
    writeData(stream, GhostActionRemove, networkId, nullptr, false);
    if (stream.hasError()) {
        rollBack(stream);
        return false;
    }
    stream.dropCheckpoint();
    const GhostObject* ghost = findGhost(networkId);
    appendRecord(GhostActionRemove, ghost ? ghost->m_ghostId : 0, networkId, NetworkableStateMask());
    ++m_recordsThisPacket;
    return true;
}

int GhostManager::transmit(BitStream* stream, PacketStatus& status, unsigned maxBytes)
{
    if (!stream)
        return 0;
    SectionWriter section(*stream, maxBytes);
    m_baselineThisPacket = -1;
    stream->clearReferencePoint();
    if (!section.reserve(kHeaderBits))
        return 0;

    m_recordsThisPacket = 0;
    m_currentSaveEntry = newSaveEntry();
    if (!m_currentSaveEntry)
        return section.abandon();

    // The first ghosts out are asked for while the control state is written.
    for (std::size_t i = 0; i < 3 && i < m_sendHeap.size(); ++i)
        __builtin_prefetch(m_descriptors[m_sendHeap[i].id]);

    bool control = false;
    if (m_controlRecordPending && m_lastAppliedAction != -1) {
        stream->clearReferencePoint();
        m_baselineThisPacket = -1;
        control = writeControlObjectState(stream);
        if (control) {
            m_currentSaveEntry->m_controlObjectId = m_controlObjectId;
            m_currentSaveEntry->m_lastAppliedAction = m_lastAppliedAction;
            m_currentSaveEntry->m_baselineThisPacket = m_baselineThisPacket;
            m_currentSaveEntry->m_hasControlState = true;
        }
        m_lastSentAction = m_lastAppliedAction;
        m_lastAppliedAction = -1;
    }

    // Lost removal notices first; one that does not fit waits at the front.
    while (!m_resendQueue.empty() && m_recordsThisPacket < kMaxRecords) {
        const ResendQueueEntry entry = m_resendQueue.front();
        if (!sendRemoval(*stream, static_cast<uint16_t>(entry.m_networkId)))
            break;
        m_resendQueue.pop_front();
    }

    for (int tries = 0; tries < kTriesPerPacket && !m_sendHeap.empty() && m_recordsThisPacket < kMaxRecords;
         ++tries) {
        // A ghost deleted while it waited (no update since) is passed over.
        const uint16_t id = static_cast<uint16_t>(m_sendHeap.pop().id);
        // The next ghost out is on top: its descriptor is asked for while
        // this one is written (a try is time enough for it to come).
        if (!m_sendHeap.empty())
            __builtin_prefetch(m_descriptors[m_sendHeap[0].id]);
        const std::size_t word = id / 64;
        const uint64_t bit = uint64_t{1} << (id % 64);
        bool sent = false;
        if (m_idsInUse[word] & bit) {
            if (!((m_removing[word] | m_lineBits[word]) & bit))
                sent = sendUpdate(*stream, id);
            else
                sent = sendData(*stream, m_removing[word] & bit ? GhostActionRemove : GhostActionUpdate,
                                &m_ghosts[id], false);
        }
        if (sent) {
            m_priority[id].gathered = 0.0f;
            continue;
        }
        const unsigned limit = stream->getByteLimit() ? stream->getByteLimit() : stream->getCapacity();
        const unsigned used = stream->getBytesUsed();
        if (limit <= used || limit - used <= 2)
            break;
    }

    int added = 0;
    if (control || m_recordsThisPacket > 0) {
        m_saveList.push_back(m_currentSaveEntry);
        const unsigned records = static_cast<unsigned>(m_recordsThisPacket);
        section.fillHeader([&](BitStream& s) {
            s.writeUnsigned(m_updateTick, 32);
            s.writeUnsigned(records, 8);
            s.writeBool(control);
        });
        added = section.bytesAdded();
    } else {
        section.abandon();
        freeSaveEntry(m_currentSaveEntry);
    }
    m_currentSaveEntry = nullptr;
    status.ghostRecordCount = static_cast<uint32_t>(m_recordsThisPacket) & 0xFF;
    removeOldGhosts(false);
    stream->clearReferencePoint();
    return added;
}

void GhostManager::handlePacketStatus(PacketStatus& status, bool& delivered)
{
    (void)status;
    if (m_saveList.empty())
        return;
    SaveListEntry* entry = m_saveList.front();
    if (delivered) {
        if (entry->m_hasControlState && entry->m_baselineThisPacket != -1 &&
            entry->m_controlObjectId == m_controlObjectId)
            m_ackedBaseline = entry->m_baselineThisPacket;
    } else {
        // Bits of each lost update, less those sent again since; merged per
        // ghost id through an index by id, cleared again after.
        m_lost.clear();
        for (const GhostSaveBufferEntry& record : entry->m_records) {
            if (record.m_action == GhostActionUpdate) {
                if (record.m_ghostId >= kGhostIds)
                    continue;
                int16_t& index = m_lostIndex[record.m_ghostId];
                if (index < 0) {
                    index = static_cast<int16_t>(m_lost.size());
                    m_lost.emplace_back(record.m_ghostId, NetworkableStateMask());
                }
                uint32_t* lost = m_lost[static_cast<std::size_t>(index)].second.m_mask;
                lost[0] |= record.m_firstWord;
                for (unsigned i = 0; i < record.m_moreWords; ++i)
                    lost[1 + i] |= entry->m_moreWords[record.m_firstMore + i];
            } else if (record.m_action == GhostActionRemove) {
                m_resendQueue.push_back(ResendQueueEntry{GhostActionRemove, record.m_networkId});
            }
        }
        if (!m_lost.empty())
            for (auto later = std::next(m_saveList.begin()); later != m_saveList.end(); ++later)
                for (const GhostSaveBufferEntry& record : (*later)->m_records) {
                    if (record.m_action != GhostActionUpdate || record.m_ghostId >= kGhostIds)
                        continue;
                    const int16_t index = m_lostIndex[record.m_ghostId];
                    if (index < 0)
                        continue;
                    uint32_t* lost = m_lost[static_cast<std::size_t>(index)].second.m_mask;
                    lost[0] &= ~record.m_firstWord;
                    for (unsigned i = 0; i < record.m_moreWords; ++i)
                        lost[1 + i] &= ~(*later)->m_moreWords[record.m_firstMore + i];
                }
        for (auto& [ghostId, mask] : m_lost) {
            m_lostIndex[ghostId] = -1;
            if (GhostObject* ghost = findGhostById(ghostId)) {
                ghost->m_stateMask.doOperation(mask, mox2::io::SMOOr);
                setBitOf(m_lineBits, ghostId, true);
                m_priority[ghostId].current = kTopPriority;
                noteBits(ghost);
            }
        }
        m_lost.clear();
    }
    m_saveList.pop_front();
    freeSaveEntry(entry);
}

bool GhostManager::appliesToOwnObject(uint16_t networkId) const
{
    if (!m_clientReady || !m_player || networkId == 0)
        return false;
    return objectNetworkId(m_player->getVehicle()) == networkId;
}

bool GhostManager::processReceivedPacket(BitStream* stream)
{
    if (!stream)
        return false;
    const unsigned tick = stream->readUnsigned(32);
    const unsigned records = stream->readUnsigned(8);
    const bool control = stream->readBool();
    if (stream->hasError()) {
        stream->clearError();
        m_streamError = 2;
        return false;
    }
    m_updateTick = tick;
    m_updateTime = tick / static_cast<double>(simulationFps());
    stream->clearReferencePoint();
    if (control && !readControlObjectState(stream)) {
        stream->clearReferencePoint();
        m_streamError = 2;
        return false;
    }
    for (unsigned i = 0; i < records; ++i)
        if (!readData(*stream)) {
            stream->clearReferencePoint();
            m_streamError = 2;
            return false;
        }
    stream->clearReferencePoint();
    return true;
}

bool GhostManager::readData(BitStream& stream)
{
    const unsigned action = stream.readUnsigned(2);
    const uint16_t networkId = static_cast<uint16_t>(stream.readUnsigned(16));
    if (stream.hasError()) {
        stream.clearError();
        return false;
    }
    if (action == GhostActionInvalid)
        return false;
    // A client's removal changes nothing on the server.
    if (action != GhostActionUpdate)
        return true;
    bool isNew = stream.readBool();
    const unsigned length = stream.readUnsigned(11);
    if (stream.hasError()) {
        stream.clearError();
        return false;
    }
    const unsigned start = stream.getReadPosition();
    mox2::io::NetworkManager* manager = registry();
    NetworkableDescriptor* descriptor = manager ? manager->getDescriptor(networkId) : nullptr;
    if (!descriptor || !appliesToOwnObject(networkId))
        return skipTo(stream, start + length);

    mox2::world::NetworkableBase* first = mox2::world::asNetworkableBase(descriptor->first());
    if (first && !first->m_present) {
        if (mox2::world::IObject* object = manager->getObject(networkId))
            if (INetGameHook* hook = getNetGameHook())
                hook->enableObject(object, false);
        isNew = true;
        first->m_present = true;
    }
    // The state must lie within its length before it is applied.
    if (stream.getReadPosition() + length > stream.getSizeBits())
        return false;
    bool read = false;
    {
        ClientReport report(*manager);
        read = manager->setNetUpdate(stream, descriptor, static_cast<float>(m_updateTime * 1000.0), isNew);
    }
    if (stream.hasError()) {
        stream.clearError();
        return false;
    }
    return read && bitsSince(stream, start) == length;
}

bool GhostManager::updatePlayerControlObject(INetClientPlayer* player, int counter)
{
    (void)counter;
    m_controlRecordPending = true;
    ActionBuffer* buffer = player ? player->getActionBuffer() : nullptr;
    m_lastAppliedAction = buffer ? buffer->lastAction().number : -1;
    const mox2::world::IObject* vehicle = player ? player->getVehicle() : nullptr;
    const mox2::world::NetworkableBase* base = vehicle ? m_vehicleCast(vehicle->m_networkable) : nullptr;
    const uint16_t networkId = base ? base->m_networkId : 0;
    if (networkId != m_controlObjectId)
        m_ackedBaseline = -1;
    m_controlObjectId = networkId;
    if (m_lastSentAction != -1 && m_lastSentAction == m_lastAppliedAction)
        m_lastAppliedAction = -1;
    return true;
}

bool GhostManager::writeControlObjectState(BitStream* stream)
{
    if (!stream || m_lastAppliedAction == -1)
        return false;
    // The set is asked once per control object, not once per packet, for
    // an object it holds as for one it does not (a player without a soldier).
    if (!m_controlGhostableKnown || m_controlGhostableId != m_controlObjectId) {
        m_controlGhostable = m_ghostableIds.count(m_controlObjectId) > 0;
        m_controlGhostableId = m_controlObjectId;
        m_controlGhostableKnown = true;
    }
    if (!m_controlGhostable)
        return false;
    mox2::io::NetworkManager* manager = registry();
    // One look-up of the descriptor for the whole state.
    NetworkableDescriptor* descriptor = manager ? manager->getDescriptor(m_controlObjectId) : nullptr;
    if (!descriptor)
        return false;

    stream->setCheckpoint();
    BSPosition lengthAt;
    stream->getPosition(lengthAt);
    auto fail = [&] {
        rollBack(*stream);
        stream->clearReferencePoint();
        return false;
    };
    // The object's position goes in its absolute form (two bits 0 and the
    // three raw floats) when its first networkable has an object face.
    mox2::io::INetworkable* first = descriptor->first();
    const bool placed = first && first->queryInterface(mox2::io::IID_INetworkableObject);
    Vec3 position(0.0f, 0.0f, 0.0f);
    if (placed) {
        const mox2::world::NetworkableBase* base = m_controlCast(first);
        const mox2::world::NetworkableObjectBase* face =
            base ? m_controlFaceCast(base->m_networkableObject) : nullptr;
        mox2::world::IObject* owner = face ? face->m_owner : nullptr;
        mox2::world::IObject* root = owner ? mox2::world::getRootParent(owner) : nullptr;
        if (!root)
            root = owner;
        if (root)
            position = root->getAbsolutePosition();
    }
    uint32_t raw[3];
    std::memcpy(raw, &position[0], sizeof raw);
    const bool delta = m_ackedBaseline != -1 && m_deltasLeft >= 1;
    const int newSlot = delta ? -1 : (m_lastBaselineSlot + 1) % kBaselineSlots;
    const unsigned slot = static_cast<unsigned>(delta ? m_ackedBaseline : newSlot);
    const uint32_t action = static_cast<uint32_t>(m_lastAppliedAction);
    // The length's place holder, the action as writeSigned puts it (sign,
    // then magnitude), the event flag, the position, the id, the delta flag
    // and the slot lie side by side: where the stream has room for all of
    // them they go as one write; else one by one, as the stream takes them.
    const unsigned headBits = 12 + 32 + 1 + (placed ? 2 + 96 : 0) + 16 + 1 + 3;
    const bool gathered = stream->hasRoomFor(headBits);
    stream->clearReferencePoint();
    if (gathered) {
        uint64_t words[3] = {};
        unsigned at = 0;
        auto put = [&](uint64_t value, unsigned bits) {
            value &= (uint64_t{1} << bits) - 1;
            words[at / 64] |= value << (at % 64);
            if (at % 64 + bits > 64)
                words[at / 64 + 1] |= value >> (64 - at % 64);
            at += bits;
        };
        put(0, 12);
        put((m_lastAppliedAction < 0 ? 1u : 0u) | (m_lastAppliedAction < 0 ? 0u - action : action) << 1, 32);
        put(m_specialEventFlag ? 1u : 0u, 1);
        if (placed) {
            put(0, 2);
            for (const uint32_t value : raw)
                put(value, 32);
        }
        put(m_controlObjectId, 16);
        put(delta ? 1u : 0u, 1);
        put(slot, 3);
        stream->writeWords(words, at);
        if (placed)
            stream->setReferencePoint(position);
    } else {
        stream->writeUnsigned(0, 12);
        stream->writeSigned(m_lastAppliedAction, 32);
        stream->writeBool(m_specialEventFlag);
        if (placed) {
            stream->writeUnsigned(0, 2);
            for (const uint32_t value : raw)
                stream->writeUnsigned(value, 32);
            stream->setReferencePoint(position);
        }
        stream->writeUnsigned(m_controlObjectId, 16);
        stream->writeBool(delta);
    }

    if (!delta) {
        // The slot the client holds is about to change: deltas wait for
        // the new baseline's notice.
        if (newSlot == m_ackedBaseline)
            m_ackedBaseline = -1;
        if (!manager->getBaseLine(m_baselines[newSlot], descriptor))
            return fail();
        if (!gathered)
            stream->writeUnsigned(slot, 3);
        if (!manager->getNetUpdate(*stream, descriptor, nullptr, mox2::io::StatePrecisionFull, false))
            return fail();
    } else {
        if (!gathered)
            stream->writeUnsigned(slot, 3);
        if (!manager->getNetUpdateDelta(*stream, descriptor, m_baselines[m_ackedBaseline], nullptr,
                                        mox2::io::StatePrecisionFull, false))
            return fail();
    }
    const unsigned bits = bitsSince(*stream, lengthAt.bitPosition + 12);
    if (stream->hasError() || bits > kMaxControlBits)
        return fail();
    stream->setWritePosition(lengthAt);
    stream->writeUnsigned(bits, 12);
    stream->restoreWritePosition();
    if (stream->hasError())
        return fail();
    stream->dropCheckpoint();

    if (newSlot >= 0) {
        m_lastBaselineSlot = m_baselineThisPacket = newSlot;
        m_deltasLeft = static_cast<int32_t>(std::min<uint32_t>(m_numDeltasPerBaseLine, INT32_MAX));
    } else {
        --m_deltasLeft;
    }
    m_specialEventFlag = false;
    return true;
}

bool GhostManager::readControlObjectState(BitStream* stream)
{
    const unsigned length = stream->readUnsigned(12);
    const unsigned start = stream->getReadPosition();
    const int action = stream->readSigned(32);
    const bool specialEvent = stream->readBool();
    (void)action;
    (void)specialEvent;
    stream->clearReferencePoint();
    Vec3 position(0.0f, 0.0f, 0.0f);
    stream->readCompressedVector(position, Vec3(0.0f, 0.0f, 0.0f), 1.0f);
    const uint16_t networkId = static_cast<uint16_t>(stream->readUnsigned(16));
    if (stream->hasError()) {
        stream->clearError();
        return false;
    }
    const bool usable = finite(position);
    if (usable)
        stream->setReferencePoint(position);
    mox2::io::NetworkManager* manager = registry();
    if (!usable || !manager || !appliesToOwnObject(networkId) || !manager->getObject(networkId))
        return skipTo(*stream, start + length);

    bool reset = true;
    if (!mox2::world::FreeCamera::m_enableFreeCamera && !m_player->isAlive() &&
        networkId == objectNetworkId(m_player->getDefaultCamera()))
        reset = false;
    const bool delta = stream->readBool();
    const unsigned slot = stream->readUnsigned(3);
    if (stream->hasError() || start + length > stream->getSizeBits()) {
        stream->clearError();
        return false;
    }
    const float time = static_cast<float>(m_updateTime * 1000.0);
    ClientReport report(*manager);
    if (delta) {
        if (!manager->setNetUpdateDelta(*stream, networkId, m_readBaselines[slot], time, reset))
            return false;
    } else {
        if (!manager->setNetUpdate(*stream, networkId, time, reset))
            return false;
        if (!manager->getBaseLine(m_readBaselines[slot], networkId))
            return false;
    }
    if (stream->hasError()) {
        stream->clearError();
        return false;
    }
    // The server's game offers no client interface: nothing more is told.
    return bitsSince(*stream, start) == length;
}

} // namespace vorn::qz
