#pragma once
// A generic key-driven outline: an expandable tree of nodes and leaves, the
// path to the active row, type-ahead search and a scrolled page of rows. It
// re-reads the expanded part of the tree every half second and merges it so
// that expansion survives changes underneath. A subclass supplies the
// children of a node, the names, entering/leaving a node and row printing;
// the interactive wrapper tree is built on it.

#include <algorithm>
#include <string>
#include <strings.h>
#include <vector>

namespace vorn::mox2 {

template <class N, class L>
class NavigateTree {
public:
    struct Leaf {
        L info;
    };

    struct Node {
        N info;
        std::vector<Node> m_subNodes;
        std::vector<Leaf> m_leaves;
        Node* m_parent = nullptr;
        // Rows beneath the node while expanded; 0 means collapsed.
        int m_numSubNodes = 0;

        Node() = default;
        explicit Node(const N& i, Node* parent = nullptr) : info(i), m_parent(parent) {}

        void updateNumSubNodes() {
            for (Node* n = this; n; n = n->m_parent) {
                int c = static_cast<int>(n->m_subNodes.size() + n->m_leaves.size());
                for (const Node& s : n->m_subNodes) c += s.m_numSubNodes;
                n->m_numSubNodes = c;
            }
        }
    };

    struct BranchNode {
        Node* node = nullptr;
        int index = 0;
        std::string name;
    };

    NavigateTree(const N& rootInfo, int numRows) : m_root(rootInfo), m_numRows(numRows) {}
    virtual ~NavigateTree() = default;
    NavigateTree(const NavigateTree&) = delete;
    NavigateTree& operator=(const NavigateTree&) = delete;

    virtual void printTree() {
        leavePath();
        int printed = 0;
        printTree(m_root, printed, 0, 0, true);
        enterPath();
    }

    virtual void refreshTree() {
        if (!m_active || m_branches.empty()) return;
        const int savedNode = m_nodeInx;
        const int savedLeaf = m_leafInx;
        leavePath();
        // Re-reading renames path entries whose node was renamed in place.
        refreshTree(m_root, 0);
        const std::vector<BranchNode> saved = m_branches;

        m_branches.resize(1);
        m_branches[0].node = &m_root;
        descendNode(m_root);
        m_nodeInx = savedNode;
        m_leafInx = savedLeaf;
        for (std::size_t i = 1; i < saved.size(); ++i) {
            Node& cur = *m_branches.back().node;
            int found = -1;
            for (std::size_t k = 0; k < cur.m_subNodes.size(); ++k) {
                if (nodeName(cur.m_subNodes[k]) == saved[i].name) {
                    found = static_cast<int>(k);
                    break;
                }
            }
            if (found < 0 || !descendNode(cur.m_subNodes[found])) {
                m_nodeInx = found < 0 ? saved[i].index : found;
                m_leafInx = -1;
                break;
            }
            Node& sub = cur.m_subNodes[found];
            m_branches.push_back(BranchNode{&sub, found, nodeName(sub)});
        }
        clampActive();
        while (m_nodeInx < 0 && m_leafInx < 0 && m_branches.size() > 1) leaveBranch();
    }

    virtual void update(char key, float seconds) {
        const int code = static_cast<unsigned char>(key);
        if (!m_active) {
            if (code == 2) {
                setActive(true);
                afterKey(false);
            }
            return;
        }
        if (static_cast<signed char>(key) < 32 || code == 127) {
            m_search.clear();
        } else {
            if (seconds > 0.5f) m_search.clear();
            m_search += key;
            search();
        }

        switch (code) {
        case 1: {
            Node* a = activeSubNode();
            if (a && a->m_numSubNodes > 0) {
                collapse(*a, m_discardOnCollapse);
            } else if (m_branches.size() <= 1) {
                setActive(false);
            } else {
                leaveBranch();
            }
            break;
        }
        case 2:
        case 18:
            if (Node* a = activeSubNode()) {
                if (a->m_numSubNodes <= 0) {
                    if (tryExpand(*a)) {
                        if (code == 18) enterActive();
                        else scrollToFit(*a);
                    }
                } else {
                    enterActive();
                }
            }
            break;
        case 3: moveUp(true); break;
        case 4: moveDown(true); break;
        case 5: for (int i = 0; i < m_numRows - 1; ++i) moveUp(true); break;
        case 6: for (int i = 0; i < m_numRows - 1; ++i) moveDown(true); break;
        case 7: {
            int row = 0;
            getActiveRow(m_root, row);
            for (int i = 0; i < row; ++i) moveUp(true);
            break;
        }
        case 8: {
            int row = 0;
            getActiveRow(m_root, row);
            const int n = getNumRow(m_root) - row;
            for (int i = 0; i < n; ++i) moveDown(true);
            break;
        }
        case 9:
            if (Node* a = activeSubNode()) setExpandedRecursive(*a, false, nullptr);
            break;
        case 10:
            if (Node* a = activeSubNode()) {
                setExpandedRecursive(*a, true, nullptr);
                // Recursive expansion may have moved the node's own vector.
                if (Node* b = activeSubNode()) scrollToFit(*b);
            }
            break;
        case 11:
            if (m_firstVisibleRow > 0) --m_firstVisibleRow;
            break;
        case 12:
            if (m_firstVisibleRow + m_numRows < m_numVisibleRows) ++m_firstVisibleRow;
            break;
        case 13: m_firstVisibleRow -= std::min(m_firstVisibleRow, m_numRows - 1); break;
        case 14:
            m_firstVisibleRow += std::min(m_numVisibleRows - m_firstVisibleRow - m_numRows, m_numRows - 1);
            if (m_firstVisibleRow < 0) m_firstVisibleRow = 0;
            break;
        case 15: m_firstVisibleRow = 0; break;
        case 16:
            m_firstVisibleRow = m_numVisibleRows - m_numRows;
            if (m_firstVisibleRow < 0) m_firstVisibleRow = 0;
            break;
        case 17:
            if (Node* a = activeSubNode()) setExpandedRecursive(m_root, false, a);
            break;
        default: break;
        }

        m_refreshTimer += seconds;
        if (m_refreshTimer > 0.5f) {
            m_refreshTimer -= 0.5f;
            refreshTree();
        }
        afterKey(code >= 11 && code <= 16);
    }

    virtual bool descendNode(Node&) { return true; }
    virtual bool ascendNode() { return true; }
    virtual void printNode(const Node&, int /*depth*/, bool /*active*/) {}
    virtual void printLeaf(const Leaf&, int /*depth*/, bool /*active*/) {}
    virtual std::string nodeName(const N& info) = 0;
    virtual std::string leafName(const L& info) = 0;
    virtual std::string nodeName(const Node& n) { return nodeName(n.info); }
    virtual std::string leafName(const Leaf& l) { return leafName(l.info); }
    // Fills the lists of the node that has just been entered, in display order.
    virtual void expand(Node&, std::vector<N>& /*nodes*/, std::vector<L>& /*leaves*/) {}

    void setActive(bool active) {
        if (active && m_firstActivation) {
            m_firstActivation = false;
            m_branches.clear();
            m_branches.push_back(BranchNode{&m_root, 0, "root"});
            descendNode(m_root);
            tryExpand(m_root);
            m_nodeInx = m_root.m_subNodes.empty() ? -1 : 0;
            m_leafInx = (m_nodeInx < 0 && !m_root.m_leaves.empty()) ? 0 : -1;
        }
        m_active = active;
        if (active) refreshTree();
    }

    void moveDown(bool step) { moveRows(1, step); }
    void moveUp(bool step) { moveRows(-1, step); }

    // Makes sure the node is expanded; answers whether it is.
    bool tryExpand(Node& node) {
        if (node.m_numSubNodes > 0) return true;
        if (!node.m_subNodes.empty() || !node.m_leaves.empty()) {
            node.updateNumSubNodes();
            if (node.m_numSubNodes > 0) refreshTree(node, depthOf(node));
        } else {
            expand(node, depthOf(node));
        }
        return node.m_numSubNodes > 0;
    }

    // Expands or collapses the subtree; `keep` and what lies below it stay
    // untouched. Answers whether `keep` lies in the subtree.
    bool setExpandedRecursive(Node& node, bool expandIt, Node* keep) {
        if (&node == keep) return true;
        bool holdsKeep = false;
        if (expandIt) {
            tryExpand(node);
            if (descendNode(node)) {
                for (std::size_t i = 0; i < node.m_subNodes.size(); ++i)
                    holdsKeep |= setExpandedRecursive(node.m_subNodes[i], true, keep);
                ascendNode();
            }
        } else {
            for (Node& s : node.m_subNodes) holdsKeep |= setExpandedRecursive(s, false, keep);
            if (!holdsKeep && node.m_numSubNodes > 0)
                collapse(node, m_discardOnRecursiveCollapse || m_discardOnCollapse);
        }
        return holdsKeep;
    }

    // Rows in display order up to the active row of the current branch.
    bool getActiveRow(Node& node, int& row) {
        if (node.m_numSubNodes <= 0) return false;
        const bool current = !m_branches.empty() && m_branches.back().node == &node;
        for (std::size_t i = 0; i < node.m_subNodes.size(); ++i) {
            if (current && static_cast<int>(i) == m_nodeInx) return true;
            ++row;
            if (getActiveRow(node.m_subNodes[i], row)) return true;
        }
        for (std::size_t i = 0; i < node.m_leaves.size(); ++i) {
            if (current && static_cast<int>(i) == m_leafInx) return true;
            ++row;
        }
        return false;
    }

    int getNumRow(Node& node) {
        if (node.m_numSubNodes <= 0) return 0;
        int n = static_cast<int>(node.m_leaves.size());
        for (Node& s : node.m_subNodes) n += 1 + getNumRow(s);
        return n;
    }

    void refreshTree(Node& node, int depth) {
        if (node.m_numSubNodes <= 0 || (node.m_subNodes.empty() && node.m_leaves.empty())) return;
        expand(node, depth);
        if (!descendNode(node)) return;
        for (std::size_t i = 0; i < node.m_subNodes.size(); ++i) refreshTree(node.m_subNodes[i], depth + 1);
        ascendNode();
    }

    // Reads the node's lists from the subclass and merges them so that the
    // sub-nodes that stay keep their lists and expansion.
    void expand(Node& node, int depth) {
        if (!descendNode(node)) return;
        std::vector<N> nodes;
        std::vector<L> leaves;
        expand(node, nodes, leaves);
        ascendNode();

        std::vector<Node>& old = node.m_subNodes;
        const std::size_t common = std::min(old.size(), nodes.size());
        bool rebuild = false;
        for (std::size_t i = 0; i < common && !rebuild; ++i) {
            const std::string oldName = nodeName(old[i]);
            const std::string newName = nodeName(nodes[i]);
            if (oldName != newName) {
                const bool bothGoOn = i + 1 < old.size() && i + 1 < nodes.size();
                if (bothGoOn ? nodeName(old[i + 1]) != nodeName(nodes[i + 1]) : old.size() != nodes.size()) {
                    rebuild = true;
                    break;
                }
                const std::size_t d = static_cast<std::size_t>(depth) + 1;
                if (d < m_branches.size() && m_branches[d].node == &old[i]) m_branches[d].name = newName;
            }
            old[i].info = nodes[i];
        }
        if (rebuild) {
            old.clear();
            for (const N& n : nodes) old.emplace_back(n, &node);
        } else if (old.size() > nodes.size()) {
            old.resize(nodes.size());
        } else {
            for (std::size_t i = old.size(); i < nodes.size(); ++i) old.emplace_back(nodes[i], &node);
        }
        relink(node);

        std::vector<Leaf>& oldLeaves = node.m_leaves;
        std::size_t j = 0;
        while (j < oldLeaves.size() && j < leaves.size() && leafName(oldLeaves[j].info) == leafName(leaves[j])) {
            oldLeaves[j].info = leaves[j];
            ++j;
        }
        if (j == oldLeaves.size()) {
            for (; j < leaves.size(); ++j) oldLeaves.push_back(Leaf{leaves[j]});
        } else if (j == leaves.size()) {
            oldLeaves.resize(leaves.size());
        } else {
            oldLeaves.clear();
            for (const L& l : leaves) oldLeaves.push_back(Leaf{l});
        }
        node.updateNumSubNodes();
    }

    int printTree(Node& node, int& printed, int depth, int row, bool onPath) {
        if (node.m_numSubNodes <= 0) return row;
        const bool current = onPath && !m_branches.empty() && m_branches.back().node == &node;
        const int d = depthOf(node);
        for (std::size_t i = 0; i < node.m_subNodes.size(); ++i) {
            if (printed > m_numRows) return row;
            Node& s = node.m_subNodes[i];
            if (row >= m_firstVisibleRow) {
                printNode(s, depth, current && static_cast<int>(i) == m_nodeInx);
                ++printed;
            }
            ++row;
            if (s.m_numSubNodes <= 0) continue;
            if (row + s.m_numSubNodes <= m_firstVisibleRow) {
                row += s.m_numSubNodes;
            } else if (descendNode(s)) {
                const std::size_t next = static_cast<std::size_t>(d) + 1;
                const bool subOnPath = onPath && next < m_branches.size() && m_branches[next].node == &s;
                row = printTree(s, printed, depth + 1, row, subOnPath);
                ascendNode();
            } else {
                s.m_numSubNodes = 0;
                s.m_subNodes.clear();
                s.m_leaves.clear();
                node.updateNumSubNodes();
            }
        }
        for (std::size_t i = 0; i < node.m_leaves.size(); ++i) {
            if (printed > m_numRows) return row;
            if (row >= m_firstVisibleRow) {
                printLeaf(node.m_leaves[i], depth, current && static_cast<int>(i) == m_leafInx);
                ++printed;
            }
            ++row;
        }
        return row;
    }

    bool isActive() const { return m_active; }

protected:
    Node* currentBranch() { return m_branches.empty() ? nullptr : m_branches.back().node; }
    Node* activeSubNode() {
        Node* b = currentBranch();
        if (!b || m_nodeInx < 0 || m_nodeInx >= static_cast<int>(b->m_subNodes.size())) return nullptr;
        return &b->m_subNodes[m_nodeInx];
    }
    Leaf* activeLeaf() {
        Node* b = currentBranch();
        if (!b || m_leafInx < 0 || m_leafInx >= static_cast<int>(b->m_leaves.size())) return nullptr;
        return &b->m_leaves[m_leafInx];
    }

    bool m_discardOnCollapse = false;
    bool m_discardOnRecursiveCollapse = true;
    Node m_root;
    bool m_active = false;
    bool m_firstActivation = true;
    int m_numRows;
    int m_firstVisibleRow = 0;
    int m_numVisibleRows = 0;
    std::string m_search;
    std::vector<BranchNode> m_branches;
    int m_leafInx = -1;
    int m_nodeInx = -1;
    float m_refreshTimer = 0.f;

private:
    // One row of the expanded outline: the sub-node indexes from the root
    // to the branch that holds it, and its place in that branch.
    struct Row {
        std::vector<int> chain;
        bool leaf;
        int index;
    };

    void collectRows(Node& node, std::vector<int>& chain, std::vector<Row>& rows) {
        if (node.m_numSubNodes <= 0) return;
        for (std::size_t i = 0; i < node.m_subNodes.size(); ++i) {
            rows.push_back(Row{chain, false, static_cast<int>(i)});
            chain.push_back(static_cast<int>(i));
            collectRows(node.m_subNodes[i], chain, rows);
            chain.pop_back();
        }
        for (std::size_t i = 0; i < node.m_leaves.size(); ++i) rows.push_back(Row{chain, true, static_cast<int>(i)});
    }

    void moveRows(int delta, bool /*step*/) {
        if (m_branches.empty()) return;
        std::vector<Row> rows;
        std::vector<int> chain;
        collectRows(m_root, chain, rows);
        int row = 0;
        if (!getActiveRow(m_root, row)) return;
        const int target = row + delta;
        if (target < 0 || target >= static_cast<int>(rows.size())) return;
        const Row& r = rows[target];
        // Leave the branches the target does not lie in, enter the new ones.
        std::size_t keep = 1;
        while (keep < m_branches.size() && keep - 1 < r.chain.size() && m_branches[keep].index == r.chain[keep - 1])
            ++keep;
        while (m_branches.size() > keep) {
            ascendNode();
            m_branches.pop_back();
        }
        for (std::size_t k = keep - 1; k < r.chain.size(); ++k) {
            Node& cur = *m_branches.back().node;
            Node& sub = cur.m_subNodes[r.chain[k]];
            if (!descendNode(sub)) {
                m_nodeInx = r.chain[k];
                m_leafInx = -1;
                return;
            }
            m_branches.push_back(BranchNode{&sub, r.chain[k], nodeName(sub)});
        }
        m_nodeInx = r.leaf ? -1 : r.index;
        m_leafInx = r.leaf ? r.index : -1;
    }

    void search() {
        Node* b = currentBranch();
        if (!b) return;
        auto starts = [this](const std::string& name) {
            return name.size() >= m_search.size() && strncasecmp(name.c_str(), m_search.c_str(), m_search.size()) == 0;
        };
        for (std::size_t i = 0; i < b->m_subNodes.size(); ++i) {
            if (starts(nodeName(b->m_subNodes[i]))) {
                m_nodeInx = static_cast<int>(i);
                m_leafInx = -1;
                return;
            }
        }
        for (std::size_t i = 0; i < b->m_leaves.size(); ++i) {
            if (starts(leafName(b->m_leaves[i]))) {
                m_leafInx = static_cast<int>(i);
                m_nodeInx = -1;
                return;
            }
        }
    }

    void enterActive() {
        Node* a = activeSubNode();
        if (!a || a->m_numSubNodes <= 0 || !descendNode(*a)) return;
        m_branches.push_back(BranchNode{a, m_nodeInx, nodeName(*a)});
        m_nodeInx = a->m_subNodes.empty() ? -1 : 0;
        m_leafInx = (m_nodeInx < 0 && !a->m_leaves.empty()) ? 0 : -1;
    }

    void leaveBranch() {
        if (m_branches.size() <= 1) return;
        ascendNode();
        m_nodeInx = m_branches.back().index;
        m_leafInx = -1;
        m_branches.pop_back();
    }

    void collapse(Node& node, bool discard) {
        node.m_numSubNodes = 0;
        if (discard) {
            node.m_subNodes.clear();
            node.m_leaves.clear();
        }
        if (node.m_parent) node.m_parent->updateNumSubNodes();
    }

    void scrollToFit(Node& node) {
        int row = 0;
        getActiveRow(m_root, row);
        const int last = getNumRow(node) + row;
        if (last >= m_firstVisibleRow + m_numRows) m_firstVisibleRow = last - m_numRows + 1;
    }

    void afterKey(bool scrolled) {
        syncPath();
        m_numVisibleRows = getNumRow(m_root);
        int row = 0;
        getActiveRow(m_root, row);
        if (!scrolled) {
            if (row >= m_firstVisibleRow + m_numRows) m_firstVisibleRow = row - m_numRows + 1;
            if (row < m_firstVisibleRow) m_firstVisibleRow = row;
            if (m_numVisibleRows < m_numRows) m_firstVisibleRow = 0;
        }
        clampActive();
    }

    void clampActive() {
        Node* b = currentBranch();
        if (!b) return;
        const int ns = static_cast<int>(b->m_subNodes.size());
        const int nl = static_cast<int>(b->m_leaves.size());
        if (m_nodeInx >= ns) m_nodeInx = ns - 1;
        if (m_leafInx >= nl) m_leafInx = nl - 1;
        if (m_nodeInx >= 0) m_leafInx = -1;
    }

    int depthOf(const Node& node) const {
        int d = 0;
        for (const Node* n = node.m_parent; n; n = n->m_parent) ++d;
        return d;
    }

    static void relink(Node& node) {
        for (Node& s : node.m_subNodes) {
            s.m_parent = &node;
            relink(s);
        }
    }

    // Path entries are re-resolved by position after lists changed; a path
    // whose branch has gone is cut back to the last branch that exists.
    void syncPath() {
        if (m_branches.empty()) return;
        m_branches[0].node = &m_root;
        for (std::size_t i = 1; i < m_branches.size(); ++i) {
            Node& parent = *m_branches[i - 1].node;
            const int idx = m_branches[i].index;
            if (idx < 0 || idx >= static_cast<int>(parent.m_subNodes.size()) ||
                nodeName(parent.m_subNodes[idx]) != m_branches[i].name) {
                const int lostIndex = m_branches[i].index;
                while (m_branches.size() > i) {
                    ascendNode();
                    m_branches.pop_back();
                }
                m_nodeInx = lostIndex;
                m_leafInx = -1;
                clampActive();
                return;
            }
            m_branches[i].node = &parent.m_subNodes[idx];
        }
    }

    void leavePath() {
        for (std::size_t i = 0; i < m_branches.size(); ++i) ascendNode();
    }

    // Enters the path again after printing; a branch that has gone or can
    // no longer be entered ends the path at its parent.
    void enterPath() {
        if (m_branches.empty()) return;
        m_branches[0].node = &m_root;
        descendNode(m_root);
        for (std::size_t i = 1; i < m_branches.size(); ++i) {
            Node& parent = *m_branches[i - 1].node;
            const int idx = m_branches[i].index;
            const bool exists = idx >= 0 && idx < static_cast<int>(parent.m_subNodes.size()) &&
                                nodeName(parent.m_subNodes[idx]) == m_branches[i].name;
            if (!exists || !descendNode(parent.m_subNodes[idx])) {
                m_branches.resize(i);
                m_nodeInx = idx;
                m_leafInx = -1;
                clampActive();
                return;
            }
            m_branches[i].node = &parent.m_subNodes[idx];
        }
    }
};

} // namespace vorn::mox2
