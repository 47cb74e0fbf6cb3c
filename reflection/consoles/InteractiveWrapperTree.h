#pragma once
// A text-mode browser of the reflected object tree: object-returning
// wrappers are expandable nodes, all others leaves that show their value.
// Key codes move the active row, edit the active wrapper's arguments through
// the value navigations and execute it. Printing yields draw instructions
// (column, row, text, highlight) that the owner renders.

#include "reflection/consoles/OutlineView.h"
#include "reflection/navigation/TypeNavMan.h"
#include "reflection/trees/WrapperTree.h"

#include <string>
#include <vector>

namespace vorn::mox2 {

struct InteractiveWrapperTreeWrapInfo {
    // Index in the parent object's wrapper list; -1 for the root.
    std::int32_t inx = -1;
    std::string name;
};

class InteractiveWrapperTree
    : public NavigateTree<InteractiveWrapperTreeWrapInfo, InteractiveWrapperTreeWrapInfo> {
public:
    using Info = InteractiveWrapperTreeWrapInfo;
    using Base = NavigateTree<Info, Info>;

    struct Draw_Instruction {
        std::int32_t column;
        std::int32_t row;
        std::string text;
        bool highlighted;
    };

    explicit InteractiveWrapperTree(int numLines);
    ~InteractiveWrapperTree() override;

    void printTree() override;
    void update(char key, float seconds) override;
    bool descendNode(Node& node) override;
    bool ascendNode() override;
    void printNode(const Node& node, int depth, bool active) override;
    void printLeaf(const Leaf& leaf, int depth, bool active) override;
    std::string nodeName(const Info& info) override { return info.name; }
    std::string leafName(const Info& info) override { return info.name; }
    using Base::expand;
    void expand(Node& node, std::vector<Info>& nodes, std::vector<Info>& leaves) override;
    virtual void print_text(int column, int row, const std::string& text, bool highlighted);

    // Prints the whole view, appending to `out`.
    void draw_instructions(std::vector<Draw_Instruction>& out);
    void setNumLines(int numLines);
    void reset() { m_tree.reset(); }
    void execute();
    bool is_interactive() const;

    bool nav_inc_inx() { return m_navigation->incInx(m_navInfo); }
    bool nav_dec_inx() { return m_navigation->decInx(m_navInfo); }
    int nav_max_inx() { return m_navigation->maxInx(m_navInfo); }
    void nav_change_val_with_force(float force) { m_navigation->changeValWithForce(m_navInfo, force); }
    void nav_change_val_with_key(char key) { m_navigation->changeValWithKey(m_navInfo, key); }
    void nav_mark_range(int& from, int& to) { m_navigation->markRange(m_navInfo, from, to); }
    void nav_end_navigate() { m_navigation->endNavigate(m_navInfo); }
    std::string nav_string() { return m_navigation->string(m_navInfo); }

private:
    void set_navigation();
    void updateArgs(Wrapper* w, int index, bool changed);
    void afterKey();
    int activeIndex();
    Wrapper* activeWrapper();
    int requiredArgs(const Wrapper* w) const { return w ? w->numArgs() - w->numDefArgs() : 0; }
    void showAtLeast(int n);
    static bool isOneArgReadProperty(const Wrapper* w) {
        return w && w->m_flags.isReadProperty && w->numArgs() == 1;
    }
    static WType* defType();

    bool m_databaseMode = false;
    WrapperTree m_tree;
    int m_numLines = 0;
    BaseNavigation<InteractiveWrapperTree> m_defaultNavigation;
    SimpleTypeNavigation::NavInfo m_navInfo;
    SimpleTypeNavigation* m_navigation = nullptr;
    int m_printRow = 0;
    std::vector<WType*> m_args;
    int m_argInx = -1;
    int m_numArgsShown = 0;
    std::string m_answer;
    bool m_showAnswer = false;
    bool m_interactive = false;
    int m_lastInx = -2; // no key yet
    Wrapper* m_lastWrapper = nullptr;
    std::vector<Draw_Instruction>* m_drawTarget = nullptr;
};

} // namespace vorn::mox2
