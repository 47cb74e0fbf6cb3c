#pragma once
// A bot's planned paths, its remembered obstacles and its obstruction
// counts. A path fills in two stages: a strategic search over the area
// waypoints, then local legs of fine positions, one waypoint at a time; the
// search appends to the queue of the stage the path is in.

#include <deque>
#include <vector>

#include "game/ai/AIBase/AITypes.h"
#include "game/ai/AIBase/interfaces/IPathBuffer.h"
#include "game/ai/AIBase/geometry/Pos2.h"
#include "game/ai/AIBot/BotMain.h"
#include "game/ai/AIKnowledge/ClassPool.h"

namespace vorn::qz::ai {

class BotMain::Path : public IPathBuffer {
public:
    enum State : int {
        Strategic = 0, // strategic search pending or running
        Local = 1,     // local search pending or running
        Complete = 2,  // only following remains
        None = 3,
    };
    enum Flag : unsigned {
        Stuck = 1u,
        SavedWaypoint = 2u, // m_savedWaypoint holds a waypoint
        Replan = 4u,        // the avoidance asks for a new start
    };

    void push_back(const MapPos& position) override;
    // Puts the last reached waypoint back ahead, so that a new start plans
    // its leg again.
    void restoreLastState();
    // Both queues empty, no path.
    void clear();

    int m_stepResult = 0; // 0 nothing, 1 reached the front, 2 passed it
    int m_targetIndex = 0;
    int m_state = None;
    MapPos m_goal;
    MapPos m_start; // encoded: y holds the area
    MapPos m_goalEncoded;
    MapPos m_lastPassed;
    mox2::Pos2 m_desiredGoal;
    double m_budget = 0.0;
    MapPos m_savedWaypoint;
    float m_goalRadius = 0.0f;
    float m_legRadius = 0.0f;
    MapPos m_legGoal;
    std::deque<MapPos> m_strategicPath;
    std::deque<MapPos> m_localPath;
    unsigned m_flags = 0;
};

struct BotMain::PotentialObstacle {
    AI_POOLED_CLASS;

    float m_time = 0.0f;
    float m_radius = 0.0f;
    mox2::Vec3 m_centre;
    float m_subSphereRadius = 0.0f;
    std::vector<mox2::Pos2> m_subSpheres;
};

struct BotMain::ObstructionDetection {
    // Counts while the bot lingers within its removal distance of the goal,
    // slow or not turning; anything else starts both counts again.
    void update(BotMain* bot, float distSq);

    unsigned m_recentCount = 0;
    unsigned m_totalCount = 0;
};

} // namespace vorn::qz::ai
