#include "reflection/navigation/CompoundNavigation.h"
#include "reflection/navigation/NumberNavigation.h"
#include "reflection/wrappers/TestTypes.h"
#include "reflection/templates/ValueKindLayouts.h"
#include "TreeFixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace vorn;
using namespace vorn::mox2;
using NavInfo = SimpleTypeNavigation::NavInfo;

namespace {

struct CompoundNav : ::testing::Test {
    // The reflection set-up registers the navigations with the types.
    void SetUp() override { rtest::interfaceRegistry().enter(); }
    void TearDown() override {
        // The first set-up makes the self-test records; they are ours to free.
        for (TestStruct* t : test_struct_vec) delete t;
        test_struct_vec.clear();
        rtest::interfaceRegistry().leave();
    }
    SimpleTypeNavigation& nav(const std::type_info& t) { return *typeNavMan->get(t); }
};

TEST_F(CompoundNav, RegistryFindsTheFirstOfEachType) {
    for (const std::type_info* t : {&typeid(bool), &typeid(int), &typeid(float), &typeid(std::string),
                                    &typeid(Vec3), &typeid(Sphere), &typeid(ContRandDist)})
        EXPECT_EQ(&typeNavMan->get(*t)->typeId(), t);
    EXPECT_EQ(typeNavMan->get(typeid(long)), nullptr);
    EXPECT_EQ(typeNavMan->get(typeid(double))->typeId(), typeid(double));
}

TEST(NavigationRegistry, OwnsAndFindsFirst) {
    static int destroyed;
    destroyed = 0;
    struct Counted : BaseNavigation<int> {
        explicit Counted(int tag) : m_tag(tag) {}
        ~Counted() override { ++destroyed; }
        int m_tag;
    };
    {
        SimpleTypeNavigationMan r;
        r.add(new Counted(1));
        r.add(new Counted(2));
        EXPECT_EQ(static_cast<Counted*>(r.get(typeid(int)))->m_tag, 1);
    }
    EXPECT_EQ(destroyed, 2);
}

TEST_F(CompoundNav, FlatPositionsOverComponents) {
    WTypeVec3 v("Vec3", '/', '/');
    v.set("1.5/2.5/3.5");
    SimpleTypeNavigation& n = nav(typeid(Vec3));
    NavInfo info;
    n.beginNavigate(info, &v);
    EXPECT_EQ(info.editPath, 0xFFFFFFFFu);
    EXPECT_EQ(n.maxInx(info), 8);
    info.inx = 3;
    int from = 0, to = 0;
    n.markRange(info, from, to);
    EXPECT_EQ(from, 4) << "component 1's first digit, after \"1.5/\"";
    EXPECT_EQ(to, 5);
    info.inx = 4;
    n.markRange(info, from, to);
    EXPECT_EQ(from, 6);

    // A force on component 2 steps only that component.
    info.inx = 6;
    n.changeValWithForce(info, 1.f);
    EXPECT_EQ(v.string(), "1.5/2.5/4.5");
    EXPECT_EQ(info.inx, 6);
    info.inx = 8;
    n.changeValWithForce(info, -1.f);
    EXPECT_EQ(v.string(), "1.5/2.5/4.4");
}

TEST_F(CompoundNav, MovingAcrossComponentsCommitsTheEdit) {
    WTypeVec3 v("Vec3", '/', '/');
    v.set("1.5/2.5/3.5");
    SimpleTypeNavigation& n = nav(typeid(Vec3));
    NavInfo info;
    n.beginNavigate(info, &v);
    info.inx = 2;
    EXPECT_TRUE(n.incInx(info));
    EXPECT_EQ(info.inx, 3) << "right from component 0's last position";
    EXPECT_TRUE(n.decInx(info));
    EXPECT_EQ(info.inx, 2);

    // Edit component 0 at its end and move right out of it.
    info.inx = 0;
    n.changeValWithKey(info, '7');
    EXPECT_EQ(info.editPath & 15u, 0u);
    EXPECT_EQ(n.string(info), "7 /2.5/3.5");
    EXPECT_TRUE(n.incInx(info));
    EXPECT_FALSE(info.editing);
    EXPECT_EQ(info.editPath & 15u, 15u);
    EXPECT_EQ(v.string(), "7/2.5/3.5");
    // Committing a float maps the edit cursor back over the '.', so the
    // cursor stays on 7's last position (7 has the positions 0..1).
    EXPECT_EQ(info.inx, 1);
    EXPECT_TRUE(n.incInx(info));
    EXPECT_EQ(info.inx, 2);
    int from = 0, to = 0;
    n.markRange(info, from, to);
    EXPECT_EQ(from, 2) << "the 2 of 2.5";
}

TEST_F(CompoundNav, TypingTheDelimiterJumpsToTheNextComponent) {
    WTypeVec3 v("Vec3", '/', '/');
    v.set("1.5/2.5/3.5");
    SimpleTypeNavigation& n = nav(typeid(Vec3));
    NavInfo info;
    n.beginNavigate(info, &v);
    info.inx = 3;
    n.changeValWithKey(info, '5');
    EXPECT_EQ(info.editPath & 15u, 1u);
    EXPECT_EQ(n.string(info), "1.5/5 /3.5");
    n.changeValWithKey(info, '/');
    EXPECT_FALSE(info.editing);
    EXPECT_EQ(v.string(), "1.5/5/3.5");
    EXPECT_EQ(info.inx, 5) << "first position of component 2";
    n.changeValWithKey(info, '/');
    EXPECT_EQ(info.text, "/") << "in the last component the delimiter is text";
    n.endNavigate(info);
    EXPECT_EQ(v.string(), "1.5/5/3.5") << "a text the float does not parse changes nothing";
    EXPECT_EQ(info.editPath & 15u, 15u);
}

TEST_F(CompoundNav, EditDisplayOfAVec2) {
    WTypeVec2 v("Vec2", '/');
    v.set("1/2");
    SimpleTypeNavigation& n = nav(typeid(Vec2));
    NavInfo info;
    n.beginNavigate(info, &v);
    ASSERT_TRUE(n.incInx(info));
    ASSERT_TRUE(n.incInx(info));
    EXPECT_EQ(info.inx, 2) << "1 has positions 0..1";
    n.changeValWithKey(info, '2');
    n.changeValWithKey(info, '7');
    EXPECT_EQ(n.string(info), "1/27 ");
    n.changeValWithForce(info, 1.f); // commits 27, then steps
    EXPECT_EQ(v.string(), "1/28");
}

TEST_F(CompoundNav, NestedCompoundsWriteBackThroughEveryLevel) {
    WTypeSphere s("Sphere", '|');
    s.set("1/2/3|false");
    SimpleTypeNavigation& n = nav(typeid(Sphere));
    NavInfo info;
    n.beginNavigate(info, &s);
    // Vec3 positions 0..5 (each "1" has 0..1), then the bool at 6.
    EXPECT_EQ(n.maxInx(info), 6);
    info.inx = 2;
    n.changeValWithForce(info, 1.f);
    EXPECT_EQ(s.string(), "1/3/3|false");
    info.inx = 6;
    n.changeValWithForce(info, 1.f);
    EXPECT_EQ(s.string(), "1/3/3|true");
    int from = 0, to = 0;
    n.markRange(info, from, to);
    EXPECT_EQ(from, 6);
    EXPECT_EQ(to, 10);

    // Typing into the nested vector's second component.
    info.inx = 2;
    n.changeValWithKey(info, '9');
    EXPECT_EQ(info.editPath & 0xFFu, 0x10u) << "outer component 0, inner component 1";
    EXPECT_EQ(n.string(info), "1/9 /3|true");
    n.endNavigate(info);
    EXPECT_EQ(s.string(), "1/9/3|true");
    EXPECT_EQ(info.editPath & 0xFFu, 0xFFu);
}

TEST_F(CompoundNav, TextComponentsUseTheirNavigation) {
    WTypeComplexTestType c("ComplexType", '!', '?');
    c.set("ab!1/2/3|false?4/5/6");
    ASSERT_EQ(c.string(), "ab!1/2/3|false?4/5/6");
    ComplexNavigation<Complex_Type> n;
    NavInfo info;
    n.beginNavigate(info, &c);
    EXPECT_EQ(n.maxInx(info), 1 + 7 + 6);
    info.inx = 1;
    n.changeValWithForce(info, 1.f);
    EXPECT_EQ(c.string(), "ac!1/2/3|false?4/5/6");
    info.inx = 14;
    n.changeValWithForce(info, 1.f);
    EXPECT_EQ(c.string(), "ac!1/2/3|false?4/5/7");
}

} // namespace
