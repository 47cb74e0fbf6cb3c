#pragma once
// The networkables library's module: registers the networkable info manager
// and the networkable kinds with the class manager, makes the history pool
// and files the replication commands ("game.globalPredictionMode" and the
// "networkableInfo" group) on init, and fills the world's networkable
// factory slot so that objects whose template names an info get a
// networkable of their kind, and its network-id slot from the registry.

#include <cstdint>
#include <list>

#include "core/console/ConsoleObjects.h"
#include "core/module/ModuleBase.h"
#include "engine/world/objects/ObjectServices.h"

namespace vorn::mox2::world {

class ObjTemplNetworkModule : public ModuleBase {
public:
    void getClassList(std::vector<ClassRegInfo>& list) override;
    bool init() override;
    bool close() override;
};

// Makes a networkable of a class through the class manager, gives it the
// template's info and priority and binds it to the object; null when the
// info is unknown or the class cannot be made or bound.
class NetworkableFactory : public INetworkableFactory {
public:
    IBase* createNetworkable(IObject* object, unsigned int networkableClassId) override;
};

// Network ids of objects through their networkables, and objects by id
// through the registry (`io::networkManager`).
class NetworkIds : public INetworkIds {
public:
    std::uint16_t networkIdOf(const IObject* object) override;
    IObject* objectOf(std::uint16_t id) override;
};

// The module's console commands, registered by init.
std::list<ConsoleObject*>& networkableConsoleObjects();

} // namespace vorn::mox2::world
