/*
 * Checks the descriptors of single values: numbers, booleans, characters, strings, enumerations,
 * pointers and types without a text form. Most tests clone a registered prototype by type id,
 * while others build a descriptor directly. A value goes in through set, setVal or readFromBinary
 * and is compared through string(), held or the written bytes. A rule that runs through the tests
 * is that input which cannot be used leaves the old value in place. The last test fills a registry
 * of its own and so needs no fixture.
 */
#include "TestBindings.h"

#include <cmath>
#include <cstring>
#include <memory>

using namespace vorn;
using rtest::Bound;

namespace {

// The caller owns the clone. cloneType returns null for a type without a prototype, which is why
// the table-driven tests assert the pointer before using it.
std::unique_ptr<WType> make(const std::type_info& t) { return std::unique_ptr<WType>(wrapMan->cloneType(t)); }

template <class T>
T held(const WType& w) {
    // The value is copied out, so a result does not follow later changes. The cast is unchecked: T
    // must match the descriptor's type exactly.
    return *static_cast<const T*>(w.val());
}

class ValueTypes : public Bound {};

TEST_F(ValueTypes, SystemPrototypesAreRegisteredInOrderWithTheirNames) {
    const char* expected[] = {"void", "bool", "int8bit", "uint8bit", "int16bit", "uint16bit", "int",
                              "uint", "int64bit", "uint64bit", "float", "double", "string", "const_char_ptr"};
    // Runs parallel to the names above: entry i here must belong to name i. A new type needs an
    // entry in both arrays and a higher loop bound.
    const std::type_info* types[] = {&typeid(void), &typeid(bool), &typeid(signed char), &typeid(unsigned char),
                                     &typeid(short), &typeid(unsigned short), &typeid(int), &typeid(unsigned int),
                                     &typeid(long long), &typeid(unsigned long long), &typeid(float),
                                     &typeid(double), &typeid(std::string), &typeid(const char*)};
    for (int i = 0; i < 14; ++i) {
        auto t = make(*types[i]);
        ASSERT_TRUE(t) << expected[i];
        EXPECT_STREQ(t->name(), expected[i]);
        EXPECT_TRUE(t->isType(*types[i]));
    }
}

// Where the input is to be rejected, expected repeats the value given in before.
struct TextCase {
    const std::type_info* type;
    const char* before;  // set first (must parse)
    const char* input;
    const char* expected;
};

// Numbers skip leading blanks and stop at the first character that does not fit, so "  -42xyz"
// gives -42. A number outside the type's range is rejected as a whole rather than cut down: 70000
// does not fit a short, and -3 does not fit an unsigned int.
TEST_F(ValueTypes, ParsingKeepsTheValueOnBadText) {
    // An unsigned char is read as a character, not a number, so "65" gives "6". A string that
    // starts with a quote loses its first and last characters, whatever the last one is: "abc
    // after an opening quote becomes ab. Quotes further inside are kept. Booleans take "f" and "1"
    // but not "yes".
    const TextCase cases[] = {
        {&typeid(int), "5", "  -42xyz", "-42"},
        {&typeid(int), "5", "abc", "5"},
        {&typeid(int), "5", "99999999999", "5"},
        {&typeid(int), "5", "", "5"},
        {&typeid(unsigned int), "5", "-3", "5"},
        {&typeid(short), "5", "70000", "5"},
        {&typeid(long long), "1", "-9000000000", "-9000000000"},
        {&typeid(unsigned char), "A", " B", "B"},
        {&typeid(unsigned char), "A", "65", "6"},
        {&typeid(unsigned char), "A", "   ", "A"},
        {&typeid(float), "2", "x", "2"},
        {&typeid(float), "2", "1e400", "2"},
        {&typeid(double), "2", "0.25", "0.25"},
        {&typeid(bool), "true", "TRUE", "true"},
        {&typeid(bool), "true", "f", "false"},
        {&typeid(bool), "false", "1", "true"},
        {&typeid(bool), "false", "yes", "false"},
        {&typeid(std::string), "a", "\"x y\"", "x y"},
        {&typeid(std::string), "a", "\"abc", "ab"},
        {&typeid(std::string), "a", "\"", ""},
        {&typeid(std::string), "a", "plain \"q\"", "plain \"q\""},
        {&typeid(rtest::Color), "Green", "red", "Red"},
        {&typeid(rtest::Color), "Green", "Blue", "Green"},
    };
    for (const auto& c : cases) {
        auto t = make(*c.type);
        ASSERT_TRUE(t);
        // Starting from a known value makes a kept value distinguishable from a default one.
        t->set(c.before);
        t->set(c.input);
        EXPECT_EQ(t->string(), c.expected) << t->name() << " <- '" << c.input << "'";
    }
}

TEST_F(ValueTypes, NumberTextForms) {
    auto f = make(typeid(float));
    auto d = make(typeid(double));
    // Float text has five significant digits (1234567 becomes 1.2346e+06) and double text has
    // seven. A value as small as 1e-10 is written as plain 0, not with an exponent.
    const struct {
        WType* t;
        double v;
        const char* text;
    } cases[] = {
        {f.get(), 0.0000000001, "0"}, {f.get(), 1234567.0, "1.2346e+06"}, {f.get(), -2.5, "-2.5"},
        {d.get(), 0.1, "0.1"},        {d.get(), 1.0 / 3.0, "0.3333333"},
    };
    for (const auto& c : cases) {
        if (c.t == f.get()) {
            // setVal reads through the pointer as the descriptor's own type, so the double from
            // the table must first become a real float variable.
            float v = static_cast<float>(c.v);
            c.t->setVal(&v);
        } else {
            c.t->setVal(&c.v);
        }
        EXPECT_EQ(c.t->string(), c.text);
    }
    auto u = make(typeid(unsigned char));
    unsigned char a = 65;
    u->setVal(&a);
    EXPECT_EQ(u->string(), "A");
}

TEST_F(ValueTypes, EnumNamesValuesAndUnknownValues) {
    auto e = make(typeid(rtest::Color));
    e->resetVal();
    EXPECT_EQ(held<rtest::Color>(*e), rtest::Color::Red);
    rtest::Color green = rtest::Color::Green;
    e->setVal(&green);
    EXPECT_EQ(e->string(), "Green");
    auto six = static_cast<rtest::Color>(6);
    e->setVal(&six);
    EXPECT_EQ(e->string(), "ErrorUnknownEnumValue");

    // With two names, 2 is the first value past the end of the name table. It must give the error
    // text and not an index beyond the array.
    enum Plain : int { A, B };
    const char* names[] = {"A", "B"};
    WTypeEnum<Plain> p("Plain", 2, names);
    auto two = static_cast<Plain>(2);
    p.setVal(&two);
    EXPECT_EQ(p.string(), "ErrorUnknownEnumValue");
    p.set("b");
    EXPECT_EQ(p.value(), B);
}

TEST_F(ValueTypes, ClampingOfNumbers) {
    auto v = make(typeid(int));
    auto lo = make(typeid(int));
    auto hi = make(typeid(int));
    int zero = 0, ten = 10;
    lo->setVal(&zero);
    hi->setVal(&ten);
    // -3 rises to the lower bound, 12 falls to the upper one, and 5 is left alone.
    for (auto [in, out] : {std::pair{-3, 0}, {12, 10}, {5, 5}}) {
        v->setVal(&in);
        v->clampVal(lo.get(), hi.get());
        EXPECT_EQ(held<int>(*v), out);
    }
    auto un = make(typeid(unsigned int));
    auto ulo = make(typeid(unsigned int));
    auto uhi = make(typeid(unsigned int));
    // The upper bound and the value lie above the largest signed int, so a signed comparison would
    // see them as negative and clamp wrongly.
    unsigned a = 1, b = 4000000000u, big = 4100000000u;
    ulo->setVal(&a);
    uhi->setVal(&b);
    un->setVal(&big);
    un->clampVal(ulo.get(), uhi.get());
    EXPECT_EQ(held<unsigned>(*un), 4000000000u);

    auto f = make(typeid(float));
    auto flo = make(typeid(float));
    auto fhi = make(typeid(float));
    float fz = 0, ft = 10, nan = std::nanf("");
    flo->setVal(&fz);
    fhi->setVal(&ft);
    // Comparisons of NaN with a bound are false, so NaN passes through the clamp unchanged.
    f->setVal(&nan);
    f->clampVal(flo.get(), fhi.get());
    EXPECT_TRUE(std::isnan(held<float>(*f)));
    // Bounds of another type are ignored rather than misread.
    v->setVal(&ten);
    v->clampVal(flo.get(), fhi.get());
    EXPECT_EQ(held<int>(*v), 10);
}

TEST_F(ValueTypes, BinaryImagesAreLittleEndianFixedWidth) {
    unsigned char buf[32];
    auto i = make(typeid(int));
    // Four different bytes make the order visible: the lowest, 04, comes first.
    int v = 0x01020304;
    i->setVal(&v);
    ASSERT_EQ(i->writeToBinary(buf), 4);
    EXPECT_EQ(std::memcmp(buf, "\x04\x03\x02\x01", 4), 0);

    auto d = make(typeid(double));
    double one = 1.0;
    d->setVal(&one);
    ASSERT_EQ(d->writeToBinary(buf), 8);
    // The length is given explicitly because the expected bytes begin with zeros, which would end
    // a string comparison at once.
    EXPECT_EQ(std::memcmp(buf, "\0\0\0\0\0\0\xf0\x3f", 8), 0);

    auto b = make(typeid(bool));
    // A stored byte other than 0 or 1 is still accepted, and 7 reads as true.
    const unsigned char seven = 7;
    EXPECT_EQ(b->readFromBinary(&seven, 1), 1);
    EXPECT_EQ(b->string(), "true");

    auto s = make(typeid(std::string));
    s->set("\"x y\"");
    // The quotes are gone by now: three characters and the terminator make 4.
    EXPECT_EQ(s->binarySize(), 4u);
    ASSERT_EQ(s->writeToBinary(buf), 4);
    auto s2 = make(typeid(std::string));
    EXPECT_EQ(s2->readFromBinary(buf, 4), 4);
    EXPECT_EQ(s2->string(), "x y");

    auto e = make(typeid(rtest::Color));
    rtest::Color g = rtest::Color::Green;
    e->setVal(&g);
    ASSERT_EQ(e->writeToBinary(buf), 6);
    EXPECT_STREQ(reinterpret_cast<char*>(buf), "Green");
    // The unknown name is consumed in full, four letters and a terminator, but the value stays
    // Green.
    const unsigned char unknown[] = "Blue";
    EXPECT_EQ(e->readFromBinary(unknown, sizeof unknown), 5);
    EXPECT_EQ(e->string(), "Green");

    auto cp = make(typeid(const char*));
    EXPECT_EQ(cp->readFromBinary(buf, 0), 0);
}

TEST_F(ValueTypes, BoundedReadsRefuseShortImages) {
    // Three bytes without a terminator are too short for a string, an int and an enumeration name
    // alike. The reads must return -1 without looking past the given size.
    const unsigned char noTerminator[] = {'a', 'b', 'c'};
    auto s = make(typeid(std::string));
    s->set("keep");
    EXPECT_EQ(s->readFromBinary(noTerminator, sizeof noTerminator), -1);
    EXPECT_EQ(s->string(), "keep");
    auto i = make(typeid(int));
    int five = 5;
    i->setVal(&five);
    EXPECT_EQ(i->readFromBinary(noTerminator, 3), -1);
    EXPECT_EQ(held<int>(*i), 5);
    auto e = make(typeid(rtest::Color));
    EXPECT_EQ(e->readFromBinary(noTerminator, 3), -1);
}

TEST_F(ValueTypes, PointerDescriptors) {
    std::unique_ptr<WType> p(createType<rtest::Part*>());
    EXPECT_TRUE(p->isPtr());
    EXPECT_EQ(p->typeId(), typeid(rtest::Part*));
    // The descriptor keeps two identities, the pointer type and the class it points to; isType
    // does not match the class.
    EXPECT_EQ(p->pointeeId(), typeid(rtest::Part));
    EXPECT_FALSE(p->isType(typeid(rtest::Part)));
    p->resetVal();
    // The text is the address in brackets followed by the type name, with null written as 0. The
    // name is taken from typeid because its spelling depends on the compiler.
    EXPECT_EQ(p->string(), std::string("[0](") + typeid(rtest::Part).name() + ")");
    rtest::Part part;
    rtest::Part* pp = &part;
    p->setVal(&pp);
    p->set(p->string());
    EXPECT_EQ(held<rtest::Part*>(*p), &part);
    EXPECT_EQ(p->string().substr(0, 3), "[0x");
    unsigned char buf[4] = {9, 9, 9, 9};
    // Pointers have no binary image: writing leaves the buffer as it was and reading consumes
    // nothing, and both report 0 rather than an error.
    EXPECT_EQ(p->writeToBinary(buf), 0);
    EXPECT_EQ(p->readFromBinary(buf, 4), 0);
    EXPECT_EQ(buf[0], 9);
    std::unique_ptr<WType> c(p->clone());
    // This compares the two pointers, not their characters, so the clone must return the very same
    // name string.
    EXPECT_EQ(c->name(), p->name());
    EXPECT_TRUE(c->isPtr());
}

TEST_F(ValueTypes, OpaqueAndVoidDescriptors) {
    struct Opaque {
        int a = 4;
    };
    // A type with no conversions of its own still gets a descriptor that holds a value. Its name
    // comes from typeid, its text is empty, set is ignored and its image has no bytes.
    std::unique_ptr<WType> o(createType<Opaque>());
    EXPECT_STREQ(o->name(), typeid(Opaque).name());
    o->set("anything");
    EXPECT_EQ(held<Opaque>(*o).a, 4);
    EXPECT_EQ(o->string(), "");
    unsigned char buf[4];
    EXPECT_EQ(o->writeToBinary(buf), 0);
    std::unique_ptr<WType> v(createType<void>());
    EXPECT_STREQ(v->name(), "void");
    EXPECT_EQ(v->string(), "");
    // Cloning the no_type descriptor gives null, so a caller must be ready for that.
    EXPECT_EQ(WType::no_type->clone(), nullptr);
}

TEST(RegistryTypes, CloneTypeUsesTheFirstPrototype) {
    Wrapper_Man m;
    // An empty registry answers with null. After both prototypes for int are added, the earlier
    // one wins, and int* still finds nothing because a pointer counts as a different type.
    EXPECT_EQ(m.cloneType(typeid(int)), nullptr);
    m.addType(new WTypeSimple<int>("first"));
    m.addType(new WTypeSimple<int>("second"));
    std::unique_ptr<WType> t(m.cloneType(typeid(int)));
    EXPECT_STREQ(t->name(), "first");
    EXPECT_EQ(m.cloneType(typeid(int*)), nullptr);
}

} // namespace
