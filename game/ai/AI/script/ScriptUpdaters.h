#pragma once
// Updaters that keep a script variable current with one fact about one bot
// (present, health, position, what it uses: its soldier or the vehicle it
// sits in), and the call initialiser, which copies one variable into
// another. A dead bot, one removed from the game and one whose equipment has
// no record all read as absent. Each completes at every execution.

#include <memory>
#include <string>

#include "game/ai/AI/script/AIScript.h"

namespace vorn::qz::ai {

class Information;

// The record of what the bot uses, or null while the bot is absent.
class BotRecordUpdater : public ISVUBot {
public:
    using ISVUBot::ISVUBot;

protected:
    Information* presentRecord() const;
};

// True while the bot is present.
class SVUBotExists : public BotRecordUpdater {
public:
    SVUBotExists(ScriptBot bot, AIScriptVariable<bool>* variable)
        : BotRecordUpdater(bot, SVUTBotExists), m_variable(variable)
    {
    }
    void execute(bool& finished, bool& yield, bool& success, float time, int& childIndex,
                 std::string& message) override;

private:
    AIScriptVariable<bool>* m_variable;
};

// The record's position, (0, 0, 0) while the bot is absent.
class SVUBotPos : public BotRecordUpdater {
public:
    SVUBotPos(ScriptBot bot, AIScriptVariable<mox2::Vec3>* variable)
        : BotRecordUpdater(bot, SVUTBotPosition), m_variable(variable)
    {
    }
    void execute(bool& finished, bool& yield, bool& success, float time, int& childIndex,
                 std::string& message) override;

private:
    AIScriptVariable<mox2::Vec3>* m_variable;
};

// The physical view's health, 1 for a record without one, 0 while the bot
// is absent.
class SVUBotHealth : public BotRecordUpdater {
public:
    SVUBotHealth(ScriptBot bot, AIScriptVariable<float>* variable)
        : BotRecordUpdater(bot, SVUTBotHealth), m_variable(variable)
    {
    }
    void execute(bool& finished, bool& yield, bool& success, float time, int& childIndex,
                 std::string& message) override;

private:
    AIScriptVariable<float>* m_variable;
};

// The record's handle, all bits set (refers to nothing) while the bot is
// absent.
class SVUBotVehicle : public BotRecordUpdater {
public:
    SVUBotVehicle(ScriptBot bot, AIScriptVariable<unsigned int>* variable)
        : BotRecordUpdater(bot, SVUTBotVehicle), m_variable(variable)
    {
    }
    void execute(bool& finished, bool& yield, bool& success, float time, int& childIndex,
                 std::string& message) override;

private:
    AIScriptVariable<unsigned int>* m_variable;
};

// Copies the source's value into the destination; the variables belong to
// their scripts.
class SVUCallInit : public IAIScriptVariableUpdater {
public:
    // Null unless both are variables of one known type.
    static std::unique_ptr<SVUCallInit> create(IAIScriptVariable* source, IAIScriptVariable* destination);

    void execute(bool& finished, bool& yield, bool& success, float time, int& childIndex,
                 std::string& message) override;

private:
    SVUCallInit(IAIScriptVariable* source, IAIScriptVariable* destination)
        : IAIScriptVariableUpdater(SVUTCallInit), m_source(source), m_destination(destination)
    {
    }

    IAIScriptVariable* m_source;
    IAIScriptVariable* m_destination;
};

} // namespace vorn::qz::ai
