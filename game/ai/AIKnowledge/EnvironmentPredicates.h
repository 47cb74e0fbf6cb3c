#pragma once
// The filters of the AI environment's queries: over information records
// (for the grids), over world objects (for tree walks), and the predicators
// it hands the world's object manager for frustums, spheres and rays.

#include "engine/world/objects/ObjectPredicator.h"
#include "game/ai/AIKnowledge/IAIInformationGrid.h"

#include "core/math/Vec.h"

#include <vector>

namespace vorn::mox2::world {
class IObject;
}

namespace vorn::qz::ai {

class AIObject;
class AIObjectPredicate;
class IAIObject;

// Records: both predicates include.
class CompositeInfoPredicate : public IAIInformationGridPredicate {
public:
    CompositeInfoPredicate(IAIInformationGridPredicate* a, IAIInformationGridPredicate* b) : m_a(a), m_b(b) {}
    bool includeInformation(Information* record) override
    {
        return m_a->includeInformation(record) && m_b->includeInformation(record);
    }

private:
    IAIInformationGridPredicate* m_a;
    IAIInformationGridPredicate* m_b;
};

// Records: every one but self.
class InfoCullSelfPredicate : public IAIInformationGridPredicate {
public:
    explicit InfoCullSelfPredicate(const Information* self) : m_self(self) {}
    bool includeInformation(Information* record) override { return record != m_self; }

private:
    const Information* m_self;
};

// Records with a unit view.
class InfoUnitPredicate : public IAIInformationGridPredicate {
public:
    bool includeInformation(Information* record) override;
};

// Records with a unit view of the side.
class InfoSideUnitPredicate : public IAIInformationGridPredicate {
public:
    explicit InfoSideUnitPredicate(int side) : m_side(side) {}
    bool includeInformation(Information* record) override;

private:
    int m_side;
};

// Cover a bot of the side may use: structures always, other cover of its
// own side or side 0 unless it flies or floats.
class InfoCoverPredicate : public IAIInformationGridPredicate {
public:
    explicit InfoCoverPredicate(int side) : m_side(side) {}
    bool includeInformation(Information* record) override;

private:
    int m_side;
};

// Units of another side that are occupied as the side knows them.
class InfoEnemyPredicate : public IAIInformationGridPredicate {
public:
    explicit InfoEnemyPredicate(int side) : m_side(side) {}
    bool includeInformation(Information* record) override;

private:
    int m_side;
};

// World objects.
class IObjectPredicate {
public:
    virtual bool predicate(mox2::world::IObject* object) const = 0;

protected:
    ~IObjectPredicate() = default;
};

// The object has a geometry.
class IGeometryPredicate : public IObjectPredicate {
public:
    bool predicate(mox2::world::IObject* object) const override;
};

// The object has a geometry with a collision mesh.
class ICollisionPredicate : public IObjectPredicate {
public:
    bool predicate(mox2::world::IObject* object) const override;
};

// The object's template is a player-control object template.
class IPlayerControlObjectConstraint : public IObjectPredicate {
public:
    bool predicate(mox2::world::IObject* object) const override;
};

// The object itself when match accepts it; null when stopHere and stop
// accepts it; else the first find below it, depth first in sibling order,
// a level-of-detail child walked through its highest level.
mox2::world::IObject* getFirstChildOf(mox2::world::IObject* object, const IObjectPredicate& match,
                                      const IObjectPredicate& stop, bool stopHere);
// Appends object when match is null or accepts it, then the same for every
// child with the level-of-detail rule above.
void getAllChilds(mox2::world::IObject* object, std::vector<mox2::world::IObject*>& out,
                  const IObjectPredicate* match);

// The AI object sees through: its cover template's transparency is above
// 0.1.
bool isSeeThrough(AIObject* object);

// The sphere test's filter: it tests only the objects found, not their
// children; out are see-through objects (when asked) and the vehicles of the
// excluded AI objects.
class SphereExcludeFilter : public mox2::world::ObjectPredicator {
public:
    SphereExcludeFilter(const std::vector<IAIObject*>& exclude, bool seeThrough)
        : m_exclude(exclude), m_seeThrough(seeThrough)
    {
    }
    bool predicate(mox2::world::IObject* object) override;
    unsigned int getFlags() const override { return 0x400000; }
    bool performCulling(mox2::world::IObject*) override { return true; }

private:
    const std::vector<IAIObject*>& m_exclude;
    bool m_seeThrough;
};

// The ray's stop predicate: true lets the ray pass the object and its
// children. A limit above 0 lets it pass objects farther than the limit from
// the reference point; with no limit (-1) and ignoreNear, objects whose
// bounding sphere, widened by half, holds the reference point.
class RayCastStopPredicate : public mox2::world::ObjectPredicator {
public:
    RayCastStopPredicate(const std::vector<IAIObject*>& exclude, bool seeThrough, int ignoredSide,
                         const mox2::Vec3& reference, float limit, bool soldiersBlock, bool ignoreNear)
        : m_exclude(exclude), m_seeThrough(seeThrough), m_ignoredSide(ignoredSide), m_reference(reference),
          m_limit(limit), m_soldiersBlock(soldiersBlock), m_ignoreNear(ignoreNear)
    {
    }
    bool predicate(mox2::world::IObject* object) override;
    unsigned int getFlags() const override { return 0; }
    bool performCulling(mox2::world::IObject*) override { return true; }

private:
    const std::vector<IAIObject*>& m_exclude;
    bool m_seeThrough;
    int m_ignoredSide;
    mox2::Vec3 m_reference;
    float m_limit;
    bool m_soldiersBlock;
    bool m_ignoreNear;
};

// The frustum query's filter: every object found, without view-distance
// culling, that has an AI object the wrapped predicate accepts.
class AIPredWrapper : public mox2::world::ObjectPredicator {
public:
    explicit AIPredWrapper(AIObjectPredicate* predicate) : m_predicate(predicate) {}
    bool predicate(mox2::world::IObject* object) override;
    unsigned int getFlags() const override { return 0x400000; }
    bool performCulling(mox2::world::IObject*) override { return true; }

private:
    AIObjectPredicate* m_predicate;
};

} // namespace vorn::qz::ai
