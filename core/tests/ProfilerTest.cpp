/*
 * Checks the profiler in a build where measuring is compiled out: timers get no ids, enabling has
 * no effect and report() gives one fixed line, while the timer tree, the reset of ids and the
 * naming of report files still work. Report files go through whatever object setReportFiles has
 * installed. The fixture installs a fake that writes below a temporary folder and records names
 * and flags, and the tests then compare these records and the file contents.
 */
#include "core/diagnostics/Profiler.h"

#include <gtest/gtest.h>

#include "core/tests/TempDir.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace vorn::mox2;
namespace fs = std::filesystem;

namespace {

// Stands in for the io file manager, inside a temporary folder.
class FakeFiles : public IReportFiles {
public:
    explicit FakeFiles(fs::path root) : m_root(std::move(root)) {}

    bool fileExists(const std::string& name) override
    {
        queried.push_back(name);
        // The next claimExisting queries answer "taken" whatever is on disk, which forces the
        // writer on to another name.
        if (claimExisting > 0) {
            --claimExisting;
            return true;
        }
        // An empty name would resolve to the root folder itself, which exists, so it is ruled out
        // first.
        return !name.empty() && fs::exists(m_root / name);
    }

    bool writeFile(const std::string& name, const void* data, unsigned length, bool truncate) override
    {
        // Recorded before the failure switch is looked at, so refused writes show up in the lists
        // too.
        written.push_back(name);
        truncated.push_back(truncate);
        if (failWrites)
            return false;
        const fs::path path = m_root / name;
        // Names carry a folder, as in "Profiler/Profile_...", and opening a stream does not create
        // missing folders.
        fs::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | (truncate ? std::ios::trunc : std::ios::app));
        out.write(static_cast<const char*>(data), length);
        // A write of zero bytes counts as a failure even though the file is created.
        return out.good() && length > 0;
    }

    std::string read(const std::string& name) const
    {
        // A file that cannot be opened reads as an empty string.
        std::ifstream in(m_root / name, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    std::vector<std::string> queried, written;
    std::vector<bool> truncated;
    int claimExisting = 0;
    bool failWrites = false;

private:
    fs::path m_root;
};

// Runs each test in a fresh temporary folder: the report writer creates its
// "Profiler" folder relative to the working directory.
class ProfilerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_files = std::make_unique<FakeFiles>(m_dir.path());
        setReportFiles(m_files.get());
    }
    // Takes the raw pointer back before the fixture's members, and with them the fake, are
    // destroyed.
    void TearDown() override { setReportFiles(nullptr); }

    TempDir m_dir;
    std::unique_ptr<FakeFiles> m_files;
};

std::string hostName()
{
    char buffer[4096] = {};
    // The last byte is held back and stays zero, because gethostname need not terminate a name
    // that it cuts off.
    gethostname(buffer, sizeof(buffer) - 1);
    return buffer;
}

} // namespace

TEST(Profiler, FreshObjectAndInertOperations)
{
    Profiler p(false);
    EXPECT_FALSE(p.getEnable());
    EXPECT_TRUE(p.getUpdateGraphsOncePerFrame());
    EXPECT_EQ(p.getTimerCount(), 1);
    ASSERT_NE(p.getTimerInfo(0), nullptr);
    EXPECT_EQ(p.getTimerInfo(0)->name, "GlobalTimer");
    // Rows 0 to 299 exist from the start, with or without a timer; 300 is the first index out of
    // range.
    EXPECT_TRUE(p.getTimerInfo(299)->enabled);
    EXPECT_FALSE(p.getTimerInfo(299)->vtuneEnabled);
    EXPECT_EQ(p.getTimerInfo(300), nullptr);

    unsigned id = Profiler::kNoTimerId;
    p.startTimer(id, "aiRadio");
    p.stopTimer(id);
    // Starting a timer hands out no id: the variable ends at 600, the value that a lookup of the
    // name gives as well.
    EXPECT_EQ(id, 600u);
    EXPECT_EQ(p.getIdFromName("aiRadio"), 600u);
    EXPECT_EQ(p.findTimer(&p.getRootTimer(), 0), nullptr);

    p.setEnable(true);
    p.reset();
    EXPECT_FALSE(p.getEnable()) << "measuring is compiled out";
    // Reports success although the profiler stays disabled.
    EXPECT_TRUE(p.autoReportFile(5.0f));
    EXPECT_FALSE(p.getEnable());
    EXPECT_EQ(p.report(0.004f, 16, true), "No profiling data available\n");
    EXPECT_EQ(p.report(0, 0, false), "No profiling data available\n");
    EXPECT_EQ(p.reportPerTimer(0), "");
    EXPECT_EQ(p.listTimers(), "");
    std::stringstream out;
    EXPECT_EQ(p.internalReport(&p.getRootTimer(), out, 0, "", false, 0), 0);
    EXPECT_EQ(out.str(), "");

    p.setEnableVTune(true);
    EXPECT_TRUE(p.getEnableVTune());
    p.setUpdateGraphsOncePerFrame(false);
    EXPECT_FALSE(p.getUpdateGraphsOncePerFrame());

    EXPECT_FALSE(consoleProfiler().getEnable());
    EXPECT_EQ(&consoleProfiler(), &consoleProfiler());
    EXPECT_EQ(profiler, nullptr);
}

TEST(Profiler, TimerReleasesIdVariablesAndClearKeepsStartTime)
{
    // These play the id variables of call sites. The timer stores their addresses, so they are
    // declared outside the block and outlive it; leaving the block runs the destructor, which
    // writes 600 to each, the child's included.
    unsigned siteA = 7, siteB = 7, childSite = 9;
    {
        Profiler::Timer t(7);
        t.idVariables.push_back(&siteA);
        t.idVariables.push_back(&siteB);
        t.children[9] = std::make_unique<Profiler::Timer>(9);
        t.children[9]->idVariables.push_back(&childSite);

        t.startTime = 11;
        t.totalTime = 5;
        t.minTime = 2;
        t.calls = 3;
        t.children[9]->totalTime = 4;
        // Clears the whole subtree. The minimum goes to the largest value rather than 0, so that
        // the next measured time can become the new minimum.
        t.clear();
        EXPECT_EQ(t.startTime, 11u);
        EXPECT_EQ(t.totalTime, 0u);
        EXPECT_EQ(t.minTime, ULLONG_MAX);
        EXPECT_EQ(t.calls, 0u);
        EXPECT_EQ(t.children[9]->totalTime, 0u);
    }
    EXPECT_EQ(siteA, 600u);
    EXPECT_EQ(siteB, 600u);
    EXPECT_EQ(childSite, 600u);
}

TEST(Profiler, ResetTimerIdsDropsRootChildrenAndTheirRows)
{
    Profiler p(false);
    EXPECT_EQ(p.getTimerCount(), 1);
    unsigned site = 3;
    // Hung into the tree by hand, since startTimer gives out no ids in this build.
    p.getRootTimer().children[3] = std::make_unique<Profiler::Timer>(3);
    p.getRootTimer().children[3]->idVariables.push_back(&site);

    p.resetTimerIds();
    EXPECT_EQ(p.getTimerCount(), 0);
    EXPECT_EQ(site, 600u);
    EXPECT_EQ(p.getRootTimer().children[3], nullptr);
    EXPECT_EQ(p.getTimerInfo(0)->name, "GlobalTimer") << "rows without a timer stay";
}

TEST_F(ProfilerTest, ReportFileWritesTheReportsToTheNamedFile)
{
    Profiler p(false);
    EXPECT_TRUE(p.reportFile("out/report.txt", 0.004f, 16, true));
    // The line from report() followed by two more line breaks.
    EXPECT_EQ(m_files->read("out/report.txt"), "No profiling data available\n\n\n");
    ASSERT_EQ(m_files->truncated.size(), 1u);
    EXPECT_TRUE(m_files->truncated[0]);

    m_files->failWrites = true;
    EXPECT_FALSE(p.reportFile("out/report.txt", 0, 0, false));

    // Without an installed file object both overloads fail, with a given name and with a generated
    // one.
    setReportFiles(nullptr);
    EXPECT_FALSE(p.reportFile("out/other.txt", 0, 0, false));
    EXPECT_FALSE(p.reportFile(0, 0, false));
}

TEST_F(ProfilerTest, GeneratedNameFromDateComputerAndTime)
{
    Profiler p(false);
    ASSERT_TRUE(p.reportFile(0.004f, 16, true));
    ASSERT_EQ(m_files->written.size(), 1u);
    const std::string name = m_files->written[0];
    // Eight digits of date, the host name, six digits of time. The host group may itself contain
    // underscores, because the digits after it have a fixed length.
    const std::regex pattern("Profiler/Profile_[0-9]{8}_(.*)_[0-9]{6}\\.txt");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(name, match, pattern)) << name;
    EXPECT_EQ(match[1].str(), hostName());
    EXPECT_EQ(m_files->read(name), "No profiling data available\n\n\n");
    EXPECT_TRUE(fs::is_directory(m_dir.path() / "Profiler"));
}

TEST_F(ProfilerTest, TakenNamesGetANumberedSuffix)
{
    Profiler p(false);
    // The first two queries are answered "taken" and the third looks at the disk and finds the
    // name free, so three names are tried and only the last is written.
    m_files->claimExisting = 2;
    ASSERT_TRUE(p.reportFile(0, 0, false));
    ASSERT_EQ(m_files->queried.size(), 3u);
    // Cuts the four characters of ".txt", so the test need not know the date and time in the name.
    const std::string base = m_files->queried[0].substr(0, m_files->queried[0].size() - 4);
    EXPECT_EQ(m_files->queried[0], base + ".txt");
    EXPECT_EQ(m_files->queried[1], base + "_01.txt");
    EXPECT_EQ(m_files->queried[2], base + "_02.txt");
    EXPECT_EQ(m_files->written, (std::vector<std::string>{base + "_02.txt"}));
}

TEST(Profiler, GraphColourTable)
{
    for (int k = 0; k < 7; ++k) {
        // Row k holds the three bits of k + 1, highest first: k = 4 gives 5, binary 101, so 1, 0,
        // 1. Counting from 1 keeps 0, 0, 0 out of the table.
        const int bits = k + 1;
        EXPECT_EQ(colors[k][0], (bits >> 2) & 1) << k;
        EXPECT_EQ(colors[k][1], (bits >> 1) & 1) << k;
        EXPECT_EQ(colors[k][2], bits & 1) << k;
    }
}
