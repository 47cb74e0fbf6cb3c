#include "game/ai/AIPathFinding/AStar.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "core/math/Random.h"
#include "game/ai/AIBase/interfaces/IAITimer.h"

namespace vorn::qz::ai {

// The pool is made before the two engines and outlives them.
mox2::MemoryPool SearchNode::s_pool("SearchNode", static_cast<int>(sizeof(SearchNode)),
                                    static_cast<int>(4096 * sizeof(SearchNode)), false, true);
AStar AStar::Local;
AStar AStar::Strategic;

namespace {

constexpr double kNoTimeLimit = 1e7;

// One step of the shared generator as a value u in (0, 1]; below one half
// counts as "the moving node is smaller". u is (((state >> 7) | 1) + 1)
// times 2^-24, below one half exactly when that integer is below 2^23.
inline bool coinFlip()
{
    const std::int32_t state = mox2::Rand.getRaw();
    return ((state >> 7) | 1) + 1 < (1 << 23);
}

bool movesBefore(int moving, int other)
{
    if (moving != other)
        return moving < other;
    return coinFlip();
}

double now() { return IAITimer::instance ? IAITimer::instance->getUpdateTime() : 0.0; }

} // namespace

PriQueue::PriQueue()
{
    m_heap.reserve(4001);
    m_heap.push_back(Slot{0, nullptr});
}

void PriQueue::push(SearchNode* node)
{
    if (isInQueue(node)) {
        notify(node);
        return;
    }
    const Slot entry{node->mTotal, node};
    m_heap.push_back(entry);
    siftUp(static_cast<unsigned>(m_heap.size() - 1), entry);
}

void PriQueue::notify(SearchNode* node)
{
    if (isInQueue(node))
        siftUp(node->mHeapIndex, Slot{node->mTotal, node});
}

void PriQueue::siftUp(unsigned slot, Slot moving)
{
    while (slot > 1) {
        const Slot& parent = m_heap[slot / 2];
        if (!movesBefore(moving.total, parent.total))
            break;
        place(parent, slot);
        slot /= 2;
    }
    place(moving, slot);
}

void PriQueue::pop()
{
    if (empty())
        return;
    m_heap[1].node->mHeapIndex = 0;
    Slot moving = m_heap.back();
    m_heap.pop_back();
    if (m_heap.size() <= 1)
        return;
    const unsigned n = static_cast<unsigned>(m_heap.size());
    Slot* const heap = m_heap.data();
    unsigned hole = 1;
    // The walk always reaches the bottom: where the moving node stays, the
    // chosen child moves on down in its place. Coin flips are drawn only on
    // equal keys; their outcomes select without branching.
    while (2 * hole < n) {
        unsigned child = 2 * hole;
        if (child + 1 < n) {
            const int left = heap[child].total;
            const int right = heap[child + 1].total;
            bool takeRight = right < left;
            if (right == left)
                takeRight = coinFlip();
            child += static_cast<unsigned>(takeRight);
        }
        const int chosenTotal = heap[child].total;
        SearchNode* const chosenNode = heap[child].node;
        bool up = chosenTotal < moving.total;
        if (chosenTotal == moving.total)
            up = coinFlip();
        const int stayTotal = up ? chosenTotal : moving.total;
        SearchNode* const stayNode = up ? chosenNode : moving.node;
        moving.total = up ? moving.total : chosenTotal;
        moving.node = up ? moving.node : chosenNode;
        place(Slot{stayTotal, stayNode}, hole);
        hole = child;
    }
    place(moving, hole);
}

AStar::AStar()
{
    m_nodes.reserve(kMaxNodes);
    // Tie bits of a list kept beside the heap; the search never reads them.
    for (std::uint32_t& word : m_randBits)
        word = static_cast<std::uint32_t>(std::rand());
}

AStar::~AStar()
{
    restoreLists();
    delete m_type;
}

void AStar::restoreLists()
{
    std::fill(std::begin(m_successors), std::end(m_successors), nullptr);
    if (m_nodes.empty())
        return;
    m_closedList = nullptr;
    // Every node in a bucket is one of the search's nodes, at the key it was
    // linked with; the goal test rewrites only the node that ends a search,
    // which no bucket holds by then.
    for (SearchNode* node : m_nodes) {
        m_openHash[bucket(node)] = nullptr;
        m_closedHash[bucket(node)] = nullptr;
        node->~SearchNode();
        SearchNode::s_pool.free(node);
    }
    m_nodes.clear();
    m_nodeCount = 0;
    m_open.clear();
    m_lastNode = m_startNode = m_goalNode = nullptr;
}

SearchNode* AStar::getNewNode()
{
    if (static_cast<int>(m_nodes.size()) >= kMaxNodes)
        return nullptr;
    void* block = SearchNode::s_pool.alloc(sizeof(SearchNode));
    if (!block)
        return nullptr;
    auto* node = new (block) SearchNode();
    ++m_nodeCount;
    m_nodes.push_back(node);
    return node;
}

inline SearchNode* AStar::isInHash(const SearchNode* node, const std::vector<SearchNode*>& table)
{
    for (SearchNode* n = table[bucket(node)]; n; n = n->mHashNext)
        if (n->mPos.x == node->mPos.x && n->mPos.z == node->mPos.z && n->mLevel == node->mLevel)
            return n;
    return nullptr;
}

inline SearchNode* AStar::getNode(SearchNode* candidate, bool& inOpen, bool& inClosed)
{
    inOpen = inClosed = false;
    if (SearchNode* open = isInHash(candidate, m_openHash)) {
        inOpen = true;
        return open;
    }
    if (SearchNode* closed = isInHash(candidate, m_closedHash)) {
        inClosed = true;
        return closed;
    }
    return candidate;
}

inline void AStar::linkBucket(SearchNode* node, std::vector<SearchNode*>& table)
{
    SearchNode*& head = table[bucket(node)];
    node->mHashNext = head;
    head = node;
}

inline void AStar::unlinkBucket(SearchNode* node, std::vector<SearchNode*>& table)
{
    for (SearchNode** link = &table[bucket(node)]; *link; link = &(*link)->mHashNext)
        if (*link == node) {
            *link = node->mHashNext;
            node->mHashNext = nullptr;
            return;
        }
}

inline void AStar::pushOnOpenList(SearchNode* node)
{
    linkBucket(node, m_openHash);
    m_open.push(node);
}

inline void AStar::popFromOpenList()
{
    SearchNode* top = m_open.top();
    m_open.pop();
    if (top)
        unlinkBucket(top, m_openHash);
}

inline void AStar::pushOnClosedList(SearchNode* node)
{
    node->mPrev = nullptr;
    node->mNext = m_closedList;
    if (m_closedList)
        m_closedList->mPrev = node;
    m_closedList = node;
    linkBucket(node, m_closedHash);
}

inline void AStar::popFromClosedList(SearchNode* node)
{
    if (node->mPrev)
        node->mPrev->mNext = node->mNext;
    else
        m_closedList = node->mNext;
    if (node->mNext)
        node->mNext->mPrev = node->mPrev;
    node->mPrev = node->mNext = nullptr;
    unlinkBucket(node, m_closedHash);
}

bool AStar::search(AStarType* type)
{
    bool paused = false;
    return performSearch(type, false, paused, kNoTimeLimit);
}

bool AStar::performSearch(AStarType* type, bool resume, bool& paused, const double& budget)
{
    const double deadline = now() + budget;
    paused = false;
    if (!resume || !m_type) {
        if (!type)
            return false;
        delete m_type;
        m_type = type->clone();
        restoreLists();
        m_goalNode = getNewNode();
        m_startNode = getNewNode();
        m_goalNode->mLevel = 0;
        m_type->getGoalNode(*m_goalNode);
        m_goalNode->mCost = m_goalNode->mEstimate = m_goalNode->mTotal = 0;
        m_goalNode->mParent = nullptr;
        m_startNode->mLevel = 0;
        m_type->getStartNode(*m_startNode);
        m_startNode->mCost = 0;
        m_startNode->mEstimate = m_type->distanceEstimateToGoal(m_startNode->mPos);
        m_startNode->mTotal = m_startNode->mEstimate;
        m_startNode->mParent = nullptr;
        m_remaining = std::min(m_type->mMaxExpansions, kMaxNodes);
        m_successorCount = m_successorLimit = std::clamp(m_type->mMaxSuccessors, 0, kMaxSuccessors);
        std::fill(m_successors, m_successors + m_successorCount, nullptr);
        pushOnOpenList(m_startNode);
        m_lastNode = m_startNode;
    }
    SearchNode* current = m_lastNode;
    bool found = false;
    // A search without a time limit has no deadline to read the clock for.
    const bool timed = budget < kNoTimeLimit;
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
        if (m_type->isGoal(*current)) {
            found = true;
            break;
        }
        bool supplied = true;
        for (int i = 0; i < m_successorCount && supplied; ++i)
            if (!m_successors[i] && !(m_successors[i] = getNewNode()))
                supplied = false;
        if (!supplied)
            break;
        // Every buffer up to the type's limit stays filled: the ones used
        // by the last expansion were refilled above, the others never left.
        const int n = std::clamp(m_type->newPositionsAndCosts(*current, m_successors, m_costs), 0, m_successorLimit);
        m_successorCount = n;
        for (int i = 0; i < n; ++i) {
            SearchNode* successor = m_successors[i];
            const int g = current->mCost + static_cast<int>(m_costs[i]);
            bool inOpen, inClosed;
            SearchNode* node = getNode(successor, inOpen, inClosed);
            if ((inOpen || inClosed) && node->mCost < g)
                continue;
            node->mCost = g;
            node->mParent = current;
            current->mChild = node;
            node->mEstimate = successor->mEstimate;
            node->mLevel = successor->mLevel;
            node->mTotal = node->mEstimate + g;
            if (node == successor)
                m_successors[i] = nullptr;
            if (inClosed)
                popFromClosedList(node);
            if (inOpen)
                m_open.notify(node);
            else
                pushOnOpenList(node);
        }
        pushOnClosedList(current);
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
    for (const SearchNode* node = m_lastNode; node; node = node->mParent)
        ++n;
    return n;
}

int AStar::makePath(MapPos* out, int max, int* levels)
{
    std::vector<const SearchNode*> chain;
    for (const SearchNode* node = m_lastNode; node; node = node->mParent)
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
    for (const SearchNode* node = m_lastNode; node; node = node->mParent)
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
    int n = 0;
    for (const SearchNode* node = m_closedList; node && n < max; node = node->mNext, ++n) {
        out[n] = node->mPos;
        if (levels)
            levels[n] = node->mLevel;
    }
    return n;
}

} // namespace vorn::qz::ai
