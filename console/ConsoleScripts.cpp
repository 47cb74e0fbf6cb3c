// Script files (run and include), the script-file context around them, the
// process's two consoles and the hooks that upper libraries register.

#include "console/OldConsole.h"
#include "core/strings/StringUtils.h"

namespace vorn::mox2::io {

std::string Console::result_string;
std::list<std::string> Console::result_list;

namespace {

// Constant-initialised: hooks may be registered during static initialisation.
ScriptFileSource* g_scriptFileSource = nullptr;
ConsoleReflection* g_consoleReflection = nullptr;

OldConsole& mainConsoleInstance()
{
    static OldConsole console;
    return console;
}

OldConsole& remoteConsoleInstance()
{
    static OldConsole console;
    return console;
}

bool hasLeadingSeparator(const std::string& name)
{
    return !name.empty() && (name[0] == '/' || name[0] == '\\');
}

} // namespace

// The function-local statics are built on first use, so these pointers receive finished consoles.
// The active one starts as the main console; OldConsole::runCommand points it at whichever console
// is running a command.
Console* mainConsole = &mainConsoleInstance();
Console* remoteConsole = &remoteConsoleInstance();
Console* activeMethodConsole = &mainConsoleInstance();

// Kept as a bare pointer that is not deleted here, so the source must outlive its registration.
ScriptFileSource* setScriptFileSource(ScriptFileSource* source)
{
    ScriptFileSource* previous = g_scriptFileSource;
    g_scriptFileSource = source;
    return previous;
}

ScriptFileSource* scriptFileSource()
{
    return g_scriptFileSource;
}

ConsoleReflection* setConsoleReflection(ConsoleReflection* reflection)
{
    ConsoleReflection* previous = g_consoleReflection;
    g_consoleReflection = reflection;
    return previous;
}

ConsoleReflection* consoleReflection()
{
    return g_consoleReflection;
}

bool OldConsole::run(const std::string& file, bool /*soft*/, const std::string& argument1,
                     const std::string& argument2, const std::string& argument3, const std::string& argument4,
                     const std::string& argument5, const std::string& argument6, const std::string& argument7,
                     const std::string& argument8, std::string& result)
{
    // runFile reads eight entries, so an argument that was not given has to be an empty string.
    const std::string arguments[8] = {argument1, argument2, argument3, argument4,
                                      argument5, argument6, argument7, argument8};
    return runFile(file, false, arguments, result);
}

bool OldConsole::include(const std::string& file, bool /*soft*/, const std::string& argument1,
                         const std::string& argument2, const std::string& argument3, const std::string& argument4,
                         const std::string& argument5, const std::string& argument6, const std::string& argument7,
                         const std::string& argument8, std::string& result)
{
    const std::string arguments[8] = {argument1, argument2, argument3, argument4,
                                      argument5, argument6, argument7, argument8};
    return runFile(file, true, arguments, result);
}

bool OldConsole::runFile(const std::string& file, bool include, const std::string* arguments, std::string& result)
{
    // The scope counts this call too: a nesting of 1 means nothing else was running, and such an
    // outermost run is not charged.
    const RunScope scope(*this);
    // Inside a top-level run every run or include counts, whatever comes of it.
    if (mRunNesting > 1 && !chargeScriptRun(result))
        return false;
    std::string name = file;
    // Taken before the working path is put in front, so a dot in a folder name does not pass for
    // an include's extension.
    const bool passedWithDot = file.find('.') != std::string::npos;
    // With the working path "Levels/a/", "b.con" becomes "Levels/a/b.con", while "/b.con" becomes
    // "b.con". A run keeps the leading separator if the name contains "Settings/".
    if (mUseRelativePaths) {
        if (hasLeadingSeparator(name)) {
            if (include || name.find("Settings/") == std::string::npos)
                name.erase(0, 1);
        } else {
            name = mWorkingPath + name;
        }
    }
    fixPathDelimiters(name, '/');
    if (include) {
        if (!passedWithDot)
            name += ".inc";
    } else if (name.find('.') == std::string::npos) {
        // A name without an extension is offered to the reflection library first. If a tree loads,
        // the run is complete and no file is read.
        if (g_consoleReflection && g_consoleReflection->loadWrapTree(name))
            return true;
        name += ".con";
    }

    // A script that runs itself would otherwise nest until the stack is gone.
    if (mScriptNesting >= kMaxScriptNesting) {
        result = formatString("Script nesting deeper than %d, not running: ", kMaxScriptNesting) + name + "!";
        return false;
    }

    std::string text;
    std::string realName;
    bool fromArchive = false;
    const ScriptFileSource::Result read =
        g_scriptFileSource ? g_scriptFileSource->readScript(name, text, realName, fromArchive)
                           : ScriptFileSource::Result::OpenFailed;
    if (read == ScriptFileSource::Result::OpenFailed) {
        result = (include ? "Could not include file: " : "Could not open file: ") + name + "!";
        return false;
    }
    // From here on messages, the script name and the working path follow the name the file was
    // really found under.
    if (!realName.empty())
        name = realName;
    if (read == ScriptFileSource::Result::ReadFailed) {
        result = "Could not read file: " + name + "!";
        return false;
    }
    if (text.empty())
        return true;
    // executeText drops a final part without a line feed, so a last line that lacks one would not
    // run.
    text += '\n';

    // The archive permission belongs to the script served from an archive:
    // it ends with the run, so neither the rest of the calling script nor a
    // later typed line inherits it. An include keeps its caller's.
    const bool savedArchiveFlag = mArchiveFlag;
    if (!include)
        mArchiveFlag = fromArchive;

    // A run gets its own level, so its variables vanish with it; an include works in the caller's
    // level and leaves its variables there.
    const int callerDepth = mDepth;
    if (!include)
        incDepth(); // at the deepest level the file runs in the caller's level

    // Nested scripts overwrite this context. It is put back by hand below, so no return may be
    // added in between.
    const std::string savedScriptName = mCurrentScriptName;
    const int savedWorkingLine = mWorkingLine;
    const std::string savedWorkingPath = mWorkingPath;
    const std::string savedWorkingFile = mWorkingFile;
    mCurrentScriptName = name;
    mWorkingLine = 1;
    if (mUseRelativePaths) {
        std::size_t cut = name.rfind('/');
        if (cut == std::string::npos)
            cut = name.rfind('\\');
        mWorkingPath = cut == std::string::npos ? std::string() : name.substr(0, cut + 1);
    }
    mWorkingFile = name;

    // The position of the last non-empty argument, not their number: "a", "", "c" gives 3.
    int highest = 0;
    for (int i = 0; i < 8; ++i)
        if (!arguments[i].empty())
            highest = i + 1;
    addVariable("v_noArg", std::to_string(highest));
    for (int i = 0; i < 8; ++i)
        addVariable("v_arg" + std::to_string(i + 1), arguments[i]);
    addVariable("v_result", "");

    ++mScriptNesting;
    // The answers of the single lines are not collected; a script hands back its result through
    // v_result.
    executeText(text, nullptr, false, false, false, false, true);
    --mScriptNesting;

    std::string value;
    // Must be read before the levels close, since closing the run's level discards v_result.
    result = exchangeVariable("v_result", value) ? value : std::string();

    mWorkingPath = savedWorkingPath;
    mWorkingFile = savedWorkingFile;
    mCurrentScriptName = savedScriptName;
    mWorkingLine = savedWorkingLine;
    mArchiveFlag = savedArchiveFlag;
    // Also closes blocks that the script left open. If incDepth had refused a level, nothing is
    // above the caller's depth and its level stays.
    if (!include)
        closeLevelsDownTo(callerDepth);
    return true;
}

std::string OldConsole::getWorkingFileAndLine() const
{
    if (mDepth < 1)
        return {};
    return formatString("%s(%d)", mWorkingFile.c_str(), mWorkingLine);
}

} // namespace vorn::mox2::io
