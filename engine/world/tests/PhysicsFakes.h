/*
 * Each double computes its answers from plain public fields, so a test sets up the scene by
 * writing to them and then reads the counters or the log to see what was asked. Shapes reach an
 * object through attachComponent, and the scanning manager finds root objects by position and
 * bounding radius. The ground and the box answer the same segment call, giving a hit point, a
 * normal, a distance along the movement and a depth that is zero or negative. Nothing here resets
 * the counters, so a test that measures one step zeroes them or compares before and after.
 */
#pragma once
// Doubles for the physics tests and benchmarks: a terrain with holes and a
// second water layer that also answers segment tests, a box shape that is
// geometry, face collider and vertex collision mesh at once, an object
// manager whose spatial queries scan the registered roots, and a rigid
// collision response that records the narrow-phase calls made to it.

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/math/Mat4.h"
#include "core/classes/RefCounted.h"
#include "engine/geometry/faces/ICollisionMesh.h"
#include "engine/GeomPatchTerrain/IGroundStamp.h"
#include "engine/geometry/faces/ITerrain.h"
#include "engine/world/objects/ObjectManager.h"
#include "engine/world/objects/ObjectPredicator.h"
#include "engine/world/physics/PointResponsePhysics.h"

namespace physicstest {

using namespace vorn::mox2;
using namespace vorn::mox2::world;

// Attaches a component made for the object; the object keeps the only
// reference.
template <typename T>
T* attachComponent(IObject* object, unsigned int iid, T* component)
{
    // The id must still be free on the object: a table entry keeps its first component, so a
    // second one would not be taken and the release below would drop its only reference. With a
    // free id the count goes from 1 to 2 here and back to 1 after the release, and the returned
    // pointer is good for as long as the object holds the component.
    object->setComponent(iid, component);
    component->release();
    return component;
}

// Ground given by a height function (flat, far down, by default); inside the hole
// rectangle the height is exactly 0. The surface water stands at `water`;
// where `waterBelow` is set, points under the ground find it instead.
class FakeTerrain : public RefCounted<geom::ITerrain>, public geom::IVectorCollider, public geom::IGroundStamp {
public:
    // Several bases declare the reference calls; sending them all to the one RefCounted base gives
    // every interface of the object the same count.
    int addRef() override { return RefCounted<geom::ITerrain>::addRef(); }
    int release() override { return RefCounted<geom::ITerrain>::release(); }
    // Hands out the pointer without adding a reference. Each cast picks the matching base
    // subobject, since with several bases the interface addresses differ; IID_IBase goes through
    // ITerrain, so it always yields the same address.
    IBase* queryInterface(unsigned int iid) const override
    {
        auto* self = const_cast<FakeTerrain*>(this);
        if (iid == IID_IBase || iid == geom::IID_ITerrain)
            return static_cast<geom::ITerrain*>(self);
        if (iid == geom::IID_IVectorCollider)
            return static_cast<geom::IVectorCollider*>(self);
        if (iid == geom::IID_IGroundStamp)
            return static_cast<geom::IGroundStamp*>(self);
        return nullptr;
    }
    std::uint64_t groundStamp() const override { return stamp; }

    float getSizeX() const override { return 4096.0f; }
    float getSizeZ() const override { return 4096.0f; }
    void setDebugRLEenabled(bool) override {}
    bool getDebugRLEenabled() override { return false; }
    void setShadowAmbient(const Vec3&) override {}
    const Vec3& getShadowAmbient() override { return m_zero; }
    void setShadowBorderFadeTime(float) override {}
    float getShadowBorderFadeTime() override { return 0.0f; }
    void setShadowSamplingCullY(float) override {}
    float getShadowSamplingCullY() override { return 0.0f; }
    geom::WaterPatch* getWaterPatches() override { return nullptr; }
    geom::WaterPatch* getWaterBelowPatches() override { return nullptr; }
    void setShadowStaticObjectsCullBox(Vec3&) override {}
    const Vec3& getShadowStaticObjectsCullBox() override { return m_zero; }
    float getIntensity(const Vec3&) override { return 1.0f; }
    // Counts the ask before answering. Altitudes, segment tests and lower-water lookups come
    // through here and raise heightAsks too, while getHeightAndNormal goes straight to groundAt
    // and raises only normalAsks.
    float getHeight(float x, float z) const override
    {
        ++heightAsks;
        return groundAt(x, z);
    }
    float getAltitude(const Vec3& p) const override { return p.y - getHeight(p.x, p.z); }
    int getMaterial(float, float) const override { return material; }
    void getNormal(float, float, Vec3& n) const override { n = normal; }
    float getHeightAndNormal(float x, float z, Vec3& n) const override
    {
        ++normalAsks;
        n = normal;
        return groundAt(x, z);
    }
    float getSlope(float, float) const override { return 0.0f; }
    float getWaterLevel(float x, float z, float y) const override
    {
        // The height is asked for only when the first two conditions hold, so heightAsks stays
        // untouched without a lower layer. A y of exactly 100 gets the surface water even where
        // the ground is higher than that.
        if (hasWaterBelow && y != 100.0f && y < getHeight(x, z))
            return waterBelow;
        return water;
    }
    bool getWaterVisible() override { return true; }
    float getXZScale() const override { return 1.0f; }

    // Segment against the ground: none when it starts under the ground or
    // where the height is 0; the crossing is found by halving.
    bool getDistanceToGeometry(bool, const Mat4&, const Vec3& start, const Vec3& movement, Vec3& normal, Vec3& point,
                               float&, float& depth, float& distance, int*) const override
    {
        ++segmentTests;
        const float h0 = getHeight(start.x, start.z);
        // An exact 0 is how a hole shows itself, so a height function that returns 0 outside the
        // rectangle also makes segments starting there miss.
        if (h0 == 0.0f || start.y < h0)
            return false;
        const Vec3 end = start + movement;
        // Only the end point decides whether there is a hit: a segment that dips under the ground
        // and comes out again reports none.
        if (end.y >= getHeight(end.x, end.z))
            return false;
        float lo = 0.0f, hi = 1.0f;
        // lo stays at or above the ground and hi below it, so 16 halvings leave the crossing
        // within 1/65536 of the movement. A reported hit costs 19 height asks: one for the start,
        // one for the end, 16 here and one for the depth.
        for (int i = 0; i < 16; ++i) {
            const float mid = 0.5f * (lo + hi);
            const Vec3 p = start + movement * mid;
            (p.y >= getHeight(p.x, p.z) ? lo : hi) = mid;
        }
        // Taking hi puts the point on the under side of the crossing. With ground at -100, a start
        // at y -99 and a movement of -2 in y, hi ends just above 0.5, the distance just above 1
        // and the depth at -1. The normal is straight up whatever the normal field holds.
        point = start + movement * hi;
        normal = Vec3(0, 1, 0);
        depth = end.y - getHeight(end.x, end.z);
        distance = hi * movement.length();
        return true;
    }

    float ground = -100.0f;
    // When set, it replaces ground everywhere outside the hole.
    std::function<float(float, float)> height;
    Vec3 normal{0, 1, 0};
    // The y members hold z. Minimum above maximum makes the rectangle empty, so there is no hole
    // until a test sets both corners.
    Vec2 holeMin{1e9f, 1e9f};
    Vec2 holeMax{-1e9f, -1e9f};
    float water = -1000.0f;
    float waterBelow = -1000.0f;
    bool hasWaterBelow = false;
    int material = 7;
    mutable int segmentTests = 0;
    // The ground stamp; 0 keeps nothing. A test that changes the ground
    // under a kept stamp takes a new one, as the level terrain does.
    std::uint64_t stamp = 0;
    mutable int heightAsks = 0;
    mutable int normalAsks = 0;

private:
    float groundAt(float x, float z) const
    {
        // The edges belong to the hole, and the hole wins over both the height function and the
        // flat ground.
        if (x >= holeMin.x && x <= holeMax.x && z >= holeMin.y && z <= holeMax.y)
            return 0.0f;
        return height ? height(x, z) : ground;
    }

    Vec3 m_zero;
};

// An axis-aligned box (in its own frame) that is the object's geometry,
// its face collider (a segment entering through a face hits it) and its
// vertex collision mesh.
class FakeShape : public RefCounted<geom::IGeometry>, public geom::IVectorCollider, public geom::ICollisionMesh {
public:
    // The vertices are copied from the box corners once; a test that changes box later must change
    // vertices as well, or the two collision paths see different shapes. The radius is taken as
    // given and not checked against the half extents.
    FakeShape(const Vec3& half, float radius) : m_radius(radius)
    {
        box.min = -half;
        box.max = half;
        vertices.resize(8);
        for (int i = 0; i < 8; ++i)
            vertices[i].position = box.getCorner(i);
    }

    int addRef() override { return RefCounted<geom::IGeometry>::addRef(); }
    int release() override { return RefCounted<geom::IGeometry>::release(); }
    IBase* queryInterface(unsigned int iid) const override
    {
        auto* self = const_cast<FakeShape*>(this);
        if (iid == IID_IBase || iid == geom::IID_IGeometry || iid == geom::IID_IRenderable)
            return static_cast<geom::IGeometry*>(self);
        if (iid == geom::IID_IVectorCollider)
            return static_cast<geom::IVectorCollider*>(self);
        if (iid == geom::IID_ICollisionMesh)
            return static_cast<geom::ICollisionMesh*>(self);
        return nullptr;
    }

    void draw(rend::IRenderView*, geom::IRenderContext*) override {}
    int getSortMode() override { return 0; }
    bool isSupported(geom::IRenderContext*) override { return true; }
    geom::IGeometryTemplate* getTemplate() override { return nullptr; }
    const LocalBoundingBox& getBoundingBox() override { return box; }
    float getRadius() override { return m_radius; }
    void setTransformation(const Mat4&) override {}
    void setIntensity(float, float) override {}

    bool getDistanceToGeometry(bool, const Mat4& transform, const Vec3& start, const Vec3& movement, Vec3& normal,
                               Vec3& point, float&, float& depth, float& distance, int* materialOut) const override
    {
        ++segmentTests;
        // materialOut is read as well as written: a caller passing in 0 gets no hit from a shape
        // whose material is 90. The test has been counted by then.
        if (materialOut && *materialOut == 0 && material == 90)
            return false;
        // Into the box's frame (rotation rows are orthonormal).
        const Vec3 rel = start - transform.getPosition();
        // Dotting with the rows undoes the rotation only while they are orthonormal; a scaled
        // transform would give wrong extents. Fractions of the movement are the same in both
        // frames, so tEnter can be applied to the world-space segment below.
        Vec3 s, m;
        for (int a = 0; a < 3; ++a) {
            const Vec3 axis = transform.getRow(a);
            s[a] = rel.dot(axis);
            m[a] = movement.dot(axis);
        }
        // The segment is clipped against one pair of faces per axis, and tEnter and tExit bound
        // the part inside all pairs so far. For a box from -1 to 1, a start at x -3 and a movement
        // of 4 along x, t0 is 0.5 and t1 is 1: the hit is on the low x face at distance 2 with
        // depth -2.
        float tEnter = 0.0f, tExit = 1.0f;
        int face = -1;
        for (int a = 0; a < 3; ++a) {
            // Parallel to this pair of faces: the division below would be by zero, and the axis
            // only matters if the start lies outside the pair.
            if (m[a] == 0.0f) {
                if (s[a] < box.min[a] || s[a] > box.max[a])
                    return false;
                continue;
            }
            float t0 = (box.min[a] - s[a]) / m[a], t1 = (box.max[a] - s[a]) / m[a];
            if (t0 > t1)
                std::swap(t0, t1);
            // The comparison is strict, so a start exactly on a face has t0 of 0 and does not
            // count as entering.
            if (t0 > tEnter) {
                tEnter = t0;
                face = a;
            }
            tExit = std::min(tExit, t1);
            if (tEnter > tExit)
                return false;
        }
        if (face < 0)
            return false; // starts inside: no face crossed front to back
        Vec3 n;
        // The normal faces against the movement along the entered axis, then is turned back into
        // world space.
        n[face] = m[face] > 0.0f ? -1.0f : 1.0f;
        normal = transform.transformVector(n);
        point = start + movement * tEnter;
        depth = -(1.0f - tEnter) * movement.length();
        distance = tEnter * movement.length();
        if (materialOut)
            *materialOut = material;
        return true;
    }

    // The level is only remembered; vertices and box are the same at each level.
    void setCollisionLod(int lod) override { m_lod = lod; }
    int getCollisionLod() override { return m_lod; }
    int getNumCollisionLods() override { return 2; }
    unsigned getVertexCount() const override { return static_cast<unsigned>(vertices.size()); }
    const geom::CollisionVertex* getVertices() const override { return vertices.empty() ? nullptr : vertices.data(); }
    unsigned getFaceCount() const override { return 0; }
    const geom::CollisionFace* getFaces() const override { return nullptr; }
    const LocalBoundingBox* getCollisionBoundingBox() const override { return &box; }

    LocalBoundingBox box;
    std::vector<geom::CollisionVertex> vertices;
    int material = 3;
    mutable int segmentTests = 0;

private:
    float m_radius;
    int m_lod = 0;
};

// The object manager with spatial queries that scan every registered root:
// what the grid answers, without the grid.
class ScanningObjectManager : public ObjectManager {
public:
    // The filter is asked about every root before its distance is looked at, so a filter that
    // counts its calls sees distant objects too. Children are never listed themselves; their
    // root's bounding radius has to reach far enough to cover them.
    void getObjectsFromGrid(const Vec3& centre, float radius, ObjectVector& out, ObjectPredicator* filter) override
    {
        ++sphereQueries;
        out.clear();
        for (const auto& [id, object] : getAllRegisteredObjects()) {
            if (!(object->m_flags & OF_ROOT) || (filter && !filter->predicate(object)))
                continue;
            // Touching counts: a query radius of 3 and an object radius of 2 still match at a
            // distance of 5.
            const float reach = radius + object->getBoundingRadius();
            if ((object->getAbsolutePosition() - centre).lengthSquared() <= reach * reach)
                out.push_back(object);
        }
    }
    void getObjectsFromGrid(const Vec3& start, const Vec3& delta, ObjectVector& out, ObjectPredicator* filter,
                            bool) override
    {
        ++segmentQueries;
        out.clear();
        std::vector<std::pair<float, IObject*>> hits;
        const float len2 = delta.lengthSquared();
        for (const auto& [id, object] : getAllRegisteredObjects()) {
            if (!(object->m_flags & OF_ROOT) || (filter && !filter->predicate(object)))
                continue;
            const Vec3 rel = object->getAbsolutePosition() - start;
            // The fraction of the segment nearest to the object's position, clamped to its ends; a
            // zero-length segment becomes a point test instead of a division by zero. From the
            // origin along (10, 0, 0), an object at (4, 3, 0) gives t 0.4 and a gap of 3, so it
            // needs a radius of at least 3.
            const float t = len2 > 0.0f ? std::clamp(rel.dot(delta) / len2, 0.0f, 1.0f) : 0.0f;
            const float r = object->getBoundingRadius();
            if ((rel - delta * t).lengthSquared() <= r * r)
                hits.emplace_back(t, object);
        }
        // Sorted by nearest approach, not by where the segment enters the sphere. Objects behind
        // the start all have t 0, and std::sort promises no order among equals.
        std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& hit : hits)
            out.push_back(hit.second);
    }

    int sphereQueries = 0;
    int segmentQueries = 0;
};

// A rigid collision response that records the narrow-phase calls made to
// it ("object>other@share") and the responses applied to it.
class RecordingRigidResponse : public ResponsePhysicsBase {
public:
    // The log is not owned and must outlive the response; several responses may share one to
    // record the order of calls across objects. With null nothing is recorded.
    RecordingRigidResponse(std::vector<std::string>* log) : m_log(log) {}

    void solveImpulse(IPhysicsNode*) override { note("impulse:" + getObject()->getName()); }
    void addFriction(IPhysicsNode*, float, float, float, float, float, float) override
    {
        note("friction:" + getObject()->getName());
    }
    void checkVsTerrain(float) override { note("terrain:" + getObject()->getName()); }
    void setCollisionChecked(unsigned stamp) override { m_stamp = stamp; }
    unsigned getCollisionChecked() override { return m_stamp; }
    // Does nothing, so the chain changes only through setNextToCheck, resetNextToCheck or a direct
    // write to next.
    void setDirtyNextToCheck() override {}
    IResponsePhysics* getNextToCheck() override { return next; }
    IResponsePhysics* getSimpleNextToCheck() override { return next; }
    void setNextToCheck(IResponsePhysics* n) override { next = n; }
    void resetNextToCheck() override { next = nullptr; }
    bool shouldCheckCollision() override { return true; }
    geom::IVectorCollider* getFaceCollision(unsigned char) override { return cachedFaceCollision(); }
    geom::ICollisionMesh* getVertexCollision(unsigned char) override { return cachedVertexCollision(); }
    void checkObjectVsObject(IObject* object, IObject* other, float, float share) override
    {
        char text[32];
        // Two decimals keep the entries easy to compare, so a share of 1/3 reads "@0.33"; the
        // unnamed float before the share is not logged.
        std::snprintf(text, sizeof text, "@%.2f", share);
        note(object->getName() + ">" + other->getName() + text);
    }
    std::uint32_t getClassID() override { return CID_ResponsePhysics; }

    IResponsePhysics* next = nullptr;

private:
    void note(const std::string& what)
    {
        if (m_log)
            m_log->push_back(what);
    }
    std::vector<std::string>* m_log;
    unsigned m_stamp = 0;
};

} // namespace physicstest
