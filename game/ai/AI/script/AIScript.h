#pragma once
// The model of an AI script: a tree of statements (commands that give bots a
// behaviour, flows that order other statements, updaters that compute
// variables), the script's named typed variables, and subroutines, the names
// under which one script calls another. The console builds scripts one
// command at a time; the executer runs them through `execute`.
//
// The execute contract, read by the executer in this order after each call:
// success is ANDed into the pass's result (false reports a failure, the
// script goes on); yield stops the pass at once, the statement staying on the
// stack; finished (without yield) pops the statement and the pass goes on
// below it; with neither flag, the executer pushes getChild(childIndex) and
// runs it next, and a childIndex of -1 runs the same statement again at once.
// Every execute sets finished, yield and success, and childIndex whenever it
// leaves both flags clear; message is assigned only to report something
// ("ERROR: " first for errors).

#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/math/Vec.h"
#include "game/ai/AI/script/ScriptTypes.h"

namespace vorn::qz::ai {

class Bot;

// A bot as a script holds it: by id, found again in the running bot manager
// at each use, so a bot removed from the game reads as none and a script
// never keeps a pointer past a bot's life.
class ScriptBot {
public:
    static constexpr unsigned kNone = 0xFFFFFFFFu;

    ScriptBot() = default;
    // None for null.
    explicit ScriptBot(const Bot* bot);
    static ScriptBot fromId(unsigned id);

    unsigned getId() const { return m_id; }
    // The bot of that id while it is in the game, else null.
    Bot* get() const;
    // The id while the bot is in the game, else kNone: what comparers see.
    unsigned presentId() const { return get() ? m_id : kNone; }

private:
    unsigned m_id = kNone;
};

class IAIScriptStatement {
public:
    IAIScriptStatement() = default;
    virtual ~IAIScriptStatement() = default;
    IAIScriptStatement(const IAIScriptStatement&) = delete;
    IAIScriptStatement& operator=(const IAIScriptStatement&) = delete;

    // 0 commands, 1 flows, 2 variable updaters.
    virtual int getStatementType() const = 0;
    // Complete enough to be taken off the compile stack.
    virtual bool isCloseable() const = 0;
    // Complete; takes no further child.
    virtual bool isClosed() const = 0;
    virtual bool canAddStatement() const = 0;
    // The parent owns and deletes the children it adopts.
    virtual bool addStatement(IAIScriptStatement* child) = 0;
    virtual void execute(bool& finished, bool& yield, bool& success, float time, int& childIndex,
                         std::string& message) = 0;
    // -1 for none.
    virtual int getFirstChildIndex() const = 0;
    // Null for none.
    virtual IAIScriptStatement* getChild(int index) = 0;
    // Index -1 and null for none.
    virtual IAIScriptStatement* getFirstChildAndIndex(int& index) = 0;
    // The child after index, advancing it; index -1 and null at the end.
    virtual IAIScriptStatement* getNextChildAndIndex(int& index) = 0;

    // The console's break-point mark; the script system never reads it.
    bool hasBreakPoint() const { return m_breakPoint; }
    void setBreakPoint(bool on) { m_breakPoint = on; }

protected:
    // The answer of a statement without children: index -1, no statement.
    static IAIScriptStatement* noChild(int& index)
    {
        index = -1;
        return nullptr;
    }

private:
    bool m_breakPoint = false;
};

class IAIScriptVariable {
public:
    IAIScriptVariable(ScriptVariableType type, const std::string& name) : m_type(type), m_name(name) {}
    virtual ~IAIScriptVariable() = default;
    IAIScriptVariable(const IAIScriptVariable&) = delete;
    IAIScriptVariable& operator=(const IAIScriptVariable&) = delete;

    ScriptVariableType getType() const { return m_type; }
    const std::string& getName() const { return m_name; }

private:
    ScriptVariableType m_type;
    std::string m_name;
};

// Copies from's value into to when both are variables of one type, as that
// type's own value; false, nothing copied, otherwise.
bool copyScriptValue(IAIScriptVariable* from, IAIScriptVariable* to);

// T is bool, ScriptBot, float, unsigned int (a knowledge handle), int or
// Vec3; the value is read and written directly.
template <class T>
class AIScriptVariable : public IAIScriptVariable {
public:
    AIScriptVariable(const T& initial, ScriptVariableType type, const std::string& name)
        : IAIScriptVariable(type, name), value(initial)
    {
    }

    T value;
};

// A statement that gives a behaviour to its bots.
class IAIScriptCommand : public IAIScriptStatement {
public:
    using Bots = std::list<AIScriptVariable<ScriptBot>*>;
    using Targets = std::list<AIScriptVariable<unsigned int>*>;

    int getStatementType() const override { return 0; }
    bool isCloseable() const override { return !m_bots.empty(); }
    bool isClosed() const override { return false; }
    bool canAddStatement() const override { return false; }
    bool addStatement(IAIScriptStatement*) override { return false; }
    int getFirstChildIndex() const override { return -1; }
    IAIScriptStatement* getChild(int) override { return nullptr; }
    IAIScriptStatement* getFirstChildAndIndex(int& index) override { return noChild(index); }
    IAIScriptStatement* getNextChildAndIndex(int& index) override { return noChild(index); }
    virtual ScriptCommandType getType() const = 0;

    // The variables belong to the script.
    const Bots& getBots() const { return m_bots; }
    const Targets& getTargets() const { return m_targets; }
    float getWeight() const { return m_weight; }
    // One per bot behaviour once the concrete command has made them.
    float* getBehaviourWeights() const { return m_behaviourWeights.get(); }
    unsigned char getBehaviour() const { return m_behaviour; }
    int getBehaviourIndex() const { return m_behaviourIndex; }

    // Set-up while the script is built; the bot forms reply in
    // m_returnString. The manager's active bot through an internal variable
    // of the active script.
    const std::string& addBot();
    // The active script's Bot variable of that name.
    const std::string& addBot(const std::string& variable);
    // Null adds nothing and leaves the reply.
    const std::string& addBot(AIScriptVariable<ScriptBot>* variable);
    void addTarget(AIScriptVariable<unsigned int>* variable);
    // Only a weight above 0 is taken; it is also the weight of the
    // command's own behaviour.
    void setWeight(float weight);

    // The reply of the last bot, target or weight operation of any command.
    static inline std::string m_returnString;

protected:
    Bots m_bots;
    Targets m_targets;
    float m_weight = 100.0f;
    std::unique_ptr<float[]> m_behaviourWeights;
    unsigned char m_behaviour = 255;
    int m_behaviourIndex = 0;
};

// A statement that orders child statements; it tells a first execution in a
// new frame from a repeated one by the game time of its last execution.
class IAIScriptFlow : public IAIScriptStatement {
public:
    int getStatementType() const override { return 1; }
    virtual ScriptFlowType getType() const = 0;

    float getLastExecutionTime() const { return m_lastExecutionTime; }

protected:
    // Before any game time.
    float m_lastExecutionTime = -1e9f;
};

// A statement that computes variables: global (run at the start of every
// update of its script) or local (run where the flow reaches it). It is
// always closed, so it never stays open on the compile stack.
class IAIScriptVariableUpdater : public IAIScriptStatement {
public:
    explicit IAIScriptVariableUpdater(ScriptVariableUpdaterType type) : m_type(type) {}

    int getStatementType() const override { return 2; }
    bool isCloseable() const override { return true; }
    bool isClosed() const override { return true; }
    bool canAddStatement() const override { return false; }
    bool addStatement(IAIScriptStatement*) override { return false; }
    int getFirstChildIndex() const override { return -1; }
    IAIScriptStatement* getChild(int) override { return nullptr; }
    IAIScriptStatement* getFirstChildAndIndex(int& index) override { return noChild(index); }
    IAIScriptStatement* getNextChildAndIndex(int& index) override { return noChild(index); }
    virtual ScriptVariableUpdaterType getType() const { return m_type; }

private:
    ScriptVariableUpdaterType m_type;
};

// An updater that reads one bot.
class ISVUBot : public IAIScriptVariableUpdater {
public:
    ISVUBot(ScriptBot bot, ScriptVariableUpdaterType type) : IAIScriptVariableUpdater(type), m_bot(bot) {}

    const ScriptBot& getBot() const { return m_bot; }

protected:
    ScriptBot m_bot;
};

namespace detail {

template <class T>
inline const T& comparedValue(const T& value)
{
    return value;
}
// Bots compare by the id of a bot still in the game, none otherwise; only
// equality means anything.
inline unsigned comparedValue(const ScriptBot& bot) { return bot.presentId(); }

} // namespace detail

// Compares two variables into a bool variable; none of them is owned. Always
// completes with success; the pass goes on with the statement below.
template <class T>
class SVUComparer : public IAIScriptVariableUpdater {
public:
    SVUComparer(SVUCompareType compareType, AIScriptVariable<T>* left, AIScriptVariable<T>* right,
                AIScriptVariable<bool>* result)
        : IAIScriptVariableUpdater(SVUTComparer), m_compareType(compareType), m_left(left), m_right(right),
          m_result(result)
    {
    }

    void execute(bool& finished, bool& yield, bool& success, float, int&, std::string& message) override
    {
        const auto& a = detail::comparedValue(m_left->value);
        const auto& b = detail::comparedValue(m_right->value);
        switch (m_compareType) {
        case SVUCTLess: m_result->value = a < b; break;
        case SVUCTGreater: m_result->value = a > b; break;
        case SVUCTLessEqual: m_result->value = a <= b; break;
        case SVUCTGreaterEqual: m_result->value = a >= b; break;
        case SVUCTEqual: m_result->value = a == b; break;
        case SVUCTNotEqual: m_result->value = a != b; break;
        default: message = "Unknown comparetype in comparer."; break;
        }
        finished = true;
        yield = false;
        success = true;
    }

    SVUCompareType getCompareType() const { return m_compareType; }

private:
    SVUCompareType m_compareType;
    AIScriptVariable<T>* m_left;
    AIScriptVariable<T>* m_right;
    AIScriptVariable<bool>* m_result;
};

extern template class SVUComparer<bool>;
extern template class SVUComparer<ScriptBot>;
extern template class SVUComparer<float>;
extern template class SVUComparer<unsigned int>;
extern template class SVUComparer<int>;

class IAIScript {
public:
    using GlobalUpdaters = std::vector<IAIScriptVariableUpdater*>;

    explicit IAIScript(const std::string& name) : m_name(name) {}
    virtual ~IAIScript() = default;
    IAIScript(const IAIScript&) = delete;
    IAIScript& operator=(const IAIScript&) = delete;

    const std::string& getName() const { return m_name; }

    // Null when the script has no variable of exactly that name.
    virtual IAIScriptVariable* getVariable(const std::string& name) = 0;
    virtual GlobalUpdaters::const_iterator globalUpdatersBegin() const = 0;
    virtual GlobalUpdaters::const_iterator globalUpdatersEnd() const = 0;
    virtual IAIScriptStatement* getStatement() = 0;

private:
    std::string m_name;
};

// Owns its root statement (and so the tree), its global updaters and its
// variables.
class AIScript : public IAIScript {
public:
    explicit AIScript(const std::string& name) : IAIScript(name) {}
    ~AIScript() override;

    IAIScriptVariable* getVariable(const std::string& name) override;
    GlobalUpdaters::const_iterator globalUpdatersBegin() const override { return m_globalUpdaters.begin(); }
    GlobalUpdaters::const_iterator globalUpdatersEnd() const override { return m_globalUpdaters.end(); }
    IAIScriptStatement* getStatement() override { return m_statement; }

    // A name already taken keeps its variable; the new one is deleted.
    void addVariable(const std::string& name, IAIScriptVariable* variable);
    void addGlobalUpdater(IAIScriptVariableUpdater* updater);
    void setStatement(IAIScriptStatement* statement);

private:
    IAIScriptStatement* m_statement = nullptr;
    GlobalUpdaters m_globalUpdaters;
    std::map<std::string, IAIScriptVariable*> m_variables;
};

// A name under which a script can be called from another; the script
// belongs to the script manager. Every call works on the script's own
// variables.
class AIScriptSubroutine {
public:
    AIScriptSubroutine(const std::string& name, IAIScript* script) : m_name(name), m_script(script) {}
    virtual ~AIScriptSubroutine() = default;

    const std::string& getName() const { return m_name; }
    IAIScript* getScript() const { return m_script; }

    // Copies the value into the script's variable of that name, by the
    // variables' own type; an error leaves everything as it was.
    void initiateVariable(IAIScriptVariable* value, const std::string& name, std::string& message);
    // Empties the stack and pushes the script's root, so the next call
    // starts from the beginning; a script without a root leaves it empty.
    void resetCallStack(std::vector<IAIScriptStatement*>& callStack);

private:
    std::string m_name;
    IAIScript* m_script;
};

} // namespace vorn::qz::ai
