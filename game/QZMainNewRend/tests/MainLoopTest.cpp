// The main loop on a scripted clock: due ticks, frame pacing, the stop
// requests, the forwarded remote console line and the frame statistics.

#include <gtest/gtest.h>

#include <csignal>
#include <vector>

#include "DriverTestSupport.h"
#include "GameDoubles.h"
#include "console/Console.h"
#include "console/OldConsole.h"
#include "core/math/RenderView.h"
#include "core/module/Optimize.h"

using namespace vorn;
using Driver = vorn::qz::Setup;

namespace {

// Time moves only when the loop reads it (by `step`) or sleeps; a sleep ends
// `lateness` after its deadline.
class ScriptedClock : public qz::DriverClock {
public:
    void reset() override { time = 0.0; }
    double now() override
    {
        // The reading is taken before the step is added, so a first read after reset() gives
        // exactly 0 and the next one gives 0.0001.
        const double answer = time;
        time += step;
        ++reads;
        return answer;
    }
    void sleepUntil(double deadline) override
    {
        deadlines.push_back(deadline);
        // A deadline that has already passed must not turn time back, so the later of the two
        // counts. Lateness is added in both cases: at time 1.0, a sleep until 0.9 with lateness
        // 0.005 ends at 1.005.
        time = (deadline > time ? deadline : time) + lateness;
    }
    double time = 0.0;
    // Every read costs 0.1 ms, so a loop that polled the clock up to a deadline would still
    // finish, but with a high count in `reads`.
    double step = 0.0001;
    double lateness = 0.0;
    int reads = 0;
    std::vector<double> deadlines;
};

class MainLoop : public ::testing::Test {
protected:
    void SetUp() override
    {
        drivertest::startEngineOnce();
        // The flag is a global that outlives the fixture. It is cleared before and after each
        // test, because a leftover request would end the loop of the next one.
        qz::signalled_p = 0;
        // The scripted clock goes in before initTime, so that no start time comes from the real
        // clock and gets mixed with scripted readings.
        setup.setClock(&clock);
        setup.m_frameRateLimit = 60.0f;
        setup.initInputDevices();
        setup.initTime();
    }
    void TearDown() override { qz::signalled_p = 0; }
    // The driver holds a pointer to this clock. Members are destroyed in reverse order, so
    // declaring the clock first keeps it alive until the driver is gone.
    ScriptedClock clock;
    Driver setup;
};

} // namespace

TEST_F(MainLoop, TicksFollowElapsedTimeWithoutDrift)
{
    // With no cost per read, elapsed time is exactly what the test adds, however often
    // updateInputs reads the clock.
    clock.step = 0.0;
    setup.updateInputs();
    EXPECT_EQ(setup.m_ticksDue, 0);
    // A tick lasts 33.3 ms, so 70 ms hold two ticks (66.7 ms) and leave 3.3 ms to carry over.
    clock.time += 0.070;
    setup.updateInputs();
    EXPECT_EQ(setup.m_ticksDue, 2);
    clock.time += 0.031; // with the 3.3 ms left over, one more tick is due
    setup.updateInputs();
    EXPECT_EQ(setup.m_ticksDue, 1);
    // The step before used 33.3 of its 34.3 ms, which leaves 1 ms. With these 20 ms that makes 21
    // ms, still short of a tick.
    clock.time += 0.020;
    setup.updateInputs();
    EXPECT_EQ(setup.m_ticksDue, 0);
}

TEST_F(MainLoop, IdleFramesSleepToEachDeadlineWithoutSpinning)
{
    const double period = 1.0 / 60.0;
    for (double lateness : {0.0, 0.0002}) { // a timer that wakes on time, and one that wakes late
        clock.deadlines.clear();
        clock.lateness = lateness;
        const int readsBefore = clock.reads;
        const double start = clock.time;
        for (int frame = 0; frame < 10; ++frame)
            ASSERT_TRUE(setup.mainLoop());
        // Each frame reads the clock a few times and sleeps once, to the
        // period boundary after the previous frame's; lateness does not drift.
        EXPECT_LE(clock.reads - readsBefore, 10 * 5) << lateness;
        // The size is asserted, not just expected: one deadline per frame is what lets the loop
        // below compare neighbours, starting at index 1.
        ASSERT_EQ(clock.deadlines.size(), 10u) << lateness;
        for (size_t i = 1; i < clock.deadlines.size(); ++i)
            EXPECT_NEAR(clock.deadlines[i] - clock.deadlines[i - 1], period, 1e-9) << lateness << " frame " << i;
        // Ten periods are 166.7 ms. The 2 ms of slack cover the cost of the reads and one late
        // wake-up, but not a delay that adds up from frame to frame.
        EXPECT_NEAR(clock.time - start, 10 * period, 0.002) << lateness;
        EXPECT_NEAR(setup.m_frameTime, period, 1e-6) << lateness;
    }
    // The clock still wakes 0.2 ms late here, left over from the last pass above. The average
    // reaches 60 all the same, because the deadlines stay on their grid.
    for (int frame = 0; frame < 60; ++frame) // a full history of idle frames
        setup.mainLoop();
    EXPECT_NEAR(setup.getDedicatedAverageFPS(), 60.0f, 0.01f);
}

TEST_F(MainLoop, WakingFarTooLateStartsTheNextPeriodFromThere)
{
    setup.mainLoop();
    // A tenth of the 16.7 ms period is 1.67 ms. The 0.2 ms of the previous test stay below that
    // and keep the grid, while 5 ms go beyond it and move the grid.
    clock.lateness = 0.005; // more than a tenth of the period
    setup.mainLoop();
    // This is the time right after the late wake-up. A loop that kept the old grid would set its
    // next deadline 5 ms earlier than expected here, well outside the 1 ms tolerance.
    const double end = clock.time;
    clock.lateness = 0.0;
    setup.mainLoop();
    EXPECT_NEAR(clock.deadlines.back(), end + 1.0 / 60.0, 0.001);
}

TEST_F(MainLoop, LongFrameNeitherSleepsNorWaits)
{
    setup.mainLoop();
    const size_t sleepsBefore = clock.deadlines.size();
    // 50 ms are three whole periods, so the deadline of this frame has passed before the frame
    // even starts.
    clock.time += 0.050;
    setup.mainLoop();
    EXPECT_EQ(clock.deadlines.size(), sleepsBefore);
    EXPECT_GT(setup.m_frameTime, 0.049f);
}

TEST_F(MainLoop, HighFrameRateLimitStillSleepsToEachDeadline)
{
    // The limit changes after initTime has run, so the loop has to take the period from the field
    // as it stands now.
    setup.m_frameRateLimit = 1000.0f;
    for (int i = 0; i < 5; ++i)
        setup.mainLoop();
    ASSERT_EQ(clock.deadlines.size(), 5u);
    // Five deadlines enclose four periods of 1 ms each.
    EXPECT_NEAR(clock.deadlines.back() - clock.deadlines.front(), 0.004, 1e-9);
}

TEST_F(MainLoop, SigintEndsTheLoopAfterTheFrame)
{
    EXPECT_TRUE(setup.mainLoop());
    // The test sets the flag itself instead of raising a signal. The request arrives between two
    // frames, so the next call still runs a whole frame before it answers false.
    qz::signalled_p = 1;
    const size_t sleepsBefore = clock.deadlines.size();
    EXPECT_FALSE(setup.mainLoop());
    EXPECT_GT(clock.deadlines.size(), sleepsBefore); // that frame still paced
    const int reads = clock.reads;
    EXPECT_FALSE(setup.mainLoop());
    EXPECT_EQ(clock.reads, reads); // the next call returns at once
}

TEST_F(MainLoop, ConsoleExitCallbackEndsTheLoop)
{
    setup.initConsole();
    std::string result;
    // The console line only sets m_quitRequested. The caller learns of it from the return value of
    // the next mainLoop call.
    mox2::io::mainConsole->executeLine("exit\n", result, false, false, false, true, false);
    EXPECT_TRUE(setup.m_quitRequested);
    EXPECT_FALSE(setup.mainLoop());
}

TEST_F(MainLoop, PendingRemoteLineIsForwardedOnce)
{
    setup.setRemoteConsoleCurrentLine("game.showPorts");
    // One frame both delivers the line and clears the pending flag, which leaves the following
    // frames nothing to forward.
    setup.mainLoop();
    EXPECT_FALSE(setup.m_remoteConsoleLinePending);
    std::vector<std::string> lines;
    mox2::io::remoteConsole->getLines(1, lines);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("game.showPorts"), std::string::npos);
}

namespace {

// Records the updates it gets; answers the game server's interface when asked to.
class UpdateRecordingGame : public gametest::TestGame {
public:
    mox2::IBase* queryInterface(unsigned int iid) const override
    {
        // The method is const but hands out a mutable pointer, hence the cast. Null for the
        // server's id is how the loop tells an ordinary game from a server.
        return server && iid == qz::IID_IGameServer ? const_cast<UpdateRecordingGame*>(this) : nullptr;
    }
    void update(int ticks, float seconds) override { updates.emplace_back(ticks, seconds); }
    bool server = false;
    std::vector<std::pair<int, float>> updates;
};

} // namespace

TEST_F(MainLoop, AGameServerIsUpdatedEveryFrameAnyOtherGameOnlyWithDueTicks)
{
    for (bool server : {true, false}) {
        UpdateRecordingGame recording;
        recording.server = server;
        qz::game = &recording;
        int ticks = 0, framesWithTicks = 0;
        for (int frame = 0; frame < 12; ++frame) {
            setup.mainLoop();
            // After mainLoop returns, m_ticksDue still holds the count for that frame, so the sum
            // can be compared with what the game received.
            ticks += setup.m_ticksDue;
            framesWithTicks += setup.m_ticksDue > 0 ? 1 : 0;
        }
        // The game is a local object, and a failing ASSERT leaves the function at once. Clearing
        // the global first keeps it from pointing at a destroyed game.
        qz::game = nullptr;
        ASSERT_GT(framesWithTicks, 0);
        // Twelve frames of 16.7 ms are 200 ms, which is about six ticks of 33.3 ms, so roughly
        // every second frame has none.
        ASSERT_LT(framesWithTicks, 12); // frames come faster than ticks
        EXPECT_EQ(recording.updates.size(), server ? 12u : static_cast<size_t>(framesWithTicks)) << server;
        int updated = 0;
        for (const auto& [n, seconds] : recording.updates) {
            updated += n;
            // The seconds handed over are the length of one tick, not the time the frame took,
            // even when the tick count is 0.
            EXPECT_FLOAT_EQ(seconds, setup.m_tickLength);
        }
        EXPECT_EQ(updated, ticks) << server;
    }
}

TEST_F(MainLoop, EachFrameWithAGameTellsTheEngineWhereTheViewerIsAndHowFarItSees)
{
    mox2::rend::IRenderView* const saved = mox2::rend::renderView;
    mox2::rend::RenderView view;
    mox2::Mat4 at;
    at.setIdentity();
    at.setPosition(mox2::Vec3(10.0f, 20.0f, -30.0f));
    view.setTransformation(at);
    view.setViewDistance(500.0f);
    mox2::rend::renderView = &view;
    mox2::Optimize& record = *mox2::optimize;
    const mox2::Optimize before = record;
    // A fresh record gives known defaults: a view distance of 0, which shows whether a frame wrote
    // to it, and the scale of 1.2 used below.
    record = mox2::Optimize();
    ASSERT_FLOAT_EQ(record.m_distanceScale, 1.2f);

    // No game: the record is left alone.
    setup.mainLoop();
    EXPECT_EQ(record.m_viewDistance, 0.0f);

    UpdateRecordingGame recording;
    qz::game = &recording;
    for (auto [mode, client] : {std::pair{qz::GMClient, 1}, std::pair{qz::GMServer, 0}}) {
        setup.m_gameMode = mode;
        // 7 is neither of the expected answers, so a match proves that this frame wrote the field.
        record.m_isClient = 7;
        setup.mainLoop();
        EXPECT_EQ(record.m_isClient, client) << mode;
        EXPECT_EQ(record.m_viewerPosition, mox2::Vec3(10.0f, 20.0f, -30.0f));
        // The view distance of 500 is multiplied by the record's scale of 1.2.
        EXPECT_FLOAT_EQ(record.m_viewDistance, 600.0f);
    }
    // Both factors change between frames, and 100 times 2 must show after a single frame, so
    // neither may be remembered from before.
    record.m_distanceScale = 2.0f;
    view.setViewDistance(100.0f);
    setup.mainLoop();
    EXPECT_FLOAT_EQ(record.m_viewDistance, 200.0f);
    // The game and the view are locals, so the globals that point at them are put back before they
    // go out of scope.
    qz::game = nullptr;
    record = before;
    mox2::rend::renderView = saved;
}

TEST(DriverStatistics, AverageFrameRateAndBusyRatio)
{
    Driver setup;
    // Starting at -1 shows that an empty history writes 0 to both outputs instead of leaving them
    // alone.
    float shortest = -1.0f, longest = -1.0f;
    EXPECT_EQ(setup.getDedicatedAverageFPS(&shortest, &longest), 0.0f);
    EXPECT_EQ(shortest, 0.0f);
    EXPECT_EQ(longest, 0.0f);
    setup.m_frameTimeHistory.assign(50, 1.0f / 60.0f);
    EXPECT_NEAR(setup.getDedicatedAverageFPS(&shortest, &longest), 60.0f, 0.01f);
    EXPECT_FLOAT_EQ(shortest, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(longest, 1.0f / 60.0f);
    setup.m_busyRatioHistory.assign(100, 0.25f);
    EXPECT_FLOAT_EQ(setup.getAverageCPUToSleepRatio(), 0.25f);
}

TEST(DriverStatistics, ConnectionTypeKeepsOnlyRealTypes)
{
    Driver setup;
    EXPECT_EQ(setup.getServerMaxAllowedConnectionType(), 5);
    // 6 and 7 lie above the default of 5 and -1 below the lowest type. A refused value leaves the
    // former one in place, and 0 is still accepted.
    for (int refused : {6, 7, -1}) {
        setup.setServerMaxAllowedConnectionType(refused);
        EXPECT_EQ(setup.getServerMaxAllowedConnectionType(), 5) << refused;
    }
    setup.setServerMaxAllowedConnectionType(0);
    EXPECT_EQ(setup.getServerMaxAllowedConnectionType(), 0);
}

TEST(LogService, QueueIsHandedOverOnceToAnsweredRequests)
{
    qz::LogService service;
    EXPECT_EQ(service.getName(), "LogService");
    service.addLogEntry("one");
    service.addLogEntry("two");
    std::list<std::string> request{"anything"}, answer;
    // Without an answer list the call succeeds but takes nothing from the queue, so both entries
    // are still there for the next call.
    EXPECT_TRUE(service.handleMessage(request));
    EXPECT_TRUE(service.handleMessage(request, answer));
    EXPECT_EQ(answer, (std::list<std::string>{"one", "two"}));
    // The list is emptied first, so that entries handed over a second time would show.
    answer.clear();
    service.handleMessage(request, answer);
    EXPECT_TRUE(answer.empty());
}

TEST(SoundSetup, UpdateFrequency)
{
    qz::SoundSetup sound;
    EXPECT_FLOAT_EQ(sound.getSoundUpdateFrequency(), 15.0f);
    // A frequency of 0 has no finite reciprocal. The period must come out huge rather than 0, and
    // the bound accepts infinity as well as the largest float, about 3.4e38.
    sound.setSoundUpdateFrequency(0.0f);
    EXPECT_GT(sound.updatePeriod, 1e38f);
}

TEST(DriverOdds, PortReportShowsThePortsAsStored)
{
    Driver setup;
    setup.m_serverSettings.m_serverPort = 16567;
    setup.m_serverSettings.m_gameSpyPort = 23001;
    // This port gets a value of its own so that a mix-up would show: 22001 appears in none of the
    // three lines, and the last one shows m_asePort.
    setup.m_serverSettings.m_gameSpyLANPort = 22001;
    setup.m_serverSettings.m_asePort = 15690;
    mox2::io::OldConsole console;
    mox2::io::Console* previous = mox2::io::activeMethodConsole;
    // showPorts writes to whichever console is active. The local one is swapped in just for the
    // call and swapped out again before an assertion can leave the function.
    mox2::io::activeMethodConsole = &console;
    setup.showPorts();
    mox2::io::activeMethodConsole = previous;
    const auto& history = console.getOutputHistory();
    ASSERT_GE(history.size(), 3u);
    // Only the last three lines count, since the history may hold earlier ones. The size check
    // above keeps the iterator arithmetic in range.
    const std::vector<std::string> lines(history.end() - 3, history.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"QZ Tarvish port: 16567", "Server-browser query port: 23001",
                                               "Second server-browser query port: 15690"}));
}
