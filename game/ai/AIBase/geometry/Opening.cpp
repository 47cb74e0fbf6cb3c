/*
 * Searches a set of openings depth first for one that a line of sight passes. The two public
 * searches share one recursive walk and differ only in the callback that judges an opening: it
 * either ends the search or hands back a bound for the polygon test. All depths share the visited
 * list, which grows at the front by each opening stepped through.
 */
#include "game/ai/AIBase/geometry/Opening.h"

#include <algorithm>

namespace vorn::qz::ai {

namespace {

bool isVisited(const std::list<const Opening*>& visited, const Opening* opening)
{
    return std::find(visited.begin(), visited.end(), opening) != visited.end();
}

// One walk for spot and spotAll. tryOpening answers whether the opening
// ends the search and, when it does not, gives the bound whose line decides
// whether the walk steps through it.
template <typename Try>
bool walk(const mox2::Vec2& from, std::list<const Opening*>& visited, const std::list<Opening*>& all,
          const mox2::PlanePolygon& polygon, const Opening*& target, Try&& tryOpening)
{
    for (const Opening* opening : all) {
        if (!opening || isVisited(visited, opening))
            continue;
        mox2::Vec2 bound;
        if (tryOpening(*opening, from, bound)) {
            target = opening;
            return true;
        }
        const mox2::Vec2 at(opening->m_position.x, opening->m_position.z);
        // A miss ends only this depth: the level above takes its own opening off visited and tries
        // the next one, while at the top the whole search fails.
        if (!polygon.intersects(bound, at))
            return false;
        visited.push_front(opening);
        if (walk(at, visited, all, polygon, target, tryOpening))
            return true;
        // Reached only on failure; after a success visited still holds the chain that led to
        // target, without target itself.
        visited.remove(opening);
    }
    return false;
}

} // namespace

bool Opening::isInside(const mox2::Vec2& from, const mox2::Vec2& to, mox2::Vec2& out) const
{
    const mox2::Vec2 d(to.x - from.x, to.y - from.y);
    mox2::Vec2 n(-d.y, d.x);
    n.normalize();
    const float a = n.dot(m_a);
    const float b = n.dot(m_b);
    // With from (0, 0) and to (0, 4), n is (-1, 0): A (-2, 5) and B (3, 5) give 2 and -3, which
    // passes; A (1, 5) gives -1 instead, so out is B.
    if ((a >= 0.0f && b < 0.0f) || (a < 0.0f && b > 0.0f)) {
        out = to;
        return true;
    }
    out = a <= b ? m_a : m_b;
    return false;
}

bool Opening::spot(const mox2::Vec2& from, const mox2::Vec2& to, std::list<const Opening*>& visited,
                   const std::list<Opening*>& all, const mox2::PlanePolygon& polygon, const Opening*& target)
{
    return walk(from, visited, all, polygon, target,
                [&to](const Opening& opening, const mox2::Vec2& start, mox2::Vec2& bound) {
                    return opening.isInside(start, to, bound);
                });
}

std::unique_ptr<std::list<mox2::Vec2>> Opening::spotAll(const mox2::Vec2& from, const mox2::Vec2& to,
                                                        const mox2::Vec2& other,
                                                        std::list<const Opening*>& visited,
                                                        const std::list<Opening*>& all,
                                                        const mox2::PlanePolygon& polygon, const Opening*& target)
{
    auto points = std::make_unique<std::list<mox2::Vec2>>();
    walk(from, visited, all, polygon, target,
         [&](const Opening& opening, const mox2::Vec2& start, mox2::Vec2& bound) {
             mox2::Vec2 toOut, otherOut;
             const bool toPasses = opening.isInside(start, to, toOut);
             const bool otherPasses = opening.isInside(start, other, otherOut);
             // Stored before the verdict and not taken back on backtracking, so points from
             // abandoned branches stay in the list.
             points->push_back(toOut);
             points->push_back(otherOut);
             bound = toPasses ? otherOut : toOut;
             return toPasses && otherPasses;
         });
    return points;
}

} // namespace vorn::qz::ai
