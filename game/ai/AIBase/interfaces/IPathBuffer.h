#pragma once
// Where a found path goes: a search appends its positions in path order.

#include "game/ai/AIBase/AITypes.h"

namespace vorn::qz::ai {

class IPathBuffer {
public:
    virtual void push_back(const MapPos& position) = 0;
    virtual ~IPathBuffer() = default;
};

} // namespace vorn::qz::ai
