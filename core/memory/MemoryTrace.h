#pragma once
// Where memory goes. MemoryAllocator keeps the allocation statistics, one
// record per tracked allocation site, trace switches and the release check of
// tracked blocks; MemoryInfoCenter accounts the memory of loaded resources
// (animations, meshes, terrain caches) by category, subcategory and name.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace vorn::mox2 {

class MemoryAllocator {
public:
    // Allocation kinds: 0 new, 1 vorn_new (tracked), 2 small new, 3 small vorn_new.
    static constexpr int kKinds = 4;

    struct MemoryInfo {
        std::uint32_t total = 0;
        std::uint32_t staticMemory = 0;
        std::uint32_t available = 0;
        std::uint32_t used = 0;
        std::uint32_t other = 0;
        std::uint32_t allocated[kKinds] = {};
        std::uint32_t liveAllocations[kKinds] = {};
        std::uint32_t allocationCalls[kKinds] = {};
        std::uint32_t allocatorCalls = 0;
        std::int32_t allocatorLive = 0;
        std::int32_t overhead = 0;
        std::uint32_t spare = 0;
    };

    struct AllocationInfoKey {
        const char* file;
        unsigned line;
        bool operator<(const AllocationInfoKey& o) const;
    };

    struct AllocationInfo {
        // Holds kAllocatedMarker, so a tracked block's header can be checked
        // to name a live record.
        std::uint64_t marker;
        const char* file;
        std::int32_t size;
        std::uint32_t line;
        std::int32_t num;
        std::int32_t numCalls;
        std::uint16_t idAndTrace; // bits 0-14 id, bit 15 trace flag
    };
    using AllocationInfoMap = std::map<AllocationInfoKey, AllocationInfo*>;

    // Header in front of a tracked block's bytes, at the start of its C heap
    // block: the site record's address (low bit clear, kind 1) or a word with
    // the low bit set (kind 0), then the user size. 16 bytes keep the user
    // bytes 16-aligned.
    struct TrackedHeader {
        std::uintptr_t tag;
        std::uint32_t size;
        std::uint32_t reserved;
    };
    static constexpr std::uint64_t kAllocatedMarker = 0xA110CA7EDA110CA7ull;
    static constexpr std::uintptr_t kFreedMarker = 0xDEADBEEFFEEDF4EEull; // not a canonical address

    static void* alloc(std::size_t size);
    static void* alloc(std::size_t size, const char* file, unsigned line);
    static void free(void* p);
    static void free(void* p, const char* file, unsigned line);
    // Release of a tracked block (p is the user pointer after the header).
    static void internalFree(void* p, const char* file, unsigned line);

    static MemoryInfo& getMemoryInfo();
    static AllocationInfoMap* getAllocationInfos();
    static AllocationInfo* addAllocationInfo(unsigned size, const char* file, unsigned line);
    static void removeAllocationInfo(AllocationInfo* info, unsigned size);
    // Kinds outside 0..3 are ignored (read as off).
    static void setTraceAllocations(int kind, bool on);
    static bool getTraceAllocations(int kind);
    static void startTrace(unsigned id);
    static void stopTrace(unsigned id);
    static void checkBounderies();
    static void checkBounderies(int);
    static void resetNewDiff();
    static void listNewDiff();

    static MemoryInfo m_memoryInfo;
    static AllocationInfoMap* m_allocationInfos;
    static bool m_traceAllocations[kKinds];
    static unsigned m_numTraceIds;
    static bool m_vornNewEnableBounderyChecking;
    static bool m_newEnableBounderyChecking;
};

struct SystemMemory {
    std::int32_t bytes = 0;
    std::int32_t count = 0;
};

// area ("G ", "I " or "O " + category) -> subcategory -> resource name.
using SystemMemoryResources = std::map<std::string, SystemMemory>;
using SystemMemorySubcategories = std::map<std::string, SystemMemoryResources>;
using SystemMemoryAreas = std::map<std::string, SystemMemorySubcategories>;
extern SystemMemoryAreas* areaMap; // null until the first registration

SystemMemory& getSystemMemory(const char* category, const char* subcategory, const std::string& name);

class MemoryInfoCenter {
public:
    static void registerMemory(const char* category, const char* subcategory, const std::string& name, unsigned size,
                               bool countEach);
    static void unregisterMemory(const char* category, const char* subcategory, const std::string& name, unsigned size,
                                 bool countEach);
    static std::string getSystemMemoryReport(int level); // see MemoryReport.cpp
};

} // namespace vorn::mox2
