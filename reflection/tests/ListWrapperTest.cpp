/*
 * Checks the list wrappers that present a container inside an owner object as a row of child
 * items, named either by a function or by prefix and position. A wrapper keeps a cursor: an
 * activate call places it, and listItem(), activeItem() and removeActiveItem() then work on that
 * place. The same checks run over vectors and linked lists, since positions are cheap in one and
 * must be walked in the other. The last tests count those walking steps and change containers
 * behind the cursor's back.
 */
#include "TreeFixture.h"

#include <list>

using namespace vorn;

namespace {

struct Item {
    std::string name;
};
// Both containers hold plain pointers and own nothing; the items belong to the tests, so removing
// an entry must leave its object alone.
struct Owner {
    std::vector<Item*> items;
    std::list<Item*> linked;
};

std::vector<Item*>& itemsOf(Owner* o) { return o->items; }
std::list<Item*>& linkedOf(Owner* o) { return o->linked; }
// Dereferences the stored pointer without a check, so a wrapper has to answer "NULL" for a null
// entry without calling this.
std::string nameOf(Owner*, std::vector<Item*>&, const std::vector<Item*>::iterator& it) { return (*it)->name; }
std::string linkedNameOf(Owner*, std::list<Item*>&, const std::list<Item*>::iterator& it) { return (*it)->name; }

// A linked container whose iterators count every step they take.
long g_steps = 0;
struct CountedList {
    using value_type = Item*;
    // Tagged bidirectional, so code that advances it by n has to go through ++ or -- n times, and
    // each of those is counted. Jumping around by repeated walks from begin() would show up in
    // g_steps.
    struct iterator {
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = Item*;
        using difference_type = std::ptrdiff_t;
        using pointer = Item**;
        using reference = Item*&;
        std::list<Item*>::iterator it;
        Item*& operator*() const { return *it; }
        iterator& operator++() {
            ++g_steps;
            ++it;
            return *this;
        }
        iterator& operator--() {
            ++g_steps;
            --it;
            return *this;
        }
        bool operator==(const iterator& o) const { return it == o.it; }
    };
    std::list<Item*> items;
    iterator begin() { return {items.begin()}; }
    iterator end() { return {items.end()}; }
    // Asks the inner list directly, so finding the length costs no counted step.
    std::size_t size() const { return items.size(); }
    iterator insert(iterator at, Item* v) { return {items.insert(at.it, v)}; }
    iterator erase(iterator at) { return {items.erase(at.it)}; }
    void clear() { items.clear(); }
};
struct CountedOwner {
    CountedList items;
};
CountedList& countedOf(CountedOwner* o) { return o->items; }
std::string countedNameOf(CountedOwner*, CountedList&, const CountedList::iterator& it) { return (*it)->name; }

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
    // The common base lets one loop put the vector and the linked list through identical checks.
    for (ListWrapper* L : {static_cast<ListWrapper*>(vec.get()), static_cast<ListWrapper*>(lnk.get())}) {
        EXPECT_EQ(L->numItems(n), 3);
        std::vector<std::string> names;
        // The name is copied at once, because listItem() describes whichever item the cursor is on
        // and the next step moves it.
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
    // returnVal() points to a pointer whose value is the address 1; it is only compared here, as
    // no object lives there.
    EXPECT_EQ(*static_cast<void* const*>(vec->returnVal()), reinterpret_cast<void*>(1));
}

TEST_F(ChildLists, NamedListsAddRemoveAndNull) {
    std::unique_ptr<ListWrapperBase<Owner, Item*>> L(createNamePropList<Owner>("items", &itemsOf, &nameOf));
    Owner o;
    const WNodePtr n = nodeOf(&o);
    EXPECT_FALSE(L->activateFirstItem(n));
    EXPECT_STREQ(L->listItem()->name(), "NULL");
    Item* x = &a;
    // addItem takes the address of the value to store, here the address of an Item pointer, not
    // the Item itself.
    EXPECT_FALSE(L->addItem(n, &x));  // fixed list
    EXPECT_TRUE(o.items.empty());

    L->setIsMutable();
    EXPECT_TRUE(L->addItem(n, &x));
    EXPECT_TRUE(L->addItem(n, nullptr));  // the initial value: null
    ASSERT_EQ(o.items.size(), 2u);
    EXPECT_EQ(o.items[1], nullptr);
    EXPECT_STREQ(L->listItem()->name(), "NULL");
    // Moves the cursor from the null entry at position 1 back to "a" at position 0, so the removal
    // below takes "a" and leaves the null entry.
    EXPECT_TRUE(L->activateItem(n, std::string("a")));
    EXPECT_TRUE(L->removeActiveItem(n));
    ASSERT_EQ(o.items.size(), 1u);
    EXPECT_EQ(a.name, "a");  // the object itself is untouched
    L->removeAll(n);
    EXPECT_TRUE(o.items.empty());
}

TEST_F(ChildLists, WalkingALinkedListTakesOneStepPerItem) {
    constexpr int n = 2000;
    std::vector<Item> store(n);
    CountedOwner o;
    // The list keeps addresses into store, which therefore gets its full size up front and must
    // not grow afterwards.
    for (Item& i : store) o.items.items.push_back(&i);
    const WNodePtr node(&o, typeid(CountedOwner*), false, nullptr, typeid(CountedOwner));
    std::unique_ptr<ListWrapperBase<CountedOwner, Item*>> named(
        createNameList<CountedOwner>("items", &countedOf, &countedNameOf));
    std::unique_ptr<ListWrapperBase<CountedOwner, Item*>> numbered(
        createEnumList<CountedOwner>("items", &countedOf, "item_"));
    const ListWalk walk;  // as the tree walkers open one
    for (ListWrapper* L : {static_cast<ListWrapper*>(named.get()), static_cast<ListWrapper*>(numbered.get())}) {
        g_steps = 0;
        int seen = 0;
        for (bool on = L->activateFirstItem(node); on; on = L->activateNextItem(node)) {
            EXPECT_NE(L->listItem()->name(), nullptr);
            ++seen;
        }
        EXPECT_EQ(seen, n);
        // The bound is 4000 steps for 2000 items. Starting from begin() for each position would
        // take 0 + 1 + ... + 1999 = 1999000 steps, so a wrapper can pass only by going on from
        // where its cursor already stands.
        EXPECT_LE(g_steps, 2L * n) << "first/next";
        g_steps = 0;
        for (int i = 0; i < n; ++i) ASSERT_TRUE(L->activateItem(node, i));
        EXPECT_LE(g_steps, 2L * n) << "by position, as the tree cursor asks";
        g_steps = 0;
        // Going backwards needs the cursor to step down by one; restarting from begin() would
        // again cost far more than the bound.
        for (int i = n - 1; i >= 0; --i) ASSERT_TRUE(L->activateItem(node, i));
        EXPECT_LE(g_steps, 2L * n) << "backwards";
    }
    EXPECT_TRUE(numbered->activateItem(node, 1234));
    EXPECT_STREQ(numbered->listItem()->name(), "item_1234");
    EXPECT_TRUE(named->activateItem(node, 7));
    // activeItem() returns a pointer to the stored element, which is itself an Item pointer, so
    // one dereference gives the address to compare.
    EXPECT_EQ(*named->activeItem(&o), &store[7]);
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
    // The cursor stood at position 2 and only one element is left, and the resize has invalidated
    // the iterator it had. The answer must come from checking the container again, not from
    // following that iterator.
    EXPECT_EQ(L->activeItem(&o), nullptr);
    EXPECT_FALSE(L->removeActiveItem(n));
    EXPECT_EQ(o.items.size(), 1u);
    EXPECT_EQ(L->itemName(&o), "NULL");
    // A cursor of one owner is no cursor for another.
    ASSERT_TRUE(L->activateItem(n, 0));
    // The cursor was placed for o at position 0, which exists in other as well, so a check of the
    // position alone would remove the wrong owner's item.
    EXPECT_FALSE(L->removeActiveItem(&other));
    EXPECT_EQ(other.items.size(), 1u);

    // A linked container changed behind a cursor between two calls.
    std::unique_ptr<ListWrapperBase<Owner, Item*>> lnk(createNamePropList<Owner>("items", &linkedOf, &linkedNameOf));
    lnk->setIsMutable();
    o.linked = {&a, &b, &c};
    ASSERT_TRUE(lnk->activateItem(n, 2));
    // Erases the very node the cursor stood on, so its iterator may no longer be touched, not even
    // to compare it.
    o.linked.pop_back();
    EXPECT_EQ(lnk->activeItem(&o), nullptr);
    EXPECT_FALSE(lnk->removeActiveItem(n));
    ASSERT_TRUE(lnk->activateItem(n, 1));
    o.linked.pop_front();  // the known element stays, its position moves
    o.linked.push_back(&c);
    // The list went from a, b to b, c. Its size is 2 again and the iterator to b is still valid,
    // but b now sits at position 0, so neither size nor iterator reveals the change and position 1
    // has to be looked up afresh.
    ASSERT_TRUE(lnk->activateItem(n, 1));
    EXPECT_EQ(*lnk->activeItem(&o), &c);
    // Removing through the list forgets what it knew.
    ASSERT_TRUE(lnk->activateItem(n, 0));
    EXPECT_TRUE(lnk->removeActiveItem(n));
    ASSERT_TRUE(lnk->activateItem(n, 0));
    // Removing b leaves c alone in the list, so position 0 must now give c rather than the erased
    // node.
    EXPECT_EQ(*lnk->activeItem(&o), &c);
}

} // namespace
