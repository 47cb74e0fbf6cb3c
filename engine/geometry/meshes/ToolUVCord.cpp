/*
 * Unwraps a triangle soup in passes over private copies, run in a fixed order by generateUVCord:
 * sortFaceInClusters grows the clusters, mapClusters2Grid sizes and places them, calcClustersUV
 * turns corners into texture coordinates. The passes hand results on through members, above all
 * the clusters list and the current iterator. calcMinMax, calcLeafOnEdge and placeAt work on the
 * cluster that current points at, so it has to be set before they run.
 */
#include "engine/geometry/meshes/ToolUVCord.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace vorn::mox2::geom {

namespace {

// The cluster plane's (u, v) of a point for an axis code.
std::pair<float, float> project(const Vec3& p, int axis)
{
    // The remainder drops the sign, so codes 2 and 5 (+z and -z) both project onto x and y.
    switch (axis % 3) {
    case 0: return {p.y, p.z};
    case 1: return {p.x, p.z};
    default: return {p.x, p.y};
    }
}

bool samePoint(const Vec3& a, const Vec3& b)
{
    // Exact comparison without a tolerance: corners that differ by a rounding error are different
    // points, and their triangles are not joined across that edge.
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool hasEdge(const poly& t, const Vec3& a, const Vec3& b)
{
    for (int i = 0; i < 3; ++i) {
        const Vec3& p = t.v[i];
        const Vec3& q = t.v[(i + 1) % 3];
        // Both directions count, as two neighbours with the same winding run along their common
        // edge in opposite directions.
        if ((samePoint(p, a) && samePoint(q, b)) || (samePoint(p, b) && samePoint(q, a)))
            return true;
    }
    return false;
}

} // namespace

float ToolUVCord::calcSizeOfPoly(const poly& p)
{
    // The cross product is twice the area long, so this is four times the squared area: a right
    // triangle with legs 3 and 4 gives 12 * 12 = 144. It serves for ranking and for spotting zero
    // area.
    return (p.v[1] - p.v[0]).cross(p.v[2] - p.v[0]).lengthSquared();
}

int ToolUVCord::getAxel(const poly& p)
{
    const Vec3 n = (p.v[1] - p.v[0]).cross(p.v[2] - p.v[0]);
    const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    // A tie with z goes to z, a tie of x and y above z goes to y, and a zero normal gives 2. A
    // normal of (0, -5, 1) picks axis 1 with a negative component, hence 4.
    int axis = 2;
    if (ax > ay)
        axis = ax > az ? 0 : 2;
    else
        axis = ay > az ? 1 : 2;
    const float component = axis == 0 ? n.x : (axis == 1 ? n.y : n.z);
    return component < 0.0f ? axis + 3 : axis;
}

// With extend false the first corner replaces the old bounds. A new cluster needs that, as its
// zero defaults would otherwise pull the origin into the rectangle.
void ToolUVCord::calcMinMax(const poly& p, int axis, bool extend)
{
    Cluster& c = *current;
    auto widen = [&](const Vec3& corner) {
        const auto [u, v] = project(corner, axis);
        c.minU = std::min(c.minU, u);
        c.maxU = std::max(c.maxU, u);
        c.minV = std::min(c.minV, v);
        c.maxV = std::max(c.maxV, v);
    };
    if (extend) {
        widen(p.v[0]);
    } else {
        const auto [u, v] = project(p.v[0], axis);
        c.minU = c.maxU = u;
        c.minV = c.maxV = v;
    }
    widen(p.v[1]);
    widen(p.v[2]);
}

// Joining needs the same axis code, sign included, and a visited edge takes at most one triangle,
// the largest still available. A triangle is marked taken before its other edges are pushed, so
// the loop ends even on a closed surface.
void ToolUVCord::calcLeafOnEdge(const Vec3& a, const Vec3& b, int axis)
{
    // Depth first, as a recursion over the joined triangles' other edges
    // would go, without the recursion's depth.
    std::vector<std::pair<Vec3, Vec3>> edges{{a, b}};
    while (!edges.empty()) {
        const auto [p, q] = edges.back();
        edges.pop_back();
        int best = -1;
        float bestSize = 0.0f;
        for (std::int32_t i = 0; i < triangleCount; ++i) {
            if (!available[i] || !hasEdge(triangles[i], p, q) || getAxel(triangles[i]) != axis)
                continue;
            const float size = calcSizeOfPoly(triangles[i]);
            if (best < 0 || size > bestSize) {
                best = i;
                bestSize = size;
            }
        }
        if (best < 0)
            continue;
        // The cast keeps the value: generateUVCord admits at most 65536 triangles, so the highest
        // index is 65535.
        current->members.push_back(static_cast<std::uint16_t>(best));
        available[best] = 0;
        const poly& t = triangles[best];
        calcMinMax(t, axis, true);
        std::pair<Vec3, Vec3> others[2];
        int count = 0;
        for (int i = 0; i < 3 && count < 2; ++i) {
            const Vec3& e0 = t.v[i];
            const Vec3& e1 = t.v[(i + 1) % 3];
            const bool shared = (samePoint(e0, p) && samePoint(e1, q)) || (samePoint(e0, q) && samePoint(e1, p));
            if (!shared)
                others[count++] = {e0, e1};
        }
        // Pushed in reverse, so the first of the two edges is popped next and its whole branch
        // finishes before the second starts.
        for (int i = count - 1; i >= 0; --i)
            edges.push_back(others[i]);
    }
}

void ToolUVCord::sortFaceInClusters()
{
    available.assign(static_cast<std::size_t>(triangleCount), 1);
    clusters.clear();
    for (;;) {
        int first = -1;
        float largest = 0.0f;
        // The largest free triangle seeds the next cluster. The comparison with 0 is strict, so a
        // triangle without area is never a seed and can join only across a shared edge.
        for (std::int32_t i = 0; i < triangleCount; ++i) {
            const float size = available[i] ? calcSizeOfPoly(triangles[i]) : 0.0f;
            if (size > largest) {
                largest = size;
                first = i;
            }
        }
        if (first < 0)
            return;
        clusters.emplace_front();
        current = clusters.begin();
        const poly& t = triangles[first];
        current->members.push_back(static_cast<std::uint16_t>(first));
        available[first] = 0;
        current->axis = getAxel(t);
        calcMinMax(t, current->axis, false);
        calcLeafOnEdge(t.v[0], t.v[1], current->axis);
        calcLeafOnEdge(t.v[1], t.v[2], current->axis);
        calcLeafOnEdge(t.v[2], t.v[0], current->axis);
    }
}

// With len 64 and scale 1/8, a cluster of 8 by 2 units gets 64 by 16 cells. The minimum of one
// cell keeps a thin cluster on the grid however small the scale becomes.
void ToolUVCord::sizeCells(Cluster& c, float scale) const
{
    const float l = static_cast<float>(len);
    c.widthCells = static_cast<std::int32_t>(std::floor(std::min(l * scale * (c.maxU - c.minU), l)));
    c.heightCells = static_cast<std::int32_t>(std::floor(std::min(l * scale * (c.maxV - c.minV), l)));
    if (c.widthCells <= 0)
        c.widthCells = 1;
    if (c.heightCells <= 0)
        c.heightCells = 1;
}

bool ToolUVCord::placeAt(bool rotate)
{
    Cluster& c = *current;
    const int w = rotate ? c.heightCells : c.widthCells;
    const int h = rotate ? c.widthCells : c.heightCells;
    // First fit, row by row. The strict bounds leave the last row and column free: at len 64 a
    // side of 63 cells fits and one of 64 does not.
    for (int r = 0; r + h < len; ++r)
        for (int col = 0; col + w < len; ++col) {
            bool free = true;
            for (int y = r; y < r + h && free; ++y)
                for (int x = col; x < col + w; ++x)
                    if (grid[static_cast<std::size_t>(y) * len + x]) {
                        free = false;
                        break;
                    }
            if (!free)
                continue;
            for (int y = r; y < r + h; ++y)
                std::fill_n(grid.begin() + static_cast<std::ptrdiff_t>(y) * len + col, w, 1);
            c.gridX = col;
            c.gridY = r;
            c.rotated = rotate;
            return true;
        }
    return false;
}

bool ToolUVCord::clusterToTexture()
{
    // The turned rectangle is tried only when the upright one finds no place; a failed search has
    // marked no cells.
    return placeAt(false) || invClusterToTexture();
}

bool ToolUVCord::invClusterToTexture()
{
    return placeAt(true);
}

bool ToolUVCord::mapClusters2Grid()
{
    const std::size_t cells = static_cast<std::size_t>(len) * static_cast<std::size_t>(len);
    grid.assign(cells, 0);
    for (Cluster& c : clusters) {
        c.extent = std::max(c.maxU - c.minU, c.maxV - c.minV);
        // A cluster without width or height has no texture rectangle.
        if (!std::isfinite(c.extent) || !(c.maxU - c.minU > 0.0f) || !(c.maxV - c.minV > 0.0f))
            return false;
    }
    if (clusters.empty())
        return true;
    // The largest cluster first: its extent sets the scale.
    clusters.sort([](const Cluster& a, const Cluster& b) { return a.extent > b.extent; });
    // At this scale the largest extent spans len cells, and one step takes one cell off it: with
    // len 64 and extent 8, 1/8 gives 64 cells and 1/8 - 1/512 gives 63.
    float scale = 1.0f / clusters.front().extent;
    const float step = scale / static_cast<float>(len);
    const double limit = static_cast<double>(cells);

    // By area first, then by place; each failure shrinks the scale one
    // step, and there are len steps down to nothing.
    for (bool fitted = false; !fitted;) {
        if (!(scale > 0.0f))
            return false;
        double sum = 0.0;
        fitted = true;
        // Adding areas is cheap beside the grid search, so scales whose rectangles would fill the
        // grid or more are dropped here.
        for (Cluster& c : clusters) {
            sizeCells(c, scale);
            sum += static_cast<double>(c.widthCells) * c.heightCells;
            if (sum >= limit) {
                fitted = false;
                scale -= step;
                break;
            }
        }
    }
    for (bool placed = false; !placed;) {
        if (!(scale > 0.0f))
            return false;
        // A failed attempt may have marked cells already, so each new scale starts from an empty
        // grid.
        std::fill(grid.begin(), grid.end(), 0);
        double sum = 0.0;
        placed = true;
        for (current = clusters.begin(); current != clusters.end(); ++current) {
            sizeCells(*current, scale);
            sum += static_cast<double>(current->widthCells) * current->heightCells;
            if (sum >= limit || !clusterToTexture()) {
                placed = false;
                scale -= step;
                break;
            }
        }
    }
    return true;
}

void ToolUVCord::calcClustersUV()
{
    const float l = static_cast<float>(len);
    for (Cluster& c : clusters) {
        const float width = c.maxU - c.minU;
        const float height = c.maxV - c.minV;
        for (c.cursor = 0; c.cursor < c.members.size(); ++c.cursor) {
            const std::uint16_t index = c.members[c.cursor];
            UVcord& out = uvs[index];
            for (int k = 0; k < 3; ++k) {
                const auto [p, q] = project(triangles[index].v[k], c.axis);
                // mapClusters2Grid has refused clusters without width or height, so neither
                // divisor is zero. With len 64, gridX 16, widthCells 32 and fu 0.5, the upright u
                // is 0.25 + 0.5 * 0.5 = 0.5.
                const float fu = (p - c.minU) / width;
                const float fv = (q - c.minV) / height;
                if (!c.rotated) {
                    out.u[k] = static_cast<float>(c.gridX) / l + (static_cast<float>(c.widthCells) / l) * fu;
                    out.v[k] = static_cast<float>(c.gridY) / l + (static_cast<float>(c.heightCells) / l) * fv;
                } else {
                    // A rotated rectangle is heightCells wide on the grid, so the fractions change
                    // places along with the sides.
                    out.u[k] = static_cast<float>(c.gridX) / l + (static_cast<float>(c.heightCells) / l) * fv;
                    out.v[k] = static_cast<float>(c.gridY) / l + (static_cast<float>(c.widthCells) / l) * fu;
                }
            }
        }
    }
}

int ToolUVCord::generateUVCord(int side, const std::vector<poly>& soup, std::vector<UVcord>& out, UVmode m)
{
    if (side < 1 || side > kMaxGridSide || soup.size() > kMaxTriangles)
        return 0;
    len = side;
    triangleCount = static_cast<std::int32_t>(soup.size());
    triangles = soup;
    // Starting from the caller's records, a triangle that no cluster took keeps its old entry, or
    // zeros where the vector had to grow.
    uvs = out;
    uvs.resize(soup.size());
    mode = m;
    sortFaceInClusters();
    splitConcaveToConvex();
    if (!mapClusters2Grid())
        return 0;
    calcClustersUV();
    out = uvs;
    return 1;
}

} // namespace vorn::mox2::geom
