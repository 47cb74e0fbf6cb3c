/*
 * Binds console commands to the score manager and offers its class to whoever collects class
 * lists. The command objects are built during static initialisation and gather in one list, which
 * init hands to the main console registry. They act on whatever the global scoreManager points to
 * at the time of a call, so they can be registered before a manager exists and answer as inactive
 * while it is null.
 */
#include "game/QZScoreSystem/ScoreSystemModule.h"

#include "core/console/ConsoleClass.h"
#include "game/QZScoreSystem/ScoreManager.h"

namespace vorn::mox2::world {

std::list<ConsoleObject*>& scoreConsoleObjects()
{
    // A function-local static is built on the first call, so the list exists before the command
    // objects below need it, whatever the order of static initialisation across source files.
    static std::list<ConsoleObject*> list;
    return list;
}

namespace {

using enum vorn::mox2::ConsoleName;

// The points each kind of score event is worth and the statistics rules'
// scalars, set by the mod's score settings scripts.
SetConsoleClassDefaults ScoreManagerfullAccessSetConsoleClassDefaults("ScoreManager", fullAccess);
ConsoleProperty<int, &IScoreManager::getDeath, &IScoreManager::setDeath, consolePointee<scoreManager>>
    cmdDeath{scoreConsoleObjects(), Dynamic, "death"};
ConsoleProperty<int, &IScoreManager::getKill, &IScoreManager::setKill, consolePointee<scoreManager>>
    cmdKill{scoreConsoleObjects(), Dynamic, "kill"};
ConsoleProperty<int, &IScoreManager::getTK, &IScoreManager::setTK, consolePointee<scoreManager>>
    cmdTK{scoreConsoleObjects(), Dynamic, "TK"};
ConsoleProperty<int, &IScoreManager::getAttack, &IScoreManager::setAttack, consolePointee<scoreManager>>
    cmdAttack{scoreConsoleObjects(), Dynamic, "attack"};
ConsoleProperty<int, &IScoreManager::getDefence, &IScoreManager::setDefence, consolePointee<scoreManager>>
    cmdDefence{scoreConsoleObjects(), Dynamic, "defence"};
ConsoleProperty<int, &IScoreManager::getCapture, &IScoreManager::setCapture, consolePointee<scoreManager>>
    cmdCapture{scoreConsoleObjects(), Dynamic, "capture"};
ConsoleMethod<void(int), &IScoreManager::setActiveRuleNum, consolePointee<scoreManager>>
    cmdRule{scoreConsoleObjects(), Dynamic, "rule"};
ConsoleMethod<void(float), &IScoreManager::addScalar, consolePointee<scoreManager>>
    cmdAddScalar{scoreConsoleObjects(), Dynamic, "addScalar"};

} // namespace

void ScoreSystemModule::getClassList(std::vector<ClassRegInfo>& list)
{
    list.push_back({CID_ScoreManager, CLASSNAME_ScoreManager, &ScoreManager::create});
}

bool ScoreSystemModule::init()
{
    mainConsoleObjects().registerConsoleObjects(scoreConsoleObjects());
    return true;
}

} // namespace vorn::mox2::world
