/*
 * Drives the tree view with key codes and checks what it would draw, without any screen. Keys go
 * in through update(), draw_instructions() returns positioned texts, and row() folds those of one
 * row into a string that can be compared. The keys act on the real bound objects, so edits are
 * also checked through g_counter or the answer line. Every test starts with an inactive view,
 * which its first \x02 switches on.
 */
#include "TestBindings.h"

#include "reflection/consoles/InteractiveWrapperTree.h"
#include "reflection/navigation/NavigationRegistrations.h"

#include <string>
#include <vector>

using namespace vorn;
using namespace vorn::mox2;
using namespace rtest;

namespace {

class WrapperBrowser : public Bound {
protected:
    void SetUp() override {
        Bound::SetUp();
        // Value navigations are added only while int has none, so running SetUp for each test does
        // not register them again.
        if (!typeNavMan->get(typeid(int))) addValueNavigations();
    }

    // The texts drawn on one row, in order, with '*' around highlighted ones.
    static std::string row(const std::vector<InteractiveWrapperTree::Draw_Instruction>& d, int r) {
        // Gives "column:text" pieces joined by '|', for example "1:counter|11:10" for a name at
        // column 1 and its value at column 11. Empty texts are skipped, so a row holding nothing
        // else yields an empty string.
        std::string s;
        for (const auto& i : d) {
            if (i.row != r || i.text.empty()) continue;
            if (!s.empty()) s += '|';
            s += std::to_string(i.column) + ":" + (i.highlighted ? "*" + i.text + "*" : i.text);
        }
        return s;
    }
    std::vector<InteractiveWrapperTree::Draw_Instruction> draw(InteractiveWrapperTree& t) {
        std::vector<InteractiveWrapperTree::Draw_Instruction> d;
        t.draw_instructions(d);
        return d;
    }
    static void keys(InteractiveWrapperTree& t, const std::string& k) {
        for (char c : k) t.update(c, 0.f);
    }
};

TEST_F(WrapperBrowser, RowsOfNodesAndLeaves) {
    InteractiveWrapperTree t(10);
    EXPECT_TRUE(draw(t).empty()) << "an inactive view draws nothing";
    keys(t, "\x02");
    const auto d = draw(t);
    EXPECT_EQ(row(d, 0), "0:*+slot*");
    EXPECT_EQ(row(d, 1), "0:+widget|11:{Gadget}") << "the creator of the object behind a downcast node";
    EXPECT_EQ(row(d, 2), "1:counter|11:10") << "a property shows its value";
    EXPECT_EQ(row(d, 3), "1:twice");
    EXPECT_EQ(row(d, 9), "");

    keys(t, "\x04\x02"); // expand widget; the page scrolls to show its rows
    auto w = draw(t);
    EXPECT_EQ(row(w, 0), "0:*-widget*|11:{Gadget}");
    EXPECT_EQ(row(w, 1), "2:+part");
    EXPECT_EQ(row(w, 4), "3:count|13:3");
    keys(t, "\x02"); // enter it
    w = draw(t);
    EXPECT_EQ(row(w, 1), "2:*+part*");
    EXPECT_NE(row(w, 9).find("{Widget}"), std::string::npos) << "status line names the class's creator";
}

TEST_F(WrapperBrowser, PropertyEditedByForceRunsLive) {
    InteractiveWrapperTree t(10);
    // The first key activates the view with slot marked, and each \x04 moves one row down, past
    // widget to counter.
    keys(t, "\x02\x04\x04"); // counter
    auto d = draw(t);
    EXPECT_EQ(row(d, 2), "1:*counter*|11:10");
    keys(t, "\x02"); // edit its argument
    d = draw(t);
    EXPECT_EQ(row(d, 2), "1:counter|11:*1*|12:0") << "the marked digit is highlighted, no \"...\"";
    EXPECT_TRUE(t.is_interactive()) << "edited by navigation keys";
    // The marked digit is the tens digit of 10, so the force adds ten and gives 20.
    keys(t, "\x03");
    EXPECT_EQ(g_counter, 20) << "a force on the property executes it at once";
    EXPECT_TRUE(t.is_interactive());
    d = draw(t);
    EXPECT_EQ(row(d, 9).substr(0, 7), "3:*INT*");

    // Typed text is committed only by an execution.
    keys(t, "\x7f"); // 127 is not a typed character; stays an outline key
    // The typed digit replaces the old value instead of extending it: the execution below stores
    // 7, while g_counter still holds 20 until then.
    keys(t, "7");
    EXPECT_FALSE(t.is_interactive());
    EXPECT_EQ(g_counter, 20);
    keys(t, "\x13");
    EXPECT_EQ(g_counter, 7);
}

TEST_F(WrapperBrowser, MethodArgumentsAndExecution) {
    InteractiveWrapperTree t(12);
    keys(t, "\x02\x04\x02\x02"); // inside widget
    // Walk to "scale" by type-ahead.
    t.update('s', 1.f);
    t.update('c', 0.1f);
    auto d = draw(t);
    std::string scaleRow;
    // The row of "scale" depends on how far the page has scrolled, so the rows above the answer
    // line are searched for it.
    for (int r = 0; r < 10; ++r)
        if (row(d, r).find("*scale*") != std::string::npos) scaleRow = row(d, r);
    ASSERT_FALSE(scaleRow.empty());
    EXPECT_EQ(scaleRow, "3:*scale*|13:0|15:0|17:false|23:...") << "required arguments, then \"...\"";
    keys(t, "\x02"); // edit the first argument
    keys(t, "3");
    keys(t, "\x0a"); // next argument
    keys(t, "2");
    keys(t, "\x0a");
    keys(t, "\x03"); // toggle multiply
    d = draw(t);
    for (int r = 0; r < 10; ++r)
        if (row(d, r).find("scale") != std::string::npos) scaleRow = row(d, r);
    EXPECT_EQ(scaleRow, "3:scale|13:3|15:2|17:*true*") << "the edited argument marked, no \"...\"";
    keys(t, "\x13");
    d = draw(t);
    // The arguments 3 and 2 with multiply switched on give 6.
    EXPECT_EQ(row(d, 10), "0:6") << "the answer line";
}

TEST_F(WrapperBrowser, DatabaseModeOnTheStatusLine) {
    InteractiveWrapperTree t(10);
    keys(t, "\x02\x16");
    // The DB mark sits at column 0 and the INT mark at column 3, so the two do not overlap.
    EXPECT_EQ(row(draw(t), 9).substr(0, 6), "0:*DB*");
    keys(t, "\x16");
    EXPECT_EQ(row(draw(t), 9).find("DB"), std::string::npos);
}

} // namespace
