/*
 * Runs a tree of tasks in slices of a frame budget and holds the search tasks that use it. Tasks
 * scheduled during execute hang below the running task or chain behind the one scheduled before;
 * run picks leaves through peek, and removeTask moves followers up as tasks finish. A parent
 * therefore finishes after its children. The scheduler owns only its root and never deletes the
 * other tasks.
 */
#include "game/ai/AIPathFinding/Scheduler.h"

#include <cstdio>
#include <string>

#include "core/diagnostics/Debug.h"
#include "game/ai/AIBase/interfaces/IAITimer.h"
#include "game/ai/AIPathFinding/AStar.h"

namespace vorn::qz::ai {

Task* firstLocalTask = nullptr;
Task* firstStrategicTask = nullptr;

namespace {

// With no timer the time stays 0, so a positive budget never runs out.
double clock() { return IAITimer::instance ? IAITimer::instance->getUpdateTime() : 0.0; }

template <typename... Args>
void trace(const char* format, Args... args)
{
    char line[256];
    if constexpr (sizeof...(Args) == 0)
        std::snprintf(line, sizeof line, "%s", format);
    else
        std::snprintf(line, sizeof line, format, args...);
    mox2::Debug(mox2::DT_Debug, __FILE__, __LINE__, "") << line;
}

void setPeriod(Task* task, double period)
{
    if (period == -1.0) {
        task->mWaiting = true;
        task->mPeriod = 0.0;
    } else {
        task->mPeriod = period;
        task->mWaiting = false;
    }
}

} // namespace

Task::~Task()
{
    if (mScheduler)
        mScheduler->removeTask(this);
}

bool Task::abort() { return mScheduler ? mScheduler->removeTask(this) : false; }

bool Task::scheduleTask(Task* task, double period, bool asChild)
{
    return mScheduler ? mScheduler->scheduleTask(task, period, asChild) : false;
}

void Task::rescheduleThisTask(double period)
{
    setPeriod(this, period);
    mRunning = false;
}

Scheduler::Scheduler() : mRoot(new Task)
{
    mRoot->mScheduler = this;
}

Scheduler::~Scheduler()
{
    // Tasks still in the tree outlive the scheduler as idle tasks.
    while (Task* child = mRoot->mChild) {
        mRoot->mChild = child->mSibling;
        detach(child);
    }
    // Cleared first, or ~Task would call removeTask on a scheduler that is being destroyed.
    mRoot->mScheduler = nullptr;
    delete mRoot;
}

// The links are wiped, so task must not be in a tree already. Only a child gets its next time
// here; a follower gets it when it moves up in removeBelow.
void Scheduler::insertTask(Task* task, bool asChild)
{
    task->mFollower = task->mSibling = task->mChild = nullptr;
    if (asChild) {
        task->mSibling = mCurrent->mChild;
        mCurrent->mChild = task;
        task->mNextTime = task->mPeriod + mCurrent->mNextTime;
    } else {
        mLast->mFollower = task;
    }
}

bool Scheduler::scheduleTask(Task* task, double period, bool asChild)
{
    setPeriod(task, period);
    task->mScheduler = this;
    task->mRunning = false;
    if (!mCurrent)
        mCurrent = mRoot;
    // run clears mLast before each execute, so the first task scheduled there becomes a child even
    // when asChild is false, and later ones can follow it.
    insertTask(task, asChild || !mLast);
    mLast = task;
    return true;
}

bool Scheduler::scheduleRootTask(Task* task, double period)
{
    mCurrent = mRoot;
    return scheduleTask(task, period, true);
}

// A task with children is never picked itself. best is shared by the whole walk and only falls, so
// the last candidate found is the earliest, and of equal times the first one met wins.
Task* Scheduler::peek(Task* task, bool clearWaiting, int priority, double& best)
{
    if (task->mChild) {
        Task* found = nullptr;
        for (Task* child = task->mChild; child; child = child->mSibling)
            if (Task* candidate = peek(child, clearWaiting, priority, best))
                found = candidate;
        return found;
    }
    if (clearWaiting)
        task->mWaiting = false;
    if (task->mNextTime < best && !task->mWaiting && task->mPriority == priority) {
        best = task->mNextTime;
        return task;
    }
    return nullptr;
}

Task* Scheduler::peekFirstTask(bool clearWaiting, int priority)
{
    double best = 1e100;
    return peek(mRoot, clearWaiting, priority, best);
}

bool Scheduler::run()
{
    const double now = clock();
    mRunStart = now;
    const double deadline = now + mFrameBudget;
    trace("Scheduler RUN START at %f\n", now);
    int priority = 0;
    bool clearWaiting = true;
    // Priority only rises within a run, so a priority-0 task scheduled by one of priority 1 or 2
    // waits for the next run.
    while (priority <= 2) {
        Task* task = peekFirstTask(clearWaiting, priority);
        if (!task || !(task->mNextTime < deadline) || !(priority == 0 || clock() < deadline)) {
            ++priority;
            continue;
        }
        clearWaiting = false;
        // Below the root, a task still marked as running has executed before and waited for its
        // children; now that they are gone it goes straight on to finish.
        if (!task->mRunning) {
            mCurrent = task;
            mLast = nullptr;
            task->mRunning = true;
            trace("Scheduler EXECUTE Task[%p] %s at %f, priority %d\n", static_cast<void*>(task), task->mName, clock(),
                  priority);
            // The task is read again afterwards, so execute must not delete it; done, the last use
            // below, may.
            task->execute();
        }
        if (task->mWaiting)
            task->mRunning = false;
        if (task->mChild || !task->mRunning) {
            // Counted from the run's start: a period below mFrameBudget makes the task due again
            // in this same run, so a priority-0 task that keeps rescheduling itself needs at least
            // that period, or -1, for the loop to end.
            task->mNextTime = task->mPeriod + mRunStart;
        } else {
            if (task == mRoot)
                return false;
            removeTask(task);
            task->done();
        }
    }
    const double end = clock();
    trace("Scheduler RUN END at %f, total executed time %f\n", end, end - mRunStart);
    return true;
}

void Scheduler::release(Task* task)
{
    while (Task* child = task->mChild) {
        task->mChild = child->mSibling;
        detach(child);
    }
    if (mCurrent == task)
        mCurrent = mRoot;
    if (mLast == task)
        mLast = nullptr;
    // With mScheduler null, a later ~Task does not call back into the scheduler.
    task->mScheduler = nullptr;
    task->mFollower = task->mSibling = nullptr;
}

void Scheduler::detach(Task* task)
{
    while (task) {
        Task* follower = task->mFollower;
        release(task);
        task = follower;
    }
}

bool Scheduler::removeBelow(Task* parent, Task* task)
{
    Task* previous = nullptr;
    for (Task* child = parent->mChild; child; previous = child, child = child->mSibling) {
        if (child != task) {
            if (removeBelow(child, task))
                return true;
            continue;
        }
        // The follower takes over the place among the siblings and counts its period from the
        // removed task's time: 10.0 and a period of 0.5 give 10.5.
        if (Task* follower = task->mFollower) {
            (previous ? previous->mSibling : parent->mChild) = follower;
            follower->mSibling = task->mSibling;
            follower->mNextTime = follower->mPeriod + task->mNextTime;
        } else if (previous) {
            previous->mSibling = task->mSibling;
            previous->mNextTime = task->mNextTime;
        } else {
            parent->mChild = task->mSibling;
            parent->mNextTime = task->mNextTime;
        }
        release(task);
        return true;
    }
    return false;
}

bool Scheduler::removeTask(Task* task) { return task && removeBelow(mRoot, task); }

double Scheduler::getFrameTimeLeft() const { return mRunStart + mFrameBudget - clock(); }

void Scheduler::printChildren(const Task* parent, int depth) const
{
    for (const Task* child = parent->mChild; child; child = child->mSibling) {
        const std::string indent(static_cast<std::size_t>(2 * depth), ' ');
        // Followers are listed without a time, as theirs is set when they move up.
        for (const Task* t = child; t; t = t->mFollower) {
            if (t == child)
                trace("%sTask %s time %f\n", indent.c_str(), t->mName, t->mNextTime);
            else
                trace("%sTask %s\n", indent.c_str(), t->mName);
            printChildren(t, depth + 2);
        }
        trace("\n");
    }
}

void Scheduler::printTaskTree() const
{
    trace("Task %s time %f\n", mRoot->mName, mRoot->mNextTime);
    printChildren(mRoot, 1);
}

// A task destroyed in mid-search gives its engine back, or other tasks would wait for it without
// end.
TaskAStarSearch::~TaskAStarSearch()
{
    if (m_owner == this)
        m_owner = nullptr;
}

void TaskAStarSearch::init(AStarType* type, MapPos* output, int maximum, int* countOut, int* levels)
{
    mName = m_name;
    mType = type;
    mOutput = output;
    mMaximum = maximum;
    mCountOut = countOut;
    mLevels = levels;
    // A new search starts at 2 and moves to 1 once paused, so a started search, which holds the
    // engine, goes ahead of new ones.
    mPriority = 2;
    mResume = false;
}

void TaskAStarSearch::execute()
{
    const double budget = mScheduler ? mScheduler->getFrameTimeLeft() : 0.0;
    if (!m_owner || m_owner == this) {
        m_owner = this;
        bool paused = false;
        const bool found = m_engine.performSearch(mType, mResume, paused, budget);
        mResume = paused;
        if (!paused) {
            // The count is -1 for no path, 0 when one was found but mMaximum leaves no room,
            // otherwise what makePath returns.
            const int count = !found ? -1 : mMaximum < 1 ? 0 : m_engine.makePath(mOutput, mMaximum, mLevels);
            if (mCountOut)
                *mCountOut = count;
            // Returning without rescheduling leaves mRunning set, which run takes as finished.
            m_owner = nullptr;
            return;
        }
        mPriority = 1;
    }
    rescheduleThisTask(0);
}

TaskAStarLocalSearch::TaskAStarLocalSearch() : TaskAStarSearch(AStar::Local, firstLocalTask, "TaskAStarLocalSearch") {}

TaskAStarStrategicSearch::TaskAStarStrategicSearch()
    : TaskAStarSearch(AStar::Strategic, firstStrategicTask, "TaskAStarStrategicSearch")
{
}

} // namespace vorn::qz::ai
