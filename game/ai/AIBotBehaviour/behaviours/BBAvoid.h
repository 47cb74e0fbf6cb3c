#pragma once
// The behaviour that gets a bot's vehicle (or the bot on foot) out of the
// way of moving objects. In a full step it looks for mobile objects within
// the vehicle's look-ahead reach, predicts for each whether the two come
// within touching distance in the look-ahead time, and adds mass times
// closing speed over distance for every predicted collision; the most
// dangerous one becomes the target and is handed to the avoid pattern.
// Objects slower than path finding's potential-obstacle speed are left to
// path finding as potential obstacles instead. Main thread only.

#include <cstdint>
#include <list>
#include <vector>

#include "core/math/Vec.h"
#include "game/ai/AIBase/BotBehaviour.h"
#include "game/ai/AIKnowledge/IAIInformationGrid.h"

namespace vorn::qz::ai {

class BBPAvoidCollision;

// Mobile primary objects (or boats); a soldier only when it is of the
// side and stands on its own (not inside a vehicle).
class MobilePredicate : public IAIInformationGridPredicate {
public:
    explicit MobilePredicate(int side) : m_side(side) {}
    bool includeInformation(Information* info) override;

private:
    int m_side;
};

// Whether an object at rel moving at relVel (both relative to the bot's
// vehicle) comes within radius in maxTime: on true, time is the entry
// time and point (unless already inside: time 0) the entry position.
bool collisionPredicted(const mox2::Vec3& rel, const mox2::Vec3& relVel, int, float maxTime, float radius,
                        mox2::Vec3& point, float& time);

class BBAvoid : public BotBehaviour {
public:
    // pattern may be null (a pattern name the kind does not know).
    BBAvoid(unsigned char id, unsigned char evaluationGroup, BBPAvoidCollision* pattern,
            std::list<unsigned char> codes, UrgeCurve* curve, float* weights);
    ~BBAvoid() override;

    float calculateUrgency(Bot* bot, bool full, float x) override;
    // Registers the object and the slow mobile objects around it as the
    // bot's potential path obstacles.
    void addSlowMovingPathfindingObstacle(Bot* bot, unsigned int handle);

    std::vector<std::uint32_t> candidates; // the last search only

private:
    float noCollision(Bot* bot, int i);

    BBPAvoidCollision* m_pattern;
};

} // namespace vorn::qz::ai
