/*
 * Smooths a float grid row by row under a deadline, picks a grid's largest cells with a small
 * heap, and lists the owned cells of a status grid. A smoothing that stops midway lives on only in
 * the caller's progress marker and the half-filled target, so source and target must stay
 * untouched until it returns true.
 */
#include "game/ai/AIStrategicMap/ScalarMap.h"

#include <algorithm>
#include <utility>

#include "game/ai/AIStrategicMap/MapClock.h"

namespace vorn::qz::ai {

namespace {

constexpr float kNinth = 0.11111111f;
constexpr float kSixth = 0.16666667f;
constexpr float kQuarter = 0.25f;

// Widens both sides before multiplying, so the product is not formed in int; a side of zero or
// less gives an empty grid.
std::size_t cellCount(int width, int height)
{
    return width > 0 && height > 0 ? static_cast<std::size_t>(width) * static_cast<std::size_t>(height) : 0;
}

} // namespace

ScalarMap::ScalarMap(int width, int height)
    : m_width(width), m_height(height), m_cells(new float[cellCount(width, height)])
{
}

bool ScalarMap::smooth(ScalarMap& target, std::uint64_t deadline, int& progress) const
{
    const int w = m_width;
    const int h = m_height;
    // The border rule needs two rows and two columns.
    if (w < 2 || h < 2)
        return true;
    // Sums of columns x0..x1 over rows y0..y1, in extended precision.
    auto sum = [this](int x0, int x1, int y0, int y1) {
        long double s = 0.0L;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                s += at(x, y);
        return s;
    };

    if (progress >= 0) {
        // Row 0 belongs to the border pass, so a fresh start moves to row 1. The clock is read
        // before a row, never inside it, so the stored row is still wholly undone.
        for (int r = progress == 0 ? 1 : progress; r < h - 1; ++r) {
            if (MapClock::now() >= deadline) {
                progress = r;
                return false;
            }
            for (int c = 1; c < w - 1; ++c)
                target.at(c, r) = static_cast<float>(kNinth * sum(c - 1, c + 1, r - 1, r + 1));
        }
        // Set before the clock is read, so a stop here resumes at the border. It is still -1 after
        // true, so the caller must put it back to 0 before the next smoothing.
        progress = -1;
        if (MapClock::now() >= deadline)
            return false;
    }

    for (int c = 1; c < w - 1; ++c) {
        target.at(c, 0) = static_cast<float>(kSixth * sum(c - 1, c + 1, 0, 1));
        target.at(c, h - 1) = static_cast<float>(kSixth * sum(c - 1, c + 1, h - 2, h - 1));
    }
    for (int r = 1; r < h - 1; ++r) {
        target.at(0, r) = static_cast<float>(kSixth * sum(0, 1, r - 1, r + 1));
        target.at(w - 1, r) = static_cast<float>(kSixth * sum(w - 2, w - 1, r - 1, r + 1));
    }
    // A corner has 4 cells: 1, 2, 3 and 6 give 0.25 x 12 = 3.
    target.at(0, 0) = static_cast<float>(kQuarter * sum(0, 1, 0, 1));
    target.at(w - 1, 0) = static_cast<float>(kQuarter * sum(w - 2, w - 1, 0, 1));
    target.at(0, h - 1) = static_cast<float>(kQuarter * sum(0, 1, h - 2, h - 1));
    target.at(w - 1, h - 1) = static_cast<float>(kQuarter * sum(w - 2, w - 1, h - 2, h - 1));
    return true;
}

void ScalarMap::sortLargest(int count, int* out) const
{
    if (count < 1)
        return;
    using Entry = std::pair<int, float>;
    // The heap's top is the entry to give up first: the smallest value, and
    // among equal values the one met last.
    auto later = [](const Entry& a, const Entry& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    };
    std::vector<Entry> heap(static_cast<std::size_t>(count), Entry(-1, -1.0e20f));
    const std::size_t n = cellCount(m_width, m_height);
    for (std::size_t i = 0; i < n; ++i) {
        const float v = m_cells[i];
        // With count 2 and cells 5, 7, 5, 9, the first two replace the placeholders, the second 5
        // is not greater than the top and stays out, and 9 pushes out the 5: the result is 3, 1.
        if (v > heap.front().second) {
            std::pop_heap(heap.begin(), heap.end(), later);
            heap.back() = Entry(static_cast<int>(i), v);
            std::push_heap(heap.begin(), heap.end(), later);
        }
    }
    // The heap gives up its smallest entry first, so out is filled from the back.
    for (int k = count - 1; k >= 0; --k) {
        std::pop_heap(heap.begin(), heap.end(), later);
        out[k] = heap.back().first;
        heap.pop_back();
    }
}

StatusMap::StatusMap(int width, int height)
    : m_width(width), m_height(height), m_cells(new std::int32_t[cellCount(width, height)])
{
}

void StatusMap::getOwnedSquares(std::vector<int>& out) const
{
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
            if (m_cells[static_cast<std::size_t>(y) * m_width + x] == Owned)
                out.push_back(y * m_width + x);
}

} // namespace vorn::qz::ai
