// Once the io module has started, profiler reports are written through the
// virtual file system.
#include <gtest/gtest.h>

#include <string>

#include "core/tests/TempDir.h"
#include "core/diagnostics/Profiler.h"
#include "io/files/FileManager.h"
#include "io/module/IoModule.h"
#include "IoModuleSupport.h"
#include "io/module/IoSingletons.h"
#include "io/files/UnixFileSystem.h"

using namespace vorn::mox2;
using namespace vorn::mox2::io;

TEST(ProfilerReportsThroughIo, ReportFileLandsInTheFileSystem)
{
    TempDir dir;
    IFileSystem* unix = static_cast<IFileSystem*>(UnixFileSystem::create(IID_IFileSystem, nullptr));
    IFileManager* manager = static_cast<IFileManager*>(FileManager::create(IID_IFileManager, nullptr));
    manager->setBaseSystem(unix);
    IFileManager* previous = fileManager;
    fileManager = manager;

    // Started once a process: its console commands stay registered.
    vorn::mox2::io::testing::startedIoModule();
    ASSERT_NE(reportFiles(), nullptr);
    EXPECT_TRUE(consoleProfiler().reportFile("Profiler/report.txt", 0.004f, 16, true));
    EXPECT_EQ(TempDir::get("profiler/report.txt"), "No profiling data available\n\n\n");

    fileManager = previous;
    manager->release();
    unix->release();
}
