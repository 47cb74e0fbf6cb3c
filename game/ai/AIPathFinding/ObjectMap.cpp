/*
 * Turns a collision mesh into a top-down outline image and moves that image to and from files.
 * createAndRender sizes the image with initMap, cuts the triangles at the given heights with
 * clipFaceToPlane and hands the segments to renderLine, whose line walk writes cells through plot.
 * The image is a row-by-row array of m_width * m_depth bytes, and the size fields must change
 * together with it, since cell and plot index by them.
 */
#include "game/ai/AIPathFinding/ObjectMap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/math/FloatToInt.h"
#include "engine/geometry/faces/GeometryIds.h"
#include "engine/geometry/faces/ICollisionMesh.h"
#include "engine/geometry/faces/IGeometry.h"
#include "game/ai/AIBase/AITypes.h"
#include "game/ai/AIPathFinding/Bresenham.h"
#include "game/ai/AIPathFinding/LittleEndian.h"
#include "io/files/File.h"

namespace vorn::qz::ai {

namespace {

// Three 32-bit sizes and three 32-bit floats: 6 * 4 = 24 bytes.
constexpr int kHeaderBytes = 24;

using le::getF32;
using le::getU32;
using le::putF32;
using le::putU32;

bool writeAll(const std::string& path, const std::vector<unsigned char>& bytes)
{
    mox2::io::File file;
    if (!file.open(path, mox2::io::FMCreate, mox2::io::FAReadWrite, 0))
        return false;
    return file.write(bytes.data(), static_cast<unsigned>(bytes.size())) == bytes.size();
}

// The bits needed to write v, which must be above 0: for 100, log2 is about 6.64, plus 1 is 7.64,
// cut to 7, and 1 << 7 = 128 holds it.
int sideBits(int v) { return static_cast<int>(std::log10(static_cast<double>(v)) / std::log10(2.0) + 1.0); }

} // namespace

bool ObjectMap::initMap(const mox2::geom::ICollisionMesh* mesh)
{
    m_image.clear();
    m_width = m_height = m_depth = 0;
    const unsigned n = mesh ? mesh->getVertexCount() : 0;
    if (n == 0)
        return false;
    const mox2::geom::CollisionVertex* v = mesh->getVertices();
    Vec3 lo = v[0].position;
    Vec3 hi = lo;
    for (unsigned i = 1; i < n; ++i) {
        const Vec3& p = v[i].position;
        lo = Vec3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = Vec3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    // The vertices come from the level's files: a box wider than any map,
    // or not finite, sizes no image.
    constexpr int kMostCells = 1 << 14;
    const int width = mox2::clampedInt<int>(MapPos::mInvScaleX * (hi.x - lo.x), 0, kMostCells, kMostCells);
    const int height = mox2::clampedInt<int>(MapPos::mInvScaleY * (hi.y - lo.y), 0, kMostCells, kMostCells);
    const int depth = mox2::clampedInt<int>(MapPos::mInvScaleZ * (hi.z - lo.z), 0, kMostCells, kMostCells);
    if (width >= kMostCells || height >= kMostCells || depth >= kMostCells)
        return false;
    // The extra cell gives the far edge a place: a box exactly 3 cells wide has that edge at 3 and
    // needs columns 0 to 3.
    m_width = width + 1;
    m_height = height + 1;
    m_depth = depth + 1;
    // m_min stays in mesh units to shift vertices to the image's corner; m_scaledMin is the same
    // corner in cells, as the file header stores it.
    m_min = lo;
    m_scaledMin = Vec3(lo.x * MapPos::mInvScaleX, lo.y * MapPos::mInvScaleY, lo.z * MapPos::mInvScaleZ);
    m_image.assign(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_depth), 0);
    return true;
}

// Goes round the three edges and stops at two hits. A corner exactly on the plane is taken once,
// by the edge it starts. A triangle that touches the plane with one corner alone gives one hit and
// false, while one lying in the plane gives its edge from a to b.
bool clipFaceToPlane(const Vec3& a, const Vec3& b, const Vec3& c, float h, Vec3& p0, Vec3& p1)
{
    const Vec3* v[3] = {&a, &b, &c};
    Vec3 hits[3];
    int count = 0;
    for (int i = 0; i < 3 && count < 2; ++i) {
        const Vec3& s = *v[i];
        const Vec3& e = *v[(i + 1) % 3];
        // Signed heights above the plane: for s.y = 0, e.y = 2 and h = 0.5 they are -0.5 and 1.5,
        // so the cut lies at -0.5 / -2 = 0.25 of the way from s to e.
        const float ds = s.y - h;
        const float de = e.y - h;
        // An edge end on the plane counts for the edge that starts there.
        if (ds == 0.0f)
            hits[count++] = s;
        else if ((ds < 0.0f) != (de < 0.0f) && de != 0.0f)
            hits[count++] = s + (e - s) * (ds / (ds - de));
    }
    if (count < 2)
        return false;
    p0 = hits[0];
    p1 = hits[1];
    return true;
}

void ObjectMap::createAndRender(mox2::geom::IGeometry* geometry, const float* heights, int heightCount)
{
    auto* mesh =
        geometry ? static_cast<mox2::geom::ICollisionMesh*>(geometry->queryInterface(mox2::geom::IID_ICollisionMesh))
                 : nullptr;
    if (!mesh || !initMap(mesh))
        return;
    const mox2::geom::CollisionVertex* v = mesh->getVertices();
    const unsigned vertices = mesh->getVertexCount();
    const mox2::geom::CollisionFace* faces = mesh->getFaces();
    for (unsigned f = 0; f < mesh->getFaceCount(); ++f) {
        const auto& face = faces[f];
        // An index past the vertex count would read outside the vertex array, so such a face is
        // left out.
        if (face.vertex[0] >= vertices || face.vertex[1] >= vertices || face.vertex[2] >= vertices)
            continue;
        // Subtracting m_min puts the image's corner at 0 and makes the heights count from the
        // mesh's lowest vertex.
        const Vec3 a = v[face.vertex[0]].position - m_min;
        const Vec3 b = v[face.vertex[1]].position - m_min;
        const Vec3 c = v[face.vertex[2]].position - m_min;
        for (int k = 0; k < heightCount; ++k) {
            Vec3 p0, p1;
            if (clipFaceToPlane(a, b, c, heights[k], p0, p1))
                renderLine(p0, p1);
        }
    }
}

void ObjectMap::renderLine(const Vec3& a, const Vec3& b)
{
    // Rounds to the nearest cell, but from size - 1 on it truncates, so the far edge stays in the
    // last cell: with size 4, 2.6 gives 3, and 3.6 also gives 3 instead of 4.
    auto round = [](float v, int size) { return v < static_cast<float>(size - 1) ? static_cast<int>(v + 0.5f) : static_cast<int>(v); };
    renderLine(round(a.x, m_width), round(a.z, m_depth), round(b.x, m_width), round(b.z, m_depth));
}

void ObjectMap::renderLine(int x0, int z0, int x1, int z1) { Bresenham<ObjectMap>(this).originalLine(x0, z0, x1, z1); }

bool ObjectMap::plot(int x, int z)
{
    // Cells outside the image (a cut just past the box) are not drawn.
    if (x >= 0 && z >= 0 && x < m_width && z < m_depth)
        m_image[static_cast<std::size_t>(x + z * m_width)] = kOutline;
    return true;
}

bool ObjectMap::saveRawFile(const std::string& dir) const
{
    std::vector<unsigned char> bytes(kHeaderBytes + m_image.size());
    putU32(&bytes[0], static_cast<std::uint32_t>(m_width));
    putU32(&bytes[4], static_cast<std::uint32_t>(m_height));
    putU32(&bytes[8], static_cast<std::uint32_t>(m_depth));
    putF32(&bytes[12], m_scaledMin.x);
    putF32(&bytes[16], m_scaledMin.y);
    putF32(&bytes[20], m_scaledMin.z);
    std::copy(m_image.begin(), m_image.end(), bytes.begin() + kHeaderBytes);
    return writeAll(dir + m_name + ".raw", bytes);
}

bool ObjectMap::loadRawFile(const std::string& dir)
{
    mox2::io::File file;
    if (!file.open(dir + m_name + ".raw", mox2::io::FMOpen, mox2::io::FARead, 0))
        return false;
    unsigned char header[kHeaderBytes];
    if (file.read(header, kHeaderBytes) != kHeaderBytes)
        return false;
    const auto width = static_cast<std::int32_t>(getU32(&header[0]));
    const auto height = static_cast<std::int32_t>(getU32(&header[4]));
    const auto depth = static_cast<std::int32_t>(getU32(&header[8]));
    // No footprint is larger than the grid; the sizes also bound the read.
    const auto fits = [](std::int32_t v, std::int32_t limit) { return v >= 0 && v <= limit; };
    if (!fits(width, MapPos::mSizeX) || !fits(depth, MapPos::mSizeZ) || height < 0)
        return false;
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(depth);
    if (file.getAvailableBytes() < bytes)
        return false;
    std::vector<unsigned char> image(bytes);
    if (file.read(image.data(), static_cast<unsigned>(bytes)) != bytes)
        return false;
    m_width = width;
    m_height = height;
    m_depth = depth;
    // m_min is not in the file and keeps its former value.
    m_scaledMin = Vec3(getF32(&header[12]), getF32(&header[16]), getF32(&header[20]));
    m_image.swap(image);
    return true;
}

bool ObjectMap::save8BitRawFile(const std::string& dir) const { return writeAll(dir + m_name + "8Bit.raw", m_image); }

bool ObjectMap::load8BitRawFile(const std::string& dir)
{
    // The bare file carries no sizes, so initMap or loadRawFile must have set them before; the
    // byte count comes from the present image.
    if (m_image.empty())
        return false;
    mox2::io::File file;
    if (!file.open(dir + m_name + "8Bit.raw", mox2::io::FMOpen, mox2::io::FARead, 0))
        return false;
    std::vector<unsigned char> image(m_image.size());
    if (file.read(image.data(), static_cast<unsigned>(image.size())) != image.size())
        return false;
    m_image.swap(image);
    return true;
}

bool ObjectMap::save8BitPow2RawFile(const std::string& dir, const std::string* name) const
{
    if (m_image.empty())
        return false;
    // The longer side decides: 100 by 30 cells need 7 and 5 bits, so the square is 128 by 128.
    const int side = 1 << std::max(sideBits(m_width), sideBits(m_depth));
    std::vector<unsigned char> bytes(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), 0);
    // Rows are copied one at a time because they start side bytes apart in the square but m_width
    // apart in the image; the padding stays 0.
    for (int z = 0; z < m_depth; ++z)
        std::copy_n(m_image.begin() + static_cast<std::ptrdiff_t>(z) * m_width, m_width,
                    bytes.begin() + static_cast<std::ptrdiff_t>(z) * side);
    return writeAll(dir + (name ? *name : m_name) + "8BitPow2.raw", bytes);
}

} // namespace vorn::qz::ai
