#pragma once
// Entry points of the path-finding library: its console objects (none yet,
// group "AI") registered with the main console.

namespace vorn::qz::ai {

bool initModule();
bool closeModule();

} // namespace vorn::qz::ai
