/*
 * Connects the networkable classes to the rest of the engine: it lists them for the class manager,
 * offers console commands for their settings, and installs the factory and id lookup used by other
 * code. The console objects gather in one list during static initialisation, and init later hands
 * that list to the main console registry. From then on the factory can be reached through a global
 * pointer; it creates a networkable by class id, gives it the settings named by the object's
 * template and binds it to the object. close takes the console objects and both global pointers
 * away again.
 */
#include "net/networkables/ObjTemplNetworkModule.h"

#include <string>

#include "core/classes/ClassManager.h"
#include "core/console/ConsoleClass.h"
#include "engine/world/faces/IObject.h"
#include "engine/WorldObjTemplVehicle/Engine.h"
#include "engine/WorldObjTemplVehicle/VehicleParts.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "io/module/IoModule.h"
#include "net/networkables/EngineNetworkable.h"
#include "net/networkables/FreeCameraNetworkable.h"
#include "net/networkables/MusicPlayerNetworkable.h"
#include "net/networkables/WinchNetworkables.h"
#include "net/networkables/PlayerControlObjectNetworkable.h"
#include "net/networkables/RotationalBundleNetworkable.h"
#include "net/networkables/SimpleObjectNetworkable.h"
#include "net/networkables/SpringNetworkable.h"
#include "net/networkables/ItemNetworkable.h"
#include "net/networkables/ProjectileNetworkable.h"
#include "net/networkables/ControlPointNetworkable.h"
#include "net/replication/NetworkManager.h"
#include "net/replication/NetworkableInfo.h"
#include "net/networkables/QZSoldierNetworkable.h"
#include "net/networkables/FireArmsNetworkable.h"

namespace vorn::mox2 {

// "PredictionMode": the exact words "PMNone" to "PMUsePhysics"; any other
// word reads as "PMNone".
template <>
struct ConsoleValue<io::PredictionMode> {
    static constexpr const char* typeName = "PredictionMode";
    static bool read(const std::string& text, io::PredictionMode& out)
    {
        // Reading reports success for any text, since an unknown word is mapped to a mode and not
        // refused.
        std::istringstream in(text);
        in >> out;
        return true;
    }
    static void write(std::ostream& out, const io::PredictionMode& value) { out << value; }
};

} // namespace vorn::mox2

namespace vorn::mox2::world {

std::list<ConsoleObject*>& networkableConsoleObjects()
{
    // A local static is built on first use, so the list exists before the console objects below
    // are constructed with it, and also for a caller in another source file whose statics are
    // initialised earlier.
    static std::list<ConsoleObject*> list;
    return list;
}

namespace {

using enum ConsoleName;
using io::INetworkableInfo;
using io::INetworkableInfoManager;

// Looked up again on each call, because the active info can change between commands. The result is
// null while there is no manager.
INetworkableInfo* activeInfo()
{
    return io::networkableInfoManager ? io::networkableInfoManager->getActiveNetworkableInfo() : nullptr;
}

// Gives the console property the address of a class-wide switch, so one setting covers all
// springs.
bool* springFixSwitch()
{
    return &SpringNetworkable::globalUseSpringFix;
}

// Statics in one source file are constructed in the order they are defined. Each defaults object
// therefore comes before the commands of its own group, and a command moved past the next defaults
// object would be constructed under different defaults.
SetConsoleClassDefaults GamefullAccessSetConsoleClassDefaults("Game", fullAccess);
ConsoleProperty<io::PredictionMode, &io::NetworkManager::getGlobalPredictionMode,
                &io::NetworkManager::setGlobalPredictionMode, consolePointee<io::networkManager>>
    cmdGlobalPredictionMode{networkableConsoleObjects(), Dynamic, "globalPredictionMode"};

SetConsoleClassDefaults NetworkableInfofullAccessSetConsoleClassDefaults("NetworkableInfo", fullAccess);
// The lambda takes the name by reference and drops whatever createNewInfo may return, which gives
// the plain void form the command declares.
ConsoleMethod<void(std::string),
              [](INetworkableInfoManager& manager, const std::string& name) { manager.createNewInfo(name); },
              consolePointee<io::networkableInfoManager>>
    cmdCreateNewInfo{networkableConsoleObjects(), Dynamic, "createNewInfo"};
ConsoleMethod<void(std::string),
              [](INetworkableInfoManager& manager, const std::string& name) { manager.deleteInfo(name); },
              consolePointee<io::networkableInfoManager>>
    cmdDeleteInfo{networkableConsoleObjects(), Dynamic, "deleteInfo"};
// This and the three commands after it act on the info that activeInfo finds, not on one named in
// the command, so which info they change depends on what was made active before.
ConsoleMethod<void(io::PredictionMode), &INetworkableInfo::setPredictionMode, activeInfo> cmdSetPredictionMode{
    networkableConsoleObjects(), Dynamic, "setPredictionMode"};
ConsoleMethod<void(float), &INetworkableInfo::setBasePriority, activeInfo> cmdSetBasePriority{
    networkableConsoleObjects(), Dynamic, "setBasePriority"};
ConsoleMethod<void(bool), &INetworkableInfo::setIsUnique, activeInfo> cmdSetIsUnique{networkableConsoleObjects(),
                                                                                      Dynamic, "setIsUnique"};
ConsoleMethod<void(bool), &INetworkableInfo::setForceNetworkableId, activeInfo> cmdSetForceNetworkableId{
    networkableConsoleObjects(), Dynamic, "setForceNetworkableId"};
// The property has no accessor methods to bind to, so two small lambdas read and write the bool
// behind springFixSwitch directly.
ConsoleProperty<bool, [](bool& value) { return value; }, [](bool& value, bool set) { value = set; },
                springFixSwitch>
    cmdEnableSpringFix{networkableConsoleObjects(), Dynamic, "enableSpringFix"};

NetworkableFactory theNetworkableFactory;
NetworkIds theNetworkIds;

} // namespace

// Returns null on any failure, and no half-built networkable is left behind. On success the
// reference gained from createInstance is not released here, so it passes to the caller.
IBase* NetworkableFactory::createNetworkable(IObject* object, unsigned int networkableClassId)
{
    if (!object || !object->m_template || !io::networkableInfoManager)
        return nullptr;
    // The template holds only the name of its settings. Looking them up before creating anything
    // means an unknown name costs no instance.
    INetworkableInfo* info = io::networkableInfoManager->getInfo(object->m_template->getNetworkableInfo());
    if (!info)
        return nullptr;
    // The cast is valid only because the instance is requested by IID_INetworkable, so the
    // identifier and the cast type must change together.
    auto* networkable =
        static_cast<io::INetworkable*>(classManager->createInstance(networkableClassId, io::IID_INetworkable, nullptr));
    if (!networkable)
        return nullptr;
    // Settings and priority are filled in before init, so they are already in place when a
    // networkable's init runs. One that is not built on NetworkableBase goes without them.
    if (NetworkableBase* base = asNetworkableBase(networkable)) {
        base->m_networkableInfo = info;
        base->m_priority = info->getBasePriority();
    }
    // init refuses an object of the wrong kind, for example a music player networkable given
    // something else; releasing drops the only reference taken here.
    if (!networkable->init(object)) {
        networkable->release();
        return nullptr;
    }
    return networkable;
}

std::uint16_t NetworkIds::networkIdOf(const IObject* object)
{
    // The qualification is needed: inside the class the plain name finds this method first, and
    // the call would recurse without end.
    return world::networkIdOf(object);
}

IObject* NetworkIds::objectOf(std::uint16_t id)
{
    // Id 0 stands for no object and is not looked up.
    return io::networkManager && id != 0 ? io::networkManager->getObject(id) : nullptr;
}

void ObjTemplNetworkModule::getClassList(std::vector<ClassRegInfo>& list)
{
    // Each entry ties a class id to its registered name and its create function. A networkable
    // class missing from this list could not be created from its id through this module's entries.
    list.push_back({io::CID_NetworkableInfoManager, "vorn.mox2.world.NetworkableInfoManager.Standard",
                    &NetworkableInfoManager::create});
    list.push_back({CID_SimpleObjectNetworkable, "vorn.mox2.world.Networkable.SimpleObject",
                    &SimpleObjectNetworkable::create});
    list.push_back({CID_RotationalBundleNetworkable, "vorn.mox2.world.Networkable.RotationalBundle",
                    &RotationalBundleNetworkable::create});
    list.push_back({CID_FreeCameraNetworkable, "vorn.mox2.world.Networkable.FreeCamera",
                    &FreeCameraNetworkable::create});
    list.push_back({CID_SpringNetworkable, "vorn.mox2.world.Networkable.Spring", &SpringNetworkable::create});
    list.push_back({CID_ItemNetworkable, "vorn.mox2.world.Networkable.Item", &ItemNetworkable::create});
    list.push_back({CID_QZSoldierNetworkable, "vorn.mox2.world.Networkable.QZSoldier", &QZSoldierNetworkable::create});
    list.push_back({CID_PlayerControlObjectNetworkable, "vorn.mox2.world.Networkable.PlayerControlObject",
                    &PlayerControlObjectNetworkable::create});
    list.push_back({CID_KitNetworkable, "vorn.mox2.world.Networkable.Kit", &KitNetworkable::create});
    list.push_back({CID_ProjectileNetworkable, "vorn.mox2.world.Networkable.Projectile",
                    &ProjectileNetworkable::create});
    list.push_back({CID_FireArmsNetworkable, "vorn.mox2.world.Networkable.FireArms", &FireArmsNetworkable::create});
    list.push_back({CID_ControlPointNetworkable, "vorn.mox2.world.Networkable.ControlPoint",
                    &ControlPointNetworkable::create});
    list.push_back({CID_EngineNetworkable, "vorn.mox2.world.Networkable.Engine", &EngineNetworkable::create});
    list.push_back({CID_WinchNetworkable, "vorn.mox2.world.Networkable.WinchNetworkable", &WinchNetworkable::create});
    list.push_back({CID_WireLinkNetworkable, "vorn.mox2.world.Networkable.WireLinkNetworkable",
                    &WireLinkNetworkable::create});
    list.push_back({CID_MusicPlayerNetworkable, "vorn.mox2.world.Networkable.MusicPlayerNetworkable",
                    &MusicPlayerNetworkable::create});
    list.push_back({CID_HookNetworkable, "vorn.mox2.world.Networkable.HookNetworkable", &HookNetworkable::create});
}

bool ObjTemplNetworkModule::init()
{
    mainConsoleObjects().registerConsoleObjects(networkableConsoleObjects());
    NetworkableBase::initMemory();
    // Other code reaches both services through these global pointers, which refer to static
    // objects, so nothing is allocated here and close has nothing to delete.
    networkableFactory = &theNetworkableFactory;
    networkIds = &theNetworkIds;
    return true;
}

bool ObjTemplNetworkModule::close()
{
    mainConsoleObjects().unregisterConsoleObjects(networkableConsoleObjects());
    // Cleared only while it still points to this module's own object, so a factory installed by
    // someone else in the meantime stays in place. The id lookup below follows the same rule.
    if (networkableFactory == &theNetworkableFactory)
        networkableFactory = nullptr;
    if (networkIds == &theNetworkIds)
        networkIds = nullptr;
    return true;
}

} // namespace vorn::mox2::world
