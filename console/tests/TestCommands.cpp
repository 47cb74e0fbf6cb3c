// The test commands, declared as a module declares its commands.

#include "ConsoleTestSupport.h"

#include "core/console/ConsoleClass.h"

namespace vorn::mox2::io::testing {

namespace {

using enum vorn::mox2::ConsoleName;

std::list<ConsoleObject*>& testList()
{
    static std::list<ConsoleObject*> list;
    return list;
}

struct SpeedTarget {
    int speed = 0;
};
SpeedTarget g_speedTarget;
SpeedTarget* g_speedTargetPointer = nullptr;
int g_value = 0;
bool g_echo = false;

void record(std::string text)
{
    commandLog().calls.push_back(text);
}

int add(int a, int b)
{
    return a + b;
}

std::string join(std::string a, std::string b)
{
    commandLog().calls.push_back(a + "|" + b);
    return a + b;
}

SetConsoleClassDefaults TestSetConsoleClassDefaults("Test", endUserAccess);
ConsoleMethod<void(std::string), record> cmdRecord{testList(), Static, "record"};
ConsoleMethod<int(int, int), add> cmdAdd{testList(), Static, "add", 10};
ConsoleMethod<std::string(std::string, std::string), join> cmdJoin{testList(), Static, "join"};
ConsoleProperty<int, &g_value> cmdValue{testList(), Static, "value"};
ConsoleReadOnly<int, &g_value> cmdReadOnly{testList(), Static, "readOnly"};
ConsoleSetOnly<int, &g_value> cmdSetOnly{testList(), Static, "setOnly"};
ConsoleProperty<int, &SpeedTarget::speed, nullptr, consolePointee<g_speedTargetPointer>> cmdSpeed{
    testList(), Static, "speed"};

SetConsoleClassDefaults AdminSetConsoleClassDefaults("Admin", fullAccess);
ConsoleMethod<void(std::string), record> cmdAdminRecord{testList(), Static, "record"};

SetConsoleClassDefaults ArchivedSetConsoleClassDefaults("Archived", archiveScriptAccess | fullAccess);
ConsoleMethod<void(std::string), record> cmdArchivedRecord{testList(), Static, "record"};

// For completion: two objects beginning with "Con", one with two commands
// where one name begins the other.
SetConsoleClassDefaults ConsoleSetConsoleClassDefaults("Console", endUserAccess);
ConsoleProperty<bool, &g_echo> cmdEcho{testList(), Static, "echo"};
ConsoleMethod<bool(bool), [](bool on) { return on; }> cmdEchoErrors{testList(), Static, "echoErrors", true};
SetConsoleClassDefaults ControlMapSetConsoleClassDefaults("ControlMap", endUserAccess);
ConsoleMethod<void(std::string), record> cmdControlMapRecord{testList(), Static, "record"};

} // namespace

CommandLog& commandLog()
{
    static CommandLog log;
    return log;
}

void setSpeedTargetPresent(bool present)
{
    g_speedTargetPointer = present ? &g_speedTarget : nullptr;
}

void registerTestCommands()
{
    static const bool registered = mainConsoleObjects().registerConsoleObjects(testList());
    (void)registered;
}

} // namespace vorn::mox2::io::testing
