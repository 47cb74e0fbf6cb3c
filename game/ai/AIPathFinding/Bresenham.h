#pragma once
// Walks the cells of a segment and hands each to a target: `bool plot(int x,
// int y)` answers whether the walk goes on. A template over the target so
// the per-cell work is compiled into the loop. The second coordinate is the
// map's z in every use.

#include <cstdlib>
#include <utility>

namespace vorn::qz::ai {

template <typename T>
class Bresenham {
public:
    enum Mode { Original = 0, Modified = 1 };

    explicit Bresenham(T* target) : m_target(target) {}

    // Any mode but the two visits nothing.
    void calculateLine(int x0, int y0, int x1, int y1, int mode) const
    {
        if (mode == Original)
            originalLine(x0, y0, x1, y1);
        else if (mode == Modified)
            modifiedLine(x0, y0, x1, y1);
    }

    // One cell per major step, always from the end with the smaller x; a
    // decision value of exactly 0 keeps the minor coordinate.
    void originalLine(int x0, int y0, int x1, int y1) const
    {
        if (x1 < x0) {
            std::swap(x0, x1);
            std::swap(y0, y1);
        }
        if (x0 == x1 && y0 == y1) {
            m_target->plot(x0, y0);
            return;
        }
        const int dx = x1 - x0;
        int dy = y1 - y0;
        const int sign = dy < 0 ? -1 : 1;
        dy *= sign;
        const int my0 = y0 * sign;
        if (dx >= dy) {
            int d = 2 * dy - dx;
            int y = my0;
            if (!m_target->plot(x0, y * sign))
                return;
            for (int x = x0 + 1; x <= x1; ++x) {
                if (d > 0) {
                    ++y;
                    d += 2 * (dy - dx);
                } else {
                    d += 2 * dy;
                }
                if (!m_target->plot(x, y * sign))
                    return;
            }
        } else {
            int d = 2 * dx - dy;
            int x = x0;
            if (!m_target->plot(x, my0 * sign))
                return;
            for (int y = my0 + 1; y <= my0 + dy; ++y) {
                if (d > 0) {
                    ++x;
                    d += 2 * (dx - dy);
                } else {
                    d += 2 * dx;
                }
                if (!m_target->plot(x, y * sign))
                    return;
            }
        }
    }

    // Every cell the segment crosses, from the first end; through a cell
    // corner both cells beside it.
    void modifiedLine(int x0, int y0, int x1, int y1) const
    {
        const int dx = x1 - x0;
        const int dy = y1 - y0;
        const int sx = dx < 0 ? -1 : 1;
        const int sy = dy < 0 ? -1 : 1;
        const int adx = std::abs(dx);
        const int ady = std::abs(dy);
        const int ddx = 2 * adx;
        const int ddy = 2 * ady;
        int x = x0;
        int y = y0;
        if (!m_target->plot(x, y))
            return;
        if (ddy < ddx) {
            int err = adx;
            int prev = adx;
            for (int i = 0; i < adx; ++i) {
                x += sx;
                err += ddy;
                if (err > ddx) {
                    y += sy;
                    err -= ddx;
                    if (err + prev < ddx) {
                        if (!m_target->plot(x, y - sy))
                            return;
                    } else if (err + prev > ddx) {
                        if (!m_target->plot(x - sx, y))
                            return;
                    } else if (!m_target->plot(x, y - sy) || !m_target->plot(x - sx, y)) {
                        return;
                    }
                }
                if (!m_target->plot(x, y))
                    return;
                prev = err;
            }
        } else {
            int err = ady;
            int prev = ady;
            for (int i = 0; i < ady; ++i) {
                y += sy;
                err += ddx;
                if (err > ddy) {
                    x += sx;
                    err -= ddy;
                    if (err + prev < ddy) {
                        if (!m_target->plot(x - sx, y))
                            return;
                    } else if (err + prev > ddy) {
                        if (!m_target->plot(x, y - sy))
                            return;
                    } else if (!m_target->plot(x - sx, y) || !m_target->plot(x, y - sy)) {
                        return;
                    }
                }
                if (!m_target->plot(x, y))
                    return;
                prev = err;
            }
        }
    }

private:
    T* m_target;
};

} // namespace vorn::qz::ai
