#pragma once
// Plan statements and conditions. A bot's plan is a tree of statements that
// its plan interpreter steps through once per plan step; composite
// statements run their children through the same interpreter, and
// conditions answer yes/no questions for the statement that holds them.
//
// Every step writes two flags: finished when the statement has completed its
// run (and is back at its start), success false when the step failed. A
// statement owns what its constructor or adding operation was given and
// deletes it with itself; every concrete class allocates from a pool of its
// own, named after it. Main thread only.

#include <cstdint>
#include <string>

#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBase/botfaces/BotEquipment.h"
#include "game/ai/AIBase/interfaces/BotScript.h"
#include "game/ai/AIBase/interfaces/BotScriptDebugger.h"
#include "game/ai/AIBase/interfaces/PlanInterpreter.h"
#include "game/ai/AIKnowledge/ClassPool.h"

namespace vorn::qz::ai {

class Bot;

// The statement types, numbered from 0 in this order: the enumeration and
// the names the plan printer writes come from this one list.
#define AI_PLAN_STATEMENT_TYPES(X)                                                                          \
    X(BAPSTParallel) X(BAPSTSerial) X(BAPSTPlanEnd) X(BAPSTIf) X(BAPSTWait) X(BAPSTWhile) X(BAPSTAimAt)     \
    X(BAPSTMoveTo) X(BAPSTMoveToDirection) X(BAPSTMoveToObject) X(BAPSTTrigger) X(BAPSTTriggerContinously)  \
    X(BAPSTSendMessage) X(BAPSTIdle) X(BAPSTResetControls) X(BAPSTInfoWrapper) X(BAPSTAimingWrapper)        \
    X(BAPSTFinishedWrapper) X(BAPSTWeaponWrapper) X(BAPSTSense) X(BAPSTLookAt) X(BAPSTTurn) X(BAPSTRoll3d)  \
    X(BAPSTSoldierPose) X(BAPSTUpdateVehicle) X(BAPSTChangeWeapon) X(BAPSTICChangeVehicle) X(BAPSTICScout)  \
    X(BAPSTICTurnLock) X(BAPSTEvaluate) X(BAPSTNotifyBot) X(BAPSTPhysicsEnable)

enum BAPStatementType : int {
#define AI_PLAN_STATEMENT_TYPE(name) name,
    AI_PLAN_STATEMENT_TYPES(AI_PLAN_STATEMENT_TYPE)
#undef AI_PLAN_STATEMENT_TYPE
};
static_assert(BAPSTPhysicsEnable == 31);

class BAPStatement : public BotScript {
public:
    // Bit n of controls: the statement drives player input n.
    BAPStatement(std::uint64_t controls, int behaviourId) : m_controls(controls), m_behaviourId(behaviourId) {}

    // One step; the result is handed back through the interpreter (true when
    // the step ran).
    virtual bool execute(Bot* bot, bool& success, bool& finished) = 0;
    virtual std::uint64_t getControls() { return m_controls; }
    virtual BAPStatementType getId() = 0;
    // False when an interpreter entry does the work and execute is only a
    // placeholder.
    virtual bool hasDefault() = 0;
    virtual void debug(BotScriptDebugger::DebugLevel level, std::string& text);

    int getBehaviourId() const { return m_behaviourId; }

protected:
    std::uint64_t m_controls;
    int m_behaviourId;
};

class BAPAction : public BAPStatement {
public:
    using BAPStatement::BAPStatement;
};

class BAPCondition {
public:
    BAPCondition() = default;
    BAPCondition(const BAPCondition&) : owner(nullptr) {}
    BAPCondition& operator=(const BAPCondition&) = delete;

    virtual bool evaluate(Bot* bot) = 0;
    virtual int getConditionType() const = 0;
    virtual ~BAPCondition() = default;

    // The statement or condition that adopted this one; null until then.
    void* owner = nullptr;
};

class BAPConTrue final : public BAPCondition {
public:
    bool evaluate(Bot*) override { return true; }
    int getConditionType() const override { return 36; }

    AI_POOLED_CLASS;
};

class BAPConFalse final : public BAPCondition {
public:
    bool evaluate(Bot*) override { return false; }
    int getConditionType() const override { return 6; }

    AI_POOLED_CLASS;
};

// Adoption: the adopted object points back at its new holder.
inline void adopt(BAPStatement* statement, void* holder)
{
    if (statement)
        statement->parent = holder;
}
inline void adopt(BAPCondition* condition, void* holder)
{
    if (condition)
        condition->owner = holder;
}

// One step of a child through the bot's plan interpreter; a bot without one
// fails the child and ends it. Inline: every composite step passes here.
inline bool runStatement(BAPStatement* child, Bot* bot, bool& success, bool& finished)
{
    // The interpreter reads the child first thing: start the load now.
    __builtin_prefetch(child);
    PlanInterpreter* interpreter = bot ? bot->equipmentState()->getPlanInterpreter() : nullptr;
    if (!interpreter) {
        success = false;
        finished = true;
        return false;
    }
    return interpreter->execute(child, bot, success, finished);
}

} // namespace vorn::qz::ai
