// The object editing commands: "Object" (14) and "ObjectTemplate" (8),
// static group names, full access, always active. A left-out object or
// template is the active one. Objects and templates are read and written
// in the world's text form (a name, "id" and the id, "NoObject").
#include "core/console/ConsoleClass.h"
#include "core/math/Vec.h"
#include "engine/tools/ObjectAdmin.h"
#include "engine/tools/ObjectModule.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/module/WorldConsoleValues.h"
#include "io/files/PathCheck.h"

namespace vorn::mox2::tool {

// Exposes the object editing service to the console as two groups of commands. A console call
// reaches a command object at the end of the file, which converts the arguments and runs a small
// free function; that function forwards to the shared objectTemplateAdm, while the two active
// getters ask the world managers directly. Constructing the command objects during static
// initialization passes them this list, so it lives inside a function: it is built on first use
// and already exists when the first command is constructed. The order of those definitions
// matters, because the group setters stand between them.
std::list<ConsoleObject*>& objectModuleList()
{
    static std::list<ConsoleObject*> list;
    return list;
}

namespace {

using ObjectArg = ConsoleAs<world::IObject*, "world::IObject*">;
using TemplateArg = ConsoleAs<const world::IObjectTemplate*, "const world::IObjectTemplate*">;
using Vec3Arg = ConsoleAs<Vec3, "Vec3">;
using NoText = ConsoleAs<void, "std::string">;

// Serves both as the read side of the "active" property and as the default argument of the object
// commands. They receive the function itself, not its result, because the commands are constructed
// before there is an active object to name. Without a manager the answer is null.
IObject* activeObject()
{
    return world::objectManager ? world::objectManager->getActiveObject() : nullptr;
}

const IObjectTemplate* activeTemplate()
{
    return world::objectTemplateManager ? world::objectTemplateManager->getActiveObjectTemplate() : nullptr;
}

// The commands take their target as a template argument, so each needs one plain function; this
// one also picks the three-argument overload of createObject.
IObject* create(const IObjectTemplate* t, Vec3 position, Vec3 rotation)
{
    return objectTemplateAdm.createObject(t, position, rotation);
}
// Drops the bool of setActiveObject, so the console gets no sign of whether the change took
// effect.
void setActive(IObject* object) { objectTemplateAdm.setActiveObject(object); }
std::string info(IObject* object) { return objectTemplateAdm.getObjectInfo(object); }
void remove(IObject* object) { objectTemplateAdm.deleteObject(object); }
void removeAll() { objectTemplateAdm.deleteAllObjects(); }
std::string list() { return objectTemplateAdm.listObjects(); }
std::string printScript(IObject* object) { return objectTemplateAdm.printObjectCreationScript(object); }
std::string listOfTemplate(const IObjectTemplate* t) { return objectTemplateAdm.listObjectsOfTemplate(t); }
void start(IObject* object) { objectTemplateAdm.start(object); }
void stop(IObject* object) { objectTemplateAdm.stop(object); }
Vec3 toGround(IObject* object) { return objectTemplateAdm.setObjectToGround(object); }
Vec3 groundPos(Vec3 position) { return objectTemplateAdm.getGroundPos(position); }

// The script must stay inside the level folder: a full-access line could
// otherwise run (and show) any readable file. A refused name deletes
// nothing.
bool loadAll(std::string file)
{
    // Has to come before the load, which deletes every object first. The name is checked as typed,
    // before the folder is put in front of it.
    if (!io::isPathInsideRoot(file)) {
        consoleWarning("Object.loadAll refused a script outside the level folder");
        return false;
    }
    // The default "Objects.con" becomes "level/Objects.con". This result is true even when the
    // script did not run, so false from this command means the name was refused.
    return objectTemplateAdm.loadAllObjects(file, "level/");
}

void setActiveTemplate(const IObjectTemplate* t) { objectTemplateAdm.setActiveObjectTemplate(t); }
std::string templateInfo(const IObjectTemplate* t) { return objectTemplateAdm.getObjectTemplateInfo(t); }
// The template leaves the registry but is kept in memory until releaseRetired, since objects may
// still point at it.
void removeTemplate(const IObjectTemplate* t) { objectTemplateAdm.deleteTemplate(t); }
void update(const IObjectTemplate* t) { objectTemplateAdm.updateTemplate(t); }
void updateAll() { objectTemplateAdm.updateAllTemplates(); }
std::string listTemplates(std::string prefix) { return objectTemplateAdm.listTemplates(prefix); }
// File and folder are fixed here and nothing comes from the console, so there is no path check as
// in loadAll.
bool loadAllTemplates() { return objectTemplateAdm.loadAllTemplates("ObjectTemplates.con", "object/"); }
std::string type(const IObjectTemplate* t) { return objectTemplateAdm.getTemplateType(t); }

using enum vorn::mox2::ConsoleName;

// Objects in one file are constructed from top to bottom, and the commands below pass no group
// name of their own. A command must therefore stay between this line and the next setter to belong
// to "Object".
SetConsoleClassDefaults ObjectfullAccessSetConsoleClassDefaults("Object", fullAccess);
ConsoleMethod<ObjectArg(TemplateArg, Vec3Arg, Vec3Arg), create> cmdCreate{
    objectModuleList(), Static, "create", activeTemplate, Vec3(0, 0, 0), Vec3(0, 0, 0)};
// Bound straight to the variable, so console writes bypass
// global_setNoRadiusCreateDistanceFromCamera. By the placement rule max(3 x radius, distance), a
// value of 10 puts an object of radius 2 at 10 and one of radius 5 at 15.
ConsoleProperty<float, &noRadiusCreateDistanceFromCamera> cmdCreateDistanceFromCamera{
    objectModuleList(), Static, "createDistanceFromCamera"};
ConsoleProperty<ObjectArg, activeObject, setActive> cmdActive{objectModuleList(), Static, "active"};
ConsoleMethod<std::string(ObjectArg), info> cmdInfo{objectModuleList(), Static, "info", activeObject};
ConsoleMethod<void(ObjectArg), remove> cmdDelete{objectModuleList(), Static, "delete", activeObject};
// removeAll returns nothing, but NoText keeps "std::string" as the result type's text; a plain
// void here would change that.
ConsoleMethod<NoText(), removeAll> cmdDeleteAll{objectModuleList(), Static, "deleteAll"};
ConsoleMethod<std::string(), list> cmdList{objectModuleList(), Static, "list"};
ConsoleMethod<std::string(ObjectArg), printScript> cmdPrintScript{objectModuleList(), Static, "printScript",
                                                                  activeObject};
ConsoleMethod<std::string(TemplateArg), listOfTemplate> cmdListObjectsOfTemplate{
    objectModuleList(), Static, "listObjectsOfTemplate", activeTemplate};
ConsoleMethod<void(ObjectArg), start> cmdStart{objectModuleList(), Static, "start", activeObject};
ConsoleMethod<void(ObjectArg), stop> cmdStop{objectModuleList(), Static, "stop", activeObject};
ConsoleMethod<bool(std::string), loadAll> cmdLoadAll{objectModuleList(), Static, "loadAll", "Objects.con"};
ConsoleMethod<Vec3Arg(ObjectArg), toGround> cmdSetObjectToGround{objectModuleList(), Static, "setObjectToGround"};
ConsoleMethod<Vec3Arg(Vec3Arg), groundPos> cmdGetGroundPos{objectModuleList(), Static, "getGroundPos"};

// Starts the second group. Names such as "active", "info" and "loadAll" repeat from above, and
// only the group tells them apart.
SetConsoleClassDefaults ObjectTemplatefullAccessSetConsoleClassDefaults("ObjectTemplate", fullAccess);
// Setting this also changes what info, delete, update and type act on when called without a
// template, as they share its getter as their default.
ConsoleProperty<TemplateArg, activeTemplate, setActiveTemplate> cmdActiveTemplate{objectModuleList(), Static,
                                                                                  "active"};
ConsoleMethod<std::string(TemplateArg), templateInfo> cmdTemplateInfo{objectModuleList(), Static, "info",
                                                                      activeTemplate};
ConsoleMethod<void(TemplateArg), removeTemplate> cmdDeleteTemplate{objectModuleList(), Static, "delete",
                                                                   activeTemplate};
ConsoleMethod<void(TemplateArg), update> cmdUpdate{objectModuleList(), Static, "update", activeTemplate};
ConsoleMethod<void(), updateAll> cmdUpdateAll{objectModuleList(), Static, "updateAll"};
ConsoleMethod<std::string(std::string), listTemplates> cmdListTemplates{objectModuleList(), Static, "list", ""};
ConsoleMethod<bool(), loadAllTemplates> cmdLoadAllTemplates{objectModuleList(), Static, "loadAll"};
ConsoleMethod<std::string(TemplateArg), type> cmdType{objectModuleList(), Static, "type", activeTemplate};

} // namespace

} // namespace vorn::mox2::tool
