#pragma once
// The one shared table of animation states. Console scripts build it state
// by state when a level loads ("AnimationStateMachine" commands); every
// animated object then follows it through an instance that keeps state
// numbers only. Exactly one machine is in use, `activeAnimationStateMachine`,
// replaced as a whole by `init`. The machine owns its states and the
// animation manager they take their bone animations from, maps speech
// symbols to states and writes the animation speed tweak scripts.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/strings/StringUtils.h"
#include "engine/BoneAnimation/AnimationManager.h"
#include "engine/BoneAnimation/AnimationState.h"

namespace vorn::mox2::io {
class IStream;
}

namespace vorn::anim {

class AnimationStateMachine;

// Null until the first init.
extern AnimationStateMachine* activeAnimationStateMachine;

// Replaces every search in text by replacement, resuming after each
// insertion; false (text unchanged) when nothing was replaced or any of the
// three is empty or search equals replacement.
bool replaceSubString(std::string& text, const std::string& search, const std::string& replacement);

class AnimationStateMachine {
public:
    // A speed that leaves its slot as it is.
    static constexpr float kKeepSpeed = 4711.0f;
    static constexpr const char* k1pTweakFile = "Animations/1pAnimationsTweaking.con";
    static constexpr const char* k3pTweakFile = "Animations/3pAnimationsTweaking.con";
    static constexpr const char* kMiscTweakFile = "Animations/MiscAnimationsTweaking.con";

    AnimationStateMachine();
    ~AnimationStateMachine();
    AnimationStateMachine(const AnimationStateMachine&) = delete;
    AnimationStateMachine& operator=(const AnimationStateMachine&) = delete;

    // Destroys the active machine (states, loaded animations) and installs
    // an empty one. Instances keep their numbers.
    static void init();
    static AnimationStateMachine* getActiveAnimationStateMachine() { return activeAnimationStateMachine; }
    static AnimationState* getActiveAnimationState();

    void createState(const std::string& name);
    // Index of the first state of that name in any case, -1 when none.
    int findState(const std::string& name, bool reportMiss = false) const;
    AnimationState* getState(int index) const
    {
        if (index < 0 || index >= getNumberOfStates())
            return nullptr;
        return m_states[static_cast<std::size_t>(index)].get();
    }
    AnimationState* getActiveState() const;
    // Exact name, first match; an unknown name changes nothing.
    void setActiveState(const std::string& name);

    void addSpeakConnectionSymbol(const std::string& symbol);
    int getSpeakConnectionState(int code) const;

    void setAnimationSpeed(const std::string& name, float speed3p, float speed1p);
    void set1pAnimationSpeed(const std::string& name, float speed) { setAnimationSpeed(name, kKeepSpeed, speed); }
    void set3pAnimationSpeed(const std::string& name, float speed) { setAnimationSpeed(name, speed, kKeepSpeed); }

    // The three tweak scripts, first person, third person, misc.
    void writeAnimationSpeedChanges();
    // One tweak script in the host file system; false when it cannot be
    // opened.
    bool writeAnimationSpeedChanges(const std::string& file);

    void copyState(const std::string& nameReplacement, const std::string& search,
                   const std::string& animReplacement3p, float speed3p, const std::string& animReplacement1p,
                   float speed1p);
    void copyState2(const std::string& nameReplacement, const std::string& search);

    void list() const;
    // Leaves file empty; false (nothing touched) for a path outside the
    // working folder or a file that cannot be opened.
    bool saveAll(const std::string& file) const;
    bool makeScript(mox2::io::IStream* stream) const;

    void setDebugMode(bool on) { m_debug = on; }
    bool getDebugMode() const { return m_debug; }
    AnimationManager& getAnimationManager() { return m_animationManager; }
    const std::vector<std::unique_ptr<AnimationState>>& getStates() const { return m_states; }
    int getNumberOfStates() const { return static_cast<int>(m_states.size()); }
    // Changes whenever the names' indexes may have changed; no two machines
    // share a stamp, so a stamp names one table of names for good.
    std::uint64_t getNamesStamp() const { return m_namesStamp; }

private:
    void stampNames();

    std::uint64_t m_namesStamp = 0;
    AnimationManager m_animationManager;
    bool m_debug = false;
    std::vector<std::unique_ptr<AnimationState>> m_states;
    std::array<int, 256> m_speakConnections;
    std::map<std::string, int, mox2::NoCaseStringCompare> m_names;
    AnimationState* m_activeState = nullptr;
};

// A state index looked up by a fixed name, found again only when the active
// machine or its names change: the same answer as findState on every call.
class KeptStateIndex {
public:
    explicit constexpr KeptStateIndex(const char* name) : m_name(name) {}
    int get() const
    {
        const AnimationStateMachine* m = activeAnimationStateMachine;
        if (!m)
            return -1;
        if (m->getNamesStamp() != m_stamp) {
            m_index = m->findState(m_name);
            m_stamp = m->getNamesStamp();
        }
        return m_index;
    }
    const char* name() const { return m_name; }

private:
    const char* m_name;
    mutable std::uint64_t m_stamp = 0; // no machine has stamp 0
    mutable int m_index = -1;
};

} // namespace vorn::anim
