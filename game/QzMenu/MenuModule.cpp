/*
 * Exposes the catalogue's setters as console commands of the "Game" class, so that a level's menu
 * script can describe the level being built. The command objects are statics constructed with one
 * shared list, which init hands to the main console's objects and close takes back. A command call
 * goes through the global levelManager to a LevelManager setter, which writes the current level.
 * The commands hold no level data themselves.
 */
#include "game/QzMenu/MenuModule.h"

#include "core/console/ConsoleClass.h"
#include "game/QzMenu/LevelManager.h"

namespace vorn::qz::menu {

std::list<mox2::ConsoleObject*>& menuConsoleObjects()
{
    // A function-local static is built on first use, so the list exists when the first command
    // object asks for it during static initialisation. It is also complete before that command is,
    // and is therefore destroyed after it.
    static std::list<mox2::ConsoleObject*> list;
    return list;
}

namespace {

using namespace vorn::mox2;
using enum vorn::mox2::ConsoleName;

// Each writes one field of the catalogue's current level; inactive while
// there is no catalogue.
template <auto Setter, class T = std::string>
using LevelCommand = ConsoleMethod<void(T), Setter, consolePointee<levelManager>>;

// Has to stay above the commands: statics in one file are constructed in order, and the commands
// below give only their method name, taking class name and access from these defaults.
SetConsoleClassDefaults GamefullAccessSetConsoleClassDefaults("Game", fullAccess);
// The one setter that takes a bool, so the argument type is named; the others use the std::string
// default. It must match the setter's parameter. levelManager is still null when these objects are
// built, and is looked at when a command is called.
LevelCommand<&LevelManager::setLocalized, bool> cmdSetLocalized{menuConsoleObjects(), Dynamic, "setLocalized"};
LevelCommand<&LevelManager::setAlliedCampaign> cmdSetAlliedCampaign{menuConsoleObjects(), Dynamic,
                                                                    "setAlliedCampaign"};
LevelCommand<&LevelManager::setAlliedHints> cmdSetAlliedHints{menuConsoleObjects(), Dynamic, "setAlliedHints"};
LevelCommand<&LevelManager::setAlliedObjectives> cmdSetAlliedObjectives{menuConsoleObjects(), Dynamic,
                                                                        "setAlliedObjectives"};
LevelCommand<&LevelManager::setAlliedSkirmish> cmdSetAlliedSkirmish{menuConsoleObjects(), Dynamic,
                                                                    "setAlliedSkirmish"};
LevelCommand<&LevelManager::setAxisCampaign> cmdSetAxisCampaign{menuConsoleObjects(), Dynamic, "setAxisCampaign"};
LevelCommand<&LevelManager::setAxisHints> cmdSetAxisHints{menuConsoleObjects(), Dynamic, "setAxisHints"};
LevelCommand<&LevelManager::setAxisObjectives> cmdSetAxisObjectives{menuConsoleObjects(), Dynamic,
                                                                    "setAxisObjectives"};
LevelCommand<&LevelManager::setAxisSkirmish> cmdSetAxisSkirmish{menuConsoleObjects(), Dynamic, "setAxisSkirmish"};
LevelCommand<&LevelManager::setAlliedDebriefingMajorVictory> cmdSetAlliedDebriefingMajorVictory{
    menuConsoleObjects(), Dynamic, "setAlliedDebriefingMajorVictory"};
LevelCommand<&LevelManager::setAlliedDebriefingMinorVictory> cmdSetAlliedDebriefingMinorVictory{
    menuConsoleObjects(), Dynamic, "setAlliedDebriefingMinorVictory"};
LevelCommand<&LevelManager::setAlliedDebriefingMajorDefeat> cmdSetAlliedDebriefingMajorDefeat{
    menuConsoleObjects(), Dynamic, "setAlliedDebriefingMajorDefeat"};
LevelCommand<&LevelManager::setAlliedDebriefingMinorDefeat> cmdSetAlliedDebriefingMinorDefeat{
    menuConsoleObjects(), Dynamic, "setAlliedDebriefingMinorDefeat"};
LevelCommand<&LevelManager::setAxisDebriefingMajorVictory> cmdSetAxisDebriefingMajorVictory{
    menuConsoleObjects(), Dynamic, "setAxisDebriefingMajorVictory"};
LevelCommand<&LevelManager::setAxisDebriefingMinorVictory> cmdSetAxisDebriefingMinorVictory{
    menuConsoleObjects(), Dynamic, "setAxisDebriefingMinorVictory"};
LevelCommand<&LevelManager::setAxisDebriefingMajorDefeat> cmdSetAxisDebriefingMajorDefeat{
    menuConsoleObjects(), Dynamic, "setAxisDebriefingMajorDefeat"};
LevelCommand<&LevelManager::setAxisDebriefingMinorDefeat> cmdSetAxisDebriefingMinorDefeat{
    menuConsoleObjects(), Dynamic, "setAxisDebriefingMinorDefeat"};
LevelCommand<&LevelManager::setMultiplayerBriefingObjectives> cmdSetMultiplayerBriefingObjectives{
    menuConsoleObjects(), Dynamic, "setMultiplayerBriefingObjectives"};
LevelCommand<&LevelManager::setMultiplayerBriefingMapType> cmdSetMultiplayerBriefingMapType{
    menuConsoleObjects(), Dynamic, "setMultiplayerBriefingMapType"};
LevelCommand<&LevelManager::setLoadPicture> cmdSetLoadPicture{menuConsoleObjects(), Dynamic, "setLoadPicture"};
LevelCommand<&LevelManager::setServerInfoIcon> cmdSetServerInfoIcon{menuConsoleObjects(), Dynamic,
                                                                    "setServerInfoIcon"};
LevelCommand<&LevelManager::setMapId> cmdSetMapId{menuConsoleObjects(), Dynamic, "setMapId"};
LevelCommand<&LevelManager::setBackgroundMusic> cmdSetBackgroundMusic{menuConsoleObjects(), Dynamic,
                                                                      "setBackgroundMusic"};
// A command added to this group must be given the same list, or init would not register it.
LevelCommand<&LevelManager::setServerBrowserMapName> cmdSetServerBrowserMapName{menuConsoleObjects(), Dynamic,
                                                                                "setServerBrowserMapName"};

} // namespace

bool MenuModule::init()
{
    // The list was filled while the statics were constructed, so one call registers the whole
    // group.
    mox2::mainConsoleObjects().registerConsoleObjects(menuConsoleObjects());
    return true;
}

bool MenuModule::close()
{
    // Passes the same list as init, so exactly that group is withdrawn. The command objects are
    // statics and outlive this call.
    mox2::mainConsoleObjects().unregisterConsoleObjects(menuConsoleObjects());
    return true;
}

} // namespace vorn::qz::menu
