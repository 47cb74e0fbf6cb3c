/*
 * Counts heap allocations, releases tracked blocks after checking their headers, and keeps a
 * ledger of resource memory by area, subcategory and name. addAllocationInfo makes or updates the
 * record of a source position; a tracked block's header holds that record's address, which is how
 * internalFree finds it again and takes the size back off. Records stay in their map once made,
 * and the per-record trace switches walk that map. The resource ledger is separate from all this
 * and is built on its first lookup.
 */
#include "core/memory/MemoryTrace.h"

#include "core/memory/Malloc.h"
#include "core/strings/StringUtils.h"

#include <cstring>
#include <functional>
#include <memory>

namespace vorn::mox2 {

MemoryAllocator::MemoryInfo MemoryAllocator::m_memoryInfo;
MemoryAllocator::AllocationInfoMap* MemoryAllocator::m_allocationInfos = nullptr;
bool MemoryAllocator::m_traceAllocations[MemoryAllocator::kKinds] = {};
unsigned MemoryAllocator::m_numTraceIds = 0;
bool MemoryAllocator::m_vornNewEnableBounderyChecking = false;
bool MemoryAllocator::m_newEnableBounderyChecking = false;

bool MemoryAllocator::AllocationInfoKey::operator<(const AllocationInfoKey& o) const
{
    // File names are compared by address, not by text, so one name held at two addresses makes two
    // sites. std::less gives the strict order a map needs, which the built-in < does not promise
    // for unrelated pointers.
    if (file != o.file)
        return std::less<const char*>()(file, o.file);
    return line < o.line;
}

void* MemoryAllocator::alloc(std::size_t size)
{
    ++m_memoryInfo.allocatorCalls;
    ++m_memoryInfo.allocatorLive;
    return Malloc::malloc(size);
}

void* MemoryAllocator::alloc(std::size_t size, const char*, unsigned)
{
    // The site is dropped and no TrackedHeader is written, so the block must go back through free,
    // not internalFree.
    return alloc(size);
}

void MemoryAllocator::free(void* p)
{
    if (!p)
        return;
    --m_memoryInfo.allocatorLive;
    Malloc::free(p);
}

void MemoryAllocator::free(void* p, const char*, unsigned)
{
    --m_memoryInfo.allocatorLive;
    Malloc::free(p);
}

void MemoryAllocator::internalFree(void* p, const char* file, unsigned line)
{
    checkBounderies();
    auto* header = reinterpret_cast<TrackedHeader*>(static_cast<char*>(p) - sizeof(TrackedHeader));
    const std::uintptr_t tag = header->tag;
    const std::uint32_t size = header->size;
    // This test has to come first: kFreedMarker is even, so the check below would take it for a
    // record address and read through it.
    if (tag == kFreedMarker) {
        const std::string message = formatString("%s(%d): MEMORY_ERROR(free) Pointer already freed: ptr %p, size %u\n",
                                                 file, static_cast<int>(line), p, size);
        (void)message; // for the debugger
        __builtin_trap();
    }
    auto* record = reinterpret_cast<AllocationInfo*>(tag);
    // An odd tag means kind 0, which has no record, so the marker is read only when the tag is
    // even.
    if (!(tag & 1u) && record->marker != kAllocatedMarker) {
        const std::string message = formatString(
            "%s(%d): MEMORY_ERROR(free) Pointer not allocated with vorn_new or has overwritten bounderies: ptr %p, size %u\n",
            file, static_cast<int>(line), p, size);
        (void)message;
        __builtin_trap();
    }
    const int kind = (tag & 1u) ? 0 : 1;
    m_memoryInfo.allocated[kind] -= size;
    --m_memoryInfo.liveAllocations[kind];
    // Runs after the subtraction, so the last number is what remains: with 100 bytes allocated,
    // freeing 40 prints (60).
    if (m_traceAllocations[kind] || (kind == 1 && (record->idAndTrace & 0x8000u))) {
        const std::string trace = formatString("%s(%d): MEMORY_INFO(free): Tracing: ptr %p, size %u (%u)\n", file,
                                               static_cast<int>(line), p, size, m_memoryInfo.allocated[kind]);
        (void)trace;
    }
    if (kind == 1)
        removeAllocationInfo(record, size);
    header->tag = kFreedMarker;
    Malloc::free(header);
    // The amount lies between 17 and 32: size 20 takes off 28, size 32 takes off 32.
    m_memoryInfo.overhead -= static_cast<std::int32_t>(32 - size % 16);
}

// Zeroes six figures but keeps staticMemory and the allocation counters. The result is the shared
// struct itself, so a caller that wants a steady snapshot must copy it.
MemoryAllocator::MemoryInfo& MemoryAllocator::getMemoryInfo()
{
    m_memoryInfo.total = 0;
    m_memoryInfo.available = 0;
    m_memoryInfo.used = 0;
    m_memoryInfo.other = 0;
    m_memoryInfo.overhead = 0;
    m_memoryInfo.spare = 0;
    return m_memoryInfo;
}

MemoryAllocator::AllocationInfoMap* MemoryAllocator::getAllocationInfos()
{
    return m_allocationInfos;
}

MemoryAllocator::AllocationInfo* MemoryAllocator::addAllocationInfo(unsigned size, const char* file, unsigned line)
{
    if (!m_allocationInfos)
        m_allocationInfos = new AllocationInfoMap();
    const AllocationInfoKey key{file, line};
    auto it = m_allocationInfos->find(key);
    // Blocks of 16 and 48 bytes from one line share a record with num 2 and size 64.
    if (it != m_allocationInfos->end()) {
        AllocationInfo* info = it->second;
        ++info->num;
        ++info->numCalls;
        info->size += static_cast<std::int32_t>(size);
        return info;
    }
    // Only a new site uses up an id. The mask keeps the trace bit clear, and the 32769th site gets
    // id 0 again.
    auto* info = new AllocationInfo{kAllocatedMarker, file, static_cast<std::int32_t>(size), line, 1, 1,
                                    static_cast<std::uint16_t>(m_numTraceIds & 0x7FFFu)};
    ++m_numTraceIds;
    m_allocationInfos->emplace(key, info);
    return info;
}

void MemoryAllocator::removeAllocationInfo(AllocationInfo* info, unsigned size)
{
    // numCalls is left alone, so it counts allocations ever made: five made and three freed leave
    // num 2, numCalls 5.
    --info->num;
    info->size -= static_cast<std::int32_t>(size);
}

void MemoryAllocator::setTraceAllocations(int kind, bool on)
{
    if (kind >= 0 && kind < kKinds)
        m_traceAllocations[kind] = on;
}

bool MemoryAllocator::getTraceAllocations(int kind)
{
    return kind >= 0 && kind < kKinds && m_traceAllocations[kind];
}

void MemoryAllocator::startTrace(unsigned id)
{
    if (!m_allocationInfos)
        return;
    // The loop doesn't stop at a match, since wrapped ids can repeat. An id above 0x7FFF matches
    // no record.
    for (auto& [key, info] : *m_allocationInfos)
        if ((info->idAndTrace & 0x7FFFu) == id)
            info->idAndTrace |= 0x8000u;
}

void MemoryAllocator::stopTrace(unsigned id)
{
    if (!m_allocationInfos)
        return;
    for (auto& [key, info] : *m_allocationInfos)
        if ((info->idAndTrace & 0x7FFFu) == id)
            info->idAndTrace &= 0x7FFFu;
}

void MemoryAllocator::checkBounderies() {}
void MemoryAllocator::checkBounderies(int) {}
void MemoryAllocator::resetNewDiff() {}
void MemoryAllocator::listNewDiff() {}

SystemMemoryAreas* areaMap = nullptr;

namespace {

// Owns the accounting tree until program exit.
struct AreaMapOwner {
    ~AreaMapOwner()
    {
        delete areaMap;
        areaMap = nullptr;
    }
};

// The match is exact: "Texture" gives "G Texture", "GeometryInstance" gives "I GeometryInstance",
// "texture" gives "O texture". A null category counts as empty text.
std::string areaName(const char* category)
{
    static const char* const graphics[] = {"Texture",   "VertexBuffer",     "IndexBuffer",    "Animation",
                                           "Collision", "GeometryTemplate", "ObjectTemplate", "Effect"};
    static const char* const instances[] = {"ObjectInstance", "MiscInstances", "PhysicInstance", "GeometryInstance"};
    const std::string name = category ? category : "";
    for (const char* g : graphics)
        if (name == g)
            return "G " + name;
    for (const char* i : instances)
        if (name == i)
            return "I " + name;
    return "O " + name;
}

} // namespace

SystemMemory& getSystemMemory(const char* category, const char* subcategory, const std::string& name)
{
    static AreaMapOwner owner;
    if (!areaMap)
        areaMap = new SystemMemoryAreas();
    // Each [] creates what is missing, so even a lookup leaves a zeroed entry behind. Map nodes
    // don't move, so the reference outlasts later insertions.
    return (*areaMap)[areaName(category)][subcategory ? subcategory : ""][name];
}

void MemoryInfoCenter::registerMemory(const char* category, const char* subcategory, const std::string& name,
                                      unsigned size, bool countEach)
{
    SystemMemory& entry = getSystemMemory(category, subcategory, name);
    // count is read before it rises: 100 bytes registered three times give 300 with countEach,
    // otherwise 100, and count 3 either way.
    if (countEach || entry.count == 0)
        entry.bytes += static_cast<std::int32_t>(size);
    ++entry.count;
}

void MemoryInfoCenter::unregisterMemory(const char* category, const char* subcategory, const std::string& name,
                                        unsigned size, bool countEach)
{
    SystemMemory& entry = getSystemMemory(category, subcategory, name);
    // count drops before the test, so without countEach the bytes leave with the last holder. size
    // and countEach must match the registration for bytes to return to 0.
    --entry.count;
    if (countEach || entry.count == 0)
        entry.bytes -= static_cast<std::int32_t>(size);
}

} // namespace vorn::mox2
