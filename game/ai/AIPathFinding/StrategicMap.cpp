/*
 * Splits the map into blocks of 64 by 64 cells and keeps up to four connected free areas of each,
 * with one point per area and links to areas of the blocks to the north and east. update floods
 * the blocks first and then tests the links by searches between the points, since a link needs the
 * points of both blocks. The info map answers quickly which area a cell lies in, with 3 as the
 * value for area 3 and for whatever was not kept. The radius query walks the links and leaves
 * marks in the records, which it must clear before the next walk.
 */
#include "game/ai/AIPathFinding/StrategicMap.h"

#include <deque>
#include <map>
#include <utility>

#include "game/ai/AIPathFinding/AStar.h"
#include "game/ai/AIPathFinding/AStarLocalSearch.h"
#include "game/ai/AIPathFinding/CellMap.h"
#include "game/ai/AIPathFinding/LittleEndian.h"
#include "game/ai/AIPathFinding/MapTypes.h"
#include "game/ai/AIPathFinding/Vehicle.h"
#include "io/files/File.h"
#include "io/streams/Streams.h"

namespace vorn::qz::ai {

namespace {

constexpr int kBlock = 64;
// Stands for a cell in no area and for an empty slot among the kept ones.
constexpr unsigned kNoArea = 255;

// Breadth first over the free single cells of one block from a seed; every
// cell reached is marked in visited and reported (block coordinates). The
// report answers true to stop the flood.
template <typename Free, typename Report>
void flooder(int seedX, int seedZ, BitBuffer& visited, Free&& isFree, Report&& report)
{
    if (!isFree(seedX, seedZ))
        return;
    std::deque<std::pair<int, int>> queue{{seedX, seedZ}};
    while (!queue.empty()) {
        const auto [x, z] = queue.front();
        queue.pop_front();
        const unsigned bit = static_cast<unsigned>(x + z * kBlock);
        // Cells are marked when taken out, not when put in, so one cell can wait in the queue
        // twice; the second time it is skipped here and not reported again.
        if (visited.testBit(bit))
            continue;
        visited.setBit(bit);
        if (report(x, z))
            return;
        static constexpr int kNeighbours[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        // Only the four sides are followed: two free cells that touch at a corner alone belong to
        // different areas unless another way joins them.
        for (const auto& [dx, dz] : kNeighbours) {
            const int nx = x + dx, nz = z + dz;
            if (nx >= 0 && nx < kBlock && nz >= 0 && nz < kBlock &&
                !visited.testBit(static_cast<unsigned>(nx + nz * kBlock)) && isFree(nx, nz))
                queue.emplace_back(nx, nz);
        }
    }
}

// The flood set of the area questions, kept for the whole run.
BitBuffer& areaFloodSet()
{
    // One set serves all the calls, so two floods over it must not overlap.
    static BitBuffer set(kBlock * kBlock);
    return set;
}

} // namespace

// Gives the first used area from a upward, or a itself if there is none. With areas 0 and 2 used,
// 1 gives 2 and 3 gives 3, so the caller still has to check that the answer is used.
unsigned StrategicMap::StrategicCell::getStrategicCellInfoId(unsigned a) const
{
    for (unsigned k = a; k < a + 4; ++k)
        if (k < 4 && isUsed(static_cast<int>(k)))
            return k;
    return a;
}

StrategicMap::StrategicMap(std::string name, Vehicle* vehicle, int sizeXBits, int sizeZBits)
    : mName(std::move(name)), mVehicle(vehicle), mCellBitsX(sizeXBits - 6), mCellBitsZ(sizeZBits - 6),
      mCellsX(1 << mCellBitsX), mCellsZ(1 << mCellBitsZ)
{
    mCells.resize(static_cast<std::size_t>(mCellsX) * static_cast<std::size_t>(mCellsZ));
    // The vehicle is read here already and must not be null.
    mInfoMap = std::make_unique<CellMap>(mName + "Info", vehicle->getMinLevel() + 1, 1, 6, sizeXBits, sizeZBits);
}

// Deleting the info map needs the full CellMap type, which this file includes.
StrategicMap::~StrategicMap() = default;

bool StrategicMap::isFree(int x, int z) const
{
    // A coordinate with bits outside the mask is off the map. That covers negative values too, so
    // callers may probe past the edges.
    if ((x & ~MapPos::mMaskX) != 0 || (z & ~MapPos::mMaskZ) != 0)
        return false;
    const CellMap* map = mVehicle->getMinLevelMap();
    // Without a map for the smallest level nothing counts as free.
    return map && map->getPixel(MapPos{x, 0, z}) == 0;
}

// The square includes its low edge and not its high one: width 8 about x = 20 covers 16 to 23. It
// may reach into neighbouring blocks, and any part off the map makes it fail.
bool StrategicMap::freeSquareAbout(int x, int z, int width) const
{
    const int step = 1 << mVehicle->getMinLevel();
    for (int j = z - width / 2; j < z + width / 2; j += step)
        for (int i = x - width / 2; i < x + width / 2; i += step)
            if (!isFree(i, j))
                return false;
    return true;
}

MapPos StrategicMap::getPosition(const MapPos& pos, int k) const
{
    const StrategicCell& c = cell(pos);
    // The y of the result holds the area number, not a height. For x = 200 and a stored offset of
    // 10 the point lies at 192 + 10 = 202.
    return MapPos{(pos.x & ~63) + c.getPositionX(k), k, (pos.z & ~63) + c.getPositionZ(k)};
}

void StrategicMap::createStrategicCell(const MapPos& pos)
{
    const int cornerX = pos.x & ~63, cornerZ = pos.z & ~63;
    const int step = 1 << mVehicle->getMinLevel();
    // Shared by all floods of this block, so a cell already given to an area does not start
    // another one.
    BitBuffer visited(kBlock * kBlock);
    std::vector<std::uint8_t> areaOf(kBlock * kBlock, static_cast<std::uint8_t>(kNoArea));
    auto isFreeHere = [&](int x, int z) { return isFree(cornerX + x, cornerZ + z); };

    struct Area {
        unsigned number;
        int x, z;
    };
    // Keyed by cell count, so that reading it backward yields the largest areas first.
    std::multimap<unsigned, Area> areas;
    unsigned next = 0;
    for (int z = 0; z < kBlock; z += step)
        for (int x = 0; x < kBlock; x += step) {
            if (visited.testBit(static_cast<unsigned>(x + z * kBlock)) || !isFreeHere(x, z))
                continue;
            const unsigned number = next++;
            unsigned count = 0;
            // The point: the cell with the widest free square about it,
            // nearest the block's middle among those (the first found among
            // equals). A rule that leaned to one corner put each block's
            // point where the block turned half round had none, so that on
            // a level alike for both camps one camp's paths went far out of
            // their way.
            int pointX = x, pointZ = z, bestLevel = -1;
            unsigned score = ~0u;
            flooder(x, z, visited, isFreeHere, [&](int cx, int cz) {
                ++count;
                areaOf[static_cast<std::size_t>(cx + cz * kBlock)] = static_cast<std::uint8_t>(number);
                int level = mVehicle->getMinLevel();
                // Tries the widest square first and stops at the first that fits; if none does,
                // the smallest level stands.
                for (int l = mVehicle->getMaxLevel(); l > level; --l)
                    if (freeSquareAbout(cornerX + cx, cornerZ + cz, 1 << l)) {
                        level = l;
                        break;
                    }
                const int dx = cx - kBlock / 2;
                const int dz = cz - kBlock / 2;
                // Squared distance from the block's middle: cell (30, 30) scores 4 + 4 = 8 and
                // beats (40, 32) with 64 at the same level.
                const unsigned cellScore = static_cast<unsigned>(dx * dx + dz * dz);
                if (level > bestLevel || (level == bestLevel && cellScore < score)) {
                    bestLevel = level;
                    pointX = cx;
                    pointZ = cz;
                    score = cellScore;
                }
                // Never stops the flood, because the count and areaOf need the whole area.
                return false;
            });
            areas.emplace(count, Area{number, pointX, pointZ});
        }

    StrategicCell& record = cell(pos);
    // Also drops the links of an earlier build; update sets them anew after all blocks are done.
    for (int b = 0; b < 13; ++b)
        record.bytes[b] = 0;
    // Bit 0x40 of the first x byte records that some areas were left out. It is set before the
    // points are written, and the mask in the loop below keeps it.
    if (areas.size() > 4)
        record.bytes[4] |= 0x40;
    unsigned kept[4] = {kNoArea, kNoArea, kNoArea, kNoArea};
    // Areas 0, 1 and 2 with 900, 40 and 900 cells become slots 0, 1 and 2 in the order 2, 0, 1.
    auto it = areas.rbegin(); // largest first; equal counts: the later one first
    for (int k = 0; k < 4; ++k) {
        if (it == areas.rend())
            break;
        // Slot 1 with its point at (40, 9) fills bytes 6 and 7 with 40 and 9 and sets bit 5 of
        // byte 12, the mark of a used slot.
        record.bytes[4 + 2 * k] = static_cast<std::uint8_t>((record.bytes[4 + 2 * k] & 0x40) | (it->second.x & 63));
        record.bytes[5 + 2 * k] = static_cast<std::uint8_t>(it->second.z & 63);
        record.bytes[12] |= static_cast<std::uint8_t>(1u << (4 + k));
        kept[k] = it->second.number;
        ++it;
    }
    for (int z = 0; z < kBlock; z += step)
        for (int x = 0; x < kBlock; x += step) {
            const unsigned number = areaOf[static_cast<std::size_t>(x + z * kBlock)];
            for (unsigned k = 0; k < 4; ++k)
                if (number != kNoArea && number == kept[k])
                    mInfoMap->setPixel(MapPos{cornerX + x, 0, cornerZ + z}, k);
        }
}

// Tells whether area i of this block reaches area j of the next one without leaving the two
// blocks. For the corner (64, 128) and east, the neighbour starts at (128, 128) and the box ends
// at (192, 192).
bool StrategicMap::searchBetweenCell(const MapPos& pos, bool north, int i, int j)
{
    const MapPos corner{pos.x & ~63, 0, pos.z & ~63};
    const MapPos neighbour{corner.x + (north ? 0 : kBlock), 0, corner.z + (north ? kBlock : 0)};
    const MapPos boxMax{corner.x + (north ? kBlock : 2 * kBlock), 0, corner.z + (north ? 2 * kBlock : kBlock)};
    AStarLocalSearch type;
    type.initStrategic(mVehicle, getPosition(corner, i), getPosition(neighbour, j), corner, boxMax);
    const bool found = AStar::Strategic.search(&type);
    // The search object is shared, so it is restored after each search, whether or not a path was
    // found, before anyone uses it again.
    AStar::Strategic.restore();
    return found;
}

// Ignores the given range and rebuilds the whole map.
void StrategicMap::update(const MapPos&, const MapPos&)
{
    mInfoMap->unPack(MapPos{}, MapPos{});
    const int infoStep = 1 << (mVehicle->getMinLevel() + 1);
    // The fill with 3 must come before the blocks are built, as createStrategicCell writes only
    // the cells of kept areas.
    for (int z = 0; z < MapPos::mSizeZ; z += infoStep)
        for (int x = 0; x < MapPos::mSizeX; x += infoStep)
            mInfoMap->setPixel(MapPos{x, 0, z}, 3);
    for (int bz = 0; bz < mCellsZ; ++bz)
        for (int bx = 0; bx < mCellsX; ++bx)
            createStrategicCell(MapPos{bx * kBlock, 0, bz * kBlock});
    for (int bz = 0; bz < mCellsZ; ++bz)
        for (int bx = 0; bx < mCellsX; ++bx) {
            const MapPos here{bx * kBlock, 0, bz * kBlock};
            StrategicCell& record = cell(here);
            // Only north and east links are stored; walk reads south and west from the neighbour's
            // record. Blocks on the far edges have no neighbour there and are skipped.
            for (const bool north : {true, false}) {
                const int nx = north ? bx : bx + 1, nz = north ? bz + 1 : bz;
                if (nx >= mCellsX || nz >= mCellsZ)
                    continue;
                const StrategicCell& other = mCells[static_cast<std::size_t>(nz * mCellsX + nx)];
                for (int i = 0; i < 4; ++i)
                    for (int j = 0; j < 4; ++j)
                        if (record.isUsed(i) && other.isUsed(j) && searchBetweenCell(here, north, i, j))
                            north ? record.setNorthLink(i, j) : record.setEastLink(i, j);
            }
        }
}

// Searches from the position to the areas' points in slot order, larger areas first, and answers
// with the first one reached, or -1. It does not consult the info map.
int StrategicMap::getStrategicCellInfoNoSearch(const MapPos& pos)
{
    if (pos.x < 0 || pos.z < 0 || pos.x >= MapPos::mSizeX || pos.z >= MapPos::mSizeZ)
        return -1;
    const MapPos corner{pos.x & ~63, 0, pos.z & ~63};
    const MapPos boxMax{corner.x + kBlock, 0, corner.z + kBlock};
    const StrategicCell& record = cell(corner);
    for (int i = 0; i < 4; ++i) {
        if (!record.isUsed(i))
            continue;
        AStarLocalSearch type;
        type.initStrategic(mVehicle, pos, getPosition(corner, i), corner, boxMax);
        const bool found = AStar::Strategic.search(&type);
        AStar::Strategic.restore();
        if (found)
            return i;
    }
    return -1;
}

int StrategicMap::getStrategicCellInfoNo(const MapPos& pos)
{
    // Also turns away positions off the map, before the info map and the record are looked up.
    if (!isFree(pos.x, pos.z))
        return -1;
    const unsigned v = mInfoMap->getPixel(pos);
    if (v < 3)
        return static_cast<int>(v);
    const StrategicCell& record = cell(pos);
    // With four areas or fewer none was left out, so a free cell showing 3 can only belong to area
    // 3.
    if (!record.hasMoreThanFourAreas())
        return 3;
    // Area 3 or an area not kept: only a flood to area 3's point tells.
    const int cornerX = pos.x & ~63, cornerZ = pos.z & ~63;
    const int targetX = record.getPositionX(3), targetZ = record.getPositionZ(3);
    BitBuffer& visited = areaFloodSet();
    visited.setSize(kBlock * kBlock);
    bool reached = false;
    flooder(
        pos.x - cornerX, pos.z - cornerZ, visited, [&](int x, int z) { return isFree(cornerX + x, cornerZ + z); },
        [&](int x, int z) { return reached = (x == targetX && z == targetZ); });
    return reached ? 3 : -1;
}

void StrategicMap::walk(const MapPos& pos, int bx, int bz, int area, float radiusSquared, std::vector<MapPos>& out)
{
    const MapPos here{bx * kBlock, 0, bz * kBlock};
    const MapPos point = getPosition(here, area);
    // Added before the distance test, so a point beyond the radius is still listed; the walk just
    // does not go on from it.
    out.push_back(point);
    const float dx = static_cast<float>(point.x - pos.x), dz = static_cast<float>(point.z - pos.z);
    if (dx * dx + dz * dz > radiusSquared)
        return;
    for (int i = 0; i < 4; ++i) {
        // The order north, east, south, west must match the cases of the switch below.
        static constexpr int kSides[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
        for (int side = 0; side < 4; ++side) {
            const int nx = bx + kSides[side][0], nz = bz + kSides[side][1];
            if (nx < 0 || nz < 0 || nx >= mCellsX || nz >= mCellsZ)
                continue;
            StrategicCell& current = mCells[static_cast<std::size_t>(bz * mCellsX + bx)];
            StrategicCell& other = mCells[static_cast<std::size_t>(nz * mCellsX + nx)];
            bool linked = false;
            switch (side) {
            case 0: linked = current.isNorthLinked(area, i); break;
            case 1: linked = current.isEastLinked(area, i); break;
            // A link to the south is the southern block's north link, so the two area numbers
            // change places; the west case does the same with east links.
            case 2: linked = other.isUsed(i) && other.isNorthLinked(i, area); break;
            default: linked = other.isUsed(i) && other.isEastLinked(i, area); break;
            }
            if (!linked || other.isMarked(i))
                continue;
            // Marked before the walk enters it, so that rings of links cannot keep the recursion
            // going.
            other.mark(i);
            walk(pos, nx, nz, i, radiusSquared, out);
        }
    }
}

void StrategicMap::getStrategicPositionWithInRadius(const MapPos& pos, std::vector<MapPos>& out, float radius)
{
    // Written this way round so that a radius that is not a number is refused as well.
    if (!(radius > 0.0f))
        return;
    const int area = getStrategicCellInfoNo(pos);
    if (area < 0)
        return;
    // The list may already hold entries of the caller; only those added from here on belong to
    // this walk.
    const std::size_t first = out.size();
    walk(pos, pos.x >> 6, pos.z >> 6, area, radius * radius, out);
    // An area that walk marks also has its point added, and that point lies in the area's own
    // block, so going through the new entries reaches all marked records. A mark left behind would
    // hide its area from later walks.
    for (std::size_t i = first; i < out.size(); ++i)
        cell(out[i]).clearMarks();
}

bool StrategicMap::save(const std::string& dir)
{
    mox2::io::File file;
    // The name is appended directly, so dir must end with a separator.
    if (!file.open(dir + mName + ".raw", mox2::io::FMCreate, mox2::io::FAReadWrite, 0))
        return false;
    // Two 32-bit block counts, then 16 bytes per record: 16 by 16 blocks make 8 + 4096 = 4104
    // bytes.
    std::vector<unsigned char> out(8 + 16 * mCells.size());
    le::putU32(out.data(), static_cast<std::uint32_t>(mCellsX));
    le::putU32(out.data() + 4, static_cast<std::uint32_t>(mCellsZ));
    for (std::size_t i = 0; i < mCells.size(); ++i)
        for (int b = 0; b < 16; ++b)
            out[8 + 16 * i + static_cast<std::size_t>(b)] = mCells[i].bytes[b];
    file.getStream()->write(out.data(), static_cast<unsigned>(out.size()));
    mInfoMap->saveRawFile(dir);
    return true;
}

bool StrategicMap::load(const std::string& dir)
{
    mox2::io::File file;
    if (!file.open(dir + mName + ".raw", mox2::io::FMOpen, mox2::io::FARead, 0))
        return false;
    mox2::io::IStream* stream = file.getStream();
    unsigned char counts[8];
    if (!stream || stream->read(counts, 8) != 8)
        return false;
    // A file made for another map size is refused before any record is read.
    if (static_cast<std::int32_t>(le::getU32(counts)) != mCellsX ||
        static_cast<std::int32_t>(le::getU32(counts + 4)) != mCellsZ)
        return false;
    // Read into a separate list, so a file that ends early leaves the present records untouched.
    std::vector<StrategicCell> cells(mCells.size());
    for (StrategicCell& c : cells) {
        if (stream->read(c.bytes, 16) != 16)
            return false;
        // The bytes are stored raw, marks included, and a stored mark would make walk pass over
        // that area.
        c.clearMarks();
    }
    mCells.swap(cells);
    return mInfoMap->loadRawFile(dir);
}

} // namespace vorn::qz::ai
