#pragma once
// The per-object runtime of the shared animation state machine: state
// numbers, the frame and blend of what plays, a transition timer and the
// camera-shake progress. It owns nothing and holds no pointer into the
// machine: the current and previous animations are kept as state and slot
// numbers and looked up in the active machine on every use, so a machine
// rebuilt by `init` mid-round is picked up at once (a stale number finds no
// state or another state). Owners call, once per frame, `checkTransitions`,
// `updateState`, `updateAnimations` and then `Skeleton::transform`.

#include <cstdint>
#include <string>

#include "core/math/Mat4.h"
#include "engine/BoneAnimation/AnimationState.h"
#include "engine/BoneAnimation/AnimationStateMachine.h"
#include "io/input/PlayerInput.h"

namespace vorn::anim {

class Skeleton;

class AnimationStateMachineInstance {
public:
    // Slot 1, or slot 0 when the state has one animation.
    static constexpr int kSlotByCount = 58;
    // The frame of a state whose requested slot holds no animation.
    static constexpr float kNoAnimationFrame = 100.0f;
    static constexpr float kStartTimer = 10.0f;
    static constexpr float kHoldTimer = 1000.0f;

    AnimationStateMachineInstance() = default;

    void reset(int state, bool asDefault);
    // False when state is already current; the animation playing so far is
    // kept for blending when none is being blended out yet.
    bool setCurrentState(int state);
    int getCurrentState() const { return m_currentState; }
    // -1 when there is no such state; else writes its speed factors.
    int getCurrentState(float& speed0, float& speed1, float& speed2) const;
    // Asked many times a tick (pose, swimming, climbing, hidden weapons).
    std::uint32_t getCurrentStateFlags() const
    {
        const AnimationStateMachine* m = activeAnimationStateMachine;
        const AnimationState* state = m ? m->getState(m_currentState) : nullptr;
        return state ? state->getFlags() : 0;
    }
    int getOtherState(int i) const
    {
        const AnimationStateMachine* m = activeAnimationStateMachine;
        AnimationState* state = m ? m->getState(m_currentState) : nullptr;
        return state ? state->getOtherState(i) : -1;
    }
    bool getSyncOtherState() const;
    int getSoundTrigger();
    float getFrame() const { return m_frame; }
    void setFrame(float frame) { m_frame = frame; }
    void changeAnimationSpeed(float delta3p, float delta1p);

    // Advances the frame, enters a new state, follows where it leads; true
    // when a state entered by this call asks for the skeleton to be reset.
    bool updateState(float dt, int slot, const std::string& itemName);
    void checkTransitions(const mox2::io::PlayerInput& input, float& speed0, float& speed1, float& speed2);
    void checkTransitions();
    void updateAnimations(Skeleton& skeleton, int slot, int boneLimit);
    void forceUpdateAnimations(Skeleton& skeleton, int slot, int boneLimit);
    // True, with the shake in matrix, while a shake runs; else identity.
    bool getCameraShakeTransform(mox2::Mat4& matrix, float dt);

    int getDefaultState() const { return m_defaultState; }
    void setDefaultState(int state) { m_defaultState = state; }
    int getEnteredState() const { return m_enteredState; }
    float getTimer() const { return m_timer; }
    float getBlend() const { return m_blend; }
    void setBlend(float blend) { m_blend = blend; }
    float getPreviousFrame() const { return m_previousFrame; }
    float getShakeFactor() const { return m_shakeFactor; }
    int getShakePhase() const { return m_shakePhase; }
    bool isShakeFadingIn() const { return m_shakeFadingIn; }
    // The slot playing in the current state and the one blended out (with
    // its state), -1 for none.
    int getCurrentSlot() const { return m_currentSlot; }
    int getPreviousSlot() const { return m_previousSlot; }
    int getPreviousState() const { return m_previousState; }

private:
    AnimationState* currentStateObject() const;
    // The slot if it still exists in the active machine.
    const AnimationState::AnimationInfo* currentAnimation() const;
    const AnimationState::AnimationInfo* previousAnimation() const;
    void dropPrevious()
    {
        m_previousState = kNoState;
        m_previousSlot = -1;
    }
    bool updateOnce(float dt, int& slot, const std::string& itemName, bool& entered);

    bool m_fireHeld = false;
    float m_shakeTime = 0.0f;
    float m_shakeFactor = 0.0f;
    bool m_shakeFadingIn = true;
    std::int8_t m_shakePhase = 0;
    int m_soundTrigger = 0;
    int m_defaultState = kUnresolvedState;
    int m_currentState = kNoState;
    int m_enteredState = kUnresolvedState;
    float m_timer = kStartTimer;
    int m_currentSlot = -1;
    float m_frame = 0.0f;
    float m_blend = 0.0f;
    int m_previousState = kNoState;
    int m_previousSlot = -1;
    float m_previousFrame = 0.0f;
};

} // namespace vorn::anim
