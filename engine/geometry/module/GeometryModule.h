#pragma once
// The geometry module: registers the null height map and null terrain, names
// the two geometry singletons (template manager, height map) and owns the
// three globals through which the engine reaches geometry. Also the small
// accessors of the active template and of the active object's geometry, and
// the text forms of a template pointer.

#include <cstdint>
#include <iosfwd>
#include <list>
#include <string>
#include <vector>

#include "core/module/ModuleBase.h"
#include "engine/geometry/faces/IGeometry.h"
#include "engine/geometry/faces/ITerrain.h"

namespace vorn::mox2 {
class ConsoleObject;
}

namespace vorn::mox2::geom {

class ISimpleGeom;
class ISimpleGeomTemplate;

// Filled by the class manager as the singletons "GeometryTemplateManager"
// and "HeightMap".
extern IGeometryTemplateManager* geometryTemplateManager;
extern IHeightMap* heightMap;
// The current base terrain; null until the first setTerrainBase.
extern ITerrain* terrainBase;

// Installs terrain as the base terrain, adding a reference of the slot's
// own; null installs a fresh null terrain. The slot is emptied before the
// terrain it replaces is released. Answers the installed terrain (null when
// no null terrain could be made).
ITerrain* setTerrainBase(ITerrain* terrain);
// For a terrain's destructor: empties the slot only while it still points
// at that terrain.
void forgetTerrainBase(const ITerrain* terrain);

// The world library lies above geometry; it registers how to reach the
// active object's component (componentId, interfaceId) when it starts.
// Until then every lookup answers null. Answers the hook it replaces.
using ActiveObjectComponentLookup = IBase* (*)(std::uint32_t componentId, std::uint32_t interfaceId);
ActiveObjectComponentLookup setActiveObjectComponentLookup(ActiveObjectComponentLookup lookup);

// Interface I of the active template, or null (no reference added).
template <typename I, std::uint32_t IID>
I* queryActiveGeometryTemplate()
{
    if (!geometryTemplateManager)
        return nullptr;
    IGeometryTemplate* active = geometryTemplateManager->getActive();
    return active ? static_cast<I*>(active->queryInterface(IID)) : nullptr;
}

IBase* findActiveObjectComponent(std::uint32_t componentId, std::uint32_t interfaceId);

// Interface I of the active object's geometry component, or null.
template <typename I, std::uint32_t IID>
I* queryActiveObjectGeometry()
{
    return static_cast<I*>(findActiveObjectComponent(IID_IGeometry, IID));
}

IGeometry* getGeometry();
ISimpleGeom* getSimpleGeom();
IScaleable* getScaleable();
ISimpleGeomTemplate* getSimpleGeomTemplate();

// A template pointer as text: its name, or "No geometry template".
std::ostream& operator<<(std::ostream& os, IGeometryTemplate* t);
// One word, looked up by the template manager (which may create a template
// for a "type:text" word). Without a word the pointer keeps its value.
std::istream& operator>>(std::istream& is, IGeometryTemplate*& t);

// The geometry module's console commands.
std::list<ConsoleObject*>& geometryConsoleObjects();
// Creates a template of the type name ("StandardMesh", ...) under name:
// null for an unknown type (the active template stays) or a taken name.
IGeometryTemplate* geometryTemplate_create(const std::string& typeName, const std::string& name);
// The active template's defining console lines, or the empty text.
std::string geometryTemplate_printScript();

class Module : public ModuleBase {
public:
    void getClassList(std::vector<ClassRegInfo>& list) override;
    void getSingletonList(std::vector<SingletonRegInfo>& list) override;
    bool init() override;
    bool close() override;
};

} // namespace vorn::mox2::geom
