#pragma once
// The eight compass quadrants around a bot that the scout and the soldier's
// take-cover behaviour weigh: 0 north, 1 south, 2 east, 3 west on the axes,
// 4 north-east, 5 south-west, 6 south-east, 7 north-west on the diagonals,
// in the horizontal x-z plane (north +z, east +x). Every point lies in one
// axis and one diagonal quadrant; a boundary belongs to its non-negative
// side. The bot numbers its sensing quadrants differently (botQuadMapping).

#include <cstdint>

#include "core/math/Vec.h"
#include "game/ai/AIBotBehaviour/behaviours/DangerObject.h"

namespace vorn::qz::ai {

class FireObject;
class Information;

namespace quadrants {

extern const mox2::Vec3 north;
extern const mox2::Vec3 east;
extern const mox2::Vec3 northEast;
extern const mox2::Vec3 southEast;

// Quadrant to the bot's sensing quadrant.
inline constexpr int botQuadMapping[8] = {0, 2, 1, 3, 4, 6, 5, 7};

// cos 25 degrees: a direction this close to a centre lies in its cone.
inline constexpr float cos25 = 0.9063078f;

const mox2::Vec3& centreDirection(int quadrant);
// The vector whose cross product with the upright axis is the centre.
const mox2::Vec3& baseVector(int quadrant);

// The axis quadrant (0 to 3) and diagonal quadrant (4 to 7) of to as seen
// from from; from == to gives east and north-east.
void computeQuadrants(int& axisQuadrant, int& diagonalQuadrant, const mox2::Vec3& from, const mox2::Vec3& to);

// The first quadrant whose centre lies within 25 degrees of the levelled
// direction, -1 for none; 0 for a direction without horizontal part.
int closestQuadFromDirection(mox2::Vec3 direction);

// Turned by angle radians (clamped to [-1000, 1000]) in the x-z plane; y 0.
mox2::Vec3 rotateVec3in2d(const mox2::Vec3& v, float angle);

// A look direction into the quadrant, upright relative to the record,
// turned by up to spread * 22.5 degrees either way by one draw from the
// engine generator (taken always).
mox2::Vec3 getQuadRecommendedLookDirection(Information* info, int quadrant, float spread);

// The soldier take-cover kind's plainer pair: x and z taken as they are,
// no levelling and no answer of its own for the zero vector; and the
// centre direction under the record's up axis, without a turn. The
// quadrant must be 0 to 7.
int closestQuadFromPlanarDirection(const mox2::Vec3& direction);
mox2::Vec3 getQuadLookDirection(Information* info, int quadrant);

// The shot's strength against the strength type now, decayed with its age;
// 0 for a type beyond its strengths.
float fireStrength(const FireObject& fire, int type, float now);

// The record's unit view battle strength for the type; 0 without the view
// or beyond its strengths.
float battleStrength(Information* info, int type);

// One quadrant's strongest source while a behaviour weighs the quadrants:
// its own shot and enemy dangers, and which of them holds the source (none
// at the start), so that weighing allocates nothing.
struct QuadrantDanger {
    void setFire(FireObject* shot)
    {
        fire.fireObject = shot;
        chosen = &fire;
    }
    void setInfo(std::uint32_t handle)
    {
        info.handle = handle;
        chosen = &info;
    }
    // Where the source is; false without one or when it is gone.
    bool position(mox2::Vec3& out) const { return chosen && chosen->getPointer() && chosen->getPosition(out); }

    FireDanger fire;
    InfoDanger info;
    DangerObject* chosen = nullptr;
};

// A uniform draw in (0, 1] from the engine's shared generator.
float drawUniform();

} // namespace quadrants
} // namespace vorn::qz::ai
