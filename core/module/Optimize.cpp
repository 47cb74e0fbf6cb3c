#include "core/module/Optimize.h"

namespace vorn::mox2 {

namespace {
Optimize g_optimize;
} // namespace

Optimize* optimize = &g_optimize;

} // namespace vorn::mox2
