#include "engine/BoneAnimation/AnimationManager.h"

#include <cstdint>
#include <memory>

#include "io/files/File.h"
#include "io/streams/StreamIO.h"

namespace vorn::anim {

const char* const cacheFileName = "cache/animationCache.dat";
bool cacheLoaded = false;

AnimationManager::~AnimationManager()
{
    for (LoadedAnimationInfo* info : m_animations) {
        delete info->animation;
        delete info;
    }
}

AnimationManager::LoadedAnimationInfo* AnimationManager::getAnimation(const std::string& name)
{
    if (m_animations.empty())
        loadCache();
    LoadedAnimationInfo* cached = nullptr;
    for (LoadedAnimationInfo* info : m_animations) {
        if (info->name == name) {
            cached = info;
            break;
        }
    }
    if (cached && !cached->fromCache)
        return cached;
    // A cache carries names only: the file still holds the frames.
    bool ok = false;
    auto animation = std::make_unique<BoneAnimation>(name, ok);
    if (cached) {
        cached->fromCache = false;
        if (ok) {
            delete cached->animation;
            cached->animation = animation.release();
        }
        return cached;
    }
    if (!ok)
        return nullptr;
    auto* info = new LoadedAnimationInfo{name, animation.release(), false};
    m_animations.push_back(info);
    return info;
}

void AnimationManager::loadCache()
{
    mox2::io::File file;
    if (!file.open(cacheFileName, mox2::io::FMOpen, mox2::io::FARead, 0))
        return;
    readCache(file.getStream());
    cacheLoaded = true;
}

bool AnimationManager::readCache(mox2::io::IStream* stream)
{
    using mox2::io::safeRead;
    std::int32_t count = 0;
    // Every entry takes at least its length.
    if (!safeRead(stream, count) || count < 0 || static_cast<std::uint64_t>(count) * 4 > stream->getAvailableBytes())
        return false;
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t length = 0;
        if (!safeRead(stream, length) || length < 0 || static_cast<unsigned>(length) > stream->getAvailableBytes())
            return false;
        std::string name(static_cast<std::size_t>(length), '\0');
        if (length > 0 && !safeRead(stream, name.data(), static_cast<unsigned>(length)))
            return false;
        bool ok = false;
        auto* animation = new BoneAnimation(name, ok, stream);
        m_animations.push_back(new LoadedAnimationInfo{name, animation, true});
    }
    return true;
}

void AnimationManager::saveCache() const
{
    mox2::io::File file;
    if (!file.open(cacheFileName, mox2::io::FMCreate, mox2::io::FAWrite, 0))
        return;
    writeCache(file.getStream());
}

bool AnimationManager::writeCache(mox2::io::IStream* stream) const
{
    using mox2::io::safeWrite;
    bool ok = safeWrite(stream, static_cast<std::int32_t>(m_animations.size()));
    for (const LoadedAnimationInfo* info : m_animations) {
        ok = safeWrite(stream, static_cast<std::int32_t>(info->name.size())) && ok;
        if (!info->name.empty())
            ok = safeWrite(stream, info->name.data(), static_cast<unsigned>(info->name.size())) && ok;
        ok = info->animation->write(stream) && ok;
    }
    return ok;
}

} // namespace vorn::anim
