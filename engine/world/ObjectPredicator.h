#pragma once
// Filters handed to the object manager's spatial queries. The queries also
// read getFlags to learn which flag bits the filter requires.

#include <cstdint>

#include "engine/world/IObject.h"

namespace vorn::mox2::world {

class ObjectPredicator {
public:
    virtual bool predicate(IObject* object) = 0;
    virtual unsigned int getFlags() const = 0;
    virtual bool performCulling(IObject* object) = 0;
    virtual bool getForcePredicate() const { return false; }
};

// Accepts an object holding every bit of the mask; a mask of 0 accepts all.
class ObjectFlagPredicator : public ObjectPredicator {
public:
    explicit ObjectFlagPredicator(std::uint32_t flags) : m_flags(flags) {}
    bool predicate(IObject* object) override { return object && (object->m_flags & m_flags) == m_flags; }
    unsigned int getFlags() const override { return m_flags; }
    bool performCulling(IObject*) override { return true; }

protected:
    std::uint32_t m_flags;
};

} // namespace vorn::mox2::world
