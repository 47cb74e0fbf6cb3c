// The geometry console commands of level and mod scripts, one declaration
// each, in registration order: the geometry module's "GeometryTemplate" and
// "Object" groups (myList), then the base module's "GeometryTemplate",
// "Object" and "ParticleSystem" groups (geomBaseList). Every command needs
// full access; each is active only while its target exists.
#include <cstdint>
#include <istream>
#include <ostream>
#include <sstream>
#include <string>

#include "core/classes/ClassManager.h"
#include "core/console/ConsoleClass.h"
#include "engine/geometry/module/BaseModule.h"
#include "engine/geometry/module/GeometryModule.h"
#include "engine/geometry/faces/ISimpleGeom.h"
#include "engine/geometry/faces/IStandardMesh.h"
#include "engine/geometry/particles/ParticleSystem.h"
#include "io/streams/MemStream.h"

namespace vorn::mox2 {

// "IGeometryTemplate*": one word looked up by the template manager; written
// as the template's name or "No geometry template".
template <>
struct ConsoleValue<geom::IGeometryTemplate*> {
    // A ConsoleValue specialisation gives a type's console name and its conversion from and to
    // text. In the three here, read leaves out untouched when it returns false.
    static constexpr const char* typeName = "IGeometryTemplate*";
    static bool read(const std::string& text, geom::IGeometryTemplate*& out)
    {
        std::istringstream in(text);
        geom::IGeometryTemplate* value = nullptr;
        // Read into a local first, so a failed lookup cannot disturb the caller's pointer.
        if (!geom::operator>>(in, value))
            return false;
        out = value;
        return true;
    }
    // The qualified call picks the geometry operator; the standard stream's own output of a
    // pointer would print an address.
    static void write(std::ostream& out, geom::IGeometryTemplate* value) { geom::operator<<(out, value); }
};

// "SimpleGeomType": one word ("Box", "Plane", anything else a sphere).
template <>
struct ConsoleValue<geom::SimpleGeomType> {
    static constexpr const char* typeName = "SimpleGeomType";
    static bool read(const std::string& text, geom::SimpleGeomType& out)
    {
        // The word is cut out first, so only blank text is refused and anything after the word is
        // ignored: "Box 3" reads as Box. The second extraction needs no check, since an unknown
        // word still means a shape.
        std::istringstream in(text);
        std::string word;
        if (!(in >> word))
            return false;
        std::istringstream one(word);
        geom::operator>>(one, out);
        return true;
    }
    static void write(std::ostream& out, geom::SimpleGeomType value) { geom::operator<<(out, value); }
};

// "BaseVector2<uint>": two unsigned numbers with one separator (40/40),
// read component by component as the float vectors are.
template <>
struct ConsoleValue<BaseVector2<unsigned int>> {
    static constexpr const char* typeName = "BaseVector2<uint>";
    static bool read(const std::string& text, BaseVector2<unsigned int>& out)
    {
        std::istringstream in(text);
        unsigned long a = 0;
        // unsigned long has 64 bits on some platforms, so the limit is tested before the narrowing
        // casts below.
        if (!(in >> a) || a > 0xFFFFFFFFul)
            return false;
        // The first number stands in for the second: "40/30" gives 40 and 30, "40" alone gives 40
        // and 40. A second number that is missing or too large leaves that copy in place instead
        // of failing the read.
        unsigned long b = a;
        char separator = 0;
        if (in >> separator) {
            unsigned long second = 0;
            if (in >> second && second <= 0xFFFFFFFFul)
                b = second;
        }
        out.x = static_cast<unsigned int>(a);
        out.y = static_cast<unsigned int>(b);
        return true;
    }
    // Writes the form that read accepts, so 40/30 survives being written and read again.
    static void write(std::ostream& out, const BaseVector2<unsigned int>& value) { out << value.x << '/' << value.y; }
};

} // namespace vorn::mox2

namespace vorn::mox2::geom {

namespace {

using enum vorn::mox2::ConsoleName;
using Uint = ConsoleAs<unsigned int, "uint">;
using CVec3 = ConsoleAs<Vec3, "Vec3">;
using TemplatePtr = IGeometryTemplate*;

// The io library's face of objects that write their own defining console
// lines; no geometry template offers it.
inline constexpr unsigned int IID_IConsoleSaveable = 0x3709A4FF;
// The id and this class belong together: geometryTemplate_printScript casts what queryInterface
// returns for the id to this type.
class IConsoleSaveable : public IBase {
public:
    virtual bool saveConsole(io::IStream* stream) = 0;
};

std::list<ConsoleObject*>& myList()
{
    return geometryConsoleObjects();
}

std::list<ConsoleObject*>& geomBaseList()
{
    // The call builds the list on first use, so it exists however early the command objects below
    // are constructed.
    return geomBaseConsoleObjects();
}

TemplatePtr createByTypeName(std::string typeName, std::string name)
{
    // Takes its strings by value to match the signature named in cmdCreate; the work is done in
    // geometryTemplate_create, which lies outside the unnamed namespace.
    return geometryTemplate_create(typeName, name);
}

std::string printScript()
{
    return geometryTemplate_printScript();
}

// Targets: the active template or the active object's geometry seen
// through one face.
IGeometryTemplateManager* manager()
{
    // Commands are given functions like this one instead of a pointer, because they are
    // constructed during static initialisation and the manager, template or object they act on can
    // change later.
    return geometryTemplateManager;
}
IAnimatedMeshTemplate* animatedTemplate()
{
    // Asks the active template for one interface, so a command built on it depends on the kind of
    // template and not merely on one being active.
    return queryActiveGeometryTemplate<IAnimatedMeshTemplate, IID_IAnimatedMeshTemplate>();
}
IStandardMeshTemplate* meshTemplate()
{
    return queryActiveGeometryTemplate<IStandardMeshTemplate, IID_IStandardMeshTemplate>();
}
IStandardMesh* objectMesh()
{
    // Starts from the active object instead of the active template, so geometry.reload goes to the
    // mesh of that object.
    return queryActiveObjectGeometry<IStandardMesh, IID_IStandardMesh>();
}

void setLodRange(int lod0, float distance0, int lod1, float distance1, int lod2, float distance2)
{
    // The target is looked up once and takes all three pairs: 0 20 1 50 2 100 sets level 0 to 20,
    // level 1 to 50 and level 2 to 100. Without a mesh template the call does nothing.
    if (IStandardMeshTemplate* t = meshTemplate()) {
        t->setLodDistance(static_cast<unsigned>(lod0), distance0);
        t->setLodDistance(static_cast<unsigned>(lod1), distance1);
        t->setLodDistance(static_cast<unsigned>(lod2), distance2);
    }
}

// ---- Geometry module

SetConsoleClassDefaults GeometryTemplatefullAccessSetConsoleClassDefaults("GeometryTemplate", fullAccess);
// The commands carry no class name of their own; it comes from the defaults object constructed
// before them. Objects in one source file are constructed in the order of their definitions, so
// moving a command past another defaults object would change its class and access.
ConsoleMethod<TemplatePtr(std::string, std::string), createByTypeName> cmdCreate{myList(), Static, "create"};
ConsoleMethod<std::string(), printScript> cmdPrintScript{myList(), Static, "printScript"};
// create and printScript name free functions and need no target; deleteAll and active name manager
// methods plus the function that finds the manager.
ConsoleMethod<void(), &IGeometryTemplateManager::deleteAll, manager> cmdDeleteAll{myList(), Dynamic, "deleteAll"};
ConsoleProperty<TemplatePtr, &IGeometryTemplateManager::getActive, &IGeometryTemplateManager::setActive, manager>
    cmdActive{myList(), Dynamic, "active"};

// From here on the class is Object. The dot in "geometry.template" is part of the command's name.
SetConsoleClassDefaults ObjectfullAccessSetConsoleClassDefaults("Object", fullAccess);
ConsoleReadOnly<TemplatePtr, &IGeometry::getTemplate, getGeometry> cmdGeometryTemplate{myList(), Dynamic,
                                                                                       "geometry.template"};

// ---- Base module

SetConsoleClassDefaults GeometryTemplatefullAccessSetConsoleClassDefaults2("GeometryTemplate", fullAccess);
// The defaults were last set to Object, so the line above switches back to GeometryTemplate before
// the base module's commands begin.
ConsoleMethod<void(std::string), &IAnimatedMeshTemplate::setSkin, animatedTemplate> cmdSetSkin{geomBaseList(),
                                                                                            Dynamic, "setSkin"};
// Script text passes through ConsoleValue<SimpleGeomType> in both directions.
ConsoleProperty<SimpleGeomType, &ISimpleGeomTemplate::getType, &ISimpleGeomTemplate::setType, getSimpleGeomTemplate>
    cmdType{geomBaseList(), Dynamic, "type"};
ConsoleProperty<CVec3, &ISimpleGeomTemplate::getColor, &ISimpleGeomTemplate::setColor, getSimpleGeomTemplate>
    cmdColor{geomBaseList(), Dynamic, "color"};
ConsoleProperty<Tesselation, &ISimpleGeomTemplate::getTesselation, &ISimpleGeomTemplate::setTesselation,
                getSimpleGeomTemplate>
    cmdTesselation{geomBaseList(), Dynamic, "tesselation"};
ConsoleMethod<void(), &ISimpleGeomTemplate::reloadShader, getSimpleGeomTemplate> cmdReloadShader{
    geomBaseList(), Dynamic, "reloadShader"};
ConsoleReadOnly<Uint, &IStandardMeshTemplate::getLodCount, meshTemplate> cmdLods{geomBaseList(), Dynamic, "lods"};
// No target function is named here, as setLodRange finds the mesh template itself.
ConsoleMethod<void(int, float, int, float, int, float), setLodRange> cmdSetLodRange{geomBaseList(), Dynamic,
                                                                                   "setLodRange"};
// Sets one level where setLodRange sets three; both end in IStandardMeshTemplate::setLodDistance,
// so a change there affects both commands.
ConsoleMethod<void(Uint, float), &IStandardMeshTemplate::setLodDistance, meshTemplate> cmdSetLodDistance{
    geomBaseList(), Dynamic, "setLodDistance"};
ConsoleMethod<float(Uint), &IStandardMeshTemplate::getLodDistance, meshTemplate> cmdGetLodDistance{
    geomBaseList(), Dynamic, "getLodDistance"};

SetConsoleClassDefaults ObjectfullAccessSetConsoleClassDefaults2("Object", fullAccess);
ConsoleMethod<void(), &IStandardMesh::reload, objectMesh> cmdGeometryReload{geomBaseList(), Dynamic,
                                                                          "geometry.reload"};
// Counterparts of the template commands type, color and tesselation, with getSimpleGeom in place
// of getSimpleGeomTemplate: they change the object's geometry through ISimpleGeom and leave the
// template's setters alone.
ConsoleProperty<SimpleGeomType, &ISimpleGeom::getType, &ISimpleGeom::setType, getSimpleGeom> cmdGeometryType{
    geomBaseList(), Dynamic, "geometry.type"};
ConsoleProperty<CVec3, &ISimpleGeom::getColor, &ISimpleGeom::setColor, getSimpleGeom> cmdGeometryColor{
    geomBaseList(), Dynamic, "geometry.color"};
ConsoleProperty<Tesselation, &ISimpleGeom::getTesselation, &ISimpleGeom::setTesselation, getSimpleGeom>
    cmdGeometryTesselation{geomBaseList(), Dynamic, "geometry.tesselation"};
// The target is found as IScaleable and not as ISimpleGeom, so the command is not tied to simple
// shapes.
ConsoleProperty<CVec3, &IScaleable::getScale, &IScaleable::setScale, getScaleable> cmdGeometryScale{
    geomBaseList(), Dynamic, "geometry.scale"};

SetConsoleClassDefaults ParticleSystemfullAccessSetConsoleClassDefaults("ParticleSystem", fullAccess);
// Names the variable itself in place of a getter, a setter and a target function.
ConsoleProperty<float, &ParticleSystem::m_cullFactorScale> cmdCullFactorScale{geomBaseList(), Dynamic,
                                                                              "cullFactorScale"};

SetConsoleClassDefaults StandardMeshfullAccessSetConsoleClassDefaults("StandardMesh", fullAccess);
SetConsoleClassDefaults RendererendUserAccessSetConsoleClassDefaults("Renderer", endUserAccess);

} // namespace

// The class is looked up by name, the fixed prefix followed by typeName, and the id found goes to
// the manager with the new template's name. Without a manager, or for a type the class manager
// does not know, the result is null.
IGeometryTemplate* geometryTemplate_create(const std::string& typeName, const std::string& name)
{
    unsigned int classId = 0;
    if (!geometryTemplateManager || !classManager->getClassID(GEOMETRY_TEMPLATE_CLASS_PREFIX + typeName, classId))
        return nullptr;
    return geometryTemplateManager->createTemplate(classId, name);
}

// Gives an empty string when there is no active template, when the template lacks the saving
// interface, when no stream can be created, or when nothing was written.
std::string geometryTemplate_printScript()
{
    IGeometryTemplate* active = geometryTemplateManager ? geometryTemplateManager->getActive() : nullptr;
    auto* saveable = active ? static_cast<IConsoleSaveable*>(active->queryInterface(IID_IConsoleSaveable)) : nullptr;
    if (!saveable)
        return {};
    auto* stream = static_cast<io::IMemStream*>(classManager->createInstance(io::CID_MemStream, io::IID_IMemStream,
                                                                             nullptr));
    if (!stream)
        return {};
    std::string text;
    saveable->saveConsole(stream);
    // The bytes belong to the stream, so they are copied into text before the release below. The
    // explicit size is needed because the buffer is not assumed to end in a zero.
    if (const unsigned size = stream->getSize(); size > 0)
        text.assign(static_cast<const char*>(stream->getPtr()), size);
    // Balances createInstance. The early returns above need no release, as no stream exists at
    // either point.
    stream->release();
    return text;
}

} // namespace vorn::mox2::geom
