/*
 * Keeps entries as the leaves of a binary tree whose inner nodes hold a sphere around their two
 * children, so a query drops a whole subtree with one test. Creating, updating and destroying
 * entries link and unlink leaves through insertInto and removeNode, which refit the spheres above;
 * optimize reshapes the tree, and save calls it before writing. A handle is its leaf's address,
 * and as reshaping changes links but never moves a leaf, it stays good until destroyObject or
 * clear. A query puts its parameters and output pointers in members that the visit methods read,
 * so a culler runs one query at a time.
 */
#include "engine/world/culling/BinTreeCuller.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <new>

#include "core/classes/ClassFactory.h"
#include "engine/world/faces/IObject.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/objects/ObjectPredicator.h"
#include "io/files/File.h"
#include "io/streams/StreamIO.h"

namespace vorn::mox2::world {

namespace {

// A leaf's weight field is never filled in; a leaf counts as 1 here instead.
std::uint32_t weightOf(const BinTreeCuller::Node* node)
{
    return node->isLeaf() ? 1u : node->weight;
}

std::uint32_t depthOf(const BinTreeCuller::Node* node)
{
    return node->isLeaf() ? 1u : node->depth;
}

// Entry ids are object addresses: filtered queries, the segment query and save all turn them back
// into pointers here.
IObject* objectOf(CullerEntryId id)
{
    return reinterpret_cast<IObject*>(id);
}

// Pre-order from root, left before right, without recursion: an unbalanced
// tree can be as deep as it has entries. visit may free the node it gets.
template <typename Visit>
void walkPreOrder(BinTreeCuller::Node* root, Visit&& visit)
{
    std::vector<BinTreeCuller::Node*> pending;
    if (root)
        pending.push_back(root);
    while (!pending.empty()) {
        BinTreeCuller::Node* node = pending.back();
        pending.pop_back();
        if (!node->isLeaf()) {
            // The children are read before visit runs, because freeSubtree's visit frees the node.
            // Right is pushed first so that left is popped first.
            pending.push_back(node->right);
            pending.push_back(node->left);
        }
        visit(node);
    }
}

} // namespace

BinTreeCuller::BinTreeCuller()
{
    m_pool = createMemoryPool("BinTreeCullerNode", sizeof(Node), 131072, false, 0);
}

BinTreeCuller::~BinTreeCuller()
{
    // The nodes must go back to the pool before the pool is released.
    clear();
    if (m_pool)
        m_pool->release();
}

IBase* BinTreeCuller::create(unsigned int iid, IBase* outer)
{
    return ClassFactory<BinTreeCuller>::create(iid, outer);
}

IBase* BinTreeCuller::queryInterface(unsigned int iid) const
{
    if (iid == IID_IBase || iid == IID_ICuller)
        return const_cast<BinTreeCuller*>(this);
    return nullptr;
}

BinTreeCuller::Node* BinTreeCuller::allocNode()
{
    // freeNode makes the same choice on m_pool, which is set only in the constructor, so a block
    // returns to where it came from.
    void* block = m_pool ? m_pool->alloc(sizeof(Node)) : ::operator new(sizeof(Node));
    return new (block) Node();
}

void BinTreeCuller::freeNode(Node* node)
{
    node->~Node();
    if (m_pool)
        m_pool->free(node);
    else
        ::operator delete(node);
}

void BinTreeCuller::freeSubtree(Node* node)
{
    walkPreOrder(node, [this](Node* n) { freeNode(n); });
}

// Building and changing the tree.

CullerHandle BinTreeCuller::createObject(const Vec3& position, float radius, CullerEntryId id)
{
    Node* leaf = allocNode();
    leaf->centre = position;
    leaf->radius = radius;
    leaf->id = id;
    insertNode(leaf);
    return reinterpret_cast<CullerHandle>(leaf);
}

void BinTreeCuller::destroyObject(CullerHandle handle)
{
    if (handle == CULLER_NO_HANDLE)
        return;
    Node* leaf = reinterpret_cast<Node*>(handle);
    removeNode(leaf);
    freeNode(leaf);
}

// Takes the leaf out and enters it again in the same block, so the handle does not change. The
// handle must belong to a live leaf.
CullerHandle BinTreeCuller::updateObject(CullerHandle handle, const Vec3& position, float radius)
{
    Node* leaf = reinterpret_cast<Node*>(handle);
    removeNode(leaf);
    leaf->centre = position;
    leaf->radius = radius;
    insertNode(leaf);
    return handle;
}

void BinTreeCuller::clear()
{
    freeSubtree(m_root);
    m_root = nullptr;
}

// Puts to in the place from had under parent, or at the root when parent is null. from keeps its
// old parent link, which the caller must set or drop.
void BinTreeCuller::replaceChild(Node* parent, Node* from, Node* to)
{
    if (!parent)
        m_root = to;
    else if (parent->left == from)
        parent->left = to;
    else
        parent->right = to;
    to->parent = parent;
}

// Walks down from start to a leaf, at each level to the child with the nearer centre (a tie goes
// right), and puts a new inner node there holding that leaf and node. node may be a whole subtree,
// as it can be when balance calls this.
void BinTreeCuller::insertInto(Node* start, Node* node)
{
    if (!m_root) {
        m_root = node;
        node->parent = nullptr;
        return;
    }
    Node* at = start ? start : m_root;
    while (!at->isLeaf()) {
        const float toLeft = (node->centre - at->left->centre).lengthSquared();
        const float toRight = (node->centre - at->right->centre).lengthSquared();
        at = toLeft < toRight ? at->left : at->right;
    }
    Node* inner = allocNode();
    // at->parent must still be the old parent here; it is pointed at inner only afterwards.
    replaceChild(at->parent, at, inner);
    inner->left = at;
    inner->right = node;
    at->parent = inner;
    node->parent = inner;
    // No sphere computed from non-negative radii has radius -1, so the first refit step always
    // sees a change and goes on to the parent.
    inner->radius = -1.0f;
    refit(inner);
}

// Unlinks node without freeing it. An inner node needs two children, so the parent goes too and
// the sibling moves up into its place.
void BinTreeCuller::removeNode(Node* node)
{
    if (node == m_root) {
        m_root = nullptr;
        node->parent = nullptr;
        return;
    }
    Node* parent = node->parent;
    Node* sibling = parent->left == node ? parent->right : parent->left;
    Node* grand = parent->parent;
    replaceChild(grand, parent, sibling);
    if (grand)
        refit(grand);
    freeNode(parent);
    node->parent = nullptr;
}

// Recomputes the sphere around both children and tells whether it changed.
bool BinTreeCuller::refitNode(Node* node)
{
    const Node* l = node->left;
    const Node* r = node->right;
    const Vec3 d = r->centre - l->centre;
    const float dist2 = d.lengthSquared();
    const float dr = r->radius - l->radius;
    Vec3 centre;
    float radius;
    // The radii differ by more than the centres are apart, so the larger sphere already holds the
    // smaller one and is taken as it is.
    if (dr * dr > dist2) {
        centre = dr >= 0.0f ? r->centre : l->centre;
        radius = dr >= 0.0f ? r->radius : l->radius;
    } else if (dist2 < 1.4210855e-14f) {
        // Centres this close could make dist zero as a divisor below.
        centre = l->centre;
        radius = std::max(l->radius, r->radius);
    } else {
        // The smallest sphere around both. With radius 1 at x = 0 and radius 3 at x = 10, dr /
        // dist is 0.2, the centre is (0 + 10 + 2) / 2 = 6 and the radius (10 + 1 + 3) / 2 = 7,
        // which spans -1 to 13.
        const float dist = std::sqrt(dist2);
        centre = (l->centre + r->centre + d * (dr / dist)) * 0.5f;
        radius = (dist + l->radius + r->radius) * 0.5f;
    }
    if (centre.x == node->centre.x && centre.y == node->centre.y && centre.z == node->centre.z &&
        radius == node->radius)
        return false;
    node->centre = centre;
    node->radius = radius;
    return true;
}

// Stops at the first unchanged node: a sphere depends only on those of its two children, so
// nothing higher can change either.
void BinTreeCuller::refit(Node* node)
{
    for (; node; node = node->parent)
        if (!refitNode(node))
            return;
}

// Rebalancing.

void BinTreeCuller::computeWeights(Node* node)
{
    // Post-order without recursion.
    std::vector<std::pair<Node*, bool>> pending;
    if (node && !node->isLeaf())
        pending.push_back({node, false});
    while (!pending.empty()) {
        auto [n, childrenDone] = pending.back();
        pending.pop_back();
        if (childrenDone) {
            n->weight = weightOf(n->left) + weightOf(n->right);
            n->depth = 1 + std::max(depthOf(n->left), depthOf(n->right));
            continue;
        }
        // The node goes back under its children and is summed once both are done. For three leaves
        // the inner pair gets weight 2 and depth 2, the root 3 and 3.
        pending.push_back({n, true});
        if (!n->left->isLeaf())
            pending.push_back({n->left, false});
        if (!n->right->isLeaf())
            pending.push_back({n->right, false});
    }
}

// After a move, the new inner node has no weight yet and those above it are out of date; balance
// compares them in its next round.
void BinTreeCuller::updateWeightsUp(Node* node)
{
    for (; node; node = node->parent) {
        if (node->isLeaf())
            continue;
        node->weight = weightOf(node->left) + weightOf(node->right);
        node->depth = 1 + std::max(depthOf(node->left), depthOf(node->right));
    }
}

void BinTreeCuller::balance(Node* node)
{
    // Each node's left subtree is balanced before its right child, as the
    // recursion would; the stack keeps deep trees off the call stack.
    std::vector<Node*> pending{node};
    while (!pending.empty()) {
        node = pending.back();
        pending.pop_back();
        if (node->isLeaf())
            continue;
        // The cap is needed because some counts never settle: three leaves always split into 1 and
        // 2, so the rule would keep moving one across. With weight 3 it ends after four rounds.
        for (std::uint32_t round = 0; round < weightOf(node) + 1; ++round) {
            const std::uint32_t a = weightOf(node->left);
            const std::uint32_t b = weightOf(node->right);
            Node* moved;
            Node* kept;
            // True when b has more binary digits than a. For 3 and 4, 4 & ~3 = 4 exceeds 3, so the
            // left side moves into the right; for 4 and 7, 7 & ~4 = 3 does not exceed 4, so they
            // stay.
            if ((b & ~a) > a) {
                moved = node->left;
                kept = node->right;
            } else if ((a & ~b) > b) {
                moved = node->right;
                kept = node->left;
            } else {
                break;
            }
            removeNode(moved); // frees node: kept takes its place
            insertInto(kept, moved);
            computeWeights(moved);
            updateWeightsUp(moved->parent);
            node = kept;
            if (node->isLeaf())
                break;
        }
        if (node->isLeaf())
            continue;
        pending.push_back(node->right);
        pending.push_back(node->left);
    }
}

void BinTreeCuller::optimize()
{
    if (!m_root)
        return;
    // balance reads the weights of the whole tree, and inserts and removals do not maintain them.
    computeWeights(m_root);
    balance(m_root);
}

// Queries.

void BinTreeCuller::collectLeaves(Node* node, std::vector<Node*>& leaves) const
{
    walkPreOrder(node, [&](Node* n) {
        if (n->isLeaf())
            leaves.push_back(n);
    });
}

void BinTreeCuller::getAllObjects(std::vector<CullerEntryId>& ids)
{
    std::vector<Node*> leaves;
    collectLeaves(m_root, leaves);
    for (const Node* leaf : leaves)
        ids.push_back(leaf->id);
}

// Spheres that just touch count as reached. The predicator is asked last, only for leaves that
// pass the sphere test.
void BinTreeCuller::visitSphere(const Node* node)
{
    const float reach = m_queryRadius + node->radius;
    if ((m_queryCentre - node->centre).lengthSquared() > reach * reach)
        return;
    if (!node->isLeaf()) {
        visitSphere(node->left);
        visitSphere(node->right);
    } else if (!m_predicator || m_predicator->predicate(objectOf(node->id))) {
        m_ids->push_back(node->id);
    }
}

void BinTreeCuller::getObjects(const Vec3& centre, float radius, std::vector<CullerEntryId>& ids,
                               ObjectPredicator* predicator)
{
    appendGetObjects(centre, radius, ids, predicator);
}

// Adds to ids without clearing it. Each entry sits in one leaf, so a single query cannot list it
// twice.
void BinTreeCuller::appendGetObjects(const Vec3& centre, float radius, std::vector<CullerEntryId>& ids,
                                     ObjectPredicator* predicator)
{
    if (!m_root)
        return;
    CullerQueryScope scope(m_querying);
    m_queryCentre = centre;
    m_queryRadius = radius;
    m_predicator = predicator;
    m_ids = &ids;
    visitSphere(m_root);
}

void BinTreeCuller::collectInside(const Node* node)
{
    if (!node->isLeaf()) {
        collectInside(node->left);
        collectInside(node->right);
    } else if (!m_consultPredicate || m_predicator->predicate(objectOf(node->id))) {
        m_ids->push_back(node->id);
    }
}

void BinTreeCuller::visitFrustum(const Node* node)
{
    bool centreInside = false;
    if (!insideFrustum(m_frustum, node->centre, node->radius, centreInside))
        return;
    if (!node->isLeaf()) {
        // From here down no frustum test is made: every leaf that passes the predicator goes to
        // the inside list.
        if (centreInside) {
            collectInside(node);
        } else {
            visitFrustum(node->left);
            visitFrustum(node->right);
        }
        return;
    }
    if (m_consultPredicate && !m_predicator->predicate(objectOf(node->id)))
        return;
    (centreInside ? m_ids : m_partial)->push_back(node->id);
}

void BinTreeCuller::getObjects(const Frustum& frustum, std::vector<CullerEntryId>& inside,
                               std::vector<CullerEntryId>& partial, ObjectPredicator* predicator)
{
    if (!m_root)
        return;
    CullerQueryScope scope(m_querying);
    m_frustum = frustum;
    m_frustum.calculateBoundingSphere(m_queryCentre, m_queryRadius);
    m_predicator = predicator;
    // False for a null predicator, so the visit methods never call through null. A predicator with
    // OF_VISIBLE among its flags is called only if it forces it.
    m_consultPredicate =
        predicator && !((predicator->getFlags() & OF_VISIBLE) && !predicator->getForcePredicate());
    m_ids = &inside;
    m_partial = &partial;
    visitFrustum(m_root);
}

void BinTreeCuller::visitSegment(const Node* node)
{
    // A cheap first test against the sphere around the whole segment, centred on its midpoint.
    const float reach = node->radius + m_queryRadius;
    if (reach * reach < (m_queryCentre - node->centre).lengthSquared())
        return;
    const float r2 = node->radius * node->radius;
    const Vec3 v = node->centre - m_start;
    const Vec3 w = node->centre - m_end;
    // An end within the sphere is a hit at once. With both ends outside, a negative t puts the
    // centre behind the start, so the segment only leads away from it.
    if (v.lengthSquared() >= r2 && w.lengthSquared() >= r2) {
        const float t = m_direction.dot(v);
        if (t < 0.0f)
            return;
        // t is scaled by the segment's length, hence the division by its square. For direction
        // (10, 0, 0) and v = (5, 1, 0), t is 50 and the closest point lies 50 * 0.1 = 5 along.
        const Vec3 closest = m_start + m_directionOverLengthSq * t;
        if ((closest - node->centre).lengthSquared() > r2)
            return;
    }
    if (!node->isLeaf()) {
        visitSegment(node->left);
        visitSegment(node->right);
    } else {
        // The distance along the segment to the point nearest the centre, not to where the sphere
        // is entered; it is negative if the centre lies behind the start. Hits come in tree order,
        // unsorted.
        m_hits->push_back({m_direction.dot(v) / m_directionLength, objectOf(node->id)});
    }
}

void BinTreeCuller::getObjects(const Vec3& start, const Vec3& direction, std::vector<std::pair<float, IObject*>>& hits)
{
    if (!m_root)
        return;
    const Vec3 half = direction * 0.5f;
    m_queryRadius = half.length();
    // Segments shorter than 0.002 find nothing, which also keeps the divisions by length below
    // away from zero.
    if (m_queryRadius < 0.001f)
        return;
    CullerQueryScope scope(m_querying);
    m_queryCentre = start + half;
    m_start = start;
    m_end = start + direction;
    m_direction = direction;
    m_directionLength = direction.length();
    m_directionOverLengthSq = direction * (1.0f / direction.lengthSquared());
    m_hits = &hits;
    visitSegment(m_root);
}

// The tree file.

namespace {

void writeNodeSphere(io::IStream* stream, const BinTreeCuller::Node* node)
{
    io::write(stream, node->centre.x);
    io::write(stream, node->centre.y);
    io::write(stream, node->centre.z);
    io::write(stream, node->radius);
}

} // namespace

bool BinTreeCuller::save(const std::string& path)
{
    io::File file;
    if (!file.open(path, io::FMCreate, io::FAWrite, 0))
        return false;
    io::IStream* stream = file.getStream();
    io::write(stream, std::string("Ver 0.7"));
    // This must come before the leaves are numbered, since it changes their order.
    optimize();
    std::vector<Node*> leaves;
    collectLeaves(m_root, leaves);
    std::map<const Node*, std::int32_t> leafNumbers;
    for (std::size_t i = 0; i < leaves.size(); ++i)
        leafNumbers[leaves[i]] = static_cast<std::int32_t>(i);

    // Root objects with a template, grouped by template in the order the
    // groups are first met.
    std::vector<std::pair<const IObjectTemplate*, std::vector<std::int32_t>>> groups;
    // Maps a template to its place in groups, which keeps the order of first meeting that a map
    // keyed by pointers would lose.
    std::map<const IObjectTemplate*, std::size_t> groupIndex;
    std::int32_t selected = 0;
    for (std::size_t i = 0; i < leaves.size(); ++i) {
        const IObject* object = objectOf(leaves[i]->id);
        if (!object || !object->m_template || !(object->m_flags & OF_ROOT))
            continue;
        auto [it, added] = groupIndex.emplace(object->m_template, groups.size());
        if (added)
            groups.push_back({object->m_template, {}});
        groups[it->second].second.push_back(static_cast<std::int32_t>(i));
        ++selected;
    }
    // The number of groups is not written; the group sizes add up to this total. Leaves 0, 1 and 2
    // with templates A, B, A give 3, then A with 2 numbers (0, 2), then B with 1 (1).
    io::write(stream, selected);
    for (const auto& [objectTemplate, numbers] : groups) {
        io::write(stream, objectTemplate->getName());
        io::write(stream, static_cast<std::int32_t>(numbers.size()));
        for (std::int32_t number : numbers)
            io::write(stream, number);
    }
    io::write(stream, std::string("END OF FILE"));

    // An inner node is marked -1 and always has two children, so the pre-order alone fixes the
    // tree's shape. Leaf numbers come out rising from 0, as collectLeaves makes the same walk.
    walkPreOrder(m_root, [&](Node* node) {
        io::write(stream, node->isLeaf() ? leafNumbers[node] : std::int32_t{-1});
        writeNodeSphere(stream, node);
    });
    file.close();
    return true;
}

} // namespace vorn::mox2::world
