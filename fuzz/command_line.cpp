// fuzz-links: QZMainNewRend
// The driver's command line and the masking of script lines in reports:
// both read text from outside (argv, scripts) and must accept anything.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/QZMainNewRend/driver/DebugChannel.h"
#include "game/QZMainNewRend/driver/Setup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    vorn::qz::Setup setup;
    setup.applyCommandLine(text);
    if (setup.m_overlayPath.size() > 0 && setup.m_overlayPath.back() != '/')
        __builtin_trap();
    (void)vorn::qz::maskSecrets(text);
    return 0;
}
