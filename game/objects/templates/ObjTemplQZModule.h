#pragma once
// The game object template module: lets the class manager make the game's
// template classes (soldiers, weapons, projectiles, items, kits, flags,
// spawners, vehicles and seats, depots, control points, sonars, obstacles,
// areas) and, at start-up, files the template and object commands, gives
// each class its type name for scripts and defines the "c_" constants of
// poses, soldier states, animation and seat flags and collision groups.

#include <cstdint>
#include <list>
#include <vector>

#include "core/module/ModuleBase.h"

namespace vorn::mox2 {
class ConsoleObject;
}

namespace vorn::mox2::world {

// The module's commands in registration order ("Object", "ObjectTemplate",
// "Admin"); made on first use, so declarations in any file may join it.
std::list<ConsoleObject*>& objTemplQZList();

// One game template class: its id, the type name scripts create it by, the
// class name the class manager knows it by and its create function.
struct GameTemplateClass {
    std::uint32_t classId;
    const char* typeName;
    const char* className;
    CreateFunc create;
};

// The classes the module offers, in class-list order.
const std::vector<GameTemplateClass>& gameTemplateClasses();

class ObjTemplQZModule : public ModuleBase {
public:
    // Appends the classes behind whatever the list holds.
    void getClassList(std::vector<ClassRegInfo>& list) override;
    bool init() override;
    // The commands stay filed: the registry keeps them for the process.
    bool close() override;

    // "AnimatedBundle" first, then the class-list order.
    static void registerTemplateTypes();
    // The 51 script constants; a name a console already holds keeps its value.
    static void addScriptConstants();
};

} // namespace vorn::mox2::world
