#pragma once
// The filter of spatial queries: which objects a query accepts, which flag
// bits it requires of them, and whether culling applies.

namespace vorn::mox2::world {

class IObject;

class ObjectPredicator {
public:
    virtual bool predicate(IObject* o) = 0;
    // The flag bits an accepted object carries; 0 accepts every object.
    virtual unsigned int getFlags() const = 0;
    virtual bool performCulling(IObject* o) = 0;
    virtual bool getForcePredicate() const { return false; }

protected:
    ~ObjectPredicator() = default;
};

} // namespace vorn::mox2::world
