#pragma once
// Axis-aligned binary space partition over the triangles of a collision
// mesh or a portal mesh. It answers which triangles a segment can cross
// against their faces: only those from the leaves its end points reach,
// each at most once, stamped with a running query counter instead of a
// visited set. Built by splitting passes, or read from the owner's stream.
//
// Queries keep their arguments in class-wide variables and stamp the
// triangles: main thread only, one query at a time.

#include <cstdint>
#include <vector>

#include "core/math/Vec.h"
#include "engine/geometry/faces/ICollisionMesh.h"
#include "io/streams/Streams.h"

namespace vorn::mox2::geom {

class Bsp;

// Increased once per query.
extern std::uint32_t globalCheckCounter;

class BspNode {
public:
    // One triangle; 32 bytes on disk, written field by field.
    struct Face {
        Vec3 normal;
        std::uint32_t lastCheck = 0;
        std::uint32_t vertex[3] = {0, 0, 0};
        std::uint32_t material = 0;
    };
    static_assert(sizeof(Face) == 32);

    std::uint32_t m_faceCount = 0; // non-zero only in leaves
    Face** m_faceList = nullptr;
    Vec3 m_planePoint;
    Vec3 m_planeNormal; // the candidate step; not normalised
    BspNode* m_front = nullptr;
    BspNode* m_back = nullptr;
    // Built trees: the node got every triangle of its parent's list.
    bool m_holdsParentFaces = false;
    // Built trees: unit axes (bit 0 x, 1 y, 2 z) along which this leaf
    // found no plane worth splitting at.
    std::uint8_t m_refusedAxes = 0;

    // Built trees only: frees the list and deletes the children.
    void destroy();
    // Appends to the list, which was sized beforehand.
    void addFace(Face* face);
    // One splitting pass below this node: each leaf of 10 or more triangles
    // gets the candidate plane that halves it best.
    void autoAddSplitPlane(const std::vector<CollisionVertex>& vertices, const Vec3& boxMin,
                           const Vec3& boxMax, const Vec3& step, Bsp& bsp);
    void printInfo(int depth) const;
    // Visits the subtree with the class-wide query arguments.
    bool getCollidingFaces() const;
};

class Bsp {
public:
    using Face = BspNode::Face;

    Bsp() = default;
    ~Bsp() { destroy(); }
    Bsp(const Bsp&) = delete;
    Bsp& operator=(const Bsp&) = delete;

    void destroy();
    // Fills an empty tree with one leaf holding the triangles, computing
    // their unit normals; does nothing once the tree holds anything.
    void addFaces(const std::vector<CollisionVertex>& vertices, const std::vector<Face>& faces);
    // One splitting pass over the whole tree (built trees only).
    void autoAddSplitPlane(const std::vector<CollisionVertex>& vertices, const Vec3& boxMin,
                           const Vec3& boxMax, const Vec3& step);
    // Appends the triangles that start..end may cross against their faces.
    bool getCollidingFaces(std::vector<const Face*>& out, const Vec3& start, const Vec3& end) const;

    // The block inside the owner's stream. load refuses (false, tree empty)
    // a short stream or any count or index that does not fit.
    bool load(io::IStream* stream);
    bool save(io::IStream* stream) const;
    // True when every triangle's vertex indexes are below vertexCount.
    bool verticesBelow(std::size_t vertexCount) const;

    unsigned findFaceIndex(const Face* face) const;
    BspNode* allocateNewBspNode(const std::vector<Face*>& faces);
    Face** allocateNewFaceList(std::uint32_t n);
    void printInfo() const;

    std::uint32_t getFaceCount() const { return m_faceCount; }
    const Face* getFaces() const { return m_faceArray.data(); }
    const BspNode& getRoot() const { return m_root; }
    std::uint32_t getNodeCount() const { return m_nodeCount; }
    std::uint32_t getFaceRefTotal() const { return m_faceRefTotal; }
    bool isLoaded() const { return m_isLoaded; }

    // Query statistic: candidates returned, summed over all queries.
    static std::int32_t m_totalCheckedFaces;

private:
    friend class BspNode;

    bool m_isLoaded = false;
    BspNode m_root;
    std::uint32_t m_faceCount = 0;
    std::vector<Face> m_faceArray;
    std::uint32_t m_nodeCount = 0;
    std::vector<BspNode> m_nodeArray;   // loaded trees: every node but the root
    std::vector<Face*> m_faceRefPool;   // loaded trees: the leaf lists back to back
    std::uint32_t m_faceRefTotal = 0;

    // Arguments of the running query.
    static std::vector<const Face*>* m_argFaces;
    static const Vec3* m_argPosition;
    static const Vec3* m_argPositionAndDirection;
    static Vec3 m_argDirection;
};

} // namespace vorn::mox2::geom
