// fuzz-links: BoneAnimation console geometry io core
// Animation state scripts from arbitrary text: every line up to a line
// "#steps" runs with full access through a console that holds only the
// "AnimationStateMachine" commands (every animation file names the same
// small valid animation); the bytes after it then drive an instance over
// whatever machine the script built: input transitions with any values,
// frame steps of any length and slot, forced states, resets, camera shakes
// and posing a fixed skeleton.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

#include "AnimationFuzz.h"
#include "MemoryFileSystem.h"
#include "console/OldConsole.h"
#include "core/console/ConsoleObjects.h"
#include "core/diagnostics/Debug.h"
#include "core/strings/StringUtils.h"
#include "engine/BoneAnimation/AnimModule.h"
#include "engine/BoneAnimation/AnimationStateMachine.h"
#include "engine/BoneAnimation/AnimationStateMachineInstance.h"
#include "io/files/FileManager.h"
#include "io/module/IoSingletons.h"

using namespace vorn::mox2;
using namespace vorn::anim;

namespace {

constexpr int kMaxLines = 400;
constexpr int kMaxSteps = 256;

// Six frames of bone1 moving along x.
std::string smallAnimation()
{
    std::string out;
    animation_fuzz::put32(out, 3);
    animation_fuzz::put16(out, 1);
    animation_fuzz::put16(out, 6);
    // Five letters and the zero byte make six bytes, matching the 6 put just before the name.
    out += std::string("bone1", 5) + '\0';
    animation_fuzz::put32(out, 6);
    out.push_back(10); // precision
    std::string channels;
    // Sums the 16-bit words of all channels without the leading length word of each, so it stays
    // below what channels really holds.
    int words = 0;
    auto constant = [&](std::uint16_t v) {
        animation_fuzz::put16(channels, 2);
        // The low bits give the six frames and 0x80 marks one value that holds for all of them,
        // while the high byte repeats the length 2: 0x286 in total. The moving channel below has
        // no 0x80 and so lists six values.
        animation_fuzz::put16(channels, static_cast<std::uint16_t>(0x80 | 6 | (2 << 8)));
        animation_fuzz::put16(channels, v);
        words += 2;
    };
    for (std::uint16_t v : {0, 0, 0, 32767})
        constant(v);
    animation_fuzz::put16(channels, 7);
    animation_fuzz::put16(channels, static_cast<std::uint16_t>(6 | (7 << 8)));
    for (std::uint16_t f = 0; f < 6; ++f)
        animation_fuzz::put16(channels, static_cast<std::uint16_t>(f * 100));
    words += 7;
    constant(0);
    constant(0);
    // Six constant channels of 2 words and the moving one of 7 (its header and six values) give
    // 19. A change to any channel must keep its length word, its header and this sum in step.
    animation_fuzz::put16(out, static_cast<std::uint16_t>(words));
    return out + channels;
}

void setUp()
{
    // The static initialiser runs the set-up once per process; later inputs reuse the same pools,
    // file manager and registered commands.
    static const bool done = [] {
        for (int kind = 0; kind < kDebugTypeCount; ++kind)
            setDebugCallback(static_cast<DebugType>(kind), nullptr);
        animation_fuzz::openPools();
        // Static because the file manager is given its address and goes on using it for every
        // later input.
        static fuzzing::MemoryFileSystem fs;
        fs.bytes = smallAnimation();
        auto* files = new io::FileManager();
        files->setBaseSystem(&fs);
        io::fileManager = files;
        mainConsoleObjects().registerConsoleObjects(animationTools::moduleConsolList());
        return true;
    }();
    (void)done;
}

// Hands out the step bytes in order. Reads past the end give 0, so an operation cut short by the
// end of the input still completes.
struct Steps {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool more() const { return at < size; }
    std::uint8_t byte() { return at < size ? data[at++] : 0; }
    // Builds the float from four bytes, lowest first, so 00 00 80 3F gives 1.0 on any host. Every
    // bit pattern can occur, NaN and infinity included.
    float value()
    {
        std::uint32_t bits = 0;
        for (int i = 0; i < 4; ++i)
            bits |= static_cast<std::uint32_t>(byte()) << (8 * i);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    setUp();
    // The active machine is global, so the one left by the previous input must go, or this script
    // would build on it and a failure would not repeat from its input alone.
    delete activeAnimationStateMachine;
    activeAnimationStateMachine = nullptr;

    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::size_t marker = text.find("\n#steps\n");
    const std::string script = text.substr(0, marker);
    // The marker is eight characters with its two newlines, so the steps begin right behind it.
    // Without a marker the whole input is script and no step runs.
    const std::size_t stepsAt = marker == std::string::npos ? size : marker + 8;

    io::OldConsole console;
    for (const auto& [name, value] : {std::pair{"c_True", "1"}, std::pair{"c_False", "0"},
                                      std::pair{"c_AsmLooping", "1"}, std::pair{"c_AsmPlayLooping", "1"},
                                      std::pair{"c_AsmPlayOnce", "0"}})
        console.addConstant(name, value);
    std::istringstream in(script);
    std::string line, result;
    // Skipped lines count towards the limit too.
    for (int n = 0; n < kMaxLines && std::getline(in, line); ++n) {
        // The tweak writer writes to the host's folder; every other file
        // goes to the in-memory file system.
        if (getLowerCase(line).find("write") != std::string::npos)
            continue;
        console.handleCommand(line, result, fullAccess);
    }

    AnimationStateMachine* machine = AnimationStateMachine::getActiveAnimationStateMachine();
    if (!machine)
        return 0;
    Skeleton skeleton = animation_fuzz::fixedSkeleton(12);
    AnimationStateMachineInstance instance;
    Steps steps{data + stepsAt, size - stepsAt};
    const int states = machine->getNumberOfStates();
    // A machine without states starts at -1, as there is no state 0 to enter.
    instance.reset(states ? 0 : -1, true);
    io::PlayerInput input;
    float s0 = 0, s1 = 0, s2 = 0;
    Mat4 shake;
    // Each round uses up at least the operation byte, so the loop ends with the input or after 256
    // operations.
    for (int n = 0; n < kMaxSteps && steps.more(); ++n) {
        const std::uint8_t op = steps.byte();
        switch (op % 8) {
        case 0: {
            const int number = steps.byte() % io::PlayerInput::kCount;
            input.setEnabled(number, true);
            // The remainder keeps the index inside the array. Inputs are never switched off again,
            // so later transition checks see all those set so far.
            input.m_values[number] = steps.value();
            instance.checkTransitions(input, s0, s1, s2);
            break;
        }
        case 1:
            instance.checkTransitions();
            break;
        case 2: {
            const float dt = static_cast<float>(steps.byte()) / 64.0f;
            // A first byte with remainder 2 picks kSlotByCount; otherwise a second byte picks the
            // slot. So 5 alone gives kSlotByCount, while 4 followed by 8 gives slot 2.
            const int slot = steps.byte() % 3 == 2 ? AnimationStateMachineInstance::kSlotByCount : steps.byte() % 3;
            instance.updateState(dt, slot, steps.byte() & 1 ? "Knife" : "");
            break;
        }
        case 3:
            // Covers -2 to 253, so negative numbers and ones past the last state are forced as
            // well.
            instance.setCurrentState(static_cast<int>(steps.byte()) - 2);
            break;
        case 4:
            instance.reset(static_cast<int>(steps.byte()) - 2, steps.byte() & 1);
            break;
        case 5:
            instance.getCameraShakeTransform(shake, static_cast<float>(steps.byte()) / 32.0f);
            break;
        case 6:
            instance.updateAnimations(skeleton, steps.byte() % 3, -1);
            skeleton.transform(nullptr, -1);
            break;
        default:
            (void)instance.getCurrentState(s0, s1, s2);
            (void)instance.getCurrentStateFlags();
            (void)instance.getSoundTrigger();
            (void)instance.getOtherState(steps.byte() % 3);
            (void)instance.getSyncOtherState();
            break;
        }
    }
    return 0;
}
