#pragma once
// The headings along a bot's planned path, as the corridor moves read them
// (the path itself, its positions and its end are on Bot). The bots'
// library implements it (Bot::pathState).

#include "core/math/Vec.h"
#include "game/ai/AIBase/AITypes.h"
#include "game/ai/AIBase/geometry/Pos2.h"

namespace vorn::qz::ai {

class BotPathState {
public:
    // The first map cell to head for from position; done when it is the last.
    virtual const MapPos& getFirstHeading(const mox2::Vec3& position, bool& done) = 0;
    // The next heading past target, and the plane heading toward it.
    virtual const MapPos& getSecondHeading(const mox2::Vec3& position, const mox2::Pos2& target,
                                           mox2::Pos2& heading, bool& first, bool& done) = 0;

protected:
    ~BotPathState() = default;
};

} // namespace vorn::qz::ai
