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

#include "core/diagnostics/Debug.h"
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

// The bots keep the count as a byte, and the modifier sets and the weights
// handed out keep the length they were made with: a count outside a byte,
// or a change once sets exist, would make them read past their arrays.
void setNBehavioursChecked(IAISettingsModifier& settings, int count)
{
    const int current = IAISettings::instance ? IAISettings::instance->getNBehaviours() : -1;
    if (count < -1 || count > 255) {
        mox2::Debug(mox2::DT_Warning, __FILE__, __LINE__, "")
            << "aiSettings.setNBehaviours " << count << " refused: the count lies in -1 to 255";
        return;
    }
    if (count != current && AIConsole::m_instance && AIConsole::m_instance->hasBehaviourModifierSets()) {
        mox2::Debug(mox2::DT_Warning, __FILE__, __LINE__, "")
            << "aiSettings.setNBehaviours " << count << " refused: behaviour modifier sets of " << current
            << " behaviours exist";
        return;
    }
    settings.setNBehaviours(count);
}

SetConsoleClassDefaults aiSettingsfullAccessSetConsoleClassDefaults("aiSettings", mox2::fullAccess);
ConsoleMethod<void(int), &IAISettingsModifier::setNVehiclesTypes, settingsModifierTarget> cmdSetNVehiclesTypes{
    aiList(), Dynamic, "setNVehiclesTypes"};
ConsoleMethod<void(int), &IAISettingsModifier::setMaxNBots, settingsModifierTarget> cmdSetMaxNBots{
    aiList(), Dynamic, "setMaxNBots"};
ConsoleMethod<void(int), setNBehavioursChecked, settingsModifierTarget> cmdSetNBehaviours{aiList(), Dynamic,
                                                                                          "setNBehaviours"};
ConsoleMethod<void(float, float), &IAISettingsModifier::setWorldMapSize, settingsModifierTarget> cmdSetWorldMapSize{
    aiList(), Dynamic, "setWorldMapSize"};
ConsoleMethod<void(float), &IAISettingsModifier::setViewDistance, settingsModifierTarget> cmdSetViewDistance{
    aiList(), Dynamic, "setViewDistance"};
ConsoleMethod<void(float), &IAISettingsModifier::setStatsViewDistance, settingsModifierTarget>
    cmdSetStatsViewDistance{aiList(), Dynamic, "setStatsViewDistance"};
ConsoleMethod<void(int), &IAISettingsModifier::setInformationGridDimension, settingsModifierTarget>
    cmdSetInformationGridDimension{aiList(), Dynamic, "setInformationGridDimension"};
ConsoleMethod<int(), &IAISettings::getInformationGridDimension, settingsTarget> cmdGetInformationGridDimension{
    aiList(), Dynamic, "getInformationGridDimension"};
ConsoleMethod<float(), &IAISettings::getViewDistance, settingsTarget> cmdGetViewDistance{aiList(), Dynamic,
                                                                                         "getViewDistance"};
ConsoleMethod<float(), &IAISettings::getStatsViewDistance, settingsTarget> cmdGetStatsViewDistance{
    aiList(), Dynamic, "getStatsViewDistance"};
ConsoleMethod<void(std::string, std::string, std::string, std::string, int, int, std::string, std::string),
              &AIConsole::setVehicleBehaviour, aiConsoleTarget>
    cmdSetVehicleBehaviour{aiList(), Dynamic, "setVehicleBehaviour"};
ConsoleMethod<void(std::string, std::string), &AIConsole::setVehicleDefaultBehaviour, aiConsoleTarget>
    cmdSetVehicleDefaultBehaviour{aiList(), Dynamic, "setVehicleDefaultBehaviour"};
ConsoleMethodByCount<void(std::string, std::string, BotLodLevel), 2,
                     [](AIConsole& console, const std::string& vehicle, const std::string& entry,
                        const auto&... level) { console.addInterpreterEntry(vehicle, entry, level...); },
                     aiConsoleTarget>
    cmdAddInterpreterEntry{aiList(), Dynamic, "addInterpreterEntry"};
ConsoleMethod<void(std::string, std::string, BotLodLevel), &AIConsole::removeInterpreterEntry, aiConsoleTarget>
    cmdRemoveInterpreterEntry{aiList(), Dynamic, "removeInterpreterEntry"};
ConsoleMethod<void(std::string, BAPStatementType, BotLodLevel), &AIConsole::activateDefaultInterpreter,
              aiConsoleTarget>
    cmdActivateDefaultInterpreter{aiList(), Dynamic, "activateDefaultInterpreter"};
ConsoleMethod<void(std::string), &AIConsole::setBasicBotWeights, aiConsoleTarget> cmdSetBasicBotWeights{
    aiList(), Dynamic, "setBasicBotWeights"};
ConsoleMethod<void(int, std::string), &IAISettingsModifier::setVehicle, settingsModifierTarget> cmdSetVehicle{
    aiList(), Dynamic, "setVehicle"};
ConsoleMethod<void(int, std::string), &AIConsole::setBehaviour, aiConsoleTarget> cmdSetBehaviour{aiList(), Dynamic,
                                                                                                 "setBehaviour"};
ConsoleMethod<std::string(int), [](IAISettings& settings, int vehicle) { return settings.getVehicle(vehicle); },
              settingsTarget>
    cmdGetVehicle{aiList(), Dynamic, "getVehicle"};
ConsoleMethod<std::string(int), &AIConsole::getBehaviour, aiConsoleTarget> cmdGetBehaviour{aiList(), Dynamic,
                                                                                           "getBehaviour"};
ConsoleMethod<void(std::string), &AIConsole::createBehaviourModifiers, aiConsoleTarget> cmdCreateBehaviourModifiers{
    aiList(), Dynamic, "createBehaviourModifiers"};
ConsoleProperty<std::string, &AIConsole::getActiveBehaviourModifiers, &AIConsole::setActiveBehaviourModifiers,
                aiConsoleTarget>
    cmdActiveBehaviourModifiers{aiList(), Dynamic, "activeBehaviourModifiers"};
ConsoleMethod<void(std::string, float), &AIConsole::setBehaviourModifier, aiConsoleTarget> cmdSetBehaviourModifier{
    aiList(), Dynamic, "setBehaviourModifier"};
ConsoleMethod<float(std::string), &AIConsole::getBehaviourModifier, aiConsoleTarget> cmdGetBehaviourModifier{
    aiList(), Dynamic, "getBehaviourModifier"};
ConsoleMethod<std::string(), &AIConsole::listBehaviourModifiers, aiConsoleTarget> cmdListBehaviourModifiers{
    aiList(), Dynamic, "listBehaviourModifiers"};
ConsoleMethod<std::string(), &AIConsole::showAISettings, aiConsoleTarget> cmdShowAISettings{aiList(), Dynamic,
                                                                                            "showAISettings"};
// The curve commands drop the manager's confirmation.
ConsoleMethod<void(std::string, float),
              [](BotBehaviourManager& m, std::string name, float c) { m.createUCConstant(name, c); },
              behaviourManagerTarget>
    cmdCreateUCConstant{aiList(), Dynamic, "createUCConstant"};
ConsoleMethod<void(std::string, float, float),
              [](BotBehaviourManager& m, std::string name, float a, float b) { m.createUCLinear(name, a, b); },
              behaviourManagerTarget>
    cmdCreateUCLinear{aiList(), Dynamic, "createUCLinear"};
ConsoleMethod<void(std::string, float, float, float, float),
              [](BotBehaviourManager& m, std::string name, float a, float b, float c, float d) {
                  m.createUCXInverse(name, a, b, c, d);
              },
              behaviourManagerTarget>
    cmdCreateUCXInverse{aiList(), Dynamic, "createUCXInverse"};
// Registered with a text result, but the console object's reply is dropped.
ConsoleMethod<AINoResult<"std::string">(float, float), &AIConsole::createLODManager, aiConsoleTarget>
    cmdCreateLODManager{aiList(), Dynamic, "createLODManager"};
ConsoleMethodByCount<bool(bool), 0,
                     [](AILODManager& m, const auto&... on) {
                         if constexpr (sizeof...(on) == 0)
                             return m.lodEnable();
                         else
                             return m.lodEnable(on...);
                     },
                     lodManagerTarget>
    cmdLodEnable{aiList(), Dynamic, "lodEnable"};
ConsoleMethod<void(float), &AILODManager::setBasicLODDistance, lodManagerTarget> cmdSetBasicLODDistance{
    aiList(), Dynamic, "setBasicLODDistance"};
ConsoleMethod<void(float), &AILODManager::setNonLocalLODDistance, lodManagerTarget> cmdSetNonLocalLODDistance{
    aiList(), Dynamic, "setNonLocalLODDistance"};
ConsoleMethod<void(int), &IAISettingsModifier::setNSides, settingsModifierTarget> cmdSetNSides{aiList(), Dynamic,
                                                                                               "setNSides"};
ConsoleMethod<int(), &IAISettings::getNSides, settingsTarget> cmdGetNSides{aiList(), Dynamic, "getNSides"};
ConsoleMethod<void(float), &IAISettingsModifier::setBotSkill, settingsModifierTarget> cmdSetBotSkill{
    aiList(), Dynamic, "setBotSkill"};
ConsoleMethod<float(), &IAISettings::getBotSkill, settingsTarget> cmdGetBotSkill{aiList(), Dynamic, "getBotSkill"};
ConsoleMethod<int(), &IAISettings::getNumberOfVehicleGroups, settingsTarget> cmdGetNumberOfVehicleGroups{
    aiList(), Dynamic, "getNumberOfVehicleGroups"};
// Outside the tables the store answers -1 and "".
ConsoleMethod<int(int), [](IAISettings& settings, int vehicle) { return settings.getVehicleGroup(vehicle); },
              settingsTarget>
    cmdGetVehicleGroup{aiList(), Dynamic, "getVehicleGroup"};
ConsoleMethod<std::string(int), &IAISettings::getVehicleGroupName, settingsTarget> cmdGetVehicleGroupName{
    aiList(), Dynamic, "getVehicleGroupName"};
ConsoleMethod<void(std::string), &IAISettingsModifier::createVehicleGroup, settingsModifierTarget>
    cmdCreateVehicleGroup{aiList(), Dynamic, "createVehicleGroup"};
ConsoleMethod<void(int, std::string), &IAISettingsModifier::addVehicleToVehicleGroup, settingsModifierTarget>
    cmdAddVehicleToVehicleGroup{aiList(), Dynamic, "addVehicleToVehicleGroup"};
ConsoleMethod<float(), &IAISettings::getSAIUpdateFrequency, settingsTarget> cmdGetSAIUpdateFrequency{
    aiList(), Dynamic, "getSAIUpdateFrequency"};
ConsoleMethod<void(float), &IAISettingsModifier::setSAIUpdateFrequency, settingsModifierTarget>
    cmdSetSAIUpdateFrequency{aiList(), Dynamic, "setSAIUpdateFrequency"};
ConsoleMethod<void(std::string, int), &AIConsole::setStandardPersonality, aiConsoleTarget> cmdSetStandardPersonality{
    aiList(), Dynamic, "setStandardPersonality"};
ConsoleMethod<void(std::string, int), &AIConsole::setStandardMoralAdmin, aiConsoleTarget> cmdSetStandardMoralAdmin{
    aiList(), Dynamic, "setStandardMoralAdmin"};
ConsoleMethod<void(int, bool), &IAISettingsModifier::setRespawnAllowed, settingsModifierTarget>
    cmdSetRespawnAllowed{aiList(), Dynamic, "setRespawnAllowed"};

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
// Registered twice under one name: the console always finds the first, so
// the three-argument form is never reached.
ConsoleMethod<void(menu::RadioMessage),
              [](AIRadio& radio, menu::RadioMessage kind) { radio.subscribeToMessage(kind); }, radioTarget>
    cmdSubscribeToMessage{aiList(), Dynamic, "subscribeToMessage"};
ConsoleMethod<void(menu::RadioMessage, float), &AIRadio::subscribeToMessage2, radioTarget> cmdSubscribeToMessage2{
    aiList(), Dynamic, "subscribeToMessage2"};
ConsoleMethod<void(menu::RadioMessage, float, float),
              [](AIRadio& radio, menu::RadioMessage kind, float time, float gain) {
                  radio.subscribeToMessage(kind, time, gain);
              },
              radioTarget>
    cmdSubscribeToMessageTimed{aiList(), Dynamic, "subscribeToMessage"};
ConsoleMethod<void(menu::RadioMessage, float), &AIRadio::playerRadioModifier, radioTarget> cmdPlayerRadioModifier{
    aiList(), Dynamic, "playerRadioModifier"};
ConsoleMethod<void(menu::RadioMessage, float), &AIRadio::degenerationTimeInverse, radioTarget>
    cmdDegenerationTimeInverse{aiList(), Dynamic, "degenerationTimeInverse"};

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
