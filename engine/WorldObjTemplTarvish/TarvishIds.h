#pragma once
// Template class ids of the edition's objects.

#include <cstdint>

#include "engine/world/objects/ObjectServices.h"

namespace vorn::mox2::world {

inline constexpr std::uint32_t CID_MusicPlayerTemplate = 38077;
inline constexpr std::uint32_t CID_TurbulenceTemplate = 38078;

} // namespace vorn::mox2::world

namespace vorn::mox2::world {

inline constexpr std::uint32_t CID_WinchTemplate = 38074;
inline constexpr std::uint32_t CID_HookTemplate = 38075;

} // namespace vorn::mox2::world
