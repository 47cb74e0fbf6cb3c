// The io console commands, run through the main console's interpreter as a
// script or an administrator would: console options, registry inspection,
// Utils values, control map building, file manager refusals and the
// property groups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeInputDevices.h"
#include "IoModuleSupport.h"
#include "core/tests/TempDir.h"
#include "io/input/ControlMapManager.h"
#include "io/files/FileChangeManager.h"
#include "io/files/FileManager.h"
#include "io/module/IoSingletons.h"
#include "io/files/ResourceManager.h"
#include "net/bitstream/BitStream.h"
#include "io/files/UnixFileSystem.h"

using namespace vorn::mox2;
using namespace vorn::mox2::io;
using namespace vorn::mox2::io::testing;

namespace {

// A property command without an argument answers the current value; with one it sets the value and
// answers empty text. The main console is shared by the tests of this program, so changed options
// are put back.
TEST(ConsoleCommands, OptionsOfTheRunningConsole)
{
    startedIoModule();
    OldConsole& console = mainOldConsole();
    EXPECT_EQ(answer("console.echo"), "1");
    EXPECT_EQ(answer("console.echo 0"), "");
    EXPECT_EQ(answer("Console.echo"), "0");
    EXPECT_FALSE(console.getEcho());
    EXPECT_EQ(answer("Console.setEcho 1"), "");
    EXPECT_TRUE(console.getEcho());
    // "true" does not read as a bool: the last value set (1) stays.
    console.setEcho(false);
    EXPECT_EQ(answer("console.echo true"), "");
    // The kept 1 came from Console.setEcho, not from console.echo, whose own last argument was 0.
    // Both spellings therefore share one stored argument, and the direct setEcho(false) call does
    // not touch it.
    EXPECT_TRUE(console.getEcho());

    EXPECT_EQ(answer("console.maxLineSize"), "100");
    EXPECT_EQ(answer("Console.getMaxLineSize"), "100");
    EXPECT_EQ(answer("console.maxHistorySize"), "1024");
    EXPECT_EQ(answer("console.maxCommandHistorySize"), "10");
    EXPECT_EQ(answer("console.useRelativePaths"), "0");
    EXPECT_EQ(answer("console.workingPath"), "");
    answer("console.workingPath scripts/");
    EXPECT_EQ(console.getWorkingPath(), "scripts/");
    console.setWorkingPath("");

    // The return value tells whether the key was taken: 5 is accepted and 6 is already out of
    // range.
    EXPECT_EQ(answer("console.bindKeyToConsoleScript 6 a.con"), "0");
    EXPECT_EQ(answer("console.bindKeyToConsoleScript 5 a.con"), "1");
    console.addConstant("c_ioTestConstant", "3");
    EXPECT_NE(answer("console.listConstants").find("c_ioTestConstant"), std::string::npos);

    // A dynamic command acts on whichever console runs it.
    std::string text;
    // The limit of 50 must reach the remote console alone, while the main one stays at 100.
    // Afterwards the remote limit and the global activeMethodConsole are set back, since later
    // commands depend on them.
    auto& remote = *static_cast<OldConsole*>(remoteConsole);
    remote.handleCommand("console.maxLineSize 50", text, fullAccess);
    EXPECT_EQ(remote.getMaxLineSize(), 50);
    EXPECT_EQ(console.getMaxLineSize(), 100);
    remote.setMaxLineSize(100);
    activeMethodConsole = mainConsole;
}

// The warning hook is a lambda without captures and cannot see a test's locals, so it reaches the
// list through this function. The list lives as long as the program and has to be cleared before
// each use.
std::vector<std::string>& collectedWarnings()
{
    static std::vector<std::string> warnings;
    return warnings;
}

TEST(ConsoleCommands, HistorySizesOutsideTheirRangeAreRefusedAndKeepTheirValue)
{
    startedIoModule();
    const ConsoleWarningHook previous =
        setConsoleWarningHook([](const std::string& m) { collectedWarnings().push_back(m); });
    // Both ranges include their ends: 65536 and 1024 are taken, 65537 and 1025 are refused, and 0
    // is valid. A refused value is not clamped to the nearest bound; the previous one stays.
    const struct {
        const char* property;
        const char* value;
        const char* kept; // empty: the value is taken
    } cases[] = {
        {"console.maxHistorySize", "2147483647", "1024"},
        {"console.maxHistorySize", "65537", "1024"},
        {"console.maxHistorySize", "-1", "1024"},
        {"console.maxHistorySize", "65536", ""},
        {"console.maxHistorySize", "0", ""},
        {"console.maxHistorySize", "1024", ""}, // at start
        {"console.maxCommandHistorySize", "2147483647", "10"},
        {"console.maxCommandHistorySize", "1025", "10"},
        {"console.maxCommandHistorySize", "-2147483648", "10"},
        {"console.maxCommandHistorySize", "1024", ""},
        {"console.maxCommandHistorySize", "10", ""}, // at start
        {"console.maxCommandHistorySize", "0", ""},
    };
    for (const auto& c : cases) {
        // Gives each case a known start. A refused case begins at the value it must keep; an
        // accepted one begins at 1, so that setting 1024, for example, is seen as a real change
        // and not as the value left by an earlier case.
        answer(std::string(c.property) + " " + (c.kept[0] ? c.kept : "1"));
        // Cleared after the preparing command, so that only warnings from the command under test
        // are counted.
        collectedWarnings().clear();
        EXPECT_EQ(answer(std::string(c.property) + " " + c.value), "") << c.property << " " << c.value;
        EXPECT_EQ(answer(c.property), c.kept[0] ? c.kept : c.value) << c.property << " " << c.value;
        if (c.kept[0]) {
            ASSERT_EQ(collectedWarnings().size(), 1u) << c.property << " " << c.value;
            // The text names property, value and range, for example "console.maxHistorySize 65537
            // refused: it lies in 0 to 65536".
            EXPECT_EQ(collectedWarnings()[0], std::string(c.property) + " " + c.value + " refused: it lies in 0 to " +
                                                  (std::string(c.property) == "console.maxHistorySize" ? "65536" : "1024"));
        } else {
            EXPECT_TRUE(collectedWarnings().empty()) << c.property << " " << c.value;
        }
    }
    // The last command history case leaves 0 behind. The start values 1024 and 10 are restored
    // because the test of the console options expects them, whichever test runs first.
    answer("console.maxHistorySize 1024");
    answer("console.maxCommandHistorySize 10");
    setConsoleWarningHook(previous);
}

TEST(ConsoleCommands, RegistryInspection)
{
    // The inspected commands must be active: a manager with an active map
    // and a resource manager.
    startedIoModule();
    ControlMapManager maps;
    // Declared after the manager it refers to, so it is destroyed first and the manager outlives
    // its registration. The resource manager below follows the same order.
    ScopedSingleton<IControlMapManager> scopedMaps{controlMapManager, &maps};
    ASSERT_NE(maps.create("inspect"), nullptr);
    NullResourceManager resources;
    ScopedSingleton<IResourceManager> scopedResources{resourceManager, &resources};
    // Object names match in any case, as "utils expr" shows. An unknown function and an unknown
    // object give the same error text, but getActiveMethods answers an unknown object with empty
    // text. An inactive command is reported just like one that does not exist. Method lists keep a
    // fixed order and end each name with a newline, the last one too.
    const std::pair<const char*, const char*> cases[] = {
        {"Console.getArgumentTypes Console bindKeyToConsoleScript", "int std::string"},
        {"Console.getArgumentTypes Console echo", "bool"},
        {"Console.getArgumentTypes controlMap addKeyAndButtonToAxisMapping",
         "int InputDeviceFlags InputDeviceKeys InputDeviceFlags InputDeviceButtons bool"},
        {"Console.getArgumentTypes resourceManager memoryLimit", "uint"},
        {"Console.getArgumentTypes resourceManager tempPrintPriorityList", ""},
        {"Console.getArgumentTypes Utils nothing", "ERROR: Objectname or/and functionname are invalide"},
        {"Console.getReturnType utils expr", "bool"},
        {"Console.getReturnType Utils mathExprV3", "Vec3"},
        {"Console.getReturnType controlMap create", "void"},
        {"Console.isDynamic Console echo", "1"},
        {"Console.isDynamic Console isDynamic", "0"},
        {"Console.isDynamic InputDevices setAxisScale", "0"},
        {"Console.isDynamic nothing here", "ERROR: Objectname or/and functionname are invalide"},
        {"Console.getActiveMethods Utils",
         "modI\nsetV3X\nsetV3Y\nsetV3Z\ngetV3X\ngetV3Y\ngetV3Z\nexpr\nmathExprI\nmathExprF\nmathExprV2\nmathExprV3\n"
         "mathExprV4\n"},
        {"Console.getActiveMethods InputDevices", "setInvertAxis\nsetAxisScale\n"},
        {"Console.getActiveMethods NoSuchObject", ""},
        // Without a file change manager its commands are inactive.
        {"Console.getReturnType fileChangeManager delayTime", "ERROR: Objectname or/and functionname are invalide"},
        {"Console.getActiveMethods fileChangeManager", ""},
    };
    for (const auto& [line, expected] : cases)
        EXPECT_EQ(answer(line), expected) << line;
}

TEST(UtilsCommands, Values)
{
    // The remainder takes the sign of the first operand: -7 mod 3 is -1, 7 mod -3 is 1. A zero
    // divisor and -2147483648 mod -1 need their own handling, because the C++ operator is
    // undefined for them; both answer 0. Text after a leading number is ignored, so "12abc" counts
    // as 12 and 12 mod 5 is 2. Vectors may be given with commas or slashes but are written with
    // slashes. An unknown operator in expr gives 0.
    const std::pair<const char*, const char*> cases[] = {
        {"Utils.modI -7 3", "-1"},
        {"Utils.modI 7 -3", "1"},
        {"Utils.modI 12abc 5", "2"},
        {"Utils.modI 5 0", "0"},
        {"Utils.modI -2147483648 -1", "0"},
        {"Utils.modI -2147483648 7", "-2"},
        {"Utils.setV3X 1/2/3 9", "9/2/3"},
        {"Utils.setV3Z 1,2,3 -4", "1/2/-4"},
        {"Utils.getV3Y 1,2.5,3", "2.5"},
        {"Utils.mathExprF 1 div 3", "0.333333"},
        {"Utils.mathExprI 7 div 0", "0"},
        {"Utils.mathExprV2 1/2 add 3/4", "4/6"},
        {"Utils.mathExprV4 1/2/3/4 sub 1/1/1/1", "0/1/2/3"},
        {"Utils.expr 5 greaterThan 3", "1"},
        {"Utils.expr 5 foo 3", "0"},
        {"Utils.expr not 0", "1"},
        {"Utils.expr 1", "1"},
    };
    for (const auto& [line, expected] : cases) {
        const auto [code, text] = runCommand(line);
        // The code is checked apart from the text so that an answer of "0", as for 5 mod 0, is
        // known to come from a command that ran and not from a failed one.
        EXPECT_EQ(code, 0) << line;
        EXPECT_EQ(text, expected) << line;
    }
    // A vector argument that does not read keeps the last value that did;
    // blanks do not separate its numbers ("1 2 3" reads 1/3/3).
    EXPECT_EQ(answer("Utils.getV3X 7/8/9"), "7");
    EXPECT_EQ(answer("Utils.getV3X x/2/3"), "7");
    EXPECT_EQ(answer("Utils.getV3X \"1 2 3\""), "1");
}

TEST(IoCommands, NeedFullAccess)
{
    // With full access this command would answer 1, as 7 mod 3 is 1. Checking the text as well as
    // the code makes sure the refused call does not give away its result.
    const auto [code, text] = runCommand("Utils.modI 7 3", endUserAccess);
    EXPECT_NE(code, 0);
    EXPECT_NE(text, "1");
}

// Each test gets its own manager with no map in it, so no map is active at the start. The members
// are built before the constructor body runs, which means the manager is already registered when
// the module is started.
class ControlMapCommands : public ::testing::Test {
protected:
    ControlMapCommands() { startedIoModule(); }
    ControlMapManager manager;
    // Must stay below the manager: members are destroyed in reverse order, so the registration
    // ends while the manager still exists.
    ScopedSingleton<IControlMapManager> scoped{controlMapManager, &manager};
};

TEST_F(ControlMapCommands, BuildTheActiveMap)
{
    // A registered manager is not enough. The mapping commands act on the active map and stay
    // inactive until controlMap.create has made one.
    EXPECT_EQ(runCommand("controlMap.addKeysToAxisMapping 0 IDFKeyboard IDKey_W IDKey_S").second,
              "Method is not active!");
    EXPECT_EQ(answer("controlMap.create Default"), "");
    // Kept to compare identity later, when other maps are created and this one is activated again
    // by name.
    IControlMap* first = manager.getActive();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getName(), "Default");

    answer("controlMap.addKeysToAxisMapping 3 IDFKeyboard IDKey_W IDKey_S");
    answer("controlMap.addAxisToAxisMapping 0 IDFMouse IDAxis_1 1");
    answer("controlMap.addAxisToAxisMapping 0 IDFMouse IDAxis_2 0");          // replaces the first mapping
    answer("controlMap.addAxisToAxisMapping 7 IDFMouse IDAxis_2 0 1");        // secondary without entry
    // Command names match in any case, and the last argument is a console constant that the
    // interpreter replaces by its value before the call; the repeat time checked below is
    // kControlMapNonRepetive.
    answer("controlmap.addkeytotriggermapping 8 IDFKeyboard IDKey_f1 c_CMNonRepetive");
    answer("controlMap.addButtonToTriggerMapping 9 IDFMouse IDButton_1 0");
    // One axis feeds two triggers, 31 and 32. The second trigger is stored with the option for the
    // negative half of the axis.
    answer("controlMap.addAxisToTriggerMapping 31 32 IDFMouse IDAxis_3");
    answer("controlMap.addButtonAndKeyToAxisMapping 4 IDFMouse IDButton_0 IDFKeyboard IDKey_A");
    answer("controlMap.addKeyAndButtonToAxisMapping 5 IDFKeyboard IDKey_D IDFMouse IDButton_2 0");
    answer("controlMap.addButtonsToAxisMapping 6 IDFGameController_0 IDButton_4 IDButton_5");
    answer("controlMap.setButtonRiseTime 0.5");
    // Unknown names read as the defaults, never a failure.
    answer("controlMap.addKeysToAxisMapping 10 NoDevice NoKey %%%");

    // The concrete class is needed to look into the stored entries, beyond asking whether an axis
    // is mapped.
    auto* map = static_cast<ControlMap*>(first);
    ASSERT_NE(map->findAxis(3), nullptr);
    EXPECT_EQ(map->findAxis(3)->m_primary.m_type, MTKeys);
    EXPECT_EQ(map->findAxis(3)->m_primary.m_positiveKey, IDKey_W);
    // Both commands aimed at axis 0. The stored source is IDAxis_2 without inversion, so nothing
    // of the earlier inverted IDAxis_1 mapping remains.
    EXPECT_EQ(map->findAxis(0)->m_primary.m_axis, 2);
    EXPECT_FALSE(map->findAxis(0)->m_primary.m_invert);
    // A secondary mapping is added to an existing entry and creates none, so axis 7 stays
    // unmapped.
    EXPECT_FALSE(map->axisExists(7));
    ASSERT_NE(map->findTrigger(8), nullptr);
    EXPECT_EQ(map->findTrigger(8)->m_primary.m_key, IDKey_F1);
    EXPECT_EQ(map->findTrigger(8)->m_primary.m_repeatTime, kControlMapNonRepetive);
    // IDButton_1 is bit 1 and hence the value 2; the number in the name is the bit position, not
    // the stored value.
    EXPECT_EQ(map->findTrigger(9)->m_primary.m_button, static_cast<InputDeviceButtons>(2u));
    EXPECT_EQ(map->findTrigger(32)->m_primary.m_options, ControlMap::ATONegativeHalf);
    EXPECT_EQ(map->findAxis(4)->m_primary.m_secondKey, IDKey_A);
    EXPECT_EQ(map->findAxis(5)->m_primary.m_firstKey, IDKey_D);
    EXPECT_EQ(map->findAxis(6)->m_primary.m_device, IDFGameController_0);
    EXPECT_EQ(map->findAxis(10)->m_primary.m_device, IDFNone);
    EXPECT_EQ(map->findAxis(10)->m_primary.m_positiveKey, IDKey_Unknown);

    // Same name again: the same map, active again; another case: a new map.
    answer("controlMap.create other");
    EXPECT_NE(manager.getActive(), first);
    // The mapping goes to the map that is active when the command runs. Axis 1 therefore appears
    // in "other" and not in the first map.
    answer("controlMap.addKeysToAxisMapping 1 IDFKeyboard IDKey_W IDKey_S");
    EXPECT_FALSE(first->axisExists(1));
    EXPECT_TRUE(manager.getActive()->axisExists(1));
    answer("controlMap.create Default");
    EXPECT_EQ(manager.getActive(), first);
    // Map names are compared with their case, unlike object and command names, so "DEFAULT" makes
    // a third map beside "Default" and "other".
    answer("controlMap.create DEFAULT");
    EXPECT_NE(manager.getActive(), first);

    // Deleting the active map: the commands still act on it.
    IControlMap* active = manager.getActive();
    answer("controlMap.deleteControlMap DEFAULT");
    EXPECT_EQ(manager.getControlMap("DEFAULT"), nullptr);
    answer("controlMap.addKeysToAxisMapping 2 IDFKeyboard IDKey_W IDKey_S");
    EXPECT_TRUE(active->axisExists(2));
}

TEST_F(ControlMapCommands, InputDevicesAnswerWhetherADeviceTookTheSetting)
{
    // No device manager is registered yet, so no device can take the setting and the answer is 0
    // rather than an error.
    EXPECT_EQ(answer("InputDevices.setInvertAxis IDFMouse IDAxis_0 1"), "0");
    EXPECT_EQ(answer("InputDevices.setAxisScale IDFAll IDAxis_0 2.5"), "0");
    FakeDeviceManager devices;
    // Hides the fixture's member of the same name; the control map manager stays registered beside
    // the fake devices. It follows the fake in declaration order so that it is destroyed before
    // it.
    ScopedDeviceManager scoped{&devices};
    EXPECT_EQ(answer("InputDevices.setInvertAxis IDFMouse IDAxis_1 1"), "1");
    EXPECT_TRUE(devices.mouse.inverted[static_cast<InputDeviceAxes>(1)]);
    EXPECT_EQ(answer("InputDevices.setAxisScale IDFKeyboard IDAxis_0 2.5"), "1");
    EXPECT_EQ(devices.keyboard.scales[IDAxis_0], 2.5f);
}

// Runs the commands on a real file manager over the Unix file system, within a temporary
// directory. That directory is declared first, so it is created before the other members and
// destroyed after them.
class FileManagerCommands : public ::testing::Test {
protected:
    FileManagerCommands()
    {
        startedIoModule();
        // The file manager needs a base system before the commands can reach files, so the two are
        // joined before any test body runs.
        files->setBaseSystem(unix);
    }
    ~FileManagerCommands() override
    {
        // Each create call above is matched by one release. The file manager goes first because it
        // was given the other object as its base system.
        files->release();
        unix->release();
    }
    TempDir dir;
    IFileManager* files = static_cast<IFileManager*>(FileManager::create(IID_IFileManager, nullptr));
    IFileSystem* unix = static_cast<IFileSystem*>(UnixFileSystem::create(IID_IFileSystem, nullptr));
    ScopedSingleton<IFileManager> scoped{fileManager, files};
};

TEST_F(FileManagerCommands, FileOperationsInsideTheRoot)
{
    TempDir::put("a.txt", "one");
    TempDir::put("b.txt", "two");
    EXPECT_EQ(answer("fileManager.fileExists a.txt"), "1");
    EXPECT_EQ(answer("FileManager.fileExists missing.txt"), "0");
    // An existing target is not overwritten: the copy answers 0 and b.txt keeps "two". Copying to
    // the new name c.txt works, and the move and delete that follow use up that copy.
    EXPECT_EQ(answer("fileManager.copyFile a.txt b.txt"), "0");
    EXPECT_EQ(TempDir::get("b.txt"), "two");
    EXPECT_EQ(answer("fileManager.copyFile a.txt c.txt"), "1");
    EXPECT_EQ(answer("fileManager.moveFile c.txt d.txt"), "1");
    EXPECT_EQ(answer("fileManager.deleteFile d.txt"), "1");
    EXPECT_EQ(answer("fileManager.fileExists d.txt"), "0");
    EXPECT_EQ(answer("fileManager.addPathOverload level mods/x/levels"), "1");
    EXPECT_EQ(answer("fileManager.removePathOverload level mods/x/levels"), "1");
    // Removal succeeds only for an entry that is present, so the second identical call answers 0,
    // as does removing a merge directory that was never added.
    EXPECT_EQ(answer("fileManager.removePathOverload level mods/x/levels"), "0");
    EXPECT_EQ(answer("fileManager.removeMergeDirectory mods"), "0");
}

TEST_F(FileManagerCommands, RefusePathsOutsideTheRoot)
{
    // The source really exists, so the copies and the move that start from it are refused for
    // their target and not for a missing file.
    TempDir::put("inside/a.txt", "one");
    // Covers absolute paths, a leading "..", and a path that climbs out later: inside/../../a.txt
    // goes down one level and up two, ending above the root. A backslash counts as a separator
    // too. Commands with two paths check both, so one path outside is enough for a refusal.
    const char* lines[] = {
        "fileManager.fileExists /etc/passwd",
        "fileManager.fileExists ../a.txt",
        "fileManager.deleteFile inside/../../a.txt",
        "fileManager.copyFile inside/a.txt ../stolen.txt",
        "fileManager.copyFile /etc/hostname inside/b.txt",
        "fileManager.moveFile inside/a.txt ..\\moved.txt",
        "fileManager.addPathOverload level /",
        "fileManager.addPathOverload level ../../home",
        "fileManager.addMergeDirectory /tmp archives",
        "fileManager.addMergeDirectory mods ../../x",
    };
    for (const char* line : lines)
        EXPECT_EQ(answer(line), "0") << line;
    // An answer of 0 alone would not show that nothing happened. The source must still hold its
    // text, and no copy may have appeared in the directory above the root.
    EXPECT_EQ(TempDir::get("inside/a.txt"), "one");
    EXPECT_FALSE(std::filesystem::exists(dir.path().parent_path() / "stolen.txt"));
}

TEST(PropertyCommands, FileChangeResourceAndBitStream)
{
    startedIoModule();
    // Without a registered file change manager the property is inactive. The same command works
    // below once one is registered.
    EXPECT_EQ(runCommand("fileChangeManager.delayTime").second, "Method is not active!");

    IFileChangeManager* changes =
        static_cast<IFileChangeManager*>(FileChangeManager::create(IID_IFileChangeManager, nullptr));
    ScopedSingleton<IFileChangeManager> scopedChanges{fileChangeManager, changes};
    EXPECT_EQ(answer("fileChangeManager.delayTime 2"), "");
    EXPECT_EQ(answer("fileChangeManager.delayTime"), "2");
    // The set and get forms reach the same property as the plain name: the 2 set before is
    // replaced by 0.25.
    EXPECT_EQ(answer("fileChangeManager.setDelayTime 0.25"), "");
    EXPECT_EQ(answer("fileChangeManager.getDelayTime"), "0.25");
    EXPECT_EQ(answer("fileChangeManager.enable 0"), "");
    EXPECT_EQ(answer("fileChangeManager.enable"), "0");
    changes->release();

    NullResourceManager resources;
    ScopedSingleton<IResourceManager> scopedResources{resourceManager, &resources};
    // The limit is unsigned and -1 is not refused but wraps to 2^32 - 1, which is the 4294967295
    // read back.
    EXPECT_EQ(answer("resourceManager.memoryLimit -1"), "");
    EXPECT_EQ(answer("resourceManager.memoryLimit"), "4294967295");
    EXPECT_EQ(answer("resourceManager.tempPrintPriorityList"), "");

    // This flag is a static member of BitStream, so the commands work without a registered object.
    // It is on at the start and is switched on again at the end, because a change lasts for the
    // whole program.
    EXPECT_EQ(answer("bitStream.relativeCompressionEnabled"), "1");
    EXPECT_EQ(answer("BitStream.setRelativeCompressionEnabled 0"), "");
    EXPECT_FALSE(BitStream::m_relativeCompressionEnabled);
    EXPECT_EQ(answer("bitStream.relativeCompressionEnabled 1"), "");
    EXPECT_TRUE(BitStream::m_relativeCompressionEnabled);
}

} // namespace
