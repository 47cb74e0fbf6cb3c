#pragma once
// Loads each bone animation once by file name and shares it. The state
// machine owns one manager; a new machine starts with an empty one. The
// manager can be primed from the animation cache file, which holds names
// only: a name found there still has its animation file read on first use,
// so a cache never leaves skeletons in their bind pose.
//
// Cache file "cache/animationCache.dat" (little-endian): int32 count, then
// per entry an int32 length and that many bytes of name.

#include <string>
#include <vector>

#include "engine/BoneAnimation/BoneAnimation.h"

namespace vorn::mox2::io {
class IStream;
}

namespace vorn::anim {

extern const char* const cacheFileName;
// Set once a cache file has been read; never cleared.
extern bool cacheLoaded;

class AnimationManager {
public:
    struct LoadedAnimationInfo {
        std::string name;
        BoneAnimation* animation = nullptr; // owned
        // Came from the cache and its file was not tried yet.
        bool fromCache = false;
    };

    AnimationManager() = default;
    ~AnimationManager();
    AnimationManager(const AnimationManager&) = delete;
    AnimationManager& operator=(const AnimationManager&) = delete;

    // The animation of that file name (case-sensitive), loading it on first
    // request; null when it cannot be read.
    LoadedAnimationInfo* getAnimation(const std::string& name);
    void loadCache();
    void saveCache() const;
    // The cache entries of stream, appended; false at the first entry that
    // does not fit the bytes left (the entries before it stay).
    bool readCache(mox2::io::IStream* stream);
    bool writeCache(mox2::io::IStream* stream) const;

    const std::vector<LoadedAnimationInfo*>& animations() const { return m_animations; }

private:
    std::vector<LoadedAnimationInfo*> m_animations;
};

} // namespace vorn::anim
