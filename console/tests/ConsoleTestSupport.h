#pragma once
// Shared fixture of the console tests: a fresh console, in-memory script
// files, a fake reflection front end and a few test commands registered once
// in the process's registry through the ordinary binding templates.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "console/OldConsole.h"
#include "core/diagnostics/Debug.h"

namespace vorn::mox2::io::testing {

// Script files kept in memory, by exact name.
struct FakeScriptFiles : ScriptFileSource {
    std::map<std::string, std::string> files;
    std::vector<std::string> opened;
    std::string unreadable;
    std::set<std::string> archived; // served from an archive

    Result readScript(const std::string& name, std::string& text, std::string& realName, bool& fromArchive) override
    {
        opened.push_back(name);
        fromArchive = archived.count(name) > 0;
        realName = name;
        if (name == unreadable)
            return Result::ReadFailed;
        const auto found = files.find(name);
        if (found == files.end())
            return Result::OpenFailed;
        text = found->second;
        return Result::Ok;
    }
};

// Knows the path game.name (answers "arena") and lists two children at the root.
struct FakeReflection : ConsoleReflection {
    std::vector<std::vector<std::string>> calls;

    bool execute(const std::vector<std::string>& path, const std::vector<std::string>& arguments,
                 std::string& result) override
    {
        calls.push_back(path);
        if (path == std::vector<std::string>{"game", "name"} && arguments.empty()) {
            result = "arena";
            return true;
        }
        result = "Error unknown function " + (path.empty() ? std::string() : path.front());
        return false;
    }
    bool childrenOf(const std::vector<std::string>& path, std::vector<ReflectionChild>& children) override
    {
        if (!path.empty())
            return false;
        children.push_back({"game", true, false, "", false, ""});
        children.push_back({"gravity", false, true, "float", true, "pull"});
        return true;
    }
    bool loadWrapTree(const std::string&) override { return false; }
};

// What the test commands saw.
struct CommandLog {
    std::vector<std::string> calls;
    int value = 0;
};
CommandLog& commandLog();
// Makes the Test.speed property active (non-null) or inactive.
void setSpeedTargetPresent(bool present);
void registerTestCommands();

// The texts of the warnings sent while a test runs.
inline std::vector<std::string>& warnings()
{
    static std::vector<std::string> seen;
    return seen;
}

inline void keepWarning(DebugType, const std::string&, const std::string&, int, const std::string&,
                        const std::string& message, const std::string&)
{
    warnings().push_back(message);
}

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerTestCommands();
        commandLog() = CommandLog();
        warnings().clear();
        setDebugCallback(DT_Warning, keepWarning);
        previousFiles = setScriptFileSource(&files);
        previousReflection = setConsoleReflection(&reflection);
    }
    void TearDown() override
    {
        setScriptFileSource(previousFiles);
        setConsoleReflection(previousReflection);
        activeMethodConsole = mainConsole;
        setDebugCallback(DT_Warning, defaultCallback);
    }

    // Runs `text` as the script file "t.con"; answers the output lines.
    std::vector<std::string> script(const std::string& text)
    {
        files.files["t.con"] = text;
        const std::size_t before = console.getOutputHistory().size();
        std::string result;
        EXPECT_TRUE(console.run("t.con", false, "", "", "", "", "", "", "", "", result)) << result;
        const auto& history = console.getOutputHistory();
        return std::vector<std::string>(history.begin() + static_cast<long>(before), history.end());
    }

    // One statement with the given access mask: its code and result text.
    std::pair<int, std::string> statement(const std::string& line, AccessType access = totalAccess)
    {
        std::string text;
        const int code = console.handleCommand(line, text, access);
        return {code, text};
    }

    // A line typed at the console (end-user access unless the console has more).
    std::string typed(const std::string& line)
    {
        std::string result;
        console.executeLine(line + "\n", result, false, false, false, true, false);
        return result;
    }

    OldConsole console;
    FakeScriptFiles files;
    FakeReflection reflection;
    ScriptFileSource* previousFiles = nullptr;
    ConsoleReflection* previousReflection = nullptr;
};

} // namespace vorn::mox2::io::testing
