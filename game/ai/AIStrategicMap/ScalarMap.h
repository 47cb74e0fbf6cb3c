#pragma once
// Grids of the influence map: ScalarMap, floats with a 3 x 3 smoothing that
// can stop at any row and resume, and a query for the largest cells;
// StatusMap, the status of each square. Cell (x, y) is cell y x width + x.
// Both allocate their cells without setting them.

#include <cstdint>
#include <memory>
#include <vector>

#include "game/ai/AIBase/StrategicTypes.h"

namespace vorn::qz::ai {

class ScalarMap {
public:
    ScalarMap(int width, int height);
    ScalarMap(const ScalarMap&) = delete;
    ScalarMap& operator=(const ScalarMap&) = delete;

    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    float* getCells() { return m_cells.get(); }
    const float* getCells() const { return m_cells.get(); }
    float& at(int x, int y) { return m_cells[static_cast<std::size_t>(y) * m_width + x]; }
    float at(int x, int y) const { return m_cells[static_cast<std::size_t>(y) * m_width + x]; }

    // Writes the 3 x 3 mean of this grid into target, another grid of the
    // same size; the border takes the mean of the cells it has. progress is
    // the caller's marker: 0 at the start, the row to resume at after false
    // (the deadline, in MapClock milliseconds, was reached), -1 once only
    // the border is left. A grid one cell wide or high is left as it is.
    bool smooth(ScalarMap& target, std::uint64_t deadline, int& progress) const;
    // The indexes of the count largest cells, largest first, equal values in
    // index order; -1 where the grid has fewer cells. Among equal values the
    // first met are kept.
    void sortLargest(int count, int* out) const;

private:
    int m_width;
    int m_height;
    std::unique_ptr<float[]> m_cells;
};

class StatusMap {
public:
    using Status = ai::Status;
    using enum statusmap::Status;

    StatusMap(int width, int height);
    StatusMap(const StatusMap&) = delete;
    StatusMap& operator=(const StatusMap&) = delete;

    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    std::int32_t* getCells() { return m_cells.get(); }
    const std::int32_t* getCells() const { return m_cells.get(); }

    // Appends the index of every Owned cell in index order.
    void getOwnedSquares(std::vector<int>& out) const;

private:
    int m_width;
    int m_height;
    std::unique_ptr<std::int32_t[]> m_cells;
};

} // namespace vorn::qz::ai
