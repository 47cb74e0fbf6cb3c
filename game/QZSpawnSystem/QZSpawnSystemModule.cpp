/*
 * Binds the spawn system's console commands and hands the system's classes to the engine. The
 * command objects are built during static initialization and gather in one shared list, which init
 * passes to the main console objects. Each command finds its target when it runs: the installed
 * manager, the group selected last, or the active spawn point template. When the finder gives null
 * the command counts as inactive, so a script has to select a group or template first.
 */
#include "game/QZSpawnSystem/QZSpawnSystemModule.h"

#include <string>

#include "core/console/ConsoleClass.h"
#include "core/math/Vec.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "game/QZSpawnSystem/QZSpawnPoint.h"
#include "game/QZSpawnSystem/QZSpawnPointManager.h"

namespace vorn::qz {

using namespace mox2;

// The list is a function-local static, so it is built on first use. The command objects are
// globals that reach for it while they are constructed, and a plain global list in another source
// file might not exist yet at that moment.
std::list<ConsoleObject*>& spawnSystemConsoleObjects()
{
    static std::list<ConsoleObject*> list;
    return list;
}

namespace {

using enum vorn::mox2::ConsoleName;
using Manager = QZSpawnPointManager;
using Group = QZSpawnGroup;
using Template = QZSpawnPointTemplate;

// Asked again for each command, so no pointer to a replaced manager is kept. It is null when no
// manager is installed or the installed one is of another kind.
Manager* manager()
{
    return getQZSpawnPointManager();
}
// The group selected last; the commands on it are active while it exists.
Group* currentGroup()
{
    Manager* m = manager();
    // Looks the selected number up among the groups. A fresh manager has 0 selected but no group
    // 0, so this gives null and groupTeam answers "Method is not active!".
    return m ? m->getGroupPtr() : nullptr;
}
// Gives the active object template only when its class id is CID_QZSpawnPointTemplate. The
// commands below use it to reach fields that other templates lack.
constexpr auto activeSpawnTemplate = consoleActiveTemplate<Template, CID_QZSpawnPointTemplate>;

std::list<ConsoleObject*>& L()
{
    return spawnSystemConsoleObjects();
}

// The spawn groups, their flags, dummies, lines and listings.
SetConsoleClassDefaults SpawnPointManagerfullAccessSetConsoleClassDefaults("SpawnPointManager", fullAccess);
// Selecting a number also makes the group if there is none yet: after "group 7" on a fresh
// manager, groupTeam reads -1, the default owner.
ConsoleProperty<unsigned int, [](Manager& m) { return static_cast<unsigned int>(m.getGroup()); },
                [](Manager& m, unsigned int n) { m.setGroup(n); }, manager>
    cmdGroup{L(), Dynamic, "group"};
// An ignored set gives no message. With groupEnableToChangeTeam 0, "groupTeam 2" answers an empty
// line and the team stays as it was, so a script has to unlock the group before setting it.
ConsoleProperty<int, &Group::m_team,
                [](Group& g, int team) {
                    // A group whose team is fixed ignores the set.
                    if (g.m_enableToChangeTeam)
                        g.m_team = team;
                },
                currentGroup>
    cmdGroupTeam{L(), Dynamic, "groupTeam"};
// Read and write are not symmetric: a write stores m_pos directly, while a read goes through
// getPos, which can work out the members' mean instead.
ConsoleProperty<Vec3, [](Group& g) { return g.getPos(); }, [](Group& g, const Vec3& p) { g.m_pos = p; },
                currentGroup>
    cmdGroupPos{L(), Dynamic, "groupPos"};
ConsoleProperty<std::string, &Group::m_icon, nullptr, currentGroup> cmdGroupIcon{L(), Dynamic, "groupIcon"};
// The read asks whether a human with team 0 could use the group now, not what the flag holds. A
// group without points therefore reads 0 even after "groupActive 1".
ConsoleProperty<bool, [](Group& g) { return g.getActive(false, 0); }, [](Group& g, bool on) { g.m_active = on; },
                currentGroup>
    cmdGroupActive{L(), Dynamic, "groupActive"};
// Where the accessor is a member pointer and the setter is nullptr, the member itself is both read
// and written, with no check in between.
ConsoleProperty<bool, &Group::m_enableToChangeTeam, nullptr, currentGroup> cmdGroupEnableToChangeTeam{
    L(), Dynamic, "groupEnableToChangeTeam"};
ConsoleProperty<bool, &Group::m_onlyForAI, nullptr, currentGroup> cmdOnlyForAI{L(), Dynamic, "onlyForAI"};
ConsoleProperty<bool, &Group::m_onlyForHuman, nullptr, currentGroup> cmdOnlyForHuman{L(), Dynamic, "onlyForHuman"};
ConsoleMethod<void(bool), &Manager::showDummy, manager> cmdShowDummy{L(), Dynamic, "showDummy"};
ConsoleMethod<void(), &Manager::createLines, manager> cmdCreateLines{L(), Dynamic, "createLines"};
ConsoleMethod<std::string(), &Manager::listSpawnPoints, manager> cmdListSpawnPoints{L(), Dynamic,
                                                                                    "listSpawnPoints"};
ConsoleMethod<std::string(), &Manager::listControlPoints, manager> cmdListControlPoints{L(), Dynamic,
                                                                                        "listControlPoints"};
ConsoleMethod<std::string(), &Manager::listObjectSpawners, manager> cmdListObjectSpawners{L(), Dynamic,
                                                                                          "listObjectSpawners"};

// The spawn settings of the active spawn point template.
SetConsoleClassDefaults ObjectTemplatefullAccessSetConsoleClassDefaults("ObjectTemplate", fullAccess);
ConsoleMethod<void(Vec3), [](Template& t, const Vec3& v) { t.m_spawnRotation = v; }, activeSpawnTemplate>
    cmdSetSpawnRotation{L(), Dynamic, "setSpawnRotation"};
ConsoleMethod<void(Vec3), [](Template& t, const Vec3& v) { t.m_spawnPositionOffset = v; }, activeSpawnTemplate>
    cmdSetSpawnPositionOffset{L(), Dynamic, "setSpawnPositionOffset"};
ConsoleMethod<void(float), [](Template& t, float v) { t.m_spawnPreventionDelay = v; }, activeSpawnTemplate>
    cmdSetSpawnPreventionDelay{L(), Dynamic, "setSpawnPreventionDelay"};
ConsoleMethod<void(unsigned int), [](Template& t, unsigned int v) { t.m_spawnId = v; }, activeSpawnTemplate>
    cmdSetSpawnId{L(), Dynamic, "setSpawnId"};
ConsoleMethod<void(int), [](Template& t, int v) { t.m_group = v; }, activeSpawnTemplate> cmdSetGroup{
    L(), Dynamic, "setGroup"};
ConsoleMethod<unsigned int(), [](Template& t) { return t.m_spawnId; }, activeSpawnTemplate> cmdGetSpawnId{
    L(), Dynamic, "getSpawnId"};
ConsoleMethod<int(), [](Template& t) { return t.m_group; }, activeSpawnTemplate> cmdGetGroup{L(), Dynamic,
                                                                                          "getGroup"};
ConsoleMethod<void(bool), [](Template& t, bool v) { t.m_spawnAsParaTroper = v; }, activeSpawnTemplate>
    cmdSetSpawnAsParaTroper{L(), Dynamic, "setSpawnAsParaTroper"};
ConsoleMethod<void(bool), [](Template& t, bool v) { t.m_aiEnterOnSpawn = v; }, activeSpawnTemplate>
    cmdSetAIEnterOnSpawn{L(), Dynamic, "setAIEnterOnSpawn"};
ConsoleMethod<void(bool), [](Template& t, bool v) { t.m_enterOnSpawn = v; }, activeSpawnTemplate>
    cmdSetEnterOnSpawn{L(), Dynamic, "setEnterOnSpawn"};
ConsoleMethod<void(bool), [](Template& t, bool v) { t.m_useRollingSpawnGroup = v; }, activeSpawnTemplate>
    cmdSetUseRollingSpawnGroup{L(), Dynamic, "setUseRollingSpawnGroup"};
ConsoleProperty<bool, &Template::m_allowSpawningBelowGround, nullptr, activeSpawnTemplate>
    cmdAllowSpawningBelowGround{L(), Dynamic, "allowSpawningBelowGround"};
ConsoleProperty<bool, &Template::m_aiSpawnIfVehicles, nullptr, activeSpawnTemplate> cmdAISpawnIfVehicles{
    L(), Dynamic, "aiSpawnIfVehicles"};
ConsoleProperty<bool, &Template::m_aiMovingSpawn, nullptr, activeSpawnTemplate> cmdAIMovingSpawn{L(), Dynamic,
                                                                                                 "aiMovingSpawn"};
ConsoleProperty<int, &Template::m_rollingSpawnTeam, nullptr, activeSpawnTemplate> cmdRollingSpawnTeam{
    L(), Dynamic, "rollingSpawnTeam"};

} // namespace

void QZSpawnSystemModule::getClassList(std::vector<ClassRegInfo>& list)
{
    // The id and factory offered here belong to the same class that init ties to the script name
    // "SpawnPoint", so both places must use the same constant.
    list.push_back({CID_QZSpawnPointTemplate, "vorn.qz.QZSpawnPoint", &QZSpawnPointTemplate::create});
    list.push_back({CID_QZSpawnPointManager, "vorn.qz.QZSpawnPointManager", &QZSpawnPointManager::create});
}

bool QZSpawnSystemModule::init()
{
    mainConsoleObjects().registerConsoleObjects(spawnSystemConsoleObjects());
    // After the base template module: "SpawnPoint" now makes this game's
    // spawn point templates.
    if (mox2::world::objectTemplateManager)
        mox2::world::objectTemplateManager->registerTemplateClass(CID_QZSpawnPointTemplate, "SpawnPoint");
    // Succeeds without a template manager too. The commands are registered in either case, and
    // only the script name is left unmapped.
    return true;
}

} // namespace vorn::qz
