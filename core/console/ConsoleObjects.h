#pragma once
// Console commands: each command is one static binding object that ties an
// object name and a function name ("Debug.turnOnDebug") to one engine call.
// Modules collect their bindings in a command list and hand it to the one
// registry, mainConsoleObjects(), from their init; the console interpreter
// looks commands up there, checks access and argument counts, and calls
// execute() with the argument texts. The binding templates are in
// core/console/ConsoleClass.h.

#include <list>
#include <map>
#include <string>

#include "core/strings/StringUtils.h"
#include <utility>

#include "core/strings/Hash.h"

namespace vorn::mox2 {

// Access bits of a command; a caller may run it when its mask shares a bit.
// A command with the archive-script bit also needs a full-access caller
// running a script served from an archive.
enum AccessType : unsigned int {
    noAccess = 0,
    endUserAccess = 1,
    fullAccess = 2,
    archiveScriptAccess = 4,
    totalAccess = 7,
};

// Kinds of command (getType()).
inline constexpr int kConsoleMethod = 0;
inline constexpr int kConsoleProperty = 1;   // get with no argument, set with one
inline constexpr int kConsoleReadOnly = 2;   // get only
inline constexpr int kConsoleSetOnly = 3;    // set only

inline constexpr int kConsoleMaxArgs = 10;

class ConsoleObject {
public:
    virtual ~ConsoleObject() = default;
    virtual const char* getObjectName() const = 0;
    virtual const char* getFunctionName() const = 0;
    virtual int getType() const = 0;
    virtual unsigned int getAccess() const = 0;
    virtual const char* getReturnType() const = 0;
    virtual const char* getArgType(int index) const = 0;
    virtual int getMinNoArgs() const = 0;
    virtual int getMaxNoArgs() const = 0;
    virtual bool isActive() const = 0;
    virtual bool hasRange() const = 0;
    virtual std::pair<int, int> getRange() const = 0;
    virtual std::pair<std::string, std::string> getRangeAsString() const = 0;
    virtual bool hasReturnValue() const = 0;
    virtual bool isDynamic() const = 0;
    virtual std::string execute(std::string* args, int count) = 0;

    // Group defaults, set by SetConsoleClassDefaults and read by every
    // binding constructed after it in the same file.
    static const char* mDefaultStaticObjectName;
    static char* mDefaultDynamicObjectName;
    static unsigned int mDefaultAccess;
};

// Which of the group's two object names a binding is filed under: the name
// as written, or the same with its first letter lower-cased.
enum class ConsoleName { Static, Dynamic };

// Fields and the generic execute() shared by every binding. A binding
// appends itself to its module's command list when constructed.
class ConsoleObjectBaseImpl : public ConsoleObject {
public:
    ConsoleObjectBaseImpl(const ConsoleObjectBaseImpl&) = delete;
    ConsoleObjectBaseImpl& operator=(const ConsoleObjectBaseImpl&) = delete;

    const char* getObjectName() const override { return mObjectName; }
    const char* getFunctionName() const override { return mFunctionName; }
    int getType() const override { return mType; }
    unsigned int getAccess() const override { return mAccess; }
    const char* getReturnType() const override { return mReturnType; }
    const char* getArgType(int index) const override;
    int getMinNoArgs() const override { return mMinNoArgs; }
    int getMaxNoArgs() const override { return mMaxNoArgs; }
    bool isActive() const override { return isObjectActive(); }
    bool hasRange() const override { return objectHasRange(); }
    std::pair<int, int> getRange() const override { return getObjectRange(); }
    std::pair<std::string, std::string> getRangeAsString() const override
    {
        return getObjectRangeAsString();
    }
    bool hasReturnValue() const override { return mHasReturnValue; }
    bool isDynamic() const override { return mIsDynamic; }

    // Parses the arguments into the binding, runs it and answers the result
    // text. A count above the maximum (or negative) is refused with an empty
    // answer, so the ten argument slots are never overrun; so is a call with
    // an argument that the binding refused (it warned, naming it), so that
    // what it would set keeps the value in force.
    std::string execute(std::string* args, int count) override;

    virtual bool isObjectActive() const { return false; }
    virtual const void* executeObjectMethod() { return nullptr; }
    virtual std::string getReturnValueAsString() const { return {}; }
    virtual void setArgFromString(int /*argNo*/, const std::string& /*text*/) {}
    virtual bool objectHasRange() const { return false; }
    virtual std::pair<int, int> getObjectRange() const { return {0, 0}; }
    virtual std::pair<std::string, std::string> getObjectRangeAsString() const { return {}; }
    virtual bool checkObjectRange(bool) { return false; }

protected:
    ConsoleObjectBaseImpl(std::list<ConsoleObject*>& list, ConsoleName name,
                          const char* functionName, int type, int minNoArgs, int maxNoArgs,
                          const char* returnType, const char* const* argTypes, int argTypeCount);

    int mType;
    const char* mObjectName;
    const char* mFunctionName;
    unsigned int mAccess;
    int mMinNoArgs;
    int mMaxNoArgs;
    int mNoArgs = 0;
    void* mArgs[kConsoleMaxArgs] = {};
    const char* mReturnType;
    const char* mArgTypes[kConsoleMaxArgs] = {};
    int mArgNeedsParsing[kConsoleMaxArgs] = {};
    bool mHasReturnValue = false;
    bool mIsDynamic;
    // Set by setArgFromString when it refuses an argument of the current call.
    bool mArgRefused = false;
};

// Opens a group of commands: the bindings constructed after it (in the same
// file) take its name and access. Keeps no state of its own.
class SetConsoleClassDefaults {
public:
    SetConsoleClassDefaults(const char* name, unsigned int access);
};

// strcasecmp ordering: command keys ignore ASCII letter case.
class ConsoleObjects {
public:
    ConsoleObjects() = default;
    ConsoleObjects(const ConsoleObjects&) = delete;
    ConsoleObjects& operator=(const ConsoleObjects&) = delete;

    // Files every binding of the list under object name + function name,
    // behind any bindings already filed under an equal key.
    bool registerConsoleObjects(std::list<ConsoleObject*>& list);
    // Bindings stay registered for the life of the process: does nothing.
    bool unregisterConsoleObjects(std::list<ConsoleObject*>& list);
    const std::list<ConsoleObject*>& getConsoleObjects() const { return mAllObjects; }

    // First active binding of the key in registration order; when none is
    // active, the first binding of the key (the interpreter then answers
    // that it is not active); null for an unknown key.
    ConsoleObject* findInMultiMap(const std::string& key) const;
    // An active binding of object + function; else an active settable
    // property "x" for "setX" (readable for "getX"); else the inactive
    // binding of either, the exact key first; null when none exists.
    ConsoleObject* getConsoleObject(const std::string& objectName,
                                    const std::string& functionName) const;

    // The first conversion of a type name stays.
    bool registerTypeConversion(const std::string& from, const std::string& to);
    std::string typeAsString(const std::string& typeName) const;

private:
    Hash<std::string, std::string, StringHashFunc> mTypeConversions;
    std::multimap<std::string, ConsoleObject*, NoCaseStringCompare> mObjects;
    std::list<ConsoleObject*> mAllObjects;
};

// The registry of the process; safe to use from static initialisers.
ConsoleObjects& mainConsoleObjects();

// Object names that the console does not treat as console objects.
bool isNonSupportedObject(const std::string& name);

// Where bindings report what they cannot act on (an argument text that does
// not parse, a refused call). By default a warning on the debug channel;
// null silences it. Answers the hook it replaces.
using ConsoleWarningHook = void (*)(const std::string& message);
ConsoleWarningHook setConsoleWarningHook(ConsoleWarningHook hook);
void consoleWarning(const std::string& message);
// A warning its caller has logged in its own form: handed only to whoever
// answers the line being run (the remote console), never logged again. No
// hook by default; answers the hook it replaces.
ConsoleWarningHook setConsoleAnswerHook(ConsoleWarningHook hook);
void consoleWarningLogged(const std::string& message);

// A number that sizes a table, an array or a loop is checked before it is
// stored: outside lowest..highest the command warns "<command> <value>
// refused: it lies in <lowest> to <highest>" and answers false, so that the
// caller keeps the value it had.
bool consoleValueInRange(const char* command, long long value, long long lowest, long long highest);

// The active object template's implementation of a template class, for the
// bindings of template commands. The world library registers its lookup;
// until then every lookup answers null (so those commands are inactive).
// The hook answers the implementation as a pointer to the class of that id.
using ActiveTemplateLookup = void* (*)(unsigned int classId);
ActiveTemplateLookup setActiveTemplateLookup(ActiveTemplateLookup lookup);
void* findActiveTemplate(unsigned int classId);

} // namespace vorn::mox2
