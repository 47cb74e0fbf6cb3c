/*
 * Runs the task scheduler with small logging tasks and then with real path searches, and checks in
 * which order tasks execute, finish, wait and leave the tree. Time comes from a stepping clock, so
 * a budget is used up by clock reads or by a task that moves the clock itself. The tasks of a test
 * write to one shared log, while the scheduler's own debug lines are caught by a trace scope.
 * Search counts start at 99, a value that none of these searches yields, so a change from it tells
 * that a search has ended.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/diagnostics/Debug.h"
#include "game/ai/AIPathFinding/AStar.h"
#include "game/ai/AIPathFinding/Scheduler.h"
#include "game/ai/AIPathFinding/SearchTasks.h"
#include "game/ai/AIPathFinding/tests/PathFixtures.h"
#include "game/ai/AIPathFinding/tests/SearchFixtures.h"

namespace {

using namespace vorn;
using namespace vorn::qz::ai;
using pathtest::StepTimer;

// The debug callback is a plain function without an object of its own, so it finds the living
// scope's lines through this pointer. One scope may live at a time, as the end of an inner one
// would clear the pointer for the outer one too.
std::vector<std::string>* g_trace = nullptr;

void captureTrace(mox2::DebugType, const std::string&, const std::string&, int, const std::string&,
                  const std::string& message, const std::string&)
{
    if (g_trace)
        g_trace->push_back(message);
}

// The scheduler's trace lines, kept instead of printed while the scope lives.
struct TraceScope {
    std::vector<std::string> lines;
    TraceScope()
    {
        g_trace = &lines;
        mox2::setDebugCallback(mox2::DT_Debug, captureTrace);
    }
    ~TraceScope()
    {
        // The default callback goes in here, not whichever one was set before the scope. Both
        // steps are needed, as the lines die with the scope and the pointer must not outlive them.
        mox2::setDebugCallback(mox2::DT_Debug, mox2::defaultCallback);
        g_trace = nullptr;
    }
    std::vector<std::string> executed() const
    {
        // The name stands between "] " and " at ": the line ending in "] First at 0.000000,
        // priority 0" gives "First". Lines for the start and end of a run are passed over.
        std::vector<std::string> names;
        for (const std::string& line : lines)
            if (line.rfind("Scheduler EXECUTE", 0) == 0)
                names.push_back(line.substr(line.find(']') + 2, line.find(" at ") - line.find(']') - 2));
        return names;
    }
};

// A task that logs its name and runs a body, which may ask again.
class LogTask : public Task {
public:
    // The log is held by reference and the name as a pointer, so both must outlive the task. The
    // tests declare the log before their tasks and pass string literals.
    LogTask(const char* name, std::vector<std::string>& log, int priority = 0) : m_log(log)
    {
        mName = name;
        mPriority = priority;
    }
    void execute() override
    {
        // Logging and counting come before the body, so a body that reads the count sees the
        // current execution included, 1 at the first.
        m_log.push_back(mName);
        ++executions;
        if (body)
            body(*this);
    }
    void done() override { m_log.push_back(std::string(mName) + " done"); }
    std::function<void(LogTask&)> body;
    int executions = 0;

private:
    std::vector<std::string>& m_log;
};

// Nodes 0, 1, 2, ... along x, each leading to the next up to the last one;
// the goal at x = mGoal.x, which is unreachable beyond the last.
class LineType : public AStarType {
public:
    int last = 0;
    LineType(int goal, int lastNode) : last(lastNode)
    {
        mGoal = MapPos{goal, 0, 0};
        // Far above the 41 nodes of the longest line used here, so a search ends at its goal or by
        // running out of nodes, not at this limit.
        mMaxExpansions = 1000;
    }
    AStarType* clone() override { return new LineType(*this); }
    // Each step costs 1 and moves x by 1, so up to the goal the estimate equals the true remaining
    // cost.
    int distanceEstimateToGoal(const MapPos& p) override { return std::abs(mGoal.x - p.x); }
    int newPositionsAndCosts(const SearchNode& node, SearchNode** out, float* costs) override
    {
        // No successors at the last node: a goal beyond it leaves the search with nothing to
        // expand, which makes it fail.
        if (node.mPos.x >= last)
            return 0;
        out[0]->mPos = MapPos{node.mPos.x + 1, 0, 0};
        out[0]->mEstimate = distanceEstimateToGoal(out[0]->mPos);
        costs[0] = 1.0f;
        return 1;
    }
    bool isGoal(SearchNode& node) override { return node.mPos.x == mGoal.x; }
    void getStartNode(SearchNode& node) override { node.mPos = MapPos{}; }
    void getGoalNode(SearchNode& node) override { node.mPos = mGoal; }
};

TEST(Scheduler, FollowerTakesTheFinishedTaskPlaceAndTheEmptyTreeEndsTheRun)
{
    StepTimer timer;
    TraceScope trace;
    std::vector<std::string> log;
    Scheduler scheduler;
    LogTask first("First", log), second("Second", log);
    scheduler.scheduleRootTask(&first, 0.0);
    // Scheduled outside any execute, the second task hangs on the first as its follower. It is
    // printed without a time below, since it gets its turn only once the first has finished.
    scheduler.scheduleTask(&second, 0.0, false);
    EXPECT_EQ(first.mFollower, &second);

    scheduler.printTaskTree();
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"Task Task time 0.000000\n", "  Task First time 0.000000\n",
                                                     "  Task Second\n", "\n"}));
    trace.lines.clear();

    // The root is a leaf again once the last task has gone: it is executed
    // and the run stops there, now and in every later run.
    EXPECT_FALSE(scheduler.run());
    EXPECT_EQ(log, (std::vector<std::string>{"First", "First done", "Second", "Second done"}));
    EXPECT_EQ(trace.executed(), (std::vector<std::string>{"First", "Second", "Task"}));
    EXPECT_EQ(trace.lines.front(), "Scheduler RUN START at 0.000000\n");
    EXPECT_NE(trace.lines[1].find("Scheduler EXECUTE Task["), std::string::npos);
    EXPECT_NE(trace.lines[1].find("] First at 0.000000, priority 0\n"), std::string::npos);
    EXPECT_EQ(first.mScheduler, nullptr);
    trace.lines.clear();
    EXPECT_FALSE(scheduler.run());
    EXPECT_TRUE(trace.executed().empty());
}

TEST(Scheduler, PeriodMinusOneWaitsForTheNextRun)
{
    StepTimer timer;
    TraceScope trace;
    std::vector<std::string> log;
    Scheduler scheduler;
    LogTask task("Waiter", log);
    // The task asks again in its first two executions and not in the third. The clock stands
    // still, so only the period of -1 keeps it from being executed again within the same run.
    task.body = [](LogTask& t) {
        if (t.executions < 3)
            t.rescheduleThisTask(-1.0);
    };
    scheduler.scheduleRootTask(&task, 0.0);
    for (int run = 1; run <= 3; ++run) {
        EXPECT_EQ(scheduler.run(), run < 3); // the last run empties the tree
        EXPECT_EQ(task.executions, run);
    }
    EXPECT_EQ(log.back(), "Waiter done");
    EXPECT_EQ(task.mScheduler, nullptr);
}

TEST(Scheduler, DuePriorityZeroRunsPastTheBudgetPriorityOneWaitsForTime)
{
    StepTimer timer;
    TraceScope trace;
    std::vector<std::string> log;
    Scheduler scheduler;
    LogTask late("Late", log, 1), second("Second", log, 0), slow("Slow", log, 0);
    slow.body = [&](LogTask&) { timer.time += 1.0; }; // spends the whole budget
    // The root task scheduled last is executed first, so these calls are in reverse of the
    // expected order.
    scheduler.scheduleRootTask(&late, 0.0);
    scheduler.scheduleRootTask(&second, 0.0);
    scheduler.scheduleRootTask(&slow, 0.0);

    // After "Slow" the clock stands at 1.0 and the budget is gone. "Second" is due with priority 0
    // and still gets its turn, while "Late" with priority 1 stays in the tree, which is why the
    // run answers true.
    EXPECT_TRUE(scheduler.run());
    EXPECT_EQ(log, (std::vector<std::string>{"Slow", "Slow done", "Second", "Second done"}));
    EXPECT_EQ(trace.lines.back(), "Scheduler RUN END at 1.000000, total executed time 1.000000\n");
    log.clear();
    // The root, of priority 0, is the leaf only in the next run.
    EXPECT_TRUE(scheduler.run());
    EXPECT_EQ(log, (std::vector<std::string>{"Late", "Late done"}));
}

TEST(Scheduler, ChildrenKeepTheirParentUntilTheyFinish)
{
    StepTimer timer;
    TraceScope trace;
    std::vector<std::string> log;
    Scheduler scheduler;
    LogTask parent("Parent", log), child("Child", log), next("Next", log);
    // The first task scheduled during an execute becomes a child, the next
    // one follows it.
    parent.body = [&](LogTask& t) {
        t.scheduleTask(&child, 0.0, false);
        t.scheduleTask(&next, 0.0, false);
    };
    scheduler.scheduleRootTask(&parent, 0.0);
    EXPECT_FALSE(scheduler.run());
    // The parent is executed once, but its end is held back until the child and the child's
    // follower have both finished.
    EXPECT_EQ(log, (std::vector<std::string>{"Parent", "Child", "Child done", "Next", "Next done", "Parent done"}));
    EXPECT_EQ(parent.executions, 1);
}

TEST(Scheduler, RemovingATaskWithChildrenLeavesItsSubtreeIdle)
{
    StepTimer timer;
    TraceScope trace;
    std::vector<std::string> log;
    Scheduler scheduler;
    LogTask parent("Parent", log), child("Child", log), other("Other", log, 2);
    parent.body = [&](LogTask& t) {
        // The child's period of -1 puts it off to the next run, so parent and child are both still
        // in the tree when the first run returns.
        t.scheduleTask(&child, -1.0, true);
        t.rescheduleThisTask(0.0);
    };
    scheduler.scheduleRootTask(&other, 0.0);
    scheduler.scheduleRootTask(&parent, 0.0);
    EXPECT_TRUE(scheduler.run());
    ASSERT_EQ(parent.mChild, &child);
    log.clear();

    // Aborting the parent detaches its whole subtree: both tasks lose their scheduler, so a second
    // abort of either has nothing to leave and answers false.
    EXPECT_TRUE(parent.abort());
    EXPECT_EQ(parent.mScheduler, nullptr);
    EXPECT_EQ(child.mScheduler, nullptr);
    EXPECT_EQ(parent.mChild, nullptr);
    EXPECT_FALSE(parent.abort());
    EXPECT_FALSE(child.abort());
    EXPECT_EQ(scheduler.getRoot()->mChild, nullptr);
    // "Other" ran and finished in the first run; only the root is left.
    EXPECT_FALSE(scheduler.run());
    EXPECT_TRUE(log.empty());

    // A scheduled task that is destroyed leaves the tree.
    {
        LogTask gone("Gone", log);
        scheduler.scheduleRootTask(&gone, 0.0);
    }
    EXPECT_EQ(scheduler.getRoot()->mChild, nullptr);
}

TEST(Scheduler, SearchTasksReportFoundFailedAndEmptyPaths)
{
    StepTimer timer;
    TraceScope trace;
    struct Case {
        int goal, last, maximum, count;
    } cases[] = {
        {4, 10, 10, 5}, // x 0 to 4
        {4, 10, 3, 3},  // the points nearest the end dropped
        {4, 10, 0, 0},  // found, no room asked for
        {4, 3, 10, -1}, // the goal lies beyond the last node
    };
    for (const Case& c : cases) {
        Scheduler scheduler;
        LineType type(c.goal, c.last);
        MapPos out[10];
        int levels[10] = {};
        int count = 99;
        TaskAStarLocalSearch task;
        task.init(&type, out, c.maximum, &count, levels);
        EXPECT_STREQ(task.mName, "TaskAStarLocalSearch");
        EXPECT_EQ(task.mPriority, 2);
        scheduler.scheduleRootTask(&task, 0.0);
        // The clock does not move here, so the search uses up no budget and one run is enough to
        // finish it.
        EXPECT_TRUE(scheduler.run());
        EXPECT_EQ(count, c.count) << c.goal << " " << c.maximum;
        // A failed search leaves -1 in the count, and the loop then checks no positions.
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(out[i].x, i);
        EXPECT_EQ(task.mScheduler, nullptr);
        EXPECT_EQ(firstLocalTask, nullptr);
    }
}

TEST(Scheduler, TwoSearchesOnOneEngineTakeTurns)
{
    StepTimer timer;
    timer.step = 0.001; // every read of the clock costs a millisecond
    TraceScope trace;
    Scheduler scheduler;
    LineType longLine(40, 40), shortLine(3, 40);
    MapPos longPath[64], shortPath[64];
    int longCount = 99, shortCount = 99;
    TaskAStarStrategicSearch first, second;
    first.init(&longLine, longPath, 64, &longCount, nullptr);
    second.init(&shortLine, shortPath, 64, &shortCount, nullptr);
    scheduler.scheduleRootTask(&second, 0.0);
    // Scheduled last, the long search is executed first and takes the engine both tasks share.
    scheduler.scheduleRootTask(&first, 0.0);

    int runs = 0, longDone = 0, shortDone = 0;
    // The limit of 200 runs ends the test with a failure instead of a hang if a search does not
    // finish.
    while ((longCount == 99 || shortCount == 99) && runs < 200) {
        ++runs;
        scheduler.run();
        if (runs == 1) {
            EXPECT_EQ(firstStrategicTask, &first); // paused, still owns the engine
            EXPECT_EQ(first.mPriority, 1);
            EXPECT_EQ(shortCount, 99);
        }
        if (!longDone && longCount != 99)
            longDone = runs;
        if (!shortDone && shortCount != 99)
            shortDone = runs;
    }
    EXPECT_GT(longDone, 1); // spread over several runs
    // The short path needs only 4 nodes, yet it cannot overtake: the long search keeps the engine
    // through its pauses until it is done.
    EXPECT_LE(longDone, shortDone);
    EXPECT_EQ(longCount, 41);
    EXPECT_EQ(longPath[40].x, 40);
    EXPECT_EQ(shortCount, 4);
    EXPECT_EQ(shortPath[3].x, 3);
    EXPECT_EQ(firstStrategicTask, nullptr);
}

// Runs until the count is written, at most 500 runs.
int runUntil(Scheduler& scheduler, const int& count)
{
    // The search writes the count through the pointer given to its init, so the reference sees the
    // change between two runs.
    int runs = 0;
    while (count == 99 && runs < 500) {
        scheduler.run();
        ++runs;
    }
    return runs;
}

TEST(Scheduler, StrategicSearchLooksItsEndAreasUpFirst)
{
    StepTimer timer;
    timer.step = 0.0005;
    pathtest::Pyramid p;
    p.fill(0, 30, 40, 31); // block (0, 0): a wall leaves area 0 below, area 1 above
    p.fill(40, 0, 41, 64);
    p.build();
    StrategicMap& s = p.makeStrategic();
    s.update(MapPos{}, MapPos{});
    const int area = s.getStrategicCellInfoNo(MapPos{10, 0, 40});
    ASSERT_GE(area, 0);
    struct Case {
        MapPos goal;
        float goalRadius;
        int lookups;
    } cases[] = {
        {{200, 0, 200}, 10.0f, 2},  // start and goal looked up
        {{200, 0, 200}, 100.0f, 1}, // a goal radius above 64: area 0, no lookup
    };
    for (const Case& c : cases) {
        // A fresh scope for each case, so that the lookups counted below belong to this search
        // alone.
        TraceScope trace;
        Scheduler scheduler;
        MapPos out[32];
        int count = 99;
        p.vehicle.mStrategicSearchStagesTask.init(&p.vehicle, MapPos{10, 0, 40}, c.goal, c.goalRadius, out, 32,
                                                  &count, -1, -1);
        scheduler.scheduleRootTask(&p.vehicle.mStrategicSearchStagesTask, 0.0);
        runUntil(scheduler, count);
        ASSERT_GT(count, 1);
        EXPECT_EQ(out[0].x, s.getPosition(MapPos{}, area).x);
        // In a strategic position y holds the number of the area inside the block, not a height.
        EXPECT_EQ(out[0].y, area);
        // Blocks are 64 cells wide, so the goal's x of 200 lies in block 200 >> 6 = 3, and the
        // path has to end there.
        EXPECT_EQ(out[count - 1].x >> 6, 3);
        int lookups = 0;
        for (const std::string& line : trace.lines)
            lookups += line.find("TaskStrategicPlayerMapSearch") != std::string::npos;
        EXPECT_EQ(lookups, c.lookups);
        EXPECT_EQ(firstLocalTask, nullptr);
        EXPECT_EQ(firstStrategicTask, nullptr);
    }

    // A start in no area fails the search.
    TraceScope trace;
    Scheduler scheduler;
    int count = 99;
    // Cell (40, 10) lies on the second wall and so belongs to no area. No path is written on
    // failure, which lets the output be null with room for 0 positions.
    p.vehicle.mStrategicSearchStagesTask.init(&p.vehicle, MapPos{40, 0, 10}, MapPos{200, 0, 200}, 0.0f, nullptr, 0,
                                              &count, -1, -1);
    scheduler.scheduleRootTask(&p.vehicle.mStrategicSearchStagesTask, 0.0);
    runUntil(scheduler, count);
    EXPECT_EQ(count, -1);
}

TEST(Scheduler, PlayerMapSearchIsABoxSearchAroundTheGoal)
{
    StepTimer timer;
    timer.step = 0.0005;
    TraceScope trace;
    pathtest::Pyramid p;
    p.fill(0, 0, 256, 256);
    p.fill(8, 8, 24, 16, 0);
    p.build();
    // All is blocked except x 8 to 23, z 8 to 15. The first start shares that pocket with the
    // goal; the second stands in the blocked part, so its search fails.
    for (const auto& [start, found] : {std::pair{MapPos{9, 0, 9}, 1}, std::pair{MapPos{100, 0, 100}, -1}}) {
        Scheduler scheduler;
        MapPos out[8];
        int count = 99;
        p.vehicle.mPlayerMapSearchTask.init(&p.vehicle, start, MapPos{12, 0, 12}, 2.0f, out, 8, &count, nullptr);
        scheduler.scheduleRootTask(&p.vehicle.mPlayerMapSearchTask, 0.0);
        runUntil(scheduler, count);
        EXPECT_EQ(count, found);
    }
}

} // namespace
