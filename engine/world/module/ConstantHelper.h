#pragma once
// Registers a script constant in every console.

#include <string>

namespace vorn::mox2::world {

// False when a console already holds the name.
bool addConstantHelper(const std::string& name, unsigned value);

} // namespace vorn::mox2::world
