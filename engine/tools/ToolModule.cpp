// The "ToolBenchmark" commands, one declaration each in registration order.
// All need full access and act on the benchmark singleton, so they are
// active only while it exists.
#include "engine/tools/ToolModule.h"

#include <string>

#include "core/console/ConsoleClass.h"
#include "core/math/Vec.h"
#include "engine/tools/ExcelLexicon.h"

namespace vorn::mox2::tool {

// The commands below are bound to this variable and not to its value, so they can be constructed
// while it is still null.
IToolBenchmark* toolBenchmark = nullptr;

std::list<ConsoleObject*>& moduleConsolList()
{
    // A local static is built on the first call, so the list exists before the first command
    // constructor that is handed it, whatever the order of static initialisation between source
    // files.
    static std::list<ConsoleObject*> list;
    return list;
}

namespace {

using enum vorn::mox2::ConsoleName;
using B = IToolBenchmark;
using Point = ConsoleAs<Vec3, "Vec3">;

std::list<ConsoleObject*>& L()
{
    return moduleConsolList();
}

// Has to stand above the commands: statics of one source file are built in the order of their
// declaration, so the class name and access are set before the first command is constructed.
SetConsoleClassDefaults ToolBenchmarkfullAccessSetConsoleClassDefaults("ToolBenchmark", fullAccess);

ConsoleMethod<void(bool), &B::setActive, consolePointee<toolBenchmark>> cmdSetActive{L(), Dynamic, "setActive"};
ConsoleMethod<void(Point), &B::addSplinePoint, consolePointee<toolBenchmark>> cmdAddSplinePoint{
    L(), Dynamic, "addSplinePoint"};
ConsoleMethod<void(), &B::clearAllSplinePoints, consolePointee<toolBenchmark>> cmdClearAllSplinePoints{
    L(), Dynamic, "clearAllSplinePoints"};
ConsoleMethod<void(), &B::buildSpline, consolePointee<toolBenchmark>> cmdBuildSpline{L(), Dynamic, "buildSpline"};
ConsoleMethod<void(std::string), &B::save, consolePointee<toolBenchmark>> cmdSave{L(), Dynamic, "save"};
ConsoleMethod<void(bool), &B::start, consolePointee<toolBenchmark>> cmdStart{L(), Dynamic, "start"};
ConsoleMethod<void(), &B::stop, consolePointee<toolBenchmark>> cmdStop{L(), Dynamic, "stop"};
ConsoleMethod<void(float), &B::setSpeed, consolePointee<toolBenchmark>> cmdSetSpeed{L(), Dynamic, "setSpeed"};
ConsoleMethod<void(bool), &B::showSpline, consolePointee<toolBenchmark>> cmdShowSpline{L(), Dynamic, "showSpline"};

} // namespace

void Module::getClassList(std::vector<ClassRegInfo>& list)
{
    list.push_back(ClassRegInfo{CID_ExcelLexicon, "vorn.mox2.tool.Lexicon.Excel", &ExcelLexicon::create});
}

// Hands over the address of the pointer, for the class manager to fill. The class id it asks for
// is registered by ToolBenchmarkModule and not by getClassList above, so a host needs both modules
// to get the singleton.
void Module::getSingletonList(std::vector<SingletonRegInfo>& list)
{
    list.push_back(makeSingletonRegInfo("ToolBenchmark", &toolBenchmark, IID_IToolBenchmark, CID_ToolBenchmark));
}

bool Module::init()
{
    mainConsoleObjects().registerConsoleObjects(moduleConsolList());
    return true;
}

bool Module::close()
{
    mainConsoleObjects().unregisterConsoleObjects(moduleConsolList());
    return true;
}

} // namespace vorn::mox2::tool
