#pragma once
// The strategic AI of one side, as the AI main object, the bots and the
// patterns call it; the strategic library implements it (and makes it).

#include "core/math/Vec.h"

namespace vorn::qz::ai {

class Bot;

class ISAI {
public:
    virtual ~ISAI() = default;

    // One time-sliced step within budget seconds.
    virtual void update(float budget) = 0;
    virtual void addBot(Bot* bot) = 0;
    virtual void removeBot(Bot* bot) = 0;
    virtual void setMapXDimension(int cells) = 0;
    virtual void setMapYDimension(int cells) = 0;
    // Clears the side's strategic state.
    virtual bool reset() = 0;
};

} // namespace vorn::qz::ai
