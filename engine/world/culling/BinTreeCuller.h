#pragma once
// The culler of objects that stay put: a binary tree of bounding spheres
// built by nearest-child insertion, refitted on every change, rebalanced on
// request by the bit-length rule, and written to a tree file ("Ver 0.7",
// template groups, "END OF FILE", the pre-order node records).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/memory/IMemoryPool.h"
#include "core/classes/RefCounted.h"
#include "engine/world/faces/ICuller.h"

namespace vorn::mox2::world {

class BinTreeCuller : public RefCounted<ICuller> {
public:
    struct Node {
        Node* left = nullptr;
        Node* right = nullptr;
        Node* parent = nullptr;
        Vec3 centre;
        float radius = 0.0f;
        // A leaf holds the entry id; an inner node its weight (leaves below
        // it) and depth (a leaf counting 1), valid only during optimize.
        CullerEntryId id = 0;
        std::uint32_t weight = 0;
        std::uint32_t depth = 0;

        bool isLeaf() const { return left == nullptr; }
    };

    BinTreeCuller();
    ~BinTreeCuller() override;

    static IBase* create(unsigned int iid, IBase* outer);

    IBase* queryInterface(unsigned int iid) const override;
    unsigned int getClassID() const override { return CID_BinTreeCuller; }

    CullerHandle createObject(const Vec3& position, float radius, CullerEntryId id) override;
    void initQuadTree(const Vec3&, float, float, float) override {}
    void destroyObject(CullerHandle handle) override;
    CullerHandle updateObject(CullerHandle handle, const Vec3& position, float radius) override;
    void optimize() override;
    void clear() override;
    void getAllObjects(std::vector<CullerEntryId>& ids) override;
    void getObjects(const Vec3& start, const Vec3& direction,
                    std::vector<std::pair<float, IObject*>>& hits) override;
    void getObjects(const Vec3& centre, float radius, std::vector<CullerEntryId>& ids,
                    ObjectPredicator* predicator) override;
    void getObjects(const Frustum& frustum, std::vector<CullerEntryId>& inside, std::vector<CullerEntryId>& partial,
                    ObjectPredicator* predicator) override;
    void clearGetObjects() override {}
    void appendGetObjects(const Vec3& centre, float radius, std::vector<CullerEntryId>& ids,
                          ObjectPredicator* predicator) override;

    // The tree file; load reads nothing (the file is only written).
    bool save(const std::string& path);
    bool load(const std::string&) { return true; }

    const Node* getRoot() const { return m_root; }

private:
    Node* allocNode();
    void freeNode(Node* node);
    void freeSubtree(Node* node);
    void insertNode(Node* node) { insertInto(m_root, node); }
    void insertInto(Node* start, Node* node);
    void removeNode(Node* node);
    void replaceChild(Node* parent, Node* from, Node* to);
    static bool refitNode(Node* node);
    void refit(Node* node);
    static void computeWeights(Node* node);
    static void updateWeightsUp(Node* node);
    void balance(Node* node);
    void collectLeaves(Node* node, std::vector<Node*>& leaves) const;

    void visitSphere(const Node* node);
    void visitFrustum(const Node* node);
    void collectInside(const Node* node);
    void visitSegment(const Node* node);

    IMemoryPool* m_pool = nullptr;
    Node* m_root = nullptr;
    bool m_querying = false;

    // The query under way.
    ObjectPredicator* m_predicator = nullptr;
    bool m_consultPredicate = false;
    Vec3 m_queryCentre;
    float m_queryRadius = 0.0f;
    Vec3 m_start, m_end, m_direction, m_directionOverLengthSq;
    float m_directionLength = 0.0f;
    Frustum m_frustum;
    std::vector<CullerEntryId>* m_ids = nullptr;
    std::vector<CullerEntryId>* m_partial = nullptr;
    std::vector<std::pair<float, IObject*>>* m_hits = nullptr;
};

} // namespace vorn::mox2::world
