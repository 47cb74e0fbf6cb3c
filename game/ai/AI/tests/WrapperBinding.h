#pragma once
// The reflection's value types, then the AI's tuning tree, bound once per
// test program in the order the program's start binds them: a test that
// starts the AI module binds the tree too, and must not bind it first.

#include "game/ai/AI/AIWrappers.h"
#include "reflection/wrappers/WrapperMan.h"

namespace aitest {

inline void bindAIWrappers()
{
    static const bool bound = (vorn::addWrapperSystemWrappers(), vorn::qz::ai::addAIWrappers(), true);
    (void)bound;
}

} // namespace aitest
