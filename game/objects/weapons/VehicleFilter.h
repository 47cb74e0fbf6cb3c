#pragma once
// Object filters for the object manager's spatial queries: objects with
// given flags outside one object tree, and of those only vehicles. A weapon
// uses the second to see whether another vehicle blocks its muzzle.

#include <cstdint>

#include "engine/world/objects/ObjectPredicator.h"

namespace vorn::mox2::world {

class ObjectAndFlagPredicator : public ObjectPredicator {
public:
    ObjectAndFlagPredicator(IObject* ignored, std::uint32_t mask) : m_ignored(ignored), m_mask(mask) {}
    unsigned int getFlags() const override { return m_mask; }
    bool performCulling(IObject*) override { return true; }

protected:
    ~ObjectAndFlagPredicator() = default;

    // Objects whose root parent is this one are refused.
    IObject* m_ignored;
    std::uint32_t m_mask;
};

class PCOObjectAndFlagPredicator final : public ObjectAndFlagPredicator {
public:
    using ObjectAndFlagPredicator::ObjectAndFlagPredicator;
    bool predicate(IObject* object) override;
};

} // namespace vorn::mox2::world
