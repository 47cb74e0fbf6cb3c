// The io module: its class and singleton lists, the constants its init
// publishes in both consoles, its command list, and the tree-file callbacks.
#include "io/module/IoModule.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "IoModuleSupport.h"
#include "core/tests/TempDir.h"
#include "io/streams/AsyncMultiStream.h"
#include "io/input/ControlMapManager.h"
#include "io/files/FileChangeManager.h"
#include "io/files/ResourceManager.h"
#include <strings.h>
#include "io/files/FileManager.h"
#include "io/module/IoSingletons.h"
#include "io/files/UnixFileSystem.h"

using namespace vorn::mox2;
using namespace vorn::mox2::io;
using namespace vorn::mox2::io::testing;

namespace {

TEST(IoModule, AnswersTheModuleInterfacesOnly)
{
    // The module lives on the stack and is neither registered nor initialised, so these queries
    // need no started module.
    Module module;
    // For each interface the module has, the query must give back its own address.
    EXPECT_EQ(module.queryInterface(IID_IBase), &module);
    EXPECT_EQ(module.queryInterface(IID_IModule), &module);
    EXPECT_EQ(module.queryInterface(IID_IClassServer), &module);
    // The module lists the control map manager and the file manager as singletons but is neither
    // of them, so asking it for their interfaces must give null rather than a wrongly typed
    // pointer.
    EXPECT_EQ(module.queryInterface(IID_IControlMapManager), nullptr);
    EXPECT_EQ(module.queryInterface(IID_IFileManager), nullptr);
}

TEST(IoModule, ClassListCreatesEachClassAndRefusesOuters)
{
    Module module;
    std::vector<ClassRegInfo> classes;
    module.getClassList(classes);
    const std::pair<unsigned int, const char*> expected[] = {
        {CID_ControlMap, "vorn.mox2.io.ControlMap.Standard"},
        {CID_NullInputDeviceManager, "vorn.mox2.io.InputDeviceManager.Null"},
        {CID_NullResourceManager, "vorn.mox2.io.ResourceManager.Null"},
        {CID_NullCacheManager, "vorn.mox2.io.CacheManager.Null"},
        {CID_ControlMapManager, "vorn.mox2.io.ControlMapManager.Standard"},
    };
    // This has to stop the test on a mismatch, because the loop below indexes the expected table
    // by the length of the returned list.
    ASSERT_EQ(classes.size(), std::size(expected));
    for (size_t i = 0; i < classes.size(); ++i) {
        EXPECT_EQ(classes[i].classId, expected[i].first);
        EXPECT_EQ(classes[i].className, expected[i].second);
        // A null outer asks for a standalone object. It comes back with one reference, which is
        // why the release below must return 0.
        IBase* made = classes[i].create(IID_IBase, nullptr);
        ASSERT_NE(made, nullptr) << expected[i].second;
        // The object just made serves only as some non-null outer. The refusal must leave its
        // count alone, or the release on the next line would not reach 0.
        EXPECT_EQ(classes[i].create(IID_IBase, made), nullptr);
        EXPECT_EQ(made->release(), 0);
        // None of these classes implements the module interface, so create answers null instead of
        // an object that the caller could not use.
        EXPECT_EQ(classes[i].create(IID_IModule, nullptr), nullptr);
    }
}

TEST(IoModule, SingletonListNamesSlotsAndDefaults)
{
    Module module;
    std::vector<SingletonRegInfo> singletons;
    module.getSingletonList(singletons);
    const std::tuple<const char*, unsigned int, unsigned int> expected[] = {
        {"FileManager", IID_IFileManager, CID_FileManager},
        {"FileChangeManager", IID_IFileChangeManager, CID_FileChangeManager},
        {"ResourceManager", IID_IResourceManager, CID_NullResourceManager},
        {"CacheManager", IID_ICacheManager, CID_NullCacheManager},
        {"AsyncMultiStreamer", IID_IAsyncMultiStreamer, CID_AsyncMultiStreamer},
        {"InputDeviceManager", IID_IInputDeviceManager, CID_NullInputDeviceManager},
        {"ControlMapManager", IID_IControlMapManager, CID_ControlMapManager},
        {"NetworkableInfoManager", IID_INetworkableInfoManager, CID_NetworkableInfoManager},
    };
    // Order is part of the check: entry i is compared with row i, and the two slot checks after
    // the loop use fixed positions.
    ASSERT_EQ(singletons.size(), std::size(expected));
    for (size_t i = 0; i < singletons.size(); ++i) {
        EXPECT_EQ(singletons[i].name, std::get<0>(expected[i]));
        EXPECT_EQ(singletons[i].interfaceId, std::get<1>(expected[i]));
        EXPECT_EQ(singletons[i].defaultClassId, std::get<2>(expected[i]));
        // A null slot would leave nowhere to store the instance. The loop tests only for presence,
        // and two slots are compared exactly below.
        EXPECT_NE(singletons[i].slot, nullptr);
    }
    // Entries 5 and 6 are the input device manager and the control map manager. Their slots must
    // be the addresses of the global pointers themselves, viewed as pointers to the base
    // interface, so that filling a slot sets the global.
    EXPECT_EQ(singletons[5].slot, reinterpret_cast<IBase**>(&inputDeviceManager));
    EXPECT_EQ(singletons[6].slot, reinterpret_cast<IBase**>(&controlMapManager));
}

TEST(IoModule, InitPublishesTheConstantsInBothConsoles)
{
    // Without the start, this test would find no io constants in the consoles when it is run
    // alone. When another test has already started the module, the call does nothing more.
    startedIoModule();
    const std::vector<IoConstant>& constants = ioConsoleConstants();
    EXPECT_EQ(constants.size(), 150u);
    std::set<std::string> names;
    for (const IoConstant& constant : constants)
        names.insert(constant.name);
    // A set drops duplicates, so equal counts prove that no name is published twice.
    EXPECT_EQ(names.size(), 150u);
    EXPECT_EQ(names.count("c_PI20"), 0u);

    // Values are compared as text, the form in which the consoles hand them out. The c_MLPLAY rows
    // pin a shift: 15 and 16 both give 15, and from there the value is one less than the number,
    // as 17 gives 16 and 34 gives 33. c_PINone and c_PINumInput share 55, one past c_PIVoteNo at
    // 54.
    const std::pair<const char*, const char*> expected[] = {
        {"c_Win32", "1"},         {"c_DTError", "4"},         {"c_PINone", "55"},
        {"c_PINumInput", "55"},   {"c_totalAccess", "7"},     {"c_CMNonRepetive", "10000"},
        {"c_CMMinFallTime", "0.001"}, {"c_CMPushAndHold", "0"}, {"c_NIGhostAlways", "-1"},
        {"c_MLPLAY15", "15"},     {"c_MLPLAY16", "15"},       {"c_MLPLAY17", "16"},
        {"c_MLPLAY34", "33"},     {"c_MLEXIT", "0"},          {"c_GIMusicList", "23"},
        {"c_GIShowMapVote", "40"}, {"c_GINone", "41"},        {"c_PIFire", "8"},
        {"c_PIMenuSelect9", "22"}, {"c_PIVoteNo", "54"},      {"c_fullAccess", "2"},
    };
    auto& remote = *static_cast<OldConsole*>(remoteConsole);
    for (const auto& [name, value] : expected) {
        // Each console gets its own string, so a value left over from the main console cannot hide
        // a constant missing from the remote one.
        std::string mainValue, remoteValue;
        EXPECT_TRUE(mainOldConsole().exchangeConstant(name, mainValue)) << name;
        EXPECT_EQ(mainValue, value) << name;
        EXPECT_TRUE(remote.exchangeConstant(name, remoteValue)) << name;
        EXPECT_EQ(remoteValue, value) << name;
    }
    EXPECT_EQ(std::string(constants.front().name), "c_Debug");
    EXPECT_EQ(std::string(constants.back().name), "c_MLPLAY34");
    EXPECT_EQ(mainConsoleObjects().typeAsString("std::string"), "string");
}

TEST(IoModule, CommandListHoldsTheFiftyFourCommandsInOrder)
{
    const std::list<ConsoleObject*>& list = ioConsoleObjects();
    // Stops here on a wrong count, since front and back must not be called on an empty list.
    ASSERT_EQ(list.size(), 54u);
    EXPECT_STREQ(list.front()->getObjectName(), "console");
    EXPECT_STREQ(list.front()->getFunctionName(), "workingPath");
    EXPECT_STREQ(list.back()->getObjectName(), "bitStream");
    EXPECT_STREQ(list.back()->getFunctionName(), "relativeCompressionEnabled");
    int perGroup[8] = {};
    const char* groups[8] = {"console", "utils", "InputDevices", "controlMap",
                             "fileManager", "fileChangeManager", "resourceManager", "bitStream"};
    // Names are matched without regard to case. The eight expected counts add up to 14 + 13 + 2 +
    // 12 + 8 + 2 + 2 + 1 = 54, the length of the list, so a command outside these groups would
    // make some count fall short.
    for (const ConsoleObject* command : list) {
        EXPECT_EQ(command->getAccess(), static_cast<unsigned int>(fullAccess));
        for (int g = 0; g < 8; ++g)
            if (strcasecmp(command->getObjectName(), groups[g]) == 0)
                ++perGroup[g];
    }
    const int expected[8] = {14, 13, 2, 12, 8, 2, 2, 1};
    for (int g = 0; g < 8; ++g)
        EXPECT_EQ(perGroup[g], expected[g]) << groups[g];
}

// Gives each test a file manager over a temporary folder and installs it as the global one that
// the callbacks use. Members are initialised in declaration order before the constructor body
// runs, so both objects exist when they are joined there.
class TreeFileCallbacks : public ::testing::Test {
protected:
    TreeFileCallbacks()
    {
        files->setBaseSystem(unix);
    }
    ~TreeFileCallbacks() override
    {
        // This body runs before the members are destroyed, so the global still holds the released
        // manager for a moment. The scoped member then restores the old pointer without using the
        // released one.
        files->release();
        unix->release();
    }
    TempDir dir;
    IFileManager* files = static_cast<IFileManager*>(FileManager::create(IID_IFileManager, nullptr));
    IFileSystem* unix = static_cast<IFileSystem*>(UnixFileSystem::create(IID_IFileSystem, nullptr));
    // Must stay below the files member, because its initialiser reads that pointer.
    ScopedSingleton<IFileManager> scoped{fileManager, files};
};

TEST_F(TreeFileCallbacks, SaveLoadAndCrypt)
{
    const char text[] = "tree data";
    // The size leaves out the terminating zero, so 9 bytes are stored.
    ASSERT_TRUE(wrapSaveFile_callback("trees/a.wst", text, sizeof text - 1));

    char* data = nullptr;
    unsigned size = 0;
    // The callback allocates the buffer and passes it to the caller, who frees it with delete[].
    ASSERT_TRUE(wrapLoadFile_callback("trees/a.wst", data, size));
    ASSERT_EQ(size, sizeof text - 1);
    EXPECT_EQ(std::memcmp(data, text, size), 0);

    // The buffer is changed in place and keeps its length. Applying the same key a second time
    // restores the text, so one call serves both directions.
    ASSERT_TRUE(cryptFile_callback(data, size, "key"));
    EXPECT_NE(std::memcmp(data, text, size), 0);
    ASSERT_TRUE(cryptFile_callback(data, size, "key"));
    EXPECT_EQ(std::memcmp(data, text, size), 0);
    EXPECT_FALSE(cryptFile_callback(data, size, ""));
    EXPECT_FALSE(cryptFile_callback(data, size, nullptr));
    delete[] data;
}

TEST_F(TreeFileCallbacks, MissingAndEmptyFiles)
{
    // The marker address and 77 are values that a load would not produce by itself, so any write
    // to the outputs by the failed call shows up.
    char marker = 'x';
    char* data = &marker;
    unsigned size = 77;
    EXPECT_FALSE(wrapLoadFile_callback("missing.wst", data, size));
    EXPECT_EQ(data, &marker);
    EXPECT_EQ(size, 77u);

    TempDir::put("empty.wst", "");
    // A file of no bytes is a successful load, unlike a missing one: both outputs are set, and the
    // buffer is still the caller's to free.
    ASSERT_TRUE(wrapLoadFile_callback("empty.wst", data, size));
    EXPECT_NE(data, &marker);
    EXPECT_EQ(size, 0u);
    delete[] data;

    // Nested inside the fixture's own replacement. It ends with the test body, so the fixture's
    // manager is put back before the fixture restores the original.
    ScopedSingleton<IFileManager> none{fileManager, nullptr};
    EXPECT_FALSE(wrapSaveFile_callback("b.wst", "x", 1));
}

TEST(IoModule, SocketManagerNeedsTheTransportsFactory)
{
    // The factory in force is kept and set again at the end, as it is shared by the whole process.
    SocketManagerFactory previous = setSocketManagerFactory(nullptr);
    EXPECT_EQ(setSocketManager(), nullptr);
    // Static, so that the lambda needs no capture and can convert to a plain function pointer. It
    // is reset separately because a static keeps its value when the test is repeated in one
    // process.
    static int made;
    made = 0;
    setSocketManagerFactory([]() -> vorn::network::SocketManager* {
        ++made;
        // The counter's address is just a recognisable pointer. Nothing here looks behind it.
        return reinterpret_cast<vorn::network::SocketManager*>(&made);
    });
    EXPECT_EQ(setSocketManager(), reinterpret_cast<vorn::network::SocketManager*>(&made));
    EXPECT_EQ(socketManager, reinterpret_cast<vorn::network::SocketManager*>(&made));
    EXPECT_EQ(made, 1);
    setSocketManagerFactory(previous);
    socketManager = nullptr;
}

} // namespace
