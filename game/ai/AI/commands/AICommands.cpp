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

#include "game/ai/AI/AIMain.h"
#include "game/ai/AI/AIModule.h"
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
// Life cycle: "reset" and "kill" work whatever exists, the module's own
// steps; "init" makes the AI main object that the time shares need.
ConsoleMethod<void(int), &AIConsole::init, aiConsoleTarget> cmdInit{aiList(), Dynamic, "init"};
ConsoleMethod<std::string(), [] { return Module().reset(); }> cmdReset{aiList(), Dynamic, "reset"};
ConsoleMethod<std::string(), [] { return Module().kill(); }> cmdKill{aiList(), Dynamic, "kill"};
ConsoleMethod<void(), &AIConsole::debug, aiConsoleTarget> cmdDebug{aiList(), Dynamic, "debug"};
// A fraction of the frame only; the AI main object itself stores what the
// game's co-op start gives it.
ConsoleProperty<double, &AIMain::getAISystemQuotient,
                [](AIMain& main, double quotient) {
                    if (quotient >= 0.0 && quotient <= 1.0)
                        main.setAISystemQuotient(quotient);
                },
                aiMainTarget>
    cmdAISystemQuotient{aiList(), Dynamic, "aiSystemQuotient"};
ConsoleMethod<void(AIUInt, AIUInt), &AIMain::setAISystemComponentsQuotient, aiMainTarget>
    cmdSetAISystemComponentsQuotient{aiList(), Dynamic, "setAISystemComponentsQuotient"};
ConsoleMethod<double(), &AIMain::getBotManagerQuotient, aiMainTarget> cmdGetBotManagerQuotient{
    aiList(), Dynamic, "getBotManagerQuotient"};
ConsoleMethod<double(), &AIMain::getSAIQuotient, aiMainTarget> cmdGetSAIQuotient{aiList(), Dynamic,
                                                                                  "getSAIQuotient"};
ConsoleProperty<double, &AIMain::getBotStatisticUpdateSpeed, &AIMain::setBotStatisticUpdateSpeed, aiMainTarget>
    cmdBotStatisticUpdateSpeed{aiList(), Dynamic, "botStatisticUpdateSpeed"};
ConsoleMethod<AIUInt(), &IBotManager::getBotCount, botManagerTarget> cmdGetBotCount{aiList(), Dynamic,
                                                                                    "getBotCount"};
ConsoleMethod<AIUInt(), &IBotManager::getNumberOfActiveBots, botManagerTarget> cmdGetNumberOfActiveBots{
    aiList(), Dynamic, "getNumberOfActiveBots"};
ConsoleMethod<AIUInt(), &IBotManager::getNumberOfDeactivedBots, botManagerTarget> cmdGetNumberOfDeactivedBots{
    aiList(), Dynamic, "getNumberOfDeactivedBots"};
ConsoleMethod<int(std::string, int, std::string, std::string, std::string), &AIConsole::addBot, aiConsoleTarget>
    cmdAddBot{aiList(), Dynamic, "addBot"};
ConsoleMethod<int(std::string, int, std::string, std::string), &AIConsole::addUnspawnedBot, aiConsoleTarget>
    cmdAddUnspawnedBot{aiList(), Dynamic, "addUnspawnedBot"};
// By the id of the player the bot drives.
ConsoleMethod<bool(int), [](AIMain& main, int playerId) { return main.deactivateBot(playerId); }, aiMainTarget>
    cmdDeactivateBot{aiList(), Dynamic, "deactivateBot"};
ConsoleMethod<void(int), &AIConsole::updateBot, aiConsoleTarget> cmdUpdateBot{aiList(), Dynamic, "updateBot"};
ConsoleMethod<std::string(int), &AIConsole::killBotId, aiConsoleTarget> cmdKillBotId{aiList(), Dynamic,
                                                                                     "killBotId"};
ConsoleMethod<std::string(std::string), &AIConsole::killBotName, aiConsoleTarget> cmdKillBotName{
    aiList(), Dynamic, "killBotName"};
ConsoleMethod<void(), &AIConsole::killAllBots, aiConsoleTarget> cmdKillAllBots{aiList(), Dynamic, "killAllBots"};
// Orders and waypoints; "botMoveTo" takes the bot last. A patrol given five
// arguments has its third point at the origin.
ConsoleMethod<void(int, std::string, std::string), &AIConsole::botGiveOrder, aiConsoleTarget> cmdBotGiveOrder{
    aiList(), Dynamic, "botGiveOrder"};
ConsoleMethod<void(int, float, int, AIMoxVec3, AIMoxVec3, AIMoxVec3), &AIConsole::botSetWaypoints_Patrol,
              aiConsoleTarget>
    cmdBotSetWaypointsPatrol{aiList(), Dynamic, "botSetWaypoints_Patrol", mox2::Vec3(0.0f, 0.0f, 0.0f)};
ConsoleMethod<void(int, float, int, AIMoxVec3, AIMoxVec3, AIMoxVec3), &AIConsole::botSetWaypoints_Patrol3d,
              aiConsoleTarget>
    cmdBotSetWaypointsPatrol3d{aiList(), Dynamic, "botSetWaypoints_Patrol3d", mox2::Vec3(0.0f, 0.0f, 0.0f)};
ConsoleMethod<void(float, AIMoxVec3, int), &AIConsole::botMoveTo, aiConsoleTarget> cmdBotMoveTo{aiList(), Dynamic,
                                                                                               "botMoveTo"};
ConsoleMethod<void(int, float, float, float, AIMoxVec3), &AIConsole::botFlyTo, aiConsoleTarget> cmdBotFlyTo{
    aiList(), Dynamic, "botFlyTo"};
ConsoleMethod<AINoResult<"bool">(std::string, float, float), &AIConsole::botComeOverHere, aiConsoleTarget>
    cmdBotComeOverHere{aiList(), Dynamic, "botComeOverHere"};
// The sides' strategic AIs.
ConsoleMethod<void(), &AIMain::createSAI, aiMainTarget> cmdCreateSAI{aiList(), Dynamic, "createSAI"};
ConsoleProperty<bool, &AIMain::getSAIEnable, &AIMain::setSAIEnable, aiMainTarget> cmdSaiEnable{aiList(), Dynamic,
                                                                                               "saiEnable"};
ConsoleProperty<int, &AIMain::getSAIMapXDimension, &AIMain::setSAIMapXDimension, aiMainTarget>
    cmdSaiMapXDimension{aiList(), Dynamic, "saiMapXDimension"};
ConsoleProperty<int, &AIMain::getSAIMapYDimension, &AIMain::setSAIMapYDimension, aiMainTarget>
    cmdSaiMapYDimension{aiList(), Dynamic, "saiMapYDimension"};
ConsoleMethod<void(int, std::string), &AIConsole::addSAIStrategy, aiConsoleTarget> cmdAddSAIStrategy{
    aiList(), Dynamic, "addSAIStrategy"};
// CONNECT: [A56] the "AI" commands "renderSide" to "attachCameraCycle".
// CONNECT: [A49] the "AI" commands "numAStarResources" to "setMapSpawnPoints".
// Queries about bots and sides; the two-argument ones take the index first.
ConsoleMethod<std::string(), &SmartFunctionContainer::getAllBots, smartFunctionsTarget> cmdGetAllBots{
    aiList(), Dynamic, "getAllBots"};
ConsoleMethod<AIVec3(AIUInt), &SmartFunctionContainer::getBotPosition, smartFunctionsTarget> cmdGetBotPosition{
    aiList(), Dynamic, "getBotPosition"};
ConsoleMethod<AIVec3(AIUInt), &SmartFunctionContainer::getBotGoalPosition, smartFunctionsTarget>
    cmdGetBotGoalPosition{aiList(), Dynamic, "getBotGoalPosition"};
ConsoleMethod<int(AIUInt), &SmartFunctionContainer::getBotSide, smartFunctionsTarget> cmdGetBotSide{
    aiList(), Dynamic, "getBotSide"};
ConsoleMethod<bool(AIUInt), &SmartFunctionContainer::getBotVitals, smartFunctionsTarget> cmdGetBotVitals{
    aiList(), Dynamic, "getBotVitals"};
ConsoleMethod<std::string(AIUInt), &SmartFunctionContainer::getBotVehicle, smartFunctionsTarget> cmdGetBotVehicle{
    aiList(), Dynamic, "getBotVehicle"};
ConsoleMethod<AIKitType(AIUInt), &SmartFunctionContainer::getBotKit, smartFunctionsTarget> cmdGetBotKit{
    aiList(), Dynamic, "getBotKit"};
// The same 32 bits as the other queries' ids: a negative one names no bot.
ConsoleMethod<std::string(int),
              [](SmartFunctionContainer& queries, int botId) {
                  return queries.getBotBehaviourList(static_cast<unsigned>(botId));
              },
              smartFunctionsTarget>
    cmdGetBotBehaviourList{aiList(), Dynamic, "getBotBehaviourList"};
ConsoleMethod<std::string(AIUInt, AIUInt), &SmartFunctionContainer::getBehaviourInfo, smartFunctionsTarget>
    cmdGetBehaviourInfo{aiList(), Dynamic, "getBehaviourInfo"};
ConsoleMethod<int(AIUInt), &SmartFunctionContainer::getActiveBehaviour, smartFunctionsTarget> cmdGetActiveBehaviour{
    aiList(), Dynamic, "getActiveBehaviour"};
ConsoleMethod<AIVec2(AIUInt, int), &SmartFunctionContainer::getStrategyHeat, smartFunctionsTarget>
    cmdGetStrategyHeat{aiList(), Dynamic, "getStrategyHeat"};
ConsoleMethod<std::string(int), &SmartFunctionContainer::listSAIStrategies, smartFunctionsTarget>
    cmdListSAIStrategies{aiList(), Dynamic, "listSAIStrategies"};
ConsoleMethod<std::string(int), &SmartFunctionContainer::getActiveStrategy, smartFunctionsTarget>
    cmdGetActiveStrategy{aiList(), Dynamic, "getActiveStrategy"};
// Placements, spawned through the mod's "ai/spawnBot" script.
ConsoleMethod<bool(std::string, AIMoxVec3, AIMoxVec3, std::string, int, std::string),
              &BotPlacementManager::addPlacement, placementsTarget>
    cmdAddPlacement{aiList(), Dynamic, "addPlacement"};
ConsoleMethod<bool(int), &BotPlacementManager::spawnBot, placementsTarget> cmdSpawnBot{aiList(), Dynamic,
                                                                                       "spawnBot"};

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
