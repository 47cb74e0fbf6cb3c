#pragma once
// The information grid: a uniform grid of cells over the level's ground
// plane (x, z) whose cells list the handles of the records whose circle's
// bounding square touches them. Each record has one position entry (its
// last known x and z, its radius and the cells that list it), so every
// query reports a record once however many cells list it. Positions outside
// the grid fall into its border cells. A predicate must not change the grid
// that calls it.

#include "game/ai/AIKnowledge/ClassPool.h"
#include "game/ai/AIKnowledge/IAIInformationGrid.h"

#include <utility>
#include <vector>

namespace vorn::qz::ai {

class AIInformationGrid : public IAIInformationGrid {
public:
    // Cells i0..i1 along x and j0..j1 along z, inclusive.
    struct CellRange {
        int i0, i1, j0, j1;
        bool operator==(const CellRange&) const = default;
    };

    struct InfoInfo {
        float m_x;
        float m_z;
        float m_radius;
        // Always false: a query needs no marks, it takes a record at the
        // first of its listed cells that it walks.
        bool m_visited;
        // The cells that list the record: a move reckons only the cells it
        // goes to, and a query takes the record at the first of them it
        // walks.
        CellRange m_listedIn;

        AI_POOLED_CLASS;
    };

    struct GridCellElem {
        std::uint32_t m_handle;
        InfoInfo* m_info;
    };

    // A dimension below 1 counts as 1.
    AIInformationGrid(int side, int cellsX, int cellsZ, const mox2::Vec2& origin, const mox2::Vec2& size);
    ~AIInformationGrid() override;
    AIInformationGrid(const AIInformationGrid&) = delete;
    AIInformationGrid& operator=(const AIInformationGrid&) = delete;

    void addInfo(std::uint32_t handle) override;
    void removeInfo(std::uint32_t handle) override;
    bool safeRemoveInfo(std::uint32_t handle, IAIInformationGridPredicate* keep) override;
    void updatePosition(std::uint32_t handle) override;
    void addAndUpdatePosition(std::uint32_t handle) override;
    void getInformationWithinCircle(const mox2::Vec2& centre, float radius, std::vector<std::uint32_t>& out,
                                    IAIInformationGridPredicate* predicate) const override;
    void getInformationWithinFrustum(const mox2::Frustum& frustum, std::vector<std::uint32_t>& out,
                                     IAIInformationGridPredicate* predicate) const override;
    void getInformationWithinRectangle(const mox2::Vec2& min, const mox2::Vec2& max, std::vector<std::uint32_t>& out,
                                       IAIInformationGridPredicate* predicate) const override;
    void getAllInformation(std::vector<std::uint32_t>& out, IAIInformationGridPredicate* include,
                           IAIInformationGridPredicate* remove) override;

    int getSide() const { return m_side; }
    int getCellsX() const { return m_cellsX; }
    int getCellsZ() const { return m_cellsZ; }
    // Entries of cell (i, j), first entry first.
    std::vector<GridCellElem> getCell(int i, int j) const;
    std::size_t size() const { return m_infos.size(); }
    const InfoInfo* findInfo(std::uint32_t handle) const;

private:
    int cellIndexX(float x) const;
    int cellIndexZ(float z) const;
    CellRange rangeOf(float x0, float z0, float x1, float z1) const;
    CellRange rangeOf(const InfoInfo& info) const;
    std::vector<GridCellElem>& cell(int i, int j) { return m_cells[static_cast<std::size_t>(i + j * m_cellsX)]; }
    const std::vector<GridCellElem>& cell(int i, int j) const
    {
        return m_cells[static_cast<std::size_t>(i + j * m_cellsX)];
    }
    void addToCells(std::uint32_t handle, InfoInfo* info, const CellRange& range);
    void removeFromCells(std::uint32_t handle, const CellRange& range);
    // Lists the record in the cells of its present circle instead of those
    // it was listed in.
    void updateElementInCells(std::uint32_t handle, InfoInfo* info);
    void moveTo(std::uint32_t handle, InfoInfo* info, const mox2::Vec3& position);
    void insert(std::uint32_t handle, Information* record);
    // The records by handle, in handle order: a flat list, as the strategic
    // passes walk it whole every cycle and the bots' moves look a handle up
    // every tick.
    using InfoList = std::vector<std::pair<std::uint32_t, InfoInfo*>>;
    // The first entry whose handle is not below `handle`.
    InfoList::iterator lowerBound(std::uint32_t handle);
    InfoList::iterator findEntry(std::uint32_t handle);
    void erase(InfoList::iterator it);
    // The records' position entries by handle as well, for the moves: an
    // open-addressed table at most half full, probed linearly, emptied by a
    // backward shift (handle 0, which no record has, marks a free place).
    struct Indexed {
        std::uint32_t m_handle;
        InfoInfo* m_info;
    };
    InfoInfo* indexed(std::uint32_t handle) const;
    void indexInsert(std::uint32_t handle, InfoInfo* info);
    void indexErase(std::uint32_t handle);
    // Walks the range once per record and appends the handles that resolve,
    // pass the predicate and pass test(info, record). A test of the entry
    // alone, test(info), runs first: the predicates only read, and most
    // records listed in the range's cells lie outside the shape.
    template <typename Test>
    void query(const CellRange& range, std::vector<std::uint32_t>& out, IAIInformationGridPredicate* predicate,
               Test test) const;

    int m_side;
    int m_cellsX;
    int m_cellsZ;
    mox2::Vec2 m_origin;
    mox2::Vec2 m_size;
    // A cell's entries are kept last first: the list's front is the back.
    std::vector<std::vector<GridCellElem>> m_cells;
    InfoList m_infos;
    std::vector<Indexed> m_index;
};

} // namespace vorn::qz::ai
