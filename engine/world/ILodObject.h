#pragma once
// A level-of-detail object and the selector that picks its level; the
// cameras switch the cockpit levels through the selector's compare value.

#include <cstdint>

namespace vorn::mox2::world {

inline constexpr std::uint32_t CID_LodObjectTemplate = 38055;
inline constexpr std::uint32_t CID_DistCompareLodSelector = 38065;

class ILodSelector {
public:
    virtual std::uint32_t getClassID() const = 0;
    virtual void setLodSelectorCompareValue(float value) = 0;

protected:
    ~ILodSelector() = default;
};

class ILodObject {
public:
    virtual ILodSelector* getLodSelector() = 0;

protected:
    ~ILodObject() = default;
};

} // namespace vorn::mox2::world
