#pragma once
// The culler of moving objects: a complete quad tree over the level's
// ground plane, built once, in which an object is registered in every node
// its circle overlaps, down to nodes no larger than the object. Queries
// report each object once through a per-query stamp and test candidates
// against the object's current cull sphere.

#include <cstdint>
#include <list>
#include <utility>
#include <vector>

#include "core/memory/IMemoryPool.h"
#include "core/math/Mat4.h"
#include "core/classes/RefCounted.h"
#include "engine/world/faces/ICuller.h"

namespace vorn::mox2::world {

class QuadTreeCuller : public RefCounted<ICuller> {
public:
    struct Node;
    struct QuadTreeObject;
    using ObjectList = std::list<QuadTreeObject*>;

    // A registration: the node and the object's place in its list.
    struct NodeObject {
        Node* node;
        ObjectList::iterator position;
    };

    struct QuadTreeObject {
        Vec3 position; // at entry
        CullerEntryId id = 0;
        int stamp = 0;
        std::vector<NodeObject> registrations;
        // Every live entry of the culler, so a rebuilt tree keeps them.
        QuadTreeObject* prev = nullptr;
        QuadTreeObject* next = nullptr;
    };

    struct Node {
        int count = 0; // registrations here and below
        // Bit i set while children[i] holds a registration, so a walk picks
        // its next nodes without reading the empty ones; slot is this
        // node's own index in its parent.
        std::uint8_t liveChildren = 0;
        std::uint8_t slot = 0;
        Node* parent = nullptr;
        // (-x, -z), (+x, -z), (+x, +z), (-x, +z); all null in a leaf.
        Node* children[4] = {nullptr, nullptr, nullptr, nullptr};
        Vec3 centre;
        float radius = 0.0f;
        // The children's ground centres and radii side by side, so a walk
        // tests the four at once; zero in a leaf.
        float childX[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        float childZ[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        float childRadius[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        ObjectList objects; // newest first
    };

    QuadTreeCuller();
    ~QuadTreeCuller() override;

    static IBase* create(unsigned int iid, IBase* outer);

    IBase* queryInterface(unsigned int iid) const override;
    unsigned int getClassID() const override { return CID_QuadTreeCuller; }

    CullerHandle createObject(const Vec3& position, float radius, CullerEntryId id) override;
    void initQuadTree(const Vec3& centre, float, float minRadius, float size) override;
    void destroyObject(CullerHandle handle) override;
    CullerHandle updateObject(CullerHandle handle, const Vec3& position, float radius) override;
    void optimize() override {}
    void clear() override {}
    void getAllObjects(std::vector<CullerEntryId>&) override {}
    void getObjects(const Vec3& start, const Vec3& direction,
                    std::vector<std::pair<float, IObject*>>& hits) override;
    void getObjects(const Vec3& centre, float radius, std::vector<CullerEntryId>& ids,
                    ObjectPredicator* predicator) override;
    void getObjects(const Frustum& frustum, std::vector<CullerEntryId>& inside, std::vector<CullerEntryId>& partial,
                    ObjectPredicator* predicator) override;
    void clearGetObjects() override { ++m_stamp; }
    void appendGetObjects(const Vec3& centre, float radius, std::vector<CullerEntryId>& ids,
                          ObjectPredicator* predicator) override;

    // Told of each object the segment query would report, in the order it
    // would report them; returning true ends the walk there.
    class SegmentVisitor {
    public:
        virtual bool visit(float along, IObject* object) = 0;

    protected:
        ~SegmentVisitor() = default;
    };
    // The segment query walked with a visitor, so a caller that stops at
    // its first find skips the rest of the walk. True when the visitor
    // ended it.
    bool visitSegment(const Vec3& start, const Vec3& direction, SegmentVisitor& visitor);

    const Node* getRoot() const { return m_root; }

    // The segment walk's node test, for the tests: whether a segment (with
    // a ground line) reaches a node, and the bits of the children of a node
    // it reaches, tested together. Both false / 0 without a ground line.
    static bool segmentReaches(const Vec3& start, const Vec3& direction, const Node& node);
    static unsigned segmentReachesChildren(const Vec3& start, const Vec3& direction, const Node& node);

private:
    Node* allocNode();
    void freeTree(Node* node);
    void buildNode(Node* node, const Vec3& centre, float offset, float radius, int depth);
    int registerAt(Node* node, QuadTreeObject* object, const Vec3& position, float radius);
    void unregister(QuadTreeObject* object);
    void freeObject(QuadTreeObject* object);
    bool takeStamp(QuadTreeObject* object) const;

    void visitSphere(Node* node);
    void visitFrustum(Node* node);
    void collectSubtree(Node* node, const Node* reference);
    bool frustumAccepts(QuadTreeObject* object);
    struct SegmentQuery;
    bool makeSegmentQuery(const Vec3& start, const Vec3& direction, SegmentQuery& query) const;
    static bool fillSegmentQuery(const Vec3& start, const Vec3& direction, SegmentQuery& query);
    template <bool Vertical, typename Sink>
    bool walkSegment(const SegmentQuery& query, Sink& sink);
    template <typename Sink>
    bool runSegment(const SegmentQuery& query, Sink& sink);

    Node* m_root = nullptr;
    float m_minRadius = 0.0f;
    int m_stamp = 0;
    QuadTreeObject* m_live = nullptr;
    bool m_querying = false;

    // The query under way.
    ObjectPredicator* m_predicator = nullptr;
    bool m_visibleVariant = false;
    Vec3 m_queryCentre;
    float m_queryRadius = 0.0f;
    Frustum m_frustum;
    float m_frameHeight = 0.0f;
    std::vector<CullerEntryId>* m_ids = nullptr;
    std::vector<CullerEntryId>* m_partial = nullptr;
    // The segment walk's stack, sized for the tree's depth.
    int m_depth = 0;
    std::vector<Node*> m_walk;
};

} // namespace vorn::mox2::world
