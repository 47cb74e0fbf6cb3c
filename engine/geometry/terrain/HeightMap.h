#pragma once
// The terrain's elevation grid: a square, power-of-two grid (1 to 2048 a
// side) of unsigned 16-bit samples, loaded from headerless raw files,
// read by integer sample coordinates that wrap, intersected with rays and
// deformed by brush maps. x and z count samples; y is the raw sample value.
// The patch terrain reads and loads it through the "HeightMap" singleton.

#include <cstdint>
#include <memory>
#include <string>

#include "core/classes/RefCounted.h"
#include "engine/geometry/faces/ITerrain.h"

namespace vorn::mox2::geom {

class IHeightMapDeformable : public IBase {
public:
    // "<name>.raw" (and "<name>_d.raw" beside an 8-bit file) through the
    // virtual file system; false leaves the map empty.
    virtual bool load(const std::string& name) = 0;
    // Whole 16-bit little-endian, or split into a high-byte file and (with
    // withDetail) a low-byte detail file.
    virtual bool save(const std::string& name, bool split, bool withDetail) = 0;
    virtual void addArea(float x, float z, const IHeightMap& brush) = 0;
    virtual void addArea(float x, float z, const IHeightMap& brush, float factor) = 0;
    virtual void subArea(float x, float z, const IHeightMap& brush) = 0;
    virtual void subArea(float x, float z, const IHeightMap& brush, float factor) = 0;
    virtual void setArea(float x, float z, float width, float depth, float value) = 0;
    virtual void setArea(float x, float z, const IHeightMap& brush, float value) = 0;
    virtual void smoothArea(float x, float z, IHeightMap& brush, float factor) = 0;
};

class HeightMap : public RefCounted<IHeightMap>, public IHeightMapDeformable {
public:
    static constexpr int kMaxShift = 11; // 2048 samples a side

    int addRef() override { return RefCounted<IHeightMap>::addRef(); }
    int release() override { return RefCounted<IHeightMap>::release(); }
    IBase* queryInterface(unsigned int iid) const override;

    // Every operation on an empty map does nothing; its queries answer 0 or
    // no hit.
    void clear() override;
    bool intersectRay(const Vec3& start, const Vec3& end, const Vec3& dir, Vec3& out) override;
    int getSizeX() const override { return m_sizeX; }
    int getSizeZ() const override { return m_sizeZ; }
    int getHeight(int x, int z) const override
    {
        return m_samples ? m_samples[((z & m_mask) << m_shift) + (x & m_mask)] : 0;
    }
    const std::uint16_t* getDataPtr() const override { return m_samples.get(); }
    // getHeight's parts, for readers that hold the map's own type: sample
    // (x, z) is getSamples()[((z & getMask()) << getShift()) + (x & getMask())].
    const std::uint16_t* getSamples() const { return m_samples.get(); }
    int getShift() const { return m_shift; }
    int getMask() const { return m_mask; }
    // Changes at every change of the samples or the size, and differs from
    // every other map's: answers kept under one stamp hold while it stays.
    std::uint64_t writeStamp() const { return m_writeStamp; }

    bool load(const std::string& name) override;
    bool save(const std::string& name, bool split, bool withDetail) override;
    void addArea(float x, float z, const IHeightMap& brush) override;
    void addArea(float x, float z, const IHeightMap& brush, float factor) override;
    void subArea(float x, float z, const IHeightMap& brush) override;
    void subArea(float x, float z, const IHeightMap& brush, float factor) override;
    void setArea(float x, float z, float width, float depth, float value) override;
    void setArea(float x, float z, const IHeightMap& brush, float value) override;
    void smoothArea(float x, float z, IHeightMap& brush, float factor) override;

    // Copies the width x depth rectangle of source at (x, z), which must lie
    // inside it, into this map; only square power-of-two sides succeed.
    bool createFromRect(int x, int z, int width, int depth, const IHeightMap& source);

private:
    // Side exponent and depth of a raw file from its size; false for any
    // size that is not N^2 (8-bit) or 2 N^2 (16-bit) with N = 1..2048.
    static bool sizeToShift(std::uint64_t size, int& shift, bool& sixteenBit);
    void allocate(int shift);
    // Calls op(sample, brushValue, column, row) for every brush sample
    // placed at (x, z), columns and rows wrapped by the mask.
    template <typename Op>
    void applyBrush(float x, float z, const IHeightMap& brush, Op op);
    bool cellTest(int cx, int cz, const Vec3& start, const Vec3& dir, Vec3& out, bool& answered) const;
    // The highest of each cell's four corners (wrapped as getHeight wraps),
    // so that the ray's walk reads one value a cell.
    void makeCellTops();
    // The ray's cell walk along one major axis (0 x, 1 z).
    template <int Major>
    bool walkRay(const Vec3& start, const Vec3& end, const Vec3& dir, Vec3& out, const int cell[2], const int step[2],
                 const float frac[2], const float delta[2]) const;

    int m_sizeX = 0;
    int m_sizeZ = 0;
    int m_shift = 0;
    int m_mask = 0;
    std::unique_ptr<std::uint16_t[]> m_samples;
    std::unique_ptr<std::uint16_t[]> m_cellTops;
    // Every write of the samples marks the tops stale and takes a new stamp.
    bool m_cellTopsStale = true;
    std::uint64_t m_writeStamp = 0;
};

} // namespace vorn::mox2::geom
