#pragma once
// Is the bot's aim (or look) good enough now, for one aim or look action of
// the same plan: would a shot fired now land close enough to where the
// action predicts the target, would a released bomb, does the camera point
// close enough to the look direction. A satisfied test stamps the bot's
// precision time. The connected action is not owned. With closest approach
// a test waits for the distance to stop shrinking and then answers whether
// the best distance was within the radius.

#include <cstdint>

#include "game/ai/AIBotActionPlan/BAPStatement.h"

namespace vorn::qz::ai {

class BAPAAimAt;
class BAPAAimAt3d;
class BAPALook;

class BAPConnectedCondition : public BAPCondition {};

class BAPCConPrecision final : public BAPConnectedCondition {
public:
    // A radius below 0.2 counts as 0.2.
    BAPCConPrecision(std::uint32_t target, BAPAAimAt* aimAction, float radius, bool closestApproach);
    // Strictly within the radius.
    bool evaluate(Bot* bot) override;
    int getConditionType() const override { return 1; }

    std::uint32_t m_target;
    float m_radiusSquared;
    BAPAAimAt* m_aimAction;
    float m_bestDistance;
    bool m_closestApproach;

    AI_POOLED_CLASS;
};

class BAPCConPrecision3d final : public BAPConnectedCondition {
public:
    // A radius below 0.1 counts as 0.1.
    BAPCConPrecision3d(std::uint32_t target, BAPAAimAt3d* aimAction, float radius, bool closestApproach);
    // Within the radius, bound included.
    bool evaluate(Bot* bot) override;
    int getConditionType() const override { return 2; }

    std::uint32_t m_target;
    float m_radiusSquared;
    BAPAAimAt3d* m_aimAction;
    bool m_closestApproach;
    float m_bestDistance;

    AI_POOLED_CLASS;
};

// The impact point first, then the falling bomb's nearest approach to the
// target.
class BAPCConBombPrecision3d final : public BAPConnectedCondition {
public:
    BAPCConBombPrecision3d(BAPAAimAt3d* aimAction, float radius, bool closestApproach);
    bool evaluate(Bot* bot) override;
    int getConditionType() const override { return 3; }

    float m_radiusSquared;
    BAPAAimAt3d* m_aimAction;
    float m_bestDistance;
    float m_bestNearestDistance;
    bool m_closestApproach;

    AI_POOLED_CLASS;
};

class BAPCConLookDeviation final : public BAPConnectedCondition {
public:
    // The angle (radians) is clamped to [0, pi].
    BAPCConLookDeviation(BAPALook* lookAction, float angle, bool horizontalOnly);
    bool evaluate(Bot* bot) override;
    int getConditionType() const override { return 0; }

    float m_cosLimit;
    BAPALook* m_lookAction;
    bool m_horizontalOnly;

    AI_POOLED_CLASS;
};

} // namespace vorn::qz::ai
