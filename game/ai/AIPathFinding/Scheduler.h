#pragma once
// A cooperative, time-budgeted scheduler of path-finding work. Tasks form a
// tree below a root; each run executes the due leaves in order of priority
// (0 first) and time until the frame budget is spent: due priority-0 tasks
// run past the budget, priorities 1 and 2 only while time is left. A task
// that has not finished asks to be run again; a finished task leaves the
// tree and its follower takes its place, which is how a sequence advances.
// The clock is the AI timer's update time, the clock of every search budget.

namespace vorn::qz::ai {

class AStar;
class AStarType;
class Scheduler;
struct MapPos;

class Task {
public:
    Task() = default;
    virtual ~Task();
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;

    virtual void execute() {}
    // Called once after the task has finished and left the tree.
    virtual void done() {}
    virtual bool abort();

    bool scheduleTask(Task* task, double period, bool asChild);
    // Period -1 skips the task for the rest of the current run.
    void rescheduleThisTask(double period);

    double mNextTime = 0.0;
    const char* mName = "Task";
    Scheduler* mScheduler = nullptr;
    Task* mFollower = nullptr;
    Task* mSibling = nullptr;
    Task* mChild = nullptr;
    double mPeriod = 0.0;
    bool mWaiting = false;
    bool mRunning = false;
    int mPriority = 0;
};

class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // One run; false when the root itself was the finished leaf.
    bool run();
    bool scheduleTask(Task* task, double period, bool asChild);
    bool scheduleRootTask(Task* task, double period);
    // The due leaf of this priority with the earliest next time.
    Task* peekFirstTask(bool clearWaiting, int priority);
    // A task with children leaves with its subtree, which stays idle.
    bool removeTask(Task* task);
    double getFrameTimeLeft() const;
    void printTaskTree() const;

    Task* getRoot() const { return mRoot; }

    Task* mRoot;
    double mRunStart = 0.0;
    double mFrameBudget = 0.01;
    Task* mCurrent = nullptr;
    Task* mLast = nullptr;

private:
    void insertTask(Task* task, bool asChild);
    Task* peek(Task* task, bool clearWaiting, int priority, double& best);
    bool removeBelow(Task* parent, Task* task);
    // Out of the tree and idle, with its children and their followers.
    void release(Task* task);
    void detach(Task* task);
    void printChildren(const Task* parent, int depth) const;
};

// A search on one of the two static engines, which serve one task at a
// time: a task finding its engine owned by another asks again.
class TaskAStarSearch : public Task {
public:
    ~TaskAStarSearch() override;
    void init(AStarType* type, MapPos* output, int maximum, int* countOut, int* levels);
    void execute() override;

    AStarType* mType = nullptr;
    MapPos* mOutput = nullptr;
    int mMaximum = 0;
    int* mCountOut = nullptr;
    int* mLevels = nullptr;
    bool mResume = false;

protected:
    TaskAStarSearch(AStar& engine, Task*& owner, const char* name) : m_engine(engine), m_owner(owner), m_name(name) {}

private:
    AStar& m_engine;
    Task*& m_owner;
    const char* m_name;
};

// The owners of AStar::Local and AStar::Strategic; null when free.
extern Task* firstLocalTask;
extern Task* firstStrategicTask;

class TaskAStarLocalSearch : public TaskAStarSearch {
public:
    TaskAStarLocalSearch();
};

class TaskAStarStrategicSearch : public TaskAStarSearch {
public:
    TaskAStarStrategicSearch();
};

} // namespace vorn::qz::ai
