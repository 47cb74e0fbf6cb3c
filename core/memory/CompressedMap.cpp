/*
 * Packs small cell values into 32-bit words, block by block, and finds a cell through a table of
 * block pointers. A table entry points either at a block it owns or at a shared uniform block in
 * the special-cell list, and membership of that list decides which blocks are freed per entry.
 * Edits run between unPack, which gives entries their own storage, and pack, which folds uniform
 * blocks back into shared ones. The raw file form stores this packed structure and loads only into
 * a map of the same shape; the 8-bit form stores one byte per cell.
 */
#include "core/memory/CompressedMap.h"

#include "core/memory/MemoryPool.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace vorn::mox2 {

namespace {

// Owns the stdio handle from construction on. Transfers use an item size of 1, so the result is a
// byte count that callers compare with what they asked for; once closed, reads and writes give 0.
class StdioCellMapFile : public ICellMapFile {
public:
    explicit StdioCellMapFile(std::FILE* f) : m_file(f) {}
    ~StdioCellMapFile() override { close(); }
    std::size_t read(void* data, std::size_t bytes) override { return m_file ? std::fread(data, 1, bytes, m_file) : 0; }
    std::size_t write(const void* data, std::size_t bytes) override
    {
        return m_file ? std::fwrite(data, 1, bytes, m_file) : 0;
    }
    bool close() override
    {
        if (!m_file)
            return false;
        // stdio buffers writes, so a full disk may show only here. Clearing the handle lets the
        // destructor call close again after an explicit close without closing twice.
        const bool ok = std::fclose(m_file) == 0;
        m_file = nullptr;
        return ok;
    }

private:
    std::FILE* m_file;
};

std::unique_ptr<ICellMapFile> openStdioFile(const std::string& path, bool forWriting)
{
    std::FILE* f = nullptr;
    if (forWriting) {
        // A symbolic link in the file's place is refused, not followed.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
        // Once fdopen succeeds, the stream owns the descriptor and fclose closes it; only when it
        // fails must the descriptor be closed by hand.
        if (fd >= 0 && !(f = fdopen(fd, "wb")))
            ::close(fd);
    } else {
        f = std::fopen(path.c_str(), "rbe");
    }
    if (!f)
        return nullptr;
    return std::make_unique<StdioCellMapFile>(f);
}

// One setting shared by all maps. As a function-local static it is initialized on first use, so an
// opener can be installed even during static initialization elsewhere.
CellMapFileOpener& fileOpener()
{
    static CellMapFileOpener opener = &openStdioFile;
    return opener;
}

// Appends the low byte first whatever the host's byte order, matching FieldReader: 0x01020304
// becomes 04 03 02 01.
void putU32(std::vector<unsigned char>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// Reads little-endian 32-bit fields; every read is checked.
class FieldReader {
public:
    explicit FieldReader(ICellMapFile& file) : m_file(file) {}
    bool u32(std::uint32_t& v)
    {
        unsigned char b[4];
        if (m_file.read(b, 4) != 4)
            return false;
        v = std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
        return true;
    }
    bool i32(std::int32_t& v)
    {
        std::uint32_t u;
        if (!u32(u))
            return false;
        // Brings back the -1 that marks a block with its own words, which was written as
        // 0xFFFFFFFF.
        v = static_cast<std::int32_t>(u);
        return true;
    }

private:
    ICellMapFile& m_file;
};

} // namespace

void setCellMapFileOpener(CellMapFileOpener opener)
{
    fileOpener() = opener ? opener : &openStdioFile;
}

CompressedMap::CompressedMap(int cellShift, int bitShift, int blockShift, int heightShift, int widthShift)
{
    // log2 of cells per block, plus log2 of bits per cell, minus 5 for 32-bit words. With shifts
    // cell 0, bit 2, block 4: 8 + 2 - 5 = 5, so 32 words hold 256 cells of 4 bits. Tiny blocks are
    // held at two words, since the exponent could otherwise be negative.
    m_wordsPerBlockShift = std::max(1, 2 * (blockShift - cellShift) + bitShift - 5);
    m_wordsPerBlock = 1 << m_wordsPerBlockShift;
    m_blockShift = blockShift;
    m_blockSize = 1 << blockShift;
    m_blocksHighShift = heightShift - blockShift;
    m_blocksHigh = 1 << m_blocksHighShift;
    m_blocksWideShift = widthShift - blockShift;
    m_blocksWide = 1 << m_blocksWideShift;
    m_bitShift = bitShift;
    m_bitsPerCell = 1 << bitShift;
    m_cellShift = cellShift;
    m_bitPositionShift = blockShift - cellShift + bitShift;
    // Shifting a 32-bit value by 32 is undefined, hence the separate case for full-word cells.
    m_cellMask = m_bitsPerCell >= 32 ? 0xFFFFFFFFu : (1u << m_bitsPerCell) - 1u;
    m_maxX = (1 << widthShift) - 1;
    m_maxY = (1 << heightShift) - 1;

    const int blockBytes = 4 * m_wordsPerBlock;
    m_pool = createMemoryPool("CompressedMap", blockBytes, 512 * blockBytes, false, 0);
    if (!m_pool) // no default pool class registered: a standard pool serves
        m_pool = new MemoryPool("CompressedMap", blockBytes, 512 * blockBytes, false, true);

    // Blocks of all zeros and all ones can be shared from the start; patternOf cuts the second
    // value down to the cell width.
    addSpecialCell(0);
    addSpecialCell(0xFFFFFFFFu);
    const int entries = getTableSize();
    m_table = new std::uint32_t*[entries];
    // The cast picks the pattern overload; a bare 0 could also convert to a null block pointer.
    std::uint32_t* zero = getSpecialCell(std::uint32_t(0));
    std::fill(m_table, m_table + entries, zero);
}

// Blocks go back while the pool still exists, and the table must outlive releaseCells, which walks
// it.
CompressedMap::~CompressedMap()
{
    releaseCells();
    delete[] m_table;
    m_pool->release();
}

// Picks the block from the high coordinate bits, then numbers the cells row by row inside it. With
// 4-bit cells and 16 by 16 cell blocks, x 5 and y 2 give n = 5 + 32 = 37: word 37 >> 3 = 4, shift
// (37 & 7) << 2 = 20.
unsigned CompressedMap::getPixel(int x, int y) const
{
    x = std::clamp(x, 0, m_maxX);
    y = std::clamp(y, 0, m_maxY);
    const std::uint32_t* block = m_table[((y >> m_blockShift) << m_blocksWideShift) + (x >> m_blockShift)];
    const unsigned lx = static_cast<unsigned>(x & (m_blockSize - 1)) >> m_cellShift;
    const unsigned ly = static_cast<unsigned>(y & (m_blockSize - 1)) >> m_cellShift;
    const unsigned n = lx + (ly << (m_blockShift - m_cellShift));
    const unsigned shift = (n & ((32u >> m_bitShift) - 1u)) << m_bitShift;
    return (block[n >> (5 - m_bitShift)] >> shift) & m_cellMask;
}

// Writes in place with no check for sharing: on a special cell the change would show in each table
// entry that points to it. Bits of value above the cell width are dropped.
void CompressedMap::setPixel(int x, int y, unsigned value)
{
    if (x < 0 || x > m_maxX || y < 0 || y > m_maxY)
        return;
    std::uint32_t* block = m_table[((y >> m_blockShift) << m_blocksWideShift) + (x >> m_blockShift)];
    const unsigned lx = static_cast<unsigned>(x & (m_blockSize - 1)) >> m_cellShift;
    const unsigned ly = static_cast<unsigned>(y & (m_blockSize - 1)) >> m_cellShift;
    const unsigned n = lx + (ly << (m_blockShift - m_cellShift));
    const unsigned shift = (n & ((32u >> m_bitShift) - 1u)) << m_bitShift;
    std::uint32_t& word = block[n >> (5 - m_bitShift)];
    word = (word & ~(m_cellMask << shift)) | ((value & m_cellMask) << shift);
}

// Keeps the larger of the old and new values rather than combining bits: 5 over 2 stores 5, not 7.
// Outside the map, getPixel compares with the edge cell but setPixel still writes nothing.
void CompressedMap::orPixel(int x, int y, unsigned value)
{
    if ((value & m_cellMask) > getPixel(x, y))
        setPixel(x, y, value);
}

// The division gives a word with a 1 in the lowest bit of each cell, and multiplying copies the
// value into all of them. For 4-bit cells it is 0x11111111, so 5 becomes 0x55555555.
std::uint32_t CompressedMap::patternOf(unsigned value) const
{
    return (value & m_cellMask) * (0xFFFFFFFFu / m_cellMask);
}

std::uint32_t* CompressedMap::newBlock()
{
    return static_cast<std::uint32_t*>(m_pool->alloc(static_cast<unsigned>(4 * m_wordsPerBlock)));
}

// Appends without looking for an equal cell, so ids stay in the order of the calls.
void CompressedMap::addSpecialCell(unsigned value)
{
    std::uint32_t* block = newBlock();
    std::fill(block, block + m_wordsPerBlock, patternOf(value));
    m_specialCells.push_back(block);
}

void CompressedMap::addSpecialCellRange(unsigned first, unsigned last)
{
    // The 64-bit counter lets the loop end when last is 0xFFFFFFFF; a 32-bit one would wrap to 0.
    for (std::uint64_t v = first; v <= last; ++v)
        addSpecialCell(static_cast<unsigned>(v));
}

// Comparing the first word is enough, because a special cell repeats one word throughout. Gives
// null if there is no match.
std::uint32_t* CompressedMap::getSpecialCell(std::uint32_t pattern) const
{
    for (std::uint32_t* cell : m_specialCells)
        if (cell[0] == pattern)
            return cell;
    return nullptr;
}

// Compares addresses, not contents: a private block that happens to be uniform still gives -1.
int CompressedMap::getSpecialCellId(const std::uint32_t* block) const
{
    for (std::size_t i = 0; i < m_specialCells.size(); ++i)
        if (m_specialCells[i] == block)
            return static_cast<int>(i);
    return -1;
}

// Finds a shared block with the same contents, or returns the argument itself, which pack takes as
// nothing to replace. With duplicates the earliest wins.
std::uint32_t* CompressedMap::getSpecialCell(std::uint32_t* block) const
{
    const std::size_t bytes = 4 * static_cast<std::size_t>(m_wordsPerBlock);
    for (std::uint32_t* cell : m_specialCells)
        if (cell == block || std::memcmp(cell, block, bytes) == 0)
            return cell;
    return block;
}

void CompressedMap::unPack()
{
    const int entries = getTableSize();
    for (int e = 0; e < entries; ++e) {
        if (!isSpecial(m_table[e]))
            continue;
        std::uint32_t* copy = newBlock();
        std::copy(m_table[e], m_table[e] + m_wordsPerBlock, copy);
        m_table[e] = copy;
    }
}

void CompressedMap::pack()
{
    const int entries = getTableSize();
    for (int e = 0; e < entries; ++e) {
        std::uint32_t* block = m_table[e];
        std::uint32_t* special = getSpecialCell(block);
        if (special == block)
            continue;
        // A duplicate special cell can be replaced by an earlier one here; it still belongs to the
        // list and must not be freed.
        if (!isSpecial(block))
            m_pool->free(block);
        m_table[e] = special;
    }
}

int CompressedMap::getPrivateBlockCount() const
{
    int count = 0;
    for (int e = 0; e < getTableSize(); ++e)
        count += isSpecial(m_table[e]) ? 0 : 1;
    return count;
}

// Table entries go first because isSpecial needs the list intact; otherwise shared blocks would be
// freed once per entry. Afterwards the entries are null, so the map can't be read until they are
// refilled.
void CompressedMap::releaseCells()
{
    const int entries = getTableSize();
    for (int e = 0; e < entries; ++e) {
        if (m_table && m_table[e] && !isSpecial(m_table[e]))
            m_pool->free(m_table[e]);
        if (m_table)
            m_table[e] = nullptr;
    }
    for (std::uint32_t* cell : m_specialCells)
        m_pool->free(cell);
    m_specialCells.clear();
}

bool CompressedMap::saveRawFile(const std::string& path)
{
    // Makes uniform blocks cost one id each in the file. It also leaves entries shared, so unPack
    // is needed again before further edits.
    pack();
    std::unique_ptr<ICellMapFile> file = fileOpener()(path, true);
    if (!file)
        return false;
    std::vector<unsigned char> out;
    for (int v : {m_blocksHighShift, m_blocksWideShift, m_blockShift, m_cellShift, m_bitShift})
        putU32(out, static_cast<std::uint32_t>(v));
    putU32(out, static_cast<std::uint32_t>(m_specialCells.size()));
    for (const std::uint32_t* cell : m_specialCells)
        putU32(out, cell[0]);
    const int entries = getTableSize();
    for (int e = 0; e < entries; ++e) {
        const int id = getSpecialCellId(m_table[e]);
        putU32(out, static_cast<std::uint32_t>(id));
        if (id < 0)
            for (int w = 0; w < m_wordsPerBlock; ++w)
                putU32(out, m_table[e][w]);
    }
    const bool written = file->write(out.data(), out.size()) == out.size();
    // close comes first so that it runs even after a short write, and its own failure also fails
    // the save.
    return file->close() && written;
}

bool CompressedMap::loadRawFile(const std::string& path)
{
    std::unique_ptr<ICellMapFile> file = fileOpener()(path, false);
    if (!file)
        return false;
    FieldReader in(*file);

    // Everything is read and checked before the map changes.
    for (int expected : {m_blocksHighShift, m_blocksWideShift, m_blockShift, m_cellShift, m_bitShift}) {
        std::int32_t v;
        if (!in.i32(v) || v != expected)
            return false;
    }
    // The count is bounded before it sizes a vector, so a damaged file can't request a huge
    // allocation.
    std::uint32_t specialCount;
    if (!in.u32(specialCount) || specialCount > kMaxSpecialCells)
        return false;
    std::vector<std::uint32_t> patterns(specialCount);
    for (std::uint32_t& p : patterns)
        if (!in.u32(p))
            return false;
    const int entries = getTableSize();
    std::vector<std::int32_t> ids(entries);
    std::vector<std::uint32_t> words;
    for (std::int32_t& id : ids) {
        if (!in.i32(id))
            return false;
        if (id == -1) {
            for (int w = 0; w < m_wordsPerBlock; ++w) {
                std::uint32_t word;
                if (!in.u32(word))
                    return false;
                words.push_back(word);
            }
        } else if (id < 0 || static_cast<std::uint32_t>(id) >= specialCount) {
            return false;
        }
    }
    file->close();

    // From here the file's special cells replace the whole list, in file order, so the ids checked
    // above index it directly. addSpecialCell takes the lowest cell of a saved pattern and repeats
    // it, which rebuilds the same word.
    releaseCells();
    for (std::uint32_t p : patterns)
        addSpecialCell(p);
    // Advances only for entries with id -1, in the order their words were read.
    std::size_t next = 0;
    for (int e = 0; e < entries; ++e) {
        if (ids[e] >= 0) {
            m_table[e] = m_specialCells[ids[e]];
        } else {
            std::uint32_t* block = newBlock();
            std::copy(words.begin() + next, words.begin() + next + m_wordsPerBlock, block);
            next += m_wordsPerBlock;
            m_table[e] = block;
        }
    }
    return true;
}

bool CompressedMap::save8BitRawFile(const std::string& path) const
{
    std::unique_ptr<ICellMapFile> file = fileOpener()(path, true);
    if (!file)
        return false;
    const int rows = (m_maxY + 1) >> m_cellShift;
    const int columns = (m_maxX + 1) >> m_cellShift;
    std::vector<unsigned char> row(columns);
    bool written = true;
    for (int r = 0; r < rows && written; ++r) {
        // Samples the first map unit of each cell: with a cell shift of 2, column 3 reads x = 12.
        // Only the low 8 bits of wider cells are kept.
        for (int c = 0; c < columns; ++c)
            row[c] = static_cast<unsigned char>(getPixel(c << m_cellShift, r << m_cellShift) & 0xFFu);
        written = file->write(row.data(), row.size()) == row.size();
    }
    return file->close() && written;
}

bool CompressedMap::load8BitRawFile(const std::string& path)
{
    std::unique_ptr<ICellMapFile> file = fileOpener()(path, false);
    if (!file)
        return false;
    // Runs only after the file has opened, so a failed open leaves the map as it was. The writes
    // below need private blocks, and pack shares the uniform ones again even when the file ends
    // early.
    unPack();
    const int rows = (m_maxY + 1) >> m_cellShift;
    const int columns = (m_maxX + 1) >> m_cellShift;
    std::vector<unsigned char> row(columns);
    bool complete = true;
    for (int r = 0; r < rows && complete; ++r) {
        const std::size_t got = file->read(row.data(), row.size());
        complete = got == row.size();
        // Uses the bytes of a partial last row too, before the loop stops.
        for (std::size_t c = 0; c < got; ++c)
            setPixel(static_cast<int>(c) << m_cellShift, r << m_cellShift, row[c]);
    }
    file->close();
    pack();
    return complete; // a short file keeps the cells it did not reach
}

} // namespace vorn::mox2
