#include "game/ai/AIPathFinding/AStar.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <new>
#include <type_traits>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "core/math/Random.h"
#include "game/ai/AIBase/interfaces/IAITimer.h"
#include "game/ai/AIPathFinding/SearchClones.h"

namespace vorn::qz::ai {

// The pool is made before the two engines and outlives them.
mox2::MemoryPool SearchNode::s_pool("SearchNode", static_cast<int>(AStar::kBlockNodes * sizeof(SearchNode)),
                                    static_cast<int>(4 * AStar::kBlockNodes * sizeof(SearchNode)), false, true);
AStar AStar::Local;
AStar AStar::Strategic;

namespace {

constexpr double kNoTimeLimit = 1e7;
constexpr unsigned kNodesAhead = 8;

// The shared generator's step (Random::getRaw: times 24112, then times
// 26143, modulo 2^31 - 1) is inside its cycle (1 to 2^31 - 2) one product
// by 630360016, the same for every such state (checked for all of them).
constexpr std::uint32_t kModulus = 2147483647u;
constexpr std::uint32_t kStep = 630360016u;
static_assert(24112ull * 26143ull % kModulus == kStep);

// x * a mod 2^31 - 1, exactly, for x inside the cycle and a below 2^31.
constexpr std::uint32_t mulMod(std::uint32_t x, std::uint32_t a)
{
    const std::uint64_t p = static_cast<std::uint64_t>(x) * a;
    std::uint64_t r = (p & kModulus) + (p >> 31);
    r = (r & kModulus) + (r >> 31);
    return static_cast<std::uint32_t>(r == kModulus ? 0 : r);
}

// A coin flip is one step of the shared generator as a value u in (0, 1];
// below one half counts as "the moving node is smaller". u is
// (((state >> 7) | 1) + 1) times 2^-24, below one half exactly when that
// integer is below 2^23.
//
// A heap walk takes its flips from CoinFlips and writes the generator's
// state back when done (nothing else draws meanwhile). Inside the
// generator's cycle the k-th next state is the state times the k-th power
// of its step, so a batch of states is made by independent products instead
// of a chain of them.
// One more than a batch, so that the vector form goes in whole steps of
// eight.
constexpr int kMade = CoinFlips::kBatch + 1;
static_assert(kMade % 8 == 0);

constexpr std::array<std::uint32_t, kMade> stepPowers()
{
    std::array<std::uint32_t, kMade> p{};
    p[0] = kStep;
    for (int i = 1; i < kMade; ++i)
        p[i] = mulMod(p[i - 1], kStep);
    return p;
}

constexpr std::array<std::uint32_t, kMade> kPowers = stepPowers();

// Inside the cycle a state is below 2^31, and its flip ((state >> 7) | 1) +
// 1 < 2^23 is state < 0x3FFFFF00.
constexpr std::int32_t kFlipBelow = 0x3FFFFF00;

// The kMade states after s (inside the cycle) into states; their flips.
std::uint64_t statesInCycle(std::uint32_t s, std::int32_t* states)
{
    std::uint64_t bits = 0;
    for (int i = 0; i < kMade; ++i) {
        const std::uint64_t p = static_cast<std::uint64_t>(s) * kPowers[static_cast<std::size_t>(i)];
        const std::uint32_t r = static_cast<std::uint32_t>((p & kModulus) + (p >> 31));
        const std::uint32_t q = (r & kModulus) + (r >> 31);
        states[i] = static_cast<std::int32_t>(q == kModulus ? 0u : q);
        bits |= static_cast<std::uint64_t>(states[i] < kFlipBelow) << i;
    }
    return bits;
}

#if defined(__x86_64__) && defined(__GNUC__)
// The same eight at a time: products of 32 by 32 bits in the even and odd
// lanes, the first fold in 64 bits, the second in 32.
__attribute__((target("avx2"))) std::uint64_t statesInCycleAvx2(std::uint32_t s, std::int32_t* states)
{
    const __m256i base = _mm256_set1_epi64x(s);
    const __m256i modulus64 = _mm256_set1_epi64x(kModulus);
    const __m256i modulus32 = _mm256_set1_epi32(static_cast<int>(kModulus));
    const __m256i below = _mm256_set1_epi32(kFlipBelow);
    std::uint64_t bits = 0;
    // Rolled: a refill is rare beside the walks, and its code is read from
    // memory when the search runs among other work.
#pragma GCC unroll 1
    for (int i = 0; i < kMade; i += 8) {
        const __m256i powers = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kPowers.data() + i));
        const __m256i even = _mm256_mul_epu32(base, powers);
        const __m256i odd = _mm256_mul_epu32(base, _mm256_srli_epi64(powers, 32));
        const __m256i foldEven = _mm256_add_epi64(_mm256_and_si256(even, modulus64), _mm256_srli_epi64(even, 31));
        const __m256i foldOdd = _mm256_add_epi64(_mm256_and_si256(odd, modulus64), _mm256_srli_epi64(odd, 31));
        const __m256i r = _mm256_or_si256(foldEven, _mm256_slli_epi64(foldOdd, 32));
        __m256i q = _mm256_add_epi32(_mm256_and_si256(r, modulus32), _mm256_srli_epi32(r, 31));
        q = _mm256_andnot_si256(_mm256_cmpeq_epi32(q, modulus32), q);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(states + i), q);
        const __m256i flips = _mm256_cmpgt_epi32(below, q);
        bits |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(flips)))) << i;
    }
    return bits;
}

bool hasAvx2()
{
    static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("avx2") != 0);
    return has;
}
#endif

double now() { return IAITimer::instance ? IAITimer::instance->getUpdateTime() : 0.0; }

} // namespace

std::uint64_t coinFlipStatesPlain(std::uint32_t s, std::int32_t* states) { return statesInCycle(s, states); }

bool coinFlipStatesVector(std::uint32_t s, std::int32_t* states, std::uint64_t& bits)
{
#if defined(__x86_64__) && defined(__GNUC__)
    if (!hasAvx2())
        return false;
    bits = statesInCycleAvx2(s, states);
    return true;
#else
    (void)s;
    (void)states;
    (void)bits;
    return false;
#endif
}

void CoinFlips::refill()
{
    // The flips not used yet come again at the batch's start.
    const std::int32_t from = m_last;
    const std::uint32_t s = static_cast<std::uint32_t>(from);
    std::uint64_t bits = 0;
    if (s - 1u < kModulus - 1u) {
#if defined(__x86_64__) && defined(__GNUC__)
        bits = hasAvx2() ? statesInCycleAvx2(s, m_states) : statesInCycle(s, m_states);
#else
        bits = statesInCycle(s, m_states);
#endif
    } else {
        mox2::Random outside;
        outside.mState = from;
        for (int i = 0; i < kBatch; ++i) {
            m_states[i] = outside.getRaw();
            bits |= static_cast<std::uint64_t>(((m_states[i] >> 7) | 1) + 1 < (1 << 23)) << i;
        }
    }
    // The last flip made is the place of the mark.
    m_bits = bits | 1ull << kBatch;
    m_used = 0;
}

PriQueue::PriQueue(SearchNode* const* blocks) : m_slotOf(AStar::kMaxNodes, 0), m_blocks(blocks)
{
    m_heap.resize(4001);
}

void PriQueue::grow() { m_heap.resize(2 * m_heap.size()); }

SearchNode* PriQueue::nodeOf(unsigned id) const
{
    return AStar::nodeIn(m_blocks, id);
}

void PriQueue::push(SearchNode* node)
{
    if (isInQueue(node))
        decrease(node);
    else
        insert(node);
}

void PriQueue::notify(SearchNode* node)
{
    if (isInQueue(node))
        decrease(node);
}

namespace {

// The levels above a slot: a removal's walk goes down at most this many.
unsigned levelsAbove(unsigned slot) { return 31u - static_cast<unsigned>(__builtin_clz(slot)); }

} // namespace

[[gnu::always_inline]] inline void PriQueue::climb(unsigned slot, Slot moving)
{
    // Most climbs end after a level or two: a check a level costs less here
    // than counting the levels first.
    CoinFlips::Draw draw = m_flips.start(mox2::Rand.mState);
    Slot* const heap = m_heap.data();
    unsigned* const slots = m_slotOf.data();
    while (slot > 1) {
        const Slot parent = heap[slot / 2];
        if (__builtin_expect(!draw.has(1), 0))
            m_flips.refill(draw);
        if (!movesBefore(draw, moving, parent))
            break;
        heap[slot] = parent;
        slots[idOf(parent)] = slot;
        slot /= 2;
    }
    heap[slot] = moving;
    slots[idOf(moving)] = slot;
    mox2::Rand.mState = m_flips.finish(draw);
}

[[gnu::always_inline]] inline void PriQueue::remove()
{
    if (empty())
        return;
    unsigned* const slots = m_slotOf.data();
    Slot* const heap = m_heap.data();
    slots[idOf(heap[1])] = 0;
    Slot moving = heap[--m_size];
    if (m_size <= 1)
        return;
    const unsigned n = m_size;
    CoinFlips::Draw draw = m_flips.start(mox2::Rand.mState);
    // The walk takes at most two flips a level and the last hole one: a
    // removal that could run short makes the next batch first (the flips are
    // the same either way), so the walk looks for none and is one copy.
    if (__builtin_expect(!draw.has(static_cast<int>(2 * levelsAbove(n) + 1)), 0))
        m_flips.refill(draw);
    unsigned hole = 1;
    // The walk always reaches the bottom: where the moving node stays, the
    // chosen child moves on down in its place. Coin flips are drawn only on
    // equal keys; their outcomes select without branches.
    while (2 * hole + 1 < n) {
        const unsigned left = 2 * hole;
        const Slot l = heap[left], r = heap[left + 1];
        const bool right = movesBefore(draw, r, l);
        const Slot chosen = right ? r : l;
        const bool up = movesBefore(draw, chosen, moving);
        const Slot stay = moving ^ ((moving ^ chosen) & -static_cast<Slot>(up));
        moving ^= chosen ^ stay;
        heap[hole] = stay;
        slots[idOf(stay)] = hole;
        hole = left + right;
    }
    // A last hole with one child.
    if (2 * hole < n) {
        const unsigned child = 2 * hole;
        const Slot chosen = heap[child];
        const bool up = movesBefore(draw, chosen, moving);
        const Slot stay = moving ^ ((moving ^ chosen) & -static_cast<Slot>(up));
        moving ^= chosen ^ stay;
        heap[hole] = stay;
        slots[idOf(stay)] = hole;
        hole = child;
    }
    heap[hole] = moving;
    slots[idOf(moving)] = hole;
    mox2::Rand.mState = m_flips.finish(draw);
}

VORN_SEARCH_CLONES void PriQueue::siftUp(unsigned slot, Slot moving) { climb(slot, moving); }

VORN_SEARCH_CLONES void PriQueue::pop() { remove(); }

AStar::AStar()
{
    // Tie bits of a list kept beside the heap; the search never reads them.
    for (std::uint32_t& word : m_randBits)
        word = static_cast<std::uint32_t>(std::rand());
}

AStar::~AStar()
{
    restoreLists();
    delete m_type;
    if (m_blocks[0])
        SearchNode::s_pool.free(m_blocks[0]);
}

static_assert(std::is_trivially_destructible_v<SearchNode>, "nodes are kept and made again in place");

void AStar::restoreLists()
{
    // Only the buffers up to the last search's limit were ever filled.
    std::fill(m_successors, m_successors + m_successorLimit, nullptr);
    if (m_nodeCount == 0)
        return;
    m_closings = 0;
    // Every node in a bucket is one of the search's nodes, at the key it was
    // linked with: the goal test, the one place a position may change, sees
    // only the node just taken off the open list, which no bucket holds.
    for (int i = 0; i < m_nodeCount; ++i) {
        const unsigned b = bucket(node(static_cast<std::uint32_t>(i)));
        m_hash[b] = kNone;
        m_inUse[b / 64] &= ~(1ull << (b % 64));
    }
    m_hashBits = kFirstHashBits;
    m_linked = 0;
    // The first block stays for the next search; the pool takes back the
    // others, last first.
    for (int b = (m_nodeCount - 1) >> kBlockBits; b > 0; --b) {
        SearchNode::s_pool.free(m_blocks[b]);
        m_blocks[b] = nullptr;
    }
    m_nodeCount = 0;
    m_open.clear();
    m_lastNode = m_startNode = m_goalNode = nullptr;
}

SearchNode* AStar::getNewNode()
{
    if (m_nodeCount >= kMaxNodes)
        return nullptr;
    const auto id = static_cast<std::uint32_t>(m_nodeCount);
    SearchNode*& block = m_blocks[id >> kBlockBits];
    if (__builtin_expect(!block, 0)) {
        block = static_cast<SearchNode*>(SearchNode::s_pool.alloc(kBlockNodes * sizeof(SearchNode)));
        if (!block)
            return nullptr;
    }
    SearchNode* n = block + (id & (kBlockNodes - 1));
    // The nodes ahead are written soon.
    if ((id & (kBlockNodes - 1)) + kNodesAhead < kBlockNodes)
        __builtin_prefetch(n + kNodesAhead, 1);
    n = new (n) SearchNode();
    n->mId = id;
    m_open.forget(id);
    ++m_nodeCount;
    return n;
}

void AStar::growHash()
{
    const unsigned from = 1u << m_hashBits;
    ++m_hashBits;
    if (m_hash.size() < 2 * static_cast<std::size_t>(from))
        m_hash.resize(2 * static_cast<std::size_t>(from), kNone);
    // Bucket b splits into 2b and 2b + 1, which lie at or above b: from the
    // top down, no bucket is written before it is read. Each chain keeps
    // its order, so that nodes of one key (in one chain at every size)
    // are found in the order they were before.
    std::fill(m_inUse, m_inUse + (2 * from + 63) / 64, 0ull);
    for (unsigned b = from; b-- > 0;) {
        std::uint32_t id = m_hash[b];
        m_hash[b] = kNone;
        std::uint32_t* tails[2] = {&m_hash[2 * b], &m_hash[2 * b + 1]};
        *tails[0] = *tails[1] = kNone;
        while (id != kNone) {
            SearchNode* n = node(id);
            const unsigned to = bucket(n);
            *tails[to & 1u] = id;
            tails[to & 1u] = &n->mHashNext;
            m_inUse[to / 64] |= 1ull << (to % 64);
            id = n->mHashNext;
        }
        *tails[0] = *tails[1] = kNone;
    }
}

inline SearchNode* AStar::getNode(SearchNode* candidate, bool& inOpen, bool& inClosed)
{
    inOpen = inClosed = false;
    // A key is open or closed in one node at most; the node being expanded
    // is in neither list and is passed over.
    SearchNode* closed = nullptr;
    const int x = candidate->mPos.x, z = candidate->mPos.z, level = candidate->mLevel;
    const unsigned b = bucket(x, z);
    if (!mayHold(b))
        return candidate;
    for (std::uint32_t id = m_hash[b]; id != kNone;) {
        SearchNode* n = node(id);
        if (n->mPos.x == x && n->mPos.z == z && n->mLevel == level) {
            if (n->mList == SearchNode::kOpenList) {
                inOpen = true;
                return n;
            }
            if (n->mList >= SearchNode::kClosedList && !closed)
                closed = n;
        }
        id = n->mHashNext;
    }
    if (closed) {
        inClosed = true;
        return closed;
    }
    return candidate;
}

inline void AStar::linkBucket(SearchNode* n)
{
    if (__builtin_expect(++m_linked > 1u << (m_hashBits - 1), 0) && m_hashBits < kHashBits)
        growHash();
    const unsigned b = bucket(n);
    m_inUse[b / 64] |= 1ull << (b % 64);
    std::uint32_t& head = m_hash[b];
    n->mHashNext = head;
    head = n->mId;
}

void AStar::unlinkBucket(SearchNode* n, unsigned from)
{
    for (std::uint32_t* link = &m_hash[from]; *link != kNone; link = &node(*link)->mHashNext)
        if (*link == n->mId) {
            *link = n->mHashNext;
            n->mHashNext = kNone;
            return;
        }
}

inline void AStar::popFromOpenList()
{
    SearchNode* top = m_open.top();
    m_open.remove();
    if (top)
        top->mList = SearchNode::kNoList;
}

bool AStar::search(AStarType* type)
{
    bool paused = false;
    return performSearch(type, false, paused, kNoTimeLimit);
}

VORN_SEARCH_CLONES bool AStar::performSearch(AStarType* type, bool resume, bool& paused, const double& budget)
{
    // A search without a time limit has no deadline to read the clock for.
    const bool timed = budget < kNoTimeLimit;
    const double deadline = timed ? now() + budget : 0.0;
    paused = false;
    AStarType* described = m_type;
    if (!resume || !m_type) {
        if (!type)
            return false;
        delete m_type;
        m_type = nullptr;
        // Only a search that may pause keeps a copy of its description; one
        // that cannot runs on the caller's.
        described = timed ? (m_type = type->clone()) : type;
        restoreLists();
        // The first buckets are read and written in no order the processor
        // could foresee: asked for together now, they arrive at once instead
        // of one miss after another when the search runs among other work.
        for (std::size_t i = 0; i < (std::size_t{1} << kFirstHashBits); i += 64 / sizeof(std::uint32_t))
            __builtin_prefetch(&m_hash[i], 1);
        // The first nodes too: the first expansion takes its buffers at once.
        if (m_blocks[0])
            for (std::size_t i = 0; i < (2 * kNodesAhead + 2) * sizeof(SearchNode); i += 64)
                __builtin_prefetch(reinterpret_cast<const char*>(m_blocks[0]) + i, 1);
        m_goalNode = getNewNode();
        m_startNode = getNewNode();
        m_goalNode->mLevel = 0;
        described->getGoalNode(*m_goalNode);
        m_goalNode->mCost = m_goalNode->mEstimate = 0;
        m_goalNode->mParent = kNone;
        m_startNode->mLevel = 0;
        described->getStartNode(*m_startNode);
        m_startNode->mCost = 0;
        m_startNode->mEstimate = described->distanceEstimateToGoal(m_startNode->mPos);
        m_startNode->mParent = kNone;
        m_remaining = std::min(described->mMaxExpansions, kMaxNodes);
        m_successorCount = m_successorLimit = std::clamp(described->mMaxSuccessors, 0, kMaxSuccessors);
        std::fill(m_successors, m_successors + m_successorCount, nullptr);
        for (int w = 0; w < kEmptyWords; ++w) {
            const int below = m_successorCount - 64 * w;
            m_empty[w] = below >= 64 ? ~0ull : below > 0 ? (1ull << below) - 1 : 0ull;
        }
        // Alone on the open list: no walk, and so no coin flip.
        linkBucket(m_startNode);
        m_startNode->mList = SearchNode::kOpenList;
        m_open.append(PriQueue::slotOf(m_startNode));
        m_open.m_slotOf[m_startNode->mId] = 1;
        m_lastNode = m_startNode;
    }
    SearchNode* current = m_lastNode;
    bool found = false;
    for (;;) {
        paused = !timed || now() < deadline;
        if (!paused)
            break;
        if (m_open.empty())
            break;
        if (--m_remaining <= 0)
            break;
        current = m_open.top();
        popFromOpenList();
        const int keyX = current->mPos.x, keyZ = current->mPos.z;
        if (described->isGoal(*current)) {
            // The goal test may move the node; its chain is the old key's.
            if (current->mPos.x != keyX || current->mPos.z != keyZ)
                unlinkBucket(current, bucket(keyX, keyZ));
            found = true;
            break;
        }
        // The empty buffers are those the last expansion took, filled in
        // their order.
        bool supplied = true;
        const int words = (m_successorLimit + 63) / 64;
        for (int w = 0; w < words && supplied; ++w) {
            for (std::uint64_t bits = m_empty[w]; bits; bits &= bits - 1) {
                SearchNode*& buffer = m_successors[64 * w + __builtin_ctzll(bits)];
                if (!(buffer = getNewNode())) {
                    supplied = false;
                    break;
                }
            }
            m_empty[w] = 0;
        }
        if (!supplied)
            break;
        // Every buffer up to the type's limit stays filled: the ones used
        // by the last expansion were refilled above, the others never left.
        const int n = std::clamp(described->newPositionsAndCosts(*current, m_successors, m_costs), 0, m_successorLimit);
        m_successorCount = n;
        for (int i = 0; i < n; ++i) {
            SearchNode* successor = m_successors[i];
            const int g = current->mCost + static_cast<int>(m_costs[i]);
            bool inOpen, inClosed;
            SearchNode* node = getNode(successor, inOpen, inClosed);
            if ((inOpen || inClosed) && node->mCost < g)
                continue;
            node->mCost = g;
            node->mParent = current->mId;
            node->mEstimate = successor->mEstimate;
            node->mLevel = successor->mLevel;
            if (node == successor) {
                m_successors[i] = nullptr;
                m_empty[i / 64] |= 1ull << (i % 64);
            }
            // One climb for a queued node and a new slot alike. Neither new
            // nor closed nodes are queued; a closed one keeps its place in
            // its chain.
            unsigned slot;
            if (inOpen) {
                slot = m_open.m_slotOf[node->mId];
            } else {
                if (!inClosed)
                    linkBucket(node);
                node->mList = SearchNode::kOpenList;
                m_open.append(0);
                slot = m_open.m_size - 1;
            }
            m_open.climb(slot, PriQueue::slotOf(node));
        }
        current->mList = SearchNode::kClosedList + m_closings++;
    }
    paused = !paused;
    m_lastNode = current;
    if (paused)
        return true;
    delete m_type;
    m_type = nullptr;
    if (found)
        return true;
    restoreLists();
    return false;
}

int AStar::pathLength() const
{
    int n = 0;
    for (const SearchNode* node = m_lastNode; node; node = parentOf(node))
        ++n;
    return n;
}

int AStar::makePath(MapPos* out, int max, int* levels)
{
    std::vector<const SearchNode*> chain;
    for (const SearchNode* node = m_lastNode; node; node = parentOf(node))
        chain.push_back(node);
    const int n = std::min(static_cast<int>(chain.size()), std::max(max, 0));
    for (int i = 0; i < n; ++i) {
        const SearchNode* node = chain[chain.size() - 1 - static_cast<std::size_t>(i)];
        out[i] = node->mPos;
        if (levels)
            levels[i] = node->mLevel;
    }
    return n;
}

void AStar::makePath(IPathBuffer& sink)
{
    std::vector<const SearchNode*> chain;
    for (const SearchNode* node = m_lastNode; node; node = parentOf(node))
        chain.push_back(node);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        sink.push_back(MapPos{(*it)->mPos.x, (*it)->mLevel, (*it)->mPos.z});
    restoreLists();
}

int AStar::makePath(mox2::WrappedArray<MapPos>& ring, int, int*)
{
    std::vector<MapPos> path(static_cast<std::size_t>(pathLength()));
    const int n = makePath(path.data(), static_cast<int>(path.size()), nullptr);
    const int fits = std::min(n, ring.freeRoom());
    const int held = ring.size();
    ring.setTail(ring.tail() + fits);
    for (int i = fits - 1; i >= 0; --i)
        ring.insert(held + i, path[static_cast<std::size_t>(i)]);
    return fits;
}

int AStar::makeFillPath(MapPos* out, int max, int* levels)
{
    std::vector<const SearchNode*> closed;
    for (int i = 0; i < m_nodeCount; ++i)
        if (const SearchNode* c = node(static_cast<std::uint32_t>(i)); c->mList >= SearchNode::kClosedList)
            closed.push_back(c);
    const auto n = static_cast<std::size_t>(std::clamp(max, 0, static_cast<int>(closed.size())));
    std::partial_sort(closed.begin(), closed.begin() + static_cast<std::ptrdiff_t>(n), closed.end(),
                      [](const SearchNode* a, const SearchNode* b) { return a->mList > b->mList; });
    for (std::size_t i = 0; i < n; ++i) {
        out[i] = closed[i]->mPos;
        if (levels)
            levels[i] = closed[i]->mLevel;
    }
    return static_cast<int>(n);
}

} // namespace vorn::qz::ai
