#include "engine/BoneAnimation/AnimationState.h"

#include <cstdlib>

#include "engine/BoneAnimation/AnimationStateMachine.h"

namespace vorn::anim {

namespace {

RandomSource g_random = &std::rand;

// A bound of exactly -1 or 1 on the first condition means "no bound".
float widenBound(float bound)
{
    if (bound == -1.0f)
        return -999999.0f;
    if (bound == 1.0f)
        return 999999.0f;
    return bound;
}

// NaN fails both comparisons.
bool inRange(float value, float min, float max)
{
    return min <= value && value <= max;
}

// An index from 0 to count - 1 drawn from the source, whatever sign it gives.
int pick(int count)
{
    return static_cast<int>(static_cast<unsigned>(animationRand()) % static_cast<unsigned>(count));
}

} // namespace

void setRandomSource(RandomSource source)
{
    g_random = source ? source : &std::rand;
}

int animationRand()
{
    return g_random();
}

AnimationState::AnimationState(AnimationStateMachine& machine, const std::string& name, int index)
    : m_owner(machine), m_index(index), m_name(name)
{
}

int AnimationState::findState(const std::string& name) const
{
    return m_owner.findState(name, true);
}

bool AnimationState::addAnimation(const std::string& name, float speed, bool looping)
{
    if (m_animations.size() >= kMaxAnimations)
        return true;
    AnimationManager::LoadedAnimationInfo* loaded = m_owner.getAnimationManager().getAnimation(name);
    if (!loaded)
        return false;
    if ((m_removeMovement[0] || m_removeMovement[1] || m_removeMovement[2]) && loaded->animation)
        loaded->animation->removeAxisMovement(m_removeMovement[0], m_removeMovement[1], m_removeMovement[2]);
    m_animations.push_back(AnimationInfo{loaded, speed, looping});
    // A first-person animation given first leaves the third-person slot empty.
    if (m_animations.size() == 1 && name.find("1p") != std::string::npos) {
        m_animations.push_back(m_animations[0]);
        m_animations[0].animation = nullptr;
    }
    return true;
}

AnimationState::AnimationInfo* AnimationState::getAnimation(int slot)
{
    if (slot < 0 || slot >= static_cast<int>(m_animations.size()))
        return nullptr;
    return &m_animations[static_cast<std::size_t>(slot)];
}

void AnimationState::setAnimationInfo(int slot, float speed, bool looping)
{
    if (AnimationInfo* info = getAnimation(slot)) {
        info->speed = speed;
        info->looping = looping;
    }
}

void AnimationState::setAnimationGroup(const std::string& group)
{
    m_animationGroups.emplace(group, static_cast<int>(m_animations.size()));
}

void AnimationState::changeAnimationSpeed(float delta3p, float delta1p)
{
    if (AnimationInfo* info = getAnimation(0))
        info->speed += delta3p;
    if (AnimationInfo* info = getAnimation(1))
        info->speed += delta1p;
}

void AnimationState::removeXYZonAnimations(bool x, bool y, bool z)
{
    m_removeMovement = {x, y, z};
}

void AnimationState::addTransitionTwo(int input1, float min1, float max1, int input2, float min2, float max2,
                                      const std::string& target)
{
    TransitionInfo t;
    t.input1 = input1;
    t.min1 = widenBound(min1);
    t.max1 = widenBound(max1);
    t.input2 = input2;
    t.min2 = min2;
    t.max2 = max2;
    t.target = kUnresolvedState;
    t.targetName = target;
    m_transitions.push_back(std::move(t));
}

void AnimationState::addToLatestTransition(int input, float min, float max)
{
    if (m_transitions.empty())
        return;
    TransitionInfo& t = m_transitions.back();
    t.input2 = input;
    t.min2 = min;
    t.max2 = max;
}

void AnimationState::addTransitionWhenDone(const std::string& name)
{
    m_whenDoneName = name;
    m_whenDoneIndex = kUnresolvedState;
}

void AnimationState::addRandomTransition(const std::string& name)
{
    m_randomNames.push_back(name);
    m_randomIndexes.push_back(kUnresolvedState);
}

void AnimationState::setOtherState(int i, const std::string& name)
{
    // Two links only; another number would write past them.
    if (i != 0 && i != 1)
        return;
    m_otherNames[static_cast<std::size_t>(i)] = name;
    m_otherIndexes[static_cast<std::size_t>(i)] = kUnresolvedState;
}

int AnimationState::resolveOtherState(int i)
{
    int& index = m_otherIndexes[static_cast<std::size_t>(i)];
    index = findState(m_otherNames[static_cast<std::size_t>(i)]);
    if (index < 0)
        index = kNoState;
    return index;
}

const std::string& AnimationState::getOtherStateName(int i) const
{
    static const std::string none;
    return i == 0 || i == 1 ? m_otherNames[static_cast<std::size_t>(i)] : none;
}

AnimationState::CameraShakePhase* AnimationState::shakePhase(int phase)
{
    if (phase != 0 && phase != 1)
        return nullptr;
    CameraShakePhase& p = m_shake[static_cast<std::size_t>(phase)];
    p.enabled = true;
    return &p;
}

#define GAMEHOST_SHAKE_WAVE(Setter, field)                                                                   \
    void AnimationState::Setter(int phase, float amplitude, float frequency)                                \
    {                                                                                                        \
        if (CameraShakePhase* p = shakePhase(phase))                                                         \
            p->field = ShakeWave{amplitude, frequency};                                                      \
    }
GAMEHOST_SHAKE_WAVE(setCameraShakePitch, pitch)
GAMEHOST_SHAKE_WAVE(setCameraShakeYaw, yaw)
GAMEHOST_SHAKE_WAVE(setCameraShakeRoll, roll)
GAMEHOST_SHAKE_WAVE(setCameraShakeUpDown, upDown)
GAMEHOST_SHAKE_WAVE(setCameraShakeLeftRight, leftRight)
GAMEHOST_SHAKE_WAVE(setCameraShakeInOut, inOut)
#undef GAMEHOST_SHAKE_WAVE

void AnimationState::setCameraShakeFadeIn(int phase, float rate)
{
    if (CameraShakePhase* p = shakePhase(phase))
        p->fadeIn = rate;
}

void AnimationState::setCameraShakeFadeOut(int phase, float rate)
{
    if (CameraShakePhase* p = shakePhase(phase))
        p->fadeOut = rate;
}

void AnimationState::setCameraShakeMinFactor(int phase, float factor)
{
    if (CameraShakePhase* p = shakePhase(phase))
        p->minFactor = factor;
}

void AnimationState::copyStateData(const AnimationState& source)
{
    m_removeMovement = source.m_removeMovement;
    m_itemTransition = source.m_itemTransition;
    m_randomStart = source.m_randomStart;
    m_flags = source.m_flags;
    m_morphFactor = source.m_morphFactor;
    m_speeds = source.m_speeds;
    m_idles = source.m_idles;
    m_transitions = source.m_transitions;
    m_animationGroups = source.m_animationGroups;
    m_returnToIndex = source.m_returnToIndex;
    m_returnToName = source.m_returnToName;
    m_whenDoneIndex = source.m_whenDoneIndex;
    m_whenDoneName = source.m_whenDoneName;
    m_randomNames = source.m_randomNames;
    m_randomIndexes = source.m_randomIndexes;
    m_shake = source.m_shake;
    m_otherNames = source.m_otherNames;
    m_otherIndexes = source.m_otherIndexes;
    m_syncOtherState = source.m_syncOtherState;
}

int AnimationState::update(float frame, const std::string& itemName)
{
    if (m_whenDoneIndex == kUnresolvedState) {
        if (m_whenDoneName == kPoseStateName) {
            m_whenDoneIndex = kPoseState;
        } else {
            m_whenDoneIndex = findState(m_whenDoneName);
            if (m_whenDoneIndex < 0)
                m_whenDoneIndex = kNoState;
        }
    }
    if (m_whenDoneIndex >= 0)
        return frame > 1.0f || frame < 0.0f ? m_whenDoneIndex : -1;
    if (m_itemTransition) {
        const int index = findState(m_name + itemName);
        return index < 0 ? kNoState : index;
    }
    if (m_randomNames.empty())
        return -1;
    const std::size_t k = static_cast<std::size_t>(pick(static_cast<int>(m_randomNames.size())));
    if (m_randomIndexes[k] == kUnresolvedState)
        m_randomIndexes[k] = findState(m_randomNames[k]); // a miss stays -1 and is retried
    return m_randomIndexes[k];
}

int AnimationState::checkTransitions(float timer)
{
    if (m_returnToIndex == kUnresolvedState) {
        if (m_itemTransition || m_returnToName.empty())
            m_returnToIndex = m_index;
        else if (m_returnToName == kPoseStateName)
            m_returnToIndex = kPoseState;
        else
            m_returnToIndex = findState(m_returnToName);
        for (auto it = m_idles.begin(); it != m_idles.end();) {
            if (it->index == kUnresolvedState)
                it->index = findState(it->name);
            it = it->index < 0 ? m_idles.erase(it) : it + 1;
        }
    }
    if (timer < 0.0f && m_returnToIndex == m_index && !m_idles.empty())
        return m_idles[static_cast<std::size_t>(pick(static_cast<int>(m_idles.size())))].index;
    return m_returnToIndex;
}

int AnimationState::checkTransitions(const mox2::io::PlayerInput& input, float& speed0, float& speed1,
                                     float& speed2, float timer)
{
    speed0 = m_speeds[0];
    speed1 = m_speeds[1];
    speed2 = m_speeds[2];
    const int automatic = checkTransitions(timer);
    for (TransitionInfo& t : m_transitions) {
        if (t.target == kNoState)
            continue;
        if (t.target == kUnresolvedState) {
            const int index = findState(t.targetName);
            if (index < 0) {
                t.target = kNoState;
                continue;
            }
            t.target = index;
            t.targetName.clear();
        }
        // Inputs outside 0..54, and inputs the record does not carry, read 0.
        if (t.input1 == -1 || !inRange(input.value(t.input1), t.min1, t.max1))
            continue;
        if (t.input2 != -1 && !inRange(input.value(t.input2), t.min2, t.max2))
            continue;
        return t.target;
    }
    return automatic;
}

bool AnimationState::hasInputTransition(int input) const
{
    for (const TransitionInfo& t : m_transitions)
        if (t.input1 == input || (t.input2 == input && t.input1 != -1))
            return true;
    return false;
}

} // namespace vorn::anim
