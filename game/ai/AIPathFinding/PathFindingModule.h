#pragma once
// Entry points of the path-finding library: its console object list (empty,
// group "AI") registered with the main console, and the object map tool.

#include <string>

namespace vorn::qz::ai {

bool initModule();
bool closeModule();

// Marks the outline of every collidable object of the level, cut at 0.5 and
// 1.5 units, in a one-bit cell map of the given level named name, and saves
// its ".raw" and "8Bit.raw" in dir; answers whether the image was saved.
bool createObjectMap(const std::string& dir, const std::string& name, int level);

} // namespace vorn::qz::ai
