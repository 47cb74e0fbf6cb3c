#pragma once
// The statements of an AI script that act on bots: a standard command hands
// each of its bots an order to follow one behaviour (Avoid, Change, Fire,
// Idle, MedicSupport, Scout, TakeCover), a move command also gives each bot
// a waypoint list to follow an object, move through positions or patrol
// them. A command completes at every execution; it keeps no state between
// executions but its weight arrays.
//
// Bots keep the weights of an order they take by pointer, so every array a
// command hands out is its own, made once and reused while it lives. Both
// arrays hold one entry per bot behaviour as the AI settings count them when
// the command is made.

#include <list>
#include <memory>
#include <string>

#include "game/ai/AI/script/AIScript.h"

namespace vorn::qz::ai {

class SCStandard : public IAIScriptCommand {
public:
    // Null while the AI settings count no behaviours or no behaviour has
    // that name.
    static std::unique_ptr<SCStandard> create(const std::string& name);

    ScriptCommandType getType() const override { return m_commandType; }
    void execute(bool& finished, bool& yield, bool& success, float time, int& childIndex,
                 std::string& message) override;

    const std::string& getName() const { return m_name; }

protected:
    // Without weights, and so not to be run, when create would refuse.
    explicit SCStandard(const std::string& name);

private:
    std::string m_name;
    ScriptCommandType m_commandType;
};

class SCMove : public IAIScriptCommand {
public:
    // Null for a type other than Follow, MoveTo and Patrol, while the AI
    // settings count no behaviours, or while "MoveTo" or "Move" is no
    // behaviour name.
    static std::unique_ptr<SCMove> create(SCMoveType type);

    ScriptCommandType getType() const override { return SCTMove; }
    bool isCloseable() const override;
    bool isClosed() const override;
    void execute(bool& finished, bool& yield, bool& success, float time, int& childIndex,
                 std::string& message) override;

    // The variables belong to the script.
    void addWaypoint(AIScriptVariable<mox2::Vec3>* variable);
    // The active script's Vec3 variable of that name; false, nothing added,
    // when there is none.
    bool addWaypoint(const std::string& name);
    // The waypoint radius handed to the lists; any value is taken.
    void setMinDistance(float distance) { m_minDistance = distance; }

    float getMinDistance() const { return m_minDistance; }
    SCMoveType getMoveType() const { return m_moveType; }
    // The weights the bots are ordered with: 1 / weight for every behaviour
    // but "Move", which gets the weight.
    const float* getMoveWeights() const { return m_moveWeights.get(); }

protected:
    // Without weights, and so not to be run, when create would refuse.
    explicit SCMove(SCMoveType type);

private:
    float m_minDistance = 0.0f;
    SCMoveType m_moveType;
    std::list<AIScriptVariable<mox2::Vec3>*> m_waypoints;
    int m_nBehaviours = 0;
    int m_moveId = 0;
    std::unique_ptr<float[]> m_moveWeights;
};

} // namespace vorn::qz::ai
