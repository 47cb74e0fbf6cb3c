#pragma once
// The raster every path-finding map is made of: pixels of 2^depth bits over
// the whole grid, stored as square tiles of 2^tileBits map units. Uniform
// tiles are shared: the map keeps a list of "special cells" (0: all zero,
// 1: all ones at construction) and a slot holding such content points at the
// one shared copy. Writers unPack the area they change and may pack it again.
// Two files: the tiled ".raw" and the one-byte-per-pixel "8Bit.raw".

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/memory/MemoryPool.h"
#include "game/ai/AIBase/AITypes.h"
#include "game/ai/AIPathFinding/MapTypes.h"

namespace vorn::mox2::io {
class IStream;
}

namespace vorn::qz::ai {

class CellMap {
public:
    CellMap(const std::string& name, int level, int depth, int tileBits, int sizeXBits, int sizeZBits);
    virtual ~CellMap();
    CellMap(const CellMap&) = delete;
    CellMap& operator=(const CellMap&) = delete;

    // Positions outside the map read 0 and are not written.
    virtual void setPixel(const MapPos& pos, unsigned value);
    // Writes value only when it is greater than the current one; answers
    // the previous value.
    virtual unsigned orPixel(const MapPos& pos, unsigned value);
    virtual unsigned getPixel(const MapPos& pos) const;
    // The pixel as this class's getPixel reads it, without the virtual call:
    // the searches read many per node.
    unsigned pixel(int x, int z) const
    {
        if (x < 0 || z < 0 || x >= m_extentX || z >= m_extentZ)
            return 0;
        unsigned shift;
        const std::uint32_t* word = wordOf(x, z, shift);
        return (*word >> shift) & pixelMask();
    }

    // The map as one bit a pixel, set where the pixel is not 0, in rows of
    // whole 64-bit words: the searches read many pixels a node and this
    // reads each with one load. Made again on the first read after a
    // change, so a built map makes it once.
    // Plain data without initialisers, so that arrays of it cost nothing
    // to make.
    struct Blocked {
        const std::uint64_t* bits;
        int rowWords;
        // A bit a square of 2^shift map units: the level, or the tile when
        // smaller.
        int shift;
        int extentX;
        int extentZ;
        // pixel(x, z) != 0.
        bool at(int x, int z) const
        {
            return inside(x, z) && atInside(x, z);
        }
        bool inside(int x, int z) const
        {
            return static_cast<unsigned>(x) < static_cast<unsigned>(extentX) &&
                   static_cast<unsigned>(z) < static_cast<unsigned>(extentZ);
        }
        // at() for a cell known to lie inside the extent.
        bool atInside(int x, int z) const
        {
            const unsigned px = static_cast<unsigned>(x) >> shift;
            const unsigned pz = static_cast<unsigned>(z) >> shift;
            return (bits[pz * static_cast<unsigned>(rowWords) + (px >> 6)] >> (px & 63u)) & 1u;
        }
        // Blocked everywhere on the grid (a level without a map).
        static Blocked everywhere()
        {
            static const std::uint64_t all = ~0ull;
            return Blocked{&all, 0, 31, -1, -1};
        }
    };
    // Goes up at every change of any map's pixels and at every map made or
    // destroyed, so that a reader may keep blocked bits while it stays.
    static std::uint64_t edits() { return s_edits; }
    const Blocked& blocked() const
    {
        if (__builtin_expect(m_blockedStale, 0))
            makeBlocked();
        return m_blocked;
    }

    // The brush centred on (x, z); cells outside the grid are skipped.
    void setBlob(int x, int z, unsigned value, const Brush& brush);
    void orBlob(int x, int z, unsigned value, const Brush& brush);

    void addSpecialCell(unsigned value);
    int getSpecialCellId(const std::uint32_t* tile) const;
    // The first special cell with these words; the pointer itself when none.
    std::uint32_t* getSpecialCell(std::uint32_t* words) const;
    // The first special cell whose first word is value, or null.
    std::uint32_t* getSpecialCell(unsigned value) const;
    int getSpecialCellCount() const { return static_cast<int>(m_specials.size()); }

    // Tile areas from..to, both ends included; where the start is not below
    // the end on an axis the walk wraps, so equal ends cover the whole axis.
    void unPack(const MapPos& from, const MapPos& to);
    void pack(const MapPos& from, const MapPos& to);
    // Gives the one tile holding pos its own copy.
    void unPackTile(const MapPos& pos);

    // directory + name + ".raw"; a load that answers false leaves the map
    // exactly as it was.
    bool saveRawFile(const std::string& directory);
    bool loadRawFile(const std::string& directory);
    bool saveRawFile(mox2::io::IStream* stream);
    bool loadRawFile(mox2::io::IStream* stream);
    // directory + name + "8Bit.raw": exactly width x height bytes.
    bool save8BitRawFile(const std::string& directory) const;
    bool load8BitRawFile(const std::string& directory);

    const std::string& getName() const { return m_name; }
    int getTileWords() const { return m_tileWords; }
    int getTilesX() const { return m_tilesX; }
    int getTilesZ() const { return m_tilesZ; }
    int getLevel() const { return m_level; }
    unsigned getDepth() const { return m_depth; }
    // Pixels per row and rows of the "8Bit.raw" image.
    int imageWidth() const { return m_extentX >> m_level; }
    int imageHeight() const { return m_extentZ >> m_level; }
    // The tile of a slot (shared or private), for inspection.
    const std::uint32_t* tile(int slot) const { return m_tiles[static_cast<std::size_t>(slot)]; }
    int slotCount() const { return static_cast<int>(m_tiles.size()); }

private:
    bool contains(const MapPos& pos) const
    {
        return pos.x >= 0 && pos.z >= 0 && pos.x < m_extentX && pos.z < m_extentZ;
    }
    // The word holding the pixel, and the pixel's shift inside it.
    std::uint32_t* wordOf(int x, int z, unsigned& shift) const
    {
        const int slot = (z >> m_tileBits) * m_tilesX + (x >> m_tileBits);
        const int mask = m_tileSize - 1;
        const unsigned px = static_cast<unsigned>((x & mask) >> m_level);
        const unsigned pz = static_cast<unsigned>((z & mask) >> m_level);
        // A tile narrower than a pixel holds that one pixel: pz is 0 then.
        const unsigned bit = (px + (pz << std::max(m_tileBits - m_level, 0))) << m_depth;
        shift = bit & 31u;
        return m_tiles[static_cast<std::size_t>(slot)] + (bit >> 5);
    }
    std::uint32_t* wordOf(const MapPos& pos, unsigned& shift) const { return wordOf(pos.x, pos.z, shift); }
    unsigned pixelMask() const { return m_depth >= 5 ? 0xFFFFFFFFu : (1u << (1u << m_depth)) - 1u; }
    std::uint32_t* newTile();
    void freeTile(std::uint32_t* tile);
    void makePrivate(std::uint32_t*& slot);
    bool isSpecial(const std::uint32_t* tile) const { return getSpecialCellId(tile) >= 0; }
    template <typename Write>
    void stamp(int x, int z, const Brush& brush, Write&& write);
    template <typename F>
    void walkArea(const MapPos& from, const MapPos& to, F&& f);
    std::uint32_t* findEqualSpecial(const std::uint32_t* words) const;
    void makeBlocked() const;

    std::int32_t m_tileWords = 0;
    std::int32_t m_tileWordBits = 0;
    std::int32_t m_tileSize = 0;
    std::int32_t m_tileBits = 0;
    std::int32_t m_tilesX = 0;
    std::int32_t m_tilesXBits = 0;
    std::int32_t m_tilesZ = 0;
    std::int32_t m_tilesZBits = 0;
    // The grid's map units along each axis; a tile may reach beyond them.
    std::int32_t m_extentX = 0;
    std::int32_t m_extentZ = 0;
    std::uint32_t m_depth = 0;
    std::int32_t m_level = 0;
    std::int32_t m_rowBits = 0;
    std::vector<std::uint32_t*> m_tiles;
    std::vector<std::uint32_t*> m_specials;
    std::string m_name;
    mox2::MemoryPool m_pool;
    static std::uint64_t s_edits;
    // Every write of a pixel's value marks it stale.
    mutable bool m_blockedStale = true;
    mutable std::vector<std::uint64_t> m_blockedBits;
    mutable Blocked m_blocked{};
};

} // namespace vorn::qz::ai
