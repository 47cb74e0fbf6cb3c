#pragma once
// Processor feature flags (the EDX word of identification leaf 1). The io
// system detects them at start-up and stores them here with setCpuFeatures;
// core code reads them through getCpuFeatures. 0 until set.

#include <cstdint>

namespace vorn::mox2 {

inline constexpr std::uint32_t CPU_FEATURE_SSE = 1u << 25;

std::uint32_t getCpuFeatures();
void setCpuFeatures(std::uint32_t flags);

} // namespace vorn::mox2
