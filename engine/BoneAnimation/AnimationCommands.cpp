// The "AnimationStateMachine" commands, one declaration each, in
// registration order: the commands on the active machine (`init` to
// `debugMode`), the commands on its active state (`resetSkeleton` to
// `setCameraShakeMinFactor`), then `list`, the two speed setters and the
// property `syncOtherState`. All need full access; `init` is always
// active, the machine commands while a machine exists, the state commands
// while the machine has an active state.
#include <cstdint>
#include <string>

#include "core/console/ConsoleClass.h"
#include "engine/BoneAnimation/AnimModule.h"
#include "engine/BoneAnimation/AnimationStateMachine.h"

namespace vorn::mox2::animationTools {

// Defined beside the bindings, so that whoever registers the list links
// them in.
std::list<ConsoleObject*>& moduleConsolList()
{
    static std::list<ConsoleObject*> list;
    return list;
}

namespace {

using anim::AnimationState;
using anim::AnimationStateMachine;
using enum vorn::mox2::ConsoleName;
using S = std::string;

AnimationStateMachine* machine()
{
    return AnimationStateMachine::getActiveAnimationStateMachine();
}

AnimationState* state()
{
    return AnimationStateMachine::getActiveAnimationState();
}

std::list<ConsoleObject*>& L()
{
    return moduleConsolList();
}

SetConsoleClassDefaults AnimationStateMachinefullAccessSetConsoleClassDefaults("AnimationStateMachine", fullAccess);

// ---- the active machine ----
ConsoleMethod<void(), &AnimationStateMachine::init> cmdInit{L(), Dynamic, "init"};
ConsoleMethod<void(), [](AnimationStateMachine& m) { m.getAnimationManager().saveCache(); }, machine>
    cmdSaveAnimationCache{L(), Dynamic, "saveAnimationCache"};
ConsoleMethod<void(S), &AnimationStateMachine::addSpeakConnectionSymbol, machine> cmdAddSpeakConnectionSymbol{
    L(), Dynamic, "addSpeakConnectionSymbol"};
ConsoleMethod<void(), [](AnimationStateMachine& m) { m.writeAnimationSpeedChanges(); }, machine>
    cmdWriteAnimationSpeedChanges{L(), Dynamic, "writeAnimationSpeedChanges"};
ConsoleMethod<void(S), &AnimationStateMachine::createState, machine> cmdCreateState{L(), Dynamic, "createState"};
ConsoleMethod<void(S, S, S, float, S, float), &AnimationStateMachine::copyState, machine> cmdCopyState{
    L(), Dynamic, "copyState"};
ConsoleMethod<void(S, S), &AnimationStateMachine::copyState2, machine> cmdCopyState2{L(), Dynamic, "copyState2"};
ConsoleMethod<void(S), &AnimationStateMachine::setActiveState, machine> cmdSetActiveState{L(), Dynamic,
                                                                                          "setActiveState"};
ConsoleMethod<void(S), [](AnimationStateMachine& m, const S& file) { m.saveAll(file); }, machine> cmdSaveAll{
    L(), Dynamic, "saveAll"};
ConsoleMethod<void(bool), &AnimationStateMachine::setDebugMode, machine> cmdDebugMode{L(), Dynamic, "debugMode"};

// ---- the active state ----
ConsoleMethod<void(), &AnimationState::resetSkeleton, state> cmdResetSkeleton{L(), Dynamic, "resetSkeleton"};
ConsoleMethod<void(S), &AnimationState::setAnimationGroup, state> cmdSetAnimationGroup{L(), Dynamic,
                                                                                      "setAnimationGroup"};
ConsoleMethod<void(S, float, bool), [](AnimationState& s, const S& name, float speed, bool looping) {
    s.addAnimation(name, speed, looping);
}, state> cmdAddAnimation{L(), Dynamic, "addAnimation"};
ConsoleMethod<void(bool, bool, bool), &AnimationState::removeXYZonAnimations, state> cmdRemoveXYZonAnimations{
    L(), Dynamic, "removeXYZonAnimations"};
ConsoleMethod<void(int, float, float, S), &AnimationState::addTransitionOne, state> cmdAddTransitionOne{
    L(), Dynamic, "addTransitionOne"};
ConsoleMethod<void(int, float, float), &AnimationState::addToLatestTransition, state> cmdAddToLatestTransition{
    L(), Dynamic, "addToLatestTransition"};
ConsoleMethod<void(S), &AnimationState::addTransitionWhenDone, state> cmdAddTransitionWhenDone{
    L(), Dynamic, "addTransitionWhenDone"};
ConsoleMethod<void(int, S), &AnimationState::setOtherState, state> cmdSetOtherState{L(), Dynamic, "setOtherState"};
ConsoleMethod<void(S), &AnimationState::returnToState, state> cmdReturnToState{L(), Dynamic, "returnToState"};
ConsoleMethod<void(S), &AnimationState::addIdle, state> cmdAddIdle{L(), Dynamic, "addIdle"};
ConsoleMethod<void(), &AnimationState::clearAllIdles, state> cmdClearAllIdles{L(), Dynamic, "clearAllIdles"};
ConsoleMethod<void(float, float, float), &AnimationState::setSpeed, state> cmdSetSpeed{L(), Dynamic, "setSpeed"};
ConsoleMethod<void(S), &AnimationState::addRandomTransition, state> cmdAddRandomTransition{L(), Dynamic,
                                                                                          "addRandomTransition"};
ConsoleMethod<void(float), &AnimationState::setMorphFactor, state> cmdSetMorphFactor{L(), Dynamic,
                                                                                    "setMorphFactor"};
ConsoleMethod<void(int, float, bool), &AnimationState::setAnimationInfo, state> cmdSetAnimationInfo{
    L(), Dynamic, "setAnimationInfo"};
// The bits of a script's int are or-ed in as they are.
ConsoleMethod<void(int), [](AnimationState& s, int bits) { s.setFlag(static_cast<std::uint32_t>(bits)); }, state>
    cmdSetFlag{L(), Dynamic, "setFlag"};
ConsoleMethod<void(), &AnimationState::addTransitionItem, state> cmdAddTransitionItem{L(), Dynamic,
                                                                                     "addTransitionItem"};
ConsoleMethod<void(bool), &AnimationState::setUseRandomStartTime, state> cmdSetUseRandomStartTime{
    L(), Dynamic, "setUseRandomStartTime"};
ConsoleMethod<void(int), &AnimationState::setSoundTrigger, state> cmdSetSoundTrigger{L(), Dynamic,
                                                                                    "setSoundTrigger"};
ConsoleMethod<void(int, float, float), &AnimationState::setCameraShakePitch, state> cmdSetCameraShakePitch{
    L(), Dynamic, "setCameraShakePitch"};
ConsoleMethod<void(int, float, float), &AnimationState::setCameraShakeYaw, state> cmdSetCameraShakeYaw{
    L(), Dynamic, "setCameraShakeYaw"};
ConsoleMethod<void(int, float, float), &AnimationState::setCameraShakeRoll, state> cmdSetCameraShakeRoll{
    L(), Dynamic, "setCameraShakeRoll"};
ConsoleMethod<void(int, float, float), &AnimationState::setCameraShakeLeftRight, state> cmdSetCameraShakeLeftRight{
    L(), Dynamic, "setCameraShakeLeftRight"};
ConsoleMethod<void(int, float, float), &AnimationState::setCameraShakeUpDown, state> cmdSetCameraShakeUpDown{
    L(), Dynamic, "setCameraShakeUpDown"};
ConsoleMethod<void(int, float, float), &AnimationState::setCameraShakeInOut, state> cmdSetCameraShakeInOut{
    L(), Dynamic, "setCameraShakeInOut"};
ConsoleMethod<void(int, float), &AnimationState::setCameraShakeFadeIn, state> cmdSetCameraShakeFadeIn{
    L(), Dynamic, "setCameraShakeFadeIn"};
ConsoleMethod<void(int, float), &AnimationState::setCameraShakeFadeOut, state> cmdSetCameraShakeFadeOut{
    L(), Dynamic, "setCameraShakeFadeOut"};
ConsoleMethod<void(int, float), &AnimationState::setCameraShakeMinFactor, state> cmdSetCameraShakeMinFactor{
    L(), Dynamic, "setCameraShakeMinFactor"};

// ---- the machine again, and the state's one property ----
ConsoleMethod<void(), &AnimationStateMachine::list, machine> cmdList{L(), Dynamic, "list"};
ConsoleMethod<void(S, float), &AnimationStateMachine::set1pAnimationSpeed, machine> cmdSet1pAnimationSpeed{
    L(), Dynamic, "set1pAnimationSpeed"};
ConsoleMethod<void(S, float), &AnimationStateMachine::set3pAnimationSpeed, machine> cmdSet3pAnimationSpeed{
    L(), Dynamic, "set3pAnimationSpeed"};
ConsoleProperty<bool, &AnimationState::getSyncOtherState, &AnimationState::setSyncOtherState, state>
    cmdSyncOtherState{L(), Dynamic, "syncOtherState"};

} // namespace

} // namespace vorn::mox2::animationTools
