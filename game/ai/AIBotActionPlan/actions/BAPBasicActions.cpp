/*
 * Holds small plan actions that need little or no work of their own. Through success and finished,
 * execute tells the caller how the step went and whether it is over. Idling lasts until its
 * condition holds, while evaluating, notifying and resetting controls finish in a single call.
 */
#include "game/ai/AIBotActionPlan/actions/BAPBasicActions.h"

#include "game/ai/AIBase/CodeCheckpoints.h"
#include "game/ai/AIBot/BotSenses.h"
#include "game/ai/AIBotActionPlan/actions/BAPMoveActions.h"

namespace vorn::qz::ai {

AI_POOLED_CLASS_DEFINE(BAPAIdle, s_idlePool, 10)
AI_POOLED_CLASS_DEFINE(BAPAResetControls, s_resetControlsPool, 10)
AI_POOLED_CLASS_DEFINE(BAPANotifyBot, s_notifyBotPool, 10)
AI_POOLED_CLASS_DEFINE(BAPASendMessage, s_sendMessagePool, 10)
AI_POOLED_CLASS_DEFINE(BAPASense, s_sensePool, 5)

bool BAPAEvaluate::execute(Bot*, bool& success, bool& finished)
{
    // A missing expression still counts as success, so the plan moves on.
    if (m_expression)
        m_expression->evaluate();
    success = true;
    finished = true;
    return true;
}

BAPAIdle::BAPAIdle(BAPCondition* condition, std::uint64_t controls, int behaviourId)
    : BAPAction(controls, behaviourId), m_condition(condition)
{
    adopt(m_condition, this);
}

bool BAPAIdle::execute(Bot* bot, bool& success, bool& finished)
{
    checkpointPassed("AIBotActionPlan/BAPAIdle", __LINE__);
    success = true;
    // The condition is asked on each call and ends the idling once it is true. It must not be
    // null.
    finished = m_condition->evaluate(bot);
    return true;
}

void BAPAIdle::debug(BotScriptDebugger::DebugLevel, std::string& text) { text = "Idling..."; }

BAPAResetControls::BAPAResetControls(bool resetMovement, bool resetAiming, bool resetActions, int behaviourId)
    : BAPAction(0, behaviourId), m_resetMovement(resetMovement), m_resetAiming(resetAiming),
      m_resetActions(resetActions), m_input(mox2::io::PlayerInputMap(0))
{
}

// Names one input and passes its bit to the base as the control mask: input 5 gives 1 shifted by
// 5, or 32. The mask with 63 keeps the shift within 64 bits, so input 65 would share bit 1.
BAPAResetControls::BAPAResetControls(mox2::io::PlayerInputMap input, int behaviourId)
    : BAPAction(std::uint64_t{1} << (static_cast<unsigned>(input) & 63u), behaviourId), m_resetMovement(false),
      m_resetAiming(false), m_resetActions(false), m_input(input)
{
}

// The interpreter's reset entries of each vehicle kind release the inputs
// (the soldier's is EntryInfanteryResetControls).
bool BAPAResetControls::execute(Bot*, bool& success, bool& finished)
{
    checkpointPassed("AIBotActionPlan/BAPAResetControls", __LINE__);
    success = true;
    finished = true;
    return true;
}

BAPANotifyBot::BAPANotifyBot(Type type, BAPVariable<int>* amount, BAPVariable<unsigned int>* object)
    : BAPAction(0, 0), m_type(type), m_amount(amount), m_object(object)
{
}

bool BAPANotifyBot::execute(Bot* bot, bool& success, bool& finished)
{
    // The count changes only while the bot has a sighting of the object: 3 shots plus an amount of
    // 2 makes 5. A missing bot, variable or sighting changes nothing, and the step still succeeds.
    if (m_type == AddShots && bot && m_amount && m_object)
        if (Bot::SpottedObject* spotted = bot->getSpottedObjectFromHandle(m_object->value))
            spotted->shotCount += m_amount->value;
    success = true;
    finished = true;
    return true;
}

BAPASendMessage::BAPASendMessage(menu::RadioMessage message, BAPCondition* condition, int behaviourId)
    : BAPAction(0, behaviourId), m_message(message), m_condition(condition)
{
    adopt(m_condition, this);
}

// The interpreter's entry ends it without sending: the radio sends the
// messages of bots elsewhere.
bool BAPASendMessage::execute(Bot*, bool& success, bool& finished)
{
    return placeholderStep("AIBotActionPlan/BAPASendMessage", __LINE__, success, finished);
}

void BAPASendMessage::debug(BotScriptDebugger::DebugLevel level, std::string& text)
{
    // At level 0 the text is left as the caller passed it.
    if (level != 0)
        text = "Sent message " + std::to_string(static_cast<int>(m_message));
}

BAPASense::BAPASense(BAPCondition* first, BAPCondition* second, int behaviourId)
    : BAPAction(0, behaviourId), m_first(first), m_second(second)
{
    adopt(m_first, this);
    adopt(m_second, this);
}

// Both conditions are owned, so they must be two separate objects or one would be deleted twice.
// Null is allowed for either when deleting.
BAPASense::~BAPASense()
{
    delete m_first;
    delete m_second;
}

// The interpreter's sense entry evaluates the conditions.
bool BAPASense::execute(Bot*, bool& success, bool& finished)
{
    return placeholderStep("AIBotActionPlan/BAPASense", __LINE__, success, finished);
}

} // namespace vorn::qz::ai
