/*
 * Keeps three structures in step: the cells, the handle-ordered list m_infos, which owns the
 * position entries, and the hash table m_index, which points at the same entries. Records enter
 * through insert and leave through erase, and both update all three. Queries turn their shape into
 * a range of cells, walk it in query and test each record found there. Cells are chosen from the
 * position stored at the last add or update, so a record that has moved since is still looked for
 * where it was. The radius is read once, on insertion.
 */
#include "game/ai/AIKnowledge/AIInformationGrid.h"

#include "game/ai/AIKnowledge/Information.h"

#include <algorithm>
#include <type_traits>

namespace vorn::qz::ai {

using mox2::Vec2;
using mox2::Vec3;

AI_POOLED_CLASS_DEFINE(AIInformationGrid::InfoInfo, g_infoInfoPool, 2048)

namespace {

// A record without a physical plug-in counts as a point, so it is listed in a single cell.
float radiusOf(Information* record)
{
    auto* physical = static_cast<IPIPhysical*>(record->getPlugIn(IPTPhysical));
    return physical ? physical->getRadius() : 0.0f;
}

// Whole part of cells * offset / extent, clamped to the cells; a NaN or
// infinite position falls into a border cell too.
int cellIndex(float offset, float extent, int cells)
{
    // For example, offset 25 in an extent of 100 with 8 cells gives 2.
    const float f = static_cast<float>(cells) * offset / extent;
    // The test is negated because every comparison with NaN is false: NaN ends up in cell 0
    // together with the negative values.
    if (!(f >= 1.0f))
        return 0;
    // This has to come before the cast, since converting a float too large for int is undefined.
    if (f >= static_cast<float>(cells))
        return cells - 1;
    return static_cast<int>(f);
}

} // namespace

// m_cells is sized from the clamped members, not the parameters. That relies on m_cellsX and
// m_cellsZ being declared before it.
AIInformationGrid::AIInformationGrid(int side, int cellsX, int cellsZ, const Vec2& origin, const Vec2& size)
    : m_side(side), m_cellsX(std::max(cellsX, 1)), m_cellsZ(std::max(cellsZ, 1)), m_origin(origin), m_size(size),
      m_cells(static_cast<std::size_t>(m_cellsX) * static_cast<std::size_t>(m_cellsZ))
{
}

AIInformationGrid::~AIInformationGrid()
{
    // The cells hold bare pointers to the entries deleted below, so they are emptied first.
    m_cells.clear();
    for (auto& entry : m_infos)
        delete entry.second;
    m_infos.clear();
}

int AIInformationGrid::cellIndexX(float x) const { return cellIndex(x - m_origin.x, m_size.x, m_cellsX); }

// The y of the two-dimensional origin and size carries the world's z.
int AIInformationGrid::cellIndexZ(float z) const { return cellIndex(z - m_origin.y, m_size.y, m_cellsZ); }

AIInformationGrid::CellRange AIInformationGrid::rangeOf(float x0, float z0, float x1, float z1) const
{
    // The parameters come as two corners, but CellRange takes both x bounds first and then both z
    // bounds.
    return {cellIndexX(x0), cellIndexX(x1), cellIndexZ(z0), cellIndexZ(z1)};
}

AIInformationGrid::CellRange AIInformationGrid::rangeOf(const InfoInfo& info) const
{
    return rangeOf(info.m_x - info.m_radius, info.m_z - info.m_radius, info.m_x + info.m_radius,
                   info.m_z + info.m_radius);
}

std::vector<AIInformationGrid::GridCellElem> AIInformationGrid::getCell(int i, int j) const
{
    // The indices are not clamped here, so the caller must pass a cell that exists.
    const auto& entries = cell(i, j);
    return {entries.rbegin(), entries.rend()};
}

AIInformationGrid::InfoList::iterator AIInformationGrid::lowerBound(std::uint32_t handle)
{
    return std::lower_bound(m_infos.begin(), m_infos.end(), handle,
                            [](const InfoList::value_type& e, std::uint32_t h) { return e.first < h; });
}

AIInformationGrid::InfoList::iterator AIInformationGrid::findEntry(std::uint32_t handle)
{
    // lowerBound gives the next larger handle when this one is absent, hence the comparison.
    const auto it = lowerBound(handle);
    return it != m_infos.end() && it->first == handle ? it : m_infos.end();
}

// Null for a handle not in the grid. Each entry is allocated on its own, so the pointer survives
// growth of the list and the table and ends when the record is removed.
const AIInformationGrid::InfoInfo* AIInformationGrid::findInfo(std::uint32_t handle) const { return indexed(handle); }

namespace {

// A power of two, and the table only ever doubles, so size - 1 stays usable as a bit mask.
constexpr std::size_t kSmallestIndex = 16;

// The place a handle's probe starts at.
std::size_t homeOf(std::uint32_t handle, std::size_t mask)
{
    // The product is taken in 64 bits and its upper half used, so that neighbouring handles spread
    // over the table.
    return static_cast<std::size_t>((std::uint64_t{handle} * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

} // namespace

AIInformationGrid::InfoInfo* AIInformationGrid::indexed(std::uint32_t handle) const
{
    // With an empty table the mask below would wrap around to the largest size_t.
    if (m_index.empty() || handle == 0)
        return nullptr;
    const std::size_t mask = m_index.size() - 1;
    // The loop needs no bound: the table is at most half full, so a free place ends every probe.
    for (std::size_t k = homeOf(handle, mask);; k = (k + 1) & mask) {
        const Indexed& place = m_index[k];
        if (place.m_handle == handle)
            return place.m_info;
        if (place.m_handle == 0)
            return nullptr;
    }
}

void AIInformationGrid::indexInsert(std::uint32_t handle, InfoInfo* info)
{
    // insert calls this before m_infos grows, hence the + 1. A ninth record in 16 places gives 18
    // > 16 and doubles the table to 32, while the eighth gives 16 and still fits.
    if (2 * (m_infos.size() + 1) > m_index.size()) {
        std::vector<Indexed> larger(std::max(kSmallestIndex, 2 * m_index.size()), Indexed{0, nullptr});
        // After the swap, larger holds the old table and m_index the empty new one.
        larger.swap(m_index);
        const std::size_t mask = m_index.size() - 1;
        for (const Indexed& moved : larger)
            if (moved.m_handle != 0) {
                // The mask has changed, so each entry's home has to be worked out again.
                std::size_t k = homeOf(moved.m_handle, mask);
                while (m_index[k].m_handle != 0)
                    k = (k + 1) & mask;
                m_index[k] = moved;
            }
    }
    const std::size_t mask = m_index.size() - 1;
    std::size_t k = homeOf(handle, mask);
    while (m_index[k].m_handle != 0)
        k = (k + 1) & mask;
    m_index[k] = {handle, info};
}

void AIInformationGrid::indexErase(std::uint32_t handle)
{
    if (m_index.empty())
        return;
    const std::size_t mask = m_index.size() - 1;
    std::size_t hole = homeOf(handle, mask);
    while (m_index[hole].m_handle != handle) {
        if (m_index[hole].m_handle == 0)
            return;
        hole = (hole + 1) & mask;
    }
    // Every later entry of the probe run whose home does not lie between
    // the hole and itself moves into the hole.
    for (std::size_t k = (hole + 1) & mask; m_index[k].m_handle != 0; k = (k + 1) & mask) {
        const std::size_t home = homeOf(m_index[k].m_handle, mask);
        // Distances are masked so that they hold across the end of the table. With the hole at 3,
        // an entry at 5 whose home is 2 has 3 >= 2 and moves. One whose home is 4 has 1 < 2 and
        // stays, because in place 3 it would lie before its home and lookups would miss it.
        if (((k - home) & mask) >= ((k - hole) & mask)) {
            m_index[hole] = m_index[k];
            hole = k;
        }
    }
    m_index[hole] = Indexed{0, nullptr};
}

void AIInformationGrid::addToCells(std::uint32_t handle, InfoInfo* info, const CellRange& range)
{
    for (int j = range.j0; j <= range.j1; ++j)
        for (int i = range.i0; i <= range.i1; ++i)
            cell(i, j).push_back({handle, info});
}

void AIInformationGrid::removeFromCells(std::uint32_t handle, const CellRange& range)
{
    for (int j = range.j0; j <= range.j1; ++j)
        for (int i = range.i0; i <= range.i1; ++i) {
            auto& entries = cell(i, j);
            // The first entry of the list is the last one stored.
            const auto it = std::find_if(entries.rbegin(), entries.rend(),
                                         [handle](const GridCellElem& e) { return e.m_handle == handle; });
            // A reverse iterator's base() lies one past its element, so the next one's base() is
            // the element itself. Erasing this way keeps the order of the other entries.
            if (it != entries.rend())
                entries.erase(std::next(it).base());
        }
}

void AIInformationGrid::updateElementInCells(std::uint32_t handle, InfoInfo* info)
{
    const CellRange after = rangeOf(*info);
    // Most small moves can end here: the caller has already stored the new position, and the cells
    // only need work when the range changes.
    if (info->m_listedIn == after)
        return;
    // The old range must be used before it is overwritten, as it alone tells which cells still
    // list the record.
    removeFromCells(handle, info->m_listedIn);
    addToCells(handle, info, after);
    info->m_listedIn = after;
}

void AIInformationGrid::erase(InfoList::iterator it)
{
    // The table and the cells are cleared while the handle and the entry still exist. Deleting the
    // entry first would leave the cells with dangling pointers.
    indexErase(it->first);
    removeFromCells(it->first, it->second->m_listedIn);
    delete it->second;
    m_infos.erase(it);
}

void AIInformationGrid::addInfo(std::uint32_t handle)
{
    // A handle that does not resolve changes nothing, and an entry it already has stays.
    Information* record = resolveInformation(handle);
    if (!record)
        return;
    if (InfoInfo* info = indexed(handle))
        moveTo(handle, info, record->getPosition()); // the radius stays
    else
        insert(handle, record);
}

void AIInformationGrid::removeInfo(std::uint32_t handle)
{
    // The handle is not resolved, so a record that no longer exists can still be taken out.
    const auto it = findEntry(handle);
    if (it != m_infos.end())
        erase(it);
}

bool AIInformationGrid::safeRemoveInfo(std::uint32_t handle, IAIInformationGridPredicate* keep)
{
    const auto it = findEntry(handle);
    if (it == m_infos.end())
        return true;
    Information* record = resolveInformation(handle);
    // Only a record that resolves and that the predicate does not include stays, with false
    // returned. True means that the grid no longer lists the handle.
    if (record && keep && !keep->includeInformation(record))
        return false;
    erase(it);
    return true;
}

void AIInformationGrid::updatePosition(std::uint32_t handle)
{
    Information* record = resolveInformation(handle);
    if (!record)
        return;
    // Unlike addInfo, this does not add a handle that the grid does not hold.
    if (InfoInfo* info = indexed(handle))
        moveTo(handle, info, record->getPosition());
}

void AIInformationGrid::addAndUpdatePosition(std::uint32_t handle)
{
    // Moving a record that is in the grid is what adding it again does.
    addInfo(handle);
}

void AIInformationGrid::moveTo(std::uint32_t handle, InfoInfo* info, const Vec3& p)
{
    info->m_x = p.x;
    info->m_z = p.z;
    updateElementInCells(handle, info);
}

void AIInformationGrid::insert(std::uint32_t handle, Information* record)
{
    const Vec3& p = record->getPosition();
    auto* info = new InfoInfo{p.x, p.z, radiusOf(record), false, {}};
    // The range depends on the position and radius, so it is filled in once the entry has them.
    info->m_listedIn = rangeOf(*info);
    addToCells(handle, info, info->m_listedIn);
    indexInsert(handle, info);
    m_infos.insert(lowerBound(handle), {handle, info});
}

template <typename Test>
void AIInformationGrid::query(const CellRange& range, std::vector<std::uint32_t>& out,
                              IAIInformationGridPredicate* predicate, Test test) const
{
    for (int j = range.j0; j <= range.j1; ++j)
        for (int i = range.i0; i <= range.i1; ++i) {
            const auto& entries = cell(i, j);
            for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
                InfoInfo* info = it->m_info;
                // A record listed in several cells of the range is taken at
                // the first of them the walk reaches, once.
                const CellRange& listed = info->m_listedIn;
                // A record listed in cells i 2..4, j 1..2 and a query over i 3..6, j 0..5 meet
                // first at (3, 1). The record is taken there and skipped in the other shared
                // cells, without any mark to reset.
                if (i != std::max(listed.i0, range.i0) || j != std::max(listed.j0, range.j0))
                    continue;
                // Decided at compile time from the test's parameters. A test that also needs the
                // record runs after the handle has resolved and passed the predicate.
                constexpr bool entryOnly = std::is_invocable_r_v<bool, Test&, const InfoInfo&>;
                if constexpr (entryOnly) {
                    if (!test(*info))
                        continue;
                }
                Information* record = resolveInformation(it->m_handle);
                if (!record || (predicate && !predicate->includeInformation(record)))
                    continue;
                if constexpr (entryOnly)
                    out.push_back(it->m_handle);
                else if (test(*info, *record))
                    out.push_back(it->m_handle);
            }
        }
}

void AIInformationGrid::getInformationWithinCircle(const Vec2& centre, float radius, std::vector<std::uint32_t>& out,
                                                   IAIInformationGridPredicate* predicate) const
{
    // Clamping to the border cells keeps the order of positions, so a circle and a record that
    // both lie outside the grid still share a cell.
    const CellRange range = rangeOf(centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius);
    query(range, out, predicate, [&](const InfoInfo& info) {
        // With radius 10 and a record of radius 2 the reach is 12: a distance of 12 gives 144 >
        // 144 and fails, while 11 gives 144 > 121 and matches.
        const float reach = radius + info.m_radius;
        const float dx = centre.x - info.m_x;
        const float dz = centre.y - info.m_z;
        // Circles that only touch do not match.
        return reach * reach > dx * dx + dz * dz;
    });
}

void AIInformationGrid::getInformationWithinFrustum(const mox2::Frustum& frustum, std::vector<std::uint32_t>& out,
                                                    IAIInformationGridPredicate* predicate) const
{
    // The cells come from the rectangle around the eight corners projected on the ground, with z
    // kept in y.
    Vec2 low(frustum.getPoint(0).x, frustum.getPoint(0).z);
    Vec2 high = low;
    for (int k = 1; k < 8; ++k) {
        const Vec3& p = frustum.getPoint(k);
        low.x = std::min(low.x, p.x);
        low.y = std::min(low.y, p.z);
        high.x = std::max(high.x, p.x);
        high.y = std::max(high.y, p.z);
    }
    // The entry stores no height, so the test takes the record's present position, but with the
    // stored radius.
    query(rangeOf(low.x, low.y, high.x, high.y), out, predicate,
          [&](const InfoInfo& info, Information& record) { return frustum.inside(record.getPosition(), info.m_radius); });
}

void AIInformationGrid::getInformationWithinRectangle(const Vec2& min, const Vec2& max,
                                                      std::vector<std::uint32_t>& out,
                                                      IAIInformationGridPredicate* predicate) const
{
    query(rangeOf(min.x, min.y, max.x, max.y), out, predicate, [&](const InfoInfo& info) {
        // Squares that only touch the rectangle match.
        const float r = info.m_radius;
        return !(info.m_x - r > max.x || min.x > info.m_x + r || info.m_z - r > max.y || min.y > info.m_z + r);
    });
}

void AIInformationGrid::getAllInformation(std::vector<std::uint32_t>& out, IAIInformationGridPredicate* include,
                                          IAIInformationGridPredicate* remove)
{
    // Without predicates the handles are copied unresolved, so some may belong to records that no
    // longer exist. With either predicate, such records are erased instead.
    if (!include && !remove) {
        for (const auto& entry : m_infos)
            out.push_back(entry.first);
        return;
    }
    // An index is used because erase shifts the later entries down: after a removal, the same i
    // already names the next record.
    for (std::size_t i = 0; i < m_infos.size();) {
        const std::uint32_t handle = m_infos[i].first;
        Information* record = resolveInformation(handle);
        if (!record || (remove && remove->includeInformation(record))) {
            erase(m_infos.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // Advancing before the include test lets its continue move on to the next record.
        ++i;
        if (include && !include->includeInformation(record))
            continue;
        out.push_back(handle);
    }
}

} // namespace vorn::qz::ai
