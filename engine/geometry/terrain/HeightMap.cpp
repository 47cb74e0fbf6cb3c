#include "engine/geometry/terrain/HeightMap.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "io/files/File.h"
#include "io/files/FileSystem.h"
#include "io/module/IoSingletons.h"

namespace vorn::mox2::geom {

namespace {

// One count for every map, so a map made where another was freed never
// shows that one's stamp.
std::uint64_t nextWriteStamp()
{
    static std::uint64_t writes = 0;
    return ++writes;
}

constexpr float kEpsilon = 1.1920929e-7f; // 2^-23
// Ray starts this far out lie beyond any grid and any exact cell index.
constexpr float kFarCoordinate = 1073741824.0f; // 2^30

// Truncation toward zero that saturates instead of overflowing; NaN gives 0.
int toInt(float v)
{
    if (!(v == v))
        return 0;
    if (v >= 2147483648.0f)
        return std::numeric_limits<int>::max();
    if (v <= -2147483648.0f)
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

std::uint16_t low16(int v)
{
    return static_cast<std::uint16_t>(static_cast<std::uint32_t>(v));
}

bool finite(const Vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Reads until size bytes arrived or the stream ends.
bool readFully(io::File& file, std::uint8_t* buffer, unsigned int size)
{
    unsigned int got = 0;
    while (got < size) {
        const unsigned int n = file.read(buffer + got, size - got);
        if (n == 0)
            return false;
        got += n;
    }
    return true;
}

// The plane of triangle (a, b, c), hit from above by start + t * dir, t > 0.
bool planeHit(const Vec3& start, const Vec3& dir, const Vec3& a, const Vec3& b, const Vec3& c, Vec3& hit)
{
    Vec3 n = (b - a).cross(c - a);
    n.normalize();
    const float d = n.dot(dir);
    if (d >= 0.0f)
        return false;
    const float t = n.dot(a - start) / d;
    if (t <= 0.0f)
        return false;
    hit = start + dir * t;
    return true;
}

} // namespace

IBase* HeightMap::queryInterface(unsigned int iid) const
{
    auto* self = const_cast<HeightMap*>(this);
    if (iid == IID_IBase || iid == IID_IHeightMap)
        return static_cast<IHeightMap*>(self);
    if (iid == IID_IHeightMapDeformable)
        return static_cast<IHeightMapDeformable*>(self);
    return nullptr;
}

void HeightMap::clear()
{
    m_samples.reset();
    m_cellTops.reset();
    m_cellTopsStale = true;
    m_writeStamp = nextWriteStamp();
    m_sizeX = m_sizeZ = 0;
    m_shift = m_mask = 0;
}

void HeightMap::allocate(int shift)
{
    const int side = 1 << shift;
    m_samples = std::make_unique<std::uint16_t[]>(static_cast<std::size_t>(side) * side);
    m_cellTops.reset();
    m_cellTopsStale = true;
    m_writeStamp = nextWriteStamp();
    m_sizeX = m_sizeZ = side;
    m_shift = shift;
    m_mask = side - 1;
}

bool HeightMap::sizeToShift(std::uint64_t size, int& shift, bool& sixteenBit)
{
    for (int k = 0; k <= kMaxShift; ++k) {
        const std::uint64_t samples = std::uint64_t(1) << (2 * k);
        if (size == samples || size == 2 * samples) {
            shift = k;
            sixteenBit = size != samples;
            return true;
        }
    }
    return false;
}

bool HeightMap::load(const std::string& name)
{
    clear();
    io::File file;
    if (!file.open(name + ".raw", io::FMOpen, io::FARead, 0))
        return false;
    const unsigned int size = file.getSize();
    int shift = 0;
    bool sixteenBit = false;
    if (!sizeToShift(size, shift, sixteenBit))
        return false;
    std::vector<std::uint8_t> bytes(size);
    if (!readFully(file, bytes.data(), size))
        return false;
    allocate(shift);
    const std::size_t count = std::size_t(1) << (2 * shift);
    if (sixteenBit) {
        for (std::size_t i = 0; i < count; ++i)
            m_samples[i] = static_cast<std::uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
        makeCellTops(); // at load, not in the first tick that casts a ray
        return true;
    }
    // The detail file holds the low bytes; one of another side or depth is
    // ignored and the low bytes stay 0.
    std::vector<std::uint8_t> detail;
    file.close();
    if (file.open(name + "_d.raw", io::FMOpen, io::FARead, 0) && file.getSize() == count) {
        detail.resize(count);
        if (!readFully(file, detail.data(), static_cast<unsigned int>(count)))
            detail.clear();
    }
    for (std::size_t i = 0; i < count; ++i)
        m_samples[i] = static_cast<std::uint16_t>(bytes[i] << 8 | (detail.empty() ? 0 : detail[i]));
    makeCellTops();
    return true;
}

bool HeightMap::save(const std::string& name, bool split, bool withDetail)
{
    if (!m_samples || !io::fileManager)
        return false;
    const std::size_t count = static_cast<std::size_t>(m_sizeX) * m_sizeZ;
    if (!split) {
        std::vector<std::uint8_t> bytes(2 * count);
        for (std::size_t i = 0; i < count; ++i) {
            bytes[2 * i] = static_cast<std::uint8_t>(m_samples[i]);
            bytes[2 * i + 1] = static_cast<std::uint8_t>(m_samples[i] >> 8);
        }
        return io::fileManager->writeFile(name + ".raw", bytes.data(), static_cast<unsigned int>(bytes.size()), true);
    }
    std::vector<std::uint8_t> high(count), low(count);
    for (std::size_t i = 0; i < count; ++i) {
        high[i] = static_cast<std::uint8_t>(m_samples[i] >> 8);
        low[i] = static_cast<std::uint8_t>(m_samples[i]);
    }
    bool ok = io::fileManager->writeFile(name + ".raw", high.data(), static_cast<unsigned int>(count), true);
    if (withDetail)
        ok = io::fileManager->writeFile(name + "_d.raw", low.data(), static_cast<unsigned int>(count), true) && ok;
    return ok;
}

bool HeightMap::createFromRect(int x, int z, int width, int depth, const IHeightMap& source)
{
    clear();
    if (width != depth || width <= 0 || (width & (width - 1)) != 0 || width > (1 << kMaxShift))
        return false;
    const std::uint16_t* from = source.getDataPtr();
    const int sourceX = source.getSizeX();
    if (!from || x < 0 || z < 0 || x > sourceX - width || z > source.getSizeZ() - depth)
        return false;
    int shift = 0;
    while ((1 << shift) < width)
        ++shift;
    allocate(shift);
    for (int i = 0; i < depth; ++i)
        std::copy_n(from + x + static_cast<std::size_t>(z + i) * sourceX, width,
                    m_samples.get() + (static_cast<std::size_t>(i) << shift));
    return true;
}

template <typename Op>
void HeightMap::applyBrush(float x, float z, const IHeightMap& brush, Op op)
{
    const std::uint16_t* data = brush.getDataPtr();
    const int width = brush.getSizeX();
    const int depth = brush.getSizeZ();
    if (!m_samples || !data || width <= 0 || depth <= 0)
        return;
    m_cellTopsStale = true;
    m_writeStamp = nextWriteStamp();
    const int x0 = toInt(x) & m_mask;
    const int z0 = toInt(z) & m_mask;
    // Every column and row wraps, so a brush wider than the map stays inside.
    for (int i = 0; i < depth; ++i) {
        const int row = (z0 + i) & m_mask;
        const std::uint16_t* brushRow = data + static_cast<std::size_t>(i) * width;
        std::uint16_t* samples = m_samples.get() + (static_cast<std::size_t>(row) << m_shift);
        for (int j = 0; j < width; ++j) {
            const int column = (x0 + j) & m_mask;
            op(samples[column], brushRow[j], column, row);
        }
    }
}

void HeightMap::addArea(float x, float z, const IHeightMap& brush)
{
    applyBrush(x, z, brush, [](std::uint16_t& s, int b, int, int) {
        s = static_cast<std::uint16_t>(std::min(s + b, 65535));
    });
}

void HeightMap::addArea(float x, float z, const IHeightMap& brush, float factor)
{
    applyBrush(x, z, brush, [factor](std::uint16_t& s, int b, int, int) {
        const int v = low16(toInt(static_cast<float>(b) * factor));
        s = static_cast<std::uint16_t>(std::min(s + v, 65535));
    });
}

void HeightMap::subArea(float x, float z, const IHeightMap& brush)
{
    applyBrush(x, z, brush, [](std::uint16_t& s, int b, int, int) {
        s = static_cast<std::uint16_t>(b < s ? s - b : 0);
    });
}

void HeightMap::subArea(float x, float z, const IHeightMap& brush, float factor)
{
    applyBrush(x, z, brush, [factor](std::uint16_t& s, int b, int, int) {
        const int v = low16(toInt(static_cast<float>(b) * factor));
        s = static_cast<std::uint16_t>(v < s ? s - v : 0);
    });
}

void HeightMap::setArea(float x, float z, const IHeightMap& brush, float value)
{
    applyBrush(x, z, brush, [value](std::uint16_t& s, int b, int, int) {
        const float sample = s;
        s = low16(toInt(sample + static_cast<float>(b) * (value - sample) / 65535.0f));
    });
}

void HeightMap::setArea(float x, float z, float width, float depth, float value)
{
    if (!m_samples)
        return;
    m_cellTopsStale = true;
    m_writeStamp = nextWriteStamp();
    const int x0 = toInt(x) & m_mask;
    const int z0 = toInt(z) & m_mask;
    const std::uint16_t v = low16(toInt(value));
    int rows = 0;
    while (rows < m_sizeZ && static_cast<float>(rows) < depth)
        ++rows;
    // Columns up to the row's end while below width, then the rest of the
    // width from column 0; never more than one full row.
    int columns = 0;
    while (x0 + columns < m_sizeX && static_cast<float>(columns) < width)
        ++columns;
    if (x0 + columns == m_sizeX && static_cast<float>(columns) < width)
        columns += std::clamp(toInt(width - static_cast<float>(m_sizeX - x0)), 0, m_sizeX);
    columns = std::min(columns, m_sizeX);
    for (int i = 0; i < rows; ++i) {
        std::uint16_t* samples = m_samples.get() + (static_cast<std::size_t>((z0 + i) & m_mask) << m_shift);
        for (int j = 0; j < columns; ++j)
            samples[(x0 + j) & m_mask] = v;
    }
}

void HeightMap::smoothArea(float x, float z, IHeightMap& brush, float factor)
{
    if (!m_samples)
        return;
    // Neighbourhoods are read from a copy so results do not cascade.
    HeightMap copy;
    if (!copy.createFromRect(0, 0, m_sizeX, m_sizeZ, *this))
        return;
    applyBrush(x, z, brush, [&copy, factor](std::uint16_t& s, int b, int column, int row) {
        if (b == 0)
            return;
        unsigned int sum = 0;
        for (int dz = -1; dz <= 1; ++dz)
            for (int dx = -1; dx <= 1; ++dx)
                sum += static_cast<unsigned int>(copy.getHeight(column + dx, row + dz));
        const int average = static_cast<std::uint16_t>(sum / 9);
        const float sample = s;
        s = low16(toInt(sample + static_cast<float>(average - s) * static_cast<float>(b) * factor / 65535.0f));
    });
}

bool HeightMap::cellTest(int cx, int cz, const Vec3& start, const Vec3& dir, Vec3& out, bool& answered) const
{
    answered = true;
    const int h00 = getHeight(cx, cz);
    const int h01 = getHeight(cx, cz + 1);
    const float x0 = static_cast<float>(cx), z0 = static_cast<float>(cz);
    const Vec3 p00(x0, static_cast<float>(h00), z0);
    const Vec3 p01(x0, static_cast<float>(h01), z0 + 1.0f);
    Vec3 hit;
    auto inside = [&](const Vec3& h, bool lowerHalf, bool even) {
        const float u = h.x - x0, v = h.z - z0;
        if (u < 0.0f || u > 1.0f || v < 0.0f || v > 1.0f)
            return false;
        const float edge = even ? v : 1.0f - v;
        return lowerHalf ? u <= edge : u >= edge;
    };
    if (((cx + cz) & 1) == 0) {
        const int h11 = getHeight(cx + 1, cz + 1);
        if (h00 == 0 || h01 == 0 || h11 == 0)
            return false;
        const Vec3 p11(x0 + 1.0f, static_cast<float>(h11), z0 + 1.0f);
        if (planeHit(start, dir, p00, p01, p11, hit) && inside(hit, true, true)) {
            out = hit;
            return true;
        }
        const Vec3 p10(x0 + 1.0f, static_cast<float>(getHeight(cx + 1, cz)), z0);
        if (planeHit(start, dir, p00, p11, p10, hit) && inside(hit, false, true)) {
            out = hit;
            return true;
        }
    } else {
        const int h10 = getHeight(cx + 1, cz);
        if (h00 == 0 || h01 == 0 || h10 == 0)
            return false;
        const Vec3 p10(x0 + 1.0f, static_cast<float>(h10), z0);
        if (planeHit(start, dir, p00, p01, p10, hit) && inside(hit, true, false)) {
            out = hit;
            return true;
        }
        const Vec3 p11(x0 + 1.0f, static_cast<float>(getHeight(cx + 1, cz + 1)), z0 + 1.0f);
        if (planeHit(start, dir, p10, p01, p11, hit) && inside(hit, false, false)) {
            out = hit;
            return true;
        }
    }
    answered = false;
    return false;
}

void HeightMap::makeCellTops()
{
    const int side = m_sizeX;
    if (!m_cellTops)
        m_cellTops = std::make_unique<std::uint16_t[]>(static_cast<std::size_t>(side) * side);
    for (int z = 0; z < side; ++z) {
        const std::uint16_t* row = m_samples.get() + (static_cast<std::size_t>(z) << m_shift);
        const std::uint16_t* next = m_samples.get() + (static_cast<std::size_t>((z + 1) & m_mask) << m_shift);
        std::uint16_t* tops = m_cellTops.get() + (static_cast<std::size_t>(z) << m_shift);
        for (int x = 0; x < side; ++x) {
            const int x1 = (x + 1) & m_mask;
            tops[x] = std::max(std::max(row[x], row[x1]), std::max(next[x], next[x1]));
        }
    }
    m_cellTopsStale = false;
}

bool HeightMap::intersectRay(const Vec3& start, const Vec3& end, const Vec3& dir, Vec3& out)
{
    if (!m_samples || !finite(start) || !finite(end) || !finite(dir))
        return false;
    if (std::fabs(start.x) >= kFarCoordinate || std::fabs(start.z) >= kFarCoordinate)
        return false;

    const float delta[2] = {end.x - start.x, end.z - start.z};
    const float origin[2] = {start.x, start.z};
    int cell[2], step[2];
    float frac[2];
    for (int a = 0; a < 2; ++a) {
        step[a] = delta[a] < 0.0f ? -1 : 1;
        cell[a] = static_cast<int>(std::floor(origin[a]));
        frac[a] = origin[a] - static_cast<float>(cell[a]);
    }
    bool answered = false;
    if (delta[0] == 0.0f && delta[1] == 0.0f)
        return cellTest(cell[0], cell[1], start, dir, out, answered);
    if (m_cellTopsStale)
        makeCellTops();
    // Walk along the major axis; a tie goes to z.
    if (std::fabs(delta[0]) > std::fabs(delta[1]))
        return walkRay<0>(start, end, dir, out, cell, step, frac, delta);
    return walkRay<1>(start, end, dir, out, cell, step, frac, delta);
}

// One instance per major axis, so the walk's cell and step stay in
// registers; the arithmetic is the same step for step either way. Every
// cell after the first major step lies on the map, where the wrapped index
// is the plain one, so from there the walk moves its index by fixed strides
// and counts down its major steps to the map's edge.
template <int Major>
bool HeightMap::walkRay(const Vec3& start, const Vec3& end, const Vec3& dir, Vec3& out, const int cell[2],
                        const int step[2], const float frac[2], const float delta[2]) const
{
    constexpr int minor = 1 - Major;
    const std::uint16_t* tops = m_cellTops.get();
    const int side = m_sizeX; // square, a power of two
    const int stepMajor = step[Major];
    const int stepMinor = step[minor];
    const std::ptrdiff_t strideMajor = Major == 0 ? stepMajor : static_cast<std::ptrdiff_t>(stepMajor) * side;
    const std::ptrdiff_t strideMinor = Major == 0 ? static_cast<std::ptrdiff_t>(stepMinor) * side : stepMinor;
    int cellMajor = cell[Major];
    int cellMinor = cell[minor];
    const float minY = std::max(std::min(start.y, start.y + dir.y), 0.0f);
    const float maxY = std::min(std::max(start.y, start.y + dir.y), 65535.0f);
    bool answered = false;
    // The walk's cell as its x and z.
    const auto cellX = [&] { return Major == 0 ? cellMajor : cellMinor; };
    const auto cellZ = [&] { return Major == 0 ? cellMinor : cellMajor; };

    // Runs the cell test where a corner reaches up to yLow; true when the
    // cell answered, with its answer in result.
    auto visit = [&](std::ptrdiff_t at, float yLow, bool& result) {
        if (tops[at] >= yLow) {
            result = cellTest(cellX(), cellZ(), start, dir, out, answered);
            return answered;
        }
        return false;
    };

    // The major step at which the walk leaves the map: the first when the
    // next cell is already off it, else the one past the far edge.
    const int next = cellMajor + stepMajor;
    int majorSteps = next < 0 || next > side - 1 ? 1 : (stepMajor > 0 ? side - cellMajor : cellMajor + 1);

    const float slope = std::fabs(delta[minor] / delta[Major]);
    const float distMajor = stepMajor > 0 ? 1.0f - frac[Major] : frac[Major];
    const float distMinor = stepMinor > 0 ? 1.0f - frac[minor] : frac[minor];
    float err = slope * distMajor - distMinor;
    const float gy = (end.y - start.y) / std::fabs(delta[Major]);
    float yEnter = stepMajor > 0 ? start.y - frac[Major] * gy : start.y - (1.0f - frac[Major]) * gy;
    float yExit = yEnter + gy;
    bool result = false;

    // The first cell and its side cell may lie off the map: their index is
    // wrapped, as the samples are read.
    const auto wrapped = [&] {
        const int cx = cellX(), cz = cellZ();
        return static_cast<std::ptrdiff_t>(((cz & m_mask) << m_shift) + (cx & m_mask));
    };
    float yLow = std::min(yEnter, yExit);
    if (visit(wrapped(), yLow, result))
        return result;
    if (err > kEpsilon) {
        cellMinor += stepMinor;
        if (cellMinor < 0 || cellMinor > side - 1)
            return false;
        if (visit(wrapped(), yLow, result))
            return result;
        err -= 1.0f;
    } else if (err > -kEpsilon) {
        cellMinor += stepMinor; // through the corner: the side cell is not tested
        err -= 1.0f;
    }
    cellMajor += stepMajor;
    yEnter = yExit;
    yExit += gy;
    err += slope;
    if (--majorSteps == 0 || yEnter < minY || yEnter > maxY || cellMinor < 0 || cellMinor > side - 1)
        return false;

    // From here the search for the next cell that reaches up to the ray
    // runs without calls, so its state stays in registers; the cell test
    // is made out of it, and the search resumes after the cell it found.
    std::ptrdiff_t at = Major == 0 ? static_cast<std::ptrdiff_t>(cellMinor) * side + cellMajor
                                   : static_cast<std::ptrdiff_t>(cellMajor) * side + cellMinor;
    bool pastMain = false;
    bool pastSide = false;
    // The first step left the minor cell on the map and the ray's height in
    // its range; the height only moves one way from there, so only the
    // bound it moves toward can be crossed (gy 0 crosses neither).
    const bool rising = gy >= 0.0f;
    const auto onMap = [side](int c) { return static_cast<unsigned>(c) < static_cast<unsigned>(side); };
    for (;;) {
        // 0: the walk left the map or the ray's height; 1: the cell of the
        // major step; 2: its side cell.
        int found = 0;
        for (;;) {
            const float low = std::min(yEnter, yExit);
            if (!pastMain && tops[at] >= low) {
                found = 1;
                break;
            }
            pastMain = false;
            if (err > kEpsilon) {
                if (!pastSide) {
                    cellMinor += stepMinor;
                    at += strideMinor;
                    if (!onMap(cellMinor))
                        break;
                    if (tops[at] >= low) {
                        found = 2;
                        break;
                    }
                }
                pastSide = false;
                err -= 1.0f;
            } else if (err > -kEpsilon) {
                cellMinor += stepMinor;
                at += strideMinor;
                if (!onMap(cellMinor))
                    break;
                err -= 1.0f;
            }
            cellMajor += stepMajor;
            at += strideMajor;
            yEnter = yExit;
            yExit += gy;
            err += slope;
            if (--majorSteps == 0 || (rising ? yEnter > maxY : yEnter < minY))
                break;
        }
        if (found == 0)
            return false;
        result = cellTest(cellX(), cellZ(), start, dir, out, answered);
        if (answered)
            return result;
        pastMain = true;
        pastSide = found == 2;
    }
}

} // namespace vorn::mox2::geom
