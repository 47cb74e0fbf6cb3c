#pragma once
// Text reports for the "Memory" console object: allocation statistics, the
// largest allocation sites, their change since a snapshot, and (as
// MemoryInfoCenter::getSystemMemoryReport) the accounted resource memory.

#include <string>

namespace vorn::mox2 {

std::string getMemoryInfo();
std::string listMemoryAllocations(int count);
std::string diffMem(int count, bool reset);
void resetDiff();

} // namespace vorn::mox2
