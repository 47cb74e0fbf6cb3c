#pragma once
// The program-wide registry of bone names. Skeletons, bone animations and
// skins name their bones by text; each distinct name (compared without
// regard to case) gets one 16-bit index here, and bones are matched across
// those files by that index. Indexes never change and the registry only
// grows, up to 32767 names.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace vorn::anim {

class BoneManager {
public:
    static constexpr int kMaxNames = 32767;

    BoneManager() = default;
    static BoneManager& getInstance();

    // Index of the first entry equal to name in any case; a new name is
    // appended. -1 once the registry is full.
    std::int16_t addBoneName(const std::string& name);
    // The same search without appending; -1 when absent.
    std::int16_t getBoneNameIndex(const std::string& name) const;
    // The name of an index from 0 to count - 1, else "Invalid bone name index".
    const std::string& getBoneName(int index) const;
    int getCount() const { return static_cast<int>(m_names.size()); }
    void debugInfo() const;

private:
    std::vector<std::string> m_names;
    // Lower-cased name to its first index: the lookup stays cheap as the
    // registry grows.
    std::unordered_map<std::string, std::int16_t> m_byLowerName;
    const std::string m_invalid = "Invalid bone name index";
};

// A name as the skeleton and animation files store it: cut at its first
// zero byte, trailing blanks removed, lower-cased.
std::string normalizeBoneName(const char* bytes, std::size_t length);

} // namespace vorn::anim
