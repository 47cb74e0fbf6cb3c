// The AI's console commands in their registration order: fifteen group
// markers, each followed by the commands of its group, one declaration per
// command over the shape of AICommandShape.h. The order decides which of
// two equally named commands answers (the first active one), so every group
// keeps its place and its commands their order; a group still to come joins
// at its marker, as marked below. Every command is filed under its group's
// name with the first letter lower-cased ("AI" as aI), which the console
// matches without regard to case.

#include <list>
#include <sstream>
#include <string>

#include "core/diagnostics/Debug.h"
#include "core/strings/StringUtils.h"
#include "game/ai/AI/AIMain.h"
#include "game/ai/AI/AIModule.h"
#include "game/ai/AI/commands/AICommandShape.h"
#include "game/ai/AI/script/ScriptCommands.h"
#include "game/ai/AI/script/ScriptFlows.h"
#include "game/ai/AIKnowledge/Weapon.h"

namespace vorn::qz::ai {

// The one list that the commands below enter as they are constructed; each command hands it over
// as its first argument. It holds plain pointers to objects with static storage, so whoever walks
// the list must not delete an entry.
std::list<mox2::ConsoleObject*>& aiList()
{
    // Built by the first call. Initialisers of different translation units run in no fixed order,
    // so a list at namespace scope could still be unconstructed when a command elsewhere registers
    // itself; a static inside the function is ready whenever it is asked for.
    static std::list<mox2::ConsoleObject*> list;
    return list;
}

namespace {

using enum mox2::ConsoleName;
using mox2::SetConsoleClassDefaults;

// A player input field read and written as the AI's input names, and a
// field set by a method that answers nothing.
template <auto Field>
constexpr auto inputOf = [](auto& plugIn) { return AIPlayerInput{plugIn.*Field}; };
// The counterpart of inputOf: the console has turned the word into an AIPlayerInput, and its
// number alone goes into the field. A word that names no input arrives as -1 and is stored like
// any other value, so it replaces the earlier input.
template <auto Field>
constexpr auto setInput = [](auto& plugIn, const AIPlayerInput& value) { plugIn.*Field = value.input; };
// Serves fields that are registered as methods: such a command sets the field but cannot read it
// back, unlike a ConsoleProperty over the same field. The value's type comes from the command's
// signature, so one template covers the bool, float and Vec3 fields below.
template <auto Field>
constexpr auto setField = [](auto& plugIn, const auto& value) { plugIn.*Field = value; };

// The bots keep the count as a byte, and the modifier sets and the weights
// handed out keep the length they were made with: a count outside a byte,
// or a change once sets exist, would make them read past their arrays.
void setNBehavioursChecked(IAISettingsModifier& settings, int count)
{
    // Without a settings object there is no present count and -1 stands in for it, so a first real
    // count such as 12 differs from it and is treated as a change.
    const int current = IAISettings::instance ? IAISettings::instance->getNBehaviours() : -1;
    // Runs ahead of both tests so that the range check, the comparison with the present count and
    // the stored value work on the same number.
    count = unsetBelowZero(count);
    // 255 is the largest value a byte holds: 256 kept in one would turn into 0, and 300 into 44.
    // This test comes first, so a count that can never fit is reported as out of range even while
    // modifier sets exist.
    if (count > 255) {
        mox2::Debug(mox2::DT_Warning, __FILE__, __LINE__, "")
            << "aiSettings.setNBehaviours " << count << " refused: the count lies in -1 to 255";
        // Leaves the old count in force. The command has no result, so the warning is all that
        // tells the caller of the refusal.
        return;
    }
    // With sets made for 12 behaviours a repeated 12 passes while 11 or 13 is stopped, so a
    // settings script may run again with the same count. Without a console object there are no
    // sets to ask about and the change goes ahead.
    if (count != current && AIConsole::m_instance && AIConsole::m_instance->hasBehaviourModifierSets()) {
        mox2::Debug(mox2::DT_Warning, __FILE__, __LINE__, "")
            << "aiSettings.setNBehaviours " << count << " refused: behaviour modifier sets of " << current
            << " behaviours exist";
        return;
    }
    // Reached only with a count that fits a byte and that either repeats the present one or finds
    // no modifier sets made for another length.
    settings.setNBehaviours(count);
}

// Opens a group: commands constructed after this marker are filed under its name and with its
// access, up to the next marker. Objects at namespace scope in one translation unit are
// constructed in the order they are written, and that order alone ties a command to its group.
// Moving a declaration across a marker therefore changes the name it is called by and may change
// who can call it.
SetConsoleClassDefaults aiSettingsfullAccessSetConsoleClassDefaults("aiSettings", mox2::fullAccess);
// The settings hold the counts that size tables to their limits and refuse
// the rest with a warning: bots up to 256, vehicle kinds up to 256 (below 0:
// not set), the
// information grid 1 to 256 cells a side (also "aiScript"'s command).
ConsoleMethod<void(int), &IAISettingsModifier::setNVehiclesTypes, settingsModifierTarget> cmdSetNVehiclesTypes{
    aiList(), Dynamic, "setNVehiclesTypes"};
// BotRadio takes its number of rows from this maximum when it is constructed. Set the maximum
// before the AI's objects are made, so that what is sized from it starts with the intended count.
ConsoleMethod<void(int), &IAISettingsModifier::setMaxNBots, settingsModifierTarget> cmdSetMaxNBots{
    aiList(), Dynamic, "setMaxNBots"};
// Bound to the checking function above and not to the modifier's own setter. The function looks up
// the settings and the console object itself, so the settings modifier alone decides whether the
// command is active.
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
// Values are set through IAISettingsModifier and read through IAISettings, which are two separate
// instance pointers. A setter and its getter thus become active by different targets, and a script
// cannot conclude from one that the other answers.
ConsoleMethod<int(), &IAISettings::getInformationGridDimension, settingsTarget> cmdGetInformationGridDimension{
    aiList(), Dynamic, "getInformationGridDimension"};
ConsoleMethod<float(), &IAISettings::getViewDistance, settingsTarget> cmdGetViewDistance{aiList(), Dynamic,
                                                                                         "getViewDistance"};
ConsoleMethod<float(), &IAISettings::getStatsViewDistance, settingsTarget> cmdGetStatsViewDistance{
    aiList(), Dynamic, "getStatsViewDistance"};
// Eight arguments in the order of the signature: four texts, two whole numbers and two more texts.
// The call goes to the console object, not to the settings objects that the rows above use, so it
// depends on AIConsole::m_instance.
ConsoleMethod<void(std::string, std::string, std::string, std::string, int, int, std::string, std::string),
              &AIConsole::setVehicleBehaviour, aiConsoleTarget>
    cmdSetVehicleBehaviour{aiList(), Dynamic, "setVehicleBehaviour"};
ConsoleMethod<void(std::string, std::string), &AIConsole::setVehicleDefaultBehaviour, aiConsoleTarget>
    cmdSetVehicleDefaultBehaviour{aiList(), Dynamic, "setVehicleDefaultBehaviour"};
// The 2 is the smallest number of arguments. Two words leave the pack empty and call
// addInterpreterEntry with vehicle and entry alone; a third word is read as a BotLodLevel and
// passed on. What it means to leave out the level is decided by the console object, not here.
ConsoleMethodByCount<void(std::string, std::string, BotLodLevel), 2,
                     [](AIConsole& console, const std::string& vehicle, const std::string& entry,
                        const auto&... level) { console.addInterpreterEntry(vehicle, entry, level...); },
                     aiConsoleTarget>
    cmdAddInterpreterEntry{aiList(), Dynamic, "addInterpreterEntry"};
// Removal has no short form. The level is part of the call, so an entry that was added with two
// words is still removed by naming a level.
ConsoleMethod<void(std::string, std::string, BotLodLevel), &AIConsole::removeInterpreterEntry, aiConsoleTarget>
    cmdRemoveInterpreterEntry{aiList(), Dynamic, "removeInterpreterEntry"};
// Enumeration arguments read through the AI's text forms, which give a value for any word. A
// misspelt statement type or level therefore does not stop the call here; it reaches the console
// object as the value the text form gives.
ConsoleMethod<void(std::string, BAPStatementType, BotLodLevel), &AIConsole::activateDefaultInterpreter,
              aiConsoleTarget>
    cmdActivateDefaultInterpreter{aiList(), Dynamic, "activateDefaultInterpreter"};
ConsoleMethod<void(std::string), &AIConsole::setBasicBotWeights, aiConsoleTarget> cmdSetBasicBotWeights{
    aiList(), Dynamic, "setBasicBotWeights"};
// Vehicles and behaviours are kept by different objects: setVehicle and getVehicle use the
// settings, setBehaviour and getBehaviour the console object. The lines look alike, but they need
// different targets to exist.
ConsoleMethod<void(int, std::string), &IAISettingsModifier::setVehicle, settingsModifierTarget> cmdSetVehicle{
    aiList(), Dynamic, "setVehicle"};
ConsoleMethod<void(int, std::string), &AIConsole::setBehaviour, aiConsoleTarget> cmdSetBehaviour{aiList(), Dynamic,
                                                                                                 "setBehaviour"};
ConsoleMethod<std::string(int), [](IAISettings& settings, int vehicle) { return settings.getVehicle(vehicle); },
              settingsTarget>
    cmdGetVehicle{aiList(), Dynamic, "getVehicle"};
ConsoleMethod<std::string(int), &AIConsole::getBehaviour, aiConsoleTarget> cmdGetBehaviour{aiList(), Dynamic,
                                                                                           "getBehaviour"};
// Once a modifier set exists, setNBehaviours refuses a different count, because a set keeps the
// length it was made with. A settings script has to fix the number of behaviours before its first
// call of this command.
ConsoleMethod<void(std::string), &AIConsole::createBehaviourModifiers, aiConsoleTarget> cmdCreateBehaviourModifiers{
    aiList(), Dynamic, "createBehaviourModifiers"};
// The property holds the name of a set and none of its numbers; those go through
// setBehaviourModifier and getBehaviourModifier, which take a behaviour's name and no set.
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
// The body is a plain statement without a return, so the lambda's result is void and matches the
// registered signature. The two numbers are passed on in the order they are typed; both are
// floats, so an exchange would go unnoticed.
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
// With 0 as the smallest count, one name both asks and sets. "lodEnable" calls the form without a
// parameter, "lodEnable 1" the form that takes the bool, and in both cases the manager's bool is
// the answer.
ConsoleMethodByCount<bool(bool), 0,
                     [](AILODManager& m, const auto&... on) {
                         // The count is known when the lambda is instantiated, so each instance
                         // holds a single one of the two calls and nothing is tested at run time.
                         if constexpr (sizeof...(on) == 0)
                             return m.lodEnable();
                         else
                             return m.lodEnable(on...);
                     },
                     lodManagerTarget>
    cmdLodEnable{aiList(), Dynamic, "lodEnable"};
// Active only while AILODManager::m_instance is set. A script has to see to it that the manager
// exists, for which createLODManager stands above, before it sets this distance or the non-local
// one.
ConsoleMethod<void(float), &AILODManager::setBasicLODDistance, lodManagerTarget> cmdSetBasicLODDistance{
    aiList(), Dynamic, "setBasicLODDistance"};
ConsoleMethod<void(float), &AILODManager::setNonLocalLODDistance, lodManagerTarget> cmdSetNonLocalLODDistance{
    aiList(), Dynamic, "setNonLocalLODDistance"};
ConsoleMethod<void(int), &IAISettingsModifier::setNSides, settingsModifierTarget> cmdSetNSides{aiList(), Dynamic,
                                                                                               "setNSides"};
ConsoleMethod<int(), &IAISettings::getNSides, settingsTarget> cmdGetNSides{aiList(), Dynamic, "getNSides"};
// Stored as given; the bots' aim is made for 0 to 1, so another value is
// said once where it is set.
ConsoleMethod<void(float),
              [](IAISettingsModifier& settings, float skill) {
                  // Written as a negated range and not as "below 0 or above 1", because
                  // comparisons with a not-a-number are false: in this form such a value is
                  // reported too. Both ends belong to the range, so 0 and 1 pass in silence while
                  // 1.5 brings the warning.
                  if (!(skill >= 0.0f && skill <= 1.0f))
                      mox2::consoleWarning("aiSettings.setBotSkill " + mox2::formatString("%g", skill) +
                                           " is stored as given, but the bots' aim is made for 0 to 1");
                  // Stands outside the condition on purpose: the warning does not refuse anything,
                  // and 1.5 is stored as 1.5. This differs from AI.aiSystemQuotient, which ignores
                  // a value outside its range.
                  settings.setBotSkill(skill);
              },
              settingsModifierTarget>
    cmdSetBotSkill{aiList(), Dynamic, "setBotSkill"};
ConsoleMethod<float(), &IAISettings::getBotSkill, settingsTarget> cmdGetBotSkill{aiList(), Dynamic, "getBotSkill"};
ConsoleMethod<int(), &IAISettings::getNumberOfVehicleGroups, settingsTarget> cmdGetNumberOfVehicleGroups{
    aiList(), Dynamic, "getNumberOfVehicleGroups"};
// Outside the tables the store answers -1 and "".
ConsoleMethod<int(int), [](IAISettings& settings, int vehicle) { return settings.getVehicleGroup(vehicle); },
              settingsTarget>
    cmdGetVehicleGroup{aiList(), Dynamic, "getVehicleGroup"};
ConsoleMethod<std::string(int), &IAISettings::getVehicleGroupName, settingsTarget> cmdGetVehicleGroupName{
    aiList(), Dynamic, "getVehicleGroupName"};
// The command gives no number back for the new group. A script that needs one has to go through
// getNumberOfVehicleGroups and getVehicleGroupName.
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

// The commands up to the next marker work in two steps: a strategy or condition is selected by
// name in the manager, and the value commands then act on the selected one. Their targets ask the
// manager at each call, so a value command is inactive while nothing is selected and follows the
// selection at once when it changes.
SetConsoleClassDefaults aiStrategyfullAccessSetConsoleClassDefaults("aiStrategy", mox2::fullAccess);
// Strategies. The create and select rows drop what the manager answers.
ConsoleMethod<void(std::string), [](StrategyManager& m, const std::string& name) { m.createStrategy(name); },
              strategyManagerTarget>
    cmdCreateStrategy{aiList(), Dynamic, "createStrategy"};
// Decides what activeStrategyTarget answers from here on. After selecting A, "aggression" writes
// to A; after selecting B, the same line writes to B. A wrong order of calls in a script therefore
// changes the wrong strategy without a message from these rows.
ConsoleMethod<void(std::string), [](StrategyManager& m, const std::string& name) { m.setActiveStrategy(name); },
              strategyManagerTarget>
    cmdSetActiveStrategy{aiList(), Dynamic, "setActiveStrategy"};
// Needs the manager alone, so it can still be asked when no strategy is active, whereas the value
// commands below have no target then.
ConsoleMethod<std::string(), [](StrategyManager& m) { return m.getActiveStrategyName(); }, strategyManagerTarget>
    cmdGetActiveStrategyName{aiList(), Dynamic, "getActiveStrategyName"};
ConsoleProperty<float, &Strategy::getAggression, &Strategy::setAggression, activeStrategyTarget> cmdAggression{
    aiList(), Dynamic, "aggression"};
// The null in the setter's place means that timeLimit itself is both read and written, with no
// check between console and strategy. A value that may only be read is declared with
// ConsoleReadOnly instead, as the control masks further down are.
ConsoleProperty<float, &Strategy::timeLimit, nullptr, activeStrategyTarget> cmdTimeLimit{aiList(), Dynamic,
                                                                                       "timeLimit"};
ConsoleMethod<float(), &Strategy::getPrerequisiteWeight, activeStrategyTarget> cmdGetPrerequisiteWeight{
    aiList(), Dynamic, "getPrerequisiteWeight"};
ConsoleMethod<void(float), &Strategy::setPrerequisiteWeight, activeStrategyTarget> cmdSetPrerequisiteWeight{
    aiList(), Dynamic, "setPrerequisiteWeight"};
ConsoleMethod<std::string(), &StrategyManager::listStrategies, strategyManagerTarget> cmdListStrategies{
    aiList(), Dynamic, "listStrategies"};
// Registered as answering a float, which they never give.
ConsoleMethod<AINoResult<"float">(TemperatureTreeNode, float),
              [](Strategy& s, TemperatureTreeNode node, float value) { s.setTreeModifier(node, value); },
              activeStrategyTarget>
    cmdSetTreeModifier{aiList(), Dynamic, "setTreeModifier"};
ConsoleMethod<float(TemperatureTreeNode), [](Strategy& s, TemperatureTreeNode node) { return s.getTreeModifier(node); },
              activeStrategyTarget>
    cmdGetTreeModifier{aiList(), Dynamic, "getTreeModifier"};
// AINoResult wraps void, so the member needs to return nothing while the command is still listed
// with a float result. The caller receives an empty text and has to ask
// getTreeModifierCombatStrength for the stored number.
ConsoleMethod<AINoResult<"float">(TemperatureTreeNode, CombatStrengthType, float),
              &Strategy::setTreeModifierCombatStrength, activeStrategyTarget>
    cmdSetTreeModifierCombatStrength{aiList(), Dynamic, "setTreeModifierCombatStrength"};
ConsoleMethod<float(TemperatureTreeNode, CombatStrengthType), &Strategy::getTreeModifierCombatStrength,
              activeStrategyTarget>
    cmdGetTreeModifierCombatStrength{aiList(), Dynamic, "getTreeModifierCombatStrength"};
// The strategy keeps the counts unsigned; the console gives and reads the
// same 32 bits signed.
ConsoleProperty<int, [](Strategy& s) { return static_cast<int>(s.getNumberOfAttacks()); },
                [](Strategy& s, int n) { s.setNumberOfAttacks(static_cast<unsigned>(n)); }, activeStrategyTarget>
    cmdNumberOfAttacks{aiList(), Dynamic, "numberOfAttacks"};
// The casts keep the bits: setting -1 stores 4294967295, and reading that back gives -1 again.
// Nothing here refuses a negative count.
ConsoleProperty<int, [](Strategy& s) { return static_cast<int>(s.getNumberOfDefences()); },
                [](Strategy& s, int n) { s.setNumberOfDefences(static_cast<unsigned>(n)); }, activeStrategyTarget>
    cmdNumberOfDefences{aiList(), Dynamic, "numberOfDefences"};
// Goes to the manager and not to the active strategy, so the command stays active while no
// strategy is selected; the manager then has to deal with that case itself.
ConsoleMethod<void(std::string), &StrategyManager::setPrerequisite, strategyManagerTarget> cmdSetPrerequisite{
    aiList(), Dynamic, "setPrerequisite"};
ConsoleMethod<bool(std::string), &StrategyManager::addRequiredPrecedingStrategy, strategyManagerTarget>
    cmdAddRequiredPrecedingStrategy{aiList(), Dynamic, "addRequiredPrecedingStrategy"};
ConsoleMethod<bool(std::string), &StrategyManager::addProhibitedPrecedingStrategy, strategyManagerTarget>
    cmdAddProhibitedPrecedingStrategy{aiList(), Dynamic, "addProhibitedPrecedingStrategy"};
// Without a status: the type under all three statuses, their mean to read.
ConsoleMethodByCount<void(strategicobject::StrategicObjectType, float, statusmap::Status), 2,
                     [](Strategy& s, const auto&... args) { s.setStrategicObjectsModifier(args...); },
                     activeStrategyTarget>
    cmdSetStrategicObjectsModifier{aiList(), Dynamic, "setStrategicObjectsModifier"};
// Without a status the three stored values are averaged: if they are 1, 2 and 6, the answer is 3.
// That mean need not equal any of the three, so a script that wants to restore a value has to read
// and write it by status.
ConsoleMethodByCount<float(strategicobject::StrategicObjectType, statusmap::Status), 1,
                     [](Strategy& s, const auto&... args) { return s.getStrategicObjectsModifier(args...); },
                     activeStrategyTarget>
    cmdGetStrategicObjectsModifier{aiList(), Dynamic, "getStrategicObjectsModifier"};
// Takes no type or status: it empties the table of the active strategy in one call. Another
// strategy's modifiers are reached only after that strategy has been selected.
ConsoleMethod<void(), &Strategy::clearAllStrategicObjectsModifiers, activeStrategyTarget>
    cmdClearAllStrategicObjectsModifiers{aiList(), Dynamic, "clearAllStrategicObjectsModifiers"};
ConsoleMethod<bool(std::string, float), &StrategyManager::addSpecificObjectModifier, strategyManagerTarget>
    cmdAddSpecificObjectModifier{aiList(), Dynamic, "addSpecificObjectModifier"};
ConsoleMethod<void(), &StrategyManager::completeStrategies, strategyManagerTarget> cmdCompleteStrategies{
    aiList(), Dynamic, "completeStrategies"};
ConsoleMethod<void(std::string), [](StrategyManager& m, const std::string& name) { m.createPrerequisite(name); },
              strategyManagerTarget>
    cmdCreatePrerequisite{aiList(), Dynamic, "createPrerequisite"};
// No target in the command shape stands for the active prerequisite. Commands that need it, such
// as addCondition, are bound to the manager and remain active without one, unlike those that work
// on the active strategy or condition.
ConsoleMethod<void(std::string),
              [](StrategyManager& m, const std::string& name) { m.setActivePrerequisite(name); },
              strategyManagerTarget>
    cmdSetActivePrerequisite{aiList(), Dynamic, "setActivePrerequisite"};
ConsoleMethod<std::string(), [](StrategyManager& m) { return m.getActivePrerequisiteName(); },
              strategyManagerTarget>
    cmdGetActivePrerequisiteName{aiList(), Dynamic, "getActivePrerequisiteName"};
ConsoleMethod<std::string(), &StrategyManager::listPrerequisites, strategyManagerTarget> cmdListPrerequisites{
    aiList(), Dynamic, "listPrerequisites"};
// Conditions; a prerequisite lists a condition once per addition.
ConsoleMethodByCount<void(std::string, float), 1,
                     [](StrategyManager& m, const auto&... args) { m.addCondition(args...); },
                     strategyManagerTarget>
    cmdAddCondition{aiList(), Dynamic, "addCondition"};
// Moves activeConditionTarget: the strength, abort and target value commands below act on the
// condition selected here. Creating a condition and selecting it are separate commands, so a
// script should select before it sets these values.
ConsoleMethod<void(std::string), [](StrategyManager& m, const std::string& name) { m.setActiveCondition(name); },
              strategyManagerTarget>
    cmdSetActiveCondition{aiList(), Dynamic, "setActiveCondition"};
ConsoleMethod<std::string(), &StrategyManager::getActiveConditionName, strategyManagerTarget>
    cmdGetActiveConditionName{aiList(), Dynamic, "getActiveConditionName"};
ConsoleMethod<std::string(), &StrategyManager::listConditions, strategyManagerTarget> cmdListConditions{
    aiList(), Dynamic, "listConditions"};
ConsoleMethod<bool(std::string, strategycondition::CompareType, strategycondition::Compare,
                   strategycondition::ConditionSide, strategycondition::Conditional, float),
              &StrategyManager::createConstantCondition, strategyManagerTarget>
    cmdCreateConstantCondition{aiList(), Dynamic, "createConstantCondition"};
// The constant, homogenous and heterogeneous forms share their first five arguments: name, compare
// type, comparison, side and conditional. The constant form adds a number to compare with, this
// form ends there, and the heterogeneous one adds a second conditional.
ConsoleMethod<bool(std::string, strategycondition::CompareType, strategycondition::Compare,
                   strategycondition::ConditionSide, strategycondition::Conditional),
              &StrategyManager::createHomogenousCondition, strategyManagerTarget>
    cmdCreateHomogenousCondition{aiList(), Dynamic, "createHomogenousCondition"};
ConsoleMethod<bool(std::string, strategycondition::CompareType, strategycondition::Compare,
                   strategycondition::ConditionSide, strategycondition::Conditional, strategycondition::Conditional),
              &StrategyManager::createHeterogeneousCondition, strategyManagerTarget>
    cmdCreateHeterogeneousCondition{aiList(), Dynamic, "createHeterogeneousCondition"};
// The first two arguments are both texts, so an exchange of the two is not caught when the line is
// read; the manager's bool is the only answer.
ConsoleMethod<bool(std::string, std::string, statusmap::Status), &StrategyManager::createAreaCondition,
              strategyManagerTarget>
    cmdCreateAreaCondition{aiList(), Dynamic, "createAreaCondition"};
ConsoleMethod<void(strategycondition::ConditionStrength), &StrategyCondition::setConditionStrength,
              activeConditionTarget>
    cmdSetConditionStrength{aiList(), Dynamic, "setConditionStrength"};
// Answers the same word type that the setter takes, so the text read here can be typed back into
// setConditionStrength.
ConsoleMethod<strategycondition::ConditionStrength(), &StrategyCondition::getConditionStrength, activeConditionTarget>
    cmdGetConditionStrength{aiList(), Dynamic, "getConditionStrength"};
ConsoleMethod<void(bool), [](StrategyCondition& c, bool abort) { c.setIsAbortCondition(abort); },
              activeConditionTarget>
    cmdSetIsAbortCondition{aiList(), Dynamic, "setIsAbortCondition"};
ConsoleMethod<bool(), &StrategyCondition::isAbortCondition, activeConditionTarget> cmdIsAbortCondition{
    aiList(), Dynamic, "isAbortCondition"};
ConsoleMethod<void(), &StrategyManager::completeConditions, strategyManagerTarget> cmdCompleteConditions{
    aiList(), Dynamic, "completeConditions"};
// Setter and getter are reached in different ways, the getter by its address and the setter
// through a lambda that drops whatever the member answers, because a property's setter has no
// result to print.
ConsoleProperty<float, &StrategyCondition::getTargetValue,
                [](StrategyCondition& c, float value) { c.setTargetValue(value); }, activeConditionTarget>
    cmdTargetValue{aiList(), Dynamic, "targetValue"};
ConsoleMethod<std::string(std::string, int), &StrategyManager::forceStrategy, strategyManagerTarget>
    cmdForceStrategy{aiList(), Dynamic, "forceStrategy"};
// "enableDebug" is registered again among the strategic areas. The two do not compete, as a
// command is found by its group's name together with its own; this one switches the strategy
// manager alone.
ConsoleProperty<bool, &StrategyManager::getEnableDebug, [](StrategyManager& m, bool on) { m.setEnableDebug(on); },
                strategyManagerTarget>
    cmdEnableDebug{aiList(), Dynamic, "enableDebug"};
// Both sides' strategic maps; -1 to read while side 1 has none.
ConsoleProperty<float, &AIConsole::getFastThreshold, &AIConsole::setFastThreshold, aiConsoleTarget>
    cmdThresholdSpeed{aiList(), Dynamic, "thresholdSpeed"};

// From here the commands are filed under the AI itself. They reach several objects, so
// neighbouring lines may be active at different times: the console object for most of the life
// cycle, the AI main object for time shares and displays, the bot manager for counts and the
// path-finding objects for maps.
SetConsoleClassDefaults AIfullAccessSetConsoleClassDefaults("AI", mox2::fullAccess);
// Life cycle: "reset" and "kill" work whatever exists, the module's own
// steps; "init" makes the AI main object that the time shares need.
ConsoleMethod<void(int), &AIConsole::init, aiConsoleTarget> cmdInit{aiList(), Dynamic, "init"};
// A Module is made for this one call, and the text its reset gives is the answer. The declaration
// has no target, so the command can be called before "AI.init" has made anything.
ConsoleMethod<std::string(), [] { return Module().reset(); }> cmdReset{aiList(), Dynamic, "reset"};
// Also without a target, so it can be given twice or before "AI.init". Once it has destroyed the
// AI's objects, commands whose targets read those instance pointers find null and turn inactive
// until the objects are made again.
ConsoleMethod<std::string(), [] { return Module().kill(); }> cmdKill{aiList(), Dynamic, "kill"};
ConsoleMethod<void(), &AIConsole::debug, aiConsoleTarget> cmdDebug{aiList(), Dynamic, "debug"};
// A fraction of the frame only; the AI main object itself stores what the
// game's co-op start gives it.
ConsoleProperty<double, &AIMain::getAISystemQuotient,
                [](AIMain& main, double quotient) {
                    // Both ends count: 0, 0.25 and 1 are stored. A value such as 1.5, or a
                    // not-a-number, fails the test and is ignored without a message, so a script
                    // that wants to be sure has to read the property back.
                    if (quotient >= 0.0 && quotient <= 1.0)
                        main.setAISystemQuotient(quotient);
                },
                aiMainTarget>
    cmdAISystemQuotient{aiList(), Dynamic, "aiSystemQuotient"};
// Takes two unsigned whole numbers, while the quotients read by the next two commands are doubles.
// What is read back is thus not simply the pair that was typed.
ConsoleMethod<void(AIUInt, AIUInt), &AIMain::setAISystemComponentsQuotient, aiMainTarget>
    cmdSetAISystemComponentsQuotient{aiList(), Dynamic, "setAISystemComponentsQuotient"};
ConsoleMethod<double(), &AIMain::getBotManagerQuotient, aiMainTarget> cmdGetBotManagerQuotient{
    aiList(), Dynamic, "getBotManagerQuotient"};
ConsoleMethod<double(), &AIMain::getSAIQuotient, aiMainTarget> cmdGetSAIQuotient{aiList(), Dynamic,
                                                                                  "getSAIQuotient"};
ConsoleProperty<double, &AIMain::getBotStatisticUpdateSpeed, &AIMain::setBotStatisticUpdateSpeed, aiMainTarget>
    cmdBotStatisticUpdateSpeed{aiList(), Dynamic, "botStatisticUpdateSpeed"};
// Counts come from the bot manager directly. While it does not exist the command is inactive,
// which is something else than an answer of 0 bots.
ConsoleMethod<AIUInt(), &IBotManager::getBotCount, botManagerTarget> cmdGetBotCount{aiList(), Dynamic,
                                                                                    "getBotCount"};
ConsoleMethod<AIUInt(), &IBotManager::getNumberOfActiveBots, botManagerTarget> cmdGetNumberOfActiveBots{
    aiList(), Dynamic, "getNumberOfActiveBots"};
// The registered text is what scripts and the console have to type. Only case is ignored when a
// name is matched, so changing a letter would make another command and leave existing scripts
// without theirs.
ConsoleMethod<AIUInt(), &IBotManager::getNumberOfDeactivedBots, botManagerTarget> cmdGetNumberOfDeactivedBots{
    aiList(), Dynamic, "getNumberOfDeactivedBots"};
// Takes five arguments and answers a whole number. The first four have the same types in the same
// order as those of addUnspawnedBot below, so a line can be changed from one to the other by its
// last word; the differences in effect lie in the console object.
ConsoleMethod<int(std::string, int, std::string, std::string, std::string), &AIConsole::addBot, aiConsoleTarget>
    cmdAddBot{aiList(), Dynamic, "addBot"};
ConsoleMethod<int(std::string, int, std::string, std::string), &AIConsole::addUnspawnedBot, aiConsoleTarget>
    cmdAddUnspawnedBot{aiList(), Dynamic, "addUnspawnedBot"};
// By the id of the player the bot drives.
ConsoleMethod<bool(int), [](AIMain& main, int playerId) { return main.deactivateBot(playerId); }, aiMainTarget>
    cmdDeactivateBot{aiList(), Dynamic, "deactivateBot"};
ConsoleMethod<void(int), &AIConsole::updateBot, aiConsoleTarget> cmdUpdateBot{aiList(), Dynamic, "updateBot"};
// Killing by number and killing by name are two commands, since both arguments arrive as text and
// a bot may be called by digits. Each answers with a text from the console object, while
// killAllBots prints nothing.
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
// Takes the same six arguments and the same default for the last one as the plain patrol. The
// default stands after the command's name, so it applies to the final parameter: a line with two
// points calls the method with 0/0/0 as the third.
ConsoleMethod<void(int, float, int, AIMoxVec3, AIMoxVec3, AIMoxVec3), &AIConsole::botSetWaypoints_Patrol3d,
              aiConsoleTarget>
    cmdBotSetWaypointsPatrol3d{aiList(), Dynamic, "botSetWaypoints_Patrol3d", mox2::Vec3(0.0f, 0.0f, 0.0f)};
// Distance-like number first, then the point, then the bot. The order differs from botFlyTo and
// the patrols, which begin with the bot; a number also reads as a position, 7 becoming 7/7/7, so
// an exchanged line may still be accepted.
ConsoleMethod<void(float, AIMoxVec3, int), &AIConsole::botMoveTo, aiConsoleTarget> cmdBotMoveTo{aiList(), Dynamic,
                                                                                               "botMoveTo"};
// Three floats stand between the bot and the position. All five arguments have to be given, as no
// default follows the name here.
ConsoleMethod<void(int, float, float, float, AIMoxVec3), &AIConsole::botFlyTo, aiConsoleTarget> cmdBotFlyTo{
    aiList(), Dynamic, "botFlyTo"};
// Listed with a bool result but bound to a void wrapper: the console object's method runs, and the
// caller gets an empty text, which must not be taken for a refusal.
ConsoleMethod<AINoResult<"bool">(std::string, float, float), &AIConsole::botComeOverHere, aiConsoleTarget>
    cmdBotComeOverHere{aiList(), Dynamic, "botComeOverHere"};
// The sides' strategic AIs.
ConsoleMethod<void(), &AIMain::createSAI, aiMainTarget> cmdCreateSAI{aiList(), Dynamic, "createSAI"};
// A switch on the AI main object. It is separate from createSAI above, which makes the sides'
// strategic AIs; enabling and creating are two steps and this line performs only the first.
ConsoleProperty<bool, &AIMain::getSAIEnable, &AIMain::setSAIEnable, aiMainTarget> cmdSaiEnable{aiList(), Dynamic,
                                                                                               "saiEnable"};
// The two dimensions are separate properties, so a script that wants another map size has to set
// both. Neither line compares the values or tests their range; what is typed goes straight to the
// AI main object.
ConsoleProperty<int, &AIMain::getSAIMapXDimension, &AIMain::setSAIMapXDimension, aiMainTarget>
    cmdSaiMapXDimension{aiList(), Dynamic, "saiMapXDimension"};
ConsoleProperty<int, &AIMain::getSAIMapYDimension, &AIMain::setSAIMapYDimension, aiMainTarget>
    cmdSaiMapYDimension{aiList(), Dynamic, "saiMapYDimension"};
// The only command of this run that goes through the console object. It can therefore be active
// while the AI main object, on which its neighbours depend, does not exist.
ConsoleMethod<void(int, std::string), &AIConsole::addSAIStrategy, aiConsoleTarget> cmdAddSAIStrategy{
    aiList(), Dynamic, "addSAIStrategy"};
// Debug display and camera. The switches are only stored and read back on
// this server, which draws nothing; the bot manager holds the sensing one.
ConsoleProperty<int, &AIMain::getRenderSide, &AIMain::setRenderSide, aiMainTarget> cmdRenderSide{aiList(), Dynamic,
                                                                                                "renderSide"};
ConsoleProperty<int, &AIMain::getSnoopBot, &AIMain::setSnoopBot, aiMainTarget> cmdSnoopBot{aiList(), Dynamic,
                                                                                          "snoopBot"};
ConsoleProperty<bool, &AIMain::getValidateDataStructuresEnabled, &AIMain::setValidateDataStructuresEnabled,
                aiMainTarget>
    cmdValidateDataStructuresEnabled{aiList(), Dynamic, "validateDataStructuresEnabled"};
ConsoleProperty<bool, &AIMain::getShowBotUrgencies, &AIMain::setShowBotUrgencies, aiMainTarget> cmdShowBotUrgencies{
    aiList(), Dynamic, "showBotUrgencies"};
ConsoleProperty<bool, &AIMain::getShowBotSpawnCoord, &AIMain::setShowBotSpawnCoord, aiMainTarget>
    cmdShowBotSpawnCoord{aiList(), Dynamic, "showBotSpawnCoord"};
ConsoleProperty<bool, &AIMain::getShowStrategies, &AIMain::setShowStrategies, aiMainTarget> cmdShowStrategies{
    aiList(), Dynamic, "showStrategies"};
ConsoleProperty<bool, &AIMain::getShowSAIStats, &AIMain::setShowSAIStats, aiMainTarget> cmdShowSAIStats{
    aiList(), Dynamic, "showSAIStats"};
ConsoleProperty<bool, &AIMain::getShowBotStats, &AIMain::setShowBotStats, aiMainTarget> cmdShowBotStats{
    aiList(), Dynamic, "showBotStats"};
// Shares the look of the display switches around it but not their target: it turns inactive with
// the bot manager, they with the AI main object.
ConsoleProperty<bool, &IBotManager::getRenderBotSensing, &IBotManager::setRenderBotSensing, botManagerTarget>
    cmdShowBotSense{aiList(), Dynamic, "showBotSense"};
ConsoleProperty<bool, &AIMain::getShowStrategicAreas, &AIMain::setShowStrategicAreas, aiMainTarget>
    cmdShowStrategicAreas{aiList(), Dynamic, "showStrategicAreas"};
// Takes a bool and answers nothing. It is a method and not a property because a whole group of
// switches has no single value to read back; after the call the state is seen by reading the
// switches one by one.
ConsoleMethod<void(bool), &AIMain::showAll, aiMainTarget> cmdShowAll{aiList(), Dynamic, "showAll"};
ConsoleMethod<void(bool), &AIMain::showStrategic, aiMainTarget> cmdShowStrategic{aiList(), Dynamic, "showStrategic"};
ConsoleMethod<void(bool), &AIMain::showBot, aiMainTarget> cmdShowBot{aiList(), Dynamic, "showBot"};
// The first player's camera; they need no AI main object.
ConsoleMethod<AIMoxVec3(), &AIConsole::getRendCameraPosition, aiConsoleTarget> cmdGetRendCameraPosition{
    aiList(), Dynamic, "getRendCameraPosition"};
// Position and rotation both go to the console object, so they can answer before "AI.init". The
// attachCamera property that follows belongs to the AI main object and cannot.
ConsoleMethod<AIMoxVec3(), &AIConsole::getRendCameraRotation, aiConsoleTarget> cmdGetRendCameraRotation{
    aiList(), Dynamic, "getRendCameraRotation"};
ConsoleProperty<bool, &AIMain::getAttachCamera, &AIMain::setAttachCamera, aiMainTarget> cmdAttachCamera{
    aiList(), Dynamic, "attachCamera"};
ConsoleMethod<void(), &AIMain::attachCameraCycle, aiMainTarget> cmdAttachCameraCycle{aiList(), Dynamic,
                                                                                    "attachCameraCycle"};

// Path finding: the search maps, search types and vehicles, the A* count,
// the map building switches and the per-map values. Counts and vehicle
// queries go through the console object, which answers neutral values
// without path finding; the rest needs the path-finding object itself.
// Index and level arguments read as "int" reach it as the same 32 bits.
ConsoleProperty<int, &AIConsole::getNAStarResources, &AIConsole::setNAStarResources, aiConsoleTarget>
    cmdNumAStarResources{aiList(), Dynamic, "numAStarResources"};
// Asked of the console object, the count can be read without path finding. A 0 may then mean that
// there is no path finding as well as that no map was added.
ConsoleMethod<int(), &AIConsole::getNSearchMaps, aiConsoleTarget> cmdGetNSearchMaps{aiList(), Dynamic,
                                                                                   "getNSearchMaps"};
ConsoleMethod<int(), &AIConsole::getNSearchTypes, aiConsoleTarget> cmdGetNSearchTypes{aiList(), Dynamic,
                                                                                     "getNSearchTypes"};
ConsoleMethod<int(), &AIConsole::getNVehicles, aiConsoleTarget> cmdGetNVehicles{aiList(), Dynamic, "getNVehicles"};
// The map position is read from one word and cut to whole numbers before the call: 100.9/50.2 asks
// about 100/50/0. This is the one command bound to IAIPathfinding itself; the setup commands below
// use IAIPathfindingSetup, a separate instance pointer.
ConsoleMethod<bool(AIMapPos), &IAIPathfinding::checkStrategicPositionForAll, pathfindingTarget>
    cmdCheckStrategicPositionForAll{aiList(), Dynamic, "checkStrategicPositionForAll"};
ConsoleProperty<bool, &IAIPathfindingSetup::getAIMeshRendering, &IAIPathfindingSetup::setAIMeshRendering,
                pathfindingSetupTarget> cmdAIMeshRendering{aiList(), Dynamic, "aiMeshRendering"};
// Answers the setup object's bool and takes two signed numbers as typed. The rendering switches
// around it are properties and can be read back, whereas this is a request with an answer.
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
// Slope, water depth and brush have one shape: the setter takes the index first and the value
// second, the getter the index alone. The index is passed on as an unsigned number without a test
// here, so a bad one has to be handled by the setup object.
ConsoleMethod<void(AIUInt, float), &IAIPathfindingSetup::setWaterDepth, pathfindingSetupTarget> cmdSetWaterDepth{
    aiList(), Dynamic, "setWaterDepth"};
ConsoleMethod<float(AIUInt), &IAIPathfindingSetup::getWaterDepth, pathfindingSetupTarget> cmdGetWaterDepth{
    aiList(), Dynamic, "getWaterDepth"};
ConsoleMethod<void(AIUInt, float), &IAIPathfindingSetup::setBrush, pathfindingSetupTarget> cmdSetBrush{
    aiList(), Dynamic, "setBrush"};
ConsoleMethod<float(AIUInt), &IAIPathfindingSetup::getBrush, pathfindingSetupTarget> cmdGetBrush{aiList(), Dynamic,
                                                                                                "getBrush"};
// Runs the compile step at the moment the command is given. Values set afterwards with the
// commands above do not run it again by themselves.
ConsoleMethod<void(), &IAIPathfindingSetup::compileAIMeshes, pathfindingSetupTarget> cmdCompileAIMeshes{
    aiList(), Dynamic, "compileAIMeshes"};
// Read as an unsigned number through AIUInt, which differs from a plain unsigned int only in the
// type name the console lists.
ConsoleProperty<AIUInt, &IAIPathfindingSetup::getDebugLevel, &IAIPathfindingSetup::setDebugLevel,
                pathfindingSetupTarget> cmdPathfindingDebugLevel{aiList(), Dynamic, "pathfindingDebugLevel"};
// The index is read as a signed number and cast, which keeps its bits: -1 arrives as 4294967295, a
// very large index and not the first vehicle. The two map name queries below do the same.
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
                  // The cast is what carries the "no search map" value: -1 becomes 4294967295 on
                  // the way. Clamping negatives to 0 here would silently tie the vehicle to the
                  // first search map. The level goes through the same conversion.
                  return c.addSearchType(name, static_cast<unsigned>(map), static_cast<unsigned>(level));
              },
              aiConsoleTarget> cmdAddSearchType{aiList(), Dynamic, "addSearchType"};
// Ten arguments: a name, a switch, five floats, two more switches and a vector. The five floats
// stand side by side, so a dropped one shifts the rest. AIVec3 is the same C++ vector as
// AIMoxVec3; the two aliases differ only in the type name that is registered.
ConsoleMethod<void(std::string, bool, float, float, float, float, float, bool, bool, AIVec3), &AIConsole::addSearchMap,
              aiConsoleTarget> cmdAddSearchMap{aiList(), Dynamic, "addSearchMap"};

// Building, saving and loading the maps under the level's "Pathfinding/"
// folder, and the vehicles' smoothing, level costs and map spawn points.
// The reports of the builds are dropped: these commands print nothing. They
// go through the console object, which tests for path finding itself, so
// before "AI.init" they are accepted and do nothing rather than refused.
ConsoleMethod<void(), &AIConsole::clearMaps, aiConsoleTarget> cmdClearMaps{aiList(), Dynamic, "clearMaps"};
// Like its neighbours it reports neither success nor failure. A script that goes on to load or use
// maps cannot tell from this call whether anything was built.
ConsoleMethod<void(), &AIConsole::createAllMaps, aiConsoleTarget> cmdCreateAllMaps{aiList(), Dynamic,
                                                                                  "createAllMaps"};
ConsoleMethod<void(), &AIConsole::createAllSearchMaps, aiConsoleTarget> cmdCreateAllSearchMaps{
    aiList(), Dynamic, "createAllSearchMaps"};
ConsoleMethod<void(), &AIConsole::saveAllSearchMaps, aiConsoleTarget> cmdSaveAllSearchMaps{aiList(), Dynamic,
                                                                                          "saveAllSearchMaps"};
ConsoleMethod<void(), &AIConsole::createAllSearchTypes, aiConsoleTarget> cmdCreateAllSearchTypes{
    aiList(), Dynamic, "createAllSearchTypes"};
// The forms with "All" take no argument; this one and the two below take a number. It is declared
// as plain unsigned int, which reads like AIUInt but is listed as "unsigned int" and not as
// "mox2::uint".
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
// Search maps and search types are loaded by separate commands, just as they are created by
// separate ones; this line does not stand for both.
ConsoleMethod<void(), &AIConsole::loadSearchMaps, aiConsoleTarget> cmdLoadSearchMaps{aiList(), Dynamic,
                                                                                    "loadSearchMaps"};
ConsoleMethod<void(), &AIConsole::loadSearchTypes, aiConsoleTarget> cmdLoadSearchTypes{aiList(), Dynamic,
                                                                                      "loadSearchTypes"};
// Smoothing and smoothing level are two separate values. Each has a setter with two numbers and a
// getter with one, the first number of the setter being the one that the getter takes.
ConsoleMethod<void(unsigned int, unsigned int), &AIConsole::setSmoothing, aiConsoleTarget> cmdSetSmoothing{
    aiList(), Dynamic, "setSmoothing"};
ConsoleMethod<unsigned int(unsigned int), &AIConsole::getSmoothing, aiConsoleTarget> cmdGetSmoothing{
    aiList(), Dynamic, "getSmoothing"};
ConsoleMethod<void(unsigned int, unsigned int), &AIConsole::setSmoothingLevel, aiConsoleTarget> cmdSetSmoothingLevel{
    aiList(), Dynamic, "setSmoothingLevel"};
ConsoleMethod<unsigned int(unsigned int), &AIConsole::getSmoothingLevel, aiConsoleTarget> cmdGetSmoothingLevel{
    aiList(), Dynamic, "getSmoothingLevel"};
// The costs are one argument: numbers joined by a separator and without blanks, such as 3/5/7. An
// item that does not read ends the list, so 3/x/7 hands over a list with only the 3. The number
// before it selects the vehicle.
ConsoleMethod<void(unsigned int, AIUIntList), &AIConsole::setLocalLevelCost, aiConsoleTarget> cmdSetLocalLevelCost{
    aiList(), Dynamic, "setLocalLevelCost"};
// The new list replaces the map's spawn points.
ConsoleMethod<void(int, AIVec2List),
              [](AIConsole& c, int map, const std::list<mox2::Vec2>& points) {
                  // The console reads the points into a list, and the braces copy them into the
                  // container that setMapSpawnPoints takes. "10/20,30/40" gives two points. A text
                  // whose first point does not read gives an empty range, and as the new points
                  // take the place of the old ones, none are left then.
                  c.setMapSpawnPoints(static_cast<unsigned>(map), {points.begin(), points.end()});
              },
              aiConsoleTarget> cmdSetMapSpawnPoints{aiList(), Dynamic, "setMapSpawnPoints"};
// Queries about bots and sides; the two-argument ones take the index first.
ConsoleMethod<std::string(), &SmartFunctionContainer::getAllBots, smartFunctionsTarget> cmdGetAllBots{
    aiList(), Dynamic, "getAllBots"};
// Bot queries go through SmartFunctionContainer and take the bot's number as unsigned. The
// commands are active while the container exists, whether or not the bot does, so an answer is no
// proof that such a bot exists.
ConsoleMethod<AIVec3(AIUInt), &SmartFunctionContainer::getBotPosition, smartFunctionsTarget> cmdGetBotPosition{
    aiList(), Dynamic, "getBotPosition"};
// A second vector query beside getBotPosition with the same argument: one asks where the bot is,
// the other for its goal, and the two answers cannot be told apart by their form.
ConsoleMethod<AIVec3(AIUInt), &SmartFunctionContainer::getBotGoalPosition, smartFunctionsTarget>
    cmdGetBotGoalPosition{aiList(), Dynamic, "getBotGoalPosition"};
ConsoleMethod<int(AIUInt), &SmartFunctionContainer::getBotSide, smartFunctionsTarget> cmdGetBotSide{
    aiList(), Dynamic, "getBotSide"};
ConsoleMethod<bool(AIUInt), &SmartFunctionContainer::getBotVitals, smartFunctionsTarget> cmdGetBotVitals{
    aiList(), Dynamic, "getBotVitals"};
ConsoleMethod<std::string(AIUInt), &SmartFunctionContainer::getBotVehicle, smartFunctionsTarget> cmdGetBotVehicle{
    aiList(), Dynamic, "getBotVehicle"};
// The result is the game's kit type, written through that type's own console form, and not a plain
// number as getBotSide gives.
ConsoleMethod<AIKitType(AIUInt), &SmartFunctionContainer::getBotKit, smartFunctionsTarget> cmdGetBotKit{
    aiList(), Dynamic, "getBotKit"};
// The same 32 bits as the other queries' ids: a negative one names no bot.
ConsoleMethod<std::string(int),
              [](SmartFunctionContainer& queries, int botId) {
                  // This one argument is registered as a signed number while the other bot queries
                  // use the unsigned type; the cast makes the call the same. With -1 the container
                  // is asked for bot 4294967295.
                  return queries.getBotBehaviourList(static_cast<unsigned>(botId));
              },
              smartFunctionsTarget>
    cmdGetBotBehaviourList{aiList(), Dynamic, "getBotBehaviourList"};
// Both numbers are unsigned, so an exchange of bot and behaviour is not caught by the reading.
ConsoleMethod<std::string(AIUInt, AIUInt), &SmartFunctionContainer::getBehaviourInfo, smartFunctionsTarget>
    cmdGetBehaviourInfo{aiList(), Dynamic, "getBehaviourInfo"};
ConsoleMethod<int(AIUInt), &SmartFunctionContainer::getActiveBehaviour, smartFunctionsTarget> cmdGetActiveBehaviour{
    aiList(), Dynamic, "getActiveBehaviour"};
// Answers two floats in one text, so a script that wants a single one has to split it. The
// strategy index comes first and the side second, although both are numbers and would be accepted
// either way round.
ConsoleMethod<AIVec2(AIUInt, int), &SmartFunctionContainer::getStrategyHeat, smartFunctionsTarget>
    cmdGetStrategyHeat{aiList(), Dynamic, "getStrategyHeat"};
ConsoleMethod<std::string(int), &SmartFunctionContainer::listSAIStrategies, smartFunctionsTarget>
    cmdListSAIStrategies{aiList(), Dynamic, "listSAIStrategies"};
// Asks about one side's strategic AI. It is not the same question as
// aiStrategy.getActiveStrategyName, which answers the entry that the strategy commands are
// editing.
ConsoleMethod<std::string(int), &SmartFunctionContainer::getActiveStrategy, smartFunctionsTarget>
    cmdGetActiveStrategy{aiList(), Dynamic, "getActiveStrategy"};
// Placements, spawned through the mod's "ai/spawnBot" script.
ConsoleMethod<bool(std::string, AIMoxVec3, AIMoxVec3, std::string, int, std::string),
              &BotPlacementManager::addPlacement, placementsTarget>
    cmdAddPlacement{aiList(), Dynamic, "addPlacement"};
// Answers a bool and takes a number, whereas addPlacement above takes a name first. Both use
// BotPlacementManager::m_instance and are inactive while that does not exist.
ConsoleMethod<bool(int), &BotPlacementManager::spawnBot, placementsTarget> cmdSpawnBot{aiList(), Dynamic,
                                                                                       "spawnBot"};

// The whole group is bound to IBotManagerModifier. The counts under "AI" use IBotManager, another
// instance pointer, so the availability of one group says nothing about the other.
SetConsoleClassDefaults AIBotManagerfullAccessSetConsoleClassDefaults("AIBotManager", mox2::fullAccess);
// The bot manager's time slicing, per level of detail where it has three
// values, and the bots' plan debugger.
ConsoleMethod<void(AIUInt, AIUInt, AIUInt), &IBotManagerModifier::setLodLevelTicks, botManagerModifierTarget>
    cmdSetLodLevelTicks{aiList(), Dynamic, "setLodLevelTicks"};
// Three numbers, one for each level of detail, are set in one call. They are read back singly by
// the getters for the full, medium and light level below; to change one, a script has to give the
// other two again.
ConsoleMethod<void(AIUInt, AIUInt, AIUInt), &IBotManagerModifier::setLodLevelPriority, botManagerModifierTarget>
    cmdSetLodLevelPriority{aiList(), Dynamic, "setLodLevelPriority"};
// The decision thresholds are doubles, unlike the ticks and priorities, which are unsigned whole
// numbers. Planned and unplanned decisions have a command each, with the same three levels.
ConsoleMethod<void(double, double, double), &IBotManagerModifier::setPlannedDecisionMakingThreshold,
              botManagerModifierTarget>
    cmdSetPlannedDecisionMakingThreshold{aiList(), Dynamic, "setPlannedDecisionMakingThreshold"};
ConsoleMethod<void(double, double, double), &IBotManagerModifier::setUnplannedDecisionMakingThreshold,
              botManagerModifierTarget>
    cmdSetUnplannedDecisionMakingThreshold{aiList(), Dynamic, "setUnplannedDecisionMakingThreshold"};
// Two values in one call, read back through two getters, one for planned and one for unplanned
// decision making. Both are unsigned, so the order in which they are typed is not checked.
ConsoleMethod<void(AIUInt, AIUInt), &IBotManagerModifier::setDecisionMakingInterleave, botManagerModifierTarget>
    cmdSetDecisionMakingInterleave{aiList(), Dynamic, "setDecisionMakingInterleave"};
// Takes two whole numbers, but getSensingQuotient and getMemoryUpdateQuotient answer doubles.
// Compare what the getters say before and after a change, and do not expect the typed numbers
// back.
ConsoleMethod<void(AIUInt, AIUInt), &IBotManagerModifier::setSensingQuotient, botManagerModifierTarget>
    cmdSetSensingQuotient{aiList(), Dynamic, "setSensingQuotient"};
// The three whole numbers are read back as doubles by the decision making, path finding and
// sensing getters at the end of this run.
ConsoleMethod<void(AIUInt, AIUInt, AIUInt), &IBotManagerModifier::setSystemQuotient, botManagerModifierTarget>
    cmdSetSystemQuotient{aiList(), Dynamic, "setSystemQuotient"};
// Shortens the getters below: result type and target are the same for all of them, so the member's
// address is the only thing a line has to name. A getter with an argument does not fit this shape.
template <auto Get>
using BotManagerUIntGetter = ConsoleMethod<AIUInt(), Get, botManagerModifierTarget>;
// The same shape for values that the bot manager answers as double. Choosing the wrong one of the
// two aliases would register the wrong result type and convert the value on its way to the
// console.
template <auto Get>
using BotManagerValueGetter = ConsoleMethod<double(), Get, botManagerModifierTarget>;
BotManagerUIntGetter<&IBotManagerModifier::getLodLevelFullTicks> cmdGetLodLevelFullTicks{aiList(), Dynamic,
                                                                                        "getLodLevelFullTicks"};
BotManagerUIntGetter<&IBotManagerModifier::getLodLevelMediumTicks> cmdGetLodLevelMediumTicks{
    aiList(), Dynamic, "getLodLevelMediumTicks"};
BotManagerUIntGetter<&IBotManagerModifier::getLodLevelLightTicks> cmdGetLodLevelLightTicks{aiList(), Dynamic,
                                                                                          "getLodLevelLightTicks"};
BotManagerUIntGetter<&IBotManagerModifier::getLodLevelFullPriority> cmdGetLodLevelFullPriority{
    aiList(), Dynamic, "getLodLevelFullPriority"};
BotManagerUIntGetter<&IBotManagerModifier::getLodLevelMediumPriority> cmdGetLodLevelMediumPriority{
    aiList(), Dynamic, "getLodLevelMediumPriority"};
BotManagerUIntGetter<&IBotManagerModifier::getLodLevelLightPriority> cmdGetLodLevelLightPriority{
    aiList(), Dynamic, "getLodLevelLightPriority"};
// A reading taken as a double, so a fraction of the threshold survives; with the unsigned alias
// used above it would be cut off.
BotManagerValueGetter<&IBotManagerModifier::getPlannedDecisionMakingThresholdFull>
    cmdGetPlannedDecisionMakingThresholdFull{aiList(), Dynamic, "getPlannedDecisionMakingThresholdFull"};
BotManagerValueGetter<&IBotManagerModifier::getPlannedDecisionMakingThresholdMedium>
    cmdGetPlannedDecisionMakingThresholdMedium{aiList(), Dynamic, "getPlannedDecisionMakingThresholdMedium"};
BotManagerValueGetter<&IBotManagerModifier::getPlannedDecisionMakingThresholdLight>
    cmdGetPlannedDecisionMakingThresholdLight{aiList(), Dynamic, "getPlannedDecisionMakingThresholdLight"};
BotManagerValueGetter<&IBotManagerModifier::getUnplannedDecisionMakingThresholdFull>
    cmdGetUnplannedDecisionMakingThresholdFull{aiList(), Dynamic, "getUnplannedDecisionMakingThresholdFull"};
BotManagerValueGetter<&IBotManagerModifier::getUnplannedDecisionMakingThresholdMedium>
    cmdGetUnplannedDecisionMakingThresholdMedium{aiList(), Dynamic, "getUnplannedDecisionMakingThresholdMedium"};
BotManagerValueGetter<&IBotManagerModifier::getUnplannedDecisionMakingThresholdLight>
    cmdGetUnplannedDecisionMakingThresholdLight{aiList(), Dynamic, "getUnplannedDecisionMakingThresholdLight"};
// Back to the unsigned shape, since the interleaves are whole numbers. The quotients that follow
// use the double shape again.
BotManagerUIntGetter<&IBotManagerModifier::getPlannedDecisionMakingInterleave> cmdGetPlannedDecisionMakingInterleave{
    aiList(), Dynamic, "getPlannedDecisionMakingInterleave"};
BotManagerUIntGetter<&IBotManagerModifier::getUnplannedDecisionMakingInterleave>
    cmdGetUnplannedDecisionMakingInterleave{aiList(), Dynamic, "getUnplannedDecisionMakingInterleave"};
BotManagerValueGetter<&IBotManagerModifier::getSensingQuotient> cmdGetSensingQuotient{aiList(), Dynamic,
                                                                                     "getSensingQuotient"};
BotManagerValueGetter<&IBotManagerModifier::getMemoryUpdateQuotient> cmdGetMemoryUpdateQuotient{
    aiList(), Dynamic, "getMemoryUpdateQuotient"};
BotManagerValueGetter<&IBotManagerModifier::getSystemDecisionMakingQuotient> cmdGetSystemDecisionMakingQuotient{
    aiList(), Dynamic, "getSystemDecisionMakingQuotient"};
BotManagerValueGetter<&IBotManagerModifier::getSystemPathfindingQuotient> cmdGetSystemPathfindingQuotient{
    aiList(), Dynamic, "getSystemPathfindingQuotient"};
BotManagerValueGetter<&IBotManagerModifier::getSystemSensingQuotient> cmdGetSystemSensingQuotient{
    aiList(), Dynamic, "getSystemSensingQuotient"};
// On the bots held now; a bot added later starts without a debugger.
ConsoleMethod<void(bool), &IBotManagerModifier::enableBotScriptDebugger, botManagerModifierTarget>
    cmdEnableBotScriptDebugger{aiList(), Dynamic, "enableBotScriptDebugger"};

// Two targets are mixed in this group. Rows bound to the manager stay active without an active
// area and give a neutral answer; rows bound to the active area are inactive then. The manager's
// target is found with a dynamic_cast, so a manager that is no StrategicObjectManager leaves the
// whole pair of targets null.
SetConsoleClassDefaults AIStrategicAreafullAccessSetConsoleClassDefaults("AIStrategicArea", mox2::fullAccess);
// Areas answer through the manager, which answers "", "0" or -1 while none
// is active; the per-side values keep to sides 1 and 2.
ConsoleMethodByCount<bool(std::string, AIMoxPos2, AIMoxPos2, float, std::string), 4,
                     [](StrategicObjectManager& m, const std::string& name, const mox2::Pos2& corner,
                        const mox2::Pos2& position, float temperature, const auto&... category) {
                         // One expression serves both counts: with four arguments the pack is
                         // empty and std::string() is passed, with five the typed category is
                         // copied. The manager always receives a category text and has to decide
                         // itself what an empty one means.
                         return m.create(name, corner, position, temperature, std::string(category...));
                     },
                     strategicObjectManagerTarget>
    cmdAreaCreate{aiList(), Dynamic, "create"};
// Selects the area that the following commands work on. The answer tells whether the manager
// accepted the name, and a script should heed it, since later lines act on whichever area is
// active at that moment.
ConsoleMethod<bool(std::string), &StrategicObjectManager::setActive, strategicObjectManagerTarget> cmdAreaSetActive{
    aiList(), Dynamic, "setActive"};
ConsoleMethod<std::string(), &StrategicObjectManager::getActive, strategicObjectManagerTarget> cmdAreaGetActive{
    aiList(), Dynamic, "getActive"};
ConsoleMethod<bool(std::string), &StrategicObjectManager::addNeighbour, strategicObjectManagerTarget>
    cmdAreaAddNeighbour{aiList(), Dynamic, "addNeighbour"};
ConsoleMethod<std::string(), &StrategicObjectManager::getNeighbours, strategicObjectManagerTarget>
    cmdAreaGetNeighbours{aiList(), Dynamic, "getNeighbours"};
// The switch is a field of the manager, so it holds for all areas and needs no active one. The
// name has to be typed with exactly these letters, because only case is ignored.
ConsoleProperty<bool, &StrategicObjectManager::m_drawVehicleSearchRadii, nullptr, strategicObjectManagerTarget>
    cmdAreaDrawVehicleSearchRadii{aiList(), Dynamic, "drawVeahicleSearchRadi"};
ConsoleMethod<void(), &StrategicObjectManager::removeAllNeighbours, strategicObjectManagerTarget>
    cmdAreaRemoveAllNeighbours{aiList(), Dynamic, "removeAllNeighbours"};
// The area answers a number, and comparing it with 0 gives the bool that is registered. The corner
// command below does the same, so a 0 from the area reads as false in both.
ConsoleMethod<bool(AIMoxPos2), [](StrategicArea& a, const mox2::Pos2& p) { return a.setPosition(p) != 0; },
              activeAreaTarget>
    cmdAreaSetPosition{aiList(), Dynamic, "setPosition"};
// Asked of the manager, while setPosition goes to the active area. With no area active the
// position can still be asked for and gives the manager's neutral answer, but it cannot be set.
ConsoleMethod<AIMoxPos2(), &StrategicObjectManager::getPosition, strategicObjectManagerTarget> cmdAreaGetPosition{
    aiList(), Dynamic, "getPosition"};
ConsoleMethod<bool(AIMoxPos2), [](StrategicArea& a, const mox2::Pos2& p) { return a.setTopLeftCorner(p) != 0; },
              activeAreaTarget>
    cmdAreaSetTopLeftCorner{aiList(), Dynamic, "setTopLeftCorner"};
// Unlike getPosition this is asked of the area itself, so it is inactive, and not answered
// neutrally, when no area is active.
ConsoleMethod<AIMoxPos2(), [](StrategicArea& a) { return a.getTopLeftCorner(); }, activeAreaTarget>
    cmdAreaGetTopLeftCorner{aiList(), Dynamic, "getTopLeftCorner"};
ConsoleMethod<std::string(), &StrategicObjectManager::list, strategicObjectManagerTarget> cmdAreaList{
    aiList(), Dynamic, "list"};
ConsoleMethod<int(strategicobject::StrategicObjectType), &StrategicObjectManager::addObjectTypeFlag,
              strategicObjectManagerTarget>
    cmdAreaAddObjectTypeFlag{aiList(), Dynamic, "addObjectTypeFlag"};
// Takes the complete set of flags as one number, where addObjectTypeFlag and removeObjectTypeFlag
// take a type by its name. A script that wants to keep the other flags should use those two or
// start from getObjectTypeFlags.
ConsoleMethod<int(int), &StrategicObjectManager::setObjectTypeFlags, strategicObjectManagerTarget>
    cmdAreaSetObjectTypeFlags{aiList(), Dynamic, "setObjectTypeFlags"};
ConsoleMethod<int(), &StrategicObjectManager::getObjectTypeFlags, strategicObjectManagerTarget>
    cmdAreaGetObjectTypeFlags{aiList(), Dynamic, "getObjectTypeFlags"};
ConsoleMethod<int(strategicobject::StrategicObjectType), &StrategicObjectManager::removeObjectTypeFlag,
              strategicObjectManagerTarget>
    cmdAreaRemoveObjectTypeFlag{aiList(), Dynamic, "removeObjectTypeFlag"};
// The initial status too, so that the level's reset keeps it.
ConsoleMethod<statusmap::Status(int, statusmap::Status),
              [](StrategicArea& a, int side, statusmap::Status status) {
                  // The command is typed with the side first, the area's methods take the status
                  // first; the exchange happens here. Keep it in step with the registered
                  // signature when either changes.
                  a.setStatus(status, side);
                  // Without this second call the status would hold only until the next reset,
                  // which would bring back the earlier initial one.
                  a.setOwnerStatus(status, side);
                  // Answers the status that was typed, not one read back from the area. To see
                  // what a side really has, ask getStatus.
                  return status;
              },
              activeAreaTarget>
    cmdAreaSetStatus{aiList(), Dynamic, "setStatus"};
// The category is a number here. getCategoryName and getCategoryFromName below translate it, and
// createNewCategory adds to the names.
ConsoleProperty<int, &StrategicArea::getCategory, &StrategicArea::setCategory, activeAreaTarget> cmdAreaCategory{
    aiList(), Dynamic, "category"};
ConsoleProperty<float, &StrategicArea::m_vehicleSearchRadius, nullptr, activeAreaTarget> cmdAreaVehicleSearchRadius{
    aiList(), Dynamic, "vehicleSearchRadius"};
// Side first in the command, second in the member. An int and a bool convert into each other
// without an error, so passing them on in the wrong order would compile and set, for "2 1", side 1
// where side 2 was meant.
ConsoleMethod<void(int, bool), [](StrategicArea& a, int side, bool takeable) { a.setTakeable(takeable, side); },
              activeAreaTarget>
    cmdAreaSetTakeable{aiList(), Dynamic, "setTakeable"};
// Takes the side alone and is the reading half of setTakeable; the value is kept by side, so both
// sides have to be set when both should change.
ConsoleMethod<bool(int), &StrategicArea::isTakeable, activeAreaTarget> cmdAreaIsTakeable{aiList(), Dynamic,
                                                                                      "isTakeable"};
ConsoleMethod<void(), &StrategicObjectManager::removeAllObjectTypeFlags, strategicObjectManagerTarget>
    cmdAreaRemoveAllObjectTypeFlags{aiList(), Dynamic, "removeAllObjectTypeFlags"};
ConsoleMethod<std::string(), &StrategicObjectManager::getObjectTypeFlagMapping, strategicObjectManagerTarget>
    cmdAreaGetObjectTypeFlagMapping{aiList(), Dynamic, "getObjectTypeFlagMapping"};
ConsoleMethod<float(), [](StrategicArea& a) { return a.getBasicTemperature(); }, activeAreaTarget>
    cmdAreaGetBasicTemperature{aiList(), Dynamic, "getBasicTemperature"};
ConsoleMethod<void(float), [](StrategicArea& a, float t) { a.setBasicTemperature(t); }, activeAreaTarget>
    cmdAreaSetBasicTemperature{aiList(), Dynamic, "setBasicTemperature"};
// Bound to the console object although it stands among the area commands, so it depends neither on
// the area manager nor on an active area.
ConsoleMethod<bool(), &AIConsole::saveAll, aiConsoleTarget> cmdAreaSaveAll{aiList(), Dynamic, "saveAll"};
// Takes a name and a point. The name selects which order position is meant, so several can be kept
// side by side and are shown together by listOrderPositions.
ConsoleMethod<bool(std::string, AIMoxPos2), &StrategicObjectManager::setOrderPosition, strategicObjectManagerTarget>
    cmdAreaSetOrderPosition{aiList(), Dynamic, "setOrderPosition"};
ConsoleMethod<std::string(), &StrategicObjectManager::listOrderPositions, strategicObjectManagerTarget>
    cmdAreaListOrderPositions{aiList(), Dynamic, "listOrderPositions"};
ConsoleMethod<void(int), [](StrategicArea& a, int side) { a.setSide(side); }, activeAreaTarget> cmdAreaSetSide{
    aiList(), Dynamic, "setSide"};
ConsoleMethod<int(), [](StrategicArea& a) { return a.getSide(); }, activeAreaTarget> cmdAreaGetSide{
    aiList(), Dynamic, "getSide"};
// A single equals sign is meant: the value is assigned and the assignment's result, the new state,
// is the answer. "enableDebug 0" therefore answers false after a successful change, which is not a
// refusal.
ConsoleMethod<bool(bool), [](StrategicObjectManager& m, bool on) { return m.m_debugEnabled = on; },
              strategicObjectManagerTarget>
    cmdAreaEnableDebug{aiList(), Dynamic, "enableDebug"};
// Allowed and expelled units go through the console object, vehicle groups straight to the active
// area. The first two can thus be accepted while no area is active, and the console object has to
// deal with that case.
ConsoleMethod<void(std::string), &AIConsole::addAllowedUnit, aiConsoleTarget> cmdAreaAddAllowedUnit{
    aiList(), Dynamic, "addAllowedUnit"};
ConsoleMethod<void(std::string), &AIConsole::addExpelledUnit, aiConsoleTarget> cmdAreaAddExpelledUnit{
    aiList(), Dynamic, "addExpelledUnit"};
ConsoleMethod<void(std::string), [](StrategicArea& a, const std::string& group) { a.addAllowedVehicleGroup(group); },
              activeAreaTarget>
    cmdAreaAddAllowedVehicleGroup{aiList(), Dynamic, "addAllowedVehicleGroup"};
ConsoleMethod<void(bool), setField<&StrategicArea::m_playerSensitive>, activeAreaTarget> cmdAreaPlayerSensitive{
    aiList(), Dynamic, "playerSensitive"};
// Registered as a method through setField, like its neighbours: the value can be set from a script
// but not read back. Range and meaning are not tested here, and any float is stored.
ConsoleMethod<void(float), setField<&StrategicArea::m_playerSensitivity>, activeAreaTarget>
    cmdAreaPlayerSensitivity{aiList(), Dynamic, "playerSensitivity"};
ConsoleMethod<void(float), setField<&StrategicArea::m_playerRadi>, activeAreaTarget> cmdAreaPlayerRadi{
    aiList(), Dynamic, "playerRadi"};
ConsoleMethod<void(std::string), &AIConsole::addLandingZoneUnit, aiConsoleTarget> cmdAreaAddLandingZoneUnit{
    aiList(), Dynamic, "addLandingZoneUnit"};
// Refers to a landing zone by name. The zones themselves are made in the AILandingZone group
// further down, so a script has to see to the order in which both are set up.
ConsoleMethod<void(std::string), [](StrategicArea& a, const std::string& zone) { a.attachLandingZone(zone); },
              activeAreaTarget>
    cmdAreaAttachLandingZone{aiList(), Dynamic, "attachLandingZone"};
ConsoleMethod<std::string(), &StrategicArea::listLandingZones, activeAreaTarget> cmdAreaListLandingZones{
    aiList(), Dynamic, "listLandingZones"};
// A temperature for one side, while getBasicTemperature takes no side. The basic one is what
// setBasicTemperature changes; this one is only read.
ConsoleMethod<float(int), [](StrategicArea& a, int side) { return a.getTemperature(side); }, activeAreaTarget>
    cmdAreaGetTemperature{aiList(), Dynamic, "getTemperature"};
ConsoleMethod<statusmap::Status(int), [](StrategicArea& a, int side) { return a.getStatus(side); },
              activeAreaTarget>
    cmdAreaGetStatus{aiList(), Dynamic, "getStatus"};
// The four counts from here on are questions without a setter. Each takes the side as its argument
// and returns a number that the area keeps, so comparing both sides takes two calls.
ConsoleMethod<int(int), [](StrategicArea& a, int side) { return a.getNumberOfPresentUnits(side); },
              activeAreaTarget>
    cmdAreaGetNumberOfPresentUnits{aiList(), Dynamic, "getNumberOfPresentUnits"};
ConsoleMethod<int(int), [](StrategicArea& a, int side) { return a.getNumberOfAvailableAttackers(side); },
              activeAreaTarget>
    cmdAreaGetNumberOfAvailableAttackers{aiList(), Dynamic, "getNumberOfAvailableAttackers"};
ConsoleMethod<int(int), [](StrategicArea& a, int side) { return a.getNumberOfAvailableDefenders(side); },
              activeAreaTarget>
    cmdAreaGetNumberOfAvailableDefenders{aiList(), Dynamic, "getNumberOfAvailableDefenders"};
ConsoleMethod<int(int), [](StrategicArea& a, int side) { return a.getNumberOfAssignedUnits(side); },
              activeAreaTarget>
    cmdAreaGetNumberOfAssignedUnits{aiList(), Dynamic, "getNumberOfAssignedUnits"};
// Together with getCategoryFromName this translates both ways between the number that the category
// property holds and a name. Both ask the manager, so they work without an active area.
ConsoleMethod<std::string(int), &StrategicObjectManager::getCategoryName, strategicObjectManagerTarget>
    cmdAreaGetCategoryName{aiList(), Dynamic, "getCategoryName"};
ConsoleMethod<int(std::string), &StrategicObjectManager::getCategoryFromName, strategicObjectManagerTarget>
    cmdAreaGetCategoryFromName{aiList(), Dynamic, "getCategoryFromName"};
ConsoleMethod<void(std::string), &StrategicObjectManager::createNewCategory, strategicObjectManagerTarget>
    cmdAreaCreateNewCategory{aiList(), Dynamic, "createNewCategory"};
// A display switch in the area itself, so it is set area by area, unlike the manager's drawing
// switch for search radii above.
ConsoleProperty<bool, &StrategicArea::m_showNeighbours, nullptr, activeAreaTarget> cmdAreaShowNeighbours{
    aiList(), Dynamic, "showNeighbours"};

// The group selects a zone by name and then edits it. The corner and beach properties use the
// active zone as their target and are inactive while there is none; activeZone, createLandingZone
// and listZones need the manager alone.
SetConsoleClassDefaults AILandingZonefullAccessSetConsoleClassDefaults("AILandingZone", mox2::fullAccess);
// A name that no zone has leaves none active and answers the no-zone text.
ConsoleMethodByCount<std::string(std::string), 0,
                     [](AILandingZoneManager& m, const auto&... name) { return m.activeZone(name...); },
                     landingZoneManagerTarget>
    cmdActiveZone{aiList(), Dynamic, "activeZone"};
// Creation puts the smaller coordinates in the minimum corner.
ConsoleMethod<void(std::string, AIPos2, AIPos2, LandingZoneDirection),
              [](AILandingZoneManager& m, const std::string& name, const mox2::Pos2& a, const mox2::Pos2& b,
                 LandingZoneDirection beach) { m.createLandingZone(name, a, b, beach); },
              landingZoneManagerTarget>
    cmdCreateLandingZone{aiList(), Dynamic, "createLandingZone"};
ConsoleMethod<std::string(), &AILandingZoneManager::listZones, landingZoneManagerTarget> cmdListZones{
    aiList(), Dynamic, "listZones"};
// The corners are stored as given, without the exchange.
ConsoleProperty<AIPos2, &AILandingZone::getMinCorner, &AILandingZone::setMinCorner, activeZoneTarget> cmdMinCorner{
    aiList(), Dynamic, "minCorner"};
// Creating a zone from 50/50 and 10/80 gives the corners 10/50 and 50/80. Setting a corner
// afterwards does no such sorting, so whoever moves one has to keep its coordinates at or above
// those of the minimum corner.
ConsoleProperty<AIPos2, &AILandingZone::getMaxCorner, &AILandingZone::setMaxCorner, activeZoneTarget> cmdMaxCorner{
    aiList(), Dynamic, "maxCorner"};
// Reads and writes the direction by its word, the same type that createLandingZone takes as its
// last argument.
ConsoleProperty<LandingZoneDirection, &AILandingZone::getBeachDirection, &AILandingZone::setBeachDirection,
                activeZoneTarget>
    cmdBeachDirection{aiList(), Dynamic, "beachDirection"};

// Templates are edited like strategies: the manager keeps an active one, and the properties below
// act on it. With no active template their target is null and they are inactive, while create,
// active and addPlugIn need only the manager.
SetConsoleClassDefaults AITemplatefullAccessSetConsoleClassDefaults("AITemplate", mox2::fullAccess);
// A field given without a setter is read and written directly. No test stands between the typed
// number and the template, so a side that does not exist is stored like one that does.
ConsoleProperty<int, &AITemplate::m_side, nullptr, activeTemplateTarget> cmdTemplateSide{aiList(), Dynamic, "side"};
ConsoleMethod<std::string(std::string), &AITemplateManager::create, templateManagerTarget> cmdTemplateCreate{
    aiList(), Dynamic, "create"};
// Holds the name of the active template. Writing it moves the target of all the property lines in
// this group, so it has to come before the values that belong to that template.
ConsoleProperty<std::string, &AITemplateManager::getActive, &AITemplateManager::setActive, templateManagerTarget>
    cmdTemplateActive{aiList(), Dynamic, "active"};
// The types as one number. Writing it replaces the whole set at once, whereas addType below works
// by a single type's name.
ConsoleProperty<int, &AITemplate::m_types, nullptr, activeTemplateTarget> cmdTemplateTypes{aiList(), Dynamic,
                                                                                             "types"};
ConsoleProperty<float, &AITemplate::m_degeneration, nullptr, activeTemplateTarget> cmdTemplateDegeneration{
    aiList(), Dynamic, "degeneration"};
ConsoleProperty<float, &AITemplate::m_allowedTimeDiff, nullptr, activeTemplateTarget> cmdTemplateAllowedTimeDiff{
    aiList(), Dynamic, "allowedTimeDiff"};
ConsoleProperty<float, &AITemplate::m_basicTemp, nullptr, activeTemplateTarget> cmdTemplateBasicTemp{
    aiList(), Dynamic, "basicTemp"};
ConsoleProperty<bool, &AITemplate::m_commonKnowledge, nullptr, activeTemplateTarget> cmdTemplateCommonKnowledge{
    aiList(), Dynamic, "commonKnowledge"};
ConsoleProperty<bool, &AITemplate::m_secondary, nullptr, activeTemplateTarget> cmdTemplateSecondary{
    aiList(), Dynamic, "secondary"};
// A word that names no type reads as -1, which sets nothing.
ConsoleMethod<void(InformationType), [](AITemplate& t, InformationType type) { t.addType(type); },
              activeTemplateTarget>
    cmdTemplateAddType{aiList(), Dynamic, "addType"};
// Goes to the manager, not to the active template, and answers with a text. The plug-ins have a
// manager and an active entry of their own in the next group, so editing a plug-in does not depend
// on which template is active.
ConsoleMethod<std::string(std::string), &AITemplateManager::addPlugIn, templateManagerTarget> cmdTemplateAddPlugIn{
    aiList(), Dynamic, "addPlugIn"};

// Each property here is tied to one kind of plug-in by the number its target compares: 0 cover, 1
// physical, 2 mobile, 3 unit, 4 armament, 5 control info. With a mobile plug-in active, maxSpeed
// works and coverValue is inactive. The match also guards the static_cast in the target, so
// binding a field to the wrong target would not compile or would read another class.
SetConsoleClassDefaults AITemplatePlugInfullAccessSetConsoleClassDefaults("AITemplatePlugIn", mox2::fullAccess);
ConsoleMethod<std::string(std::string, std::string), &AITemplatePlugInManager::create, plugInManagerTarget>
    cmdPlugIn_create{aiList(), Dynamic, "create"};
// Naming a plug-in here also decides which of the lines below exist for the console, since their
// targets look at the kind of the active one. Select first, then set.
ConsoleProperty<std::string, &AITemplatePlugInManager::getActive, &AITemplatePlugInManager::setActive,
                plugInManagerTarget>
    cmdPlugIn_active{aiList(), Dynamic, "active"};
ConsoleProperty<float, &AITemplateCover::m_coverValue, nullptr, coverTarget> cmdPlugIn_coverValue{aiList(), Dynamic, "coverValue"};
ConsoleProperty<float, &AITemplateCover::m_transparency, nullptr, coverTarget> cmdPlugIn_transparency{aiList(), Dynamic, "transparency"};
// The first of the mobile fields. They are read and written directly, except coverSearchRadius,
// which has a setter.
ConsoleProperty<int, &AITemplateMobile::m_vehicleNumber, nullptr, mobileTarget> cmdPlugIn_vehicleNumber{aiList(), Dynamic, "vehicleNumber"};
ConsoleProperty<float, &AITemplateMobile::m_maxSpeed, nullptr, mobileTarget> cmdPlugIn_maxSpeed{aiList(), Dynamic, "maxSpeed"};
ConsoleProperty<float, &AITemplateMobile::m_lodHeight, nullptr, mobileTarget> cmdPlugIn_lodHeight{aiList(), Dynamic, "lodHeight"};
ConsoleProperty<float, &AITemplateMobile::m_turnRadius, nullptr, mobileTarget> cmdPlugIn_turnRadius{aiList(), Dynamic, "turnRadius"};
ConsoleProperty<float, &AITemplateMobile::m_minAlt, nullptr, mobileTarget> cmdPlugIn_minAlt{aiList(), Dynamic, "minAlt"};
// Read from the field but written through setCoverSearchRadius. Replacing the setter with null, as
// on the neighbouring lines, would bypass whatever that method does besides storing.
ConsoleProperty<float, &AITemplateMobile::m_coverSearchRadius, &AITemplateMobile::setCoverSearchRadius, mobileTarget> cmdPlugIn_coverSearchRadius{aiList(), Dynamic, "coverSearchRadius"};
ConsoleProperty<float, &AITemplateMobile::m_avoidCollisionLookAhead, nullptr, mobileTarget> cmdPlugIn_avoidCollisionLookAhead{aiList(), Dynamic, "avoidCollisionLookAhead"};
ConsoleProperty<bool, &AITemplateMobile::m_isTurnable, nullptr, mobileTarget> cmdPlugIn_isTurnable{aiList(), Dynamic, "isTurnable"};
// Two floats are set in one call and nothing reads them back; hearing probability below has the
// same shape. To change one of the two values a script has to know the other.
ConsoleMethod<void(float, float), &AITemplateMobile::setSoundSphereRadius, mobileTarget> cmdPlugIn_setSoundSphereRadius{aiList(), Dynamic, "setSoundSphereRadius"};
ConsoleMethod<void(float, float), &AITemplateMobile::setHearingProbability, mobileTarget> cmdPlugIn_setHearingProbability{aiList(), Dynamic, "setHearingProbability"};
// Answers a number, while setStrType below takes the type's word. The text read here is therefore
// not in the form in which the type is usually set.
ConsoleMethod<int(), &AITemplatePhysical::getStrType, physicalTarget> cmdPlugIn_getStrType{aiList(), Dynamic, "getStrType"};
ConsoleMethod<void(CombatStrengthType), [](AITemplatePhysical& p, CombatStrengthType type) { p.setStrType(type); }, physicalTarget> cmdPlugIn_setStrType{aiList(), Dynamic, "setStrType"};
// The armament values are methods made with setField, so they can be set but not read. The
// template argument names the field, and the registered type has to be assignable to it.
ConsoleMethod<void(bool), setField<&AITemplateArmament::m_isAntiAircraft>, armamentTarget> cmdPlugIn_setIsAntiAircraft{aiList(), Dynamic, "setIsAntiAircraft"};
ConsoleMethod<void(bool), setField<&AITemplateArmament::m_aiStationaryFreePos>, armamentTarget> cmdPlugIn_setAIStationaryFreePos{aiList(), Dynamic, "setAIStationaryFreePos"};
// A vector given as one number fills all three components, so "5" sets 5/5/5. Setting the entry
// point does not touch the switch set by setAIStationaryFreePos.
ConsoleMethod<void(AIMoxVec3), setField<&AITemplateArmament::m_aiStationaryFreePosEntryPoint>, armamentTarget> cmdPlugIn_setAIStationaryFreePosEntryPoint{aiList(), Dynamic, "setAIStationaryFreePosEntryPoint"};
ConsoleProperty<int, &AITemplateUnit::m_equipmentType, nullptr, unitTarget> cmdPlugIn_equipmentType{aiList(), Dynamic, "equipmentType"};
// An index outside the arrays changes nothing.
ConsoleMethod<void(int, int), [](AITemplateUnit& u, int index, int value) { u.setBattleStrength(index, value); }, unitTarget> cmdPlugIn_setBattleStrength{aiList(), Dynamic, "setBattleStrength"};
// Index and value are both whole numbers and easy to exchange: "2 10" sets entry 2 to 10, "10 2"
// would address entry 10, which changes nothing if the array is shorter.
ConsoleMethod<void(int, int), [](AITemplateUnit& u, int index, int value) { u.setStrategicStrength(index, value); }, unitTarget> cmdPlugIn_setStrategicStrength{aiList(), Dynamic, "setStrategicStrength"};
// The field keeps the raw input value. inputOf wraps it for reading and setInput unwraps it for
// writing, so the console shows and takes names such as PIFire while the template's layout stays
// as it is.
ConsoleProperty<AIInput, inputOf<&AITemplateUnit::m_selectKey>, setInput<&AITemplateUnit::m_selectKey>, unitTarget> cmdPlugIn_selectKey{
    aiList(), Dynamic, "selectKey"};
ConsoleMethod<void(bool), setField<&AITemplateUnit::m_useNoPathfindingToGetToObject>, unitTarget> cmdPlugIn_setUseNoPathfindingToGetToObject{aiList(), Dynamic, "setUseNoPathfindingToGetToObject"};
ConsoleMethod<void(bool), setField<&AITemplateUnit::m_hasExposedSoldier>, unitTarget> cmdPlugIn_setHasExposedSoldier{aiList(), Dynamic, "setHasExposedSoldier"};
ConsoleMethod<void(bool), setField<&AITemplateUnit::m_alwaysTargetSoldier>, unitTarget> cmdPlugIn_setAlwaysTargetSoldier{aiList(), Dynamic, "setAlwaysTargetSoldier"};
// The control info of both kinds; the aircraft answers its own, wider masks.
ConsoleReadOnly<int, &AITemplateControlInfo::getDriveControls, controlInfoTarget> cmdPlugIn_driveControls{aiList(), Dynamic, "driveControls"};
// ConsoleReadOnly has no place for a setter. The mask is the answer of a method, not a field that
// a script could overwrite.
ConsoleReadOnly<int, &AITemplateControlInfo::getAimControls, controlInfoTarget> cmdPlugIn_aimControls{aiList(), Dynamic, "aimControls"};
ConsoleReadOnly<int, &AITemplateControlInfo::getLookControls, controlInfoTarget> cmdPlugIn_lookControls{aiList(), Dynamic, "lookControls"};
// The next twelve lines repeat one pattern: sensitivity, look-ahead and scale, each for throttle,
// pitch, roll and yaw. They reach the fields directly and work for both kinds of control info,
// because their target compares only the kind number 5.
ConsoleProperty<float, &AITemplateControlInfo::m_throttleSensitivity, nullptr, controlInfoTarget> cmdPlugIn_throttleSensitivity{aiList(), Dynamic, "throttleSensitivity"};
ConsoleProperty<float, &AITemplateControlInfo::m_pitchSensitivity, nullptr, controlInfoTarget> cmdPlugIn_pitchSensitivity{aiList(), Dynamic, "pitchSensitivity"};
ConsoleProperty<float, &AITemplateControlInfo::m_rollSensitivity, nullptr, controlInfoTarget> cmdPlugIn_rollSensitivity{aiList(), Dynamic, "rollSensitivity"};
ConsoleProperty<float, &AITemplateControlInfo::m_yawSensitivity, nullptr, controlInfoTarget> cmdPlugIn_yawSensitivity{aiList(), Dynamic, "yawSensitivity"};
ConsoleProperty<float, &AITemplateControlInfo::m_throttleLookAhead, nullptr, controlInfoTarget> cmdPlugIn_throttleLookAhead{aiList(), Dynamic, "throttleLookAhead"};
ConsoleProperty<float, &AITemplateControlInfo::m_pitchLookAhead, nullptr, controlInfoTarget> cmdPlugIn_pitchLookAhead{aiList(), Dynamic, "pitchLookAhead"};
ConsoleProperty<float, &AITemplateControlInfo::m_rollLookAhead, nullptr, controlInfoTarget> cmdPlugIn_rollLookAhead{aiList(), Dynamic, "rollLookAhead"};
ConsoleProperty<float, &AITemplateControlInfo::m_yawLookAhead, nullptr, controlInfoTarget> cmdPlugIn_yawLookAhead{aiList(), Dynamic, "yawLookAhead"};
ConsoleProperty<float, &AITemplateControlInfo::m_throttleScale, nullptr, controlInfoTarget> cmdPlugIn_throttleScale{aiList(), Dynamic, "throttleScale"};
ConsoleProperty<float, &AITemplateControlInfo::m_pitchScale, nullptr, controlInfoTarget> cmdPlugIn_pitchScale{aiList(), Dynamic, "pitchScale"};
ConsoleProperty<float, &AITemplateControlInfo::m_rollScale, nullptr, controlInfoTarget> cmdPlugIn_rollScale{aiList(), Dynamic, "rollScale"};
ConsoleProperty<float, &AITemplateControlInfo::m_yawScale, nullptr, controlInfoTarget> cmdPlugIn_yawScale{aiList(), Dynamic, "yawScale"};
// The same three values again for looking, here by vertical and horizontal direction instead of
// the four driving axes, which makes six lines.
ConsoleProperty<float, &AITemplateControlInfo::m_lookVerticalSensitivity, nullptr, controlInfoTarget> cmdPlugIn_lookVerticalSensitivity{aiList(), Dynamic, "lookVerticalSensitivity"};
ConsoleProperty<float, &AITemplateControlInfo::m_lookHorizontalSensitivity, nullptr, controlInfoTarget> cmdPlugIn_lookHorizontalSensitivity{aiList(), Dynamic, "lookHorizontalSensitivity"};
ConsoleProperty<float, &AITemplateControlInfo::m_lookVerticalLookAhead, nullptr, controlInfoTarget> cmdPlugIn_lookVerticalLookAhead{aiList(), Dynamic, "lookVerticalLookAhead"};
ConsoleProperty<float, &AITemplateControlInfo::m_lookHorizontalLookAhead, nullptr, controlInfoTarget> cmdPlugIn_lookHorizontalLookAhead{aiList(), Dynamic, "lookHorizontalLookAhead"};
ConsoleProperty<float, &AITemplateControlInfo::m_lookVerticalScale, nullptr, controlInfoTarget> cmdPlugIn_lookVerticalScale{aiList(), Dynamic, "lookVerticalScale"};
ConsoleProperty<float, &AITemplateControlInfo::m_lookHorizontalScale, nullptr, controlInfoTarget> cmdPlugIn_lookHorizontalScale{aiList(), Dynamic, "lookHorizontalScale"};
ConsoleProperty<float, &AITemplateControlInfo::m_maxSpeedBumpinessFallOff, nullptr, controlInfoTarget> cmdPlugIn_maxSpeedBumpinessFallOff{aiList(), Dynamic, "maxSpeedBumpinessFallOff"};
// Six inputs follow that both kinds of control info have: two each for driving, aiming and
// looking. A line takes an input by name; a word that names none stores -1 in the field.
ConsoleProperty<AIInput, inputOf<&AITemplateControlInfo::m_driveThrottleControl>, setInput<&AITemplateControlInfo::m_driveThrottleControl>, controlInfoTarget> cmdPlugIn_driveThrottleControl{
    aiList(), Dynamic, "driveThrottleControl"};
ConsoleProperty<AIInput, inputOf<&AITemplateControlInfo::m_driveTurnControl>, setInput<&AITemplateControlInfo::m_driveTurnControl>, controlInfoTarget> cmdPlugIn_driveTurnControl{
    aiList(), Dynamic, "driveTurnControl"};
ConsoleProperty<AIInput, inputOf<&AITemplateControlInfo::m_aimVerticalControl>, setInput<&AITemplateControlInfo::m_aimVerticalControl>, controlInfoTarget> cmdPlugIn_aimVerticalControl{
    aiList(), Dynamic, "aimVerticalControl"};
ConsoleProperty<AIInput, inputOf<&AITemplateControlInfo::m_aimHorizontalControl>, setInput<&AITemplateControlInfo::m_aimHorizontalControl>, controlInfoTarget> cmdPlugIn_aimHorizontalControl{
    aiList(), Dynamic, "aimHorizontalControl"};
ConsoleProperty<AIInput, inputOf<&AITemplateControlInfo::m_lookVerticalControl>, setInput<&AITemplateControlInfo::m_lookVerticalControl>, controlInfoTarget> cmdPlugIn_lookVerticalControl{
    aiList(), Dynamic, "lookVerticalControl"};
ConsoleProperty<AIInput, inputOf<&AITemplateControlInfo::m_lookHorizontalControl>, setInput<&AITemplateControlInfo::m_lookHorizontalControl>, controlInfoTarget> cmdPlugIn_lookHorizontalControl{
    aiList(), Dynamic, "lookHorizontalControl"};
// The vector is passed to a method whose name says degrees, so give 90 and not 1.57. A single
// number fills all three components. The limits have no reading command.
ConsoleMethod<void(AIMoxVec3), &AITemplateControlInfo::setCameraRelativeMinRotationDeg, controlInfoTarget> cmdPlugIn_setCameraRelativeMinRotationDeg{aiList(), Dynamic, "setCameraRelativeMinRotationDeg"};
ConsoleMethod<void(AIMoxVec3), &AITemplateControlInfo::setCameraRelativeMaxRotationDeg, controlInfoTarget> cmdPlugIn_setCameraRelativeMaxRotationDeg{aiList(), Dynamic, "setCameraRelativeMaxRotationDeg"};
// The aircraft's control info only.
ConsoleProperty<float, &AITemplateControlInfo3d::m_maxWireLength, nullptr, controlInfo3dTarget> cmdPlugIn_maxWireLength{aiList(), Dynamic, "maxWireLength"};
// Bound to the narrower target: kind number 5 and template kind 1. For an aircraft both this and
// the general lines above are active; for other control info only the general ones are.
ConsoleProperty<AIInput, inputOf<&AITemplateControlInfo3d::m_wireActivate>, setInput<&AITemplateControlInfo3d::m_wireActivate>, controlInfo3dTarget> cmdPlugIn_wireActivate{
    aiList(), Dynamic, "wireActivate"};
ConsoleProperty<float, &AITemplateControlInfo3d::m_maxClimbAngle, nullptr, controlInfo3dTarget> cmdPlugIn_maxClimbAngle{aiList(), Dynamic, "maxClimbAngle"};
ConsoleProperty<float, &AITemplateControlInfo3d::m_maxRollAngle, nullptr, controlInfo3dTarget> cmdPlugIn_maxRollAngle{aiList(), Dynamic, "maxRollAngle"};
// Roll and pitch for driving and throttle and roll for aiming complete the inputs that the general
// control info has. They live in the derived class, so binding them to the general target would
// not compile.
ConsoleProperty<AIInput, inputOf<&AITemplateControlInfo3d::m_driveRollControl>, setInput<&AITemplateControlInfo3d::m_driveRollControl>, controlInfo3dTarget> cmdPlugIn_driveRollControl{
    aiList(), Dynamic, "driveRollControl"};
ConsoleProperty<AIInput, inputOf<&AITemplateControlInfo3d::m_drivePitchControl>, setInput<&AITemplateControlInfo3d::m_drivePitchControl>, controlInfo3dTarget> cmdPlugIn_drivePitchControl{
    aiList(), Dynamic, "drivePitchControl"};
ConsoleProperty<AIInput, inputOf<&AITemplateControlInfo3d::m_aimThrottleControl>, setInput<&AITemplateControlInfo3d::m_aimThrottleControl>, controlInfo3dTarget> cmdPlugIn_aimThrottleControl{
    aiList(), Dynamic, "aimThrottleControl"};
ConsoleProperty<AIInput, inputOf<&AITemplateControlInfo3d::m_aimRollControl>, setInput<&AITemplateControlInfo3d::m_aimRollControl>, controlInfo3dTarget> cmdPlugIn_aimRollControl{
    aiList(), Dynamic, "aimRollControl"};

// The commands talk to the AIRadio interface and set values for a kind of message, not for a bot
// or player. They are inactive while no radio exists, so a script that configures it has to run
// after the radio was made.
SetConsoleClassDefaults AIRadiofullAccessSetConsoleClassDefaults("AIRadio", mox2::fullAccess);
// Registered twice under one name: the console always finds the first, so
// the three-argument form is never reached.
ConsoleMethod<void(menu::RadioMessage),
              [](AIRadio& radio, menu::RadioMessage kind) { radio.subscribeToMessage(kind); }, radioTarget>
    cmdSubscribeToMessage{aiList(), Dynamic, "subscribeToMessage"};
// Has a name of its own and so is found by it: kind and time, without the gain.
ConsoleMethod<void(menu::RadioMessage, float), &AIRadio::subscribeToMessage2, radioTarget> cmdSubscribeToMessage2{
    aiList(), Dynamic, "subscribeToMessage2"};
ConsoleMethod<void(menu::RadioMessage, float, float),
              [](AIRadio& radio, menu::RadioMessage kind, float time, float gain) {
                  radio.subscribeToMessage(kind, time, gain);
              },
              radioTarget>
    cmdSubscribeToMessageTimed{aiList(), Dynamic, "subscribeToMessage"};
// Sets a factor by message kind. BotRadio starts it at 1, so a script needs the command only for
// kinds that should differ from that.
ConsoleMethod<void(menu::RadioMessage, float), &AIRadio::playerRadioModifier, radioTarget> cmdPlayerRadioModifier{
    aiList(), Dynamic, "playerRadioModifier"};
// The number is the inverse of a time: 0.05 is the inverse of 20 and 0.1 that of 10, so a larger
// number makes the strength fade sooner.
ConsoleMethod<void(menu::RadioMessage, float), &AIRadio::degenerationTimeInverse, radioTarget>
    cmdDegenerationTimeInverse{aiList(), Dynamic, "degenerationTimeInverse"};

// Weapon templates have a manager and an active entry of their own, separate from the AI templates
// above. Selecting one with "weaponTemplate.active" leaves "AITemplate.active" as it was.
SetConsoleClassDefaults weaponTemplatefullAccessSetConsoleClassDefaults("weaponTemplate", mox2::fullAccess);
// A template keeps its inputs as the input map's values, which the console
// reads and writes by the AI's input names.
template <mox2::io::PlayerInputMap WeaponTemplate::*Input>
AIPlayerInput getWeaponInput(WeaponTemplate& t)
{
    // The braces build an AIPlayerInput from the field's value. The field is a template argument,
    // so each input property gets a function of its own and the console needs no table of fields.
    // The parameter's type lets only PlayerInputMap fields of WeaponTemplate through.
    return {t.*Input};
}
// The writing half. It takes the field in the same way as getWeaponInput, and a property has to
// name the same field in both, since nothing compares the two.
template <mox2::io::PlayerInputMap WeaponTemplate::*Input>
void setWeaponInput(WeaponTemplate& t, const AIPlayerInput& input)
{
    t.*Input = input.input;
}

ConsoleMethod<std::string(std::string), &WeaponTemplateManager::create, weaponTemplateManagerTarget>
    cmdWeaponCreate{aiList(), Dynamic, "create"};
// All lines below that are bound to activeWeaponTemplateTarget follow this name at once. With no
// active template they are inactive, and only create and this property remain.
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
// Not a second way to write chargeTowards but a command of its own that takes a float and answers
// a bool. Its capital letter does not matter to the console.
ConsoleMethod<bool(float), &WeaponTemplate::setChargePossibility, activeWeaponTemplateTarget> cmdChargePossibility{
    aiList(), Dynamic, "ChargePossibility"};
ConsoleProperty<bool, &WeaponTemplate::m_aiStationaryFreePos, nullptr, activeWeaponTemplateTarget>
    cmdAIStationaryFreePos{aiList(), Dynamic, "AIStationaryFreePos"};
// Read straight from the field but written through a method, so the setter must stay in the
// declaration even though the getter needs none.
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
// Minimum and maximum range are independent fields. Nothing compares them when they are set, so a
// script may write them in either order and has to keep the minimum below the maximum itself.
ConsoleProperty<float, &WeaponTemplate::m_minRange, nullptr, activeWeaponTemplateTarget> cmdMinRange{
    aiList(), Dynamic, "minRange"};
ConsoleProperty<float, &WeaponTemplate::m_maxRange, nullptr, activeWeaponTemplateTarget> cmdMaxRange{
    aiList(), Dynamic, "maxRange"};
// AIMoxInput is the same input type as AIInput in the plug-in group, registered as
// "mox2::io::PlayerInputMap" instead of "io::PlayerInputMap". The names typed for it are the same.
ConsoleProperty<AIMoxInput, getWeaponInput<&WeaponTemplate::m_weaponActivate>, setWeaponInput<&WeaponTemplate::m_weaponActivate>,
                activeWeaponTemplateTarget> cmdWeaponActivate{aiList(), Dynamic, "weaponActivate"};
ConsoleProperty<AIMoxInput, getWeaponInput<&WeaponTemplate::m_weaponFire>, setWeaponInput<&WeaponTemplate::m_weaponFire>,
                activeWeaponTemplateTarget> cmdWeaponFire{aiList(), Dynamic, "weaponFire"};
// Getter and setter are methods here, unlike the plain fields around it, so the template may do
// more than store the bool.
ConsoleProperty<bool, &WeaponTemplate::getIsThrown, &WeaponTemplate::setIsThrown, activeWeaponTemplateTarget>
    cmdIsThrown{aiList(), Dynamic, "isThrown"};
ConsoleProperty<float, &WeaponTemplate::m_soundSphereRadius, nullptr, activeWeaponTemplateTarget>
    cmdSoundSphereRadius{aiList(), Dynamic, "soundSphereRadius"};
ConsoleProperty<float, &WeaponTemplate::m_exitVelocity, nullptr, activeWeaponTemplateTarget> cmdExitVelocity{
    aiList(), Dynamic, "exitVelocity"};
// A type beyond the template's table reads 0 and changes nothing.
ConsoleMethod<int(CombatStrengthType), [](WeaponTemplate& t, CombatStrengthType type) { return t.getStrength(type); },
              activeWeaponTemplateTarget> cmdGetStrength{aiList(), Dynamic, "getStrength"};
// The type is given by its word and the strength as a whole number, which makes the two hard to
// exchange by mistake. The lambda fixes the order in which they reach the template.
ConsoleMethod<void(CombatStrengthType, int),
              [](WeaponTemplate& t, CombatStrengthType type, int strength) { t.setStrength(type, strength); },
              activeWeaponTemplateTarget> cmdSetStrength{aiList(), Dynamic, "setStrength"};

// Kits follow the pattern of the weapon templates, with their own manager and active entry. The
// strength commands act on the active kit.
SetConsoleClassDefaults kitTemplatefullAccessSetConsoleClassDefaults("kitTemplate", mox2::fullAccess);
// The kit's type is given together with its name. The group has getType to read it and no command
// to change it later, so from the console the type is decided here.
ConsoleMethod<std::string(std::string, AIKitType), &KitTemplateManager::create, kitTemplateManagerTarget>
    cmdKitCreate{aiList(), Dynamic, "create"};
ConsoleProperty<std::string, &KitTemplateManager::getActive, &KitTemplateManager::setActive, kitTemplateManagerTarget>
    cmdKitActive{aiList(), Dynamic, "active"};
// An index or type beyond a table reads 0 and changes nothing.
ConsoleMethod<int(int), &KitTemplate::getStrategicStrength, activeKitTemplateTarget> cmdGetStrategicStrength{
    aiList(), Dynamic, "getStrategicStrength"};
// Strategic strength is addressed by a number, battle strength below by the word for a combat
// strength type. The index comes first in both forms.
ConsoleMethod<void(int, int), [](KitTemplate& t, int index, int strength) { t.setStrategicStrength(index, strength); },
              activeKitTemplateTarget> cmdSetStrategicStrength{aiList(), Dynamic, "setStrategicStrength"};
// The plug-in command of nearly the same name takes a plain index; this pair takes a type's word,
// so lines cannot be moved from one group to the other unchanged.
ConsoleMethod<int(CombatStrengthType),
              [](KitTemplate& t, CombatStrengthType type) { return t.getBattleStrength(type); },
              activeKitTemplateTarget> cmdGetBattleStrength{aiList(), Dynamic, "getBattleStrength"};
ConsoleMethod<void(CombatStrengthType, int),
              [](KitTemplate& t, CombatStrengthType type, int strength) { t.setBattleStrength(type, strength); },
              activeKitTemplateTarget> cmdSetBattleStrength{aiList(), Dynamic, "setBattleStrength"};
ConsoleMethod<AIKitType(), &KitTemplate::getType, activeKitTemplateTarget> cmdKitType{aiList(), Dynamic, "getType"};

// The one command a player may give.
SetConsoleClassDefaults aiCheatsendUserAccessSetConsoleClassDefaults("aiCheats", mox2::endUserAccess);
// Single-player AI levels only; the console object answers every text,
// and refuses all while no local player plays.
ConsoleMethod<std::string(std::string), &AIConsole::code, singlePlayerTarget> cmdCode{aiList(), Dynamic, "code"};

// Also ends the player access that the aiCheats marker set. Without a marker at this place the
// script commands would be filed under aiCheats and be open to players, so none of them may be
// moved above it.
SetConsoleClassDefaults aiScriptfullAccessSetConsoleClassDefaults("aiScript", mox2::fullAccess);
// Most rows answer the manager's shared reply as it stands after the call.
template <auto Op>
constexpr auto reply = [](IAIScriptManager& m, const auto&... args) { return std::string(Op(m, args...)); };

// The bot updater rows take kind, bot name and variable as one text.
template <bool Global>
std::string botUpdater(IAIScriptManager& m, const std::string& text)
{
    // The stream splits the text at blanks, however many there are, so names cannot contain any
    // themselves.
    std::istringstream words(text);
    std::string kind, botName, variable;
    // "kind bob goal" fills the three words in order. With fewer words the remaining ones stay
    // empty and are passed on like that; a fourth word is not read.
    words >> kind >> botName >> variable;
    // Global is fixed when the template is instantiated, so the two registrations share the
    // parsing and differ only in the manager's method.
    return Global ? m.createGlobalBotUpdater(kind, botName, variable) : m.createBotUpdater(kind, botName, variable);
}

// A name the statement cannot use is refused and said so; the statement
// stays as it was.
template <class Flow>
void setConditionalOf(Flow& flow, const std::string& name)
{
    // Remembered before the attempt, because the call by name may have changed the flow's
    // conditional by the time it reports failure.
    AIScriptVariable<bool>* before = flow.getConditional();
    if (!flow.setConditional(name)) {
        // The overload that takes a variable puts back the one held before, which may be null when
        // the flow had none yet.
        flow.setConditional(before);
        mox2::consoleWarning("ERROR: Variable " + name + " is no Bool variable of the active script.");
    }
}

// Wraps SCMove::addWaypoint so that a refusal becomes a visible warning: the command is registered
// without a result, and the member's bool would otherwise be lost.
void addWaypointChecked(SCMove& move, const std::string& name)
{
    // Only the refused case needs an action. A script that names five points with one wrong name
    // gets one warning, and the other four calls are made as usual.
    if (!move.addWaypoint(name))
        mox2::consoleWarning("ERROR: Variable " + name + " is no Vec3 variable of the active script.");
}

// Has no target because it is the first step: before it the script manager may not exist, and a
// command bound to the manager would be inactive just when it is needed.
ConsoleMethod<bool(), &ModuleScriptTools::enableScripts> cmdEnableScripts{aiList(), Dynamic, "enableScripts"};
// The inner lambda returns a reference to the manager's shared reply, and "reply" copies it into a
// text of its own. The answer thus stays as it was even if the next command rewrites the shared
// one.
ConsoleMethod<std::string(std::string), reply<[](IAIScriptManager& m, const std::string& n) -> auto& {
                  return m.runScript(n); }>, scriptManagerTarget>
    cmdRunScript{aiList(), Dynamic, "runScript"};
// Starts a script that the following commands fill and endScript finishes. The building commands
// find the script through the script tools' state and take no script name, so their order in the
// file is what assigns them to it.
ConsoleMethod<std::string(std::string), reply<[](IAIScriptManager& m, const std::string& n) -> auto& {
                  return m.createScript(n); }>, scriptManagerTarget>
    cmdCreateScript{aiList(), Dynamic, "createScript"};
ConsoleMethod<std::string(), reply<[](IAIScriptManager& m) -> auto& { return m.endScript(); }>, scriptManagerTarget>
    cmdEndScript{aiList(), Dynamic, "endScript"};
// Flows, commands and moves are made by three separate calls with a type as the only argument.
// What is made can become the active statement, on which setConditional, negate, addWaypoint and
// their like act.
ConsoleMethod<std::string(ScriptFlowType), reply<[](IAIScriptManager& m, ScriptFlowType t) -> auto& {
                  return m.createScriptFlow(t); }>, scriptManagerTarget>
    cmdCreateScriptFlow{aiList(), Dynamic, "createScriptFlow"};
ConsoleMethod<std::string(ScriptCommandType), reply<[](IAIScriptManager& m, ScriptCommandType t) -> auto& {
                  return m.createScriptCommand(t); }>, scriptManagerTarget>
    cmdCreateScriptCommand{aiList(), Dynamic, "createScriptCommand"};
// Takes the sort of move directly, where createScriptCommand takes the sort of command. The
// commands for waypoints and minimum distance then need an active command of the type SCTMove.
ConsoleMethod<std::string(SCMoveType), reply<[](IAIScriptManager& m, SCMoveType t) -> auto& {
                  return m.createMoveCommand(t); }>, scriptManagerTarget>
    cmdCreateMoveCommand{aiList(), Dynamic, "createMoveCommand"};
// Registered twice; the first active registration answers.
ConsoleMethod<std::string(std::string), reply<[](IAIScriptManager& m, const std::string& n) -> auto& {
                  return m.createScript(n); }>, scriptManagerTarget>
    cmdCreateScriptAgain{aiList(), Dynamic, "createScript"};
ConsoleMethod<std::string(), reply<[](IAIScriptManager& m) -> auto& { return m.close(); }>, scriptManagerTarget>
    cmdClose{aiList(), Dynamic, "close"};
// Has a name of its own because two registrations share it: one is active whenever the script
// manager exists, the other while a script is being built.
constexpr auto createVariable = [](IAIScriptManager& m, ScriptVariableType t, const std::string& n) -> auto& {
    return m.createScriptVariable(t, n);
};
ConsoleMethod<std::string(ScriptVariableType, std::string), reply<createVariable>, scriptManagerTarget>
    cmdCreateScriptVariable{aiList(), Dynamic, "createScriptVariable"};
// One text argument carries all three words. The template argument true selects the global
// updater; the next line, with false, the one that is not global.
ConsoleMethod<std::string(std::string), botUpdater<true>, scriptManagerTarget> cmdCreateGlobalBotUpdater{
    aiList(), Dynamic, "createGlobalBotUpdater"};
ConsoleMethod<std::string(std::string), botUpdater<false>, scriptManagerTarget> cmdCreateBotUpdater{
    aiList(), Dynamic, "createBotUpdater"};

// Works on any active statement, flow or command, because both derive from the statement class.
// With no open statement the command is inactive.
ConsoleProperty<bool, &IAIScriptStatement::hasBreakPoint, &IAIScriptStatement::setBreakPoint,
                activeScriptStatementTarget> cmdHasBreakPoint{aiList(), Dynamic, "hasBreakPoint"};
// The same method and target as aiSettings.setInformationGridDimension, so the same limits and
// warnings hold, and the value set last through either name counts.
ConsoleMethod<void(int), &IAISettingsModifier::setInformationGridDimension, settingsModifierTarget>
    cmdScriptSetInformationGridDimension{aiList(), Dynamic, "setInformationGridDimension"};
// The target is the manager, but it is answered only while the active flow is of the type SFTCall.
// The command thus needs both a manager and the right open statement, although its lambda sees the
// manager alone.
ConsoleMethod<std::string(std::string), reply<[](IAIScriptManager& m, const std::string& n) -> auto& {
                  return m.setSubroutine(n); }>, scriptFlowActiveTarget<SFTCall>>
    cmdSetSubroutine{aiList(), Dynamic, "setSubroutine"};
// Active for an open SFIf only. The target first checks that the statement is a flow and then that
// the flow has this type, and only then casts.
ConsoleMethod<void(), [](SFIf& flow) { flow.negate(); }, activeScriptFlowTarget<SFIf, SFTIf>> cmdNegate{
    aiList(), Dynamic, "negate"};
// One registration per flow kind; the one of the active flow answers.
ConsoleMethod<void(std::string), setConditionalOf<SFIf>, activeScriptFlowTarget<SFIf, SFTIf>> cmdSetConditionalIf{
    aiList(), Dynamic, "setConditional"};
// A statement has one type, so at most one of the three targets is not null and the three equal
// names cannot get in each other's way.
ConsoleMethod<void(std::string), setConditionalOf<SFWhen>, activeScriptFlowTarget<SFWhen, SFTWhen>>
    cmdSetConditionalWhen{aiList(), Dynamic, "setConditional"};
ConsoleMethod<void(std::string), setConditionalOf<SFWhile>, activeScriptFlowTarget<SFWhile, SFTWhile>>
    cmdSetConditionalWhile{aiList(), Dynamic, "setConditional"};
// The target checks for a command (statement type 0) and then for SCTMove before it casts. With a
// flow open, or another sort of command, addWaypoint is inactive.
ConsoleMethod<void(std::string), addWaypointChecked, activeScriptCommandOfTarget<SCMove, SCTMove>> cmdAddWaypoint{
    aiList(), Dynamic, "addWaypoint"};
ConsoleMethod<void(float), &SCMove::setMinDistance, activeScriptCommandOfTarget<SCMove, SCTMove>> cmdSetMinDistance{
    aiList(), Dynamic, "setMinDistance"};
// Bound to any active command and not just to moves, since the weight belongs to the common
// command class.
ConsoleMethod<void(float), &IAIScriptCommand::setWeight, activeScriptCommandTarget> cmdSetWeight{aiList(), Dynamic,
                                                                                                "setWeight"};
// Both counts keep and answer the command's bot reply.
ConsoleMethodByCount<std::string(std::string), 0,
                     [](IAIScriptCommand& command, const auto&... variable) -> std::string {
                         // Without an argument the pack is empty and the parameterless form runs;
                         // with one, the variable's name is passed. The declared return type
                         // copies the answer, so it does not refer into the command.
                         return command.addBot(variable...);
                     },
                     activeScriptCommandTarget>
    cmdScriptAddBot{aiList(), Dynamic, "addBot"};
ConsoleMethod<std::string(ScriptVariableType, std::string), reply<createVariable>, scriptActiveTarget>
    cmdCreateScriptVariableBuilding{aiList(), Dynamic, "createScriptVariable"};
// Takes the same two arguments as createScriptVariable but calls a method of its own in the
// manager, so a change to one does not automatically apply to the other.
ConsoleMethod<std::string(ScriptVariableType, std::string),
              reply<[](IAIScriptManager& m, ScriptVariableType t, const std::string& n) -> auto& {
                  return m.Var(t, n); }>, scriptActiveTarget>
    cmdVar{aiList(), Dynamic, "Var"};
ConsoleMethod<std::string(ScriptVariableUpdaterType, std::string),
              reply<[](IAIScriptManager& m, ScriptVariableUpdaterType t, const std::string& n) -> auto& {
                  return m.createScriptVariableUpdater(t, n); }>, scriptActiveTarget>
    cmdCreateScriptVariableUpdater{aiList(), Dynamic, "createScriptVariableUpdater"};
ConsoleMethod<std::string(ScriptVariableUpdaterType, std::string),
              reply<[](IAIScriptManager& m, ScriptVariableUpdaterType t, const std::string& n) -> auto& {
                  return m.Upd(t, n); }>, scriptActiveTarget>
    cmdUpd{aiList(), Dynamic, "Upd"};
// The global updater is a separate command and not a switch on the other one. Like its short form
// GUpd it is active only while a script is being built, although what it makes is called global.
ConsoleMethod<std::string(ScriptVariableUpdaterType, std::string),
              reply<[](IAIScriptManager& m, ScriptVariableUpdaterType t, const std::string& n) -> auto& {
                  return m.createGlobalScriptVariableUpdater(t, n); }>, scriptActiveTarget>
    cmdCreateGlobalScriptVariableUpdater{aiList(), Dynamic, "createGlobalScriptVariableUpdater"};
ConsoleMethod<std::string(ScriptVariableUpdaterType, std::string),
              reply<[](IAIScriptManager& m, ScriptVariableUpdaterType t, const std::string& n) -> auto& {
                  return m.GUpd(t, n); }>, scriptActiveTarget>
    cmdGUpd{aiList(), Dynamic, "GUpd"};
// Bound to the manager alone, so it can be given while no script is being built, unlike the
// variable and updater commands just above.
ConsoleMethod<std::string(std::string), reply<[](IAIScriptManager& m, const std::string& n) -> auto& {
                  return m.setActiveBot(n); }>, scriptManagerTarget>
    cmdSetActiveBot{aiList(), Dynamic, "setActiveBot"};

// The short forms and value rows are always active; before scripts are
// enabled the tools answer that no script is active and change nothing.
template <const std::string& (*Tool)()>
constexpr auto shortForm = [] { return std::string(Tool()); };
// shortForm accepts only tools without a parameter that return a reference to a text, which it
// copies. A tool with an argument, such as Move, needs a lambda of its own.
ConsoleMethod<std::string(), shortForm<&ModuleScriptTools::Avoid>> cmdAvoid{aiList(), Dynamic, "Avoid"};
ConsoleMethod<std::string(), shortForm<&ModuleScriptTools::Change>> cmdChange{aiList(), Dynamic, "Change"};
ConsoleMethod<std::string(), shortForm<&ModuleScriptTools::Fire>> cmdFire{aiList(), Dynamic, "Fire"};
ConsoleMethod<std::string(), shortForm<&ModuleScriptTools::Idle>> cmdIdle{aiList(), Dynamic, "Idle"};
ConsoleMethod<std::string(), shortForm<&ModuleScriptTools::MedicSupport>> cmdMedicSupport{aiList(), Dynamic,
                                                                                         "MedicSupport"};
// The type of move is read from its word and handed on. The reply is copied as in the other short
// forms.
ConsoleMethod<std::string(SCMoveType), [](SCMoveType t) { return std::string(ModuleScriptTools::Move(t)); }>
    cmdMove{aiList(), Dynamic, "Move"};
ConsoleMethod<std::string(), shortForm<&ModuleScriptTools::Scout>> cmdScout{aiList(), Dynamic, "Scout"};
ConsoleMethod<std::string(), shortForm<&ModuleScriptTools::TakeCover>> cmdTakeCover{aiList(), Dynamic, "TakeCover"};
// From here the short forms open flows, while those above create commands. They have no target, so
// typing one without an active script gives the tools' answer and not an unknown command.
ConsoleMethod<std::string(), shortForm<&ModuleScriptTools::If>> cmdIf{aiList(), Dynamic, "If"};
ConsoleMethod<std::string(), shortForm<&ModuleScriptTools::Parallel>> cmdParallel{aiList(), Dynamic, "Parallel"};
ConsoleMethod<std::string(), shortForm<&ModuleScriptTools::Serial>> cmdSerial{aiList(), Dynamic, "Serial"};
ConsoleMethod<std::string(), shortForm<&ModuleScriptTools::When>> cmdWhen{aiList(), Dynamic, "When"};
ConsoleMethod<std::string(), shortForm<&ModuleScriptTools::While>> cmdWhile{aiList(), Dynamic, "While"};
// Takes the bot by number; the command "bot" below takes a name. Both give back the tools' text.
ConsoleMethod<std::string(int), [](int id) { return std::string(ModuleScriptTools::setBotActiveById(id)); }>
    cmdSetBotActiveById{aiList(), Dynamic, "setBotActiveById"};
ConsoleMethod<std::string(int), [](int id) { return std::string(ModuleScriptTools::botId(id)); }> cmdBotId{
    aiList(), Dynamic, "botId"};
ConsoleMethod<std::string(std::string), [](const std::string& n) { return std::string(ModuleScriptTools::bot(n)); }>
    cmdBot{aiList(), Dynamic, "bot"};
// The value rows are bound to functions without a result, so they print nothing, not even when
// there is no script to take the value. Each passes on one value of the type it is named after.
ConsoleMethod<void(bool), &ModuleScriptTools::Bool> cmdBool{aiList(), Dynamic, "Bool"};
ConsoleMethod<void(float), &ModuleScriptTools::Float> cmdFloat{aiList(), Dynamic, "Float"};
ConsoleMethod<void(int), &ModuleScriptTools::Int> cmdInt{aiList(), Dynamic, "Int"};
// A component that does not read repeats the one before it, so "Vec3 5" hands over 5/5/5. The
// lambda passes the vector the console has read on to the tools.
ConsoleMethod<void(AIMoxVec3), [](const mox2::Vec3& v) { ModuleScriptTools::Vec3(v); }> cmdVec3{aiList(), Dynamic,
                                                                                                 "Vec3"};

// No command: the next marker follows at once.
SetConsoleClassDefaults ObjectTemplatefullAccessSetConsoleClassDefaults("ObjectTemplate", mox2::fullAccess);

// Replaces the defaults of the empty ObjectTemplate group at once. The command below is therefore
// filed under Object and acts on the world's active object.
SetConsoleClassDefaults ObjectfullAccessSetConsoleClassDefaults("Object", mox2::fullAccess);
// The knowledge records of a side exist for sides 0 to 2 only: another
// side is refused and the object keeps its own.
void setAISideInRange(IAIObject& object, int side)
{
    // Both ends are allowed: 0, 1 and 2 pass, -1 and 3 are refused. The number would otherwise be
    // used later to pick a side's knowledge records, of which there are three.
    if (side < 0 || side > 2) {
        mox2::consoleWarning("Object.aiSide: side " + std::to_string(side) + " is outside 0 to 2; the side stays");
        // Leaves before the object is touched, so the property still reads the old side
        // afterwards.
        return;
    }
    object.setSide(side);
}
// The target is the AI component of the world's active object. It is null when there is no object
// manager, no active object or no AI part, and the command is inactive then. Reading goes straight
// to the object; only writing passes the range test.
ConsoleProperty<int, &IAIObject::getSide, setAISideInRange, activeObjectAITarget> cmdObjectAiSide{aiList(), Dynamic,
                                                                                                 "aiSide"};

} // namespace

} // namespace vorn::qz::ai
