#include "engine/geometry/math/Bsp.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "io/streams/StreamIO.h"

namespace vorn::mox2::geom {

std::uint32_t globalCheckCounter = 0;

std::int32_t Bsp::m_totalCheckedFaces = 0;
std::vector<const Bsp::Face*>* Bsp::m_argFaces = nullptr;
const Vec3* Bsp::m_argPosition = nullptr;
const Vec3* Bsp::m_argPositionAndDirection = nullptr;
Vec3 Bsp::m_argDirection;

namespace {

// Smallest stream form of a node: plane, list length, two flags.
constexpr std::uint64_t kMinNodeBytes = 24 + 4 + 1 + 1;
constexpr std::uint64_t kFaceBytes = 32;

enum class Side { Front, Back, Both };

Side classify(const BspNode::Face& face, const std::vector<CollisionVertex>& vertices, const Vec3& point,
              const Vec3& normal)
{
    bool back = false;
    for (int i = 0; i < 3; ++i) {
        const bool b = (vertices[face.vertex[i]].position - point).dot(normal) < 0.0f;
        if (i > 0 && b != back)
            return Side::Both;
        back = b;
    }
    return back ? Side::Back : Side::Front;
}

// 1, 2 or 4 for the unit steps along x, y and z; 0 for any other step.
std::uint8_t unitAxisBit(const Vec3& step)
{
    for (int k = 0; k < 3; ++k)
        if (step[k] == 1.0f && step[(k + 1) % 3] == 0.0f && step[(k + 2) % 3] == 0.0f)
            return static_cast<std::uint8_t>(1u << k);
    return 0;
}

// Nodes still to visit in a query; kept for the program's life so that a
// query allocates nothing once it has grown.
std::vector<const BspNode*>& queryStack()
{
    static std::vector<const BspNode*>* stack = new std::vector<const BspNode*>();
    return *stack;
}

bool readVec3(io::IStream* stream, Vec3& v)
{
    return io::safeRead(stream, v.x) && io::safeRead(stream, v.y) && io::safeRead(stream, v.z);
}

void writeVec3(io::IStream* stream, const Vec3& v)
{
    io::write(stream, v.x);
    io::write(stream, v.y);
    io::write(stream, v.z);
}

} // namespace

void BspNode::destroy()
{
    // Built trees are shallow, but a list keeps destruction off the stack.
    std::vector<BspNode*> pending{m_front, m_back};
    m_front = m_back = nullptr;
    delete[] m_faceList;
    m_faceList = nullptr;
    m_faceCount = 0;
    while (!pending.empty()) {
        BspNode* node = pending.back();
        pending.pop_back();
        if (!node)
            continue;
        pending.push_back(node->m_front);
        pending.push_back(node->m_back);
        delete[] node->m_faceList;
        delete node;
    }
}

void BspNode::addFace(Face* face)
{
    m_faceList[m_faceCount++] = face;
}

void BspNode::autoAddSplitPlane(const std::vector<CollisionVertex>& vertices, const Vec3& boxMin,
                                const Vec3& boxMax, const Vec3& step, Bsp& bsp)
{
    if (m_faceCount >= 1 && m_faceCount <= 9)
        return;
    if (m_faceCount == 0) {
        if (m_front)
            m_front->autoAddSplitPlane(vertices, boxMin, boxMax, step, bsp);
        if (m_back)
            m_back->autoAddSplitPlane(vertices, boxMin, boxMax, step, bsp);
        return;
    }

    // The same triangles, box and step always choose the same plane: a leaf
    // that refused a split along an axis refuses it again without a search.
    const std::uint8_t axisBit = unitAxisBit(step);
    if (m_refusedAxes & axisBit)
        return;

    Vec3 pos = boxMin;
    for (int k = 0; k < 3; ++k)
        if (step[k] == 0.0f)
            pos[k] = 0.0f;
    float best = 10.0f;
    Vec3 chosen = pos;
    const float n = static_cast<float>(m_faceCount);
    // Candidates are one step apart across the owner's box; past this many
    // (16 km at unit steps) a box is beyond any level's size and only a
    // damaged block gets here.
    constexpr int kMaxCandidates = 1 << 14;
    for (int candidate = 0; candidate < kMaxCandidates; ++candidate) {
        std::uint32_t front = 0, back = 0;
        for (std::uint32_t f = 0; f < m_faceCount; ++f) {
            const Side side = classify(*m_faceList[f], vertices, pos, step);
            front += side != Side::Back;
            back += side != Side::Front;
        }
        const float sf = std::fabs(static_cast<float>(front) / n - 0.5f);
        if (best > sf) {
            chosen = pos;
            best = sf;
        }
        const float sb = std::fabs(static_cast<float>(back) / n - 0.5f);
        if (best > sb) {
            chosen = pos;
            best = sb;
        }
        const Vec3 next = pos + step;
        // A box beyond float resolution (or not finite) would never end.
        if (next == pos || !std::isfinite(next.x) || !std::isfinite(next.y) || !std::isfinite(next.z))
            break;
        pos = next;
        if (pos.x > boxMax.x || pos.y > boxMax.y || pos.z > boxMax.z)
            break;
    }

    m_planePoint = chosen;
    m_planeNormal = step;
    std::vector<Face*> frontList, backList;
    for (std::uint32_t f = 0; f < m_faceCount; ++f) {
        const Side side = classify(*m_faceList[f], vertices, m_planePoint, m_planeNormal);
        if (side != Side::Back)
            frontList.push_back(m_faceList[f]);
        if (side != Side::Front)
            backList.push_back(m_faceList[f]);
    }
    // A plane that leaves one side with every triangle and the other with
    // none or all of them separates nothing; nor does a second such split
    // in a row, which would give a copy of the leaf that every further pass
    // copies one level deeper. The leaf then stays as it is.
    const std::size_t all = m_faceCount;
    const bool frontAll = frontList.size() == all, backAll = backList.size() == all;
    if ((frontAll && (backList.empty() || backAll)) || (backAll && frontList.empty()) ||
        (m_holdsParentFaces && (frontAll || backAll))) {
        m_refusedAxes |= axisBit;
        return;
    }
    if (!frontList.empty()) {
        m_front = bsp.allocateNewBspNode(frontList);
        m_front->m_holdsParentFaces = frontAll;
    }
    if (!backList.empty()) {
        m_back = bsp.allocateNewBspNode(backList);
        m_back->m_holdsParentFaces = backAll;
    }
    delete[] m_faceList;
    m_faceList = nullptr;
    m_faceCount = 0;
}

void BspNode::printInfo(int depth) const
{
    // A loaded tree may be as deep as its node count: no recursion.
    std::vector<std::pair<const BspNode*, int>> pending{{this, depth}};
    char line[256];
    while (!pending.empty()) {
        const auto [node, level] = pending.back();
        pending.pop_back();
        const int indent = std::min(4 * level, 200);
        if (node->m_faceCount > 0)
            std::snprintf(line, sizeof line, "%*d leafSz ", indent, static_cast<int>(node->m_faceCount));
        else
            std::snprintf(line, sizeof line, "%*d splitPlane", indent, level);
        if (node->m_back)
            pending.emplace_back(node->m_back, level + 1);
        if (node->m_front)
            pending.emplace_back(node->m_front, level + 1);
    }
}

bool BspNode::getCollidingFaces() const
{
    std::vector<const BspNode*>& stack = queryStack();
    stack.clear();
    stack.push_back(this);
    const Vec3& start = *Bsp::m_argPosition;
    const Vec3& end = *Bsp::m_argPositionAndDirection;
    while (!stack.empty()) {
        const BspNode* node = stack.back();
        stack.pop_back();
        if (node->m_faceCount > 0) {
            for (std::uint32_t f = 0; f < node->m_faceCount; ++f) {
                Face* face = node->m_faceList[f];
                if (face->lastCheck == globalCheckCounter)
                    continue;
                face->lastCheck = globalCheckCounter;
                if (!(Bsp::m_argDirection.dot(face->normal) >= 0.0f))
                    Bsp::m_argFaces->push_back(face);
            }
            continue;
        }
        const float u = (start - node->m_planePoint).dot(node->m_planeNormal);
        const float v = (end - node->m_planePoint).dot(node->m_planeNormal);
        // Pushed back first so that the front side is visited first.
        const bool back = !(u >= 0.0f && v >= 0.0f);
        const bool front = !(u < 0.0f && v < 0.0f);
        if (back && node->m_back)
            stack.push_back(node->m_back);
        if (front && node->m_front)
            stack.push_back(node->m_front);
    }
    return true;
}

void Bsp::destroy()
{
    if (!m_isLoaded)
        m_root.destroy();
    m_faceRefPool.clear();
    m_faceRefPool.shrink_to_fit();
    m_faceArray.clear();
    m_faceArray.shrink_to_fit();
    m_nodeArray.clear();
    m_nodeArray.shrink_to_fit();
    m_root.m_faceCount = 0;
    m_root.m_faceList = nullptr;
    m_root.m_front = m_root.m_back = nullptr;
    m_isLoaded = false;
    m_faceCount = m_nodeCount = m_faceRefTotal = 0;
}

void Bsp::addFaces(const std::vector<CollisionVertex>& vertices, const std::vector<Face>& faces)
{
    // Only an empty tree is filled: the nodes of any other point into the
    // record array this would replace.
    if (m_root.m_faceList || m_root.m_front || m_root.m_back || m_isLoaded || !m_faceArray.empty())
        return;
    m_faceCount = static_cast<std::uint32_t>(faces.size());
    m_faceArray.assign(faces.begin(), faces.end());
    m_root.m_faceList = allocateNewFaceList(m_faceCount);
    m_root.m_faceCount = 0;
    for (Face& face : m_faceArray) {
        const Vec3& a = vertices[face.vertex[0]].position;
        const Vec3& b = vertices[face.vertex[1]].position;
        const Vec3& c = vertices[face.vertex[2]].position;
        // (C - A) x (B - A), computed as (C - B) x (B - A).
        face.normal = (c - b).cross(b - a);
        face.normal.normalize();
        face.lastCheck = 0;
        m_root.addFace(&face);
    }
}

void Bsp::autoAddSplitPlane(const std::vector<CollisionVertex>& vertices, const Vec3& boxMin,
                            const Vec3& boxMax, const Vec3& step)
{
    // A loaded tree's nodes live in shared arrays and are not split.
    if (m_isLoaded)
        return;
    m_root.autoAddSplitPlane(vertices, boxMin, boxMax, step, *this);
}

bool Bsp::getCollidingFaces(std::vector<const Face*>& out, const Vec3& start, const Vec3& end) const
{
    ++globalCheckCounter;
    m_argFaces = &out;
    m_argPosition = &start;
    m_argPositionAndDirection = &end;
    m_argDirection = end - start;
    m_root.getCollidingFaces();
    m_totalCheckedFaces += static_cast<std::int32_t>(out.size());
    return true;
}

unsigned Bsp::findFaceIndex(const Face* face) const
{
    for (std::size_t i = 0; i < m_faceArray.size(); ++i)
        if (&m_faceArray[i] == face)
            return static_cast<unsigned>(i);
    return 0;
}

BspNode* Bsp::allocateNewBspNode(const std::vector<Face*>& faces)
{
    ++m_nodeCount;
    BspNode* node = new BspNode();
    node->m_faceList = allocateNewFaceList(static_cast<std::uint32_t>(faces.size()));
    for (Face* face : faces)
        node->addFace(face);
    return node;
}

BspNode::Face** Bsp::allocateNewFaceList(std::uint32_t n)
{
    m_faceRefTotal += n;
    return new Face*[n];
}

void Bsp::printInfo() const
{
    m_root.printInfo(0);
}

bool Bsp::verticesBelow(std::size_t vertexCount) const
{
    for (const Face& face : m_faceArray)
        for (std::uint32_t v : face.vertex)
            if (v >= vertexCount)
                return false;
    return true;
}

bool Bsp::save(io::IStream* stream) const
{
    io::write(stream, m_faceRefTotal);
    io::write(stream, m_nodeCount);
    io::write(stream, m_faceCount);
    for (const Face& face : m_faceArray) {
        writeVec3(stream, face.normal);
        io::write(stream, face.lastCheck);
        for (std::uint32_t v : face.vertex)
            io::write(stream, v);
        io::write(stream, face.material);
    }
    // Depth first: node, front subtree, back subtree. The back flag follows
    // the whole front subtree, so each node is met twice on the stack.
    struct Pending {
        const BspNode* node;
        bool frontDone;
    };
    std::vector<Pending> stack{{&m_root, false}};
    while (!stack.empty()) {
        Pending& top = stack.back();
        const BspNode* node = top.node;
        if (!top.frontDone) {
            top.frontDone = true;
            writeVec3(stream, node->m_planePoint);
            writeVec3(stream, node->m_planeNormal);
            io::write(stream, node->m_faceCount);
            for (std::uint32_t f = 0; f < node->m_faceCount; ++f)
                io::write(stream, static_cast<std::uint32_t>(findFaceIndex(node->m_faceList[f])));
            io::write(stream, node->m_front != nullptr);
            if (node->m_front)
                stack.push_back({node->m_front, false});
            continue;
        }
        stack.pop_back();
        io::write(stream, node->m_back != nullptr);
        if (node->m_back)
            stack.push_back({node->m_back, false});
    }
    return true;
}

bool Bsp::load(io::IStream* stream)
{
    destroy();
    m_isLoaded = true;
    auto fail = [this] {
        destroy();
        return false;
    };

    std::uint32_t refTotal = 0, nodeCount = 0, faceCount = 0;
    if (!io::safeRead(stream, refTotal) || !io::safeRead(stream, nodeCount))
        return fail();
    // Every node takes at least kMinNodeBytes after the counts.
    if (!io::detail::countFits(stream, nodeCount, kMinNodeBytes))
        return fail();
    if (!io::safeRead(stream, faceCount) || !io::detail::countFits(stream, faceCount, kFaceBytes))
        return fail();
    m_faceRefTotal = refTotal;
    m_nodeCount = nodeCount;
    m_faceCount = faceCount;
    m_faceArray.resize(faceCount);
    for (Face& face : m_faceArray) {
        if (!readVec3(stream, face.normal) || !io::safeRead(stream, face.lastCheck) ||
            !io::safeRead(stream, face.vertex[0]) || !io::safeRead(stream, face.vertex[1]) ||
            !io::safeRead(stream, face.vertex[2]) || !io::safeRead(stream, face.material))
            return fail();
    }
    m_nodeArray.resize(nodeCount);
    // The pool holds refTotal entries at most; after a build that total also
    // counts the lists of split nodes, so only what the stream can still
    // carry is allocated, and each list is checked against both.
    m_faceRefPool.resize(std::min<std::uint64_t>(refTotal, stream->getAvailableBytes() / 4));

    std::uint64_t listCursor = 0;
    std::uint32_t nodeCursor = 0;
    struct Pending {
        BspNode* node;
        bool frontDone;
    };
    std::vector<Pending> stack{{&m_root, false}};
    while (!stack.empty()) {
        Pending& top = stack.back();
        BspNode* node = top.node;
        const bool front = !top.frontDone;
        if (front) {
            top.frontDone = true;
            std::uint32_t k = 0;
            if (!readVec3(stream, node->m_planePoint) || !readVec3(stream, node->m_planeNormal) ||
                !io::safeRead(stream, k))
                return fail();
            if (!io::detail::countFits(stream, k, 4) || listCursor + k > m_faceRefPool.size())
                return fail();
            node->m_faceList = k ? &m_faceRefPool[listCursor] : nullptr;
            node->m_faceCount = k;
            listCursor += k;
            for (std::uint32_t f = 0; f < k; ++f) {
                std::uint32_t index = 0;
                if (!io::safeRead(stream, index) || index >= faceCount)
                    return fail();
                node->m_faceList[f] = &m_faceArray[index];
            }
        } else {
            stack.pop_back(); // its back flag is the last thing it has
        }
        bool present = false;
        if (!io::safeRead(stream, present))
            return fail();
        if (!present)
            continue;
        // Each present child takes the next free node: at most nodeCount of
        // them, which also bounds the depth.
        if (nodeCursor >= nodeCount)
            return fail();
        BspNode* child = &m_nodeArray[nodeCursor++];
        (front ? node->m_front : node->m_back) = child;
        stack.push_back({child, false});
    }
    if (nodeCursor != nodeCount)
        return fail();
    return true;
}

} // namespace vorn::mox2::geom
