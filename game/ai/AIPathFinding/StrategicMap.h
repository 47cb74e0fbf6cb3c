#pragma once
// The coarse layer of a vehicle's maps: the level cut into blocks of 64 x 64
// cells. Each block keeps its four largest free areas (of the vehicle's
// minimum-level map) with a representative point each, and which area
// reaches which area of the block to the north (z + 64) and to the east
// (x + 64). A 2-bit info map tells the area of a position. Stored as
// name + ".raw" (int32 blocks x, int32 blocks z, the 16-byte records row by
// row, little-endian) beside the info map's own name + "Info.raw".

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/ai/AIBase/AITypes.h"

namespace vorn::qz::ai {

class CellMap;
class Vehicle;

class StrategicMap {
public:
    // One block's record, the same 16 bytes as in the file: 0-1 north links
    // and 2-3 east links (bit 4i + j: area i here reaches area j there),
    // 4 + 2k and 5 + 2k the x and z offsets of area k's point (bits 0-5;
    // bit 6 of byte 4: more than four areas), byte 12 bits 4-7 the areas
    // present and bits 0-3 the radius walk's marks, 13-15 reserved.
    struct StrategicCell {
        std::uint8_t bytes[16] = {};

        std::uint16_t northLinks() const { return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8); }
        std::uint16_t eastLinks() const { return static_cast<std::uint16_t>(bytes[2] | bytes[3] << 8); }
        bool isNorthLinked(int i, int j) const { return (northLinks() >> (4 * i + j)) & 1; }
        bool isEastLinked(int i, int j) const { return (eastLinks() >> (4 * i + j)) & 1; }
        void setNorthLink(int i, int j) { bytes[(4 * i + j) >> 3] |= static_cast<std::uint8_t>(1u << ((4 * i + j) & 7)); }
        void setEastLink(int i, int j)
        {
            bytes[2 + ((4 * i + j) >> 3)] |= static_cast<std::uint8_t>(1u << ((4 * i + j) & 7));
        }
        int getPositionX(int k) const { return bytes[4 + 2 * k] & 63; }
        int getPositionZ(int k) const { return bytes[5 + 2 * k] & 63; }
        bool hasMoreThanFourAreas() const { return (bytes[4] & 0x40) != 0; }
        bool isUsed(int k) const { return (bytes[12] >> (4 + k)) & 1; }
        // The first of a .. a + 3 whose area is present, or a.
        unsigned getStrategicCellInfoId(unsigned a) const;
        bool isMarked(int k) const { return (bytes[12] >> k) & 1; }
        void mark(int k) { bytes[12] |= static_cast<std::uint8_t>(1u << k); }
        void clearMarks() { bytes[12] &= 0xF0; }
    };
    static_assert(sizeof(StrategicCell) == 16);

    StrategicMap(std::string name, Vehicle* vehicle, int sizeXBits, int sizeZBits);
    ~StrategicMap();
    StrategicMap(const StrategicMap&) = delete;
    StrategicMap& operator=(const StrategicMap&) = delete;

    // Rebuilds the whole map; the two positions do not limit it.
    void update(const MapPos&, const MapPos&);
    void createStrategicCell(const MapPos& pos);
    bool searchBetweenCell(const MapPos& pos, bool north, int i, int j);
    // Area k's representative point of pos's block, the area number in y.
    MapPos getPosition(const MapPos& pos, int k) const;
    // pos's area in its block, or -1.
    int getStrategicCellInfoNo(const MapPos& pos);
    // The same by local searches within the block; slower, kept for tools.
    int getStrategicCellInfoNoSearch(const MapPos& pos);
    // Appends the points of the areas linked around pos up to radius.
    void getStrategicPositionWithInRadius(const MapPos& pos, std::vector<MapPos>& out, float radius);

    // False when the file cannot be opened; the info map's result is not
    // looked at.
    bool save(const std::string& dir);
    // Refuses (map as it was) a file that cannot be opened, whose counts
    // differ from the map's or that is shorter than its records; the walk
    // marks read from it are cleared. Then the info map's own load.
    bool load(const std::string& dir);

    StrategicCell& cell(const MapPos& pos) { return mCells[index(pos.x, pos.z)]; }
    const StrategicCell& cell(const MapPos& pos) const { return mCells[index(pos.x, pos.z)]; }
    bool hasCell(int x, int z) const { return x >= 0 && z >= 0 && (x >> 6) < mCellsX && (z >> 6) < mCellsZ; }
    CellMap* getInfoMap() const { return mInfoMap.get(); }
    const std::string& getName() const { return mName; }
    int getCellsX() const { return mCellsX; }
    int getCellsZ() const { return mCellsZ; }
    Vehicle* getVehicle() const { return mVehicle; }

private:
    std::size_t index(int x, int z) const
    {
        return static_cast<std::size_t>((z >> 6) * mCellsX + (x >> 6));
    }
    bool isFree(int x, int z) const;
    // Whether the square of this width about the cell is free throughout.
    bool freeSquareAbout(int x, int z, int width) const;
    void walk(const MapPos& pos, int bx, int bz, int area, float radiusSquared, std::vector<MapPos>& out);

    std::string mName;
    std::vector<StrategicCell> mCells;
    std::unique_ptr<CellMap> mInfoMap;
    Vehicle* mVehicle;
    int mCellBitsX;
    int mCellBitsZ;
    int mCellsX;
    int mCellsZ;
};

} // namespace vorn::qz::ai
