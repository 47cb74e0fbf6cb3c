#pragma once
// A spatial index of information records by their ground position (x, z),
// known only by their handles: the AI finds the records near a point, in a
// rectangle or in a view frustum without walking all of them. The
// environment keeps two per side (records with a unit view, and the rest);
// AI objects and records put their handles in and move them.

#include "core/math/Frustum.h"
#include "core/math/Vec.h"

#include <cstdint>
#include <vector>

namespace vorn::qz::ai {

class Information;

// The record filter of every query.
class IAIInformationGridPredicate {
public:
    virtual ~IAIInformationGridPredicate() = default;
    virtual bool includeInformation(Information* information) = 0;
};

// Queries append to out and never clear it; stale handles are skipped. A
// query marks the records it has seen, so a predicate must not query the
// same grid: queries are not re-entrant.
class IAIInformationGrid {
public:
    virtual void addInfo(std::uint32_t handle) = 0;
    virtual void removeInfo(std::uint32_t handle) = 0;
    // Removes the handle unless it still resolves and keep refuses it
    // (false, left in). True for a handle not in the grid.
    virtual bool safeRemoveInfo(std::uint32_t handle, IAIInformationGridPredicate* keep) = 0;
    virtual void updatePosition(std::uint32_t handle) = 0;
    virtual void addAndUpdatePosition(std::uint32_t handle) = 0;
    virtual void getInformationWithinCircle(const mox2::Vec2& centre, float radius, std::vector<std::uint32_t>& out,
                                            IAIInformationGridPredicate* predicate) const = 0;
    // The frustum's world corner points must be calculated.
    virtual void getInformationWithinFrustum(const mox2::Frustum& frustum, std::vector<std::uint32_t>& out,
                                             IAIInformationGridPredicate* predicate) const = 0;
    virtual void getInformationWithinRectangle(const mox2::Vec2& min, const mox2::Vec2& max,
                                               std::vector<std::uint32_t>& out,
                                               IAIInformationGridPredicate* predicate) const = 0;
    // Every handle in ascending order; with a predicate given, stale handles
    // and those that remove accepts leave the grid, and include filters.
    virtual void getAllInformation(std::vector<std::uint32_t>& out, IAIInformationGridPredicate* include,
                                   IAIInformationGridPredicate* remove) = 0;
    virtual ~IAIInformationGrid() = default;
};

} // namespace vorn::qz::ai
