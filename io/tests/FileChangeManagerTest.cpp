/*
 * Drives the file change manager by hand, without waiting for the system to notice anything. A
 * test registers listeners for paths, reports a changed directory through onDirectoryChange and
 * calls update, which takes up a report once it is old enough and calls the listeners whose file
 * time has changed. The fixture supplies a temporary directory with two files and installs the
 * global fileManager that the tests run with.
 */
#include "io/files/FileChangeManager.h"
#include "io/files/FileManager.h"
#include "io/module/IoSingletons.h"
#include "io/files/UnixFileSystem.h"

#include <sys/time.h>

#include <functional>

#include <gtest/gtest.h>

#include "core/tests/TempDir.h"

using namespace vorn::mox2;
using namespace vorn::mox2::io;

namespace {

struct Listener : IFileChangeListener {
    // Starts at 1 for the test itself, so 2 means the manager holds the listener and a return to 1
    // means it has let go.
    int refs = 1;
    std::vector<std::pair<std::string, unsigned int>> calls;
    // Runs inside the notification, which lets a test change the registrations while they are
    // being worked through.
    std::function<void(const std::string&)> onCall;
    int addRef() override { return ++refs; }
    int release() override { return --refs; } // lives on the test's stack
    IBase* queryInterface(unsigned int) const override { return nullptr; }
    void onFileChange(const std::string& name, unsigned int userData) override
    {
        calls.emplace_back(name, userData);
        if (onCall)
            onCall(name);
    }
};

void touch(const std::string& path, long seconds)
{
    // Access and modification time are both set to a chosen whole second, so a change is certain
    // to be visible without sleeping between writes.
    timeval times[2] = {{seconds, 0}, {seconds, 0}};
    utimes(path.c_str(), times);
}

struct Fcm : ::testing::Test {
    TempDir dir;
    FileChangeManager* fcm = new FileChangeManager();
    Fcm()
    {
        fileManager = static_cast<IFileManager*>(FileManager::create(IID_IFileManager, nullptr));
        IFileSystem* unix = static_cast<IFileSystem*>(UnixFileSystem::create(IID_IFileSystem, nullptr));
        fileManager->setBaseSystem(unix);
        // The file manager has been given the system, so the fixture gives up its own creation
        // reference.
        unix->release();
        TempDir::put("data/a.con", "a");
        TempDir::put("data/b.con", "b");
        // Both files start from the same known time, and any later value counts as a change.
        touch("data/a.con", 1000);
        touch("data/b.con", 1000);
    }
    ~Fcm() override
    {
        // The change manager goes first, while the file manager still exists. Clearing the global
        // afterwards keeps the next test from seeing a dead pointer.
        static_cast<IFileChangeManager*>(fcm)->release();
        fileManager->release();
        fileManager = nullptr;
    }
};

} // namespace

TEST_F(Fcm, DisabledRefusesAndPosixNeverReports)
{
    Listener l;
    EXPECT_FALSE(fcm->getEnable());
    EXPECT_FLOAT_EQ(fcm->getDelayTime(), 0.1f);
    // While disabled, the manager refuses the listener and takes no reference to it.
    EXPECT_FALSE(fcm->addListener(&l, "data/a.con", 1));
    EXPECT_EQ(l.refs, 1);
    fcm->setEnable(true);
    EXPECT_TRUE(fcm->addListener(&l, "data/a.con", 1));
    EXPECT_EQ(l.refs, 2);
    touch("data/a.con", 2000);
    // Nothing reported the directory, so the new file time alone leads to no call, however often
    // update runs.
    for (int i = 0; i < 5; ++i)
        fcm->update();
    EXPECT_TRUE(l.calls.empty());
    // The whole path has to match; the same file name in another directory is not enough.
    EXPECT_FALSE(fcm->removeListener(&l, "elsewhere/a.con"));
    EXPECT_TRUE(fcm->removeListener(&l, "data/a.con"));
    EXPECT_EQ(l.refs, 1);
}

TEST_F(Fcm, ReportsAreBoundedAndProcessedOnePerUpdate)
{
    fcm->setEnable(true);
    // Twelve different directories are reported but eleven are kept: the last one is dropped once
    // the list is full.
    for (int i = 0; i < 12; ++i)
        fcm->onDirectoryChange("dir" + std::to_string(i), false, 0);
    EXPECT_EQ(fcm->getPendingCount(), 11u);
    fcm->onDirectoryChange("DIR3", false, 0); // refreshes nothing once full
    EXPECT_EQ(fcm->getPendingCount(), 11u);
    fcm->setDelayTime(1000.0f);
    fcm->update();
    EXPECT_EQ(fcm->getPendingCount(), 11u); // not old enough yet
    // With a negative delay every report is old enough at once. Each update still takes only one,
    // so three calls bring 11 down to 8.
    fcm->setDelayTime(-1.0f);
    for (int i = 0; i < 3; ++i)
        fcm->update();
    EXPECT_EQ(fcm->getPendingCount(), 8u);
    // Disabling stops the processing but keeps the reports that are waiting.
    fcm->setEnable(false);
    fcm->update();
    EXPECT_EQ(fcm->getPendingCount(), 8u);
}

TEST_F(Fcm, ChangedFilesReachTheirListeners)
{
    Listener l;
    fcm->setEnable(true);
    fcm->setDelayTime(-1.0f);
    // Registered in other letter case than the report and the file on disk. It still matches, and
    // the listener gets the name back exactly as it registered it.
    ASSERT_TRUE(fcm->addListener(&l, "Data/A.con", 11));
    ASSERT_TRUE(fcm->addListener(&l, "data/b.con", 22));
    // Only this file gets a new time, so the listener for b.con in the same directory is not
    // called.
    touch("data/a.con", 3000);
    fcm->onDirectoryChange("data", false, 0);
    fcm->update();
    ASSERT_EQ(l.calls.size(), 1u);
    EXPECT_EQ(l.calls[0], (std::pair<std::string, unsigned int>{"Data/A.con", 11}));
    fcm->onDirectoryChange("data", false, 0);
    fcm->update();
    EXPECT_EQ(l.calls.size(), 1u); // time unchanged: no second call

    // Removing one file keeps the other; a listener that removes itself
    // inside the call neither skips nor repeats others.
    EXPECT_TRUE(fcm->removeListener(&l, "data/b.con"));
    Listener self;
    ASSERT_TRUE(fcm->addListener(&self, "data/b.con", 33));
    // The entry disappears while the manager is still calling listeners, so its walk must survive
    // a list that shrinks under it.
    self.onCall = [&](const std::string&) { fcm->removeListener(&self, "data/b.con"); };
    touch("data/a.con", 4000);
    touch("data/b.con", 4000);
    // One report covers both changed files: the first listener gets its second call for a.con, and
    // the other its only call for b.con.
    fcm->onDirectoryChange("data", false, 0);
    fcm->update();
    EXPECT_EQ(l.calls.size(), 2u);
    EXPECT_EQ(self.calls.size(), 1u);
    // Removal from inside the call has already returned the manager's reference.
    EXPECT_EQ(self.refs, 1);
    // Releases the registration for a.con that is still left, which brings that count back to 1 as
    // well.
    fcm->removeAll();
    EXPECT_EQ(l.refs, 1);
}
