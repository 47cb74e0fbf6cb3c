/*
 * Builds and edits the shared table of animation states and writes speed tweak scripts from it.
 * States are appended, so a state's index is its position in m_states, and m_names maps a name to
 * the first index created for it. Creating a state makes it the active one, which copyState and
 * copyState2 take as their source. Changes to the names take a new stamp, by which KeptStateIndex
 * notices that its kept index may be stale.
 */
#include "engine/BoneAnimation/AnimationStateMachine.h"

#include <atomic>
#include <cstdio>

#include "core/diagnostics/Debug.h"
#include "io/files/File.h"
#include "io/files/PathCheck.h"

namespace vorn::anim {

AnimationStateMachine* activeAnimationStateMachine = nullptr;

bool replaceSubString(std::string& text, const std::string& search, const std::string& replacement)
{
    if (text.empty() || search.empty() || replacement.empty() || search == replacement)
        return false;
    bool replaced = false;
    std::size_t at = text.find(search);
    while (at != std::string::npos) {
        // Replacing "a" by "aa" in "aba" gives "aaba", then the search goes on at 2 and the result
        // is "aabaa".
        text.replace(at, search.size(), replacement);
        replaced = true;
        // Past the insertion: a replacement that holds search never loops.
        at = text.find(search, at + replacement.size());
    }
    return replaced;
}

namespace {

bool hasControlCharacter(const std::string& text)
{
    for (const char c : text) {
        // char may be signed; without the cast, bytes from 128 up would be negative and count as
        // control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127)
            return true;
    }
    return false;
}

} // namespace

namespace {

// One counter for the whole process, incremented before use: the first stamp is 1, so 0 stays free
// for a KeptStateIndex that has not looked yet.
std::atomic<std::uint64_t> lastNamesStamp{0};

} // namespace

AnimationStateMachine::AnimationStateMachine()
{
    m_speakConnections.fill(-1);
    stampNames();
}

void AnimationStateMachine::stampNames()
{
    m_namesStamp = ++lastNamesStamp;
}

AnimationStateMachine::~AnimationStateMachine() = default;

void AnimationStateMachine::init()
{
    delete activeAnimationStateMachine;
    // Cleared before the new machine is built, so the global does not hold the deleted one while
    // the constructor runs.
    activeAnimationStateMachine = nullptr;
    activeAnimationStateMachine = new AnimationStateMachine();
}

AnimationState* AnimationStateMachine::getActiveAnimationState()
{
    return activeAnimationStateMachine ? activeAnimationStateMachine->getActiveState() : nullptr;
}

void AnimationStateMachine::createState(const std::string& name)
{
    const int index = getNumberOfStates();
    m_states.push_back(std::make_unique<AnimationState>(*this, name, index));
    m_names.emplace(name, index); // the first index of a name stays
    stampNames();
    m_activeState = m_states.back().get();
}

int AnimationStateMachine::findState(const std::string& name, bool /*reportMiss*/) const
{
    const auto it = m_names.find(name);
    return it == m_names.end() ? -1 : it->second;
}

AnimationState* AnimationStateMachine::getActiveState() const
{
    return m_states.empty() ? nullptr : m_activeState;
}

void AnimationStateMachine::setActiveState(const std::string& name)
{
    // Compares with case, unlike findState: with states Run and run, this can reach the second,
    // while findState gives the first for both names.
    for (const auto& state : m_states) {
        if (state->getName() == name) {
            m_activeState = state.get();
            return;
        }
    }
}

void AnimationStateMachine::addSpeakConnectionSymbol(const std::string& symbol)
{
    // Only the first byte counts, and an empty symbol takes code 0. The link goes to the newest
    // state, which need not be the active one.
    const auto code = static_cast<unsigned char>(symbol.empty() ? '\0' : symbol[0]);
    m_speakConnections[code] = getNumberOfStates() - 1;
}

int AnimationStateMachine::getSpeakConnectionState(int code) const
{
    // Codes outside the table give 0, but an unconnected code within it gives -1.
    if (code < 0 || code > 255)
        return 0;
    return m_speakConnections[static_cast<std::size_t>(code)];
}

void AnimationStateMachine::setAnimationSpeed(const std::string& name, float speed3p, float speed1p)
{
    AnimationState* state = getState(findState(name));
    if (!state)
        return;
    if (speed3p != kKeepSpeed)
        if (AnimationState::AnimationInfo* slot = state->getAnimation(0))
            slot->speed = speed3p;
    if (speed1p != kKeepSpeed)
        if (AnimationState::AnimationInfo* slot = state->getAnimation(1))
            slot->speed = speed1p;
}

void AnimationStateMachine::writeAnimationSpeedChanges()
{
    writeAnimationSpeedChanges(k1pTweakFile);
    writeAnimationSpeedChanges(k3pTweakFile);
    writeAnimationSpeedChanges(kMiscTweakFile);
}

bool AnimationStateMachine::writeAnimationSpeedChanges(const std::string& file)
{
    enum Kind { FirstPerson, ThirdPerson, Misc };
    Kind kind = FirstPerson;
    if (file == kMiscTweakFile)
        kind = Misc;
    else if (file == k3pTweakFile)
        kind = ThirdPerson;
    // Straight to the host's file system, relative to the working folder.
    std::FILE* out = std::fopen(file.c_str(), "w");
    if (!out)
        return false;
    for (const auto& state : m_states) {
        const auto& animations = state->getAnimations();
        if (animations.empty())
            continue;
        const std::string& name = state->getName();
        const bool body = name.find("Lb_") != std::string::npos || name.find("Ub_") != std::string::npos;
        const char* line = nullptr;
        float speed = 0.0f;
        if (kind == FirstPerson) {
            // First-person speeds sit in slot 1, so a state with one animation has none to write.
            if (animations.size() != 2)
                continue;
            line = "AnimationStateMachine.set1pAnimationSpeed %s %.2f\n";
            speed = animations[1].speed;
        } else {
            // Third person takes the names that hold Lb_ or Ub_, misc takes the others, so no
            // state lands in both scripts.
            if (body != (kind == ThirdPerson))
                continue;
            line = "AnimationStateMachine.set3pAnimationSpeed %s %.2f\n";
            speed = animations[0].speed;
        }
        // The file is run back as a console script: a line break in a
        // name would add commands to it.
        if (hasControlCharacter(name)) {
            mox2::Debug(mox2::DT_Warning, __FILE__, __LINE__, "")
                << "animation tweak file " << file << ": state " << state->getIndex()
                << " skipped, its name holds a control character";
            continue;
        }
        std::fprintf(out, line, name.c_str(), static_cast<double>(speed));
    }
    std::fclose(out);
    return true;
}

void AnimationStateMachine::copyState(const std::string& nameReplacement, const std::string& search,
                                      const std::string& animReplacement3p, float speed3p,
                                      const std::string& animReplacement1p, float speed1p)
{
    // Stays valid while createState grows m_states, because the vector holds pointers and the
    // states themselves do not move.
    AnimationState* source = getActiveState();
    if (nameReplacement == search || !source)
        return;
    std::string newName = source->getName();
    // The name must change and be unused in any case, or nothing is created. The undo step below
    // relies on this: the entry it erases can only be the copy's.
    if (!replaceSubString(newName, search, nameReplacement) || findState(newName) >= 0)
        return;
    createState(newName);
    AnimationState& copy = *m_states.back();
    copy.copyStateData(*source);

    // Links follow the rename: with search Stand and replacement Crouch, a target StandFire
    // becomes CrouchFire, while a target without Stand keeps its name.
    for (AnimationState::TransitionInfo& t : copy.m_transitions)
        replaceSubString(t.targetName, search, nameReplacement);
    for (CompoundStateInfo& idle : copy.m_idles)
        replaceSubString(idle.name, search, nameReplacement);
    replaceSubString(copy.m_returnToName, search, nameReplacement);
    replaceSubString(copy.m_whenDoneName, search, nameReplacement);
    for (std::string& other : copy.m_otherNames)
        replaceSubString(other, search, nameReplacement);

    const auto& sourceSlots = source->getAnimations();
    // A lone animation takes the first-person name and speed unless the new state name starts with
    // ub_. With two, slot 0 takes the third-person pair and slot 1 the first-person pair.
    const bool single = sourceSlots.size() == 1 && !mox2::equalsIgnoreCase(newName, "ub_", 3);
    for (std::size_t j = 0; j < sourceSlots.size() && j < AnimationState::kMaxAnimations; ++j) {
        const AnimationState::AnimationInfo& slot = sourceSlots[j];
        std::string name = slot.animation ? slot.animation->name : std::string();
        const bool firstPerson = single || j == 1;
        const std::string& replacement = firstPerson ? animReplacement1p : animReplacement3p;
        const float speed = firstPerson ? speed1p : speed3p;
        replaceSubString(name, search, replacement);
        // If the renamed animation cannot be added, the source's own animation is tried instead,
        // still with the new speed.
        if (!copy.addAnimation(name, speed, slot.looping) && slot.animation)
            copy.addAnimation(slot.animation->name, speed, slot.looping);
    }

    // A copy that got no animation although its source has some is undone. It is the last state,
    // so removing it shifts no other index.
    if (copy.getAnimations().empty() && !sourceSlots.empty()) {
        m_names.erase(newName);
        m_states.pop_back();
        stampNames();
    }
    // createState made the copy active. Going back lets a script derive several copies from one
    // source, and leaves no pointer to a removed copy.
    m_activeState = source;
}

void AnimationStateMachine::copyState2(const std::string& nameReplacement, const std::string& search)
{
    AnimationState* source = getActiveState();
    if (!source)
        return;
    const auto& slots = source->getAnimations();
    const float s0 = slots.size() > 0 ? slots[0].speed : 0.0f;
    const float s1 = slots.size() > 1 ? slots[1].speed : 0.0f;
    copyState(nameReplacement, search, nameReplacement, s0, nameReplacement, s1);
}

// Nothing to show on a server.
void AnimationStateMachine::list() const {}

bool AnimationStateMachine::saveAll(const std::string& file) const
{
    // The name comes from a script line; it may only empty files below the
    // working folder.
    if (!mox2::io::isPathInsideRoot(file)) {
        mox2::Debug(mox2::DT_Warning, __FILE__, __LINE__, "")
            << "AnimationStateMachine.saveAll: refused a path outside the game folder";
        return false;
    }
    // Creating the file is what empties it, so the path check has to come first.
    mox2::io::File out;
    return out.open(file, mox2::io::FMCreate, mox2::io::FAWrite, 0);
}

bool AnimationStateMachine::makeScript(mox2::io::IStream* /*stream*/) const
{
    return false;
}

} // namespace vorn::anim
