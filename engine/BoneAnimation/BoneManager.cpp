/*
 * Keeps one process-wide table that gives each distinct bone name, compared without case, a small
 * index, so animations and skeletons can match bones by number. Nothing here removes or reorders
 * names, so an index stays valid once handed out.
 */
#include "engine/BoneAnimation/BoneManager.h"

#include <cstring>

#include "core/strings/StringUtils.h"

namespace vorn::anim {

BoneManager& BoneManager::getInstance()
{
    static BoneManager instance;
    return instance;
}

std::int16_t BoneManager::addBoneName(const std::string& name)
{
    // "Hip" and then "hip" share one index, and the first spelling is the one kept.
    std::string key = mox2::getLowerCase(name);
    const auto found = m_byLowerName.find(key);
    if (found != m_byLowerName.end())
        return found->second;
    // The index is 16 bits wide and -1 means "none": stop before it wraps.
    if (getCount() >= kMaxNames)
        return -1;
    const auto index = static_cast<std::int16_t>(m_names.size());
    m_names.push_back(name);
    m_byLowerName.emplace(std::move(key), index);
    return index;
}

std::int16_t BoneManager::getBoneNameIndex(const std::string& name) const
{
    const auto found = m_byLowerName.find(mox2::getLowerCase(name));
    return found == m_byLowerName.end() ? std::int16_t(-1) : found->second;
}

const std::string& BoneManager::getBoneName(int index) const
{
    const auto at = static_cast<unsigned>(index);
    // A negative index turns into a huge unsigned value and so fails the same bound test.
    return at < m_names.size() ? m_names[at] : m_invalid;
}

void BoneManager::debugInfo() const
{
    // Walks the names; a debugger breakpoint here shows them.
    std::size_t total = 0;
    for (const std::string& name : m_names)
        total += name.size();
    (void)total;
}

std::string normalizeBoneName(const char* bytes, std::size_t length)
{
    // Works on unterminated bytes: "Spine " plus a zero byte, length 7, is cut to 6, then to 5,
    // giving "spine". Leading blanks stay.
    const void* zero = std::memchr(bytes, 0, length);
    std::size_t size = zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - bytes) : length;
    while (size > 0 && (bytes[size - 1] == ' ' || bytes[size - 1] == '\t'))
        --size;
    return mox2::getLowerCase(std::string(bytes, size));
}

} // namespace vorn::anim
