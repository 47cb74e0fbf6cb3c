#pragma once
// What the "aiScript" console commands reach the script system through: the
// switch that makes the script manager, the look-ups that tell the console
// which commands are active (a look-up answers null while what it names is
// missing), and short creators and setters that stand for a whole manager
// call. Before scripts are enabled the creators answer that no script is
// active and the setters do nothing.

#include <string>

#include "core/math/Vec.h"
#include "game/ai/AIBase/ScriptKinds.h"

namespace vorn::qz::ai {

class IAIScript;
class IAIScriptCommand;
class IAIScriptManager;
class IAIScriptStatement;

class ModuleScriptTools {
public:
    // Makes the script manager, which then lives to the program's end;
    // false, nothing made, when it exists already.
    static bool enableScripts();

    static IAIScriptStatement* getActiveStatement();
    // The active statement when it is a command.
    static IAIScriptCommand* getActiveCommand();
    static IAIScript* getActiveScript();
    static IAIScriptManager* getManagerIfScriptActive();
    // The manager while a script is built and the active statement is a
    // flow of that type.
    static IAIScriptManager* getManagerIfFlowActive(ScriptFlowType type);

    static const std::string& Avoid();
    static const std::string& Change();
    static const std::string& Fire();
    static const std::string& Idle();
    static const std::string& MedicSupport();
    static const std::string& Scout();
    static const std::string& TakeCover();
    static const std::string& Move(SCMoveType type);
    static const std::string& Call();
    static const std::string& If();
    static const std::string& Parallel();
    static const std::string& Serial();
    static const std::string& When();
    static const std::string& While();
    static const std::string& setBotActiveById(int id);
    static const std::string& botId(int id);
    static const std::string& bot(const std::string& name);
    static void Bool(bool value);
    static void Float(float value);
    static void Int(int value);
    static void Vec3(const mox2::Vec3& value);
};

} // namespace vorn::qz::ai
