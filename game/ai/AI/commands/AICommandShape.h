#pragma once
// What the AI's console commands are declared with, beside the core's
// bindings (core/console/ConsoleClass.h) and the value types
// (AICommandTypes.h): the command list and the targets whose presence
// makes a command active. A target answers the object the command acts on,
// or null; it is asked again at every lookup and every call, so the
// commands follow the AI's objects as "AI.init", "AI.reset" and "AI.kill"
// make and destroy them.

#include <functional>
#include <list>

#include "core/console/ConsoleClass.h"
#include "engine/world/faces/IObject.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/module/WorldIds.h"
#include "game/ai/AI/AIConsole.h"
#include "game/ai/AI/AILODManager.h"
#include "game/ai/AI/commands/AICommandTypes.h"
#include "game/ai/AI/script/AIScript.h"
#include "game/ai/AI/script/ModuleScriptTools.h"
#include "game/ai/AIBase/geometry/AILandingZoneManager.h"
#include "game/ai/AIBase/interfaces/AIRadio.h"
#include "game/ai/AIBase/interfaces/IAIMain.h"
#include "game/ai/AIBase/interfaces/IAIPathfinding.h"
#include "game/ai/AIBase/interfaces/IAIScriptManager.h"
#include "game/ai/AIBase/interfaces/IAISettings.h"
#include "game/ai/AIBase/interfaces/IBotManager.h"
#include "game/ai/AIBot/BotBehaviourManager.h"
#include "game/ai/AIBot/BotPlacement.h"
#include "game/ai/AIKnowledge/AITemplate.h"
#include "game/ai/AIKnowledge/AITemplateManagers.h"
#include "game/ai/AIStrategic/SmartFunctionContainer.h"
#include "game/ai/AIStrategic/StrategicObjectManager.h"
#include "game/ai/AIStrategic/StrategyManager.h"

namespace vorn::qz::ai {

using mox2::ConsoleMethod;
using mox2::ConsoleMethodByCount;
using mox2::ConsoleProperty;
using mox2::ConsoleReadOnly;

// The AI's command list in registration order, which the module hands to
// the console registry when it starts. Reachable from static initialisers.
std::list<mox2::ConsoleObject*>& aiList();

// Targets, one per way a command reaches what it acts on. A command with no
// target is always active.
inline AIConsole* aiConsoleTarget() { return AIConsole::m_instance; }
// Read from the AI main object's own instance, never through the console
// object (which may not exist).
inline AIMain* aiMainTarget() { return AIConsole::getActiveAIMain(); }
inline AIConsole* singlePlayerTarget() { return AIConsole::getSinglePlayerInstance(); }
inline IAISettings* settingsTarget() { return IAISettings::instance; }
inline IAISettingsModifier* settingsModifierTarget() { return IAISettingsModifier::instance; }
inline IAIPathfindingSetup* pathfindingSetupTarget() { return IAIPathfindingSetup::instance; }
inline IAIPathfinding* pathfindingTarget() { return IAIPathfinding::instance; }
inline IBotManager* botManagerTarget() { return IBotManager::instance; }
inline IBotManagerModifier* botManagerModifierTarget() { return IBotManagerModifier::instance; }
inline SmartFunctionContainer* smartFunctionsTarget() { return SmartFunctionContainer::m_instance; }
inline BotPlacementManager* placementsTarget() { return BotPlacementManager::m_instance; }
inline BotBehaviourManager* behaviourManagerTarget() { return BotBehaviourManager::m_instance; }
inline AILODManager* lodManagerTarget() { return AILODManager::m_instance; }
inline AILandingZoneManager* landingZoneManagerTarget() { return AILandingZoneManager::m_instance; }
inline AITemplateManager* templateManagerTarget() { return AITemplateManager::m_instance; }
inline AITemplatePlugInManager* plugInManagerTarget() { return AITemplatePlugInManager::m_instance; }
inline WeaponTemplateManager* weaponTemplateManagerTarget() { return WeaponTemplateManager::m_instance; }
inline KitTemplateManager* kitTemplateManagerTarget() { return KitTemplateManager::m_instance; }
inline AIRadio* radioTarget() { return AIRadio::m_instance; }
inline IAIScriptManager* scriptManagerTarget() { return IAIScriptManager::m_instance; }
inline StrategyManager* strategyManagerTarget() { return StrategyManager::getInstance(); }
inline StrategicObjectManager* strategicObjectManagerTarget()
{
    return dynamic_cast<StrategicObjectManager*>(AIStrategicObjectManager::getInstance());
}

// The active object of a manager; a manager that does not exist has none.
template <auto Manager, auto Active>
auto* activeOf()
{
    auto* manager = Manager();
    return manager ? std::invoke(Active, *manager) : nullptr;
}
inline Strategy* activeStrategyTarget() { return activeOf<strategyManagerTarget, &StrategyManager::getActiveStrategy>(); }
inline StrategyCondition* activeConditionTarget()
{
    return activeOf<strategyManagerTarget, &StrategyManager::getActiveCondition>();
}
inline StrategicArea* activeAreaTarget()
{
    return activeOf<strategicObjectManagerTarget, &StrategicObjectManager::getActiveArea>();
}
inline AILandingZone* activeZoneTarget()
{
    return activeOf<landingZoneManagerTarget, &AILandingZoneManager::getActiveZone>();
}
inline AITemplate* activeTemplateTarget()
{
    return activeOf<templateManagerTarget, &AITemplateManager::getActiveTemplate>();
}
inline WeaponTemplate* activeWeaponTemplateTarget()
{
    return activeOf<weaponTemplateManagerTarget, &WeaponTemplateManager::getActiveTemplate>();
}
inline KitTemplate* activeKitTemplateTarget()
{
    return activeOf<kitTemplateManagerTarget, &KitTemplateManager::getActiveTemplate>();
}

// The plug-in manager's active plug-in as T when its kind number is id (and,
// for the aircraft's control info, its template kind is kind); null with no
// manager, no active plug-in or one of another kind. A kind number belongs
// to one class and its subclasses, so the number alone stands for T.
template <class T>
struct getActiveTemplatePlugInIfMatch {
    static T* get(int id)
    {
        AITemplatePlugInManager* manager = plugInManagerTarget();
        AITemplatePlugIn* plugIn = manager ? manager->getActiveTemplatePlugIn() : nullptr;
        return plugIn && plugIn->getId() == id ? static_cast<T*>(plugIn) : nullptr;
    }
};
template <>
struct getActiveTemplatePlugInIfMatch<AITemplateControlInfo3d> {
    static AITemplateControlInfo3d* get(int id, int kind)
    {
        AITemplatePlugIn* plugIn = getActiveTemplatePlugInIfMatch<AITemplatePlugIn>::get(id);
        return plugIn && plugIn->getTemplateKind() == kind ? static_cast<AITemplateControlInfo3d*>(plugIn)
                                                           : nullptr;
    }
};
// The target of the commands of one plug-in kind.
template <class T, int... Match>
T* activePlugInTarget()
{
    return getActiveTemplatePlugInIfMatch<T>::get(Match...);
}
inline AITemplateCover* coverTarget() { return activePlugInTarget<AITemplateCover, 0>(); }
inline AITemplatePhysical* physicalTarget() { return activePlugInTarget<AITemplatePhysical, 1>(); }
inline AITemplateMobile* mobileTarget() { return activePlugInTarget<AITemplateMobile, 2>(); }
inline AITemplateUnit* unitTarget() { return activePlugInTarget<AITemplateUnit, 3>(); }
inline AITemplateArmament* armamentTarget() { return activePlugInTarget<AITemplateArmament, 4>(); }
inline AITemplateControlInfo* controlInfoTarget() { return activePlugInTarget<AITemplateControlInfo, 5>(); }
inline AITemplateControlInfo3d* controlInfo3dTarget() { return activePlugInTarget<AITemplateControlInfo3d, 5, 1>(); }

// The AI part of the world's active object, null without either.
inline IAIObject* activeObjectAITarget()
{
    mox2::world::IObject* object = mox2::world::objectManager ? mox2::world::objectManager->getActiveObject() : nullptr;
    return object ? static_cast<IAIObject*>(object->queryComponent(IID_IAIObject, IID_IAIObject)) : nullptr;
}

// A script flow (command) as T when it is of that type, else null: T is
// SFIf, SFWhen or SFWhile (SCMove).
template <class T>
T* getScriptFlowPointer(IAIScriptFlow* flow, ScriptFlowType type)
{
    return flow && flow->getType() == type ? static_cast<T*>(flow) : nullptr;
}
template <class T>
T* getScriptCommandPointer(IAIScriptCommand* command, ScriptCommandType type)
{
    return command && command->getType() == type ? static_cast<T*>(command) : nullptr;
}
// The statement being built (the script tools' active statement) as T when
// it is a flow (a command) of that type: what the statement-setting
// commands act on. Null before scripts are enabled and with no open
// statement.
template <class T>
T* getScriptFlowPointer(ScriptFlowType type)
{
    IAIScriptStatement* statement = ModuleScriptTools::getActiveStatement();
    return statement && statement->getStatementType() == 1
               ? getScriptFlowPointer<T>(static_cast<IAIScriptFlow*>(statement), type)
               : nullptr;
}
template <class T>
T* getScriptCommandPointer(ScriptCommandType type)
{
    IAIScriptStatement* statement = ModuleScriptTools::getActiveStatement();
    return statement && statement->getStatementType() == 0
               ? getScriptCommandPointer<T>(static_cast<IAIScriptCommand*>(statement), type)
               : nullptr;
}
// The script tools' state: a statement or command being built, a script
// being built, or one whose active statement is a flow of a kind.
inline IAIScriptStatement* activeScriptStatementTarget() { return ModuleScriptTools::getActiveStatement(); }
inline IAIScriptCommand* activeScriptCommandTarget() { return ModuleScriptTools::getActiveCommand(); }
inline IAIScriptManager* scriptActiveTarget() { return ModuleScriptTools::getManagerIfScriptActive(); }
template <ScriptFlowType T>
inline IAIScriptManager* scriptFlowActiveTarget()
{
    return ModuleScriptTools::getManagerIfFlowActive(T);
}
// The active statement as the flow (command) T of type F, as a target.
template <class T, ScriptFlowType F>
inline T* activeScriptFlowTarget()
{
    return getScriptFlowPointer<T>(F);
}
template <class T, ScriptCommandType C>
inline T* activeScriptCommandOfTarget()
{
    return getScriptCommandPointer<T>(C);
}

} // namespace vorn::qz::ai
