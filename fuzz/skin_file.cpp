// fuzz-links: BoneAnimation geometry io core
// Skin files from arbitrary bytes; whatever loads is mapped onto a fixed
// skeleton and blended (rigid and weighted, vertex numbers in and out of
// range), then blended on a smaller skeleton than the mapped one.
#include <vector>

#include "AnimationFuzz.h"
#include "engine/BoneAnimation/Skin.h"

using namespace vorn::anim;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Skeleton& skeleton = animation_fuzz::fixedSkeleton(40);
    const Skeleton& small = animation_fuzz::fixedSkeleton(2);
    fuzzing::InputStream input(data, size);
    bool ok = false;
    Skin skin("fuzz", ok, input.get());
    if (!ok)
        return 0;
    const int count = static_cast<int>(skin.getVertexInformation(&skeleton).size());
    std::vector<int> indexes;
    for (int i = -1; i <= count && i < 4096; ++i)
        indexes.push_back(i);
    std::vector<vorn::mox2::Vec3> out;
    skin.getBlendedVertices(skeleton, out, &indexes, false);
    skin.getBlendedVertices(skeleton, out, &indexes, true);
    skin.getBlendedVertices(small, out, &indexes, false);
    return 0;
}
