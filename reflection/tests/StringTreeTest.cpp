/*
 * Saves the reflected objects under the root wrapper "widget" to a tree of strings and loads such
 * trees back. Properties become name and value pairs; nodes and list items become children whose
 * value names the creator of the held object, or "nil". Loading uses these names to keep, replace
 * or clear objects before their properties are set. The tests work on the global g_gadget, so a
 * case that needs a fresh state calls resetWorld first.
 */
#include "TestBindings.h"

#include "reflection/trees/WrapperStringTree.h"

using namespace vorn;
using namespace rtest;
using ST = WrapperStringTree::StringTree;
using SP = WrapperStringTree::StringPair;

namespace {

class StringTree : public Bound {};

// Returns the first match, or null if there is none. The pointer leads into the tree's own vector,
// so it is valid only while the tree lives and that vector is unchanged.
const SP* pair(const ST& t, const char* name) {
    for (const SP& p : t.m_pairs)
        if (p.m_name == name) return &p;
    return nullptr;
}

const ST* child(const ST& t, const char* name) {
    for (const ST& c : t.m_children)
        if (c.m_name == name) return &c;
    return nullptr;
}

// The saved form of the root wrapper "widget".
ST saveWidget() {
    WrapperStringTree t(Wrapper::RootNodePtr);
    ST top;
    // The name is set by hand because loading starts at the root and needs it to find the wrapper
    // again. The descend call must come before getTree, which saves from the current position.
    top.m_name = "widget";
    EXPECT_TRUE(t.descend("widget"));
    t.getTree(top);
    return top;
}

void loadWidget(const ST& top) {
    WrapperStringTree t(Wrapper::RootNodePtr);
    t.setFromTree(top, false);
    // Loading must climb back out of what it entered.
    EXPECT_EQ(t.depth(), 0);
}

TEST_F(StringTree, SavesPropertiesNodesAndListItems) {
    g_gadget.count = 8;
    g_gadget.parts = {new Part, new BigPart};
    g_gadget.parts[0]->label = "a";
    g_gadget.parts[1]->label = "b";
    const ST top = saveWidget();
    ASSERT_TRUE(pair(top, "count"));
    EXPECT_EQ(pair(top, "count")->m_value, "8");
    EXPECT_EQ(pair(top, "color")->m_value, "Red");
    EXPECT_EQ(pair(top, "gears")->m_value, "2");
    EXPECT_FALSE(pair(top, "readCount"));  // not saved
    const ST* part = child(top, "part");
    ASSERT_TRUE(part);
    // A null object is saved as "nil", with nothing below it.
    EXPECT_EQ(part->m_value, "nil");
    EXPECT_TRUE(part->m_pairs.empty() && part->m_children.empty());
    const ST* parts = child(top, "parts");
    ASSERT_TRUE(parts);
    ASSERT_EQ(parts->m_children.size(), 2u);
    // An item is named by its label, while its value follows the real class, so the second one,
    // held as a Part pointer, is saved as BigPart with its "extra".
    EXPECT_EQ(parts->m_children[0].m_name, "a");
    EXPECT_EQ(parts->m_children[0].m_value, "Part");
    EXPECT_EQ(parts->m_children[1].m_value, "BigPart");
    EXPECT_EQ(pair(parts->m_children[1], "extra")->m_value, "9");
}

TEST_F(StringTree, RoundTripRebuildsObjectsAndEmptiesMutableLists) {
    g_gadget.count = 8;
    g_gadget.title = "saved";
    g_gadget.part = new BigPart;
    g_gadget.part->size = 4;
    g_gadget.parts = {new BigPart};
    g_gadget.parts[0]->label = "only";
    static_cast<BigPart*>(g_gadget.parts[0])->extra = 77;
    const ST top = saveWidget();

    // Wipes the saved state, so that the values checked below can come only from the tree.
    resetWorld();
    g_gadget.parts = {new Part, new Part};  // replaced by the tree's items
    // Counted after the reset and the two new parts, so the difference covers just the items that
    // loading removes.
    const int before = Part::destroyed;
    loadWidget(top);
    EXPECT_EQ(Part::destroyed, before + 2);
    EXPECT_EQ(g_gadget.count, 8);
    EXPECT_EQ(g_gadget.title, "saved");
    ASSERT_NE(dynamic_cast<BigPart*>(g_gadget.part), nullptr);
    EXPECT_EQ(g_gadget.part->size, 4);
    ASSERT_EQ(g_gadget.parts.size(), 1u);
    EXPECT_EQ(g_gadget.parts[0]->label, "only");
    ASSERT_NE(dynamic_cast<BigPart*>(g_gadget.parts[0]), nullptr);
    EXPECT_EQ(static_cast<BigPart*>(g_gadget.parts[0])->extra, 77);
}

// The held object is a BigPart. It is kept only when the type name fits exactly: "Part" replaces
// it although a BigPart is also a Part.
TEST_F(StringTree, NodeTypesKeepReplaceOrClearTheHeldObject) {
    const struct {
        const char* type;
        bool sameObject;
        bool isNull;
    } cases[] = {{"BigPart", true, false}, {"Part", false, false}, {"nil", false, true}};
    for (const auto& c : cases) {
        resetWorld();
        auto* held = new BigPart;
        g_gadget.part = held;
        ST top;
        top.m_name = "widget";
        ST part;
        part.m_name = "part";
        part.m_value = c.type;
        part.m_pairs.push_back(SP{"size", "6", 3});
        // With "nil" there is no object that could take the size.
        if (c.isNull) part.m_pairs.clear();
        top.m_children.push_back(part);
        const int before = Part::destroyed;
        loadWidget(top);
        EXPECT_EQ(g_gadget.part == held, c.sameObject) << c.type;
        EXPECT_EQ(g_gadget.part == nullptr, c.isNull) << c.type;
        // Keeping destroys nothing; replacing and clearing destroy the old object exactly once.
        EXPECT_EQ(Part::destroyed, before + (c.sameObject ? 0 : 1)) << c.type;
        if (g_gadget.part) {
            EXPECT_EQ(g_gadget.part->size, 6);
        }
    }
}

TEST_F(StringTree, ErrorsThrowWithSystemAndLine) {
    // A null childType puts the pair on the widget itself; otherwise a "part" child of that type
    // is loaded. The expected line is the one stored in the failing pair or node: 12, 4 or 7.
    const struct {
        const char* what;
        SP pairInWidget;
        const char* childType;
        const char* system;
        const char* message;
        int line;
    } cases[] = {
        {"unknown property", SP{"nothing", "1", 12}, nullptr, "WrapperStringTree::setProperty",
         "Unknown property: nothing", 12},
        {"method named as property", SP{"scale", "1", 4}, nullptr, "WrapperStringTree::setProperty",
         "Unknown property: scale", 4},
        {"creator of another class", SP{}, "Widget", "WrapperStringTree::setNode",
         "Missing node creator for node: part of type: Widget", 7},
    };
    for (const auto& c : cases) {
        ST top;
        top.m_name = "widget";
        if (c.childType) {
            ST part;
            part.m_name = "part";
            part.m_value = c.childType;
            part.m_line = 7;
            top.m_children.push_back(part);
        } else {
            top.m_pairs.push_back(c.pairInWidget);
        }
        WrapperStringTree t(Wrapper::RootNodePtr);
        try {
            t.setFromTree(top, false);
            // Reached only if loading did not throw.
            ADD_FAILURE() << c.what;
        } catch (const WrapperExeception& e) {
            EXPECT_EQ(e.m_system, c.system) << c.what;
            EXPECT_EQ(e.m_message, c.message) << c.what;
            EXPECT_EQ(e.m_line, c.line) << c.what;
        }
    }
    // The failed creation must leave the node empty.
    EXPECT_EQ(g_gadget.part, nullptr);
}

TEST_F(StringTree, SavingAnObjectWithoutCreatorThrows) {
    g_gadget.part = new Part;
    // With the Part creator taken out, saving finds no type name to write for the held object.
    rtest::Unregistered without({wrapMan->objectCreator("Part")});
    try {
        saveWidget();
        ADD_FAILURE();
    } catch (const WrapperExeception& e) {
        EXPECT_EQ(e.m_system, "WrapperStringTree::nodeStringPair");
        // The text of typeid names depends on the compiler, so it is computed instead of written
        // out.
        EXPECT_EQ(e.m_message, std::string("Missing object creator for type: ") + typeid(Part*).name());
    }
}

TEST_F(StringTree, UnknownNodesAreSkipped) {
    // An earlier write leaves 8 in the property's argument.
    g_gadget.count = 8;
    // If a failed parse wrote the old argument back, count would become 8 instead of staying 3.
    loadWidget(saveWidget());
    g_gadget.count = 3;
    ST top;
    top.m_name = "widget";
    ST odd;
    odd.m_name = "noSuchChild";
    // An unknown property throws when it is set, so this pair shows that the contents of an
    // unknown node are skipped as well.
    odd.m_pairs.push_back(SP{"nothing", "1", 1});
    top.m_children.push_back(odd);
    top.m_pairs.push_back(SP{"count", "abc", 2});
    loadWidget(top);
    EXPECT_EQ(g_gadget.count, 3);  // unparsable text keeps the value
}

} // namespace
