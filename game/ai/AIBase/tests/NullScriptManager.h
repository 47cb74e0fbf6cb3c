/*
 * Lets code that needs an IAIScriptManager run in a test with no script system behind it. Calls
 * that return a string reference all hand back the one member reply, and the vector getter hands
 * back origin, so these references stay valid as long as the object lives. No method here writes
 * to either member, so a call leaves no trace and calls may come in any order.
 */
#pragma once
// A script manager without scripts: every operation answers an empty reply,
// none or 0, and every setter is dropped; doubles override what their test
// drives.

#include <string>
#include <vector>

#include "game/ai/AIBase/interfaces/IAIScriptManager.h"

namespace vorn::qz::ai::test {

// A double that overrides one overload of createScriptVariable or setActiveBot hides the other for
// calls made through its own type; a using declaration brings it back. Calls through the interface
// are not affected.
class NullScriptManager : public IAIScriptManager {
public:
    void updateRunningScripts() override {}
    const std::string& createScript(const std::string&) override { return reply; }
    const std::string& endScript() override { return reply; }
    const std::string& runScript(const std::string&) override { return reply; }
    const std::string& createScriptFlow(ScriptFlowType) override { return reply; }
    const std::string& createScriptCommand(ScriptCommandType) override { return reply; }
    const std::string& createMoveCommand(SCMoveType) override { return reply; }
    const std::string& createScriptVariable(ScriptVariableType, const std::string&) override { return reply; }
    IAIScriptVariable* createScriptVariable(ScriptVariableType) override { return nullptr; }
    const std::string& createGlobalScriptVariableUpdater(ScriptVariableUpdaterType, const std::string&) override
    {
        return reply;
    }
    const std::string& createScriptVariableUpdater(ScriptVariableUpdaterType, const std::string&) override
    {
        return reply;
    }
    const std::string& createGlobalComparerUpdater(SVUCompareType, const std::string&, const std::string&,
                                                   const std::string&) override
    {
        return reply;
    }
    const std::string& createComparerUpdater(SVUCompareType, const std::string&, const std::string&,
                                             const std::string&) override
    {
        return reply;
    }
    const std::string& createGlobalBotUpdater(const std::string&, const std::string&, const std::string&) override
    {
        return reply;
    }
    const std::string& createBotUpdater(const std::string&, const std::string&, const std::string&) override
    {
        return reply;
    }
    const std::string& createSubroutine(const std::string&, const std::string&) override { return reply; }
    const std::string& setSubroutine(const std::string&) override { return reply; }
    const std::string& close() override { return reply; }
    const std::string& setActiveBot(int) override { return reply; }
    const std::string& setActiveBot(const std::string&) override { return reply; }
    void setActiveBool(bool) override {}
    void setActiveFloat(float) override {}
    void setActiveInt(int) override {}
    void setActiveVec3(const mox2::Vec3&) override {}
    Bot* getActiveBot() const override { return nullptr; }
    bool getActiveBool() const override { return false; }
    float getActiveFloat() const override { return 0.0f; }
    int getActiveInt() const override { return 0; }
    // The reference needs an object that outlives the call, hence the member. setActiveVec3 does
    // not touch it.
    const mox2::Vec3& getActiveVec3() const override { return origin; }
    IAIScriptStatement* getActiveStatement() const override { return nullptr; }
    IAIScript* getActiveScript() const override { return nullptr; }
    // The statement list, the three flags and the string come in by reference and stay as the
    // caller had them, so a caller that reads them afterwards must initialise them first.
    void executeSubroutine(AIScriptSubroutine*, std::vector<IAIScriptStatement*>&, bool&, bool&, bool&, float,
                           std::string&) override
    {
    }
    AIScriptSubroutine* getSubroutine(const std::string&) override { return nullptr; }

    // Public, so a test can store a text here and have the string calls answer it; references
    // handed out earlier see the change too.
    std::string reply;
    mox2::Vec3 origin{0.0f, 0.0f, 0.0f};
};

} // namespace vorn::qz::ai::test
