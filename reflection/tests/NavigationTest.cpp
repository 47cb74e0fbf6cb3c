/*
 * Exercises the key and force handling that changes a typed value through a cursor. A test binds a
 * value to a NavInfo with beginNavigate, then either types into the edit buffer, which reaches the
 * value only on a commit, or applies a force that steps the value at the cursor at once. The
 * NavInfo carries cursor, buffer and editing flag between calls, so the order of calls matters.
 * While browsing, the cursor counts the positions of the value type, such as digits; while editing
 * it counts characters of the buffer.
 */
#include "reflection/navigation/NumberNavigation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

using namespace vorn;
using namespace vorn::mox2;
using NavInfo = SimpleTypeNavigation::NavInfo;

namespace {

// Runs keys through a navigation; '<' and '>' stand for the erase codes.
void typeKeys(SimpleTypeNavigation& nav, NavInfo& info, const std::string& keys) {
    for (char c : keys) {
        // 0xFF erases the character before the cursor and 0x01 the one at it. The cast gives the
        // same byte whether plain char is signed or not.
        if (c == '<') nav.changeValWithKey(info, static_cast<char>(0xFF));
        else if (c == '>') nav.changeValWithKey(info, 0x01);
        else nav.changeValWithKey(info, c);
    }
}

TEST(BaseNavigation, TypingReplacesOrEditsTheText) {
    BaseNavigation<std::string> nav;
    WTypeStringType v;
    v.set("hello");
    NavInfo info;
    nav.beginNavigate(info, &v);
    typeKeys(nav, info, "7");
    EXPECT_TRUE(info.editing);
    // The blank is for display only: it gives a cursor standing behind the text a cell to mark,
    // and it is not committed.
    EXPECT_EQ(nav.string(info), "7 ") << "a cursor at 0 starts from an empty buffer";
    nav.endNavigate(info);
    EXPECT_EQ(v.string(), "7");
    EXPECT_FALSE(info.editing);
    EXPECT_EQ(info.inx, 0) << "clamped to the browse maximum";

    v.set("hello");
    nav.beginNavigate(info, &v);
    info.inx = 2;
    typeKeys(nav, info, "X");
    EXPECT_EQ(info.text, "heXllo") << "any other cursor edits the value's text";
    nav.endEdit(info);
    EXPECT_EQ(v.string(), "heXllo");
}

TEST(BaseNavigation, EditBufferKeysAndDisplay) {
    BaseNavigation<std::string> nav;
    WTypeStringType v;
    NavInfo info;
    nav.beginNavigate(info, &v);
    typeKeys(nav, info, "12");
    // After "12" the cursor is at 2, behind the text, so the marked cell 2 to 3 is the added
    // blank.
    int from = 0, to = 0;
    nav.markRange(info, from, to);
    EXPECT_EQ(nav.string(info), "12 ");
    EXPECT_EQ(from, 2);
    EXPECT_EQ(to, 3);
    EXPECT_EQ(nav.maxInx(info), 2);
    typeKeys(nav, info, ">");
    EXPECT_EQ(info.text, "12") << "erase-at at the end removes nothing";
    typeKeys(nav, info, "<");
    EXPECT_EQ(info.text, "1");
    EXPECT_TRUE(nav.decInx(info));
    EXPECT_FALSE(nav.decInx(info));
    typeKeys(nav, info, "<");
    EXPECT_EQ(info.text, "1") << "erase-before at 0 removes nothing";
    // With the cursor at 0, '>' removes the "1", then "5" and a blank are typed. The commit drops
    // that blank and stores "5".
    typeKeys(nav, info, ">5 ");
    EXPECT_EQ(info.text, "5 ");
    nav.endNavigate(info);
    EXPECT_EQ(v.string(), "5") << "one trailing blank is dropped";

    // An empty buffer leaves the value as it was.
    nav.beginNavigate(info, &v);
    typeKeys(nav, info, "x<");
    nav.endNavigate(info);
    EXPECT_EQ(v.string(), "5");
}

TEST(BaseNavigation, ForceCommitsTheEditFirst) {
    IntegerNavigation<int> nav;
    WTypeSimple<int> v("int");
    v.set("1");
    NavInfo info;
    nav.beginNavigate(info, &v);
    // The cursor starts at 0, so "40" replaces the 1 and leaves the cursor at 2. The commit pulls
    // it back to digit 1, the units, where a force of 1 gives 41.
    typeKeys(nav, info, "40");
    nav.changeValWithForce(info, 1.f);
    EXPECT_FALSE(info.editing);
    EXPECT_EQ(v.string(), "41") << "40 committed, then stepped at its last digit";
}

TEST(SimpleNavigations, BoolCharStringAndEnum) {
    BoolNavigation b;
    WTypeBool<bool> bv("bool");
    NavInfo info;
    b.beginNavigate(info, &bv);
    b.changeValWithForce(info, 1.f);
    EXPECT_EQ(bv.string(), "true");
    b.changeValWithForce(info, -1.f);
    EXPECT_EQ(bv.string(), "false");
    // A zero force still acts here and turns false into true.
    b.changeValWithForce(info, 0.f);
    EXPECT_EQ(bv.string(), "true");

    SimpleNumericNavigation c;
    WTypeSimple<signed char> cv("int8bit");
    // This navigation wraps instead of clamping: 127 plus 1 becomes -128. The force is cut toward
    // zero, so -1.9 counts as -1 and 5 becomes 4.
    const signed char c127 = 127, c5 = 5;
    cv.setVal(&c127);
    c.beginNavigate(info, &cv);
    c.changeValWithForce(info, 1.f);
    EXPECT_EQ(*static_cast<const signed char*>(cv.val()), -128);
    cv.setVal(&c5);
    c.changeValWithForce(info, -1.9f);
    EXPECT_EQ(*static_cast<const signed char*>(cv.val()), 4);
    // No result is checked for these two forces. They have no integer form, and a plain conversion
    // from float to an integer type would be undefined for them.
    c.changeValWithForce(info, 3e30f);
    c.changeValWithForce(info, std::numeric_limits<float>::quiet_NaN());

    StringNavigation<std::string> s;
    WTypeStringType sv;
    sv.set("abc");
    s.beginNavigate(info, &sv);
    // The force moves the character code under the cursor: 'b' plus 1 is 'c'.
    info.inx = 1;
    s.changeValWithForce(info, 1.f);
    EXPECT_EQ(sv.string(), "acc");
    int from = 0, to = 0;
    s.markRange(info, from, to);
    EXPECT_EQ(from, 1);
    EXPECT_EQ(to, 2);
    EXPECT_EQ(s.maxInx(info), 2);
    info.inx = 3;
    s.changeValWithForce(info, 1.f);
    EXPECT_EQ(sv.string(), "acca") << "at the end an 'a' is appended";

    sv.set("");
    s.beginNavigate(info, &sv);
    EXPECT_EQ(s.maxInx(info), -1);
    // The buffer is empty again at the commit, so the value stays empty and the browse maximum
    // stays -1.
    typeKeys(s, info, "q<");
    s.endNavigate(info);
    EXPECT_EQ(info.inx, -1) << "the empty text has no position";
    s.changeValWithForce(info, 1.f);
    EXPECT_EQ(sv.string(), "a");
}

// The values differ from the item indices 0 to 2, so mixing up the two would show in the results.
enum class Shade { Light = 10, Mid = 20, Dark = 30 };
enum Plain { P0, P1, P2 };

TEST(SimpleNavigations, EnumStepsCyclically) {
    static const char* shadeNames[] = {"Light", "Mid", "Dark"};
    static const Shade shadeValues[] = {Shade::Light, Shade::Mid, Shade::Dark};
    WTypeEnum<Shade> v("shade", 3, shadeNames, shadeValues);
    EnumNavigation<Shade> nav;
    NavInfo info;
    nav.beginNavigate(info, &v);
    struct Case {
        Shade from;
        float force;
        Shade to;
    };
    // Steps work on item indices, and a step over an end lands on the opposite end item, however
    // far it overshoots. Mid at index 1 with -3 gives -2 and ends on Dark, where a modulo would
    // give Mid. A value outside the list counts as index 0, so 99 plus 1 gives Mid.
    const Case cases[] = {
        {Shade::Dark, 1.f, Shade::Light}, {Shade::Light, -1.f, Shade::Dark}, {Shade::Mid, 5.f, Shade::Light},
        {Shade::Mid, -0.9f, Shade::Mid},  {Shade::Mid, -3.f, Shade::Dark},   {static_cast<Shade>(99), 1.f, Shade::Mid},
    };
    for (const Case& c : cases) {
        v.setVal(&c.from);
        nav.changeValWithForce(info, c.force);
        EXPECT_EQ(static_cast<int>(v.value()), static_cast<int>(c.to)) << static_cast<int>(c.from) << " " << c.force;
    }
    // Typing edits the item name.
    v.setVal(&shadeValues[0]);
    // Item names match without regard to case, so "dark" selects Dark.
    typeKeys(nav, info, "dark");
    nav.endNavigate(info);
    EXPECT_EQ(v.value(), Shade::Dark);

    static const char* plainNames[] = {"P0", "P1", "P2"};
    // Without a value array the items stand for 0, 1 and 2.
    WTypeEnum<Plain> p("plain", 3, plainNames);
    EnumNavigation<Plain> pn;
    pn.beginNavigate(info, &p);
    pn.changeValWithForce(info, 2.f);
    EXPECT_EQ(p.value(), P2);
    pn.changeValWithForce(info, 1.f);
    EXPECT_EQ(p.value(), P0);
}

// The result is the power of ten of the leading digit, not the digit count: 1000 gives 3, and both
// 0 and 7 give 0. The int64 minimum is included because its magnitude does not fit in the signed
// type.
TEST(NumberNavigation, NumDigits) {
    IntegerNavigation<int> nav;
    const std::pair<std::int64_t, int> cases[] = {{0, 0}, {7, 0}, {-7, 0}, {10, 1}, {-99, 1}, {1000, 3},
                                                  {std::numeric_limits<std::int64_t>::min(), 18},
                                                  {std::numeric_limits<std::int64_t>::max(), 18}};
    for (auto [v, n] : cases) EXPECT_EQ(nav.num_digits(v), n) << v;
}

// One step from a given value and cursor. The cursor counts digits from the left, with 0 as the
// leading one; the last field is the cursor expected afterwards.
template <class T>
struct StepCase {
    T value;
    int inx;
    float force;
    T result;
    int cursor;
};

template <class T>
void runSteps(const char* typeName, std::initializer_list<StepCase<T>> cases) {
    IntegerNavigation<T> nav;
    WTypeSimple<T> v(typeName);
    NavInfo info;
    for (const StepCase<T>& c : cases) {
        v.setVal(&c.value);
        nav.beginNavigate(info, &v);
        // Set after beginNavigate, so that the case's position is the one in force for the step.
        info.inx = c.inx;
        nav.changeValWithForce(info, c.force);
        // The unary plus promotes the character types, so that they print as numbers.
        EXPECT_EQ(v.value(), c.result) << typeName << " " << +c.value << " at " << c.inx << " by " << c.force;
        EXPECT_EQ(info.inx, c.cursor) << typeName << " " << +c.value;
    }
}

TEST(NumberNavigation, IntegerStepsClampAtTheLimits) {
    // At digit 1 of 345 a force of 1 adds 10, and 0.9 is cut to 0. If a step down would shorten
    // the number, a tenfold smaller step is taken and the cursor moves one left, but not below 0:
    // 105 minus 10 would be 95, so the result is 104 at cursor 0. A cursor behind the last digit
    // appends one: 5 becomes 50 with force 1 and 59 with force -1.
    runSteps<int>("int", {
                             {345, 1, 1.f, 355, 1},
                             {345, 1, -1.f, 335, 1},
                             {345, 1, 0.9f, 345, 1},
                             {10, 0, -1.f, 9, 0},
                             {150, 0, -1.f, 140, 0},
                             {105, 1, -1.f, 104, 0},
                             {99, 0, 1.f, 109, 0},
                             {5, 3, 1.f, 50, 3},
                             {5, 3, -1.f, 59, 3},
                             {2147483647, 0, 5.f, 2147483647, 0},
                             {-2147483647 - 1, 0, -9.f, -2147483647 - 1, 0},
                             {300000000, 9, -1.f, 2147483647, 9},
                         });
    // The leading digit of 250 steps by 100, and 350 is clamped to 255; below 0 an unsigned value
    // stays at 0.
    runSteps<unsigned char>("uint8bit", {{10, 0, -1.f, 9, 0}, {0, 0, -1.f, 0, 0}, {250, 0, 1.f, 255, 0}});
    runSteps<unsigned int>("uint", {{5, 0, -1.f, 4, 0}, {4000000000u, 0, 1.f, 4294967295u, 0}});
    runSteps<short>("int16bit", {{32000, 0, 1.f, 32767, 0}, {-32000, 0, -1.f, -32768, 0}});
    const long long llMax = std::numeric_limits<long long>::max();
    const long long llMin = std::numeric_limits<long long>::min();
    // Appending a 0 to llMax / 10 restores all digits but the final 7, hence llMax - 7.
    runSteps<long long>("int64bit", {
                                        {llMax - 7, 17, 1.f, llMax, 17},
                                        {llMax, 0, 9.f, llMax, 0},
                                        {llMin, 0, -9.f, llMin, 0},
                                        {llMax / 10, 19, 1.f, llMax - 7, 19},
                                        {llMax, 0, 3e30f, llMax, 0},
                                    });
    const unsigned long long ullMax = std::numeric_limits<unsigned long long>::max();
    // ullMax has 20 digits. Taking 10^19 from it would leave 19, so the smaller step of 10^18
    // applies.
    runSteps<unsigned long long>("uint64bit", {
                                                  {ullMax - 3, 18, 1.f, ullMax, 18},
                                                  {ullMax, 0, -1.f, ullMax - 1000000000000000000ull, 0},
                                                  {1ull << 63, 18, 1.f, (1ull << 63) + 1, 18},
                                                  {0, 0, -1.f, 0, 0},
                                              });
}

TEST(NumberNavigation, IntegerMarksSkipTheSign) {
    IntegerNavigation<int> nav;
    WTypeSimple<int> v("int");
    const int m45 = -45;
    v.setVal(&m45);
    NavInfo info;
    nav.beginNavigate(info, &v);
    int from = 0, to = 0;
    nav.markRange(info, from, to);
    // Digit 0 of "-45" is character 1, behind the minus.
    EXPECT_EQ(from, 1);
    EXPECT_EQ(to, 2);
    nav.incInx(info);
    nav.markRange(info, from, to);
    EXPECT_EQ(from, 2);
    EXPECT_EQ(to, 3);
    EXPECT_FALSE(nav.incInx(info));
}

// The expected result is text, so the binary rounding of a float does not disturb the comparison.
struct FloatCase {
    float value;
    int inx;
    float force;
    const char* result;
    int cursor;
};

TEST(NumberNavigation, FloatSteps) {
    FloatNavigation<float> nav(4);
    WTypeFloat<float> v("float", 4);
    NavInfo info;
    // Digits on both sides of the point share one count, so position 2 of 12.34 is the tenths.
    // Unlike the integers, a fractional force is scaled: 0.5 there adds 0.05 and gives 12.39. The
    // shortening rule holds too: 10.5 minus 10 would lose a digit, so 1 is taken and 9.5 remains.
    const FloatCase cases[] = {
        {12.34f, 2, 1.f, "12.44", 2},  {12.34f, 0, -1.f, "11.34", 0}, {0.25f, 1, 1.f, "0.35", 1},
        {0.25f, 0, 1.f, "1.25", 0},    {-1.25f, 2, 1.f, "-1.24", 2},  {-1.25f, 2, -1.f, "-1.26", 2},
        {10.5f, 0, -1.f, "9.5", 0},    {12.34f, 3, 0.5f, "12.34", 3}, {12.34f, 2, 0.5f, "12.39", 2},
        {1e-5f, 0, 1.f, "1e-05", 0},   {99.5f, 0, 1.f, "109.5", 0},
    };
    for (const FloatCase& c : cases) {
        v.setVal(&c.value);
        nav.beginNavigate(info, &v);
        info.inx = c.inx;
        nav.changeValWithForce(info, c.force);
        EXPECT_EQ(v.string(), c.result) << c.value << " at " << c.inx << " by " << c.force;
        EXPECT_EQ(info.inx, c.cursor) << c.value;
    }
    // Values without a digit form are left alone.
    const float specials[] = {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
    for (float s : specials) {
        v.setVal(&s);
        nav.beginNavigate(info, &v);
        nav.changeValWithForce(info, 1.f);
        EXPECT_FALSE(std::isfinite(v.value()));
        int from = 0, to = 0;
        nav.markRange(info, from, to);
        EXPECT_EQ(to, static_cast<int>(v.string().size())) << "marked whole";
    }
    FloatNavigation<double> dnav(6);
    WTypeFloat<double> dv("double", 6);
    const double big = 9.1e18;
    dv.setVal(&big);
    dnav.beginNavigate(info, &dv);
    dnav.changeValWithForce(info, 1.f);
    EXPECT_EQ(dv.value(), big) << "exponent form is not stepped";
}

TEST(NumberNavigation, FloatPositionsAndEdits) {
    FloatNavigation<float> nav(4);
    WTypeFloat<float> v("float", 4);
    const float f = 12.34f;
    v.setVal(&f);
    NavInfo info;
    nav.beginNavigate(info, &v);
    // "12.34" has digits 0 to 3; position 4 is the one behind them.
    EXPECT_EQ(nav.maxInx(info), 4);
    int from = 0, to = 0;
    info.inx = 2;
    nav.markRange(info, from, to);
    EXPECT_EQ(from, 3) << "positions after the integer digits skip the '.'";
    info.inx = 4;
    nav.markRange(info, from, to);
    EXPECT_EQ(info.inx, 3) << "a cursor past the last digit comes back to it";
    EXPECT_EQ(from, 4);

    info.inx = 2;
    typeKeys(nav, info, "9");
    EXPECT_EQ(info.text, "12.934");
    EXPECT_EQ(info.inx, 4) << "the key went in at character 3";
    // The buffer cursor goes from character 4 to 3. Ending the edit turns character 3 of "12.934"
    // into digit 2, as the point does not count.
    nav.decInx(info);
    nav.endEdit(info);
    EXPECT_EQ(v.string(), "12.934");
    EXPECT_EQ(info.inx, 2) << "back to digit 2";

    const float e = 1e-5f;
    v.setVal(&e);
    nav.beginNavigate(info, &v);
    // The text "1e-05" offers no single digits: markRange marks all five characters and sets the
    // cursor to -1.
    EXPECT_EQ(nav.maxInx(info), 1);
    nav.markRange(info, from, to);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, 5);
    EXPECT_EQ(info.inx, -1);
}

} // namespace
