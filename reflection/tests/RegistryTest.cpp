/*
 * Tests which wrappers and object creators the registry finds for an object. A WNodePtr carries an
 * object with its type, and lookups follow that type through the registered inheritance to the
 * wrappers of its base classes. Most tests use the shared wrapMan of the Bound fixture; those that
 * add or remove entries build a local Wrapper_Man, so that the shared one stays unchanged.
 */
#include "TestBindings.h"

#include <algorithm>
#include <memory>

using namespace vorn;
using namespace rtest;

namespace {

class Registry : public Bound {};

std::vector<std::string> names(const std::vector<Wrapper*>& v) {
    std::vector<std::string> out;
    for (Wrapper* w : v) out.push_back(w->name());
    return out;
}

bool has(const std::vector<std::string>& v, const char* n) { return std::find(v.begin(), v.end(), n) != v.end(); }

TEST_F(Registry, InheritanceDecidesWhichWrappersAnObjectOffers) {
    Gadget g;
    Widget w;
    // The second argument of nodeOf asks for a downcast: a Gadget held as a Widget offers "gears"
    // only with it, and a real Widget does not offer it even then.
    const struct {
        const char* what;
        WNodePtr node;
        bool gears;
    } cases[] = {
        {"derived static class", nodeOf<Gadget>(&g), true},
        {"base reference, downcast, really derived", nodeOf<Widget>(&g, true), true},
        {"base reference without downcast", nodeOf<Widget>(&g, false), false},
        {"base reference, downcast, plain base", nodeOf<Widget>(&w, true), false},
    };
    for (const auto& c : cases) {
        std::vector<Wrapper*> out;
        wrapMan->wrappers(c.node, out);
        const auto n = names(out);
        EXPECT_TRUE(has(n, "count")) << c.what;
        EXPECT_EQ(has(n, "gears"), c.gears) << c.what;
    }
    std::vector<Wrapper*> out;
    wrapMan->wrappers(nodeOf<Gadget>(&g), out);
    // Base-class wrappers come first.
    EXPECT_EQ(std::string(out.back()->name()), "gears");
    // Names are compared without regard to case, and a derived object gets the same wrapper
    // instance as its base.
    EXPECT_EQ(wrapMan->wrapper(nodeOf<Gadget>(&g), "COUNT"), wrapMan->wrapper(nodeOf<Widget>(&w), "count"));
    EXPECT_EQ(wrapMan->wrapper(WNodePtr(), "count"), nullptr);
}

TEST_F(Registry, DerivedWrapperHidesTheBaseOneOfTheSameName) {
    struct Base {
        virtual ~Base() = default;
        int v = 1;
    };
    struct Derived : Base {
        int w = 2;
    };
    Wrapper_Man m;  // a registry of the test's own
    // The names differ only in case, which is enough for hiding. The unique_ptrs own the wrappers;
    // the registry works with the bare pointers.
    const std::unique_ptr<Wrapper> v(createObjVarProp("value", &Base::v)), w(createObjVarProp("VALUE", &Derived::w));
    m.add(v.get());
    m.add(w.get());
    m.addInheritance<Base, Derived>();
    // Registering the same inheritance twice must not list the base wrappers twice, as the size
    // check below shows.
    m.addInheritance<Base, Derived>();
    Derived d;
    std::string text;
    m.wrapper(nodeOf<Derived>(&d), "value")->execute(0, nodeOf<Derived>(&d), &text);
    EXPECT_EQ(text, "2");
    std::vector<Wrapper*> out;
    m.wrappers(nodeOf<Derived>(&d), out);
    // Hiding affects the lookup by name only: the full list still holds the base wrapper, ahead of
    // the derived one.
    ASSERT_EQ(out.size(), 2u);
    out[0]->execute(0, nodeOf<Derived>(&d), &text);
    EXPECT_EQ(text, "1");
    // The base comes first and the derived class second, both as pointer types; a class counts as
    // derived from itself.
    EXPECT_TRUE(m.derivesFrom(typeid(Base*), typeid(Derived*)));
    EXPECT_TRUE(m.derivesFrom(typeid(Derived*), typeid(Derived*)));
    EXPECT_FALSE(m.derivesFrom(typeid(Derived*), typeid(Base*)));
}

TEST_F(Registry, CreatorsByTypeNameAndDynamicClass) {
    EXPECT_STREQ(wrapMan->objectCreator("gadget")->name(), "Gadget");
    EXPECT_EQ(wrapMan->objectCreator("nothing"), nullptr);
    std::vector<Wrapper*> out;
    // Asking for Widget creators also yields those of derived classes.
    wrapMan->objectCreators(typeid(Widget*), out);
    const auto n = names(out);
    EXPECT_EQ(n.size(), 2u);
    EXPECT_TRUE(has(n, "Widget") && has(n, "Gadget"));
    Gadget g;
    EXPECT_STREQ(wrapMan->objectCreator(nodeOf<Widget>(&g, true))->name(), "Gadget");
    EXPECT_STREQ(wrapMan->objectCreator(nodeOf<Widget>(&g, false))->name(), "Widget");
}

TEST_F(Registry, RemovingAndReplacingCreators) {
    struct Thing {
        int x = 0;
    };
    Wrapper_Man m;  // a registry of the test's own
    const std::unique_ptr<Wrapper> first(createObjCreator<Thing>("ThingA")), second(createObjCreator<Thing>("ThingB"));
    m.add(first.get());
    m.add(second.get());
    Thing t;
    // The creator added last for a class wins. Removing it does not bring the earlier one back.
    EXPECT_EQ(m.objectCreator(nodeOf(&t)), second.get());
    m.remove(second.get());
    EXPECT_EQ(m.objectCreator(nodeOf(&t)), nullptr);
}

TEST(WrapperBasics, NewWrapperStateAndPrintObjectVec) {
    struct Bare : WrapperBase {
        Bare() : WrapperBase("bare", 0) {}
        void execute(int, const WNodePtr&, std::string*) override {}
    } bare;
    EXPECT_EQ(bare.numDefArgs(), 0);
    EXPECT_EQ(bare.help(), nullptr);
    EXPECT_EQ(bare.classTypeId(), Wrapper::NoClassTypeId);
    EXPECT_EQ(bare.m_flags.bits(), 0);
    // The setters return the wrapper, so calls chain. Clearing the read flag must leave the
    // downcast bit, 0x02, set.
    bare.setIsReadProperty(true)->setUseDowncastOnReturn(true);
    bare.setIsReadProperty(false);
    EXPECT_EQ(bare.m_flags.bits(), 0x02);
    EXPECT_EQ(printObjectVec({}), "");
    OnlyANameWrapper a("a"), b("b");
    EXPECT_EQ(printObjectVec({&a, &b}), "a.b.");
    WNodePtr none;
    EXPECT_EQ(none.m_ptr, nullptr);
    // An empty node still points to a valid type_info, so its type can be compared without a null
    // check.
    EXPECT_EQ(*none.m_typeId, typeid(WNodePtr));
}

} // namespace
