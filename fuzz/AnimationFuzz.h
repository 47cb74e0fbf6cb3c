#pragma once
// Shared by the animation fuzz targets: a fixed skeleton whose bone names
// match the seeds' tracks and skins, built from bytes in the skeleton file
// format, and the pools made once as the animation module makes them.
#include <cstdint>
#include <string>

#include "InputStream.h"
#include "core/classes/ClassManager.h"
#include "core/module/CoreModule.h"
#include "engine/BoneAnimation/Skeleton.h"

namespace animation_fuzz {

inline void put16(std::string& out, std::uint16_t v)
{
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
}

inline void put32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

inline void putFloat(std::string& out, float f)
{
    std::uint32_t bits;
    static_assert(sizeof bits == sizeof f);
    __builtin_memcpy(&bits, &f, sizeof bits);
    put32(out, bits);
}

// Version 2: a chain where every bone turns a little and steps along x.
inline std::string skeletonBytes(int count)
{
    std::string out;
    put32(out, 2);
    put32(out, static_cast<std::uint32_t>(count));
    for (int i = 0; i < count; ++i) {
        std::string name = i < 12 ? "bone" + std::to_string(i)
                                  : (i < 38 ? "t" + std::to_string(i - 12) : (i == 38 ? "upperarm" : "forearm"));
        put16(out, static_cast<std::uint16_t>(name.size() + 1));
        out += name;
        out.push_back('\0');
        put16(out, i == 0 ? 0xffff : static_cast<std::uint16_t>(i - 1));
        for (float f : {0.0f, 0.0998f, 0.0f, 0.995f, i == 0 ? 0.0f : 0.5f, 0.0f, 0.0f})
            putFloat(out, f);
    }
    return out;
}

inline void openPools()
{
    static const bool done = [] {
        vorn::mox2::classManager->registerServer(new vorn::mox2::Module());
        vorn::mox2::classManager->setDefaultClass(vorn::mox2::IID_IMemoryPool, vorn::mox2::CID_MemoryPool);
        vorn::anim::Skeleton::initMemory();
        return true;
    }();
    (void)done;
}

// The fixed skeleton of `count` bones (at most 40).
inline const vorn::anim::Skeleton& fixedSkeleton(int count)
{
    openPools();
    static vorn::anim::Skeleton* made[41] = {};
    if (!made[count]) {
        const std::string bytes = skeletonBytes(count);
        fuzzing::InputStream input(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        bool ok = false;
        made[count] = new vorn::anim::Skeleton("fixed", ok, input.get());
    }
    return *made[count];
}

} // namespace animation_fuzz
