/*
 * Keeps the bookkeeping the replicated kinds share: mask arithmetic, the two block pools, the ring
 * indexes of a history, and null-tolerant lookups of owners and registry flags. Sampling moves the
 * ring through advanceSampleIndex and receiving through openRecord; both move the same newest
 * index, so a received record becomes the one the next sample is compared with.
 */
#include "net/replication/Networkable.h"

#include <istream>
#include <ostream>
#include <string>

#include "engine/world/faces/IObject.h"
#include "io/module/System.h"
#include "net/bitstream/BitStream.h"
#include "net/replication/NetworkManager.h"

namespace vorn::mox2::io {

IMemoryPool* NetworkableStateMask::mMemoryPool = nullptr;

void NetworkableStateMask::clear(int count, unsigned value)
{
    // Every word takes the value, even those at or past count.
    for (auto& word : m_mask)
        word = value;
    m_count = count;
}

void NetworkableStateMask::doOperation(const NetworkableStateMask& other, StateMaskOp op)
{
    for (int i = 0; i < kWords; ++i) {
        switch (op) {
        case SMOCopy: m_mask[i] = other.m_mask[i]; break;
        case SMOOr: m_mask[i] |= other.m_mask[i]; break;
        // Removes the other mask's bits: 0b0111 with 0b0101 leaves 0b0010.
        case SMOAndNot: m_mask[i] &= ~other.m_mask[i]; break;
        case SMOAnd: m_mask[i] &= other.m_mask[i]; break;
        default: return;
        }
    }
}

void NetworkableStateMask::initMemory()
{
    // A repeated call keeps the existing pool, so blocks already taken from it still have their
    // owner.
    if (!mMemoryPool)
        mMemoryPool = createMemoryPool("NetworkableStateMask", sizeof(NetworkableStateMask),
                                       256 * sizeof(NetworkableStateMask), false, 0);
}

std::ostream& operator<<(std::ostream& out, PredictionMode mode)
{
    switch (mode) {
    case PMLinear: return out << "PMLinear";
    case PMCubic: return out << "PMCubic";
    case PMUsePhysics: return out << "PMUsePhysics";
    default: return out << "PMNone";
    }
}

std::istream& operator>>(std::istream& in, PredictionMode& mode)
{
    // When no word can be read this stays empty, and the mode becomes PMNone instead of keeping
    // its former value.
    std::string word;
    in >> word;
    if (word == "PMLinear")
        mode = PMLinear;
    else if (word == "PMCubic")
        mode = PMCubic;
    else if (word == "PMUsePhysics")
        mode = PMUsePhysics;
    else
        mode = PMNone;
    return in;
}

} // namespace vorn::mox2::io

namespace vorn::mox2::world {

IMemoryPool* NetworkableBase::mUpdateMemoryPool = nullptr;

void NetworkableBase::initMemory()
{
    if (!mUpdateMemoryPool)
        mUpdateMemoryPool = createMemoryPool("Networkable", kNetworkableBlockSize, 256 * kNetworkableBlockSize, false, 0);
}

int NetworkableBase::advanceSampleIndex()
{
    // Slot 15 is followed by slot 0. The count and oldest index stay untouched, as only openRecord
    // maintains them.
    m_newestIndex = (m_newestIndex + 1) % kNetworkableHistorySize;
    return m_newestIndex;
}

int NetworkableBase::openRecord(bool reset, bool forceReset, int& copyFrom)
{
    // The flag is used up here, so just the first record is forced to be a reset.
    if (m_firstUpdate) {
        m_firstUpdate = false;
        reset = true;
    }
    if (forceReset)
        reset = true;
    if (reset)
        m_historyCount = 0;
    copyFrom = -1;
    if (m_historyCount == 0) {
        // Slot 0 is not wiped: with copyFrom at -1, the caller reads over the fields it already
        // holds.
        m_newestIndex = m_oldestIndex = 0;
        m_historyCount = 1;
        return 0;
    }
    // A full ring gives up its oldest record before the newest index moves onto that slot. With
    // oldest 0 and newest 15, oldest becomes 1, newest becomes 0 and the count returns to 16.
    if (m_historyCount == kNetworkableHistorySize) {
        m_historyCount = kNetworkableHistorySize - 1;
        m_oldestIndex = (m_oldestIndex + 1) % kNetworkableHistorySize;
    }
    const int previous = m_newestIndex;
    m_newestIndex = (m_newestIndex + 1) % kNetworkableHistorySize;
    ++m_historyCount;
    if (previous != m_newestIndex)
        copyFrom = previous;
    return m_newestIndex;
}

IObject* getNetworkableOwner(const io::INetworkable* networkable)
{
    // A null networkable casts to null, so it ends here as well.
    const NetworkableBase* base = asNetworkableBase(networkable);
    if (!base || !base->m_networkableObject)
        return nullptr;
    auto* face = dynamic_cast<NetworkableObjectBase*>(base->m_networkableObject);
    if (!face)
        return nullptr;
    return face->m_owner;
}

NetworkableBase* asNetworkableBase(io::INetworkable* networkable)
{
    return dynamic_cast<NetworkableBase*>(networkable);
}

const NetworkableBase* asNetworkableBase(const io::INetworkable* networkable)
{
    return dynamic_cast<const NetworkableBase*>(networkable);
}

bool objectDestroyed(const IObject* object)
{
    // Flag value 1 of the object's flag word marks it destroyed.
    return object && (object->m_flags & 0x1u);
}

bool takeStreamError(io::BitStream& stream)
{
    // The error must be read before it is cleared, or every failure would be lost.
    const bool failed = stream.hasError();
    stream.clearError();
    return failed;
}

bool networkDebugStatsEnabled()
{
    return io::networkManager && io::networkManager->m_dumpNetworkDebugStats;
}

double networkDebugClock()
{
    return io::System::getExactTime();
}

bool readingClientReport()
{
    return io::networkManager && io::networkManager->m_readingClientReport;
}

std::uint64_t sendPassSerial()
{
    // Without a registry the answer is the same as outside a pass.
    return io::networkManager ? io::networkManager->sendPassSerial() : 0;
}

} // namespace vorn::mox2::world
