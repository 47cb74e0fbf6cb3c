/*
 * Starts the engine's modules and file system for the driver tests, at most once per process
 * however many callers ask. A global GoogleTest environment does it before the first test, and
 * programs with their own main call startEngineOnce directly.
 */
#include "game/QZMainNewRend/tests/DriverTestSupport.h"
#include "game/QZMainNewRend/tests/DriverModules.h"

#include <gtest/gtest.h>

#include "core/classes/ClassManager.h"
#include "core/module/ModuleStartup.h"
#include "io/files/FileManager.h"
#include "io/archives/FlatArchive.h"
#include "io/module/IoSingletons.h"
#include "io/files/UnixFileSystem.h"
#include "reflection/templates/ValueKindLayouts.h"
#include "reflection/wrappers/WrapperMan.h"

namespace drivertest {

void startEngineOnce()
{
    // The initialiser of a function-local static runs on the first call only, so later calls fall
    // straight through.
    static const bool started = [] {
        using namespace vorn::mox2;
        startDriverModules();
        auto* files = io::fileManager;
        if (auto* base = static_cast<io::IFileSystem*>(
                classManager->createInstance(io::CID_UnixFileSystem, io::IID_IFileSystem, nullptr))) {
            files->setBaseSystem(base);
            // Drops the reference that createInstance gave this function, once the file manager
            // has been handed the object.
            base->release();
        }
        if (auto* flat = static_cast<io::IArchiveHandler*>(
                classManager->createInstance(io::CID_FlatArchiveHandler, io::IID_IArchiveHandler, nullptr))) {
            files->addArchiveHandler(flat);
            flat->release();
        }
        return true;
    }();
    (void)started;
}

void restoreDefaultDebugCallbacks()
{
    for (int kind = 0; kind < vorn::mox2::kDebugTypeCount; ++kind)
        vorn::mox2::setDebugCallback(static_cast<vorn::mox2::DebugType>(kind), vorn::mox2::defaultCallback);
}

namespace {

class EngineEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        startEngineOnce();
        vorn::qz::setEffectiveUserIdSource(ordinaryUser);
    }
};

// Registered during static initialisation, ahead of RUN_ALL_TESTS. GoogleTest owns the environment
// and deletes it, so nothing here may.
[[maybe_unused]] ::testing::Environment* const g_engine =
    ::testing::AddGlobalTestEnvironment(new EngineEnvironment);

} // namespace

} // namespace drivertest
