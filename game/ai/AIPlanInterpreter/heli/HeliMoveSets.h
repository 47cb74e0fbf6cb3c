#pragma once
// One variant of every manoeuvre (but Stabilize and Default) per helicopter
// class: it adds nothing and differs from its siblings only by the values
// its class's move set gives it, so that the tuning tree can tell them
// apart. No move set makes the Backward and AvoidCollision variants.

#include "game/ai/AIPlanInterpreter/heli/HeliMoves.h"

namespace vorn::qz::ai {

#define HELI_MOVE_VARIANTS(Move)                                                                                      \
    class Move##Light : public Move {};                                                                                \
    class Move##Assault : public Move {};                                                                              \
    class Move##Heavy : public Move {};                                                                                \
    class Move##HeavyAssault : public Move {};

HELI_MOVE_VARIANTS(HeliMove_Aim)
HELI_MOVE_VARIANTS(HeliMove_Stop)
HELI_MOVE_VARIANTS(HeliMove_Up)
HELI_MOVE_VARIANTS(HeliMove_Down)
HELI_MOVE_VARIANTS(HeliMove_Forward)
HELI_MOVE_VARIANTS(HeliMove_Right)
HELI_MOVE_VARIANTS(HeliMove_Left)
HELI_MOVE_VARIANTS(HeliMove_Backward)
HELI_MOVE_VARIANTS(HeliMove_AvoidCollision)

#undef HELI_MOVE_VARIANTS

} // namespace vorn::qz::ai
