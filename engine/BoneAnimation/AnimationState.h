#pragma once
// One state of the shared animation state machine: up to two animations
// (slot 0 third person, slot 1 first person), the rules that move an object
// out of the state (input transitions, return-to state, idles, when-done,
// item and random dispatch), speed factors for the movement code, a flag
// word, two linked "other" states and two camera-shake phases. Scripts build
// states once; instances only read them. Target names are resolved to
// indexes on first use, so a script may name states it creates later.
//
// State numbers: >= 0 a state, -1 not yet resolved, -2 none (or not
// resolvable), 65535 the instance's default state (the name "_POSE_").

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/BoneAnimation/AnimationManager.h"
#include "io/input/PlayerInput.h"

namespace vorn::anim {

class AnimationStateMachine;

inline constexpr int kUnresolvedState = -1;
inline constexpr int kNoState = -2;
inline constexpr int kPoseState = 65535;
inline constexpr const char* kPoseStateName = "_POSE_";

// The source of every random choice of the animation runtime (random
// transitions, idles, state timers, random start frames). A C library
// rand() unless a test makes the choices repeatable; null restores it.
using RandomSource = int (*)();
void setRandomSource(RandomSource source);
int animationRand();

struct CompoundStateInfo {
    int index = kUnresolvedState;
    std::string name;
};

class AnimationState {
public:
    struct AnimationInfo {
        AnimationManager::LoadedAnimationInfo* animation = nullptr; // the manager's
        float speed = 0.0f; // lengths per second; negative plays backwards
        bool looping = false;
    };

    struct TransitionInfo {
        int input1 = -1;
        int input2 = -1;
        float min1 = 0.0f;
        float max1 = 0.0f;
        float min2 = 0.0f;
        float max2 = 0.0f;
        int target = kUnresolvedState;
        std::string targetName;
    };

    // Amplitudes in degrees (rotations) or world units (offsets),
    // frequencies in radians per second.
    struct ShakeWave {
        float amplitude = 0.0f;
        float frequency = 0.0f;
    };
    struct CameraShakePhase {
        bool enabled = false;
        ShakeWave pitch, yaw, roll, upDown, leftRight, inOut;
        float fadeIn = 0.0f;
        float fadeOut = 0.0f;
        float minFactor = 0.0f;
    };

    static constexpr int kMaxAnimations = 2;
    static constexpr int kShakePhases = 2;

    AnimationState(AnimationStateMachine& machine, const std::string& name, int index);

    // Animations.
    bool addAnimation(const std::string& name, float speed, bool looping);
    void setAnimationInfo(int slot, float speed, bool looping);
    void setAnimationGroup(const std::string& group);
    void changeAnimationSpeed(float delta3p, float delta1p);
    void removeXYZonAnimations(bool x, bool y, bool z);

    // Transitions and links.
    void addTransitionTwo(int input1, float min1, float max1, int input2, float min2, float max2,
                          const std::string& target);
    void addTransitionOne(int input, float min, float max, const std::string& target)
    {
        addTransitionTwo(input, min, max, -1, 0.0f, 0.0f, target);
    }
    void addToLatestTransition(int input, float min, float max);
    void addTransitionWhenDone(const std::string& name);
    void addTransitionItem() { m_itemTransition = true; }
    void addRandomTransition(const std::string& name);
    void returnToState(const std::string& name) { m_returnToName = name; }
    void addIdle(const std::string& name) { m_idles.push_back(CompoundStateInfo{kUnresolvedState, name}); }
    void clearAllIdles() { m_idles.clear(); }
    void setOtherState(int i, const std::string& name);
    int getOtherState(int i)
    {
        if (i != 0 && i != 1)
            return kNoState;
        const int index = m_otherIndexes[static_cast<std::size_t>(i)];
        return index == kUnresolvedState ? resolveOtherState(i) : index;
    }
    void setSyncOtherState(bool on) { m_syncOtherState = on; }
    bool getSyncOtherState() const { return m_syncOtherState; }

    // Plain settings.
    void resetSkeleton() { m_resetSkeleton = true; }
    void setUseRandomStartTime(bool on) { m_randomStart = on; }
    void setFlag(std::uint32_t bits) { m_flags |= bits; }
    void setMorphFactor(float factor) { m_morphFactor = factor; }
    void setSpeed(float a, float b, float c) { m_speeds = {a, b, c}; }
    void setSoundTrigger(int trigger) { m_soundTrigger = trigger; }

    // Camera shake, phase 0 or 1; other phases are ignored.
    void setCameraShakePitch(int phase, float amplitude, float frequency);
    void setCameraShakeYaw(int phase, float amplitude, float frequency);
    void setCameraShakeRoll(int phase, float amplitude, float frequency);
    void setCameraShakeUpDown(int phase, float amplitude, float frequency);
    void setCameraShakeLeftRight(int phase, float amplitude, float frequency);
    void setCameraShakeInOut(int phase, float amplitude, float frequency);
    void setCameraShakeFadeIn(int phase, float rate);
    void setCameraShakeFadeOut(int phase, float rate);
    void setCameraShakeMinFactor(int phase, float factor);

    // Everything but name, index, owner, animations, sound trigger and
    // reset flag.
    void copyStateData(const AnimationState& source);

    // Where the state leads by itself: when-done (frame outside 0..1), item
    // dispatch or a random transition; -1 for nowhere.
    int update(float frame, const std::string& itemName);
    // The automatic transition: return-to state, or an idle once the timer
    // ran out while the state returns to itself.
    int checkTransitions(float timer);
    // The first input transition whose conditions hold, else the automatic
    // one; writes the speed factors.
    int checkTransitions(const mox2::io::PlayerInput& input, float& speed0, float& speed1, float& speed2,
                         float timer);
    bool hasInputTransition(int input) const;

    const std::string& getName() const { return m_name; }
    int getIndex() const { return m_index; }
    AnimationStateMachine& getOwner() const { return m_owner; }
    const std::vector<AnimationInfo>& getAnimations() const { return m_animations; }
    AnimationInfo* getAnimation(int slot);
    const std::vector<TransitionInfo>& getTransitions() const { return m_transitions; }
    const std::vector<CompoundStateInfo>& getIdles() const { return m_idles; }
    const std::map<std::string, int>& getAnimationGroups() const { return m_animationGroups; }
    const std::vector<std::string>& getRandomTransitionNames() const { return m_randomNames; }
    const std::array<CameraShakePhase, kShakePhases>& getCameraShakePhases() const { return m_shake; }
    const std::array<float, 3>& getSpeeds() const { return m_speeds; }
    std::uint32_t getFlags() const { return m_flags; }
    float getMorphFactor() const { return m_morphFactor; }
    int getSoundTrigger() const { return m_soundTrigger; }
    bool getResetSkeleton() const { return m_resetSkeleton; }
    bool getItemTransition() const { return m_itemTransition; }
    bool getUseRandomStartTime() const { return m_randomStart; }
    int getReturnToIndex() const { return m_returnToIndex; }
    const std::string& getReturnToName() const { return m_returnToName; }
    int getWhenDoneIndex() const { return m_whenDoneIndex; }
    const std::string& getWhenDoneName() const { return m_whenDoneName; }
    // Empty for a number other than 0 or 1.
    const std::string& getOtherStateName(int i) const;
    const std::array<bool, 3>& getRemoveMovement() const { return m_removeMovement; }

private:
    friend class AnimationStateMachine; // copyState rewrites the copied names

    CameraShakePhase* shakePhase(int phase);
    int findState(const std::string& name) const;

    int m_soundTrigger = -1;
    bool m_resetSkeleton = false;
    std::array<bool, 3> m_removeMovement{};
    bool m_itemTransition = false;
    bool m_randomStart = false;
    std::vector<std::string> m_randomNames;
    std::vector<int> m_randomIndexes;
    std::uint32_t m_flags = 0;
    AnimationStateMachine& m_owner;
    float m_morphFactor = 5.0f;
    int m_returnToIndex = kUnresolvedState;
    std::string m_returnToName;
    std::array<CameraShakePhase, kShakePhases> m_shake{};
    int m_whenDoneIndex = kNoState;
    std::string m_whenDoneName;
    std::array<float, 3> m_speeds{1.0f, 1.0f, 1.0f};
    std::vector<CompoundStateInfo> m_idles;
    std::vector<TransitionInfo> m_transitions;
    int m_index;
    std::string m_name;
    std::vector<AnimationInfo> m_animations;
    std::map<std::string, int> m_animationGroups;
    std::array<std::string, 2> m_otherNames;
    std::array<int, 2> m_otherIndexes{kNoState, kNoState};
    // Looks the other state's name up once, kNoState when it is unknown.
    int resolveOtherState(int i);
    bool m_syncOtherState = false;
};

} // namespace vorn::anim
