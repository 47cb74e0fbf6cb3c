#pragma once
// Lag compensation of a soldier: where the soldier stood as a given player
// saw it. Soldiers answer it through queryInterface.

#include <cstdint>

#include "core/classes/IBase.h"
#include "core/math/Vec.h"

namespace vorn::mox2::world {

class IPlayer;

inline constexpr std::uint32_t IID_ISoldierLatency = 50280;

class ISoldierLatency : public IBase {
public:
    virtual Vec3 getLatencyPosition(IPlayer* player) = 0;
};

} // namespace vorn::mox2::world
