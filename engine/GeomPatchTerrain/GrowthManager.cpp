/*
 * Holds the ground material map and decides where plants stand on a patch, for both growth
 * managers. init has to run first: it takes the terrain's size, builds and loads the map, derives
 * the patch size and finds the geometry of each type. generatePatchInfo then draws random points,
 * reads the material under each, picks one of its types and keeps the plant if it fits the budgets
 * and stands clear of the others. Plants refer to geometry by index into geomInfos. The draws come
 * from one generator, so their order is part of the result.
 */
#include "engine/GeomPatchTerrain/GrowthManager.h"

#include <algorithm>
#include <cmath>

#include "engine/geometry/module/GeometryModule.h"
#include "engine/geometry/faces/IGeometry.h"
#include "engine/geometry/meshes/StandardMeshTemplate.h"
#include "engine/world/faces/IObject.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "io/files/File.h"

namespace vorn::mox2::geom {

// Both start as null and are not set in this code, so readers have to allow for a manager that
// does not exist.
UnderGrowthManager* underGrowthManager = nullptr;
OverGrowthManager* overGrowthManager = nullptr;

// The position in this table is the number a map cell holds: cell 2 is dryGrass. Cells reach 15 at
// most, so the last name, dummy at 16, cannot come from the map. Reordering the names would change
// the meaning of existing maps.
const char* const GrowthManager::kMaterialNames[kMaterialCount] = {
    "default", "water",  "dryGrass", "juicyGrass", "dryDirt",  "wetDirt",  "mud",      "deathMaterial", "gravel",
    "muddyWater", "drySand", "wetSand", "rock",   "sandRoad", "dirtRoad", "pavelRoad", "dummy"};

namespace {

// floor(log2(v)), with -1 for 0.
int floorLog2(std::uint32_t v)
{
    // Each shift adds one, starting from -1: 1024 takes 11 shifts and gives 10, and 300 gives 8.
    int n = -1;
    while (v) {
        v >>= 1;
        ++n;
    }
    return n;
}

// v & (v - 1) clears the lowest set bit, so nothing remains if there was only one: 1024 gives 0,
// 1000 gives 992. Zero would pass that test and is ruled out first.
bool isPowerOfTwo(std::uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

// A map coordinate truncated toward zero and taken as unsigned, so that
// negative ones wrap; values no integer holds read column 0.
std::uint32_t mapCoordinate(float v)
{
    // Written as a negated comparison so that NaN, which fails every comparison, ends up here too.
    if (!(std::fabs(v) < 9.0e18f))
        return 0;
    // The step through a signed 64-bit integer is needed because converting a negative float
    // straight to unsigned is undefined. -1.5 becomes -1 and then 4294967295, which is cell 1023
    // on a side of 1024.
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(v));
}

} // namespace

GrowthManager::Type::Type()
{
    scale.m_kind = CRDNone;
    scale.m_a = 1.0f;
    scale.m_b = 0.0f;
    // The angles are in degrees, converted when a plant is placed; -180 to 180 covers a full turn.
    rotation.m_kind = CRDUniform;
    rotation.m_a = -180.0f;
    rotation.m_b = 180.0f;
}

// A material owns its types, so a type must not be put into two materials.
GrowthManager::Material::~Material()
{
    for (Type* t : types)
        delete t;
}

// If a template is not found, the constructor stops early and the entry keeps its name with null
// pointers. Later code tests geometry and objectTemplate for that reason.
GrowthManager::GeomInfo::GeomInfo(const std::string& n) : name(n)
{
    if (!world::objectTemplateManager)
        return;
    objectTemplate = world::objectTemplateManager->getTemplate(name);
    if (!objectTemplate)
        return;
    // This reference is given back in the destructor, as is the geometry created below.
    objectTemplate->addRef();
    objectTemplate->preCache();
    IGeometryTemplate* t = geometryTemplateManager ? geometryTemplateManager->getTemplate(name) : nullptr;
    if (!t)
        return;
    t->preCache();
    geometry = t->createGeometry();
    setMeshCounts(t);
}

void GrowthManager::GeomInfo::setMeshCounts(IGeometryTemplate* t)
{
    // A template of neither mesh kind keeps 0 for both counts, so its plants cost nothing from the
    // patch budgets.
    std::int32_t vertices = 0;
    std::int32_t indices = 0;
    if (auto* plain = dynamic_cast<StandardMeshTemplate*>(t)) {
        vertices = plain->lod0VertexCount();
        indices = plain->lod0IndexCount();
    } else if (auto* animated = dynamic_cast<AnimatedMeshTemplate*>(t)) {
        vertices = animated->lod0VertexCount();
        indices = animated->lod0IndexCount();
    }
    // A mesh whose first level of detail had no block reports -1: counted
    // as is, every plant of it would widen the patch's budget.
    vertexCount = std::max(vertices, 0);
    indexCount = std::max(indices, 0);
}

// Takes over the references without adding any, so the source must be emptied or both destructors
// would release them. Pairs are moved into geomInfos and moved again when that vector grows;
// noexcept lets it move them instead of trying to copy.
GrowthManager::GeomInfo::GeomInfo(GeomInfo&& other) noexcept
    : name(std::move(other.name)), geometry(other.geometry), vertexCount(other.vertexCount),
      indexCount(other.indexCount), objectTemplate(other.objectTemplate), objInx(other.objInx),
      objects(std::move(other.objects))
{
    other.geometry = nullptr;
    other.objectTemplate = nullptr;
    other.objects.clear();
}

GrowthManager::GeomInfo::~GeomInfo()
{
    // The objects go first, before the template that made them.
    for (world::IObject* o : objects)
        o->release();
    if (geometry)
        geometry->release();
    if (objectTemplate)
        objectTemplate->release();
}

// Works as a pool. objInx is the next object to hand out and a new one is made only when it
// reaches the end of the list. After clearAllObjInx, with three objects in the list, three calls
// reuse them and the fourth creates one. The pool keeps ownership of what it returns.
world::IObject* GrowthManager::GeomInfo::getUniqueObject(const GenInfo&)
{
    if (!objectTemplate)
        return nullptr;
    if (objInx == static_cast<std::int32_t>(objects.size())) {
        objectTemplate->updateFlags(2, 0);
        world::IObject* o = objectTemplate->createObject();
        if (o) {
            objects.push_back(o);
            o->init();
        }
        // Stands before the null check so that it also runs when no object could be created. In
        // that case objInx stays put and the next call tries again.
        objectTemplate->updateFlags(0, 2);
        if (!o)
            return nullptr;
    }
    return objects[static_cast<std::size_t>(objInx++)];
}

GrowthManager::GrowthManager()
{
    // Clears the lowest bit to make the count even, 9 becoming 8, since setViewDistance works with
    // half of it.
    patchesPerSide &= ~1;
    materials.reserve(kMaterialCount);
    // One material per name in table order, which is what makes a map value usable as an index
    // into materials.
    for (const char* name : kMaterialNames)
        materials.push_back(new Material(name));
}

GrowthManager::~GrowthManager()
{
    for (Material* m : materials)
        delete m;
}

std::string GrowthManager::pairName(const std::string& name, char last)
{
    std::string out = name;
    // Changes the last character only if an m or M stands before it: with '1', bush_m2 becomes
    // bush_m1, while bush2 stays as it is. Names of one or two characters are returned unchanged.
    if (out.size() > 2) {
        const char before = out[out.size() - 2];
        if (before == 'm' || before == 'M')
            out.back() = last;
    }
    return out;
}

float GrowthManager::uniform() { return uniformFromRaw(random.getRaw()); }

float GrowthManager::evaluate(const RandomDistribution& d) { return d.draw(random); }

void GrowthManager::init()
{
    const ITerrain* terrain = terrainBase;
    const float sx = terrain ? terrain->getSizeX() : 0.0f;
    const float sz = terrain ? terrain->getSizeZ() : 0.0f;
    // Converting a negative float to unsigned is undefined, so anything not above 0 counts as size
    // 0.
    terrainSizeX = sx > 0.0f ? static_cast<std::uint32_t>(sx) : 0u;
    terrainSizeZ = sz > 0.0f ? static_cast<std::uint32_t>(sz) : 0u;

    // Lookups wrap by the side, so only a power of two is taken; another
    // value keeps the side the map had.
    if (isPowerOfTwo(materialMapSideSize))
        m_mapSide = materialMapSideSize;
    else
        materialMapSideSize = m_mapSide;
    const std::uint32_t side = m_mapSide;

    // Cells per metre, taken from the x size and used for both axes. Without a terrain it is 0,
    // and every lookup reads cell (0, 0).
    materialMapScale = terrainSizeX ? static_cast<float>(side) / static_cast<float>(terrainSizeX) : 0.0f;
    // With a side of 1024 on 2048 m, a cell covers 2 m, so c is 6 - 1 = 5: 32 cells, or 64 m. On
    // terrain smaller than the side the quotient is 0 and its log -1, so c becomes 7, or s if that
    // is less.
    const int s = floorLog2(side);
    // About 64 m of terrain per block; at least one cell and at most the map.
    const int c = std::clamp(6 - floorLog2(terrainSizeX / side), 0, s);
    materialMap = std::make_unique<CompressedMap>(0, 2, c, s, s);
    materialMap->addSpecialCellRange(0, 15);
    // Comes after the map is made, because loadMaterialMap returns at once without one, and after
    // the side and terrain size it computes with.
    loadMaterialMap();

    // Sets the distance to its own value for the sake of patchSize, which is derived there.
    setViewDistance(viewDistance);
    for (Material* m : materials)
        for (Type* t : m->types)
            t->geomInfoIndex = getGeomInfoInx(t->geometryName);
    initialized = true;
}

void GrowthManager::loadMaterialMap()
{
    if (materialMapFilename.empty() || !materialMap)
        return;
    const std::string path = materialMapFilename + ".raw";
    // A missing file keeps the map as it is; a file that is there is the
    // whole map, so cells a short file does not reach read 0.
    io::File probe;
    if (!probe.open(path, io::FMOpen, io::FARead, 0))
        return;
    // Opened only to see whether the file exists; the load below takes the path.
    probe.close();
    const int s = floorLog2(m_mapSide);
    const int c = std::clamp(6 - floorLog2(terrainSizeX / m_mapSide), 0, s);
    auto fresh = std::make_unique<CompressedMap>(0, 2, c, s, s);
    fresh->addSpecialCellRange(0, 15);
    fresh->load8BitRawFile(path);
    // The new map is filled before it replaces the old one, which this assignment frees.
    materialMap = std::move(fresh);
}

int GrowthManager::getMaterial(float x, float z) const
{
    if (!materialMap)
        return 0;
    // With 0.5 cells per metre and a side of 1024, x 100 reads column 50, and x 2148 gives 1074,
    // which wraps to 50 as well.
    const std::uint32_t px = mapCoordinate(x * materialMapScale) % m_mapSide;
    const std::uint32_t pz = mapCoordinate(z * materialMapScale) % m_mapSide;
    return static_cast<int>(materialMap->getPixel(static_cast<int>(px), static_cast<int>(pz)));
}

void GrowthManager::setViewDistance(float v)
{
    viewDistance = v;
    // The grid reaches one patch beyond the view distance on each side: 10 patches per side and
    // 200 m give 200 / 4 = 50 m, so half the grid spans 250 m. patchesPerSide has to be at least
    // 4, since 2 makes the divisor 0.
    patchSize = v / static_cast<float>(patchesPerSide / 2 - 1);
}

void GrowthManager::setDensityScale(float v) { densityScale = std::clamp(v, 0.0f, 1.0f); }

int GrowthManager::getGeomInfoInx(const std::string& name)
{
    // Either half of a pair matches, so after bush_m2 has made a pair, asking for bush_m1 returns
    // the same index. Entries are only appended here, which keeps indexes handed out earlier
    // valid.
    for (std::size_t i = 0; i < geomInfos.size(); ++i)
        if (geomInfos[i].first.name == name || geomInfos[i].second.name == name)
            return static_cast<int>(i);
    GeomInfoPair pair(GeomInfo(name), GeomInfo(pairName(name, '1')));
    // A name without geometry is not remembered: the pair is dropped, its references are released,
    // and the next request looks the templates up again.
    if (!pair.first.geometry && !keepGeomInfosWithoutGeometry)
        return -1;
    geomInfos.push_back(std::move(pair));
    return static_cast<int>(geomInfos.size()) - 1;
}

void GrowthManager::clearAllObjInx()
{
    // Rewinds the pools without releasing anything, so objects already made are handed out again.
    for (GeomInfoPair& p : geomInfos) {
        p.first.objInx = 0;
        p.second.objInx = 0;
    }
}

int GrowthManager::generatePosition(const Vec3& origin, Vec3& out)
{
    // Drawn into two variables because C++ does not fix the order in which function arguments are
    // evaluated; x has to get the first draw and z the second.
    const float u1 = uniform();
    const float u2 = uniform();
    out = Vec3(origin.x + u1 * patchSize, origin.y, origin.z + u2 * patchSize);
    if (terrainBase)
        out.y = terrainBase->getHeight(out.x, out.z);
    return getMaterial(out.x, out.z);
}

void GrowthManager::generatePatchInfo(int vertexBudget, int indexBudget, const Vec3& origin,
                                      std::vector<GenInfo>& out)
{
    // Bounds the loop whatever the draws give: a failed try counts 1 and a placed plant 2, so a
    // budget of 800 allows 100 failures or 50 plants.
    const int attempts = vertexBudget / 8;
    int counted = 0;
    while (counted < attempts) {
        Vec3 position;
        const int m = generatePosition(origin, position);
        float u = uniform();
        Type* chosen = nullptr;
        // The map holds 4-bit cells; a lookup never leaves the list.
        if (m >= 0 && m < static_cast<int>(materials.size())) {
            // One draw walks through the probabilities. With 0.3 and 0.2, u 0.4 misses the first,
            // drops to 0.1 and takes the second; u 0.6 runs off the end and no plant is chosen.
            for (Type* t : materials[static_cast<std::size_t>(m)]->types) {
                if (u < t->probability) {
                    if (t->geomInfoIndex == -1)
                        t->geomInfoIndex = getGeomInfoInx(t->geometryName);
                    // A type without geometry is passed over with u unchanged, so the next type is
                    // tried with the same draw.
                    if (t->geomInfoIndex == -1)
                        continue;
                    chosen = t;
                    break;
                }
                u -= t->probability;
            }
        }
        if (!chosen) {
            ++counted;
            continue;
        }
        const GeomInfoPair& pair = geomInfos[static_cast<std::size_t>(chosen->geomInfoIndex)];
        // The first plant that does not fit ends the patch, even if a smaller type would still
        // have room. Only the pair's first geometry is counted, here and when the budgets are
        // reduced.
        if (pair.first.vertexCount > vertexBudget || pair.first.indexCount > indexBudget) {
            ++counted;
            break;
        }
        GenInfo info;
        info.geomInfoIndex = chosen->geomInfoIndex;
        const float s = evaluate(chosen->scale);
        info.scale = Vec3(s, s, s);
        IGeometry* measure = pair.first.geometry ? pair.first.geometry : pair.second.geometry;
        // Neither geometry: the plant has no size and keeps no distance.
        const float r = measure ? measure->getRadius() : 0.0f;
        info.radius = r * s;
        info.minDistToEquals = r * chosen->minRadiusDistToEquals * s;
        info.minDistToOthers = r * chosen->minRadiusDistToOthers * s;
        info.isGenerated = true;
        generatePatchInfo(*chosen, position, info);

        const Vec3 p = info.transformation.getPosition();
        bool tooClose = false;
        // Also checks against entries that were in out before the call, so a caller can add to a
        // list that is already filled.
        for (const GenInfo& e : out) {
            const Vec3 q = e.transformation.getPosition();
            // Only the ground distance counts, height is ignored. Both plants' distances add up:
            // 1.5 and 2 give a reach of 3.5, and comparing squares, d2 against 12.25, saves a
            // root.
            const float d2 = (p.x - q.x) * (p.x - q.x) + (p.z - q.z) * (p.z - q.z);
            const float reach = e.geomInfoIndex == info.geomInfoIndex ? info.minDistToEquals + e.minDistToEquals
                                                                       : info.minDistToOthers + e.minDistToOthers;
            if (d2 < reach * reach) {
                tooClose = true;
                break;
            }
        }
        if (tooClose) {
            ++counted;
            continue;
        }
        vertexBudget -= pair.first.vertexCount;
        indexBudget -= pair.first.indexCount;
        out.push_back(info);
        counted += 2;
    }
}

void GrowthManager::generatePatchInfo(const Type& type, const Vec3& position, GenInfo& info)
{
    const float angle = std::clamp(evaluate(type.rotation) * 0.017453292f, -1000.0f, 1000.0f);
    // The matrix carries direction and position; the size travels separately in info.scale.
    Mat4& m = info.transformation;
    m.setIdentity();
    m.setRow(0, Vec3(std::cos(angle), 0.0f, -std::sin(angle)));
    m.setRow(2, Vec3(std::sin(angle), 0.0f, std::cos(angle)));
    Vec3 n(0.0f, 1.0f, 0.0f);
    if (terrainBase)
        terrainBase->getNormal(position.x, position.z, n);
    // Shrinking only x and z turns the normal toward upright: (0.6, 0.8, 0) with 0.5 becomes (0.3,
    // 0.8, 0). It is no longer of length 1, hence the normalize.
    Vec3 up(n.x * type.normalScale, n.y, n.z * type.normalScale);
    up.normalize();
    Vec3 forward = m.getRow(2);
    forward.normalize();
    // Up is now tilted and no longer square to the turned forward axis. Crossing the two gives a
    // right axis square to both, and the second cross product gives a forward axis that lies in
    // the plant's own ground plane.
    const Vec3 right = up.cross(forward);
    forward = right.cross(up);
    m.setRow(0, right);
    m.setRow(1, up);
    m.setRow(2, forward);
    m.setPosition(position);
}

} // namespace vorn::mox2::geom
