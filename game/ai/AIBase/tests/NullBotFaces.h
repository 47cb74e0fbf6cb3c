/*
 * Supplies six bot interfaces in one object, so that a bot double can hand out the same instance
 * for each of them. Methods that return references answer with members, which keeps the references
 * valid for as long as this object lives. The input record and the fire correction are returned
 * writable, and what a caller stores there stays until it is overwritten. The class is final, so a
 * test needing another answer has to supply another implementation of that interface.
 */
#pragma once
// The faces beyond Bot for a bot double: every one answers its empty value
// and keeps nothing but the input record and the fire correction a caller
// writes into.

#include <map>

#include "game/ai/AIBase/botfaces/BotDecisionState.h"
#include "game/ai/AIBase/botfaces/BotEquipment.h"
#include "game/ai/AIBase/botfaces/BotFiring.h"
#include "game/ai/AIBase/botfaces/BotInput.h"
#include "game/ai/AIBase/botfaces/BotPathState.h"
#include "game/ai/AIBase/botfaces/BotSensing.h"

namespace vorn::qz::ai::test {

class NullBotFaces final : public BotInput,
                           public BotPathState,
                           public BotSensing,
                           public BotFiring,
                           public BotEquipment,
                           public BotDecisionState {
public:
    mox2::io::PlayerInput& getInput() override { return m_input; }
    // Does not touch m_input, so controls written through getInput are still set after this call.
    void resetAllControls(bool, bool, bool) override {}

    // Sets done to false on each call, so a caller that loops until the heading is done will not
    // finish with this double.
    const MapPos& getFirstHeading(const mox2::Vec3&, bool& done) override
    {
        done = false;
        return m_heading;
    }
    // Only done is written; the position and the other flag keep the values the caller gave them.
    const MapPos& getSecondHeading(const mox2::Vec3&, const mox2::Pos2&, mox2::Pos2&, bool&, bool& done) override
    {
        done = false;
        return m_heading;
    }

    float getSensingQuadInertia(unsigned) const override { return 0.0f; }
    void resetSensingQuadInertia(unsigned) override {}
    float getInvAttention() const override { return 0.0f; }
    void setInvAttention(float) override {}
    // The float output is not written, so it means nothing after the false answer.
    bool isAttacking(AIHandle, float&) const override { return false; }
    const std::map<AIHandle, FireObject*>& getAttackers() const override { return m_attackers; }

    FireCorrectionData& getFireCorrectionData() override { return m_correction; }
    float getLastFiringTime() const override { return 0.0f; }
    float getHadPrecisionTimeStamp() const override { return 0.0f; }
    void setHadPrecisionTimeStamp(float) override {}
    int getHarmlessThrsh() const override { return 0; }
    // Clears fired whatever the caller had in it, and returns the same stored target for any
    // arguments.
    const mox2::Vec3& event_firing(bool& fired, int, const mox2::Vec3&) override
    {
        fired = false;
        return m_target;
    }
    void event_shotTimeOut(int) override {}

    PlanInterpreter* getPlanInterpreter() const override { return nullptr; }
    AILandingZone* getLandingZone() const override { return nullptr; }
    void setUpdateCurrentEquipment() override {}

    UrgencyGenerator** getBehaviourUrgencyGenerators() const override { return nullptr; }
    float* getCurrentBehaviourMods() const override { return nullptr; }
    BotBehaviour* getActiveBehaviour() const override { return nullptr; }

private:
    mox2::io::PlayerInput m_input;
    MapPos m_heading;
    // Stays empty, since the map is handed out only as const and no method here adds to it.
    std::map<AIHandle, FireObject*> m_attackers;
    FireCorrectionData m_correction;
    mox2::Vec3 m_target;
};

} // namespace vorn::qz::ai::test
