/*
 * Follows one object through the shared state table by state numbers, slots and frames.
 * setCurrentState only records a switch; the next updateState sees that m_enteredState differs
 * from m_currentState and does the entry work, such as choosing slot and start frame. On later
 * calls it advances the frame and the blend weight, which updateAnimations applies to a skeleton.
 * The checkTransitions methods switch states by input or by the automatic rules. The camera shake
 * has its own clock and phase, advanced by getCameraShakeTransform.
 */
#include "engine/BoneAnimation/AnimationStateMachineInstance.h"

#include <algorithm>
#include <cmath>

#include "engine/BoneAnimation/AnimationStateMachine.h"
#include "engine/BoneAnimation/BoneAnimation.h"

namespace vorn::anim {

namespace {

// Asked for anew on each use: init deletes the machine, so a kept pointer would dangle.
AnimationStateMachine* machine()
{
    return AnimationStateMachine::getActiveAnimationStateMachine();
}

BoneAnimation* boneData(const AnimationState::AnimationInfo* slot)
{
    return slot && slot->animation ? slot->animation->animation : nullptr;
}

void play(const AnimationState::AnimationInfo& slot, Skeleton& skeleton, float frame, float weight, int boneLimit)
{
    if (BoneAnimation* animation = boneData(&slot)) {
        // The flag sits in the loaded animation but is chosen by the slot, so it is set before
        // each use; otherwise another slot's setting could still hold.
        animation->looping = slot.looping;
        animation->applyOnSkeleton(skeleton, frame, weight, boneLimit);
    }
}

// Degrees to radians, as the shake has always converted them, kept finite.
float shakeRadians(float degrees)
{
    return std::clamp(degrees * 0.017453292f, -1000.0f, 1000.0f);
}

void rotate(mox2::Mat4& matrix, const mox2::Mat4& rotation)
{
    mox2::Mat4 product;
    product.mult(matrix, rotation);
    matrix = product;
}

} // namespace

AnimationState* AnimationStateMachineInstance::currentStateObject() const
{
    AnimationStateMachine* m = machine();
    return m ? m->getState(m_currentState) : nullptr;
}

const AnimationState::AnimationInfo* AnimationStateMachineInstance::currentAnimation() const
{
    AnimationState* state = currentStateObject();
    return state ? state->getAnimation(m_currentSlot) : nullptr;
}

const AnimationState::AnimationInfo* AnimationStateMachineInstance::previousAnimation() const
{
    AnimationStateMachine* m = machine();
    AnimationState* state = m ? m->getState(m_previousState) : nullptr;
    return state ? state->getAnimation(m_previousSlot) : nullptr;
}

void AnimationStateMachineInstance::reset(int state, bool asDefault)
{
    m_currentState = state;
    if (asDefault)
        m_defaultState = state;
    // Makes the next updateState run the entry step, even when the object is put back into the
    // state it was already in.
    m_enteredState = kUnresolvedState;
    m_soundTrigger = 0;
    m_fireHeld = false;
    m_shakeTime = 0.0f;
    m_shakeFactor = 0.0f;
    m_shakeFadingIn = true;
    m_shakePhase = 0;
    m_timer = kStartTimer;
    m_currentSlot = -1;
    dropPrevious();
    m_frame = 0.0f;
}

bool AnimationStateMachineInstance::setCurrentState(int state)
{
    if (state == m_currentState)
        return false;
    const int left = m_currentState;
    m_currentState = state;
    m_timer = kHoldTimer;
    // An animation still fading out stays the previous one: if C is set while A fades into B, A is
    // kept and B is not recorded. The slot must be saved before it is cleared below.
    if (!previousAnimation()) {
        m_previousState = left;
        m_previousSlot = m_currentSlot;
        m_previousFrame = m_frame;
    }
    m_currentSlot = -1;
    m_shakeFactor = 0.0f;
    m_shakeFadingIn = true;
    m_shakePhase = 0;
    return true;
}

int AnimationStateMachineInstance::getCurrentState(float& speed0, float& speed1, float& speed2) const
{
    AnimationState* state = m_currentState < 0 ? nullptr : currentStateObject();
    // On -1 the three speeds are left as they were, so the caller must set them beforehand or
    // check the result.
    if (!state)
        return -1;
    speed0 = state->getSpeeds()[0];
    speed1 = state->getSpeeds()[1];
    speed2 = state->getSpeeds()[2];
    return m_currentState;
}

bool AnimationStateMachineInstance::getSyncOtherState() const
{
    AnimationState* state = currentStateObject();
    return state && state->getSyncOtherState();
}

int AnimationStateMachineInstance::getSoundTrigger()
{
    AnimationState* state = currentStateObject();
    m_soundTrigger = state && state->getSoundTrigger() >= 0 ? state->getSoundTrigger() : 0;
    return m_soundTrigger;
}

void AnimationStateMachineInstance::changeAnimationSpeed(float delta3p, float delta1p)
{
    // This writes to the shared state, so other objects in the same state change speed too.
    if (AnimationState* state = currentStateObject())
        state->changeAnimationSpeed(delta3p, delta1p);
}

bool AnimationStateMachineInstance::updateState(float dt, int slot, const std::string& itemName)
{
    AnimationStateMachine* m = machine();
    if (!m)
        return false;
    // States that all lead on at once (A to B to A) stop after as many
    // switches as there are states.
    int switches = m->getNumberOfStates();
    // Becomes true once a reset state is entered and stays true through later switches in this
    // call.
    bool result = false;
    for (;;) {
        AnimationState* state = currentStateObject();
        if (!state)
            return result;
        const bool isEntered = m_enteredState == m_currentState;
        // A reset state holds still until the owner sets another one.
        if (isEntered && state->getResetSkeleton())
            return result;
        const AnimationState::AnimationInfo* current = currentAnimation();
        if (isEntered && current) {
            // Frames count in animation lengths: speed 0.5 and dt 0.1 add 0.05. With the default
            // morph factor of 5, the blend reaches 1 after 0.2 seconds and the old animation is
            // dropped.
            m_frame += dt * current->speed;
            m_blend += dt * state->getMorphFactor();
            if (m_blend >= 1.0f) {
                m_blend = 1.0f;
                dropPrevious();
            } else if (const AnimationState::AnimationInfo* previous = previousAnimation()) {
                m_previousFrame += dt * previous->speed;
            }
        } else {
            if (!isEntered && state->getResetSkeleton())
                result = true;
            m_enteredState = m_currentState;
            // 4, 5, 6 or 7 seconds until an idle may start.
            m_timer = 4.0f + static_cast<float>(animationRand() & 3);
            const int count = static_cast<int>(state->getAnimations().size());
            // One animation means slot 0, otherwise slot 1. A state without animations also gets
            // slot 1 and then fails the range check below.
            if (slot == kSlotByCount)
                slot = count == 1 ? 0 : 1;
            if (slot >= 0 && slot < count) {
                m_currentSlot = slot;
                // Blending runs against the pose the skeleton holds; an old
                // animation is kept only while the new slot is empty.
                if (previousAnimation() && state->getAnimation(slot)->animation)
                    dropPrevious();
                // A morph factor above 1000 skips the blend and gives full weight at once.
                m_blend = state->getMorphFactor() > 1000.0f ? 1.0f : 0.0f;
            } else {
                m_currentSlot = -1;
                dropPrevious();
                // The frame of the animation just left must not remain, since update below decides
                // by this value.
                m_frame = kNoAnimationFrame;
            }
            if (const AnimationState::AnimationInfo* entered = currentAnimation()) {
                // An animation that plays once starts at 0, or at 1 when it runs backwards. A
                // looping one goes on from the frame already held, unless a random start is asked
                // for.
                if (!entered->looping)
                    m_frame = entered->speed < 0.0f ? 1.0f : 0.0f;
                else if (state->getUseRandomStartTime())
                    m_frame = static_cast<float>(animationRand() & 255) / 255.0f;
            }
        }
        m_timer -= dt;
        // Runs right after an entry too, so a state that leads on at once is passed within the
        // same call.
        int next = state->update(m_frame, itemName);
        if (next == kPoseState || next == kNoState)
            next = m_defaultState;
        if (next < 0 || next == m_currentState || switches-- <= 0)
            return result;
        setCurrentState(next);
    }
}

void AnimationStateMachineInstance::checkTransitions(const mox2::io::PlayerInput& input, float& speed0,
                                                     float& speed1, float& speed2)
{
    AnimationStateMachine* m = machine();
    if (!m)
        return;
    // Bounds the loop as in updateState: transitions that form a circle under the same input would
    // otherwise never stop.
    int switches = m->getNumberOfStates();
    for (;;) {
        AnimationState* state = currentStateObject();
        if (!state || state->getResetSkeleton())
            return;
        if (m_enteredState != m_currentState)
            m_timer = kHoldTimer; // no idle before the state is entered
        const AnimationState::AnimationInfo* current = currentAnimation();
        // A fresh press of fire restarts an animation that plays once. m_fireHeld limits this to
        // the press itself: in one state, values 0, 1, 1, 0, 1 restart it at the second and the
        // fifth.
        if (current && !current->looping && state->hasInputTransition(mox2::io::PIFire)) {
            const float fire = input.value(mox2::io::PIFire);
            if (!m_fireHeld && fire > 0.0f)
                m_frame = current->speed < 0.0f ? 1.0f : 0.0f;
            m_fireHeld = fire > 0.0f;
        }
        int r = state->checkTransitions(input, speed0, speed1, speed2, m_timer);
        if (r < 0 || r == m_currentState)
            return;
        if (r == kPoseState) {
            // The default state needs its own check, as it may be unset or already be the current
            // one.
            r = m_defaultState;
            if (r < 0 || r == m_currentState)
                return;
        }
        if (switches-- <= 0)
            return;
        setCurrentState(r);
    }
}

void AnimationStateMachineInstance::checkTransitions()
{
    AnimationState* state = currentStateObject();
    if (!state)
        return;
    if (m_enteredState != m_currentState)
        m_timer = kHoldTimer;
    // Takes at most one step per call, so it needs no bound on switches.
    int r = state->checkTransitions(m_timer);
    if (r == kPoseState)
        r = m_defaultState;
    if (r >= 0 && r != m_currentState)
        setCurrentState(r);
}

void AnimationStateMachineInstance::updateAnimations(Skeleton& skeleton, int slot, int boneLimit)
{
    AnimationState* state = currentStateObject();
    // The slot argument is only compared with the number of animations; what plays is the slot
    // chosen on entry.
    const AnimationState::AnimationInfo* current = currentAnimation();
    if (!state || !current || slot >= static_cast<int>(state->getAnimations().size()))
        return;
    // The weights add up to 1: at blend 0.25 the previous animation gets 0.75 and the current one
    // 0.25.
    if (const AnimationState::AnimationInfo* previous = previousAnimation())
        play(*previous, skeleton, m_previousFrame, 1.0f - m_blend, boneLimit);
    play(*current, skeleton, m_frame, m_blend, boneLimit);
}

void AnimationStateMachineInstance::forceUpdateAnimations(Skeleton& skeleton, int slot, int boneLimit)
{
    // Plays the given slot at full weight, whatever slot was chosen on entry, and mixes in no
    // previous animation.
    AnimationState* state = currentStateObject();
    if (const AnimationState::AnimationInfo* chosen = state ? state->getAnimation(slot) : nullptr)
        play(*chosen, skeleton, m_frame, 1.0f, boneLimit);
}

bool AnimationStateMachineInstance::getCameraShakeTransform(mox2::Mat4& matrix, float dt)
{
    // Set first, so a caller that gets false still holds a matrix that moves nothing.
    matrix.setIdentity();
    if (!machine() || m_currentState <= 0 || m_shakePhase == -1)
        return false;
    AnimationState* state = currentStateObject();
    if (!state)
        return false;
    const auto& phases = state->getCameraShakePhases();
    // The range test must come first: once the last phase has faded out, the phase number is one
    // past the end of the array.
    if (m_shakePhase >= AnimationState::kShakePhases || !phases[static_cast<std::size_t>(m_shakePhase)].enabled) {
        m_shakePhase = -1;
        m_shakeTime = 0.0f;
        // A state that is only a shake has nothing to hold the object.
        if (state->getAnimations().empty() && state->getTransitions().empty() &&
            state->getReturnToIndex() == kUnresolvedState && !state->getItemTransition())
            reset(0, false);
        return false;
    }
    const AnimationState::CameraShakePhase& p = phases[static_cast<std::size_t>(m_shakePhase)];
    m_shakeTime += dt;
    if (m_shakeFadingIn) {
        // A rate of zero or less skips the fade; a rate of 2 takes half a second.
        if (p.fadeIn <= 0.0f) {
            m_shakeFactor = 1.0f;
            m_shakeFadingIn = false;
        } else {
            m_shakeFactor += p.fadeIn * dt;
            if (m_shakeFactor >= 1.0f) {
                m_shakeFactor = 1.0f;
                m_shakeFadingIn = false;
            }
        }
    } else if (p.fadeOut > 0.0f) {
        // Fading out begins on the call after full strength is reached. Without a fade-out rate
        // the phase goes on until another state is set or the instance is reset.
        m_shakeFactor -= p.fadeOut * dt;
        if (m_shakeFactor < 0.001f) {
            m_shakeFactor = 0.0f;
            ++m_shakePhase;
            m_shakeFadingIn = true;
        }
    }
    // The raised factor is stored. With a minimum of 0.2, fade-out 1 and dt 0.02, it falls to
    // 0.18, is lifted to 0.2 again, and the phase does not end.
    if (m_shakeFactor < p.minFactor)
        m_shakeFactor = p.minFactor;

    auto wave = [&](const AnimationState::ShakeWave& w) {
        return std::sin(w.frequency * m_shakeTime) * w.amplitude * m_shakeFactor;
    };
    if (p.pitch.amplitude != 0.0f) {
        const float a = shakeRadians(wave(p.pitch));
        const float c = std::cos(a), s = std::sin(a);
        mox2::Mat4 r;
        r.setRow(1, mox2::Vec3(0, c, s));
        r.setRow(2, mox2::Vec3(0, -s, c));
        rotate(matrix, r);
    }
    // Pitch, yaw and roll are multiplied in this order; another order gives a different turn when
    // more than one is active.
    if (p.yaw.amplitude != 0.0f) {
        const float a = shakeRadians(wave(p.yaw));
        const float c = std::cos(a), s = std::sin(a);
        mox2::Mat4 r;
        r.setRow(0, mox2::Vec3(c, 0, -s));
        r.setRow(2, mox2::Vec3(s, 0, c));
        rotate(matrix, r);
    }
    if (p.roll.amplitude != 0.0f) {
        const float a = shakeRadians(wave(p.roll));
        const float c = std::cos(a), s = std::sin(a);
        mox2::Mat4 r;
        r.setRow(0, mox2::Vec3(c, -s, 0));
        r.setRow(1, mox2::Vec3(s, c, 0));
        rotate(matrix, r);
    }
    // Offsets are added after the rotations, so they are not turned by them. They are world units
    // and need no conversion to radians.
    mox2::Vec3 position = matrix.getPosition();
    if (p.leftRight.amplitude != 0.0f)
        position.x += wave(p.leftRight);
    if (p.upDown.amplitude != 0.0f)
        position.y += wave(p.upDown);
    if (p.inOut.amplitude != 0.0f)
        position.z += wave(p.inOut);
    matrix.setPosition(position);
    return true;
}

} // namespace vorn::anim
