#pragma once
// The small statements patterns put between and beside the moves, aims and
// weapon actions: evaluate an expression, idle until a condition holds
// (holding its controls from parallel siblings), release controls, adjust
// the bot's record of a spotted object, and the radio message and sensing
// placeholders whose work the interpreter's entries do.

#include <cstdint>
#include <string>

#include "game/ai/AIBase/AITypes.h"
#include "game/ai/AIBotActionPlan/BAPContext.h"
#include "game/ai/AIBotActionPlan/BAPStatement.h"
#include "io/input/PlayerInput.h"

namespace vorn::qz::ai {

// Evaluates its expression (owned) and succeeds; made on the heap.
class BAPAEvaluate final : public BAPStatement {
public:
    explicit BAPAEvaluate(BAPExpression* expression) : BAPStatement(0, 0), m_expression(expression) {}
    ~BAPAEvaluate() override { delete m_expression; }

    bool execute(Bot* bot, bool& success, bool& finished) override;
    BAPStatementType getId() override { return BAPSTEvaluate; }
    bool hasDefault() override { return true; }

private:
    BAPExpression* m_expression;
};

// Holds its controls, touching no input, until the condition (required)
// holds.
class BAPAIdle final : public BAPAction {
public:
    BAPAIdle(BAPCondition* condition, std::uint64_t controls, int behaviourId);
    ~BAPAIdle() override { delete m_condition; }

    bool execute(Bot* bot, bool& success, bool& finished) override;
    BAPStatementType getId() override { return BAPSTIdle; }
    bool hasDefault() override { return true; }
    void debug(BotScriptDebugger::DebugLevel level, std::string& text) override;

    AI_POOLED_CLASS;

private:
    BAPCondition* m_condition;
};

// Releases the chosen groups of inputs, or one input; the interpreter's
// entries do the release. Only the one-input form claims a control, so the
// group form never blocks a parallel sibling.
class BAPAResetControls final : public BAPAction {
public:
    BAPAResetControls(bool resetMovement, bool resetAiming, bool resetActions, int behaviourId);
    BAPAResetControls(mox2::io::PlayerInputMap input, int behaviourId);

    bool execute(Bot* bot, bool& success, bool& finished) override;
    BAPStatementType getId() override { return BAPSTResetControls; }
    bool hasDefault() override { return false; }

    bool hasSingleInput() const { return m_controls != 0; }
    mox2::io::PlayerInputMap getInput() const { return m_input; }
    bool getResetMovement() const { return m_resetMovement; }
    bool getResetAiming() const { return m_resetAiming; }
    bool getResetActions() const { return m_resetActions; }

    AI_POOLED_CLASS;

private:
    bool m_resetMovement;
    bool m_resetAiming;
    bool m_resetActions;
    mox2::io::PlayerInputMap m_input;
};

// Adds to the shot count of the bot's record of a spotted object; an object
// the bot has not spotted is ignored. The variables are not owned.
class BAPANotifyBot final : public BAPAction {
public:
    enum Type : std::int32_t {
        AddShots = 0,
    };

    BAPANotifyBot(Type type, BAPVariable<int>* amount, BAPVariable<unsigned int>* object);

    bool execute(Bot* bot, bool& success, bool& finished) override;
    BAPStatementType getId() override { return BAPSTNotifyBot; }
    bool hasDefault() override { return true; }

    AI_POOLED_CLASS;

private:
    Type m_type;
    BAPVariable<int>* m_amount;
    BAPVariable<unsigned int>* m_object;
};

// The interpreter's radio entry sends the message when the condition
// (required) holds; run without one it fails.
class BAPASendMessage final : public BAPAction {
public:
    BAPASendMessage(menu::RadioMessage message, BAPCondition* condition, int behaviourId);
    ~BAPASendMessage() override { delete m_condition; }

    bool execute(Bot* bot, bool& success, bool& finished) override;
    BAPStatementType getId() override { return BAPSTSendMessage; }
    bool hasDefault() override { return false; }
    // Level 0 leaves the text as it was.
    void debug(BotScriptDebugger::DebugLevel level, std::string& text) override;

    menu::RadioMessage getMessage() const { return m_message; }
    BAPCondition* getCondition() const { return m_condition; }

    AI_POOLED_CLASS;

private:
    menu::RadioMessage m_message;
    BAPCondition* m_condition;
};

// The interpreter's sense entry evaluates the two conditions (both
// required); run without one it fails.
class BAPASense final : public BAPAction {
public:
    BAPASense(BAPCondition* first, BAPCondition* second, int behaviourId);
    ~BAPASense() override;

    bool execute(Bot* bot, bool& success, bool& finished) override;
    std::uint64_t getControls() override { return 0; }
    BAPStatementType getId() override { return BAPSTSense; }
    bool hasDefault() override { return false; }

    BAPCondition* getFirstCondition() const { return m_first; }
    BAPCondition* getSecondCondition() const { return m_second; }

    AI_POOLED_CLASS;

private:
    BAPCondition* m_first;
    BAPCondition* m_second;
};

} // namespace vorn::qz::ai
