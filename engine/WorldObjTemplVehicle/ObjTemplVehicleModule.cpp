/*
 * Hooks the vehicle part templates into the class factory, the console and the template manager.
 * Console objects add themselves to one shared list while statics are being set up, init()
 * registers that list together with the constants and type names, and close() takes the list out
 * again.
 */
#include "engine/WorldObjTemplVehicle/ObjTemplVehicleModule.h"

#include "core/classes/ClassFactory.h"
#include "core/console/ConsoleClass.h"
#include "core/console/ConsoleObjects.h"
#include "engine/WorldObjTemplVehicle/Engine.h"
#include "engine/WorldObjTemplVehicle/VehicleParts.h"
#include "engine/WorldObjTemplVehicle/WorldObjTemplVehicleWrappers.h"
#include "engine/world/module/ConstantHelper.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/module/WorldIds.h"

namespace vorn::mox2::world {

// The list is built on first call. Console objects at namespace scope ask for it while statics are
// initialised, possibly from several source files, where a plain global might not exist yet.
std::list<ConsoleObject*>& vehicleConsoleObjects()
{
    static std::list<ConsoleObject*> list;
    return list;
}

namespace {

using enum vorn::mox2::ConsoleName;

// Statics in a file are initialised from top to bottom, so each defaults object must stay above
// the commands meant for its class: "ObjectTemplate" before listTemplates, "Sound" before
// startEngines.
SetConsoleClassDefaults ObjectTemplatefullAccessSetConsoleClassDefaults("ObjectTemplate", fullAccess);
ConsoleMethod<std::string(), &BundleTemplate::listTemplates, consoleActiveTemplate<WingTemplate, CID_WingTemplate>>
    cmdListTemplates{vehicleConsoleObjects(), Dynamic, "listTemplates"};
SetConsoleClassDefaults SoundfullAccessSetConsoleClassDefaults("Sound", fullAccess);
ConsoleProperty<bool, &EngineTemplate::m_alwaysPlaySound> cmdStartEngines{vehicleConsoleObjects(), Dynamic,
                                                                          "startEngines"};

} // namespace

// Each entry ties a class id and a name to a factory function. Bundle has a type name in
// registerTemplateTypes but no factory entry here.
void ObjTemplVehicleModule::getClassList(std::vector<ClassRegInfo>& list)
{
    list.push_back({CID_EngineTemplate, "vorn.mox2.world.ObjectTemplate.Engine", &ClassFactory<EngineTemplate>::create});
    list.push_back({CID_FloatingBundleTemplate, "vorn.mox2.world.ObjectTemplate.FloatingBundle",
                    &ClassFactory<FloatingBundleTemplate>::create});
    list.push_back({CID_SpringTemplate, "vorn.mox2.world.ObjectTemplate.Spring", &ClassFactory<SpringTemplate>::create});
    list.push_back({CID_WingTemplate, "vorn.mox2.world.ObjectTemplate.Wing", &ClassFactory<WingTemplate>::create});
    list.push_back({CID_LandingGearTemplate, "vorn.mox2.world.ObjectTemplate.LandingGear",
                    &ClassFactory<LandingGearTemplate>::create});
}

bool ObjTemplVehicleModule::init()
{
    addWorldObjTemplVehicleWrappers();
    mainConsoleObjects().registerConsoleObjects(vehicleConsoleObjects());

    static const struct {
        const char* name;
        // Each value is a sum of EngineTypeBits: tank 6 is wheel drive plus differential, ship 9
        // thrust plus water, torpedo 25 thrust plus water plus always running, helicopter 33
        // thrust plus rotor. A new one must also fit the 0..34 that setEngineType accepts.
        unsigned value;
    } engineTypes[] = {
        {"c_ETPlane", 1}, {"c_ETCar", 2},      {"c_ETTank", 6},        {"c_ETShip", 9},
        {"c_ETRocket", 17}, {"c_ETTorpedo", 25}, {"c_ETHelicopter", 33},
    };
    for (const auto& type : engineTypes)
        addConstantHelper(type.name, type.value);

    registerTemplateTypes();
    return true;
}

void ObjTemplVehicleModule::registerTemplateTypes()
{
    // With no template manager this does nothing, and init() still succeeds.
    if (!objectTemplateManager)
        return;
    objectTemplateManager->registerTemplateClass(CID_BundleTemplate, "Bundle");
    objectTemplateManager->registerTemplateClass(CID_EngineTemplate, "Engine");
    objectTemplateManager->registerTemplateClass(CID_FloatingBundleTemplate, "FloatingBundle");
    objectTemplateManager->registerTemplateClass(CID_SpringTemplate, "Spring");
    objectTemplateManager->registerTemplateClass(CID_WingTemplate, "Wing");
    objectTemplateManager->registerTemplateClass(CID_LandingGearTemplate, "LandingGear");
}

bool ObjTemplVehicleModule::close()
{
    // Uses the same list that init() registered, so the two calls stay matched.
    mainConsoleObjects().unregisterConsoleObjects(vehicleConsoleObjects());
    return true;
}

} // namespace vorn::mox2::world
