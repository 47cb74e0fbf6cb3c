#pragma once
// The one A* engine of the path finder. A search description (AStarType)
// supplies start, goal, estimate, goal test and successors; the engine keeps
// the open heap, one hash of the open and closed nodes, at most 16384 nodes
// in blocks from a shared pool, and runs within an expansion limit and a
// wall-clock budget. A search out of time pauses with its state (and a copy
// of its description) and resumes on a later call.

#include <cstdint>
#include <vector>

#include "core/memory/MemoryPool.h"
#include "core/memory/WrappedArray.h"
#include "game/ai/AIBase/AITypes.h"
#include "game/ai/AIBase/interfaces/IPathBuffer.h"

namespace vorn::qz::ai {

class Vehicle;

struct SearchNode {
    MapPos mPos;
    int mLevel = 0;
    int mEstimate = 0;
    int mCost = 0;
    // The node's number in its search, from 0 in the order taken.
    unsigned mId = 0;
    // By number, kNone for none: the parent, and the next node in the
    // node's hash chain.
    std::uint32_t mParent = kNone;
    std::uint32_t mHashNext = kNone;
    // Which list holds the node: kNoList, kOpenList, or from kClosedList
    // up the closed nodes in the order closed (a node closed again moves
    // to the end).
    int mList = 0;

    int total() const { return mEstimate + mCost; }

    static constexpr std::uint32_t kNone = ~0u;
    static constexpr int kNoList = 0;
    static constexpr int kOpenList = 1;
    static constexpr int kClosedList = 2;

    // Nodes are handed out in blocks of AStar::kBlockNodes.
    static mox2::MemoryPool s_pool;
};

// Binary min-heap on total(); slot 0 is a placeholder. Equal keys are ordered
// by coin flips from the shared generator. A slot holds the node's key and
// number, and the slot of each number is kept here, so that the walks read
// and write neither the nodes nor more than eight bytes a slot; notify takes
// the node's key afresh.
// The shared generator's coming states as coin flips, made 63 at a time and
// kept between heap walks: a walk starting from the state the last one left
// goes on with the flips already made, any other state starts afresh. The
// states follow from the state alone, so the flips are the generator's own.
// A walk takes the flips as one word of its own, which stays in a register:
// the next flip in bit 0 and above the last one a set bit, so that the word
// tells how many are left.
// The two forms of a batch of coin flips (the states after s, inside the
// generator's cycle, into states; their flips as bits), open to the tests
// so that the form this processor does not pick is checked too.
std::uint64_t coinFlipStatesPlain(std::uint32_t s, std::int32_t* states);
// False where the processor lacks the vector form; states are then unset.
bool coinFlipStatesVector(std::uint32_t s, std::int32_t* states, std::uint64_t& bits);

class CoinFlips {
public:
    static constexpr int kBatch = 63;
    struct Draw {
        std::uint64_t bits;
        // a < b, on a tie the next flip: a tie lets the flip carry b one
        // higher, so one comparison decides either way.
        bool before(std::uint64_t a, std::uint64_t b)
        {
            const bool result = a < b + (bits & 1u);
            bits >>= a == b;
            return result;
        }
        // At least count flips left.
        bool has(int count) const { return (bits >> count) != 0; }
        int left() const { return 63 - __builtin_clzll(bits); }
    };
    // Continues from the generator's state.
    Draw start(std::int32_t state)
    {
        if (state != m_last) {
            m_last = state;
            m_used = 0;
            m_bits = 1;
        }
        return Draw{m_bits};
    }
    // Takes back what the draw left and makes the next batch.
    void refill(Draw& draw)
    {
        finish(draw);
        refill();
        draw = Draw{m_bits};
    }
    // Takes back what the draw left; the generator's state after it.
    std::int32_t finish(const Draw& draw)
    {
        const int taken = Draw{m_bits}.left() - draw.left();
        if (taken) {
            m_used += taken;
            m_bits = draw.bits;
            m_last = m_states[m_used - 1];
        }
        return m_last;
    }

private:
    void refill();

    std::int32_t m_last = 0; // the state after the flips used
    std::int32_t m_states[kBatch + 1] = {}; // one made beyond the batch
    std::uint64_t m_bits = 1; // the flips not used, as a Draw's
    int m_used = 0;
};

class PriQueue {
public:
    // blocks: the search's nodes by number, in blocks of AStar::kBlockNodes.
    explicit PriQueue(SearchNode* const* blocks);
    void push(SearchNode* node);
    void pop();
    void notify(SearchNode* node);
    // push for a node in no slot (new, or taken off since), and notify for
    // a queued one: the search knows which it has.
    void insert(SearchNode* node)
    {
        const Slot entry = slotOf(node);
        append(entry);
        siftUp(m_size - 1, entry);
    }
    void decrease(SearchNode* node) { siftUp(m_slotOf[node->mId], slotOf(node)); }
    bool isInQueue(const SearchNode* node) const
    {
        const unsigned slot = m_slotOf[node->mId];
        return slot > 0 && slot < m_size && idOf(m_heap[slot]) == node->mId;
    }
    SearchNode* top() const { return m_size > 1 ? nodeOf(idOf(m_heap[1])) : nullptr; }
    bool empty() const { return m_size <= 1; }
    void clear() { m_size = 1; }
    // A new node under this number is in no slot.
    void forget(unsigned id) { m_slotOf[id] = 0; }

private:
    // A slot: the key in the high half, moved by 2^31 so that the halves
    // compare as unsigned in the keys' order, and the node's number.
    using Slot = std::uint64_t;
    static Slot slotOf(const SearchNode* node)
    {
        return static_cast<Slot>(static_cast<std::uint32_t>(node->total()) ^ 0x80000000u) << 32 | node->mId;
    }
    // moving < other by key, a tie settled by the next flip; whole slots
    // compare as their keys where those differ.
    static bool movesBefore(CoinFlips::Draw& draw, Slot moving, Slot other)
    {
        return draw.before(moving >> 32, other >> 32);
    }
    static unsigned idOf(Slot slot) { return static_cast<std::uint32_t>(slot); }
    SearchNode* nodeOf(unsigned id) const;
    void siftUp(unsigned slot, Slot moving);
    // The walks themselves, made inside the search's loop as well, so that
    // its many short climbs cost no call.
    void climb(unsigned slot, Slot moving);
    void remove();
    friend class AStar;
    // Slots at the end, the room for more made apart from the walks' code.
    void append(Slot entry)
    {
        if (__builtin_expect(m_size == m_heap.size(), 0))
            grow();
        m_heap[m_size++] = entry;
    }
    [[gnu::noinline]] void grow();
    // The first m_size slots are in use.
    std::vector<Slot> m_heap;
    unsigned m_size = 1;
    std::vector<unsigned> m_slotOf;
    SearchNode* const* m_blocks;
    CoinFlips m_flips;
};

class AStarType {
public:
    AStarType() = default;
    virtual ~AStarType() = default;
    virtual AStarType* clone() = 0;
    virtual int distanceEstimateToGoal(const MapPos& pos) = 0;
    // Fills the first n buffers (position, mLevel, mEstimate) and costs.
    virtual int newPositionsAndCosts(const SearchNode& node, SearchNode** out, float* costs) = 0;
    virtual bool isGoal(SearchNode& node) = 0;
    virtual int getType() { return 0; }
    virtual void getStartNode(SearchNode& node) = 0;
    virtual void getGoalNode(SearchNode& node) = 0;

    int mTolerance = 0;
    int mNoPassageCost = 0x100000;
    int mUnused = 1024;
    int mMaxSuccessors = 8; // at most kMaxSuccessors
    int mMaxExpansions = 1024;
    Vehicle* mVehicle = nullptr;
    MapPos mStart;
    MapPos mGoal;
};

class AStar {
public:
    // Buckets of the hash: a search starts with few, so that a short one
    // touches little memory, and doubles them whenever its nodes pass half
    // of them, up to about one node a bucket in a full search.
    static constexpr int kFirstHashBits = 8;
    static constexpr int kHashBits = 14;
    static constexpr int kHashSize = 1 << kHashBits;
    static constexpr int kMaxNodes = 16384;
    static constexpr int kMaxSuccessors = 256;
    // Nodes lie in blocks of this many, side by side in the order taken; an
    // engine keeps its first block between searches, the pool takes back
    // the others when a search lets go of its nodes.
    static constexpr int kBlockBits = 10;
    static constexpr int kBlockNodes = 1 << kBlockBits;

    AStar();
    ~AStar();
    AStar(const AStar&) = delete;
    AStar& operator=(const AStar&) = delete;

    // Runs to the end on the description itself: its own calls may update
    // it (the start's and the goal's squares, say), as they do the copy
    // that a search which may pause keeps.
    bool search(AStarType* type);
    // True when the goal was found or the search paused (paused set).
    bool performSearch(AStarType* type, bool resume, bool& paused, const double& budget);

    // Path from the start: the first max nodes, levels beside them.
    int makePath(MapPos* out, int max, int* levels);
    // Appends the path behind the ring's contents; a path longer than the
    // ring's free room keeps the nodes nearest the start that fit.
    int makePath(mox2::WrappedArray<MapPos>& ring, int, int*);
    // Pushes every node from the start, its level in y, then lets go of
    // all nodes.
    void makePath(IPathBuffer& sink);
    // The closed nodes, most recently closed first.
    int makeFillPath(MapPos* out, int max, int* levels);
    void restore() { restoreLists(); }

    int nodeCount() const { return m_nodeCount; }
    bool isPaused() const { return m_type != nullptr; }

    static AStar Local;
    static AStar Strategic;

    // The node numbered id among a search's blocks of nodes.
    static SearchNode* nodeIn(SearchNode* const* blocks, std::uint32_t id)
    {
        return blocks[id >> kBlockBits] + (id & (kBlockNodes - 1));
    }

private:
    static constexpr std::uint32_t kNone = SearchNode::kNone;

    void restoreLists();
    SearchNode* getNewNode();
    SearchNode* node(std::uint32_t id) const { return nodeIn(m_blocks, id); }
    SearchNode* parentOf(const SearchNode* n) const { return n->mParent == kNone ? nullptr : node(n->mParent); }
    // The top bits of the key's hash: a key's bucket in the doubled table
    // is one of the two its bucket splits into.
    unsigned bucket(int x, int z) const
    {
        const std::uint32_t h =
            static_cast<std::uint32_t>(x) * 0x9E3779B1u + static_cast<std::uint32_t>(z) * 0x85EBCA77u;
        return h >> (32 - m_hashBits);
    }
    unsigned bucket(const SearchNode* n) const { return bucket(n->mPos.x, n->mPos.z); }
    void growHash();
    // One chain a bucket holds the open and the closed nodes alike, each
    // marked with its list: a node joins its chain when first opened and
    // stays in it when it is closed or opened again, so a lookup walks one
    // chain and moving between the lists touches no bucket.
    SearchNode* getNode(SearchNode* candidate, bool& inOpen, bool& inClosed);
    void linkBucket(SearchNode* n);
    void unlinkBucket(SearchNode* n, unsigned from);
    void popFromOpenList();
    int pathLength() const;

    // The blocks of the search's nodes (the first m_nodeCount, numbered
    // from 0); the first stays for the next searches.
    SearchNode* m_blocks[kMaxNodes / kBlockNodes] = {};
    PriQueue m_open{m_blocks};
    // Node numbers, emptied bucket by bucket from the nodes a search took,
    // never whole; the first 2^m_hashBits are in use.
    std::vector<std::uint32_t> m_hash = std::vector<std::uint32_t>(std::size_t{1} << kFirstHashBits, kNone);
    int m_hashBits = kFirstHashBits;
    // Nodes linked into the buckets since the table emptied.
    unsigned m_linked = 0;
    // A bit a bucket, set while it may hold nodes: small enough to stay in
    // the nearest cache, where the buckets do not, so that a lookup of a
    // new position (most of them) reads no bucket.
    std::uint64_t m_inUse[kHashSize / 64] = {};
    bool mayHold(unsigned b) const { return (m_inUse[b / 64] >> (b % 64)) & 1u; }
    // Closings in this search.
    int m_closings = 0;
    int m_nodeCount = 0;
    std::uint32_t m_randBits[8] = {};
    SearchNode* m_lastNode = nullptr;
    SearchNode* m_startNode = nullptr;
    SearchNode* m_goalNode = nullptr;
    int m_remaining = 0;
    int m_successorCount = 0;
    int m_successorLimit = 0;
    // The successor buffers, null where empty, and a bit for each empty
    // one.
    SearchNode* m_successors[kMaxSuccessors] = {};
    static constexpr int kEmptyWords = kMaxSuccessors / 64;
    std::uint64_t m_empty[kEmptyWords] = {};
    float m_costs[kMaxSuccessors] = {};
    AStarType* m_type = nullptr;
};

} // namespace vorn::qz::ai
