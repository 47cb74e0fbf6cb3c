/*
 * The ids key class registration and the console's test of which template is active, so two
 * classes must not share a value.
 */
#pragma once
// Class ids of the effect templates.

#include <cstdint>

namespace vorn::mox2::world {

inline constexpr std::uint32_t CID_EmitterTemplate = 38005;
inline constexpr std::uint32_t CID_LensFlareTemplate = 38009;
inline constexpr std::uint32_t CID_LightTemplate = 38010;
inline constexpr std::uint32_t CID_ParticleTemplate = 38011;
inline constexpr std::uint32_t CID_WheelTrackTemplate = 38021;
inline constexpr std::uint32_t CID_SpriteParticleNewTemplate = 38048;

} // namespace vorn::mox2::world
