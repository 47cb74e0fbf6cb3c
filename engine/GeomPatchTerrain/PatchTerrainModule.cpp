/*
 * Looks up the active terrain template, the base terrain and its two water surfaces afresh on each
 * call, so no pointer is cached here. The console commands take these lookups as their target
 * finders, and the module registers the command list on init and takes the same list out on close.
 */
#include "engine/GeomPatchTerrain/PatchTerrainModule.h"

#include "core/console/ConsoleObjects.h"
#include "engine/GeomPatchTerrain/GeomUnderGrowthWrappers.h"
#include "engine/GeomPatchTerrain/PatchTerrainTemplate.h"
#include "engine/geometry/module/GeometryModule.h"

namespace vorn::mox2::geom {

ITerrainTemplate* getPatchTerrainTemplate()
{
    return queryActiveGeometryTemplate<ITerrainTemplate, IID_ITerrainTemplate>();
}

PatchTerrainTemplate* getRealPatchTerrainTemplate()
{
    ITerrainTemplate* t = getPatchTerrainTemplate();
    // static_cast checks nothing at run time, so the class ID is compared first; a template of
    // another class gives null.
    return t && t->getClassID() == CID_PatchTerrainTemplate ? static_cast<PatchTerrainTemplate*>(t) : nullptr;
}

void* getPatchShaderBuilder()
{
    return nullptr;
}

ITerrain* getTerrain()
{
    return terrainBase ? static_cast<ITerrain*>(terrainBase->queryInterface(IID_ITerrain)) : nullptr;
}

WaterPatch* getWater()
{
    ITerrain* terrain = getTerrain();
    return terrain ? terrain->getWaterPatches() : nullptr;
}

WaterPatch* getWaterBelow()
{
    ITerrain* terrain = getTerrain();
    return terrain ? terrain->getWaterBelowPatches() : nullptr;
}

std::list<ConsoleObject*>& geomPatchTerrainList()
{
    // Built on the first call, so command objects in other source files can join the list during
    // static initialisation, whatever order those files are initialised in.
    static std::list<ConsoleObject*> list;
    return list;
}

void PatchTerrainModule::getClassList(std::vector<ClassRegInfo>& list)
{
    list.push_back({CID_PatchTerrainTemplate, CLASSNAME_PatchTerrainTemplate, &PatchTerrainTemplate::create});
}

bool PatchTerrainModule::init()
{
    addGeomPatchTerrainWrappers();
    mainConsoleObjects().registerConsoleObjects(geomPatchTerrainList());
    return true;
}

bool PatchTerrainModule::close()
{
    mainConsoleObjects().unregisterConsoleObjects(geomPatchTerrainList());
    return true;
}

} // namespace vorn::mox2::geom
