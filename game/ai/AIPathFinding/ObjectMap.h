#pragma once
// The footprint image of one object's collision mesh, seen from above: a
// byte grid over the mesh's bounding box in which the outline of the mesh
// cut at given heights is drawn (192). A map preparation tool; its files are
// a small header with the image (".raw"), the bare image ("8Bit.raw") and the
// image padded to a power-of-two square ("8BitPow2.raw").

#include <cstdint>
#include <string>
#include <vector>

#include "core/math/Vec.h"

namespace vorn::mox2::geom {
class ICollisionMesh;
class IGeometry;
} // namespace vorn::mox2::geom

namespace vorn::qz::ai {

using mox2::Vec3;

class ObjectMap {
public:
    static constexpr unsigned char kOutline = 192;

    explicit ObjectMap(const std::string& name) : m_name(name) {}

    // Sizes the image to the mesh's bounding box; false, all sizes 0, for
    // a mesh without vertices.
    bool initMap(const mox2::geom::ICollisionMesh* mesh);
    // Draws the geometry's collision mesh cut at each height.
    void createAndRender(mox2::geom::IGeometry* geometry, const float* heights, int heightCount);
    void renderLine(const Vec3& a, const Vec3& b);
    void renderLine(int x0, int z0, int x1, int z1);

    bool saveRawFile(const std::string& dir) const;
    // Refuses negative sizes, sizes above the grid and images longer than
    // the file; the map is then unchanged.
    bool loadRawFile(const std::string& dir);
    bool save8BitRawFile(const std::string& dir) const;
    bool load8BitRawFile(const std::string& dir);
    bool save8BitPow2RawFile(const std::string& dir, const std::string* name) const;

    // Target of the line walk.
    bool plot(int x, int z);

    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    int getDepth() const { return m_depth; }
    const Vec3& getScaledMinimum() const { return m_scaledMin; }
    const Vec3& getMinimum() const { return m_min; }
    bool hasImage() const { return !m_image.empty(); }
    unsigned char cell(int x, int z) const { return m_image[static_cast<std::size_t>(x + z * m_width)]; }
    std::vector<unsigned char>& image() { return m_image; }

private:
    std::string m_name;
    std::vector<unsigned char> m_image;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::int32_t m_depth = 0;
    Vec3 m_scaledMin;
    Vec3 m_min;
};

// The segment where the triangle a, b, c meets the plane y = h; false when
// it does not cross it.
bool clipFaceToPlane(const Vec3& a, const Vec3& b, const Vec3& c, float h, Vec3& p0, Vec3& p1);

} // namespace vorn::qz::ai
