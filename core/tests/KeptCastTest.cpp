/*
 * Holds keptCast to the answers of dynamic_cast for plain, multiple and virtual inheritance. The
 * small polymorphic structs give casts that succeed, fail, move the pointer or depend on which
 * base subobject is asked. Most tests repeat their casts in rounds, so that a first answer and a
 * later one for the same class meet the same expectation.
 */
#include "core/classes/KeptCast.h"

#include <new>

#include <gtest/gtest.h>

namespace vorn::mox2 {
namespace {

struct Thing {
    virtual ~Thing() = default;
    int thing = 1;
};
struct Settings {
    virtual ~Settings() = default;
    int settings = 2;
};
struct Soldier : Thing, Settings {
    int soldier = 3;
};
struct Crate : Thing {
    int crate = 4;
};
// Two Things in one object: a cast's answer depends on which one is asked.
struct Left : Thing {};
struct Right : Thing {};
struct Twin : Left, Right, Settings {};
// A virtual base lies elsewhere in every class that holds it.
struct Shared {
    virtual ~Shared() = default;
    int shared = 5;
};
struct ViaA : virtual Shared {
    int a = 6;
};
struct ViaB : virtual Shared {
    int b = 7;
};
struct Both : ViaA, ViaB {
    int both = 8;
};

TEST(KeptCastTest, AnswersAsDynamicCastForEveryClassInTurn)
{
    Soldier soldier;
    Crate crate;
    Twin twin;
    // Twin holds two Things, so a direct conversion from Twin* to Thing* would be ambiguous. Going
    // through Left or Right picks one of them.
    Thing* left = static_cast<Left*>(&twin);
    Thing* right = static_cast<Right*>(&twin);
    // Each class twice and in alternation: the second answer is the kept one.
    for (int round = 0; round < 3; ++round) {
        for (Thing* each : {static_cast<Thing*>(&soldier), static_cast<Thing*>(&crate), left, right}) {
            EXPECT_EQ(keptCast<Settings>(each), dynamic_cast<Settings*>(each));
            EXPECT_EQ(keptCast<Soldier>(each), dynamic_cast<Soldier*>(each));
            EXPECT_EQ(keptCast<const Crate>(static_cast<const Thing*>(each)), dynamic_cast<const Crate*>(each));
        }
        // Settings is no base of Thing, so the cast has to cross the whole object. Both Things
        // lead to the one Settings, though each lies at a different distance from it.
        EXPECT_EQ(keptCast<Settings>(left), static_cast<Settings*>(&twin));
        EXPECT_EQ(keptCast<Settings>(right), static_cast<Settings*>(&twin));
        EXPECT_EQ(keptCast<Soldier>(static_cast<Thing*>(&crate)), nullptr);
    }
    EXPECT_EQ(keptCast<Settings>(static_cast<Thing*>(nullptr)), nullptr);
}

TEST(KeptCastTest, FollowsAnObjectOfAnotherClassAtTheSameAddress)
{
    // Room and alignment for either class, so that both objects can start at the same address, one
    // after the other.
    alignas(Soldier) alignas(Crate) unsigned char place[sizeof(Soldier) + sizeof(Crate)];
    auto* soldier = new (place) Soldier();
    EXPECT_EQ(keptCast<Settings>(static_cast<Thing*>(soldier)), static_cast<Settings*>(soldier));
    soldier->~Soldier();
    auto* crate = new (place) Crate();
    // An answer kept by address alone would still point to the Settings of the dead Soldier; a
    // Crate has none.
    EXPECT_EQ(keptCast<Settings>(static_cast<Thing*>(crate)), nullptr);
    EXPECT_EQ(keptCast<Crate>(static_cast<Thing*>(crate)), crate);
    crate->~Crate();
}

TEST(KeptCastTest, FindsAVirtualBaseWhereverEachClassHoldsIt)
{
    Both both;
    ViaA a;
    for (int round = 0; round < 2; ++round) {
        // Both has a single Shared, so the way through ViaB reaches the same base as the way
        // through ViaA.
        Shared* fromBoth = static_cast<ViaB*>(&both);
        EXPECT_EQ(keptCast<ViaB>(fromBoth), static_cast<ViaB*>(&both));
        EXPECT_EQ(keptCast<ViaA>(fromBoth), static_cast<ViaA*>(&both));
        EXPECT_EQ(keptCast<ViaA>(static_cast<Shared*>(&a)), &a);
        EXPECT_EQ(keptCast<ViaB>(static_cast<Shared*>(&a)), nullptr);
    }
}

// More classes than a call site keeps: the oldest are cast anew.
template <int N>
struct Many : Thing {};

TEST(KeptCastTest, CastsAnewOnceMoreClassesCameThanKept)
{
    Many<0> m0; Many<1> m1; Many<2> m2; Many<3> m3; Many<4> m4; Many<5> m5; Many<6> m6; Many<7> m7; Many<8> m8;
    Many<9> m9;
    Thing* all[] = {&m0, &m1, &m2, &m3, &m4, &m5, &m6, &m7, &m8, &m9};
    for (int round = 0; round < 3; ++round)
        for (Thing* each : all) {
            // Of the ten classes only m3 is a Many<3>, so nine answers per round are null and must
            // stay null.
            EXPECT_EQ(keptCast<Many<3>>(each), dynamic_cast<Many<3>*>(each));
            EXPECT_EQ(keptCast<Thing>(each), each);
        }
}

} // namespace
} // namespace vorn::mox2
