#pragma once
// A large square grid of small integer cells (1 to 16 bits), cut into square
// blocks; a block whose cells all hold one value shares a read-only "special
// cell" instead of owning storage. Terrain and vegetation keep their material
// maps in one and read it at every ground-material query.

#include "core/memory/IMemoryPool.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vorn::mox2 {

// Byte stream the map's file forms read and write. The default opens plain
// files (refusing a symbolic link in the place of a file it writes); the io
// module installs one over io::File (writing: file mode 0, access 1;
// reading: file mode 2, access 0) when it starts, so mounted archives apply.
class ICellMapFile {
public:
    virtual ~ICellMapFile() = default;
    virtual std::size_t read(void* data, std::size_t bytes) = 0;
    virtual std::size_t write(const void* data, std::size_t bytes) = 0;
    virtual bool close() = 0;
};
using CellMapFileOpener = std::unique_ptr<ICellMapFile> (*)(const std::string& path, bool forWriting);
void setCellMapFileOpener(CellMapFileOpener opener); // null restores the default

class CompressedMap {
public:
    // Exponents, all log2: cellSize (A) map units per cell, bitsPerCell (B,
    // 0..4), blockSize (C) map units per block, height (D) and width (E) of
    // the map in map units. Requires A <= C <= D, E.
    CompressedMap(int cellShift, int bitShift, int blockShift, int heightShift, int widthShift);
    ~CompressedMap();
    CompressedMap(const CompressedMap&) = delete;
    CompressedMap& operator=(const CompressedMap&) = delete;

    // Coordinates outside the map read the nearest edge cell.
    unsigned getPixel(int x, int y) const;
    // Writes outside the map are ignored. Call unPack() before writing.
    void setPixel(int x, int y, unsigned value);
    void orPixel(int x, int y, unsigned value);

    void addSpecialCell(unsigned value);
    void addSpecialCellRange(unsigned first, unsigned last);
    std::uint32_t* getSpecialCell(std::uint32_t pattern) const;
    int getSpecialCellId(const std::uint32_t* block) const;
    std::uint32_t* getSpecialCell(std::uint32_t* block) const;

    void unPack();
    void pack();

    bool saveRawFile(const std::string& path);
    bool loadRawFile(const std::string& path);
    bool save8BitRawFile(const std::string& path) const;
    bool load8BitRawFile(const std::string& path);

    // Most special cells a raw file may declare.
    static constexpr std::uint32_t kMaxSpecialCells = 65538;

    int getWordsPerBlock() const { return m_wordsPerBlock; }
    int getTableSize() const { return m_blocksHigh * m_blocksWide; }
    std::size_t getSpecialCellCount() const { return m_specialCells.size(); }
    // Table entries that own a block of their own.
    int getPrivateBlockCount() const;

private:
    std::uint32_t patternOf(unsigned value) const;
    std::uint32_t* newBlock();
    void releaseCells();
    bool isSpecial(const std::uint32_t* block) const { return getSpecialCellId(block) >= 0; }

    int m_wordsPerBlock;
    int m_wordsPerBlockShift;
    int m_blockSize;
    int m_blockShift;
    int m_blocksHigh;
    int m_blocksHighShift;
    int m_blocksWide;
    int m_blocksWideShift;
    int m_bitShift;
    int m_bitsPerCell;
    int m_cellShift;
    int m_bitPositionShift;
    std::uint32_t** m_table = nullptr;
    std::vector<std::uint32_t*> m_specialCells;
    IMemoryPool* m_pool = nullptr;
    // Derived for the lookups.
    unsigned m_cellMask;
    int m_maxX;
    int m_maxY;
};

} // namespace vorn::mox2
