#pragma once
// Filters handed to the spatial queries of the object manager and its
// cullers. getFlags tells a query which flag bits the filter requires;
// the bit OF_ROOT (0x400000) in it asks for the cullers' results as they are
// (no child expansion, no distance culling).

#include <cstdint>

#include "engine/world/objects/ObjectFlags.h"

namespace vorn::mox2::world {

class IObject;

class ObjectPredicator {
public:
    virtual bool predicate(IObject* object) = 0;
    virtual unsigned int getFlags() const = 0;
    virtual bool performCulling(IObject* object) = 0;
    virtual bool getForcePredicate() const { return false; }
    // True while predicate(object) is no more than "object is not null and
    // holds every bit of getFlags()", with no effect of its own, so a query
    // may test the flags in place of the call.
    virtual bool acceptsByFlagsAlone() const { return false; }

protected:
    // Never deleted through the base.
    ~ObjectPredicator() = default;
};

// Accepts objects whose flag word holds every bit of the mask (0 accepts all).
class ObjectFlagPredicator : public ObjectPredicator {
public:
    explicit ObjectFlagPredicator(std::uint32_t mask) : m_mask(mask) {}
    bool predicate(IObject* object) override;
    unsigned int getFlags() const override { return m_mask; }
    bool performCulling(IObject*) override { return true; }
    // A subclass with its own predicate answers for it here too.
    bool acceptsByFlagsAlone() const override { return true; }

private:
    std::uint32_t m_mask;
};

// As ObjectFlagPredicator, but refuses every object of the tree whose root
// is the ignored object.
class IgnoreObjectAndFlagPredicator : public ObjectPredicator {
public:
    IgnoreObjectAndFlagPredicator(IObject* ignored, std::uint32_t mask) : m_ignored(ignored), m_mask(mask) {}
    bool predicate(IObject* object) override;
    unsigned int getFlags() const override { return m_mask; }
    bool performCulling(IObject*) override { return true; }

private:
    IObject* m_ignored;
    std::uint32_t m_mask;
};

} // namespace vorn::mox2::world
