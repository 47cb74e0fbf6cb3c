#pragma once
// A spatial index of spheres: the object manager keeps the root objects of
// its grid in four of them and asks them for the objects in a frustum, a
// sphere or along a segment. Entries carry a pointer-sized value (the
// object) and are addressed by a pointer-sized handle.

#include <cassert>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/math/Frustum.h"
#include "core/classes/IBase.h"
#include "core/math/Vec.h"
#include "engine/world/module/WorldIds.h"

namespace vorn::mox2::world {

class IObject;
class ObjectPredicator;

using CullerEntryId = std::uintptr_t;
using CullerHandle = std::uintptr_t;
// 0: not entered; all bits set from updateObject: keep the handle you have.
inline constexpr CullerHandle CULLER_NO_HANDLE = 0;
inline constexpr CullerHandle CULLER_KEEP_HANDLE = ~CullerHandle{0};

// Marks a culler's query under way. Queries keep their parameters in the
// culler, so a predicator must not start another query on the culler that
// calls it: debug builds stop there.
class CullerQueryScope {
public:
    explicit CullerQueryScope(bool& running) : m_running(running)
    {
        assert(!running && "a query started from inside a query of the same culler");
        m_running = true;
    }
    ~CullerQueryScope() { m_running = false; }
    CullerQueryScope(const CullerQueryScope&) = delete;
    CullerQueryScope& operator=(const CullerQueryScope&) = delete;

private:
    bool& m_running;
};

class ICuller : public IPersist {
public:
    virtual CullerHandle createObject(const Vec3& position, float radius, CullerEntryId id) = 0;
    virtual void initQuadTree(const Vec3& centre, float, float minRadius, float size) = 0;
    virtual void destroyObject(CullerHandle handle) = 0;
    virtual CullerHandle updateObject(CullerHandle handle, const Vec3& position, float radius) = 0;
    virtual void optimize() = 0;
    virtual void clear() = 0;
    virtual void getAllObjects(std::vector<CullerEntryId>& ids) = 0;
    virtual void getObjects(const Vec3& start, const Vec3& direction,
                            std::vector<std::pair<float, IObject*>>& hits) = 0;
    virtual void getObjects(const Vec3& centre, float radius, std::vector<CullerEntryId>& ids,
                            ObjectPredicator* predicator) = 0;
    virtual void getObjects(const Frustum& frustum, std::vector<CullerEntryId>& inside,
                            std::vector<CullerEntryId>& partial, ObjectPredicator* predicator) = 0;
    virtual void clearGetObjects() = 0;
    virtual void appendGetObjects(const Vec3& centre, float radius, std::vector<CullerEntryId>& ids,
                                  ObjectPredicator* predicator) = 0;
};

} // namespace vorn::mox2::world
