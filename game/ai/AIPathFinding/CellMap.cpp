/*
 * Stores a grid of small pixel values in square tiles, where tiles of uniform content share one
 * block of words. Each slot of m_tiles points either at a special tile listed in m_specials or at
 * a private tile from m_pool; unPack gives slots private copies, and pack returns those that equal
 * a special one. Pixel writes and loads mark the blocked bitmap stale, and makeBlocked rebuilds it
 * with one bit per square. The raw file keeps the sharing, while the 8-bit image holds plain
 * pixels.
 */
#include "game/ai/AIPathFinding/CellMap.h"

#include <algorithm>
#include <cstring>

#include "game/ai/AIPathFinding/LittleEndian.h"
#include "io/files/File.h"
#include "io/streams/Streams.h"

namespace vorn::qz::ai {

namespace {

constexpr int kPoolChunkBytes = 4096;

void putU32(std::vector<unsigned char>& out, std::uint32_t v)
{
    unsigned char b[4];
    le::putU32(b, v);
    out.insert(out.end(), b, b + 4);
}

using le::getU32;

bool readU32(mox2::io::IStream* stream, std::uint32_t& value)
{
    unsigned char b[4];
    if (stream->read(b, 4) != 4)
        return false;
    value = getU32(b);
    return true;
}

// Reads all bytes before converting, so a short read leaves words untouched.
bool readWords(mox2::io::IStream* stream, std::uint32_t* words, int count)
{
    std::vector<unsigned char> bytes(static_cast<std::size_t>(count) * 4u);
    if (stream->read(bytes.data(), static_cast<unsigned>(bytes.size())) != bytes.size())
        return false;
    for (int i = 0; i < count; ++i)
        words[i] = getU32(bytes.data() + 4 * i);
    return true;
}

// The % operator keeps the sign of v, so the second addition brings negatives into range: -1 with
// n = 4 gives 3. n must be positive.
int floorMod(int v, int n) { return ((v % n) + n) % n; }

} // namespace

// Shared by all maps. It rises when a map is made, destroyed or loaded or a pixel is written, but
// not in pack or unPack, which change only where the pixels are stored.
std::uint64_t CellMap::s_edits = 0;

CellMap::CellMap(const std::string& name, int level, int depth, int tileBits, int sizeXBits, int sizeZBits)
    : m_name(name)
{
    ++s_edits;
    // Log2 of the words in a tile: a pixel has 2^depth bits, a tile side 2^(tileBits - level)
    // pixels, and a word 2^5 bits. With tileBits 6, level 0 and depth 0 this is 12 - 5 = 7, so 128
    // words. The lower bound keeps at least two words for very small tiles.
    m_tileWordBits = std::max(1, depth + 2 * (tileBits - level) - 5);
    m_tileWords = 1 << m_tileWordBits;
    m_tileBits = tileBits;
    m_tileSize = 1 << tileBits;
    // A grid smaller than one tile still gets one tile, covering the grid
    // in its corner: a map without tiles would read free everywhere. The
    // file keeps the tile bits as they are (negative then).
    m_tilesXBits = sizeXBits - tileBits;
    m_tilesZBits = sizeZBits - tileBits;
    if (sizeXBits >= 0 && sizeZBits >= 0 && sizeXBits <= 30 && sizeZBits <= 30) {
        m_tilesX = 1 << std::max(0, m_tilesXBits);
        m_tilesZ = 1 << std::max(0, m_tilesZBits);
        m_extentX = 1 << sizeXBits;
        m_extentZ = 1 << sizeZBits;
    }
    m_depth = static_cast<std::uint32_t>(depth);
    m_level = level;
    // Log2 of the bits in one tile row: tileBits 6, level 0 and depth 1 give 7, so 128 bits.
    m_rowBits = tileBits + depth - level;
    m_pool.init("CellMap", m_tileWords * 4, kPoolChunkBytes, false);
    // The pool must be set up before these tiles are taken, and the all-zero one must come first,
    // because every slot starts out on m_specials[0].
    addSpecialCell(0u);
    addSpecialCell(0xFFFFFFFFu);
    m_tiles.assign(static_cast<std::size_t>(m_tilesX) * static_cast<std::size_t>(m_tilesZ), m_specials[0]);
}

CellMap::~CellMap() { ++s_edits; } // the pool releases every tile with its chunks

// Callers fill every word themselves before the tile is used.
std::uint32_t* CellMap::newTile() { return static_cast<std::uint32_t*>(m_pool.alloc(static_cast<unsigned>(m_tileWords) * 4u)); }

void CellMap::freeTile(std::uint32_t* tile) { m_pool.free(tile); }

unsigned CellMap::getPixel(const MapPos& pos) const { return pixel(pos.x, pos.z); }

void CellMap::setPixel(const MapPos& pos, unsigned value)
{
    if (!contains(pos))
        return;
    unsigned shift;
    std::uint32_t* word = wordOf(pos, shift);
    // The new value is masked after shifting, so bits too wide for the pixel cannot spill into its
    // neighbours.
    const std::uint32_t mask = pixelMask() << shift;
    *word = (*word & ~mask) | ((value << shift) & mask);
    m_blockedStale = true;
    ++s_edits;
}

// Keeps the larger of the two values rather than merging their bits: 1 written over 2 leaves 2,
// not 3. The value from before the call is returned either way.
unsigned CellMap::orPixel(const MapPos& pos, unsigned value)
{
    const unsigned old = getPixel(pos);
    if (value > old)
        setPixel(pos, value);
    return old;
}

// Calls write for each set brush cell inside the grid, with the brush centred on x, z. Halving
// rounds down, so a width of 5 covers x - 2 to x + 2, while a width of 4 covers x - 2 to x + 1.
template <typename Write>
void CellMap::stamp(int x, int z, const Brush& brush, Write&& write)
{
    const int x0 = x - static_cast<int>(brush.width / 2);
    const int z0 = z - static_cast<int>(brush.height / 2);
    for (unsigned j = 0; j < brush.height; ++j)
        for (unsigned i = 0; i < brush.width; ++i) {
            const MapPos p{x0 + static_cast<int>(i), 0, z0 + static_cast<int>(j)};
            if (brush.isSet(i, j) && p.isInsideGrid())
                write(p);
        }
}

void CellMap::setBlob(int x, int z, unsigned value, const Brush& brush)
{
    stamp(x, z, brush, [&](const MapPos& p) { setPixel(p, value); });
}

void CellMap::orBlob(int x, int z, unsigned value, const Brush& brush)
{
    stamp(x, z, brush, [&](const MapPos& p) { orPixel(p, value); });
}

// Rebuilds the bitmap from the tiles: a bit is set when its pixel has any nonzero value. The
// method is const because only the derived bitmap and its stale flag change, not the map's pixels.
void CellMap::makeBlocked() const
{
    // One bit covers 2^shift cells a side. The shift is held to the tile size, so at a coarser
    // level each tile still gives one bit.
    const int shift = std::max(0, std::min(m_level, m_tileBits));
    // Rounded up, so a grid narrower than one square still gets a bit.
    const int width = (m_extentX + (1 << shift) - 1) >> shift;
    const int height = (m_extentZ + (1 << shift) - 1) >> shift;
    const int rowWords = (width + 63) >> 6;
    m_blockedBits.assign(static_cast<std::size_t>(rowWords) * static_cast<std::size_t>(height), 0);
    // Tile by tile: a tile of zero words sets no bit, and most tiles are the
    // shared uniform ones, so a map costs about its private tiles.
    const int tileSpan = 1 << (m_tileBits - shift); // bits a tile side
    const int mask = m_tileSize - 1;
    const int rowShift = std::max(m_tileBits - m_level, 0);
    const unsigned pixelBits = pixelMask();
    const std::uint32_t* zeroTile = nullptr;
    for (int tz = 0; tz < m_tilesZ && !m_tiles.empty(); ++tz) {
        const int j0 = (tz << m_tileBits) >> shift;
        if (j0 >= height)
            break;
        for (int tx = 0; tx < m_tilesX; ++tx) {
            const int i0 = (tx << m_tileBits) >> shift;
            if (i0 >= width)
                break;
            const std::uint32_t* tile = m_tiles[static_cast<std::size_t>(tz * m_tilesX + tx)];
            // Remembering the last zero tile means that a shared one is scanned once rather than
            // for every slot that points at it.
            if (tile == zeroTile)
                continue;
            if (std::all_of(tile, tile + m_tileWords, [](std::uint32_t w) { return w == 0; })) {
                zeroTile = tile;
                continue;
            }
            const int j1 = std::min(height, j0 + tileSpan);
            const int i1 = std::min(width, i0 + tileSpan);
            for (int j = j0; j < j1; ++j) {
                std::uint64_t* row =
                    m_blockedBits.data() + static_cast<std::size_t>(j) * static_cast<std::size_t>(rowWords);
                const unsigned pz = static_cast<unsigned>(((j << shift) & mask) >> m_level);
                for (int i = i0; i < i1; ++i) {
                    const unsigned px = static_cast<unsigned>(((i << shift) & mask) >> m_level);
                    // The pixel's bit offset within the tile: rows are 2^rowShift pixels long, and
                    // the final shift turns a pixel index into bits.
                    const unsigned bit = (px + (pz << rowShift)) << m_depth;
                    const std::uint64_t set = ((tile[bit >> 5] >> (bit & 31u)) & pixelBits) != 0;
                    // Or-ed in because tiles can share a word: with tileBits 6 and shift 1 a tile
                    // spans 32 bits, so tiles 0 and 1 both write to word 0.
                    row[i >> 6] |= set << (i & 63);
                }
            }
        }
    }
    // The view points into m_blockedBits, so it has to be set again after every assign above.
    m_blocked = Blocked{m_blockedBits.data(), rowWords, shift, m_extentX, m_extentZ};
    m_blockedStale = false;
}

void CellMap::addSpecialCell(unsigned value)
{
    std::uint32_t* tile = newTile();
    std::fill(tile, tile + m_tileWords, value);
    m_specials.push_back(tile);
}

// The id is the tile's index in m_specials, matched by address; -1 marks a private tile.
// saveRawFile writes this number for each slot.
int CellMap::getSpecialCellId(const std::uint32_t* tile) const
{
    for (std::size_t i = 0; i < m_specials.size(); ++i)
        if (m_specials[i] == tile)
            return static_cast<int>(i);
    return -1;
}

// Compares contents, so it also finds the match for a private tile that has become uniform. The
// first match wins when two special tiles hold the same fill.
std::uint32_t* CellMap::findEqualSpecial(const std::uint32_t* words) const
{
    const std::size_t bytes = static_cast<std::size_t>(m_tileWords) * 4u;
    for (std::uint32_t* special : m_specials)
        if (special == words || std::memcmp(special, words, bytes) == 0)
            return special;
    return nullptr;
}

std::uint32_t* CellMap::getSpecialCell(std::uint32_t* words) const
{
    std::uint32_t* special = findEqualSpecial(words);
    return special ? special : words;
}

std::uint32_t* CellMap::getSpecialCell(unsigned value) const
{
    // The first word is enough, since special tiles are filled with one repeated word.
    for (std::uint32_t* special : m_specials)
        if (special[0] == value)
            return special;
    return nullptr;
}

// Calls f on every tile from the one holding from to the one holding to, both included, wrapping
// round the grid's edges. An axis whose start tile is not before its end tile is extended by a
// full turn, so two default positions cover the whole map. With 4 tiles that walk runs from 0 to 4
// and meets tile 0 twice, so f must accept a repeat visit.
template <typename F>
void CellMap::walkArea(const MapPos& from, const MapPos& to, F&& f)
{
    if (m_tiles.empty())
        return;
    const int x0 = from.x >> m_tileBits;
    const int z0 = from.z >> m_tileBits;
    int x1 = to.x >> m_tileBits;
    int z1 = to.z >> m_tileBits;
    if (x0 >= x1)
        x1 += m_tilesX;
    if (z0 >= z1)
        z1 += m_tilesZ;
    for (int tz = z0; tz <= z1; ++tz)
        for (int tx = x0; tx <= x1; ++tx)
            f(m_tiles[static_cast<std::size_t>(floorMod(tz, m_tilesZ) * m_tilesX + floorMod(tx, m_tilesX))]);
}

void CellMap::unPack(const MapPos& from, const MapPos& to)
{
    walkArea(from, to, [this](std::uint32_t*& slot) { makePrivate(slot); });
}

void CellMap::unPackTile(const MapPos& pos)
{
    if (!contains(pos))
        return;
    makePrivate(m_tiles[static_cast<std::size_t>((pos.z >> m_tileBits) * m_tilesX + (pos.x >> m_tileBits))]);
}

// Replaces a shared tile with a copy in this slot only; other slots keep the shared one. A private
// tile is left alone, which makes repeated calls harmless.
void CellMap::makePrivate(std::uint32_t*& slot)
{
    if (!isSpecial(slot))
        return;
    std::uint32_t* tile = newTile();
    std::memcpy(tile, slot, static_cast<std::size_t>(m_tileWords) * 4u);
    slot = tile;
}

void CellMap::pack(const MapPos& from, const MapPos& to)
{
    walkArea(from, to, [this](std::uint32_t*& slot) {
        // Only private tiles go back to the pool: a slot on a duplicate
        // special cell keeps that cell alive.
        if (isSpecial(slot))
            return;
        if (std::uint32_t* special = findEqualSpecial(slot)) {
            freeTile(slot);
            slot = special;
        }
    });
}

// Writes five header words, the number of special tiles and their fill words, then one id per
// slot. An id of -1 is followed by the tile's own words. loadRawFile reads the same order.
bool CellMap::saveRawFile(mox2::io::IStream* stream)
{
    if (!stream)
        return false;
    // Packing the whole map first lets a uniform tile go out as a single id instead of all its
    // words.
    pack(MapPos{}, MapPos{});
    std::vector<unsigned char> out;
    for (int v : {m_tilesXBits, m_tilesZBits, m_tileBits, m_level, static_cast<int>(m_depth)})
        putU32(out, static_cast<std::uint32_t>(v));
    putU32(out, static_cast<std::uint32_t>(m_specials.size()));
    for (const std::uint32_t* special : m_specials)
        putU32(out, special[0]);
    for (const std::uint32_t* slot : m_tiles) {
        const int id = getSpecialCellId(slot);
        putU32(out, static_cast<std::uint32_t>(id));
        if (id < 0)
            for (int i = 0; i < m_tileWords; ++i)
                putU32(out, slot[i]);
    }
    return stream->write(out.data(), static_cast<unsigned>(out.size())) == out.size();
}

bool CellMap::loadRawFile(mox2::io::IStream* stream)
{
    // A grid too large for a tile table has no tiles and takes no file.
    if (!stream || m_tiles.empty())
        return false;
    std::uint32_t header[5];
    for (std::uint32_t& v : header)
        if (!readU32(stream, v))
            return false;
    // The file must match this map's own layout exactly, since the tile size and the slot count
    // are taken from the map and not from the file.
    const std::uint32_t own[5] = {static_cast<std::uint32_t>(m_tilesXBits), static_cast<std::uint32_t>(m_tilesZBits),
                                  static_cast<std::uint32_t>(m_tileBits), static_cast<std::uint32_t>(m_level), m_depth};
    if (!std::equal(header, header + 5, own))
        return false;
    std::uint32_t count;
    if (!readU32(stream, count) || count > m_tiles.size() + 2)
        return false;

    // Everything is read into new storage; the map changes only once the
    // whole file has been read.
    std::vector<std::uint32_t*> specials;
    std::vector<std::uint32_t*> tiles;
    specials.reserve(count);
    tiles.reserve(m_tiles.size());
    // Frees what has been read so far. Slots that point at a special tile are skipped in the first
    // loop, or that tile would be freed twice.
    auto discard = [&] {
        for (std::uint32_t* t : tiles)
            if (std::find(specials.begin(), specials.end(), t) == specials.end())
                freeTile(t);
        for (std::uint32_t* s : specials)
            freeTile(s);
        return false;
    };
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t fill;
        if (!readU32(stream, fill))
            return discard();
        std::uint32_t* special = newTile();
        std::fill(special, special + m_tileWords, fill);
        specials.push_back(special);
    }
    for (std::size_t slot = 0; slot < m_tiles.size(); ++slot) {
        std::uint32_t raw;
        if (!readU32(stream, raw))
            return discard();
        const auto id = static_cast<std::int32_t>(raw);
        if (id == -1) {
            std::uint32_t* tile = newTile();
            // Listed before its words are read, so that discard also frees it after a short read.
            tiles.push_back(tile);
            if (!readWords(stream, tile, m_tileWords))
                return discard();
        } else if (id >= 0 && static_cast<std::uint32_t>(id) < count) {
            tiles.push_back(specials[static_cast<std::size_t>(id)]);
        } else {
            return discard();
        }
    }
    // Private tiles have to go while m_specials still holds the old list, because isSpecial tells
    // the two kinds apart by it.
    for (std::uint32_t* t : m_tiles)
        if (!isSpecial(t))
            freeTile(t);
    for (std::uint32_t* s : m_specials)
        freeTile(s);
    m_tiles.swap(tiles);
    m_specials.swap(specials);
    m_blockedStale = true;
    ++s_edits;
    return true;
}

bool CellMap::saveRawFile(const std::string& directory)
{
    mox2::io::File file;
    // No separator is added, so directory must end with its own.
    if (!file.open(directory + m_name + ".raw", mox2::io::FMCreate, mox2::io::FAReadWrite, 0))
        return false;
    return saveRawFile(file.getStream());
}

bool CellMap::loadRawFile(const std::string& directory)
{
    mox2::io::File file;
    if (!file.open(directory + m_name + ".raw", mox2::io::FMOpen, mox2::io::FARead, 0))
        return false;
    return loadRawFile(file.getStream());
}

bool CellMap::save8BitRawFile(const std::string& directory) const
{
    // No map of more than eight bits per pixel has a byte image.
    if (m_depth > 3 || m_tiles.empty())
        return false;
    // Spreads the pixel range over a byte: two-bit pixels have a mask of 3 and a scale of 85, so 2
    // is stored as 170.
    const unsigned scale = 255u / pixelMask();
    const int w = imageWidth();
    const int h = imageHeight();
    std::vector<unsigned char> bytes(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            bytes[static_cast<std::size_t>(j) * w + i] =
                static_cast<unsigned char>(getPixel(MapPos{i << m_level, 0, j << m_level}) * scale);
    mox2::io::File file;
    if (!file.open(directory + m_name + "8Bit.raw", mox2::io::FMCreate, mox2::io::FAReadWrite, 0))
        return false;
    return file.write(bytes.data(), static_cast<unsigned>(bytes.size())) == bytes.size();
}

bool CellMap::load8BitRawFile(const std::string& directory)
{
    if (m_depth > 3 || m_tiles.empty())
        return false;
    const int w = imageWidth();
    const int h = imageHeight();
    const std::size_t expected = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    mox2::io::File file;
    if (!file.open(directory + m_name + "8Bit.raw", mox2::io::FMOpen, mox2::io::FARead, 0))
        return false;
    // One byte more than the image tells a long file from an exact one.
    std::vector<unsigned char> bytes(expected + 1);
    if (file.read(bytes.data(), static_cast<unsigned>(bytes.size())) != expected)
        return false;
    // Done only after the size check, so a file of the wrong length leaves the map as it was.
    // Every slot then has its own tile before the pixels are written, and stays private until the
    // next pack.
    unPack(MapPos{}, MapPos{});
    // Keeps the top bits of each byte, which undoes the scaling on save: for two-bit pixels the
    // shift is 6, and 170 gives 2 again. For one-bit pixels any byte from 128 up counts as set.
    const unsigned shift = 8u - (1u << m_depth);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            setPixel(MapPos{i << m_level, 0, j << m_level}, bytes[static_cast<std::size_t>(j) * w + i] >> shift);
    return true;
}

} // namespace vorn::qz::ai
