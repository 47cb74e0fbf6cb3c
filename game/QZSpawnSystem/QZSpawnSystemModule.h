#pragma once
// Library entry of the spawn system: offers the spawn point template and the
// spawn point manager's classes, makes the script class "SpawnPoint" create
// this game's spawn point templates, and registers the "SpawnPointManager"
// and "ObjectTemplate" spawn commands. The manager itself is made by the
// world's setSpawnPointManager, not as a singleton.

#include <list>

#include "core/module/ModuleBase.h"

namespace vorn::mox2 {
class ConsoleObject;
}

namespace vorn::qz {

class QZSpawnSystemModule : public mox2::ModuleBase {
public:
    void getClassList(std::vector<mox2::ClassRegInfo>& list) override;
    bool init() override;
};

std::list<mox2::ConsoleObject*>& spawnSystemConsoleObjects();

} // namespace vorn::qz
