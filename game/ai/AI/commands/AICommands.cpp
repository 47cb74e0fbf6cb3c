// The AI's console commands in their registration order: fifteen group
// markers, each followed by the commands of its group, one declaration per
// command over the shape of AICommandShape.h. The order decides which of
// two equally named commands answers (the first active one), so every group
// keeps its place and its commands their order; a group still to come joins
// at its marker, as marked below. Every command is filed under its group's
// name with the first letter lower-cased ("AI" as aI), which the console
// matches without regard to case.

#include <list>
#include <string>

#include "game/ai/AI/commands/AICommandShape.h"

namespace vorn::qz::ai {

std::list<mox2::ConsoleObject*>& aiList()
{
    static std::list<mox2::ConsoleObject*> list;
    return list;
}

namespace {

using enum mox2::ConsoleName;
using mox2::SetConsoleClassDefaults;

SetConsoleClassDefaults aiSettingsfullAccessSetConsoleClassDefaults("aiSettings", mox2::fullAccess);
// CONNECT: [A42] the 47 "aiSettings" commands.

SetConsoleClassDefaults aiStrategyfullAccessSetConsoleClassDefaults("aiStrategy", mox2::fullAccess);
// CONNECT: [A51] the 43 "aiStrategy" commands.

SetConsoleClassDefaults AIfullAccessSetConsoleClassDefaults("AI", mox2::fullAccess);
// CONNECT: [A48] the "AI" commands "init" to "addSAIStrategy"; [A56]
// "renderSide" to "attachCameraCycle".

// Path finding: the search maps, search types and vehicles, the A* count,
// the map building switches and the per-map values. Counts and vehicle
// queries go through the console object, which answers neutral values
// without path finding; the rest needs the path-finding object itself.
// Index and level arguments read as "int" reach it as the same 32 bits.
ConsoleProperty<int, &AIConsole::getNAStarResources, &AIConsole::setNAStarResources, aiConsoleTarget>
    cmdNumAStarResources{aiList(), Dynamic, "numAStarResources"};
ConsoleMethod<int(), &AIConsole::getNSearchMaps, aiConsoleTarget> cmdGetNSearchMaps{aiList(), Dynamic,
                                                                                   "getNSearchMaps"};
ConsoleMethod<int(), &AIConsole::getNSearchTypes, aiConsoleTarget> cmdGetNSearchTypes{aiList(), Dynamic,
                                                                                     "getNSearchTypes"};
ConsoleMethod<int(), &AIConsole::getNVehicles, aiConsoleTarget> cmdGetNVehicles{aiList(), Dynamic, "getNVehicles"};
ConsoleMethod<bool(AIMapPos), &IAIPathfinding::checkStrategicPositionForAll, pathfindingTarget>
    cmdCheckStrategicPositionForAll{aiList(), Dynamic, "checkStrategicPositionForAll"};
ConsoleProperty<bool, &IAIPathfindingSetup::getAIMeshRendering, &IAIPathfindingSetup::setAIMeshRendering,
                pathfindingSetupTarget> cmdAIMeshRendering{aiList(), Dynamic, "aiMeshRendering"};
ConsoleMethod<bool(int, int), &IAIPathfindingSetup::drawAIPathFindingMap, pathfindingSetupTarget>
    cmdDrawAIPathFindingMap{aiList(), Dynamic, "drawAIPathFindingMap"};
ConsoleProperty<bool, &IAIPathfindingSetup::getLandscapeRendering, &IAIPathfindingSetup::setLandscapeRendering,
                pathfindingSetupTarget> cmdMapLandscapeRendering{aiList(), Dynamic, "mapLandscapeRendering"};
ConsoleProperty<bool, &IAIPathfindingSetup::getFloodingRendering, &IAIPathfindingSetup::setFloodingRendering,
                pathfindingSetupTarget> cmdMapFloodingRendering{aiList(), Dynamic, "mapFloodingRendering"};
ConsoleProperty<bool, &IAIPathfindingSetup::getObjectsRendering, &IAIPathfindingSetup::setObjectsRendering,
                pathfindingSetupTarget> cmdMapObjectsRendering{aiList(), Dynamic, "mapObjectsRendering"};
ConsoleProperty<bool, &IAIPathfindingSetup::getTriRemovalRendering, &IAIPathfindingSetup::setTriRemovalRendering,
                pathfindingSetupTarget> cmdMapTriRemovalRendering{aiList(), Dynamic, "mapTriRemovalRendering"};
ConsoleProperty<bool, &IAIPathfindingSetup::getObjectLocalRendering, &IAIPathfindingSetup::setObjectLocalRendering,
                pathfindingSetupTarget> cmdMapObjectLocalRendering{aiList(), Dynamic, "mapObjectLocalRendering"};
// Radians as given (the declaration takes degrees).
ConsoleMethod<void(AIUInt, float), &IAIPathfindingSetup::setSearchMapMaxSlope, pathfindingSetupTarget>
    cmdSetSearchMapMaxSlope{aiList(), Dynamic, "setSearchMapMaxSlope"};
ConsoleMethod<float(AIUInt), &IAIPathfindingSetup::getSearchMapMaxSlope, pathfindingSetupTarget>
    cmdGetSearchMapMaxSlope{aiList(), Dynamic, "getSearchMapMaxSlope"};
ConsoleMethod<void(AIUInt, float), &IAIPathfindingSetup::setWaterDepth, pathfindingSetupTarget> cmdSetWaterDepth{
    aiList(), Dynamic, "setWaterDepth"};
ConsoleMethod<float(AIUInt), &IAIPathfindingSetup::getWaterDepth, pathfindingSetupTarget> cmdGetWaterDepth{
    aiList(), Dynamic, "getWaterDepth"};
ConsoleMethod<void(AIUInt, float), &IAIPathfindingSetup::setBrush, pathfindingSetupTarget> cmdSetBrush{
    aiList(), Dynamic, "setBrush"};
ConsoleMethod<float(AIUInt), &IAIPathfindingSetup::getBrush, pathfindingSetupTarget> cmdGetBrush{aiList(), Dynamic,
                                                                                                "getBrush"};
ConsoleMethod<void(), &IAIPathfindingSetup::compileAIMeshes, pathfindingSetupTarget> cmdCompileAIMeshes{
    aiList(), Dynamic, "compileAIMeshes"};
ConsoleProperty<AIUInt, &IAIPathfindingSetup::getDebugLevel, &IAIPathfindingSetup::setDebugLevel,
                pathfindingSetupTarget> cmdPathfindingDebugLevel{aiList(), Dynamic, "pathfindingDebugLevel"};
ConsoleMethod<std::string(int), [](AIConsole& c, int v) { return c.getVehicleName(static_cast<unsigned>(v)); },
              aiConsoleTarget> cmdGetVehicleName{aiList(), Dynamic, "getVehicleName"};
ConsoleMethod<std::string(int),
              [](AIConsole& c, int v) { return c.getVehicleLocalMapName(static_cast<unsigned>(v)); },
              aiConsoleTarget> cmdGetVehicleLocalMapName{aiList(), Dynamic, "getVehicleLocalMapName"};
ConsoleMethod<std::string(int),
              [](AIConsole& c, int v) { return c.getVehicleStrategicMapName(static_cast<unsigned>(v)); },
              aiConsoleTarget> cmdGetVehicleStrategicMapName{aiList(), Dynamic, "getVehicleStrategicMapName"};
// A search map index of -1 adds a vehicle that uses no search map.
ConsoleMethod<bool(std::string, int, int),
              [](AIConsole& c, const std::string& name, int map, int level) {
                  return c.addSearchType(name, static_cast<unsigned>(map), static_cast<unsigned>(level));
              },
              aiConsoleTarget> cmdAddSearchType{aiList(), Dynamic, "addSearchType"};
ConsoleMethod<void(std::string, bool, float, float, float, float, float, bool, bool, AIVec3), &AIConsole::addSearchMap,
              aiConsoleTarget> cmdAddSearchMap{aiList(), Dynamic, "addSearchMap"};

// Building, saving and loading the maps under the level's "Pathfinding/"
// folder, and the vehicles' smoothing, level costs and map spawn points.
// The reports of the builds are dropped: these commands print nothing.
ConsoleMethod<void(), &AIConsole::clearMaps, aiConsoleTarget> cmdClearMaps{aiList(), Dynamic, "clearMaps"};
ConsoleMethod<void(), &AIConsole::createAllMaps, aiConsoleTarget> cmdCreateAllMaps{aiList(), Dynamic,
                                                                                  "createAllMaps"};
ConsoleMethod<void(), &AIConsole::createAllSearchMaps, aiConsoleTarget> cmdCreateAllSearchMaps{
    aiList(), Dynamic, "createAllSearchMaps"};
ConsoleMethod<void(), &AIConsole::saveAllSearchMaps, aiConsoleTarget> cmdSaveAllSearchMaps{aiList(), Dynamic,
                                                                                          "saveAllSearchMaps"};
ConsoleMethod<void(), &AIConsole::createAllSearchTypes, aiConsoleTarget> cmdCreateAllSearchTypes{
    aiList(), Dynamic, "createAllSearchTypes"};
ConsoleMethod<void(unsigned int), &AIConsole::createMaps, aiConsoleTarget> cmdCreateMaps{aiList(), Dynamic,
                                                                                        "createMaps"};
ConsoleMethod<void(unsigned int), &AIConsole::createSearchMaps, aiConsoleTarget> cmdCreateSearchMaps{
    aiList(), Dynamic, "createSearchMaps"};
ConsoleMethod<void(unsigned int), &AIConsole::createSearchTypes, aiConsoleTarget> cmdCreateSearchTypes{
    aiList(), Dynamic, "createSearchTypes"};
ConsoleMethod<void(), &AIConsole::validateMaps, aiConsoleTarget> cmdValidateMaps{aiList(), Dynamic, "validateMaps"};
ConsoleMethod<void(), &AIConsole::loadMaps, aiConsoleTarget> cmdLoadMaps{aiList(), Dynamic, "loadMaps"};
ConsoleMethod<void(), &AIConsole::loadEdited8BitMaps, aiConsoleTarget> cmdLoadEdited8BitMaps{aiList(), Dynamic,
                                                                                             "loadEdited8BitMaps"};
ConsoleMethod<void(), &AIConsole::loadSearchMaps, aiConsoleTarget> cmdLoadSearchMaps{aiList(), Dynamic,
                                                                                    "loadSearchMaps"};
ConsoleMethod<void(), &AIConsole::loadSearchTypes, aiConsoleTarget> cmdLoadSearchTypes{aiList(), Dynamic,
                                                                                      "loadSearchTypes"};
ConsoleMethod<void(unsigned int, unsigned int), &AIConsole::setSmoothing, aiConsoleTarget> cmdSetSmoothing{
    aiList(), Dynamic, "setSmoothing"};
ConsoleMethod<unsigned int(unsigned int), &AIConsole::getSmoothing, aiConsoleTarget> cmdGetSmoothing{
    aiList(), Dynamic, "getSmoothing"};
ConsoleMethod<void(unsigned int, unsigned int), &AIConsole::setSmoothingLevel, aiConsoleTarget> cmdSetSmoothingLevel{
    aiList(), Dynamic, "setSmoothingLevel"};
ConsoleMethod<unsigned int(unsigned int), &AIConsole::getSmoothingLevel, aiConsoleTarget> cmdGetSmoothingLevel{
    aiList(), Dynamic, "getSmoothingLevel"};
ConsoleMethod<void(unsigned int, AIUIntList), &AIConsole::setLocalLevelCost, aiConsoleTarget> cmdSetLocalLevelCost{
    aiList(), Dynamic, "setLocalLevelCost"};
// The new list replaces the map's spawn points.
ConsoleMethod<void(int, AIVec2List),
              [](AIConsole& c, int map, const std::list<mox2::Vec2>& points) {
                  c.setMapSpawnPoints(static_cast<unsigned>(map), {points.begin(), points.end()});
              },
              aiConsoleTarget> cmdSetMapSpawnPoints{aiList(), Dynamic, "setMapSpawnPoints"};

// CONNECT: [A48] the "AI" commands "getAllBots" to "spawnBot".

SetConsoleClassDefaults AIBotManagerfullAccessSetConsoleClassDefaults("AIBotManager", mox2::fullAccess);
// CONNECT: [A56] the 27 "AIBotManager" commands.

SetConsoleClassDefaults AIStrategicAreafullAccessSetConsoleClassDefaults("AIStrategicArea", mox2::fullAccess);
// CONNECT: [A52] the 50 "AIStrategicArea" commands.

SetConsoleClassDefaults AILandingZonefullAccessSetConsoleClassDefaults("AILandingZone", mox2::fullAccess);
// CONNECT: [A51] the 6 "AILandingZone" commands.

SetConsoleClassDefaults AITemplatefullAccessSetConsoleClassDefaults("AITemplate", mox2::fullAccess);
// CONNECT: [A43] the 11 "AITemplate" commands.

SetConsoleClassDefaults AITemplatePlugInfullAccessSetConsoleClassDefaults("AITemplatePlugIn", mox2::fullAccess);
// CONNECT: [A43] the 64 "AITemplatePlugIn" commands.

SetConsoleClassDefaults AIRadiofullAccessSetConsoleClassDefaults("AIRadio", mox2::fullAccess);
// CONNECT: [A42] the 5 "AIRadio" commands.

SetConsoleClassDefaults weaponTemplatefullAccessSetConsoleClassDefaults("weaponTemplate", mox2::fullAccess);
// CONNECT: [A44] the 22 "weaponTemplate" commands.

SetConsoleClassDefaults kitTemplatefullAccessSetConsoleClassDefaults("kitTemplate", mox2::fullAccess);
// CONNECT: [A44] the 7 "kitTemplate" commands.

// The one command a player may give.
SetConsoleClassDefaults aiCheatsendUserAccessSetConsoleClassDefaults("aiCheats", mox2::endUserAccess);
// CONNECT: [A56] "aiCheats.code".

SetConsoleClassDefaults aiScriptfullAccessSetConsoleClassDefaults("aiScript", mox2::fullAccess);
// CONNECT: [A55] the 50 "aiScript" commands.

// No command: the next marker follows at once.
SetConsoleClassDefaults ObjectTemplatefullAccessSetConsoleClassDefaults("ObjectTemplate", mox2::fullAccess);

SetConsoleClassDefaults ObjectfullAccessSetConsoleClassDefaults("Object", mox2::fullAccess);
// CONNECT: [A43] "Object.aiSide".

} // namespace

} // namespace vorn::qz::ai
