#pragma once
// LOCAL SEAMS (core): the few engine-core services the file layer calls,
// each reached through exactly one function here. On integration each body
// in CoreSeams.cpp is switched to the core version named beside it.

#include <string>

#include "core/IBase.h"

namespace vorn::mox2::io::detail {

// core/PreciseClock: seconds from a monotonic source (never goes backwards).
double monotonicSeconds();

// core/CpuFeatures: publishes the CPUID leaf 1 EDX feature word to core.
void publishCpuFeatures(unsigned int features);

// core/LoadStat: vorn::mox2::loadStat.setCurrentFile / incLoadCounter.
void loadStatSetCurrentFile(const std::string& name);
void loadStatIncLoadCounter(int bytes);

// core/ClassManager: vorn::mox2::classManager.createInstance(classId, iid, nullptr).
IBase* createInstance(unsigned int classId, unsigned int iid);

} // namespace vorn::mox2::io::detail
