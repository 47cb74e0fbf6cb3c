/*
 * Holds the geometry globals and the routes by which other code reaches them. init and close hand
 * one shared list of console objects to the main console and take it back, while getClassList and
 * getSingletonList name the classes and the singleton pointers of the module. setTerrainBase and
 * forgetTerrainBase keep the terrain slot consistent as terrains come and go. The getters for the
 * active object's geometry go through one replaceable lookup hook and answer null until it is set.
 */
#include "engine/geometry/module/GeometryModule.h"

#include <istream>
#include <ostream>
#include <string>

#include "core/classes/ClassFactory.h"
#include "core/classes/ClassManager.h"
#include "core/console/ConsoleObjects.h"
#include "engine/geometry/module/GeomWrappers.h"
#include "engine/geometry/faces/ISimpleGeom.h"
#include "engine/geometry/terrain/NullTerrain.h"

namespace vorn::mox2::geom {

IGeometryTemplateManager* geometryTemplateManager = nullptr;
IHeightMap* heightMap = nullptr;
ITerrain* terrainBase = nullptr;

namespace {

ActiveObjectComponentLookup g_activeObjectLookup = nullptr;

} // namespace

ITerrain* setTerrainBase(ITerrain* terrain)
{
    // Installing the current terrain again returns early, so the slot keeps one reference however
    // often the call is repeated.
    if (terrain && terrain == terrainBase)
        return terrain;
    // The slot's own reference is taken before anything is released, so a
    // terrain handed in by its last other holder survives the swap.
    if (terrain)
        terrain->addRef();
    // The slot is emptied first: if this release destroys the old terrain and its destructor calls
    // forgetTerrainBase, that call finds nothing to clear.
    if (ITerrain* old = terrainBase) {
        terrainBase = nullptr;
        old->release();
    }
    // createInstance hands over a reference, which becomes the slot's own, so no addRef follows
    // here.
    if (!terrain)
        terrain = static_cast<ITerrain*>(classManager->createInstance(CID_NullTerrain, IID_ITerrain, nullptr));
    terrainBase = terrain;
    return terrain;
}

void forgetTerrainBase(const ITerrain* terrain)
{
    // A terrain that has already been replaced must not clear the slot of its successor.
    if (terrainBase == terrain)
        terrainBase = nullptr;
}

ActiveObjectComponentLookup setActiveObjectComponentLookup(ActiveObjectComponentLookup lookup)
{
    ActiveObjectComponentLookup previous = g_activeObjectLookup;
    g_activeObjectLookup = lookup;
    return previous;
}

IBase* findActiveObjectComponent(std::uint32_t componentId, std::uint32_t interfaceId)
{
    return g_activeObjectLookup ? g_activeObjectLookup(componentId, interfaceId) : nullptr;
}

IGeometry* getGeometry()
{
    return queryActiveObjectGeometry<IGeometry, IID_IGeometry>();
}

ISimpleGeom* getSimpleGeom()
{
    return queryActiveObjectGeometry<ISimpleGeom, IID_ISimpleGeom>();
}

IScaleable* getScaleable()
{
    return queryActiveObjectGeometry<IScaleable, IID_IScaleable>();
}

ISimpleGeomTemplate* getSimpleGeomTemplate()
{
    return queryActiveGeometryTemplate<ISimpleGeomTemplate, IID_ISimpleGeomTemplate>();
}

std::ostream& operator<<(std::ostream& os, IGeometryTemplate* t)
{
    if (t)
        return os << t->getName();
    return os << "No geometry template";
}

std::istream& operator>>(std::istream& is, IGeometryTemplate*& t)
{
    std::string word;
    // With a word but no manager t becomes null; a failed read leaves t untouched.
    if (is >> word)
        t = geometryTemplateManager ? geometryTemplateManager->getTemplate(word) : nullptr;
    return is;
}

std::list<ConsoleObject*>& geometryConsoleObjects()
{
    // Built on first use, so code that runs during static initialisation can add to it whatever
    // the order of the source files.
    static std::list<ConsoleObject*> list;
    return list;
}

void Module::getClassList(std::vector<ClassRegInfo>& list)
{
    list.push_back({CID_NullHeightMap, CLASSNAME_NullHeightMap, &ClassFactory<NullHeightMap>::create});
    list.push_back({CID_NullTerrain, CLASSNAME_NullTerrain, &ClassFactory<NullTerrain>::create});
}

void Module::getSingletonList(std::vector<SingletonRegInfo>& list)
{
    list.push_back(makeSingletonRegInfo("GeometryTemplateManager", &geometryTemplateManager,
                                        IID_IGeometryTemplateManager, CID_GeometryTemplateManager));
    // The driver sets the real height map's class before the singletons are made.
    list.push_back(makeSingletonRegInfo("HeightMap", &heightMap, IID_IHeightMap, CID_NullHeightMap));
}

bool Module::init()
{
    addGeomWrappers();
    addGeomUnderGrowthWrappersIfPresent();
    mainConsoleObjects().registerConsoleObjects(geometryConsoleObjects());
    return true;
}

bool Module::close()
{
    mainConsoleObjects().unregisterConsoleObjects(geometryConsoleObjects());
    return true;
}

} // namespace vorn::mox2::geom
