/*
 * Decides which pose a soldier takes and sets up the state that moves and pose actions start from.
 * The pose component picks a pose from fire strength, control value and water depth, then holds it
 * for a set time. The move constructors draw random values first and pass them to that component,
 * which draws once more to spread its threshold. The pose action reuses the component and adds a
 * run and a break condition, both of which it owns.
 */
#include "game/ai/AIBotActionPlan/actions/BAPMoveActions.h"

#include <algorithm>
#include <cmath>

#include "core/math/Random.h"
#include "game/ai/AIBase/CodeCheckpoints.h"
#include "game/ai/AIBase/interfaces/IAIMain.h"
#include "game/ai/AIKnowledge/IAIEnvironment.h"
#include "io/input/PlayerInput.h"

namespace vorn::qz::ai {

namespace io = mox2::io;

AI_POOLED_CLASS_DEFINE(BAPASoldierPose, s_soldierPosePool, 10)

namespace {

// Without a main instance the value is 1, which makes incomingFirePose choose crouching.
float aiRandomValue() { return IAIMain::instance ? IAIMain::instance->getAIRandomValue() : 1.0f; }

// The comparison is strict, so exactly 0.3f means lying.
SoldierPose incomingFirePose(float value) { return value > 0.3f ? SPCrouching : SPLying; }

} // namespace

bool placeholderStep(const char* label, int line, bool& success, bool& finished)
{
    checkpointPassed(label, line);
    success = false;
    finished = true;
    return false;
}

void normalizeHeading(mox2::Vec3& v, float zeroBelow)
{
    const float squared = v.x * v.x + v.y * v.y + v.z * v.z;
    // Tested first so that a vector already at unit length keeps its exact components instead of
    // picking up rounding from another division.
    if (std::fabs(squared - 1.0f) < kUnitTolerance)
        return;
    // zeroBelow is compared with the squared length: 0.01 zeroes vectors shorter than 0.1. It must
    // be above zero to catch a zero vector, which would otherwise reach the division.
    if (squared < zeroBelow) {
        v = mox2::Vec3();
        return;
    }
    // For example (3, 0, 4) has squared length 25 and length 5, and becomes (0.6, 0, 0.8).
    const float length = std::sqrt(squared);
    v = mox2::Vec3(v.x / length, v.y / length, v.z / length);
}

// ------------------------------------------------------------ Soldier pose

BAPAComponentSoldierPose::BAPAComponentSoldierPose(SoldierPose normal, SoldierPose incomingFire,
                                                   float fireObjectsThreshold, SoldierPose danger,
                                                   float controlThreshold, float timeDuration)
    : m_normalPose(normal), m_incomingFirePose(incomingFire), m_dangerPose(danger), m_currentPose(normal),
      m_controlThreshold(std::clamp(controlThreshold, -1.0f, 1.0f)), m_timeDuration(timeDuration)
{
    // Each construction takes one draw from the shared generator. A given threshold of 2 with r at
    // 0.5 becomes 2 + 15 * 2 * 0.5 = 17.
    const float r = mox2::uniformFromRaw(mox2::Rand.getRaw());
    m_fireObjectsThreshold = fireObjectsThreshold + 15.0f * fireObjectsThreshold * r;
}

SoldierPose BAPAComponentSoldierPose::computeCurrentPose(float attackerStrength, float control, float gameTime,
                                                         const mox2::Vec3& position)
{
    // With a duration of 5 and a decision at 100, the pose holds at 104 and is decided again at
    // 105. Values changed through the setters also wait for that next decision.
    if (m_timeDuration > gameTime - m_lastDecisionTime)
        return m_currentPose;
    m_lastDecisionTime = gameTime;
    // Fire outranks low control, and both tests are strict, so a value equal to its threshold does
    // not trigger the pose.
    if (attackerStrength > m_fireObjectsThreshold)
        m_currentPose = m_incomingFirePose;
    else if (m_controlThreshold > control)
        m_currentPose = m_dangerPose;
    else
        m_currentPose = m_normalPose;
    // Water comes last because it overrides the choice above. With ground at 9.8 and water at 10
    // the depth is 0.2, so lying becomes crouching; with ground at 9.5 it is 0.5 and the soldier
    // stands. The result is stored, so it also lasts for the whole duration.
    if (IAIEnvironment* env = IAIEnvironment::instance) {
        const float depth = env->getWaterLevel(position.x, position.z) - env->getHeight(position.x, position.z);
        if (depth > 0.4f) {
            m_currentPose = SPStanding;
            return SPStanding;
        }
        if (depth > 0.0f && m_currentPose == SPLying)
            m_currentPose = SPCrouching;
    }
    return m_currentPose;
}

// ------------------------------------------------------------------- Moves

BAPAMoveTo::BAPAMoveTo() : BAPAMoveTo([] {
    // Separate statements fix the order of the two draws; as plain function arguments their order
    // would be unspecified.
    const float a = aiRandomValue();
    const SoldierPose pose = incomingFirePose(aiRandomValue());
    // With a at 0.5 the threshold is 7.5, which the component then spreads further.
    return PoseDraw{13.0f * a + 1.0f, pose};
}())
{
}

BAPAMoveTo::BAPAMoveTo(PoseDraw draw)
    : BAPAction(0, 0), BAPAComponentSoldierPose(SPStanding, draw.incomingFire, draw.threshold, SPCrouching, 0.0f,
                                                10.0f)
{
}

// Until this runs, the control mask and behaviour id are the zeros given at construction. The
// stuck-recovery status and the pose values are left as they are.
void BAPAMoveTo::setMove(const mox2::Vec3& goal, float maxSpeed, float maxArriveSpeed, BAPCondition* breakCondition,
                         std::uint64_t controls, int behaviourId)
{
    m_coordinate = goal;
    m_maxSpeed = maxSpeed;
    m_maxArriveSpeed = maxArriveSpeed;
    m_breakCondition = breakCondition;
    adopt(m_breakCondition, this);
    m_controls = controls;
    m_behaviourId = behaviourId;
}

// The AI random value is drawn while the argument is evaluated, so before the component's own
// draw.
BAPAMoveToDirection::BAPAMoveToDirection() : BAPAMoveToDirection(incomingFirePose(aiRandomValue())) {}

BAPAMoveToDirection::BAPAMoveToDirection(SoldierPose incomingFire)
    : BAPAction(0, 0), BAPAComponentSoldierPose(SPStanding, incomingFire, 1.0f, SPCrouching, 0.0f, 5.0f)
{
}

BAPAMoveToDirection::~BAPAMoveToDirection()
{
    delete m_breakCondition;
    delete m_headingCondition;
}

// ------------------------------------------------------------- Pose action

const std::uint64_t BAPASoldierPose::kPoseInputs = std::uint64_t{1} << io::PILie | std::uint64_t{1} << io::PICrouch;

// With the same pose in all three slots the thresholds cannot change the outcome, so only water
// can.
BAPASoldierPose::BAPASoldierPose(SoldierPose pose, BAPCondition* run, int behaviourId)
    : BAPASoldierPose(pose, pose, 2, pose, 0.0f, run, nullptr, behaviourId)
{
}

BAPASoldierPose::BAPASoldierPose(SoldierPose pose, BAPCondition* run, BAPCondition* breakCondition,
                                 int behaviourId)
    : BAPASoldierPose(pose, pose, 2, pose, 0.0f, run, breakCondition, behaviourId)
{
}

// The two conditions must be different objects, since the destructor deletes each of them.
BAPASoldierPose::BAPASoldierPose(SoldierPose normal, SoldierPose incomingFire, int fireObjectsThreshold,
                                 SoldierPose danger, float controlThreshold, BAPCondition* run,
                                 BAPCondition* breakCondition, int behaviourId)
    : BAPAction(kPoseInputs, behaviourId),
      BAPAComponentSoldierPose(normal, incomingFire, static_cast<float>(fireObjectsThreshold), danger,
                               controlThreshold, 5.0f),
      m_runCondition(run), m_breakCondition(breakCondition)
{
    adopt(m_runCondition, this);
    adopt(m_breakCondition, this);
}

BAPASoldierPose::~BAPASoldierPose()
{
    delete m_runCondition;
    delete m_breakCondition;
}

// The interpreter's pose entry asks the bot for the pose.
bool BAPASoldierPose::execute(Bot*, bool& success, bool& finished)
{
    return placeholderStep("AIBotActionPlan/BAPASoldierPose", __LINE__, success, finished);
}

} // namespace vorn::qz::ai
