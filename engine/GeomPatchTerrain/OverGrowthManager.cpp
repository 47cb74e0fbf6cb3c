/*
 * Splits the terrain into square patches, fills each with plants from a seed fixed by the patch's
 * place, and keeps the plants as world objects in a binary-tree culler. Accepted changes of view
 * distance or density drop the patches, and regeneratedPatches builds them again: budgets, then
 * plants imported from the scene, then generated ones, then objects and culler entries. The
 * patches own the plant objects while the culler and lastObject only point at them, so those two
 * are emptied before the patches are freed.
 */
#include "engine/GeomPatchTerrain/OverGrowthManager.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <strings.h>

#include "core/console/ConsoleObjects.h"
#include "core/math/FloatToInt.h"
#include "core/strings/StringUtils.h"
#include "engine/GeomPatchTerrain/UnderGrowthManager.h"
#include "engine/geometry/faces/GeometryIds.h"
#include "engine/geometry/module/GeometryModule.h"
#include "engine/geometry/faces/IGeometry.h"
#include "engine/world/faces/IObject.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/objects/ObjectFlags.h"
#include "engine/world/objects/ObjectPredicator.h"
#include "reflection/trees/TreeFiles.h"

namespace vorn::mox2::geom {

namespace {

// Patches a side of the terrain: every patch is kept and filled at once, so
// a view distance that makes them tiny would ask for billions.
constexpr double kMostPatchesPerSide = 1024.0;

// Orders names without regard to case, so in the set built by importSceneObjects "Pine" and "pine"
// are one entry and a lookup finds either spelling.
struct NoCaseLess {
    bool operator()(const std::string& a, const std::string& b) const { return strcasecmp(a.c_str(), b.c_str()) < 0; }
};

IGeometry* geometryOf(world::IObject* o)
{
    return static_cast<IGeometry*>(o->queryComponent(IID_IGeometry, IID_IGeometry));
}

// Folds a coordinate into a patch index from 0 to count - 1; count must not be 0. With size 50 and
// count 8, v = 450 gives 9 % 8 = 1.
int wrapIndex(float v, float size, int count)
{
    // An object's position may lie anywhere: held in the int range first.
    int i = clampedInt<int>(v / size) % count;
    // The remainder of a negative number is negative in C++: v = -100 with size 50 and count 8
    // gives -2, which becomes 6.
    return i < 0 ? i + count : i;
}

} // namespace

// Gives up the patch's hold on its plants. A null object is a plant whose object was not made, or
// an imported one whose scene object was destroyed.
OverGrowthManager::ScenePatch::~ScenePatch()
{
    for (GenInfo& g : plants)
        if (g.object)
            g.object->release();
}

OverGrowthManager::OverGrowthManager()
{
    keepGeomInfosWithoutGeometry = true;
    patchesPerSide = 10;
    viewDistance = 500.0f;
    materialMapFilename = "level/growth/overGrowthMap";
}

OverGrowthManager::~OverGrowthManager()
{
    // Both hold plain addresses of plants, so they are emptied before the patches release the
    // objects. The call is qualified because this class overrides clear with an empty body.
    lastObject = nullptr;
    BinTreeCuller::clear();
    scenePatches.reset();
}

void OverGrowthManager::init()
{
    GrowthManager::init();
    loadWrapTree("StandardMesh/overGrowthGeometries.wst", true);
    // Set after the base init and the tree load, so whatever those leave in the two fields is
    // replaced. Growing comes last because it needs the materials and patch sizes.
    fadeRange = 0.0f;
    closeToGroundFadeAlpha = 1.0f;
    regeneratedPatches();
}

void OverGrowthManager::setViewDistance(float v)
{
    // 0 or less would make patches of no size and counts without bound.
    if (!(v > 0.0f))
        return;
    // The longer side is tested, as it takes the most patches. With patchesPerSide 10 the divisor
    // is 10 / 2 - 1 = 4, so a terrain 2048 long accepts a distance of 8 (patches of 2, 1024 a
    // side) and refuses anything smaller. A refusal leaves the present patches and settings
    // untouched.
    const double side = std::max(terrainSizeX, terrainSizeZ);
    if (side / (static_cast<double>(v) / (patchesPerSide / 2 - 1)) > kMostPatchesPerSide) {
        consoleWarning(formatString("overGrowth.viewDistance %g refused: the terrain would take more than %g "
                                    "patches a side",
                                    static_cast<double>(v), kMostPatchesPerSide));
        return;
    }
    // Has to run before the sizes change: getPatch computes its index from patchCountX, so the old
    // patches can only be walked with the old counts.
    exportSceneObjects();
    GrowthManager::setViewDistance(v);
    const std::uint32_t m = std::min(terrainSizeX, terrainSizeZ);
    if (m == 0)
        return;
    // Patches are widened until a whole number fits the shorter side. With m = 1000 and patchSize
    // 300, floor(3.33) = 3 and the size becomes 333.33; a longer side of 2000 then takes 6.
    const float divisor = static_cast<float>(std::floor(static_cast<double>(m) / patchSize));
    if (divisor < 1.0f) {
        // Patches wider than the terrain: none fits, so there are none.
        patchCountX = 0;
        patchCountZ = 0;
        return;
    }
    patchSize = static_cast<float>(m) / divisor;
    // Adding 0.5 rounds to the nearest count, so a quotient such as 2.9999 from float division
    // does not lose a patch.
    patchCountX = static_cast<std::int32_t>(static_cast<float>(terrainSizeX) / patchSize + 0.5f);
    patchCountZ = static_cast<std::int32_t>(static_cast<float>(terrainSizeZ) / patchSize + 0.5f);
}

void OverGrowthManager::setDensityScale(float v)
{
    // Puts imported plants back and drops all patches; the new density counts once
    // regeneratedPatches computes the vertex budgets again.
    exportSceneObjects();
    GrowthManager::setDensityScale(v);
}

void OverGrowthManager::regeneratedPatches()
{
    // Returns earlier imported plants to the scene first, so the import below can find them again
    // and no old culler entry outlives its patch.
    exportSceneObjects();
    if (patchCountX <= 0 || patchCountZ <= 0) {
        patchesDirty = true;
        return;
    }
    const std::size_t count = static_cast<std::size_t>(patchCountX) * static_cast<std::size_t>(patchCountZ);
    scenePatches = std::make_unique<ScenePatch[]>(count);
    for (int z = 0; z < patchCountZ; ++z)
        for (int x = 0; x < patchCountX; ++x) {
            ScenePatch* p = getPatch(x, z);
            p->origin = Vec3(static_cast<float>(x) * patchSize, 0.0f, static_cast<float>(z) * patchSize);
            // The origin is the patch's low corner, but its height is sampled at the patch centre;
            // without a terrain it stays 0.
            if (terrainBase)
                p->origin.y = terrainBase->getHeight(p->origin.x + patchSize * 0.5f, p->origin.z + patchSize * 0.5f);
            // Density scales only the vertex budget: 0.5 gives 1024 vertices, while the index
            // budget stays 8192.
            p->vertexBudget = static_cast<std::int32_t>(densityScale * 2048.0f);
            p->indexBudget = 8192;
            p->importedCount = 0;
        }
    // Import goes before generation because it spends part of each patch's budget, leaving the
    // remainder for generated plants, and because exportSceneObjects expects imported plants at
    // the front of the list.
    if (importSceneObjectsEnabled)
        importSceneObjects();
    generateVirtualObjects();
    for (int z = 0; z < patchCountZ; ++z)
        for (int x = 0; x < patchCountX; ++x)
            for (GenInfo& g : getPatch(x, z)->plants) {
                // Imported plants arrive here without an object too, as their scene objects were
                // destroyed, so both kinds are made the same way.
                if (!g.object)
                    g.object = createObject(geomInfos[static_cast<std::size_t>(g.geomInfoIndex)].second, g, false);
                if (!g.object)
                    continue;
                // Ends up as the last plant made in the last filled patch; representativePasses
                // tests filters on it.
                lastObject = g.object;
                // Stale culling values are refreshed before the position and radius are read for
                // the culler entry.
                if (g.object->m_flags & world::OF_CULL_PARAMS_STALE)
                    g.object->updateCullParams();
                // Qualified to reach the real insertion, since this class's override with the same
                // parameters does nothing and returns 0. The entry id is the object's address.
                BinTreeCuller::createObject(g.object->getAbsolutePosition(), g.object->getBoundingRadius(),
                                            reinterpret_cast<world::CullerEntryId>(g.object));
            }
    patchesDirty = true;
}

void OverGrowthManager::generateVirtualObjects()
{
    if (!scenePatches)
        return;
    for (int z = 0; z < patchCountZ; ++z)
        for (int x = 0; x < patchCountX; ++x) {
            ScenePatch* p = getPatch(x, z);
            // The seed depends only on the patch's place, so a patch draws the same numbers
            // whatever order the patches are filled in. Patch x = 2, z = 1 gets 4711 + 23 + 26 =
            // 4760.
            random.mState = static_cast<std::int32_t>(
                (static_cast<std::int64_t>(z) * 4711 + 23 + static_cast<std::int64_t>(x) * 13) & 0x7FFFFFFF);
            generatePatchInfo(p->vertexBudget, p->indexBudget, p->origin, p->plants);
        }
}

// Takes over scene objects that look like plants: a first pass sorts them into patches, a second
// keeps as many as each budget allows and destroys their scene objects.
void OverGrowthManager::importSceneObjects()
{
    if (!scenePatches || !world::objectManager)
        return;
    const bool savedEnable = cullerGlobalEnable;
    // Makes answers() false, so this culler adds nothing to queries while the scene is read; the
    // saved value is put back at the end, and no return lies between.
    cullerGlobalEnable = false;

    std::set<std::string, NoCaseLess> names;
    // The types of the last material serve as the list of importable names, so materials must not
    // be empty here.
    for (const Type* t : materials.back()->types)
        names.insert(t->geometryName);

    world::ObjectVector all;
    world::objectManager->getAllObjectsFromGrid(all);
    for (world::IObject* o : all) {
        IGeometry* g = geometryOf(o);
        if (!g || !g->queryInterface(IID_IStandardMesh))
            continue;
        IGeometryTemplate* t = g->getTemplate();
        if (!t || !names.count(t->getName()))
            continue;
        const Vec3 position = o->getAbsolutePosition();
        // An object beyond the terrain is folded into a patch on it, but its transformation keeps
        // the real position.
        ScenePatch* p = getPatch(wrapIndex(position.x, patchSize, patchCountX),
                                 wrapIndex(position.z, patchSize, patchCountZ));
        GenInfo info;
        info.geomInfoIndex = getGeomInfoInx(pairName(t->getName(), '2'));
        if (info.geomInfoIndex < 0)
            continue;
        info.transformation = o->getAbsoluteTransformation();
        // Resets the fourth column to 0, 0, 0, 1, leaving a plain affine matrix.
        for (int r = 0; r < 3; ++r)
            info.transformation.m[r][3] = 0.0f;
        info.transformation.m[3][3] = 1.0f;
        auto* scaleable = static_cast<IScaleable*>(g->queryInterface(IID_IScaleable));
        info.scale = scaleable ? scaleable->getScale() : Vec3(1.0f, 1.0f, 1.0f);
        info.radius = g->getRadius() * info.scale.y;
        info.minDistToEquals = info.radius;
        info.minDistToOthers = info.radius;
        info.isGenerated = false;
        info.object = o;
        p->plants.push_back(info);
    }

    for (int z = 0; z < patchCountZ; ++z)
        for (int x = 0; x < patchCountX; ++x) {
            ScenePatch* p = getPatch(x, z);
            std::size_t kept = 0;
            for (; kept < p->plants.size(); ++kept) {
                GenInfo& g = p->plants[kept];
                const GeomInfo& c = geomInfos[static_cast<std::size_t>(g.geomInfoIndex)].first;
                // The first plant that does not fit ends the patch, even if a later one is
                // smaller. With 2048 vertices and plants of 600, three fit and leave 248, provided
                // the indexes suffice.
                if (p->vertexBudget - c.vertexCount < 0 || p->indexBudget - c.indexCount < 0)
                    break;
                p->vertexBudget -= c.vertexCount;
                p->indexBudget -= c.indexCount;
                g.object->destroy();
                g.object = nullptr;
            }
            // The rest stay in the scene as they are.
            for (std::size_t i = kept; i < p->plants.size(); ++i)
                p->plants[i].object = nullptr;
            p->plants.resize(kept);
            // Marks the front part of the list that exportSceneObjects turns back into scene
            // objects.
            p->importedCount = static_cast<std::int32_t>(kept);
        }
    cullerGlobalEnable = savedEnable;
}

// Makes each imported plant again as a scene object, then drops every patch; generated plants
// simply vanish. Without patches it does nothing, so repeated calls are harmless.
void OverGrowthManager::exportSceneObjects()
{
    if (!scenePatches)
        return;
    for (int z = 0; z < patchCountZ; ++z)
        for (int x = 0; x < patchCountX; ++x) {
            ScenePatch* p = getPatch(x, z);
            for (std::int32_t i = 0; i < p->importedCount && i < static_cast<std::int32_t>(p->plants.size()); ++i) {
                const GenInfo& plant = p->plants[static_cast<std::size_t>(i)];
                // The world owns the object made again.
                if (world::IObject* o =
                        createObject(geomInfos[static_cast<std::size_t>(plant.geomInfoIndex)].second, plant, true))
                    o->updateFlags(world::OF_SAVEABLE, 0);
            }
        }
    lastObject = nullptr;
    BinTreeCuller::clear();
    scenePatches.reset();
    patchesDirty = true;
}

// Makes one object from the pair entry's template and gives it the plant's transformation and
// scale. Returns null without a template or when creation fails. For a plant the caller stores the
// pointer in its GenInfo, and the patch releases it.
world::IObject* OverGrowthManager::createObject(const GeomInfo& geomInfo, const GenInfo& plant, bool asSceneObject)
{
    world::IObjectTemplate* t = geomInfo.objectTemplate;
    if (!t)
        return nullptr;
    // The template is shared, so the flag change covers only creation and init. It is undone
    // before the null check below, so a failed creation does not leave the template altered.
    if (!asSceneObject)
        t->updateFlags(2, 0);
    world::IObject* object = t->createObject();
    if (object)
        object->init();
    if (!asSceneObject)
        t->updateFlags(0, 2);
    if (!object)
        return nullptr;
    object->setAbsoluteTransformation(plant.transformation);
    object->updateComponents();
    if (IGeometry* g = geometryOf(object))
        if (auto* scaleable = static_cast<IScaleable*>(g->queryInterface(IID_IScaleable)))
            scaleable->setScale(plant.scale);
    // The object manager lights objects once its intensity pass exists.
    return object;
}

// Without any plant there is nothing to test and the answer is true. Once plants exist, a null
// filter gives false, so a query without a filter gets no plants.
bool OverGrowthManager::representativePasses(world::ObjectPredicator* filter) const
{
    if (!lastObject)
        return true;
    return filter && filter->predicate(lastObject);
}

void OverGrowthManager::getAllObjects(std::vector<world::CullerEntryId>& ids)
{
    if (answers(cullerAllEnable))
        BinTreeCuller::getAllObjects(ids);
}

void OverGrowthManager::getObjects(const Vec3& start, const Vec3& segment,
                                   std::vector<std::pair<float, world::IObject*>>& hits)
{
    if (answers(cullerRayEnable))
        BinTreeCuller::getObjects(start, segment, hits);
}

void OverGrowthManager::getObjects(const Vec3& centre, float radius, std::vector<world::CullerEntryId>& ids,
                                   world::ObjectPredicator* filter)
{
    // The filter has been judged once on lastObject, so null is passed on and the tree does not
    // test each plant.
    if (answers(cullerRadiusEnable) && representativePasses(filter))
        BinTreeCuller::appendGetObjects(centre, radius, ids, nullptr);
}

void OverGrowthManager::getObjects(const Frustum& frustum, std::vector<world::CullerEntryId>& ids,
                                   std::vector<world::CullerEntryId>& partialIds, world::ObjectPredicator* filter)
{
    // cullerFrustumEnable starts out false, so frustum queries get no plants until it is switched
    // on.
    if (answers(cullerFrustumEnable) && representativePasses(filter))
        BinTreeCuller::getObjects(frustum, ids, partialIds, nullptr);
}

void createVegetationManagers()
{
    if (!underGrowthManager)
        underGrowthManager = new UnderGrowthManager();
    if (!overGrowthManager) {
        overGrowthManager = new OverGrowthManager();
        // The handover happens only in the call that creates the manager, so the object manager
        // must exist by then; a later call finds the pointer set and skips this.
        if (auto* impl = world::objectManager ? static_cast<world::IObjectManagerForImpl*>(
                                                    world::objectManager->queryInterface(world::IID_IObjectManagerForImpl))
                                              : nullptr)
            impl->setOverGrowthCuller(overGrowthManager);
    }
}

} // namespace vorn::mox2::geom
