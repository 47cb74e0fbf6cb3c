/*
 * Sets up command bindings, files them in one registry and runs them from argument texts. A group
 * marker writes its name and access into shared statics, and each binding constructed afterwards
 * copies them, so the marker has to be constructed before its bindings. registerConsoleObjects
 * then files a finished list under joined names, getConsoleObject finds a binding by them, and
 * execute parses the arguments before the bound operation runs. Replaceable hooks held as plain
 * pointers carry the warnings and the active template lookup.
 */
#include "core/console/ConsoleObjects.h"

#include "core/diagnostics/Debug.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <deque>
#include <strings.h>

#include "core/strings/StringUtils.h"

namespace vorn::mox2 {

const char* ConsoleObject::mDefaultStaticObjectName = "";
char* ConsoleObject::mDefaultDynamicObjectName = nullptr;
unsigned int ConsoleObject::mDefaultAccess = 0;

namespace {

// Broken script arguments show up on the debug channel as warnings.
void warnToDebugChannel(const std::string& message)
{
    Debug(DT_Warning, __FILE__, __LINE__, "") << message;
}

// Constant-initialised: usable before any dynamic initialisation has run.
ConsoleWarningHook g_warningHook = &warnToDebugChannel;
ConsoleWarningHook g_answerHook = nullptr;
ActiveTemplateLookup g_activeTemplateLookup = nullptr;

// The dynamic group names live as long as the bindings that point at them.
std::deque<std::string>& dynamicGroupNames()
{
    // A deque does not move its elements when it grows at the end, so the character pointers
    // handed to earlier bindings stay valid. Being function-local, it is constructed on first use,
    // even from a static initialiser.
    static std::deque<std::string> names;
    return names;
}

char g_emptyName[1] = {0};

} // namespace

ConsoleObjectBaseImpl::ConsoleObjectBaseImpl(std::list<ConsoleObject*>& list, ConsoleName name,
                                             const char* functionName, int type, int minNoArgs,
                                             int maxNoArgs, const char* returnType,
                                             const char* const* argTypes, int argTypeCount)
    : mType(type),
      mObjectName(nullptr),
      mFunctionName(functionName),
      mAccess(mDefaultAccess),
      mMinNoArgs(minNoArgs),
      mMaxNoArgs(maxNoArgs),
      mReturnType(returnType),
      mIsDynamic(name == ConsoleName::Dynamic)
{
    if (mIsDynamic)
        mObjectName = mDefaultDynamicObjectName ? mDefaultDynamicObjectName : g_emptyName;
    else
        mObjectName = mDefaultStaticObjectName ? mDefaultStaticObjectName : "";
    // Only the address is stored here, while the derived binding is still under construction, so
    // its virtual functions must not be called through the list until the constructor has
    // finished.
    list.push_back(this);
    for (int i = 0; i < argTypeCount && i < kConsoleMaxArgs; ++i) {
        mArgTypes[i] = argTypes[i];
        // Compares the registered type name, not the C++ type: an argument registered as
        // "std::string" is handed over as raw text, any other goes through setArgFromString.
        mArgNeedsParsing[i] = std::strcmp(argTypes[i], "std::string") != 0;
    }
}

const char* ConsoleObjectBaseImpl::getArgType(int index) const
{
    if (index < 0 || index >= kConsoleMaxArgs || !mArgTypes[index])
        return "";
    return mArgTypes[index];
}

std::string ConsoleObjectBaseImpl::execute(std::string* args, int count)
{
    // Too few arguments are not refused here. With a minimum of 2 and a count of 1, the one
    // argument is still parsed and stored, then MethodBinding::callChecked skips the call and the
    // answer is empty.
    if (count < 0 || count > mMaxNoArgs || count > kConsoleMaxArgs || (count > 0 && !args)) {
        mHasReturnValue = false;
        consoleWarning(formatString("%s.%s refused a call with %d arguments (at most %d)",
                                    mObjectName, mFunctionName, count, mMaxNoArgs));
        return {};
    }
    mNoArgs = count;
    checkObjectRange(true);
    // Cleared before parsing because refusals accumulate over the arguments; a stale one would
    // block this call too.
    mArgRefused = false;
    // setArgFromString counts arguments from 1, so slot 0 is passed as 1. A raw text slot points
    // into the caller's array and is valid only during this call.
    for (int i = 0; i < count; ++i) {
        if (mArgNeedsParsing[i])
            setArgFromString(i + 1, args[i]);
        else
            mArgs[i] = &args[i];
    }
    // Tested after the loop, so every unreadable argument gets its own warning before the call is
    // dropped.
    if (mArgRefused) {
        mHasReturnValue = false;
        return {};
    }
    executeObjectMethod();
    return getReturnValueAsString();
}

SetConsoleClassDefaults::SetConsoleClassDefaults(const char* name, unsigned int access)
{
    ConsoleObject::mDefaultStaticObjectName = name;
    // The dynamic name needs its own copy because its first letter changes: "Debug" becomes
    // "debug". The static name keeps the caller's pointer, which must therefore outlive the
    // bindings.
    std::string& dynamicName = dynamicGroupNames().emplace_back(name ? name : "");
    if (!dynamicName.empty())
        dynamicName[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(dynamicName[0])));
    ConsoleObject::mDefaultDynamicObjectName = dynamicName.data();
    ConsoleObject::mDefaultAccess = access;
}

bool ConsoleObjects::registerConsoleObjects(std::list<ConsoleObject*>& list)
{
    // The key joins both names without a separator, so "Debug" and "turnOnDebug" give
    // "DebugturnOnDebug". Only pointers are kept, and the bindings must outlive the registry's use
    // of them.
    for (ConsoleObject* object : list) {
        // Inserting at the upper bound keeps equal keys in registration order.
        mObjects.emplace(std::string(object->getObjectName()) + object->getFunctionName(), object);
        mAllObjects.push_back(object);
    }
    return true;
}

bool ConsoleObjects::unregisterConsoleObjects(std::list<ConsoleObject*>&)
{
    return false;
}

ConsoleObject* ConsoleObjects::findInMultiMap(const std::string& key) const
{
    const auto [first, last] = mObjects.equal_range(key);
    for (auto it = first; it != last; ++it)
        if (it->second->isActive())
            return it->second;
    return first != last ? first->second : nullptr;
}

ConsoleObject* ConsoleObjects::getConsoleObject(const std::string& objectName,
                                                const std::string& functionName) const
{
    // An active binding of the exact key, then an active one reached by the
    // set/get form; only then an inactive exact binding, which the
    // interpreter refuses as not active. So "Object.setActive x" still
    // reaches an active property "active" while a command "setActive" of
    // another class sleeps.
    ConsoleObject* found = findInMultiMap(objectName + functionName);
    if (found && found->isActive())
        return found;
    ConsoleObject* alternative = nullptr;
    // At least one character must follow the three-letter prefix, or shortName[0] would not be a
    // letter to convert.
    if (functionName.size() > 3) {
        std::string shortName = functionName.substr(3);
        shortName[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(shortName[0])));
        ConsoleObject* candidate = findInMultiMap(objectName + shortName);
        // With no candidate the kind is -1, which matches none of the kinds tested below.
        const int kind = candidate ? candidate->getType() : -1;
        if (strncasecmp(functionName.c_str(), "set", 3) == 0 &&
            (kind == kConsoleProperty || kind == kConsoleSetOnly))
            alternative = candidate;
        if (strncasecmp(functionName.c_str(), "get", 3) == 0 &&
            (kind == kConsoleProperty || kind == kConsoleReadOnly))
            alternative = candidate;
    }
    if (alternative && alternative->isActive())
        return alternative;
    return found ? found : alternative;
}

bool ConsoleObjects::registerTypeConversion(const std::string& from, const std::string& to)
{
    return mTypeConversions.add(from, to);
}

std::string ConsoleObjects::typeAsString(const std::string& typeName) const
{
    std::string converted;
    // A type name without a registered conversion is answered unchanged.
    return mTypeConversions.get(typeName, converted) ? converted : typeName;
}

ConsoleObjects& mainConsoleObjects()
{
    static ConsoleObjects registry;
    return registry;
}

bool isNonSupportedObject(const std::string& name)
{
    return equalsIgnoreCase(name, "objectTemplate") || equalsIgnoreCase(name, "geometryTemplate");
}

ConsoleWarningHook setConsoleWarningHook(ConsoleWarningHook hook)
{
    // The previous hook is answered so that a caller can put it back later.
    ConsoleWarningHook previous = g_warningHook;
    g_warningHook = hook;
    return previous;
}

void consoleWarning(const std::string& message)
{
    if (g_warningHook)
        g_warningHook(message);
}

ConsoleWarningHook setConsoleAnswerHook(ConsoleWarningHook hook)
{
    ConsoleWarningHook previous = g_answerHook;
    g_answerHook = hook;
    return previous;
}

void consoleWarningLogged(const std::string& message)
{
    if (g_answerHook)
        g_answerHook(message);
}

bool consoleValueInRange(const char* command, long long value, long long lowest, long long highest)
{
    // Both bounds are allowed: for 1 to 8, a value of 8 passes and 9 is refused with a warning.
    if (value >= lowest && value <= highest)
        return true;
    consoleWarning(formatString("%s %lld refused: it lies in %lld to %lld", command, value, lowest, highest));
    return false;
}

ActiveTemplateLookup setActiveTemplateLookup(ActiveTemplateLookup lookup)
{
    ActiveTemplateLookup previous = g_activeTemplateLookup;
    g_activeTemplateLookup = lookup;
    return previous;
}

void* findActiveTemplate(unsigned int classId)
{
    return g_activeTemplateLookup ? g_activeTemplateLookup(classId) : nullptr;
}

} // namespace vorn::mox2
