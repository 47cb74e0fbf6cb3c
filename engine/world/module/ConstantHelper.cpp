/*
 * Writes the number as decimal text, 42 as "42", and offers it to every console.
 */
#include "engine/world/module/ConstantHelper.h"

#include "console/Console.h"

namespace vorn::mox2::world {

bool addConstantHelper(const std::string& name, unsigned value)
{
    return io::addConstantToAllConsoles(name, std::to_string(value));
}

} // namespace vorn::mox2::world
