#include "TreeFixture.h"

#include <list>

using namespace vorn;

namespace {

struct Item {
    std::string name;
};
struct Owner {
    std::vector<Item*> items;
    std::list<Item*> linked;
};

std::vector<Item*>& itemsOf(Owner* o) { return o->items; }
std::list<Item*>& linkedOf(Owner* o) { return o->linked; }
std::string nameOf(Owner*, std::vector<Item*>&, const std::vector<Item*>::iterator& it) { return (*it)->name; }

WNodePtr nodeOf(Owner* o) { return WNodePtr(o, typeid(Owner*), false, nullptr, typeid(Owner)); }

class ChildLists : public rtest::TreeFiles {
protected:
    Item a{"a"}, b{"b"}, c{"c"};
};

TEST_F(ChildLists, EnumeratedNamesAndPositions) {
    std::unique_ptr<ListWrapperBase<Owner, Item*>> vec(createEnumPropList<Owner>("maps", &itemsOf, "map_"));
    std::unique_ptr<ListWrapperBase<Owner, Item*>> lnk(createEnumPropList<Owner>("maps", &linkedOf, "map_"));
    Owner o;
    o.items = {&a, &b, &c};
    o.linked = {&a, &b, &c};
    const WNodePtr n = nodeOf(&o);
    for (ListWrapper* L : {static_cast<ListWrapper*>(vec.get()), static_cast<ListWrapper*>(lnk.get())}) {
        EXPECT_EQ(L->numItems(n), 3);
        std::vector<std::string> names;
        for (bool on = L->activateFirstItem(n); on; on = L->activateNextItem(n)) names.push_back(L->listItem()->name());
        EXPECT_EQ(names, (std::vector<std::string>{"map_0", "map_1", "map_2"}));
        EXPECT_FALSE(L->activateNextItem(n));  // stays at the end
        EXPECT_TRUE(L->activateItem(n, 2));
        EXPECT_STREQ(L->listItem()->name(), "map_2");
        EXPECT_TRUE(L->activateItem(n, 1));
        EXPECT_FALSE(L->activateItem(n, -1));
        EXPECT_FALSE(L->activateItem(n, 3));
        EXPECT_TRUE(L->tryMatchName());  // fixed
    }
    vec->setIsMutable();
    EXPECT_FALSE(vec->tryMatchName());
    EXPECT_STREQ(vec->enumPrefix(), "map_");
    EXPECT_EQ(*static_cast<void* const*>(vec->returnVal()), reinterpret_cast<void*>(1));
}

TEST_F(ChildLists, NamedListsAddRemoveAndNull) {
    std::unique_ptr<ListWrapperBase<Owner, Item*>> L(createNamePropList<Owner>("items", &itemsOf, &nameOf));
    Owner o;
    const WNodePtr n = nodeOf(&o);
    EXPECT_FALSE(L->activateFirstItem(n));
    EXPECT_STREQ(L->listItem()->name(), "NULL");
    Item* x = &a;
    EXPECT_FALSE(L->addItem(n, &x));  // fixed list
    EXPECT_TRUE(o.items.empty());

    L->setIsMutable();
    EXPECT_TRUE(L->addItem(n, &x));
    EXPECT_TRUE(L->addItem(n, nullptr));  // the initial value: null
    ASSERT_EQ(o.items.size(), 2u);
    EXPECT_EQ(o.items[1], nullptr);
    EXPECT_STREQ(L->listItem()->name(), "NULL");
    EXPECT_TRUE(L->activateItem(n, std::string("a")));
    EXPECT_TRUE(L->removeActiveItem(n));
    ASSERT_EQ(o.items.size(), 1u);
    EXPECT_EQ(a.name, "a");  // the object itself is untouched
    L->removeAll(n);
    EXPECT_TRUE(o.items.empty());
}

TEST_F(ChildLists, CursorNeverFollowsAStaleIterator) {
    std::unique_ptr<ListWrapperBase<Owner, Item*>> L(createNamePropList<Owner>("items", &itemsOf, &nameOf));
    L->setIsMutable();
    Owner o, other;
    o.items = {&a, &b, &c};
    other.items = {&c};
    const WNodePtr n = nodeOf(&o);
    ASSERT_TRUE(L->activateItem(n, 2));
    // Other code shrinks and regrows the container behind the cursor.
    o.items.resize(1);
    o.items.shrink_to_fit();
    EXPECT_EQ(L->activeItem(&o), nullptr);
    EXPECT_FALSE(L->removeActiveItem(n));
    EXPECT_EQ(o.items.size(), 1u);
    EXPECT_EQ(L->itemName(&o), "NULL");
    // A cursor of one owner is no cursor for another.
    ASSERT_TRUE(L->activateItem(n, 0));
    EXPECT_FALSE(L->removeActiveItem(&other));
    EXPECT_EQ(other.items.size(), 1u);
}

} // namespace
