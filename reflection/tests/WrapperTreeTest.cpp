/*
 * Moves a WrapperTree cursor through the bound test objects and checks what it offers and does at
 * each place. Tests start at the root node, go down by name and run a wrapper by index, with 0 to
 * read or call and 1 to write. The offered list depends on the current node, so indexes are looked
 * up again after a move. Effects are checked on the shared globals g_gadget and g_slot as well as
 * on the cursor's own path.
 */
#include "TestBindings.h"

#include "reflection/trees/WrapperTree.h"

#include <algorithm>
#include <set>

using namespace vorn;
using namespace rtest;

namespace {

class Cursor : public Bound {};

std::vector<std::string> offered(WrapperTree& t) {
    // The names are copied into strings, so the result stays usable after the cursor moves and its
    // list changes.
    std::vector<std::string> out;
    for (int i = 0; i < t.numOfWrappers(); ++i) out.push_back(t.wrapper(i)->name());
    return out;
}

// The comparison is case-sensitive, unlike descend, which accepts "WIDGET" for "widget".
bool has(const std::vector<std::string>& v, const char* n) { return std::find(v.begin(), v.end(), n) != v.end(); }

TEST_F(Cursor, RootOffersTheClassLessWrappersInRegistryOrder) {
    WrapperTree t(Wrapper::RootNodePtr);
    EXPECT_EQ(offered(t), (std::vector<std::string>{"counter", "slot", "twice", "widget"}));
    EXPECT_EQ(t.getActivePath(0), "");
    EXPECT_FALSE(t.ascend());
}

TEST_F(Cursor, DescendRules) {
    WrapperTree t(Wrapper::RootNodePtr);
    EXPECT_FALSE(t.descend("counter"));  // not an object
    EXPECT_FALSE(t.descend("twice"));    // needs an argument
    ASSERT_TRUE(t.descend("WIDGET"));
    const auto names = offered(t);
    EXPECT_TRUE(has(names, "count"));
    EXPECT_TRUE(has(names, "gears"));  // the object is a Gadget
    EXPECT_FALSE(t.descend("scale"));
    ASSERT_TRUE(t.descend("part"));  // a null property can be entered
    EXPECT_EQ(t.currentNode().m_ptr, nullptr);
    // With no object behind the property, creating one is the only choice.
    EXPECT_EQ(offered(t), std::vector<std::string>{"CREATE"});
    EXPECT_TRUE(t.wrapper(0)->returnsPointer());  // two creators to choose from
    EXPECT_EQ(t.getActivePath(0), "widget/part/");
    // The argument leaves out that many levels from the end of the path.
    EXPECT_EQ(t.getActivePath(1), "widget/");
    // An index past the end gives null and an unknown name gives -1, so both results need a check
    // before use.
    EXPECT_EQ(t.wrapper(5), nullptr);
    EXPECT_EQ(t.wrapperInx("nothing"), -1);
}

TEST_F(Cursor, CreateThroughAChosenCreatorReplacesAndDestroysTheOldObject) {
    WrapperTree t(Wrapper::RootNodePtr);
    ASSERT_TRUE(t.descend("widget") && t.descend("part") && t.descend("CREATE"));
    const auto creators = offered(t);
    // Compared as a set, so the order in which the creators are offered does not matter.
    EXPECT_EQ(std::set<std::string>(creators.begin(), creators.end()), (std::set<std::string>{"Part", "BigPart"}));
    t.execute(t.wrapperInx("BigPart"), 0, nullptr);
    ASSERT_NE(g_gadget.part, nullptr);
    EXPECT_NE(dynamic_cast<BigPart*>(g_gadget.part), nullptr);
    // Entry 0 is the widget and entry 1 the part property. The path entry must follow the new
    // object, or later steps would use a stale pointer.
    EXPECT_EQ(t.path()[1].m_node.m_ptr, g_gadget.part);
    // The counter is shared and keeps running between tests, so only the difference counts.
    // Exactly one object, the old BigPart, goes away.
    const int before = Part::destroyed;
    t.execute(t.wrapperInx("Part"), 0, nullptr);
    EXPECT_EQ(Part::destroyed, before + 1);
    EXPECT_EQ(dynamic_cast<BigPart*>(g_gadget.part), nullptr);
    ASSERT_TRUE(t.ascend());
    // Back on the property, the object's own wrappers are offered.
    t.getWrapVec();
    EXPECT_TRUE(has(offered(t), "size"));
}

TEST_F(Cursor, DirectCreateUsesTheFirstCreator) {
    WrapperTree t(Wrapper::RootNodePtr);
    ASSERT_TRUE(t.descend("slot"));
    // CREATE can be executed straight from the list, without descending to pick a creator. The
    // cursor stays on the property, whose path entry now holds the new object.
    t.execute(t.wrapperInx("CREATE"), 0, nullptr);
    ASSERT_NE(g_slot, nullptr);
    EXPECT_EQ(t.path()[0].m_node.m_ptr, g_slot);
}

TEST_F(Cursor, DeleteDestroysThroughTheCreatorAndLeavesTheObject) {
    // The object is set up by hand so that the property is not null and DELETE is on offer.
    g_gadget.part = new BigPart;
    WrapperTree t(Wrapper::RootNodePtr);
    ASSERT_TRUE(t.descend("widget") && t.descend("part"));
    const int inx = t.wrapperInx("DELETE");
    ASSERT_GE(inx, 0);
    const int before = Part::destroyed;
    t.execute(inx, 0, nullptr);
    EXPECT_EQ(g_gadget.part, nullptr);
    EXPECT_EQ(Part::destroyed, before + 1);
    // The cursor was at depth 2, on the part; after the deletion it is back on the widget.
    EXPECT_EQ(t.depth(), 1);
}

TEST_F(Cursor, MutableListAddItemsAndRemove) {
    WrapperTree t(Wrapper::RootNodePtr);
    ASSERT_TRUE(t.descend("widget") && t.descend("parts"));
    EXPECT_EQ(offered(t), std::vector<std::string>{"ADD"});
    ASSERT_TRUE(t.descend("ADD"));
    // The cursor stays inside ADD after creating an item, so a second one can follow directly.
    t.execute(t.wrapperInx("BigPart"), 0, nullptr);
    t.execute(t.wrapperInx("Part"), 0, nullptr);
    ASSERT_EQ(g_gadget.parts.size(), 2u);
    // Items are offered under their label, so the labels must be set before the list is read
    // again. ADD comes first, which puts "second" at index 2.
    g_gadget.parts[0]->label = "first";
    g_gadget.parts[1]->label = "second";
    ASSERT_TRUE(t.ascend());
    EXPECT_EQ(t.numOfWrappers(), 3);
    EXPECT_STREQ(t.wrapper(2)->name(), "second");
    ASSERT_TRUE(t.descend("first"));
    EXPECT_TRUE(has(offered(t), "extra"));  // items are followed as their dynamic class
    // REMOVE is offered inside the item, not on the list itself.
    const int remove = t.wrapperInx("REMOVE");
    ASSERT_GE(remove, 0);
    const int before = Part::destroyed;
    t.execute(remove, 0, nullptr);
    EXPECT_EQ(Part::destroyed, before + 1);
    ASSERT_EQ(g_gadget.parts.size(), 1u);
    EXPECT_EQ(g_gadget.parts[0]->label, "second");
    EXPECT_EQ(t.depth(), 2);  // back on the list
}

TEST_F(Cursor, AddWithoutCreatorDoesNothing) {
    // Both creators are handed to Unregistered before the cursor is used, so ADD finds nothing to
    // build and the list must stay empty.
    rtest::Unregistered without({wrapMan->objectCreator("Part"), wrapMan->objectCreator("BigPart")});
    WrapperTree t(Wrapper::RootNodePtr);
    ASSERT_TRUE(t.descend("widget") && t.descend("parts"));
    t.execute(t.wrapperInx("ADD"), 0, nullptr);
    EXPECT_TRUE(g_gadget.parts.empty());
}

TEST_F(Cursor, DatabaseModeOffersOnlySavedWrappers) {
    WrapperTree t(Wrapper::RootNodePtr);
    ASSERT_TRUE(t.descend("widget"));
    EXPECT_TRUE(has(offered(t), "scale"));
    // The mode takes effect at the current node, without leaving and entering it again.
    t.setIsInDatabaseMode(true);
    const auto names = offered(t);
    EXPECT_FALSE(has(names, "scale"));
    EXPECT_FALSE(has(names, "readCount"));
    EXPECT_TRUE(has(names, "count"));
    EXPECT_TRUE(has(names, "parts"));
}

TEST_F(Cursor, ExecuteReadsAndWritesAtTheCurrentNode) {
    WrapperTree t(Wrapper::RootNodePtr);
    ASSERT_TRUE(t.descend("widget"));
    const int count = t.wrapperInx("count");
    std::string answer;
    t.execute(count, 0, &answer);
    EXPECT_EQ(answer, "3");
    // The argument is stored in the wrapper first; the execute call with 1 then writes it to the
    // object. The index stays valid because the cursor has not moved.
    t.wrapper(count)->setArgs({"11"});
    t.execute(count, 1, nullptr);
    EXPECT_EQ(g_gadget.count, 11);
    EXPECT_STREQ(t.nodeCreator()->name(), "Gadget");
}

} // namespace
