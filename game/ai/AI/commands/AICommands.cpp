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
#include "game/ai/AIKnowledge/Weapon.h"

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
// A template keeps its inputs as the input map's values, which the console
// reads and writes by the AI's input names.
template <mox2::io::PlayerInputMap WeaponTemplate::*Input>
AIPlayerInput getInput(WeaponTemplate& t)
{
    return {t.*Input};
}
template <mox2::io::PlayerInputMap WeaponTemplate::*Input>
void setInput(WeaponTemplate& t, const AIPlayerInput& input)
{
    t.*Input = input.input;
}

ConsoleMethod<std::string(std::string), &WeaponTemplateManager::create, weaponTemplateManagerTarget>
    cmdWeaponCreate{aiList(), Dynamic, "create"};
ConsoleProperty<std::string, &WeaponTemplateManager::getActive, &WeaponTemplateManager::setActive,
                weaponTemplateManagerTarget> cmdWeaponActive{aiList(), Dynamic, "active"};
ConsoleProperty<bool, &WeaponTemplate::m_burst, nullptr, activeWeaponTemplateTarget> cmdBurst{aiList(), Dynamic,
                                                                                              "burst"};
// Read half as large again on a night level; stored as given.
ConsoleProperty<float, &WeaponTemplate::getDeviation, &WeaponTemplate::setDeviation, activeWeaponTemplateTarget>
    cmdDeviation{aiList(), Dynamic, "deviation"};
// Read as a fresh draw of the shared generator, as a fire plan draws it.
ConsoleProperty<bool, &WeaponTemplate::getChargeTowards, &WeaponTemplate::setChargeTowards,
                activeWeaponTemplateTarget> cmdChargeTowards{aiList(), Dynamic, "chargeTowards"};
ConsoleMethod<bool(float), &WeaponTemplate::setChargePossibility, activeWeaponTemplateTarget> cmdChargePossibility{
    aiList(), Dynamic, "ChargePossibility"};
ConsoleProperty<bool, &WeaponTemplate::m_aiStationaryFreePos, nullptr, activeWeaponTemplateTarget>
    cmdAIStationaryFreePos{aiList(), Dynamic, "AIStationaryFreePos"};
ConsoleProperty<float, &WeaponTemplate::m_deviationCorrectionTime, &WeaponTemplate::setDeviationCorrectionTime,
                activeWeaponTemplateTarget> cmdDeviationCorrectionTime{aiList(), Dynamic, "deviationCorrectionTime"};
ConsoleProperty<bool, &WeaponTemplate::m_indirect, nullptr, activeWeaponTemplateTarget> cmdIndirect{
    aiList(), Dynamic, "indirect"};
ConsoleProperty<bool, &WeaponTemplate::getHealing, &WeaponTemplate::setHealing, activeWeaponTemplateTarget>
    cmdHealing{aiList(), Dynamic, "healing"};
ConsoleProperty<bool, &WeaponTemplate::m_useAimerOnly, nullptr, activeWeaponTemplateTarget> cmdUseAimerOnly{
    aiList(), Dynamic, "useAimerOnly"};
ConsoleProperty<float, &WeaponTemplate::m_drag, nullptr, activeWeaponTemplateTarget> cmdDrag{aiList(), Dynamic,
                                                                                             "drag"};
ConsoleProperty<float, &WeaponTemplate::m_precision, nullptr, activeWeaponTemplateTarget> cmdPrecision{
    aiList(), Dynamic, "precision"};
ConsoleProperty<float, &WeaponTemplate::m_minRange, nullptr, activeWeaponTemplateTarget> cmdMinRange{
    aiList(), Dynamic, "minRange"};
ConsoleProperty<float, &WeaponTemplate::m_maxRange, nullptr, activeWeaponTemplateTarget> cmdMaxRange{
    aiList(), Dynamic, "maxRange"};
ConsoleProperty<AIMoxInput, getInput<&WeaponTemplate::m_weaponActivate>, setInput<&WeaponTemplate::m_weaponActivate>,
                activeWeaponTemplateTarget> cmdWeaponActivate{aiList(), Dynamic, "weaponActivate"};
ConsoleProperty<AIMoxInput, getInput<&WeaponTemplate::m_weaponFire>, setInput<&WeaponTemplate::m_weaponFire>,
                activeWeaponTemplateTarget> cmdWeaponFire{aiList(), Dynamic, "weaponFire"};
ConsoleProperty<bool, &WeaponTemplate::getIsThrown, &WeaponTemplate::setIsThrown, activeWeaponTemplateTarget>
    cmdIsThrown{aiList(), Dynamic, "isThrown"};
ConsoleProperty<float, &WeaponTemplate::m_soundSphereRadius, nullptr, activeWeaponTemplateTarget>
    cmdSoundSphereRadius{aiList(), Dynamic, "soundSphereRadius"};
ConsoleProperty<float, &WeaponTemplate::m_exitVelocity, nullptr, activeWeaponTemplateTarget> cmdExitVelocity{
    aiList(), Dynamic, "exitVelocity"};
// A type beyond the template's table reads 0 and changes nothing.
ConsoleMethod<int(CombatStrengthType), [](WeaponTemplate& t, CombatStrengthType type) { return t.getStrength(type); },
              activeWeaponTemplateTarget> cmdGetStrength{aiList(), Dynamic, "getStrength"};
ConsoleMethod<void(CombatStrengthType, int),
              [](WeaponTemplate& t, CombatStrengthType type, int strength) { t.setStrength(type, strength); },
              activeWeaponTemplateTarget> cmdSetStrength{aiList(), Dynamic, "setStrength"};

SetConsoleClassDefaults kitTemplatefullAccessSetConsoleClassDefaults("kitTemplate", mox2::fullAccess);
ConsoleMethod<std::string(std::string, AIKitType), &KitTemplateManager::create, kitTemplateManagerTarget>
    cmdKitCreate{aiList(), Dynamic, "create"};
ConsoleProperty<std::string, &KitTemplateManager::getActive, &KitTemplateManager::setActive, kitTemplateManagerTarget>
    cmdKitActive{aiList(), Dynamic, "active"};
// An index or type beyond a table reads 0 and changes nothing.
ConsoleMethod<int(int), &KitTemplate::getStrategicStrength, activeKitTemplateTarget> cmdGetStrategicStrength{
    aiList(), Dynamic, "getStrategicStrength"};
ConsoleMethod<void(int, int), [](KitTemplate& t, int index, int strength) { t.setStrategicStrength(index, strength); },
              activeKitTemplateTarget> cmdSetStrategicStrength{aiList(), Dynamic, "setStrategicStrength"};
ConsoleMethod<int(CombatStrengthType),
              [](KitTemplate& t, CombatStrengthType type) { return t.getBattleStrength(type); },
              activeKitTemplateTarget> cmdGetBattleStrength{aiList(), Dynamic, "getBattleStrength"};
ConsoleMethod<void(CombatStrengthType, int),
              [](KitTemplate& t, CombatStrengthType type, int strength) { t.setBattleStrength(type, strength); },
              activeKitTemplateTarget> cmdSetBattleStrength{aiList(), Dynamic, "setBattleStrength"};
ConsoleMethod<AIKitType(), &KitTemplate::getType, activeKitTemplateTarget> cmdKitType{aiList(), Dynamic, "getType"};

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
