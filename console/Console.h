#pragma once
// The console: runs script text, typed lines and remote lines of the console
// language. Any subsystem runs console text through mainConsole (executeLine
// with text ending in a line feed, or run/include for script files); the
// remote administration drives remoteConsole. OldConsole is the one
// implementation.

#include <list>
#include <string>
#include <vector>

#include "console/ConsoleHooks.h"

namespace vorn::mox2::io {

class Console {
public:
    // Shared result arguments for callers that discard results.
    static std::string result_string;
    static std::list<std::string> result_list;

    virtual ~Console() = default;

    virtual void executeLine(const std::string& text, std::string& result, bool echoLine, bool showResult,
                             bool addToHistory, bool quiet, bool fromScript) = 0;
    virtual void executeLines(const std::list<std::string>& lines, std::list<std::string>& results,
                              bool echoLine, bool showResult, bool addToHistory) = 0;
    virtual void output(const std::string& text) = 0;
    virtual void updateAsciiKey(char key) = 0;
    virtual void updateGameInput(const GameInputView& input) = 0;
    virtual void updateKeyMacros(const GameInputView& input) = 0;
    virtual void getLines(int count, std::vector<std::string>& lines) const = 0;
    virtual bool run(const std::string& file, bool soft = false, const std::string& argument1 = "",
                     const std::string& argument2 = "", const std::string& argument3 = "",
                     const std::string& argument4 = "", const std::string& argument5 = "",
                     const std::string& argument6 = "", const std::string& argument7 = "",
                     const std::string& argument8 = "", std::string& result = result_string) = 0;
    virtual bool include(const std::string& file, bool soft = false, const std::string& argument1 = "",
                         const std::string& argument2 = "", const std::string& argument3 = "",
                         const std::string& argument4 = "", const std::string& argument5 = "",
                         const std::string& argument6 = "", const std::string& argument7 = "",
                         const std::string& argument8 = "", std::string& result = result_string) = 0;
    virtual bool bindKeyToConsoleScript(int slot, const std::string& script) = 0;
    virtual void setExitCallBack(void (*callback)()) = 0;
    virtual void update(char key, std::string& line, std::vector<std::string>& newLines) = 0;
    virtual bool addVariable(const std::string& name, const std::string& value) = 0;
    virtual bool addConstant(const std::string& name, const std::string& value) = 0;
    virtual std::string listVariables(const std::string& prefix) = 0;
    virtual std::string listConstants(const std::string& prefix) = 0;
    virtual void setEchoErrors(bool on) = 0;
    virtual bool getEchoErrors() const = 0;
    virtual void setEcho(bool on) = 0;
    virtual bool getEcho() const = 0;
    virtual void setMaxLineSize(int size) = 0;
    virtual int getMaxLineSize() const = 0;
    virtual void setMaxHistorySize(int size) = 0;
    virtual int getMaxHistorySize() const = 0;
    virtual void setMaxCommandHistorySize(int size) = 0;
    virtual int getMaxCommandHistorySize() const = 0;
    virtual void setUseRelativePaths(bool on) = 0;
    virtual bool getUseRelativePaths() const = 0;
    virtual const std::string& getWorkingPath() const = 0;
    virtual void setWorkingPath(const std::string& path) = 0;
    virtual const std::string& getWorkingFile() const = 0;
    virtual int getWorkingLine() const = 0;
    virtual std::string getWorkingFileAndLine() const = 0;
    virtual const std::string& getWorkingConsoleLine() const = 0;
    virtual void setAccess(int access) = 0;
    virtual int getAccess() const = 0;
    virtual void setCurrentLine(std::string& line) = 0;
};

// The two consoles of the process, created at start and never destroyed.
extern Console* mainConsole;
extern Console* remoteConsole;
// The console whose command is running; set before every registered command.
extern Console* activeMethodConsole;

// Publishes a "c_" constant on both consoles; false for another name or when
// the main console's current level has it already.
bool addConstantToAllConsoles(const std::string& name, const std::string& value);

} // namespace vorn::mox2::io
