// fuzz-links: BoneAnimation geometry io core
// Animation cache files from arbitrary bytes: the entries read are looked
// up (no file system: every file read fails) and written back.
#include "AnimationFuzz.h"
#include "engine/BoneAnimation/AnimationManager.h"
#include "io/streams/MemStream.h"

using namespace vorn::anim;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzing::InputStream input(data, size);
    AnimationManager manager;
    manager.readCache(input.get());
    if (!manager.animations().empty()) {
        const std::string first = manager.animations().front()->name;
        manager.getAnimation(first);
        manager.getAnimation(first);
    }
    manager.getAnimation("not cached");
    auto* out = new vorn::mox2::io::MemStream();
    manager.writeCache(static_cast<vorn::mox2::io::IMemStream*>(out));
    out->release();
    return 0;
}
