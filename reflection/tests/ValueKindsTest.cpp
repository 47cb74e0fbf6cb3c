/*
 * Checks how compound, enumeration and curve values turn into text and binary images and back.
 * Each test makes a descriptor, feeds it text, a raw value or an image, and looks at the result
 * through string() or valueOf. Many steps reuse the same descriptor, so an expected value often
 * depends on what the step before left there. Images written to a local buffer are usually read
 * back by a second descriptor.
 */
#include "TreeFixture.h"

#include "reflection/templates/ValueKindLayouts.h"

#include <cstring>
#include <memory>
#include <vector>

using namespace vorn;
using namespace vorn::mox2;

namespace {

class ValueKinds : public rtest::TreeFiles {};

template <class T>
std::unique_ptr<WType> make() {
    // createType returns a raw pointer that the caller owns, so it is wrapped at once.
    return std::unique_ptr<WType>(createType<T>());
}

template <class T>
const T& valueOf(const WType& t) {
    // The cast is unchecked, so T must be the type the descriptor was made for. The reference
    // looks into the descriptor itself; OverTimeCurves relies on this when it reads v again after
    // later set calls.
    return *static_cast<const T*>(t.val());
}

TEST_F(ValueKinds, CompoundTextForms) {
    auto v3 = make<Vec3>();
    struct Row {
        const char* text;
        float x, y, z;
    };
    // The rows run in order on one object. Missing components take the first one, so "1/2" gives
    // 1, 2, 1. Empty text changes nothing, a component that cannot be parsed keeps its old value
    // (x stays 1 for "a/7/8"), and a fourth number is ignored.
    const Row rows[] = {{"5", 5, 5, 5},       {"1/2", 1, 2, 1},      {"1/2/3/4", 1, 2, 3},
                        {"", 1, 2, 3},        {"a/7/8", 1, 7, 8},    {"1 / 2 / 3", 1, 2, 3}};
    for (const Row& r : rows) {
        v3->set(r.text);
        const Vec3 v = valueOf<Vec3>(*v3);
        EXPECT_EQ(v.x, r.x) << r.text;
        EXPECT_EQ(v.y, r.y) << r.text;
        EXPECT_EQ(v.z, r.z) << r.text;
    }
    EXPECT_EQ(v3->string(), "1/2/3");

    auto v2 = make<Vec2>();
    const Vec2 a(3, 4);
    v2->setVal(&a);
    EXPECT_EQ(v2->string(), "3/4");
    auto iv = make<BaseVector2<int>>();
    const BaseVector2<int> b(-2, 7);
    iv->setVal(&b);
    EXPECT_EQ(iv->string(), "-2/7");

    auto sp = make<Sphere>();
    sp->set("4/5/6|t");
    EXPECT_EQ(sp->string(), "4/5/6|true");
    // The flag is already true here, and "yes" does not clear it, while the centre does change.
    sp->set("1/2/3|yes");
    EXPECT_EQ(sp->string(), "1/2/3|true");

    auto rd = make<RandomDistribution>();
    EXPECT_EQ(rd->string(), "CRDNone/1/0/false");
    rd->set("CRDNormal/2/0.5/true");
    EXPECT_EQ(rd->string(), "CRDNormal/2/0.5/true");
    // "Pilot" is no name of this enumeration, so the first component stays CRDNormal and the
    // numbers after it are still taken.
    rd->set("Pilot/3/4/false");
    EXPECT_EQ(rd->string(), "CRDNormal/3/4/false");
    // Resetting differs from a fresh object: the second component becomes 0, where the new
    // descriptor showed 1.
    rd->resetVal();
    EXPECT_EQ(rd->string(), "CRDNone/0/0/false");

    auto ct = make<Complex_Type>();
    // The text splits at '!' and '?' into "test", "4/5/6|true" and "1/2/3"; the middle part is
    // then split again by the sphere's own delimiters.
    ct->set("test!4/5/6|true?1/2/3");
    const auto& c = valueOf<Complex_Type>(*ct);
    EXPECT_EQ(c.text, "test");
    EXPECT_TRUE(c.sphere.flag);
    EXPECT_EQ(c.sphere.centre.z, 6.0f);
    EXPECT_EQ(c.vec.y, 2.0f);
    EXPECT_EQ(ct->string(), "test!4/5/6|true?1/2/3");
}

TEST_F(ValueKinds, CompoundImagesAreLittleEndianAndBounded) {
    auto v3 = make<Vec3>();
    v3->set("1/2/3");
    unsigned char buf[64];
    ASSERT_EQ(v3->writeToBinary(buf), 12);
    const unsigned char one[4] = {0x00, 0x00, 0x80, 0x3F};
    EXPECT_EQ(std::memcmp(buf, one, 4), 0);
    auto other = make<Vec3>();
    EXPECT_EQ(other->readFromBinary(buf, 12), 12);
    EXPECT_EQ(other->string(), "1/2/3");
    // A short image is refused and leaves the value as it was.
    EXPECT_EQ(other->readFromBinary(buf, 11), -1);
    EXPECT_EQ(other->string(), "1/2/3");

    auto sp = make<Sphere>();
    sp->set("4/5/6|f");
    // Three four-byte floats and one byte for the flag make 13.
    EXPECT_EQ(sp->writeToBinary(buf), 13);
    EXPECT_EQ(sp->binarySize(), 13u);

    auto rd = make<RandomDistribution>();
    rd->set("CRDUniform/1/0/false");
    const int n = rd->writeToBinary(buf);
    // The name is stored as text: ten letters and a terminator make 11. Two four-byte numbers and
    // a one-byte flag add 9.
    ASSERT_EQ(n, 11 + 9);
    EXPECT_STREQ(reinterpret_cast<const char*>(buf), "CRDUniform");
    auto back = make<RandomDistribution>();
    EXPECT_EQ(back->readFromBinary(buf, n), n);
    EXPECT_EQ(back->string(), "CRDUniform/1/0/false");
    EXPECT_EQ(back->readFromBinary(buf, 5), -1);  // name without its terminator
}

TEST_F(ValueKinds, CompoundClampAndClone) {
    auto v = make<Vec3>(), lo = make<Vec3>(), hi = make<Vec3>();
    v->set("-1/0.5/7");
    lo->set("0/0/0");
    hi->set("1/1/1");
    v->clampVal(lo.get(), hi.get());
    EXPECT_EQ(v->string(), "0/0.5/1");
    auto s = make<Sphere>(), slo = make<Sphere>(), shi = make<Sphere>();
    s->set("5/-5/0.5|true");
    slo->set("0/0/0|false");
    shi->set("1/1/1|false");
    // Numbers are clamped one by one (5 to 1, -5 to 0), but the flag stays true although both
    // bounds are false.
    s->clampVal(slo.get(), shi.get());
    EXPECT_EQ(s->string(), "1/0/0.5|true");

    auto v4 = make<Vec4>();
    auto* c = dynamic_cast<WTypeComplex<Vec4>*>(v4.get());
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->name(), "Vec4");
    EXPECT_EQ(c->numComponents(), 4);
    EXPECT_EQ(c->delimiter(0), '/');
    EXPECT_EQ(c->delimiter(3), '/');
}

TEST_F(ValueKinds, Enumerations) {
    auto e = make<ContRandDist>();
    e->set("crdnormal");
    EXPECT_EQ(valueOf<ContRandDist>(*e), CRDNormal);
    // Neither a number nor a name without its prefix is accepted, so both calls leave CRDNormal in
    // place.
    e->set("2");
    e->set("Uniform");
    EXPECT_EQ(valueOf<ContRandDist>(*e), CRDNormal);

    auto ce = make<TestStruct::TestComplexEnum>();
    ce->resetVal();
    EXPECT_EQ(ce->string(), "Value1");
    ce->set("VALUE3");
    EXPECT_EQ(static_cast<int>(valueOf<TestStruct::TestComplexEnum>(*ce)), -4);
    // No enumerator has the value 0, so the text form is the fixed error name.
    const auto zero = static_cast<TestStruct::TestComplexEnum>(0);
    ce->setVal(&zero);
    EXPECT_EQ(ce->string(), "ErrorUnknownEnumValue");

    auto g = make<qz::GMClassType>();
    g->set("Heavy_Assault");
    unsigned char buf[32];
    EXPECT_EQ(g->writeToBinary(buf), 14);
    auto g2 = make<qz::GMClassType>();
    g2->resetVal();
    EXPECT_EQ(g2->readFromBinary(buf, 14), 14);
    EXPECT_EQ(g2->string(), "Heavy_Assault");
    const unsigned char pilot[] = "Pilot";
    // An unknown name still consumes its six bytes, terminator included, and leaves the value
    // alone. The return value therefore tells how far to advance, not whether the value changed.
    EXPECT_EQ(g2->readFromBinary(pilot, sizeof pilot), 6);
    EXPECT_EQ(g2->string(), "Heavy_Assault");
}

TEST_F(ValueKinds, OverTimeCurves) {
    auto d = make<OverTimeDistribution>();
    EXPECT_EQ(d->string(), "0/1");
    d->set("0/1|100/0.5");
    const auto& v = valueOf<OverTimeDistribution>(*d);
    EXPECT_TRUE(v.isKey(0) && v.isKey(100) && !v.isKey(50));
    // Samples between keys are interpolated: halfway from 1 to 0.5 is 0.75.
    EXPECT_FLOAT_EQ(v.m_samples[50], 0.75f);
    EXPECT_EQ(d->string(), "0/1|100/0.5");
    // Setting text replaces the earlier keys. With the single key at 50, the curve climbs from 1
    // at index 0 to 2 at index 50, so index 25 holds 1.5, and it stays at 2 up to index 100.
    d->set("50/2");
    EXPECT_FLOAT_EQ(v.m_samples[25], 1.5f);
    EXPECT_FLOAT_EQ(v.m_samples[100], 2.0f);
    d->resetVal();
    EXPECT_FALSE(v.hasKeys());
    EXPECT_FLOAT_EQ(v.m_samples[77], 1.0f);

    // An index outside the curve stops the parse; earlier entries stay.
    for (const char* bad : {"500/1", "-1/1", "101/3"}) {
        d->set(bad);
        EXPECT_FALSE(v.hasKeys()) << bad;
    }
    // The key at 10 is stored before 500 stops the parse, and the entry for 100 is never reached.
    d->set("10/4|500/2|100/3");
    EXPECT_TRUE(v.isKey(10));
    EXPECT_FALSE(v.isKey(100));
    d->set("20/5|x/1");
    EXPECT_TRUE(v.isKey(20));

    unsigned char buf[2000];
    d->set("0/1|100/0.5");
    ASSERT_EQ(d->writeToBinary(buf), 424);
    auto d2 = make<OverTimeDistribution>();
    EXPECT_EQ(d2->readFromBinary(buf, 423), -1);
    EXPECT_EQ(d2->readFromBinary(buf, 424), 424);
    EXPECT_EQ(d2->string(), "0/1|100/0.5");

    auto q = make<OverTimeVec4Distribution>();
    OverTimeVec4Distribution one;
    // Only z has a key, yet the text has one entry for index 20 with all four channels, the others
    // at 1. Parsing that text then gives every channel a key at 20.
    one.z.m_samples[20] = 5;
    one.z.setKey(20);
    q->setVal(&one);
    EXPECT_EQ(q->string(), "20/1/1/5/1");
    q->set(q->string());
    const auto& qv = valueOf<OverTimeVec4Distribution>(*q);
    for (int c = 0; c < 4; ++c) EXPECT_TRUE(qv.channel(c).isKey(20));
    // Four channels of 424 bytes each.
    EXPECT_EQ(q->writeToBinary(buf), 1696);
}

} // namespace
