#pragma once
// Shared by the state machine tests: a fresh active machine per test whose
// animation files (from the fixture writer) lie in a temporary game folder,
// and a scripted random source so that every random choice is known.

#include <cstddef>
#include <string>
#include <vector>

#include "AnimTestSupport.h"
#include "core/tests/TempDir.h"
#include "engine/BoneAnimation/AnimationStateMachine.h"

namespace animtest {

using vorn::anim::AnimationState;
using vorn::anim::AnimationStateMachine;

// Values handed out in turn, from the start again when used up.
struct ScriptedRandom {
    static std::vector<int>& values()
    {
        static std::vector<int> v{0};
        return v;
    }
    static std::size_t& next()
    {
        static std::size_t n = 0;
        return n;
    }
    static int draw()
    {
        const std::vector<int>& v = values();
        return v[next()++ % v.size()];
    }
    static void set(std::vector<int> v)
    {
        values() = std::move(v);
        next() = 0;
    }
};

struct MachineFixture : Fixtures {
    TempDir dir;
    geomtest::ScopedFileManager files;
    AnimationStateMachine* machine = nullptr;

    void SetUp() override
    {
        Fixtures::SetUp();
        if (IsSkipped())
            return;
        // Ten frames, translation x = frame * 1000 (bone1) and * 10 (bone2).
        TempDir::put("animations/walk.baf", bytes("count10.baf"));
        TempDir::put("animations/standfire.baf", bytes("count10.baf"));
        TempDir::put("animations/crouchfire.baf", bytes("one_frame.baf"));
        TempDir::put("animations/fire1p.baf", bytes("one_frame.baf"));
        TempDir::put("animations/arm.baf", bytes("arm_pose.baf"));
        ScriptedRandom::set({0});
        vorn::anim::setRandomSource(&ScriptedRandom::draw);
        AnimationStateMachine::init();
        machine = AnimationStateMachine::getActiveAnimationStateMachine();
    }
    void TearDown() override
    {
        delete vorn::anim::activeAnimationStateMachine;
        vorn::anim::activeAnimationStateMachine = nullptr;
        vorn::anim::setRandomSource(nullptr);
    }

    // Creates the state and returns it (it becomes the active state).
    AnimationState& state(const std::string& name)
    {
        machine->createState(name);
        return *machine->getActiveState();
    }
    int index(const std::string& name) const { return machine->findState(name); }
};

} // namespace animtest
