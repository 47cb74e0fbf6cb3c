/*
 * Keeps the flags in one function-local static that both functions share; setting replaces the
 * whole word.
 */
#include "core/system/CpuFeatures.h"

namespace vorn::mox2 {

namespace {
std::uint32_t& featureWord()
{
    static std::uint32_t word = 0;
    return word;
}
} // namespace

std::uint32_t getCpuFeatures() { return featureWord(); }
void setCpuFeatures(std::uint32_t flags) { featureWord() = flags; }

} // namespace vorn::mox2
