/*
 * Registers one list of console objects at start and removes the same list at the end.
 */
#include "game/ai/AIPathFinding/PathFindingModule.h"

#include <list>

#include "core/console/ConsoleObjects.h"

namespace vorn::qz::ai {

namespace {

mox2::SetConsoleClassDefaults g_pathFindingDefaults("AI", mox2::fullAccess);

// A local static is built on first use, so the list exists whenever either call asks for it.
std::list<mox2::ConsoleObject*>& pathFindingConsoleObjects()
{
    static std::list<mox2::ConsoleObject*> list;
    return list;
}

} // namespace

bool initModule()
{
    mox2::mainConsoleObjects().registerConsoleObjects(pathFindingConsoleObjects());
    return true;
}

bool closeModule()
{
    mox2::mainConsoleObjects().unregisterConsoleObjects(pathFindingConsoleObjects());
    return true;
}

} // namespace vorn::qz::ai
