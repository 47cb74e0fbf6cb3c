/*
 * Wraps initMath and closeMath, both trivial here; init ignores initMath's result.
 */
#include "core/module/MathModule.h"

namespace vorn::mox2 {

bool initMath() { return true; }
void closeMath() {}

bool MathModule::init()
{
    initMath();
    return true;
}

bool MathModule::close()
{
    closeMath();
    return true;
}

} // namespace vorn::mox2
