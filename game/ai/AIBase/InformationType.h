#pragma once
// The bit numbers of an AI template's type mask, which every record of its
// objects carries (Information::m_types).

#include <cstdint>

namespace vorn::qz::ai {

enum InformationType : int {
    ITUnit = 0,
    ITAir = 1,
    ITGround = 2,
    ITNaval = 3,
    ITControlpoint = 4,
    ITTransportation = 5,
    ITArtillery = 6,
    ITFixed = 7,
    ITCover = 8,
    ITMobile = 9,
    ITEditors = 10,
    ITNonHideObject = 11,
    ITUnmanned = 12,
    ITLowPriority = 13,
    ITStructure = 14,
    ITBiological = 15,
    ITVegetation = 16,
    ITSoldier = 17,
    ITObstructedView = 18,
    ITNoTemperature = 19,
    ITNoRender = 20,
    ITNoChildRender = 21,
    ITScaleRender = 22,
    ITAmfibious = 23,
    ITTargetTemperature = 24,
    ITAirHeli = 25,
    ITAirHeliLight = 26,
    ITAirHeliHeavy = 27,
    ITAirHeliAssault = 28,
    ITAirHeliHeavyAssault = 29,
    ITFreeFirePos = 30,
};

// Whether a type mask holds the type.
inline bool hasType(std::uint32_t types, InformationType type) { return (types >> type) & 1u; }

} // namespace vorn::qz::ai
