// fuzz-links: console
// The console interpreter fed typed lines and whole scripts. The input is
// text: its first line holds mode words ("full": typed lines have full
// access and may run scripts; "script": the driver runs main.con;
// "relative": script names are relative), the following lines up to the
// first "#file NAME" line are typed one by one, and every "#file NAME" line
// starts an in-memory script file. Files below "arc/" are served as from an
// archive.
#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <sstream>
#include <string>

#include "console/OldConsole.h"
#include "core/console/ConsoleClass.h"
#include "core/diagnostics/Debug.h"

using namespace vorn::mox2;
using namespace vorn::mox2::io;

namespace {

// Small enough that endless scripts end quickly.
constexpr long kFuzzLineBudget = 5000;

struct MemoryScriptFiles : ScriptFileSource {
    std::map<std::string, std::string> files;

    Result readScript(const std::string& name, std::string& text, std::string& realName, bool& fromArchive) override
    {
        const auto found = files.find(name);
        if (found == files.end())
            return Result::OpenFailed;
        text = found->second;
        realName = name;
        fromArchive = name.rfind("arc/", 0) == 0;
        return Result::Ok;
    }
};

long g_records = 0;
bool g_typedLine = false;

void record(std::string)
{
    ++g_records;
}

void recordArchived(std::string)
{
    // Archive-only commands never run for a typed line.
    if (g_typedLine && activeMethodConsole && activeMethodConsole->getWorkingFile().empty())
        __builtin_trap();
    ++g_records;
}

std::list<ConsoleObject*>& fuzzCommands()
{
    static std::list<ConsoleObject*> list;
    return list;
}

using enum ConsoleName;
SetConsoleClassDefaults FuzzSetConsoleClassDefaults("Fuzz", endUserAccess);
ConsoleMethod<void(std::string), record> cmdRecord{fuzzCommands(), Static, "record", ""};
SetConsoleClassDefaults AdminSetConsoleClassDefaults("Admin", fullAccess);
ConsoleMethod<void(std::string), record> cmdAdminRecord{fuzzCommands(), Static, "record", ""};
SetConsoleClassDefaults ArchivedSetConsoleClassDefaults("Archived", archiveScriptAccess | fullAccess);
ConsoleMethod<void(std::string), recordArchived> cmdArchivedRecord{fuzzCommands(), Static, "record", ""};

MemoryScriptFiles& scriptFiles()
{
    static MemoryScriptFiles* files = [] {
        auto* made = new MemoryScriptFiles;
        setScriptFileSource(made);
        mainConsoleObjects().registerConsoleObjects(fuzzCommands());
        for (int kind = 0; kind < kDebugTypeCount; ++kind)
            setDebugCallback(static_cast<DebugType>(kind), nullptr);
        return made;
    }();
    return *files;
}

void typeLine(OldConsole& console, const std::string& line)
{
    std::string result;
    g_typedLine = true;
    console.executeLine(line + "\n", result, true, true, true, true, false);
    g_typedLine = false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MemoryScriptFiles& files = scriptFiles();
    files.files.clear();
    g_records = 0;

    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::string modes;
    std::getline(in, modes);
    std::list<std::string> typed;
    std::string* file = nullptr;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("#file ", 0) == 0) {
            file = &files.files[line.substr(6)];
            continue;
        }
        if (file)
            *file += line + "\n";
        else
            typed.push_back(line);
    }

    OldConsole console;
    console.setLineBudget(kFuzzLineBudget);
    console.setUseRelativePaths(modes.find("relative") != std::string::npos);
    if (modes.find("full") != std::string::npos)
        console.setAccess(fullAccess);
    if (modes.find("script") != std::string::npos)
        console.run("main.con");
    for (const std::string& text : typed)
        typeLine(console, text);

    // Whatever ran: no level is left open, no budget was overrun, the history
    // and the variables keep their bounds, and a typed line has no archive
    // permission afterwards.
    const long runs = static_cast<long>(typed.size()) + 1; // and the script
    if (console.getDepth() != 0 || g_records > runs * kFuzzLineBudget)
        __builtin_trap();
    for (const std::string& kept : console.getOutputHistory())
        if (kept.size() > OldConsole::kMaxOutputLineLength)
            __builtin_trap();
    std::string value;
    if (console.exchangeVariable("v_a", value) && value.size() > OldConsole::kMaxValueLength)
        __builtin_trap();
    console.setAccess(fullAccess);
    typeLine(console, "Archived.record typed");
    return 0;
}
