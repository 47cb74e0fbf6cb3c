// Record views over real objects: health and damage modifier, the unit's
// condition from health and the cached ammunition fraction, known motion
// estimates aged by security, the armament views' active slot and copies,
// the cover outline, and the order of a record's refresh.
#include "game/ai/AIKnowledge/InformationPlugIns.h"

#include "PlugInFixture.h"

#include "engine/world/tests/ArmorDouble.h"
#include "game/ai/AIBase/curves/ShapingCurves.h"

#include <gtest/gtest.h>

using namespace knowledgetest;

namespace {

// Expected values go through the same curve as the views, so these tests pin the weights around
// the curve and not its shape.
float S(float x) { return SCurve::calculate(x); }

// Objects in these tests are attached for side 1, so record(ai, 1) leads to the real views and
// record(ai, 2) to the known ones.
class Views : public PlugIns {
protected:
    // Hit points of a fresh armour on o.
    worldtest::BasicArmor* armour(world::IObject* o, float hitPoints)
    {
        auto* a = new worldtest::BasicArmor();
        a->hitPoints = hitPoints;
        o->setComponent(world::IID_IArmor, a);
        // Drops the creator's reference once the object holds the armour. The pointer returned is
        // therefore borrowed, and lasts as long as the object keeps the component.
        a->release();
        return a;
    }
    Information* record(AIObject* ai, int side)
    {
        // Objects hand out handles as signed ints while the pool resolves unsigned ones, hence the
        // cast.
        return resolveInformation(static_cast<std::uint32_t>(ai->getInformation(side)));
    }
};

template <class V>
V* view(Information* record, int type)
{
    // Gives null both for an empty slot and for a view of another class; the record itself must
    // not be null.
    return dynamic_cast<V*>(record->getPlugIn(type));
}

} // namespace

TEST_F(Views, HealthAndModifierLiveAndKnown)
{
    world::IObject* o = simple();
    worldtest::BasicArmor* a = armour(o, 200.0f);
    auto* physicalTemplate = new AITemplatePhysical();
    AIObject* ai = attach(aiTemplate({physicalTemplate}), 1, o);
    EXPECT_FLOAT_EQ(physicalTemplate->m_hitPoints, 200.0f) << "measured from the first object";
    auto* real = view<IPIPhysicalReal>(record(ai, 1), IPTPhysical);
    auto* known = view<IPIPhysicalKnown>(record(ai, 2), IPTPhysical);
    // Changed after attaching, so the two views part: the real one divides live, 100 / 200 = 0.5,
    // and the known one keeps 1.0 until its setTime.
    a->hitPoints = 100.0f;
    ASSERT_NE(real, nullptr);
    ASSERT_NE(known, nullptr);
    EXPECT_FLOAT_EQ(real->getHealth(), 0.5f);
    // One half of the modifier is constant and the other follows the curve over health.
    EXPECT_FLOAT_EQ(real->getMod(), 0.5f + 0.5f * S(0.5f));
    EXPECT_FLOAT_EQ(known->getHealth(), 1.0f) << "the snapshot of the sighting";
    known->setTime(5.0f);
    EXPECT_FLOAT_EQ(known->m_health, 0.5f);
    EXPECT_FLOAT_EQ(known->getMod(), 0.5f + 0.5f * S(0.5f));
    a->hitPoints = 20.0f;
    EXPECT_FLOAT_EQ(known->getHealth(), 0.5f);
    EXPECT_FLOAT_EQ(real->getHealth(), 0.1f);
    EXPECT_FLOAT_EQ(known->getMaxHealth(), 200.0f);
    // A plug-in set in the place of the first answers from its own template.
    auto* other = new AITemplatePhysical(50.0f, 3.0f, 4.0f, 0.5f, 1.5f);
    other->setStrType(2);
    ai->addPlugIn(new AIObjectPhysical(ai, other));
    // The known view's snapshot covers the health; maximum, mass, radius and strength type are
    // looked up through the object's present plug-in, so they change here without a refresh.
    for (IPIPhysicalBase* v : {static_cast<IPIPhysicalBase*>(real), static_cast<IPIPhysicalBase*>(known)}) {
        EXPECT_FLOAT_EQ(v->getMaxHealth(), 50.0f);
        EXPECT_FLOAT_EQ(v->getMass(), 3.0f);
        EXPECT_FLOAT_EQ(v->getRadius(), 1.5f);
        EXPECT_EQ(v->getStrengthType(), 2);
    }
    EXPECT_FLOAT_EQ(real->getHealth(), 0.4f) << "20 of the new template's 50";
    Vec3 direction;
    EXPECT_FLOAT_EQ(known->getArmour(direction), 1.0f);
}

TEST_F(Views, AmmunitionFractionConditionAndStrengths)
{
    auto* unitTemplate = new AITemplateUnit();
    unitTemplate->setStrategicStrength(0, 10);
    unitTemplate->setStrategicStrength(1, 20);
    world::PlayerControlObject* v = vehicle();
    Weapon* gun = mount(v, 15, 55, 4);
    weaponTemplates[0]->setStrength(0, 8);
    armour(v, 100.0f);
    AIObject* ai = attach(aiTemplate({new AITemplatePhysical(), unitTemplate, new AITemplateArmament()}), 1, v);
    // The rounds counted at attaching, four magazines of 30, become the full load that later
    // fractions are measured against.
    EXPECT_EQ(unitTemplate->m_ammo, 120);
    auto* unit = view<IPIUnit>(record(ai, 1), IPTUnit);
    ASSERT_NE(unit, nullptr);

    // 30 of 120 rounds, asked at a new game time.
    static_cast<WeaponFireArm*>(gun)->fireArms()->getAmmo().assign({30, 0, 0, 0});
    EXPECT_FLOAT_EQ(unit->getAmmo(1.0f), 0.25f);
    // The true fraction is now 60 / 120 = 0.5, but the answer changes once a different time is
    // asked for.
    static_cast<WeaponFireArm*>(gun)->fireArms()->getAmmo().assign({30, 30, 0, 0});
    EXPECT_FLOAT_EQ(unit->getAmmo(1.0f), 0.25f) << "the same game time reuses the cache";
    EXPECT_FLOAT_EQ(unit->getAmmo(2.0f), 0.5f);

    // Condition and strengths at full health.
    unit->setTime(3.0f);
    // Health weighs a quarter through the curve, ammunition a half through the curve, and the last
    // quarter is constant. Ammunition stands at 0.5 here from the question above.
    const float condition = S(1.0f) * 0.25f + (S(0.5f) * 0.5f + 0.25f);
    EXPECT_FLOAT_EQ(unit->m_condition, condition);
    ASSERT_EQ(unit->m_battleStrengths.size(), 3u);
    // Battle strengths start from the mounted weapon's 8 and strategic ones from the unit
    // template's 10 and 20; both are scaled by the one condition.
    EXPECT_FLOAT_EQ(unit->m_battleStrengths[0], 8.0f * condition);
    ASSERT_EQ(unit->m_strategicStrengths.size(), 2u);
    EXPECT_FLOAT_EQ(unit->m_strategicStrengths[1], 20.0f * condition);

    // Unlimited ammunition counts as full and leaves the cache alone.
    Weapon* endless = mount(v, 16, 55, -1);
    // The second gun was mounted after attaching, so the object is updated before the view is
    // asked. One unlimited weapon is enough for a full answer, although the first gun is still
    // half empty.
    ai->update();
    EXPECT_FLOAT_EQ(unit->getAmmo(4.0f), 1.0f);
    EXPECT_FLOAT_EQ(unit->m_ammo, 0.5f);
    (void)endless;
}

TEST_F(Views, ConditionWithoutArmamentOrPhysicalView)
{
    world::IObject* o = simple();
    worldtest::BasicArmor* a = armour(o, 100.0f);
    AIObject* ai = attach(aiTemplate({new AITemplatePhysical(), new AITemplateUnit()}), 1, o);
    a->hitPoints = 50.0f;
    auto* unit = view<IPIUnit>(record(ai, 1), IPTUnit);
    unit->setTime(1.0f);
    EXPECT_FLOAT_EQ(unit->m_ammo, 1.0f) << "no armament view: fully armed";
    // The armour was measured at 100, so 50 gives a health of 0.5. With ammunition at 1 the other
    // two parts of the condition add up to 0.75.
    EXPECT_FLOAT_EQ(unit->m_condition, S(0.5f) * 0.25f + 0.75f);

    AIObject* bare = attach(aiTemplate({new AITemplateUnit()}), 1, simple());
    auto* healthy = view<IPIUnit>(record(bare, 1), IPTUnit);
    healthy->setTime(1.0f);
    EXPECT_FLOAT_EQ(healthy->m_condition, S(1.0f) * 0.25f + 0.75f) << "no physical view counts as healthy";
    // -1 is the answer when nobody occupies the object and it occupies nothing itself.
    EXPECT_EQ(healthy->getOccupier(1), -1);
    EXPECT_EQ(healthy->getOccupiedObject(1), -1);
}

TEST_F(Views, KnownMotionEstimatesAgeWithSecurity)
{
    world::IObject* o = simple();
    o->setAbsolutePosition(Vec3(100, 0, 50));
    setSpeed(o, Vec3(2, 0, 0));
    AIObject* ai = attach(aiTemplate({new AITemplateMobile()}), 1, o);
    auto* sighting = static_cast<InformationKnown*>(record(ai, 2));
    auto* known = view<IPIMobileKnown>(sighting, IPTMobile);
    ASSERT_NE(known, nullptr);
    // The known view takes its speed here; the estimates below count their seconds from this time
    // of 10.
    known->setTime(10.0f);
    EXPECT_EQ(known->getSpeed().x, 2.0f);
    EXPECT_FLOAT_EQ(known->getSpeedMagnitude(), 2.0f);
    EXPECT_EQ(known->getAccel().length(), 0.0f) << "a snapshot keeps no acceleration";
    Vec3 valid;
    EXPECT_FALSE(known->getValidPosition(valid));
    EXPECT_EQ(known->getSector(), -1);

    sighting->m_position = Vec3(100, 0, 50);
    // With a degeneration of 0, security is 1 up to the sighting and 0 at any later time, so both
    // cases below have exact results.
    sighting->m_degeneration = 0.0f;
    struct Case {
        float lastSeen;
        float expectedX;
    };
    // Security 1 (seen at 12) and 0 (seen at 10, no ageing time).
    for (const Case& c : {Case{12.0f, 104.0f}, Case{10.0f, 100.0f}}) {
        sighting->m_lastSeen = c.lastSeen;
        Vec3 estimate;
        // Seen at 12, the speed counts in full for the 2 seconds since the refresh: 100 + 2 * 2 =
        // 104. Seen at 10, security is 0 and the position stays at 100.
        known->getPositionEstimate(12.0f, estimate);
        EXPECT_FLOAT_EQ(estimate.x, c.expectedX) << c.lastSeen;
        EXPECT_FLOAT_EQ(estimate.z, 50.0f);
    }

    // The live view: position + speed for the time ahead.
    timer.gameTime = 1.0f;
    auto* real = view<IPIMobileReal>(record(ai, 1), IPTMobile);
    Vec3 ahead;
    // The clock stands at 1, so asking for 4 looks 3 seconds ahead: 100 + 2 * 3 = 106. The
    // overload without a time gives the present position.
    real->getPositionEstimate(4.0f, ahead);
    EXPECT_FLOAT_EQ(ahead.x, 106.0f);
    real->getPositionEstimate(ahead);
    EXPECT_FLOAT_EQ(ahead.x, 100.0f);
}

TEST_F(Views, ArmamentViewsActiveSlotAndCopies)
{
    world::PlayerControlObject* v = vehicle();
    mount(v, 15);
    mount(v, 16);
    AIObject* ai = attach(aiTemplate({new AITemplateArmament()}), 1, v);
    auto* real = view<IPIArmamentReal>(record(ai, 1), IPTArmament);
    auto* known = view<IPIArmamentKnown>(record(ai, 2), IPTArmament);
    ASSERT_NE(real, nullptr);
    ASSERT_NE(known, nullptr);
    auto* plugIn = dynamic_cast<AIObjectArmament*>(ai->getPlugIn(AIOArmament));

    // The second argument is the side that gives the order. The object belongs to side 1, so an
    // order from 1 is taken and the one from 2 further down is not.
    real->setActiveWeapon(2, 1);
    EXPECT_EQ(real->getActiveWeapon(), 2);
    real->setActiveWeapon(9, 1);
    EXPECT_EQ(plugIn->m_activeWeapon, 0) << "a slot past the eight selects 0";
    // Written straight to the plug-in, so that a switch to 5 or a fall back to 0 would both show.
    plugIn->m_activeWeapon = 2;
    known->setActiveWeapon(5, 2);
    EXPECT_EQ(plugIn->m_activeWeapon, 2) << "another side changes nothing";

    // Slots run from 0 to 7, and an index outside them answers null in both views. Inside them the
    // real view hands out the plug-in's own weapon, not a copy.
    EXPECT_EQ(real->getWeapon(-1), nullptr);
    EXPECT_EQ(real->getWeapon(8), nullptr);
    EXPECT_EQ(real->getWeapon(1), plugIn->getWeapon(1));
    EXPECT_EQ(known->getWeapon(20), nullptr);
    // Counts slots and not weapons: two are mounted, but the list has all eight entries.
    EXPECT_EQ(known->getWeapons().size(), 8u);
    EXPECT_EQ(known->getWeaponIdFromActivationId(16, 8), 2);
    EXPECT_EQ(known->getLastFiredWeapon(), nullptr);
    EXPECT_FALSE(known->isAntiAircraft());

    // A copy takes its snapshot at the record's refresh.
    Weapon* copy = known->getWeapon(1);
    auto* arms = static_cast<WeaponFireArm*>(plugIn->getWeapon(1))->fireArms();
    arms->getAmmo().assign(3, 10);
    // The plug-in's gun is down to 3 * 10 = 30 rounds, yet the copy still reports its old 90. The
    // refresh then updates that same copy in place, so the pointer fetched earlier shows 30.
    EXPECT_EQ(copy->getAmmo(), 90);
    known->setTime(1.0f);
    EXPECT_EQ(copy->getAmmo(), 30);
}

TEST_F(Views, CoverOutlineFollowsTheObject)
{
    // The outline is read below before any refresh, so the box has to be set before the object is
    // attached.
    environment.geometry.box = LocalBoundingBox();
    environment.geometry.box.min = Vec3(-1, 0, -2);
    environment.geometry.box.max = Vec3(1, 1, 2);
    world::IObject* o = simple();
    AIObject* ai = attach(aiTemplate({new AITemplateCover(), new AITemplatePhysical()}), 1, o);
    auto* cover = view<IPICover>(record(ai, 2), IPTCover);
    ASSERT_NE(cover, nullptr);
    ASSERT_NE(cover->getPolygon(), nullptr);
    // Fetches the polygon anew on each call, so no pointer to it is held across a refresh.
    auto xs = [&] {
        float lo = 1e9f, hi = -1e9f;
        for (const Vec2& p : cover->getPolygon()->getVertices()) {
            lo = std::min(lo, p.x);
            hi = std::max(hi, p.x);
        }
        return std::pair{lo, hi};
    };
    EXPECT_EQ(cover->getPolygon()->getVertices().size(), 4u);
    EXPECT_FLOAT_EQ(xs().first, -1.0f);
    o->setAbsolutePosition(Vec3(10, 0, 0));
    // Moving the object is not enough; the outline follows at the view's setTime. The box from -1
    // to 1 shifted by 10 spans 9 to 11.
    cover->setTime(2.0f);
    EXPECT_FLOAT_EQ(xs().first, 9.0f);
    EXPECT_FLOAT_EQ(xs().second, 11.0f);
}

TEST_F(Views, ARecordRefreshComputesTheConditionFirst)
{
    world::IObject* o = simple();
    worldtest::BasicArmor* a = armour(o, 100.0f);
    auto* unitTemplate = new AITemplateUnit();
    unitTemplate->setStrategicStrength(0, 10);
    AIObject* ai = attach(aiTemplate({new AITemplatePhysical(), unitTemplate}), 1, o);
    auto* sighting = record(ai, 2);
    auto* unit = view<IPIUnit>(sighting, IPTUnit);
    a->hitPoints = 0.0f;
    // The condition is worked out from the physical view's health, so that view has to be
    // refreshed first. In the opposite order the unit would still be rated at the full health of
    // the sighting.
    sighting->setTime(50.0f);
    EXPECT_FLOAT_EQ(view<IPIPhysicalKnown>(sighting, IPTPhysical)->m_health, 0.0f);
    EXPECT_FLOAT_EQ(unit->m_condition, S(0.0f) * 0.25f + 0.75f);

    // Each refresh of either sort leaves the views as the health of its time
    // gives them, the strengths scaled by that condition.
    auto* own = record(ai, 1);
    auto* ownUnit = view<IPIUnit>(own, IPTUnit);
    // Each value differs from the one before, falling and rising, so a condition left over from
    // the previous round would fail.
    const float healths[] = {40.0f, 100.0f, 0.0f, 75.0f};
    float time = 60.0f;
    for (const float hitPoints : healths) {
        a->hitPoints = hitPoints;
        own->setTime(time);
        sighting->setTime(time);
        // Moves far enough on for the known record to accept the next round as a new refresh.
        time += 10.0f;
        const float h = hitPoints / 100.0f;
        // The object has no armament view, so ammunition counts as full and adds the constant
        // 0.75.
        const float condition = S(h) * 0.25f + 0.75f;
        EXPECT_FLOAT_EQ(view<IPIPhysicalReal>(own, IPTPhysical)->m_mod, 0.5f + 0.5f * S(h)) << hitPoints;
        EXPECT_FLOAT_EQ(view<IPIPhysicalKnown>(sighting, IPTPhysical)->m_health, h) << hitPoints;
        for (IPIUnit* u : {ownUnit, unit}) {
            EXPECT_FLOAT_EQ(u->m_condition, condition) << hitPoints;
            ASSERT_FALSE(u->m_strategicStrengths.empty());
            EXPECT_FLOAT_EQ(u->m_strategicStrengths[0], 10.0f * condition) << hitPoints;
        }
    }
}
