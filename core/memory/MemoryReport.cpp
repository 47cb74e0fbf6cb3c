#include "core/memory/MemoryReport.h"

#include "core/memory/MemoryTrace.h"
#include "core/strings/StringUtils.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

namespace vorn::mox2 {

struct MemInfo {
    std::int32_t mem = 0;
    std::int32_t num = 0;
    std::int32_t numCalls = 0;
    std::int32_t numChange = 0;
    std::int32_t numCallsChange = 0;
    const MemoryAllocator::AllocationInfo* info = nullptr;
};

namespace {

using Info = MemoryAllocator::AllocationInfo;

double megabytes(std::uint32_t v)
{
    return static_cast<double>(v) / 1048576.0;
}
int mPart(std::uint32_t v)
{
    return static_cast<int>(v >> 20);
}
int kPart(std::uint32_t v)
{
    return static_cast<int>((v >> 10) & 1023u);
}
int bPart(std::uint32_t v)
{
    return static_cast<int>(v & 1023u);
}

// "file(line)", keeping its last 30 characters so the line stays visible.
std::string location(const Info& info)
{
    std::string text = formatString("%s(%u)", info.file ? info.file : "", info.line);
    if (text.size() > 30)
        text = text.substr(text.size() - 30);
    return text;
}

// Site records from the largest down; equal ones in the reverse of map order.
std::vector<const Info*> bySizeDescending(const MemoryAllocator::AllocationInfoMap& map)
{
    std::vector<const Info*> records;
    for (auto it = map.rbegin(); it != map.rend(); ++it)
        records.push_back(it->second);
    std::stable_sort(records.begin(), records.end(), [](const Info* a, const Info* b) { return a->size > b->size; });
    return records;
}

} // namespace

std::string getMemoryInfo()
{
    const MemoryAllocator::MemoryInfo& m = MemoryAllocator::getMemoryInfo();
    std::string out;
    auto sys = [&](const char* format, std::uint32_t v) { out += formatString(format, megabytes(v), mPart(v), kPart(v)); };
    auto kind = [&](const char* format, std::uint32_t v) {
        out += formatString(format, megabytes(v), mPart(v), kPart(v), bPart(v));
    };
    sys("Used:      %3.2fM (%dM %dk)\n", m.used);
    sys("Available: %3.2fM (%dM %dk)\n", m.available);
    sys("Total:     %3.2fM (%dM %dk)\n", m.total);
    out += "----------------------\n";
    sys("Static:                  %3.2fM (%dM %dk)\n", m.staticMemory);
    kind("new allocated:           %3.2fM (%dM %dk %db)\n", m.allocated[0]);
    kind("vorn_new allocated:       %3.2fM (%dM %dk %db)\n", m.allocated[1]);
    kind("small new allocated:      %3.2fM (%dM %dk %db)\n", m.allocated[2]);
    kind("small vorn_new allocated: %3.2fM (%dM %dk %db)\n", m.allocated[3]);
    sys("Other allocated:          %3.2fM (%dM %dk)\n", m.other);
    out += "--------------------------------\n";
    out += formatString("Num new allocations:           %u\n", m.liveAllocations[0]);
    out += formatString("Num new allocation calls:      %u\n", m.allocationCalls[0]);
    out += formatString("Num vorn_new allocations:      %u\n", m.liveAllocations[1]);
    out += formatString("Num vorn_new allocation calls: %u\n", m.allocationCalls[1]);
    out += "--------------------------------\n";
    out += formatString("Num new small allocations:           %u\n", m.liveAllocations[2]);
    out += formatString("Num new small allocation calls:      %u\n", m.allocationCalls[2]);
    out += formatString("Num vorn_new small allocations:      %u\n", m.liveAllocations[3]);
    out += formatString("Num vorn_new small allocation calls: %u\n", m.allocationCalls[3]);
    return out;
}

std::string listMemoryAllocations(int count)
{
    const MemoryAllocator::AllocationInfoMap* map = MemoryAllocator::getAllocationInfos();
    if (!map)
        return "No allocations.";
    std::string out;
    int shown = 0;
    for (const Info* info : bySizeDescending(*map)) {
        if (shown++ >= count)
            break;
        const std::string figures =
            formatString(": id %-4d num %-4d numCalls %-5d, size: %d (%d)", info->idAndTrace & 0x7FFF, info->num,
                         info->numCalls, info->size, info->num ? info->size / info->num : 0);
        out += formatString("%-30s%s\n", location(*info).c_str(), figures.c_str());
    }
    return out;
}

std::string diffMem(int count, bool reset)
{
    static std::map<MemoryAllocator::AllocationInfoKey, MemInfo> snapshot;
    static bool firstCall = true;

    const MemoryAllocator::AllocationInfoMap* map = MemoryAllocator::getAllocationInfos();
    if (!map)
        return "No allocations.";

    std::map<MemoryAllocator::AllocationInfoKey, MemInfo> current;
    std::multimap<std::int32_t, MemInfo> changes;
    for (const auto& [key, info] : *map) {
        current[key] = MemInfo{info->size, info->num, info->numCalls, 0, 0, info};
        auto old = snapshot.find(key);
        if (old == snapshot.end()) {
            if (info->size != 0)
                changes.emplace(info->size, MemInfo{info->size, info->num, info->numCalls, info->num, info->numCalls, info});
        } else if (old->second.numCalls != info->numCalls) {
            changes.emplace(info->size - old->second.mem,
                            MemInfo{info->size, info->num, info->numCalls, info->num - old->second.num,
                                    info->numCalls - old->second.numCalls, info});
        }
    }
    if (reset || firstCall) {
        firstCall = false;
        snapshot = std::move(current);
        return "";
    }
    std::string out;
    int shown = 0;
    for (auto it = changes.rbegin(); it != changes.rend() && shown < count; ++it, ++shown) {
        const MemInfo& c = it->second;
        const std::string figures = formatString(": id %-4d num %-3d numCalls %-4d mem %d", c.info->idAndTrace & 0x7FFF,
                                                 c.numChange, c.numCallsChange, it->first);
        out += formatString("%-30s%s\n", location(*c.info).c_str(), figures.c_str());
    }
    return out;
}

void resetDiff()
{
    diffMem(0, true);
}

std::string MemoryInfoCenter::getSystemMemoryReport(int level)
{
    const double used = static_cast<double>(MemoryAllocator::getMemoryInfo().used);
    std::string answer;
    double graphics = 0, instances = 0, other = 0, grand = 0;
    int subNumber = 1;
    const bool oneSubcategory = level >= 1 && level <= 10000;
    if (areaMap) {
        for (const auto& [areaName, subcategories] : *areaMap) {
            double areaBytes = 0;
            int areaCount = 0;
            std::string areaText;
            for (const auto& [subName, resources] : subcategories) {
                double subBytes = 0;
                int subCount = 0;
                std::string subText;
                for (const auto& [resName, entry] : resources) {
                    if (entry.bytes == 0)
                        continue;
                    if (level == -1 || level == subNumber)
                        subText += formatString("            %-30s  num: %-5d avgSize %-9.1f totSize: %-5.1fk\n",
                                                resName.c_str(), entry.count,
                                                static_cast<double>(entry.bytes) / entry.count, entry.bytes / 1024.0);
                    subBytes += entry.bytes;
                    subCount += entry.count;
                }
                if (subBytes != 0 && (level <= 0 || level == subNumber))
                    areaText += formatString("%-3d   %-30s  num: %-5d avgSize %-9.1f totSize: %-5.1fk\n", subNumber,
                                             subName.c_str(), subCount, subBytes / subCount, subBytes / 1024.0) +
                                subText;
                areaBytes += subBytes;
                areaCount += subCount;
                ++subNumber;
            }
            if (areaBytes != 0 && !oneSubcategory)
                answer += formatString("%-30s  num: %-5d avgSize %-9.1f totSize: %-5.1fk\n", areaName.c_str(), areaCount,
                                       areaBytes / areaCount, areaBytes / 1024.0);
            answer += areaText;
            grand += areaBytes;
            switch (areaName.empty() ? '\0' : areaName[0]) {
            case 'G': graphics += areaBytes; break;
            case 'I': instances += areaBytes; break;
            default: other += areaBytes; break;
            }
        }
    }
    if (oneSubcategory)
        return answer;
    answer += formatString("Graphics memory:    %-9.1fk (%.1f%%)\n", graphics / 1024.0, graphics * 100.0 / used);
    answer += formatString("Instance memory:    %-9.1fk (%.1f%%)\n", instances / 1024.0, instances * 100.0 / used);
    answer += formatString("Other memory:       %-9.1fk (%.1f%%)\n", other / 1024.0, other * 100.0 / used);
    answer += formatString("Unknown memory:     %-9.1fk (%.1f%%)\n", (used - grand) / 1024.0, (used - grand) * 100.0 / used);
    answer += formatString("Total memory:       %-9.1fk\n", used / 1024.0);
    return answer;
}

} // namespace vorn::mox2
