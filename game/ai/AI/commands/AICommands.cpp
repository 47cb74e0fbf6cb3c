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
// CONNECT: [A48] the "AI" commands "init" to "addSAIStrategy"; [A56]
// "renderSide" to "attachCameraCycle"; [A49] "numAStarResources" to
// "setMapSpawnPoints"; [A48] "getAllBots" to "spawnBot" (106 in all).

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
