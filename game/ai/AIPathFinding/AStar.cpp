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

// One step of the shared generator as a value in (0, 1]; below one half
// counts as "the moving node is smaller".
bool coinFlip()
{
    const std::int32_t state = mox2::Rand.getRaw();
    const double u = static_cast<double>(((state >> 7) | 1) + 1) * (1.0 / 16777216.0);
    return u < 0.5;
}

bool movesBefore(const SearchNode* moving, const SearchNode* other)
{
    if (moving->mTotal != other->mTotal)
        return moving->mTotal < other->mTotal;
    return coinFlip();
}

double now() { return IAITimer::instance ? IAITimer::instance->getUpdateTime() : 0.0; }

} // namespace

PriQueue::PriQueue()
{
    m_heap.reserve(4001);
    m_heap.push_back(nullptr);
}

void PriQueue::push(SearchNode* node)
{
    if (isInQueue(node)) {
        notify(node);
        return;
    }
    m_heap.push_back(node);
    node->mHeapIndex = static_cast<unsigned>(m_heap.size() - 1);
    siftUp(node->mHeapIndex);
}

void PriQueue::notify(SearchNode* node)
{
    if (isInQueue(node))
        siftUp(node->mHeapIndex);
}

void PriQueue::siftUp(unsigned slot)
{
    SearchNode* node = m_heap[slot];
    while (slot > 1) {
        SearchNode* parent = m_heap[slot / 2];
        if (!movesBefore(node, parent))
            break;
        place(parent, slot);
        slot /= 2;
    }
    place(node, slot);
}

void PriQueue::pop()
{
    if (empty())
        return;
    m_heap[1]->mHeapIndex = 0;
    SearchNode* moving = m_heap.back();
    m_heap.pop_back();
    if (m_heap.size() <= 1)
        return;
    const unsigned n = static_cast<unsigned>(m_heap.size());
    unsigned hole = 1;
    // The walk always reaches the bottom: where the moving node stays, the
    // chosen child moves on down in its place.
    while (2 * hole < n) {
        unsigned child = 2 * hole;
        if (child + 1 < n) {
            const int left = m_heap[child]->mTotal;
            const int right = m_heap[child + 1]->mTotal;
            if (right < left || (right == left && coinFlip()))
                ++child;
        }
        SearchNode* chosen = m_heap[child];
        if (movesBefore(chosen, moving)) {
            place(chosen, hole);
        } else {
            place(moving, hole);
            moving = chosen;
        }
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
    std::fill(std::begin(m_openHash), std::end(m_openHash), nullptr);
    std::fill(std::begin(m_closedHash), std::end(m_closedHash), nullptr);
    for (SearchNode* node : m_nodes) {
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

SearchNode* AStar::isInHash(const SearchNode* node, SearchNode* const* table) const
{
    for (SearchNode* n = table[bucket(node)]; n; n = n->mHashNext)
        if (n->mPos.x == node->mPos.x && n->mPos.z == node->mPos.z && n->mLevel == node->mLevel)
            return n;
    return nullptr;
}

SearchNode* AStar::getNode(SearchNode* candidate, bool& inOpen, bool& inClosed)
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

void AStar::linkBucket(SearchNode* node, SearchNode** table)
{
    SearchNode*& head = table[bucket(node)];
    node->mHashNext = head;
    head = node;
}

void AStar::unlinkBucket(SearchNode* node, SearchNode** table)
{
    for (SearchNode** link = &table[bucket(node)]; *link; link = &(*link)->mHashNext)
        if (*link == node) {
            *link = node->mHashNext;
            node->mHashNext = nullptr;
            return;
        }
}

void AStar::pushOnOpenList(SearchNode* node)
{
    linkBucket(node, m_openHash);
    m_open.push(node);
}

void AStar::popFromOpenList()
{
    SearchNode* top = m_open.top();
    m_open.pop();
    if (top)
        unlinkBucket(top, m_openHash);
}

void AStar::pushOnClosedList(SearchNode* node)
{
    node->mPrev = nullptr;
    node->mNext = m_closedList;
    if (m_closedList)
        m_closedList->mPrev = node;
    m_closedList = node;
    linkBucket(node, m_closedHash);
}

void AStar::popFromClosedList(SearchNode* node)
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
    for (;;) {
        paused = now() < deadline;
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
