#include "reflection/consoles/OutlineView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using vorn::mox2::NavigateTree;

namespace {

// The data the outline shows; tests change it between refreshes.
struct Data {
    std::string name;
    std::vector<std::unique_ptr<Data>> nodes;
    std::vector<std::string> leaves;

    Data& add(const std::string& n) {
        nodes.push_back(std::make_unique<Data>());
        nodes.back()->name = n;
        return *nodes.back();
    }
    Data* child(const std::string& n) {
        for (auto& c : nodes)
            if (c->name == n) return c.get();
        return nullptr;
    }
};

struct Info {
    std::string name;
};

// Prints rows as "<indent><+|-><name>" for nodes and "<indent>.<name>" for
// leaves, with a trailing '*' on the active row; keeps a cursor stack that
// must stay in step with the outline's entering and leaving (the root is
// the empty stack, as for a cursor that cannot ascend above its root).
class Outline : public NavigateTree<Info, Info> {
public:
    Outline(Data& root, int rows) : NavigateTree(Info{"root"}, rows), m_data(root) {}

    std::vector<std::string> rows() {
        m_rows.clear();
        printTree();
        return m_rows;
    }
    std::size_t cursorDepth() const { return m_stack.size(); }
    int activeRow() {
        int r = 0;
        getActiveRow(m_root, r);
        return r;
    }
    int firstVisible() const { return m_firstVisibleRow; }
    void discardOnCollapse(bool on) { m_discardOnCollapse = on; }
    void keys(const char* codes, float seconds = 0.f) {
        for (const char* c = codes; *c; ++c) update(*c, seconds);
    }

    bool descendNode(Node& n) override {
        if (&n == &m_root) return true; // the root is where the cursor starts
        Data* d = top()->child(n.info.name);
        if (!d) return false;
        m_stack.push_back(d);
        return true;
    }
    bool ascendNode() override {
        if (m_stack.empty()) return false;
        m_stack.pop_back();
        return true;
    }
    void printNode(const Node& n, int depth, bool active) override {
        m_rows.push_back(std::string(2 * depth, ' ') + (n.m_numSubNodes > 0 ? "-" : "+") + n.info.name +
                         (active ? "*" : ""));
    }
    void printLeaf(const Leaf& l, int depth, bool active) override {
        m_rows.push_back(std::string(2 * depth, ' ') + "." + l.info.name + (active ? "*" : ""));
    }
    std::string nodeName(const Info& i) override { return i.name; }
    std::string leafName(const Info& i) override { return i.name; }
    void expand(Node&, std::vector<Info>& nodes, std::vector<Info>& leaves) override {
        for (auto& c : top()->nodes) nodes.push_back(Info{c->name});
        for (auto& l : top()->leaves) leaves.push_back(Info{l});
    }
    Data* top() { return m_stack.empty() ? &m_data : m_stack.back(); }

private:
    Data& m_data;
    std::vector<Data*> m_stack;
    std::vector<std::string> m_rows;
};

using Rows = std::vector<std::string>;

// root: alpha{a1{x}, .a2}, beta{.b1}, .leafy
void fill(Data& root) {
    root.name = "root";
    Data& alpha = root.add("alpha");
    alpha.add("a1").leaves = {"x"};
    alpha.leaves = {"a2"};
    root.add("beta").leaves = {"b1"};
    root.leaves = {"leafy"};
}

TEST(OutlineView, ActivationExpandEnterCollapse) {
    Data d;
    fill(d);
    Outline o(d, 20);
    o.keys("\x04\x01\x03");
    EXPECT_TRUE(o.rows().empty()) << "an inactive view ignores every key but 2";
    o.keys("\x02");
    EXPECT_EQ(o.rows(), (Rows{"+alpha*", "+beta", ".leafy"}));
    o.keys("\x02");
    EXPECT_EQ(o.rows(), (Rows{"-alpha*", "  +a1", "  .a2", "+beta", ".leafy"}));
    o.keys("\x02"); // enters alpha
    EXPECT_EQ(o.rows(), (Rows{"-alpha", "  +a1*", "  .a2", "+beta", ".leafy"}));
    EXPECT_EQ(o.cursorDepth(), 1u);
    o.keys("\x02\x02");
    EXPECT_EQ(o.rows(), (Rows{"-alpha", "  -a1", "    .x*", "  .a2", "+beta", ".leafy"}));
    // Key 1 leaves a1, then collapses it keeping its lists; expanding
    // again brings its rows back.
    o.keys("\x01\x01");
    EXPECT_EQ(o.rows(), (Rows{"-alpha", "  +a1*", "  .a2", "+beta", ".leafy"}));
    o.keys("\x02");
    EXPECT_EQ(o.rows(), (Rows{"-alpha", "  -a1*", "    .x", "  .a2", "+beta", ".leafy"}));
    // Collapse a1, leave alpha, collapse it, switch off.
    o.keys("\x01\x01");
    EXPECT_EQ(o.rows(), (Rows{"-alpha*", "  +a1", "  .a2", "+beta", ".leafy"}));
    o.keys("\x01\x01");
    EXPECT_FALSE(o.isActive());
    EXPECT_EQ(o.cursorDepth(), 0u);
}

TEST(OutlineView, MovingThroughRows) {
    Data d;
    fill(d);
    Outline o(d, 20);
    o.keys("\x02\x0a"); // alpha and a1 expanded, cursor on alpha
    o.keys("\x03");
    EXPECT_EQ(o.activeRow(), 0) << "up from the first row of the root stays";
    const Rows order[] = {
        {"-alpha", "  -a1*", "    .x", "  .a2", "+beta", ".leafy"},
        {"-alpha", "  -a1", "    .x*", "  .a2", "+beta", ".leafy"},
        {"-alpha", "  -a1", "    .x", "  .a2*", "+beta", ".leafy"},
        {"-alpha", "  -a1", "    .x", "  .a2", "+beta*", ".leafy"},
        {"-alpha", "  -a1", "    .x", "  .a2", "+beta", ".leafy*"},
    };
    for (const Rows& r : order) {
        o.keys("\x04");
        EXPECT_EQ(o.rows(), r);
    }
    o.keys("\x04");
    EXPECT_EQ(o.activeRow(), 5) << "down from the last row stays";
    EXPECT_EQ(o.cursorDepth(), 0u);
    // Up onto beta, then up into the expanded alpha's deepest last row.
    o.keys("\x03\x03");
    EXPECT_EQ(o.rows(), order[2]);
    EXPECT_EQ(o.cursorDepth(), 1u);
    o.keys("\x03");
    EXPECT_EQ(o.rows(), order[1]);
    EXPECT_EQ(o.cursorDepth(), 2u);
    o.keys("\x07");
    EXPECT_EQ(o.activeRow(), 0);
    EXPECT_EQ(o.cursorDepth(), 0u);
    o.keys("\x08");
    EXPECT_EQ(o.activeRow(), 5);
}

TEST(OutlineView, TypeAheadSearch) {
    Data d;
    d.name = "root";
    d.add("Apple");
    d.add("abacus");
    d.add("Abby");
    d.leaves = {"bee", "ABZ"};
    Outline o(d, 20);
    o.keys("\x02");
    o.update('a', 0.1f);
    o.update('B', 0.1f);
    EXPECT_EQ(o.activeRow(), 1) << "case-blind prefix match on sub-nodes first";
    o.update('b', 0.1f);
    EXPECT_EQ(o.activeRow(), 2);
    o.update('z', 0.1f);
    EXPECT_EQ(o.activeRow(), 2) << "no match keeps the row";
    o.update('b', 0.6f);
    EXPECT_EQ(o.activeRow(), 3) << "a pause starts a new search; leaves after nodes";
    o.update('\x04', 0.1f);
    o.update('a', 0.1f);
    EXPECT_EQ(o.activeRow(), 0) << "a control key empties the search";
}

TEST(OutlineView, RefreshMergesChangedLists) {
    Data d;
    d.name = "root";
    d.add("one").leaves = {"p"};
    d.add("two").leaves = {"q"};
    d.add("three").leaves = {"r"};
    Outline o(d, 20);
    o.keys("\x02\x04\x02"); // expand "two"
    EXPECT_EQ(o.rows(), (Rows{"+one", "-two*", "  .q", "+three"}));

    // One changed name: the node takes the new name in place and keeps
    // its expansion and its place as the active row.
    d.nodes[1]->name = "deux";
    d.nodes[1]->leaves = {"q", "q2"};
    o.update(0, 0.6f);
    EXPECT_EQ(o.rows(), (Rows{"+one", "-deux*", "  .q", "  .q2", "+three"}));

    // Two neighbouring changes rebuild the list, all collapsed.
    d.nodes[0]->name = "uno";
    d.nodes[1]->name = "dos";
    o.update(0, 0.6f);
    EXPECT_EQ(o.rows(), (Rows{"+uno", "+dos*", "+three"}));

    // An appended node and a removed leaf.
    d.add("four");
    o.update(0, 0.6f);
    o.keys("\x04\x02");
    EXPECT_EQ(o.rows(), (Rows{"+uno", "+dos", "-three*", "  .r", "+four"}));
    d.nodes[2]->leaves.clear();
    o.update(0, 0.6f);
    EXPECT_EQ(o.rows(), (Rows{"+uno", "+dos", "+three*", "+four"}));
    EXPECT_EQ(o.cursorDepth(), 0u);
}

TEST(OutlineView, RefreshFollowsThePathByName) {
    Data d;
    fill(d);
    Outline o(d, 20);
    o.keys("\x02\x02\x02\x04"); // inside alpha, on a2
    d.child("alpha")->name = "ALPHA";
    o.update(0, 0.6f);
    EXPECT_EQ(o.rows(), (Rows{"-ALPHA", "  +a1", "  .a2*", "+beta", ".leafy"}));
    EXPECT_EQ(o.cursorDepth(), 1u);
    // The branch itself disappears: the path ends at the root.
    d.nodes.erase(d.nodes.begin());
    o.update(0, 0.6f);
    EXPECT_EQ(o.rows(), (Rows{"+beta*", ".leafy"}));
    EXPECT_EQ(o.cursorDepth(), 0u);
}

TEST(OutlineView, ScrollingKeepsTheActiveRowOnThePage) {
    Data d;
    d.name = "root";
    for (int i = 0; i < 10; ++i) d.leaves.push_back("l" + std::to_string(i));
    Outline o(d, 4);
    o.keys("\x02");
    o.keys("\x04\x04\x04\x04\x04");
    EXPECT_EQ(o.activeRow(), 5);
    EXPECT_EQ(o.firstVisible(), 2);
    // A page holds up to one row more than the page size.
    EXPECT_EQ(o.rows(), (Rows{".l2", ".l3", ".l4", ".l5*", ".l6"}));
    o.keys("\x0c\x0c"); // scroll keys may take the active row off the page
    EXPECT_EQ(o.firstVisible(), 4) << "l5 is no longer on the page";
    o.keys("\x10");
    EXPECT_EQ(o.firstVisible(), 6);
    o.keys("\x0f");
    EXPECT_EQ(o.firstVisible(), 0);
    o.keys("\x03"); // a move brings the page back to the active row
    EXPECT_EQ(o.activeRow(), 4);
    EXPECT_EQ(o.firstVisible(), 1);
    o.keys("\x06");
    EXPECT_EQ(o.activeRow(), 7);
    o.keys("\x05\x05\x05");
    EXPECT_EQ(o.activeRow(), 0);
    EXPECT_EQ(o.firstVisible(), 0);
}

TEST(OutlineView, CollapseAllButThePathAndRecursiveExpand) {
    Data d;
    fill(d);
    d.child("beta")->add("b2").leaves = {"z"};
    Outline o(d, 20);
    o.keys("\x02\x0a"); // expand alpha recursively
    EXPECT_EQ(o.rows(), (Rows{"-alpha*", "  -a1", "    .x", "  .a2", "+beta", ".leafy"}));
    o.keys("\x04\x04\x04\x04\x0a"); // beta, recursively
    o.keys("\x04");                 // into beta, onto b2
    EXPECT_EQ(o.rows(), (Rows{"-alpha", "  -a1", "    .x", "  .a2", "-beta", "  -b2*", "    .z", "  .b1", ".leafy"}));
    o.keys("\x11");
    EXPECT_EQ(o.rows(), (Rows{"+alpha", "-beta", "  -b2*", "    .z", "  .b1", ".leafy"}));
    o.keys("\x09");
    EXPECT_EQ(o.rows(), (Rows{"+alpha", "-beta", "  +b2*", "  .b1", ".leafy"}));
}

} // namespace
