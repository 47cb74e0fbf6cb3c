// fuzz-links: BoneAnimation geometry io core
// Bone animation files from arbitrary bytes; whatever loads is played onto
// a fixed skeleton at times inside, on and past its ends, looping or not,
// with depth limits and direct mode, then onto a smaller skeleton than the
// one its tracks were resolved on.
#include "AnimationFuzz.h"
#include "engine/BoneAnimation/BoneAnimation.h"

using namespace vorn::anim;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Skeleton skeleton = animation_fuzz::fixedSkeleton(40);
    Skeleton small = animation_fuzz::fixedSkeleton(3);
    fuzzing::InputStream input(data, size);
    bool ok = false;
    BoneAnimation animation("fuzz", ok, nullptr);
    if (!animation.readFile(input.get()))
        return 0;
    const float times[] = {-1.5f, -0.25f, 0.0f, 0.3f, 0.999f, 1.0f, 1.25f, 7.5f, 1e9f};
    const int limits[] = {-1, 0, 2, BoneAnimation::kDirectMode | 3};
    for (bool looping : {false, true}) {
        animation.looping = looping;
        for (float time : times)
            for (int limit : limits)
                animation.applyOnSkeleton(skeleton, time, 0.5f, limit);
    }
    animation.applyOnSkeleton(skeleton, 0.5f, 1.0f, -1);
    skeleton.transform(nullptr, -1);
    animation.applyOnSkeleton(small, 0.5f, 1.0f, -1);
    small.transform(nullptr, -1);
    for (int track = 0; track < animation.getTrackCount(); ++track)
        for (int frame = -1; frame <= animation.getFrameCount(); ++frame)
            for (int channel = -1; channel <= 7; ++channel)
                (void)animation.keys().GetValue(track, frame, channel);
    return 0;
}
