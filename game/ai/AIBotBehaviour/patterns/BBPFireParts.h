#pragma once
// Small pieces the fire patterns build their plans with: the views and
// template parts of a record, control masks (a template's 32-bit mask
// widened with sign, the bit of one input) and the plan's or-conditions and
// int variables.

#include <cstdint>

#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBase/interfaces/IAITimer.h"
#include "game/ai/AIBotActionPlan/BAPContext.h"
#include "game/ai/AIBotActionPlan/BAPLogic.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AITemplate.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/InformationPlugIn.h"
#include "io/input/PlayerInput.h"

namespace vorn::qz::ai::fireparts {

// s a gun or a bot may stand at its target without a shot: an aim turns, a
// shell or a magazine reloads in less; a trigger a team mate in the line
// holds, or a line that never clears, may last until the target dies. The
// target is then left alone a while.
constexpr float kHeldFire = 8.0f;
constexpr float kStandingStep = 1.0f; // m a stand may drift and go on

inline float now() { return IAITimer::instance ? IAITimer::instance->getGameTime() : 0.0f; }

template <class View>
View* view(Information* record, InformationPlugInType type)
{
    return record ? static_cast<View*>(record->getPlugIn(type)) : nullptr;
}

template <class Part>
Part* templatePart(Information* record, AIObjectFlags slot)
{
    AITemplate* t = record && record->m_object ? record->m_object->getAITemplate() : nullptr;
    return t ? static_cast<Part*>(t->getPlugIn(slot)) : nullptr;
}

inline std::uint64_t widened(int mask) { return static_cast<std::uint64_t>(static_cast<std::int64_t>(mask)); }
inline std::uint64_t inputBit(mox2::io::PlayerInputMap input)
{
    return std::uint64_t{1} << static_cast<unsigned>(input);
}

inline BAPCondition* either(BAPCondition* a, BAPCondition* b)
{
    auto* any = new BAPConOr();
    any->addCondition(a);
    any->addCondition(b);
    return any;
}

inline BAPVariable<int>* intVariable(Bot* bot, int value)
{
    return new BAPVariable<int>(bot->getScriptContext(), value);
}

} // namespace vorn::qz::ai::fireparts
