#pragma once
// Library entry of the world: names the world singletons to the class
// manager (their classes come from the object, player and physics modules
// and the base template module), registers the world's reflection entries,
// its console commands and the console names of object and template types.
// Also the helpers every world command is written with: its targets, the
// player flag values and the listings of the registries.

#include <cstdint>
#include <list>
#include <string>

#include "core/console/ConsoleObjects.h"
#include "core/module/ModuleBase.h"
#include "core/math/Vec.h"
#include "engine/world/faces/IPlayer.h"

namespace vorn::mox2::world {

class IObject;
class IObjectTemplate;

class Module : public ModuleBase {
public:
    // The seven world singletons, in the order the server has always
    // listed them.
    void getSingletonList(std::vector<SingletonRegInfo>& list) override;
    // Reflection entries, then the command list, then the type names.
    bool init() override;
    // The registry keeps its commands: they live as long as the process.
    bool close() override;
};

// The module's console commands, in declaration order; registered by init.
std::list<ConsoleObject*>& worldConsoleObjects();

// Put an instance of another class in a manager's slot. The old instance is
// released first; a class id no module offers (or one without the manager's
// interface) leaves the slot null.
void setPhysicsNodeManager(std::uint32_t classId);
void setResponsePhysicsManager(std::uint32_t classId);
void setSpawnPointManager(std::uint32_t classId);

// The registries as console text: one name per line, each followed by "\n";
// the empty text when there is none (or no registry). Template and player
// classes in ascending class id, players oldest first.
std::string objectTemplateManager_listTemplateClasses();
std::string playerManager_listTemplateClasses();
std::string playerManager_list();

// The object grid's extent, for level builders. Corners are written
// "x/y/z x/y/z", minimum first; a grid object counts at its absolute
// position.
//
// The extent of the saveable grid objects; with none the start values,
// 100000/100000/100000 -100000/-100000/-100000.
std::string getMinMaxObjectInGrid();
// The world box of the object named "track" (its position plus its
// geometry's local box, unrotated; its position alone without geometry), or
// "No Track".
std::string getMinMaxTrack();
// The grid objects outside the box, saveable or not, one per line by name
// ("id" and the id when nameless); a point on a face is inside.
std::string listObjectsInGridOutsideMinMax(const Vec3& min, const Vec3& max);
// Rebuilds the grid over the saveable grid objects and the track: the
// plane corners (min x, min z) and (max x, max z), the count, and the
// heights (min y, max y, max y + 500). With nothing to measure the grid is
// left as it is (and a warning says so).
void autoInitObjectGrid(int count);

// The player flags the world knows of, bits 0, 1 and 2.
extern const Flag32Bits<IPlayer> PFIsAi;
extern const Flag32Bits<IPlayer> PFIsNetwork;
extern const Flag32Bits<IPlayer> PFHasUpdate;

// Command targets (see core/console/ConsoleClass.h): null, and the command
// inactive, while the registry or its active entry is missing. Singletons
// are targets through consolePointee, the active template of one class
// through consoleActiveTemplate.
IObject* consoleActiveObject();
IObjectTemplate* consoleActiveObjectTemplate();
IPlayer* consoleActivePlayer();

} // namespace vorn::mox2::world
