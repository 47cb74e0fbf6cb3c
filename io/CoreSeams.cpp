// LOCAL SEAMS (core): stand-in bodies of io/detail/CoreSeams.h until the
// core services exist; each is replaced by one call into core.

#include "io/detail/CoreSeams.h"

#include <time.h>

#include <vector>

#include "io/IOFileModule.h"

namespace vorn::mox2::io::detail {

double monotonicSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void publishCpuFeatures(unsigned int)
{
    // core/CpuFeatures setter goes here.
}

void loadStatSetCurrentFile(const std::string&)
{
    // vorn::mox2::loadStat.setCurrentFile(name) goes here.
}

void loadStatIncLoadCounter(int)
{
    // vorn::mox2::loadStat.incLoadCounter(bytes) goes here.
}

IBase* createInstance(unsigned int classId, unsigned int iid)
{
    // Until the class manager exists, the io file classes are found in the
    // file module's own class list.
    std::vector<ClassRegInfo> classes;
    IOFileModule module;
    module.getClassList(classes);
    for (const ClassRegInfo& info : classes)
        if (info.classId == classId && info.create)
            return info.create(iid, nullptr);
    return nullptr;
}

} // namespace vorn::mox2::io::detail
