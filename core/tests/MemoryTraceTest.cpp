/*
 * Tests the memory bookkeeping: records for each allocation site, byte counts by area, the text
 * reports built from both, and the checks made when a tracked block is released. All of it lives
 * in static state, chiefly areaMap, m_allocationInfos and m_memoryInfo, so two fixtures empty
 * their map before and after each test. A site record is created by addAllocationInfo and lowered
 * by removeAllocationInfo or by internalFree, which finds it through the header in front of the
 * block. The exact texts compared here fix the report layouts.
 */
#include "core/memory/Malloc.h"
#include "core/memory/MemoryReport.h"
#include "core/memory/MemoryTrace.h"
#include "core/strings/StringUtils.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace vorn::mox2;

namespace {

// Accounting tests start from an empty tree.
class MemoryAccounting : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Deleting a null pointer is harmless, so this works on the first test too. The pointer
        // must then be cleared: the map is built anew on first use, and a stale pointer would be
        // followed instead.
        delete areaMap;
        areaMap = nullptr;
    }
    void TearDown() override
    {
        delete areaMap;
        areaMap = nullptr;
    }
};

// Site-record tests start without a site map.
class SiteRecords : public ::testing::Test {
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    static void clear()
    {
        if (auto* map = MemoryAllocator::m_allocationInfos) {
            // The map holds plain pointers, so deleting it alone would leak the records. They go
            // first, while the map can still be walked.
            for (auto& entry : *map)
                delete entry.second;
            delete map;
        }
        MemoryAllocator::m_allocationInfos = nullptr;
        // With the counter back at zero, the first site of a test gets id 0, which the id checks
        // below depend on.
        MemoryAllocator::m_numTraceIds = 0;
    }
};

} // namespace

TEST_F(SiteRecords, ReportsWithoutSiteRecords)
{
    EXPECT_EQ(listMemoryAllocations(10), "No allocations.");
    EXPECT_EQ(diffMem(10, false), "No allocations.");
}

TEST(MemoryReport, StatisticsReport)
{
    MemoryAllocator::m_memoryInfo.used = 12345;
    // Searching backwards from position 0 can match nothing but the start of the text, so this is
    // a prefix test.
    const std::string report = getMemoryInfo();
    EXPECT_EQ(report.rfind("Used:      0.00M (0M 0k)\nAvailable: 0.00M (0M 0k)\nTotal:     0.00M (0M 0k)\n"
                           "----------------------\nStatic:                  0.00M (0M 0k)\n",
                           0),
              0u)
        << report;
    EXPECT_NE(report.find("\nvorn_new allocated:       "), std::string::npos);
    EXPECT_NE(report.find("\nNum vorn_new small allocation calls: "), std::string::npos);
    EXPECT_LT(report.size(), 1024u);
}

TEST_F(SiteRecords, SiteRecordsAndTraceFlags)
{
    static const char file[] = "sites.cpp";
    const unsigned firstId = 0;
    MemoryAllocator::AllocationInfo* a = MemoryAllocator::addAllocationInfo(16, file, 10);
    // File and line identify a site, so the second call returns the same record and adds to it: 16
    // + 16 = 32 bytes.
    EXPECT_EQ(MemoryAllocator::addAllocationInfo(16, file, 10), a);
    EXPECT_EQ(a->size, 32);
    EXPECT_EQ(a->num, 2);
    EXPECT_EQ(a->numCalls, 2);
    EXPECT_EQ(a->idAndTrace, firstId);
    MemoryAllocator::AllocationInfo* b = MemoryAllocator::addAllocationInfo(8, file, 11);
    EXPECT_NE(a, b);
    EXPECT_EQ(b->idAndTrace, firstId + 1);
    MemoryAllocator::startTrace(firstId + 1);
    EXPECT_EQ(a->idAndTrace, firstId);
    // One field holds two things: the low 15 bits are the id and the top bit, 0x8000, says that
    // tracing is on. Id 1 becomes 0x8001, and code that wants the id has to mask the flag off.
    EXPECT_EQ(b->idAndTrace, (firstId + 1) | 0x8000u);
    MemoryAllocator::stopTrace(firstId + 1);
    EXPECT_EQ(b->idAndTrace, firstId + 1);
    MemoryAllocator::removeAllocationInfo(a, 16);
    EXPECT_EQ(a->size, 16);
    EXPECT_EQ(a->num, 1);
    // size and num describe live blocks and fall on release; numCalls counts allocations ever made
    // and stays at 2.
    EXPECT_EQ(a->numCalls, 2);

    // -1 and 4 lie outside the accepted kinds. They must neither write past the flags nor read
    // back as set.
    for (int kind : {-1, 4, 1000}) {
        MemoryAllocator::setTraceAllocations(kind, true); // ignored
        EXPECT_FALSE(MemoryAllocator::getTraceAllocations(kind));
    }
    MemoryAllocator::setTraceAllocations(2, true);
    EXPECT_TRUE(MemoryAllocator::getTraceAllocations(2));
    // The flag is static and the fixture does not reset it, so it is switched off by hand.
    MemoryAllocator::setTraceAllocations(2, false);
}

TEST_F(SiteRecords, SiteListAndDifference)
{
    static const char longFile[] = "/very/long/source/tree/path/to/some/module/File.cpp";
    static const char other[] = "other.cpp";
    // Both sizes stay below 2147483647, the limit of a 32-bit int, and so does their sum of
    // 1,700,000,000.
    MemoryAllocator::AllocationInfo* big = MemoryAllocator::addAllocationInfo(900000000, longFile, 4321);
    MemoryAllocator::addAllocationInfo(800000000, other, 7);

    const std::string list = listMemoryAllocations(2);
    const std::string loc = "ree/path/to/some/module/File.cpp(4321)";
    // The site column keeps the last 30 characters, so a long path loses its front and the file
    // name and line stay readable: "/to/some/module/File.cpp(4321)". The mask 0x7FFF removes the
    // trace flag from the id.
    const std::string wantLine1 = formatString("%-30s: id %-4d num %-4d numCalls %-5d, size: %d (%d)\n",
                                               loc.substr(loc.size() - 30).c_str(), big->idAndTrace & 0x7FFF, 1, 1,
                                               900000000, 900000000);
    EXPECT_EQ(list.substr(0, wantLine1.size()), wantLine1);
    EXPECT_NE(list.find("other.cpp(7)"), std::string::npos);
    // A limit of zero prints no lines, which differs from the "No allocations." given when there
    // is no site map.
    EXPECT_EQ(listMemoryAllocations(0), "");

    // Takes the snapshot that later diffMem calls compare with; calling diffMem does not move it.
    resetDiff();
    EXPECT_EQ(diffMem(10, false), "") << "nothing changed since the snapshot";
    MemoryAllocator::addAllocationInfo(100, other, 7);
    MemoryAllocator::addAllocationInfo(5000, longFile, 4321);
    static const char fresh[] = "fresh.cpp";
    MemoryAllocator::addAllocationInfo(300, fresh, 1);
    const std::string diff = diffMem(10, false);
    const std::size_t atBig = diff.find("File.cpp(4321): id");
    const std::size_t atFresh = diff.find("fresh.cpp(1)");
    const std::size_t atSmall = diff.find("other.cpp(7)");
    ASSERT_NE(atBig, std::string::npos) << diff;
    ASSERT_NE(atFresh, std::string::npos) << diff;
    ASSERT_NE(atSmall, std::string::npos) << diff;
    // Lines are sorted by growth since the snapshot, largest first: 5000, then 300 for a site that
    // did not exist before, then 100.
    EXPECT_LT(atBig, atFresh);
    EXPECT_LT(atFresh, atSmall);
    // The line shows the change alone, one call and 5000 bytes, and not the site's total of
    // 900005000.
    EXPECT_NE(diff.find("num 1   numCalls 1    mem 5000\n"), std::string::npos) << diff;
    EXPECT_EQ(diffMem(10, false), diff) << "the snapshot stays until a reset";
    resetDiff();
    EXPECT_EQ(diffMem(10, false), "");
}

TEST_F(MemoryAccounting, RegisterAndUnregister)
{
    MemoryInfoCenter::registerMemory("Animation", "", "run", 100, true);
    MemoryInfoCenter::registerMemory("Animation", "", "run", 100, true);
    // The area is stored under its name with a group letter in front. The reference can be kept
    // over the calls below because unregistering does not erase entries.
    SystemMemory& each = (*areaMap)["G Animation"][""]["run"];
    EXPECT_EQ(each.bytes, 200);
    EXPECT_EQ(each.count, 2);
    MemoryInfoCenter::unregisterMemory("Animation", "", "run", 100, true);
    MemoryInfoCenter::unregisterMemory("Animation", "", "run", 100, true);
    EXPECT_EQ(each.bytes, 0);
    EXPECT_EQ(each.count, 0);
    EXPECT_EQ((*areaMap)["G Animation"][""].count("run"), 1u) << "entries stay";

    SystemMemory& shared = getSystemMemory("PatchTerrain", "cache", "level");
    // With the last argument false, the registrations share one piece of memory: the bytes count
    // once while the count tracks the users. With true, as above, each call adds its own bytes.
    MemoryInfoCenter::registerMemory("PatchTerrain", "cache", "level", 100, false);
    MemoryInfoCenter::registerMemory("PatchTerrain", "cache", "level", 100, false);
    EXPECT_EQ(shared.bytes, 100);
    EXPECT_EQ(shared.count, 2);
    MemoryInfoCenter::unregisterMemory("PatchTerrain", "cache", "level", 100, false);
    // One user is left, so the shared bytes stay; they go to zero with the last one.
    EXPECT_EQ(shared.bytes, 100);
    EXPECT_EQ(shared.count, 1);
    MemoryInfoCenter::unregisterMemory("PatchTerrain", "cache", "level", 100, false);
    EXPECT_EQ(shared.bytes, 0);
    EXPECT_EQ(shared.count, 0);

    getSystemMemory("BoneAnimation", "", "x");
    getSystemMemory("PhysicInstance", "", "x");
    getSystemMemory("texture", "", "x");
    EXPECT_EQ(areaMap->count("O BoneAnimation"), 1u);
    EXPECT_EQ(areaMap->count("I PhysicInstance"), 1u);
    EXPECT_EQ(areaMap->count("O texture"), 1u);
    EXPECT_EQ(areaMap->count("O PatchTerrain"), 1u);
}

TEST_F(MemoryAccounting, SystemMemoryReportLevels)
{
    EXPECT_EQ(MemoryInfoCenter::getSystemMemoryReport(1), "");
    MemoryInfoCenter::registerMemory("Animation", "Clips", "walk", 2048, true);
    // Sizes are printed in units of 1024 bytes, so 2048 appears as 2.0 k in the total, while the
    // average stays in bytes.
    const std::string area = "G Animation                     num: 1     avgSize 2048.0    totSize: 2.0  k\n";
    const std::string sub = "1     Clips                           num: 1     avgSize 2048.0    totSize: 2.0  k\n";
    const std::string res = "            walk                            num: 1     avgSize 2048.0    totSize: 2.0  k\n";

    const std::string level0 = MemoryInfoCenter::getSystemMemoryReport(0);
    EXPECT_EQ(level0.substr(0, area.size() + sub.size()), area + sub);
    EXPECT_NE(level0.find("Graphics memory:    2.0      k ("), std::string::npos) << level0;
    // Unknown is what the groups leave of the total: 0.0 - 2.0 = -2.0, so a negative value is
    // printed as it is.
    EXPECT_NE(level0.find("Unknown memory:     -2.0     k ("), std::string::npos) << level0;
    EXPECT_NE(level0.find("Total memory:       0.0      k\n"), std::string::npos) << level0;

    // The level picks what is unfolded. 0 lists areas with their numbered second-level lines, and
    // a number from those lines opens that entry with its resources. With a single entry, 1 works
    // and 2 finds nothing; -1 prints all three levels, and a value as high as 20000 leaves the
    // areas alone.
    EXPECT_EQ(MemoryInfoCenter::getSystemMemoryReport(1), sub + res);
    EXPECT_EQ(MemoryInfoCenter::getSystemMemoryReport(2), "");
    const std::string all = MemoryInfoCenter::getSystemMemoryReport(-1);
    EXPECT_EQ(all.substr(0, area.size() + sub.size() + res.size()), area + sub + res);
    const std::string above = MemoryInfoCenter::getSystemMemoryReport(20000);
    EXPECT_EQ(above.substr(0, area.size()), area);
    EXPECT_EQ(above.find("Clips"), std::string::npos);
}

TEST_F(SiteRecords, TrackedReleaseCountsAndMarksTheBlock)
{
    static const char file[] = "tracked.cpp";
    MemoryAllocator::AllocationInfo* site = MemoryAllocator::addAllocationInfo(40, file, 1);
    auto& info = MemoryAllocator::m_memoryInfo;
    // Does by hand what a tracked allocation of 40 bytes would have recorded, so that the release
    // has matching amounts to take back.
    info.allocated[1] += 40;
    ++info.liveAllocations[1];
    const std::uint32_t allocated = info.allocated[1], live = info.liveAllocations[1];
    const int siteSize = site->size, siteNum = site->num;

    // The header sits directly before the caller's bytes. header + 1 is the address a caller would
    // hold, and internalFree steps back from it to read tag and size.
    auto* header = static_cast<MemoryAllocator::TrackedHeader*>(Malloc::malloc(sizeof(MemoryAllocator::TrackedHeader) + 40));
    // The tag is the address of the site record, which lets the release update the site without
    // searching by file and line.
    header->tag = reinterpret_cast<std::uintptr_t>(site);
    header->size = 40;
    // Hands the memory over: internalFree releases it, so the test must not use header again.
    MemoryAllocator::internalFree(header + 1, file, 2);
    EXPECT_EQ(info.allocated[1], allocated - 40);
    EXPECT_EQ(info.liveAllocations[1], live - 1);
    EXPECT_EQ(site->size, siteSize - 40);
    EXPECT_EQ(site->num, siteNum - 1);
}

TEST(MemoryTraceDeathTest, DamagedTrackedBlocksStopTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A static buffer stands in for a heap block, so the process has to stop at the tag check,
    // before any attempt to release it. The writes happen in the child process and leave this copy
    // unchanged.
    alignas(16) static unsigned char block[64];
    auto* header = reinterpret_cast<MemoryAllocator::TrackedHeader*>(block);
    EXPECT_DEATH(
        {
            header->tag = MemoryAllocator::kFreedMarker;
            header->size = 8;
            MemoryAllocator::internalFree(header + 1, "f.cpp", 1);
        },
        "");
    // A real record type at a valid address, but not entered in the site map. Being readable is
    // not enough; the tag must belong to a known site.
    alignas(16) static MemoryAllocator::AllocationInfo notARecord{};
    EXPECT_DEATH(
        {
            header->tag = reinterpret_cast<std::uintptr_t>(&notARecord);
            header->size = 8;
            MemoryAllocator::internalFree(header + 1, "f.cpp", 1);
        },
        "");
}
