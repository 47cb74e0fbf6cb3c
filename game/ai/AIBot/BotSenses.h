#pragma once
// What a bot keeps of what it sees and hears, the smoke that blinds bots,
// the compass quadrants of its view and the cover test of a box.

#include <cstdint>

#include "core/math/Random.h"
#include "core/math/Vec.h"
#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIKnowledge/ClassPool.h"

#include <vector>

namespace vorn::mox2 {
class PlanePolygon;
}

namespace vorn::qz::ai {

class IAIEnvironment;
class IAIObject;
class Information;

// A fresh point to look for on the target: one of a soldier's sense
// points, or a point on the body of any other object and of a soldier
// whose template lists none.
void pickSensePosition(IAIEnvironment& environment, bool soldier, mox2::Vec3& point, mox2::Vec3& local,
                       const mox2::Vec3& eye, IAIObject* target, unsigned& senseIndex);

// One remembered sighting. The fire fields belong to the plan statements
// and patterns that fire at the object.
struct Bot::SpottedObject {
    AIHandle handle = kNoHandle;
    mox2::Vec3 localPoint; // sense point in the object's own frame
    unsigned senseIndex = 0xFFFFFFFFu; // soldier sense position, -1 for none
    bool lostSight = false;
    float lostSightTime = 0.0f; // game time of the first miss, while lost
    mox2::Vec3 worldPoint; // sense point when last seen
    bool firedAt = false;
    std::int32_t shotCount = 0;
    std::int32_t hitCount = 0;
    float firedStrength[8] = {}; // by weapon slot
    float hitStrength[8] = {};

    AI_POOLED_CLASS;
};

// One sound source the bot heard.
struct Bot::SoundEmittingObject {
    AIHandle handle = kNoHandle;
    mox2::Vec3 position; // where it was last heard
    bool heard = true;
    float time = 0.0f; // of the last hearing or of falling silent

    AI_POOLED_CLASS;
};

// Smoke clouds, each blinding bots within its radius until its life ends.
class SmokyVisionmanager {
public:
    struct Smoky {
        mox2::Vec3 position;
        float life;
    };

    // Ages every cloud; a cloud whose life is spent goes at once.
    void tick(float elapsed);
    bool isInSmoky(const mox2::Vec3& position) const;
    // A new cloud with the full life.
    void addSmoky(const mox2::Vec3& position) { m_clouds.push_back({position, m_life}); }
    void clear() { m_clouds.clear(); }
    const std::vector<Smoky>& getClouds() const { return m_clouds; }

    float m_radius = 10.0f;
    float m_life = 8.0f;

private:
    std::vector<Smoky> m_clouds;
};

extern SmokyVisionmanager g_smokymanager;

// Whether the ground under position is one of the game's hidable
// undergrowth materials.
bool isInHidableUndergrowth(const mox2::Vec3& position);

// The bots' hearing draws from a generator of its own.
extern mox2::Random g_randomGenerator;

// The horizontal direction's quadrant among the four axis-centred ones (0
// north, 1 east, 2 south, 3 west) and among the four diagonal ones (4
// north-east to 7 north-west), each with the cosine to the quadrant's
// counter-clockwise edge; false when direction is (nearly) vertical.
bool computeQuadrants(int& axisQuadrant, int& diagonalQuadrant, float& axisCosine, float& diagonalCosine,
                      const mox2::Vec3& direction);

// How well polygon covers the record's box seen from eye: 1 when both
// silhouette edges cross it, 0.25 for one, 0 for none.
float hasCoverObjects(Information* record, const mox2::Vec3& eye, mox2::PlanePolygon* polygon, mox2::Vec3& other);

} // namespace vorn::qz::ai
