#pragma once
// The bit numbers of an AI template's type mask, which every record of its
// objects carries (Information::m_types).

#include <cstdint>

namespace vorn::qz::ai {

// Each type by its name and bit number; the console's text forms read the
// list.
#define AI_INFORMATION_TYPES(X)                                                                               \
    X(ITUnit, 0) X(ITAir, 1) X(ITGround, 2) X(ITNaval, 3) X(ITControlpoint, 4) X(ITTransportation, 5)         \
    X(ITArtillery, 6) X(ITFixed, 7) X(ITCover, 8) X(ITMobile, 9) X(ITEditors, 10) X(ITNonHideObject, 11)      \
    X(ITUnmanned, 12) X(ITLowPriority, 13) X(ITStructure, 14) X(ITBiological, 15) X(ITVegetation, 16)         \
    X(ITSoldier, 17) X(ITObstructedView, 18) X(ITNoTemperature, 19) X(ITNoRender, 20) X(ITNoChildRender, 21)  \
    X(ITScaleRender, 22) X(ITAmfibious, 23) X(ITTargetTemperature, 24) X(ITAirHeli, 25) X(ITAirHeliLight, 26) \
    X(ITAirHeliHeavy, 27) X(ITAirHeliAssault, 28) X(ITAirHeliHeavyAssault, 29) X(ITFreeFirePos, 30)

enum InformationType : int {
#define AI_INFORMATION_TYPE(name, number) name = number,
    AI_INFORMATION_TYPES(AI_INFORMATION_TYPE)
#undef AI_INFORMATION_TYPE
};

// Whether a type mask holds the type.
inline bool hasType(std::uint32_t types, InformationType type) { return (types >> type) & 1u; }

} // namespace vorn::qz::ai
