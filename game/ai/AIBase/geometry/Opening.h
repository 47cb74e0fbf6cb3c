#pragma once
// A gap between two bounds that a line of sight may pass through, on the
// ground plane (x is world X, y is world Z). Nothing in the server makes
// openings; the type serves cover reasoning over a set of them.

#include <cstdint>
#include <list>
#include <memory>

#include "core/math/PlanePolygon.h"
#include "core/math/Vec.h"

namespace vorn::qz::ai {

class Opening {
public:
    // Whether the direction from -> to passes between the bounds, measured
    // along the direction's left normal n: A on or left of the line and B
    // right of it, or A right and B left. Then out is to; otherwise out is
    // A when n.A <= n.B, else B. A zero direction passes nothing.
    bool isInside(const mox2::Vec2& from, const mox2::Vec2& to, mox2::Vec2& out) const;

    // Searches all for an opening that lets from -> to pass, stepping from
    // opening to opening. Order and stop rules:
    // - the openings are tried in the order of all; those in visited are
    //   skipped, so a walk never comes back through an opening and goes at
    //   most as deep as all is long;
    // - an opening that lets the direction pass ends the search: true, and
    //   target is that opening;
    // - at one that does not, the line through its position (x, z) along
    //   the bound isInside handed back is tested against polygon. When it
    //   misses, the search gives up: false. When it meets the polygon, the
    //   opening goes to the front of visited and the search goes on from
    //   its position towards to; when that fails the opening leaves visited
    //   again and the walk tries the next opening of all;
    // - false when all is exhausted. target is left alone on false.
    // Backtracking makes the worst case grow with the factorial of the
    // number of openings; it is meant for the few around one cover object.
    static bool spot(const mox2::Vec2& from, const mox2::Vec2& to, std::list<const Opening*>& visited,
                     const std::list<Opening*>& all, const mox2::PlanePolygon& polygon, const Opening*& target);

    // The same walk for two directions at once, from -> to and
    // from -> other: an opening ends the search only when it lets both
    // pass, and a step goes on from an opening when the polygon meets the
    // line along a bound handed back by a direction that did not pass (to's
    // first, then other's). The list holds, for each opening tried in walk
    // order, the two points isInside handed back (to's, then other's); on
    // success target is the opening that let both pass and the list ends
    // with to and other.
    static std::unique_ptr<std::list<mox2::Vec2>> spotAll(const mox2::Vec2& from, const mox2::Vec2& to,
                                                          const mox2::Vec2& other,
                                                          std::list<const Opening*>& visited,
                                                          const std::list<Opening*>& all,
                                                          const mox2::PlanePolygon& polygon, const Opening*& target);

    std::int32_t m_word = 0;
    mox2::Vec2 m_a;
    mox2::Vec2 m_b;
    mox2::Vec3 m_position;
};

} // namespace vorn::qz::ai
