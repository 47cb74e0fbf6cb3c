/*
 * Exercises the wrapper factories and the wrappers they return, for members, globals, methods,
 * free functions and object creators. Some tests build a wrapper directly and own it through a
 * unique_ptr; others look up, by node and name, the ones bindTestClasses registered. A call takes
 * the same path in both: setArgs or setVal fills the argument slots, then execute gets the number
 * of arguments given, a node for the object and an optional string for the answer. Registered
 * wrappers are shared by the whole run and keep their argument values, so a test sets what it
 * depends on.
 */
#include "TestBindings.h"

#include <memory>

using namespace vorn;
using namespace rtest;

namespace {

class Templates : public Bound {};

// The wrapper is borrowed from the owning array, which has to outlive the table.
struct FlagCase {
    const char* what;
    Wrapper* w;
    unsigned char flags;
    int args;
    int defArgs;
};

TEST_F(Templates, FactoriesSetFlagsAndArguments) {
    static int global = 1;
    static Part* globalPart = nullptr;
    std::unique_ptr<Wrapper> ws[] = {
        std::unique_ptr<Wrapper>(createObjVar("c", &Widget::count)),
        std::unique_ptr<Wrapper>(createObjVar("p", &Widget::part)),
        std::unique_ptr<Wrapper>(createObjVarProp("c", &Widget::count)),
        std::unique_ptr<Wrapper>(createVar("g", &global)),
        std::unique_ptr<Wrapper>(createVar("gp", &globalPart)),
        std::unique_ptr<Wrapper>(createVarProp("g", &global)),
        std::unique_ptr<Wrapper>(createMeth("m", &Widget::scale)),
        std::unique_ptr<Wrapper>(createMethProp("l", &Widget::getLevel, &Widget::setLevel)),
        std::unique_ptr<Wrapper>(createObjCreator<Part>("Part")),
    };
    // Flags are compared as one raw value, so moving a flag to another bit breaks the table. A
    // member row is its global counterpart plus 0x10: the global property has 0x05, the member
    // property 0x15.
    const FlagCase cases[] = {
        {"member var", ws[0].get(), 0x10, 0, 0}, {"pointer member var", ws[1].get(), 0x14, 0, 0},
        {"member prop", ws[2].get(), 0x15, 1, 1}, {"global var", ws[3].get(), 0x00, 0, 0},
        {"pointer global", ws[4].get(), 0x04, 0, 0}, {"global prop", ws[5].get(), 0x05, 1, 1},
        {"method", ws[6].get(), 0x10, 3, 0},     {"method prop", ws[7].get(), 0x15, 1, 1},
        {"creator", ws[8].get(), 0x26, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.w->m_flags.bits(), c.flags) << c.what;
        EXPECT_EQ(c.w->numArgs(), c.args) << c.what;
        EXPECT_EQ(c.w->numDefArgs(), c.defArgs) << c.what;
    }
    EXPECT_EQ(ws[2]->classTypeId(), typeid(Widget*));
    EXPECT_EQ(ws[3]->classTypeId(), Wrapper::NoClassTypeId);
    // Argument and result use separate storage, so filling an argument cannot overwrite the last
    // value read.
    EXPECT_NE(ws[2]->arg(0)->val(), ws[2]->returnVal());
    // The factory is given no argument names, so each argument carries its type's name.
    EXPECT_STREQ(ws[6]->arg(0)->name(), "int");
    EXPECT_STREQ(ws[6]->arg(1)->name(), "float");
    EXPECT_STREQ(ws[6]->arg(2)->name(), "bool");
}

TEST_F(Templates, MemberPropertyReadsWritesAndClamps) {
    Widget w;
    Wrapper* weight = wrapMan->wrapper(nodeOf(&w), "weight");
    ASSERT_TRUE(weight);
    std::string text = "old";
    weight->execute(0, nodeOf(&w), &text);
    EXPECT_EQ(text, "1.5");
    const struct {
        const char* in;
        float stored;
    } cases[] = {{"12", 10.0f}, {"-1", 0.0f}, {"7.25", 7.25f}};
    for (const auto& c : cases) {
        weight->setArgs({c.in});
        std::string untouched = "keep";
        // Any count above zero writes, even 2 for a property with one argument. With the
        // registered bounds 0 and 10, "12" is stored as 10, and the argument slot ends up with the
        // clamped value too. A write leaves the answer string alone.
        weight->execute(2, nodeOf(&w), &untouched);
        EXPECT_FLOAT_EQ(w.weight, c.stored) << c.in;
        EXPECT_FLOAT_EQ(*static_cast<const float*>(weight->arg(0)->val()), c.stored);
        EXPECT_EQ(untouched, "keep");
    }
    // A write leaves the last read in the result; resetArgs keeps the argument.
    EXPECT_FLOAT_EQ(*static_cast<const float*>(weight->returnVal()), 1.5f);
    weight->resetArgs();
    EXPECT_FLOAT_EQ(*static_cast<const float*>(weight->arg(0)->val()), 7.25f);
}

TEST_F(Templates, ClampingNeedsBothBoundsAndAppliesInOrder) {
    int v = 0;
    std::unique_ptr<Variable_Property_Wrapper<int>> p(createVarProp("v", &v));
    const auto set = [&](int x) {
        p->arg(0)->setVal(&x);
        p->execute(1, WNodePtr(), nullptr);
        return v;
    };
    EXPECT_EQ(set(12), 12);
    p->setClamping(1, 4);
    EXPECT_EQ(set(7), 4);
    EXPECT_EQ(set(0), 1);
    EXPECT_EQ(set(3), 3);
    // Reversed bounds show the order of the checks: the lower bound is tested first, and the upper
    // one only if the lower did not apply. 7 is below 10 and becomes 10; 12 is not, but exceeds 5
    // and becomes 5.
    p->setClamping(10, 5);
    EXPECT_EQ(set(7), 10);
    EXPECT_EQ(set(12), 5);
    delete p->m_maxVal;
    // Nulled together with the delete, so that the next call finds no upper bound instead of freed
    // storage.
    p->m_maxVal = nullptr;
    EXPECT_EQ(set(99), 99);
}

TEST_F(Templates, ReadOnlyWrappersAlwaysRead) {
    Widget w;
    Wrapper* read = wrapMan->wrapper(nodeOf(&w), "readCount");
    ASSERT_TRUE(read);
    // This wrapper has no argument slot, so a count of 1 still reads and the field stays at 3.
    read->execute(1, nodeOf(&w), nullptr);
    EXPECT_EQ(w.count, 3);
    EXPECT_EQ(*static_cast<const int*>(read->returnVal()), 3);
    std::string name = "tmp_name";
    static int g = 8;
    std::unique_ptr<Variable_Wrapper<int>> var(createVar(name.c_str(), &g));
    // Changing the source string afterwards shows that the wrapper keeps its own copy of the name.
    name = "overwritten";
    EXPECT_STREQ(var->name(), "tmp_name");
    std::string text;
    var->execute(5, WNodePtr(), &text);
    EXPECT_EQ(text, "8");
}

TEST_F(Templates, MethodsFunctionsAndProperties) {
    Widget w;
    Wrapper* scale = wrapMan->wrapper(nodeOf(&w), "scale");
    ASSERT_TRUE(scale);
    std::string text;
    scale->setArgs({"2", "1.5", "true"});
    scale->execute(3, nodeOf(&w), &text);
    EXPECT_EQ(text, "3");
    // The last argument picks the operation: true gave 2 * 1.5 = 3, false gives 1.5 + 2 = 3.5.
    scale->setArgs({"2", "1.5", "false"});
    scale->execute(3, nodeOf(&w), &text);
    EXPECT_EQ(text, "3.5");

    Wrapper* level = wrapMan->wrapper(nodeOf(&w), "level");
    level->setArgs({"9"});
    level->execute(1, nodeOf(&w), nullptr);
    // The registered bounds 1 and 4 apply before the setter runs, as setLevel itself stores
    // whatever it gets.
    EXPECT_EQ(w.level, 4);
    level->execute(0, nodeOf(&w), &text);
    EXPECT_EQ(text, "4");

    Wrapper* describe = wrapMan->wrapper(nodeOf(&w), "describe");
    // The object is passed to the free function as its first parameter and is not counted as an
    // argument.
    describe->execute(7, nodeOf(&w), &text);
    EXPECT_EQ(text, "widget 3");

    // A wrapper that belongs to no class is looked up at the root and runs with an empty node.
    Wrapper* twice = wrapMan->wrapper(Wrapper::RootNodePtr, "twice");
    ASSERT_TRUE(twice);
    twice->setArgs({"21"});
    twice->execute(1, WNodePtr(), &text);
    EXPECT_EQ(text, "42");
}

TEST_F(Templates, DefaultArgumentsFillMissingTrailingArguments) {
    std::unique_ptr<WrapperBase> scale(createMeth("scale", &Widget::scale));
    WType* def = createType<bool>();
    def->set("true");
    scale->addDefArg(def);
    EXPECT_EQ(scale->numDefArgs(), 1);
    EXPECT_EQ(scale->get_arg_help(), "int float [bool] -> float");
    Widget w;
    std::string text;
    // Two of three arguments are given, so the default true fills the third and the answer is 2 *
    // 3 = 6; false would give 5.
    scale->setArgs({"3", "2"});
    scale->execute(2, nodeOf(&w), &text);
    EXPECT_EQ(text, "6");
    scale->resetArgs();
    // resetArgs returns an argument with a default to that default, and this one without a default
    // to zero.
    EXPECT_EQ(scale->arg(0)->string(), "0");
    EXPECT_EQ(scale->arg(2)->string(), "true");
}

TEST_F(Templates, ArgumentHelpTexts) {
    std::unique_ptr<WrapperBase> prop(createObjVarProp("weight", &Widget::weight));
    EXPECT_EQ(prop->get_arg_help(), "float");
    prop->setIsReadProperty(false);
    EXPECT_EQ(prop->get_arg_help(), "[float] -> float");
    EXPECT_EQ(prop->m_flags.bits(), 0x14);
    int (*noArgs)() = [] { return 1; };
    std::unique_ptr<WrapperBase> f(createFunc("f", noArgs));
    // With no arguments the part before the arrow is empty, which leaves the leading blank.
    EXPECT_EQ(f->get_arg_help(), " -> int");
}

TEST_F(Templates, WrappersWithoutAnObjectDoNothing) {
    std::string text;
    const char* names[] = {"count", "readCount", "level", "scale", "describe", "parts"};
    for (const char* n : names) {
        Wrapper* w = wrapMan->wrapper(nodeOf(&g_gadget), n);
        ASSERT_TRUE(w) << n;
        text.clear();
        w->setArgs({"1", "1", "1"});
        w->execute(0, WNodePtr(), &text);
        w->execute(1, WNodePtr(), &text);
        // PartList::execute has an empty body, so there is no answer to compare.
        if (std::string(n) != "parts") {
            EXPECT_EQ(text, noObjectAnswer(n)) << n;
        }
    }
}

TEST_F(Templates, CreatorsMakeAndDestroyObjects) {
    // The lookup ignores case, since the creator is registered as "BigPart".
    auto* c = dynamic_cast<ObjectCreator*>(wrapMan->objectCreator("bigpart"));
    ASSERT_TRUE(c);
    auto* w = dynamic_cast<Wrapper*>(c);
    EXPECT_FALSE(w->returnsPointer());
    EXPECT_EQ(c->typeId(), typeid(BigPart*));
    std::string text = "x";
    w->execute(0, WNodePtr(), &text);
    EXPECT_EQ(text, "BigPart");
    // The result slot holds a pointer to the new object and the next create overwrites it, so the
    // first pointer is copied out before that.
    auto* first = *static_cast<BigPart* const*>(w->returnVal());
    const void* slot = c->create();
    EXPECT_EQ(slot, w->returnVal());
    auto* second = *static_cast<BigPart* const*>(slot);
    EXPECT_NE(first, second);
    EXPECT_EQ(second->extra, 9);
    // The counter is not part of resetWorld, so only the difference is meaningful.
    const int before = Part::destroyed;
    // Destroyed through a reference typed as the base class.
    EXPECT_TRUE(c->destroy(nodeOf<Part>(first, true)));
    EXPECT_TRUE(c->destroy(nodeOf<BigPart>(second)));
    EXPECT_EQ(Part::destroyed, before + 2);
    Part plain;
    // The object is a plain Part, not a BigPart, and lives on the stack; the creator has to refuse
    // it rather than delete it.
    EXPECT_FALSE(c->destroy(nodeOf<Part>(&plain, true)));
}

} // namespace
