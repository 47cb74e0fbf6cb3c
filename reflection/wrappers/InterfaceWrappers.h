#pragma once
// What every program of the engine registers with the reflection library
// beyond the system value types: the compound, enumerated and streamed value
// types, the self-test bindings and the "console" node with the tree-file
// switches and a command that runs console text.

#include <string>

namespace vorn::mox2 {


void addWrapperInterfaceWrappers();
// Runs each line of `text` through the dotted-path console; answers are
// dropped.
void executeConsoleString(const std::string& text);

} // namespace vorn::mox2
