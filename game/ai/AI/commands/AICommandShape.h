#pragma once
// What the AI's console commands are declared with, beside the core's
// bindings (core/console/ConsoleClass.h) and the value types
// (AICommandTypes.h): a method whose argument count chooses the call, and
// the targets whose presence makes a command active. A target answers the
// object the command acts on, or null; it is asked again at every lookup
// and every call, so the commands follow the AI's objects as "AI.init",
// "AI.reset" and "AI.kill" make and destroy them.

#include <cstddef>
#include <list>
#include <utility>

#include "core/console/ConsoleClass.h"
#include "game/ai/AI/AIConsole.h"
#include "game/ai/AI/AILODManager.h"
#include "game/ai/AI/commands/AICommandTypes.h"
#include "game/ai/AIBase/AILandingZoneManager.h"
#include "game/ai/AIBase/AIRadio.h"
#include "game/ai/AIBase/IAIMain.h"
#include "game/ai/AIBase/IAIPathfinding.h"
#include "game/ai/AIBase/IAIScriptManager.h"
#include "game/ai/AIBase/IAISettings.h"
#include "game/ai/AIBase/IBotManager.h"
#include "game/ai/AIBot/BotBehaviourManager.h"
#include "game/ai/AIBot/BotPlacement.h"
#include "game/ai/AIKnowledge/AITemplateManagers.h"
#include "game/ai/AIStrategic/SmartFunctionContainer.h"
#include "game/ai/AIStrategic/StrategicObjectManager.h"
#include "game/ai/AIStrategic/StrategyManager.h"

namespace vorn::mox2 {

template <class Sig, int MinArgs, auto Fn, auto Target = nullptr>
class ConsoleMethodByCount;

// A method (kind 0) taking MinArgs up to all of its arguments, where each
// count makes its own call: `Fn` gets the target (when there is one) and
// exactly the arguments given, so a generic lambda tells the counts apart:
//   [](AILandingZoneManager& m, const auto&... name) {
//       if constexpr (sizeof...(name) == 0) ...; else ...; }
template <class R, class... A, int MinArgs, auto Fn, auto Target>
class ConsoleMethodByCount<R(A...), MinArgs, Fn, Target> : public console_detail::ArgBinding<A...> {
    using Base = console_detail::ArgBinding<A...>;
    static constexpr bool kNoValue = std::is_void_v<ConsoleValueOf<R>>;
    using Result = std::conditional_t<kNoValue, console_detail::NoResult, ConsoleValueOf<R>>;
    static_assert(MinArgs >= 0 && MinArgs <= static_cast<int>(sizeof...(A)));

public:
    ConsoleMethodByCount(std::list<ConsoleObject*>& list, ConsoleName name, const char* functionName)
        : Base(list, name, functionName, kConsoleMethod, MinArgs, Base::kArgCount, ConsoleArg<R>::typeName)
    {
    }

    bool isObjectActive() const override
    {
        if constexpr (console_detail::kHasTarget<Target>)
            return Target() != nullptr;
        else
            return true;
    }

    const void* executeObjectMethod() override
    {
        // A call that does not run answers nothing, not the last result.
        this->mHasReturnValue = false;
        if (this->mNoArgs < this->mMinNoArgs || this->mNoArgs > this->mMaxNoArgs)
            return nullptr;
        auto* target = console_detail::findTarget<Target>();
        if constexpr (console_detail::kHasTarget<Target>) {
            if (!target)
                return nullptr;
        }
        return dispatch<MinArgs>(target);
    }

    std::string getReturnValueAsString() const override
    {
        if constexpr (kNoValue)
            return {};
        else
            return this->mHasReturnValue ? writeConsoleResult<R>(mResult) : std::string();
    }

private:
    template <int N, class T>
    const void* dispatch(T* target)
    {
        if constexpr (N > static_cast<int>(sizeof...(A))) {
            return nullptr;
        } else {
            if (this->mNoArgs == N)
                return run(target, std::make_index_sequence<N>{});
            return dispatch<N + 1>(target);
        }
    }

    template <class T, std::size_t... I>
    const void* run(T* target, std::index_sequence<I...>)
    {
        if constexpr (kNoValue) {
            console_detail::callBound<Fn>(target, this->template argValue<I>()...);
            return nullptr;
        } else {
            this->mHasReturnValue = true;
            mResult = static_cast<Result>(console_detail::callBound<Fn>(target, this->template argValue<I>()...));
            return &mResult;
        }
    }

    [[no_unique_address]] Result mResult{};
};

} // namespace vorn::mox2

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
inline Strategy* activeStrategyTarget()
{
    StrategyManager* manager = strategyManagerTarget();
    return manager ? manager->getActiveStrategy() : nullptr;
}
inline StrategyCondition* activeConditionTarget()
{
    StrategyManager* manager = strategyManagerTarget();
    return manager ? manager->getActiveCondition() : nullptr;
}
inline StrategicArea* activeAreaTarget()
{
    StrategicObjectManager* manager = strategicObjectManagerTarget();
    return manager ? manager->getActiveArea() : nullptr;
}
inline AILandingZone* activeZoneTarget()
{
    AILandingZoneManager* manager = landingZoneManagerTarget();
    return manager ? manager->getActiveZone() : nullptr;
}
inline AITemplate* activeTemplateTarget()
{
    AITemplateManager* manager = templateManagerTarget();
    return manager ? manager->getActiveTemplate() : nullptr;
}
inline WeaponTemplate* activeWeaponTemplateTarget()
{
    WeaponTemplateManager* manager = weaponTemplateManagerTarget();
    return manager ? manager->getActiveTemplate() : nullptr;
}
inline KitTemplate* activeKitTemplateTarget()
{
    KitTemplateManager* manager = kitTemplateManagerTarget();
    return manager ? manager->getActiveTemplate() : nullptr;
}
// CONNECT: [A43] the active plug-in of a command's kind
// (getActiveTemplatePlugInIfMatch<T>::get), the script statements of a kind
// (getScriptFlowPointer<T>, getScriptCommandPointer<SCMove>) and the active
// world object's AI part, beside these.
// CONNECT: [A54] the script state of the script tools (an active script,
// statement, command or flow), beside these.

} // namespace vorn::qz::ai
