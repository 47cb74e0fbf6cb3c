// AI object plug-ins over real world objects: weapon slots of a vehicle
// with two weapons, the active weapon, battle strengths, known armament
// views marked for rebuild, sound radius, portal events, valid positions,
// the engine search, sub-spheres, physics sleep, camera limits, and unit
// answers inside and outside a vehicle.
#include "game/ai/AIKnowledge/AIObjectPlugIns.h"

#include "PlugInFixture.h"

#include "engine/WorldObjTemplVehicle/VehicleParts.h"
#include "engine/world/faces/IEngineDrive.h"
#include "game/ai/AIKnowledge/AITemplateManagers.h"
#include "game/ai/AIKnowledge/InformationPlugIns.h"
#include "engine/world/tests/PlayerFakes.h"
#include "game/objects/items/Kit.h"
#include "game/objects/soldier/QZSoldier.h"
#include "game/objects/soldier/QZSoldierTemplate.h"
#include "game/objects/vehicles/SeatObject.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <set>

using namespace knowledgetest;

TEST(AIObjectArmamentInputs, ActivationInputsToSlots)
{
    struct Case {
        int input, fire, slot;
    };
    // Inputs 14 to 19 select the slot by their distance from 14, whatever the fire input: 16 gives
    // 2 and 19 gives 5. With 55 the fire input decides instead, 8 giving slot 0 and 9 giving slot
    // 1. The remaining inputs select no slot, written -1.
    const Case cases[] = {{14, 8, 0}, {16, 55, 2}, {19, 0, 5}, {55, 8, 0}, {55, 9, 1}, {20, 8, -1}, {13, 8, -1},
                          {0, 8, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(AIObjectArmament::getWeaponIdFromActivationId(c.input, c.fire), c.slot) << c.input << "/" << c.fire;
}

TEST_F(PlugIns, TemplatesMakeOnePlugInPerKind)
{
    auto* control3d = new AITemplateControlInfo3d();
    AITemplate& t = aiTemplate({new AITemplateCover(), new AITemplatePhysical(), new AITemplateMobile(),
                                new AITemplateUnit(), new AITemplateArmament(), control3d});
    AIObject* ai = attach(t, 1, vehicle());
    EXPECT_NE(plugIn<AIObjectCover>(ai, AIOCover), nullptr);
    EXPECT_NE(plugIn<AIObjectPhysical>(ai, AIOPhysical), nullptr);
    EXPECT_NE(plugIn<AIObjectMobile>(ai, AIOMobile), nullptr);
    EXPECT_NE(plugIn<AIObjectUnit>(ai, AIOUnit), nullptr);
    EXPECT_NE(plugIn<AIObjectArmament>(ai, AIOArmament), nullptr);
    // Taken as the base plug-in type, because the two checks after it ask which class was really
    // made.
    auto* control = ai->getPlugIn(AIOControlInfo);
    EXPECT_NE(dynamic_cast<AIObjectControlInfo*>(control), nullptr);
    EXPECT_EQ(dynamic_cast<AIObjectControlInfo3d*>(control), nullptr) << "the aircraft kind makes the plain one";

    // The side's own record has every view; another side's no control view.
    Information* own = resolveInformation(static_cast<std::uint32_t>(ai->getInformation(1)));
    Information* other = resolveInformation(static_cast<std::uint32_t>(ai->getInformation(2)));
    ASSERT_NE(own, nullptr);
    ASSERT_NE(other, nullptr);
    // Side 1 is the object's own. The same view slot therefore holds a real view in its record,
    // which reads the object directly, and a known view in the record of side 2, which keeps
    // copies.
    EXPECT_NE(dynamic_cast<IPIPhysicalReal*>(own->getPlugIn(IPTPhysical)), nullptr);
    EXPECT_NE(dynamic_cast<IPIPhysicalKnown*>(other->getPlugIn(IPTPhysical)), nullptr);
    EXPECT_NE(dynamic_cast<IPIArmamentKnown*>(other->getPlugIn(IPTArmament)), nullptr);
    EXPECT_NE(dynamic_cast<IPIMobileKnown*>(other->getPlugIn(IPTMobile)), nullptr);
    EXPECT_NE(dynamic_cast<IPIUnit*>(other->getPlugIn(IPTUnit)), nullptr);
    EXPECT_NE(dynamic_cast<IPICover*>(other->getPlugIn(IPTCover)), nullptr);
    EXPECT_NE(own->getPlugIn(IPTControlInfo), nullptr);
    EXPECT_EQ(other->getPlugIn(IPTControlInfo), nullptr);
}

TEST_F(PlugIns, AVehiclesWeaponSlotsActiveWeaponAndStrengths)
{
    auto* unitTemplate = new AITemplateUnit();
    AITemplate& t = aiTemplate({unitTemplate, new AITemplateArmament()});
    world::PlayerControlObject* v = vehicle();
    // Inputs 15 and 16 lead to slots 1 and 2, so slot 0 stays empty, which the checks of the
    // active weapon depend on. Mounts with default arguments carry 90 rounds, as the known copy in
    // a later test shows; the gun carries 30, and 90 + 30 + 90 makes the 210 expected below.
    Weapon* cannon = mount(v, 15);
    Weapon* gun = mount(v, 16, 55, 1);
    Weapon* lost = mount(v, 20); // selects no slot
    // The strengths are set before attach because attaching already works out the unit's battle
    // strengths; there is no update before they are checked.
    weaponTemplates[0]->setStrength(0, 5);
    weaponTemplates[0]->setStrength(2, 1);
    weaponTemplates[1]->setStrength(0, 3);
    weaponTemplates[1]->setStrength(2, 9);
    weaponTemplates[2]->setStrength(1, 50);
    AIObject* ai = attach(t, 1, v);
    auto* armament = plugIn<AIObjectArmament>(ai, AIOArmament);
    auto* unit = plugIn<AIObjectUnit>(ai, AIOUnit);
    ASSERT_EQ(armament->getWeapons().size(), 8u);
    EXPECT_EQ(armament->getWeapon(1), cannon);
    EXPECT_EQ(armament->getWeapon(2), gun);
    for (Weapon* w : armament->getWeapons())
        EXPECT_NE(w, lost);
    // An index past either end of the eight slots answers null instead of reading outside the
    // list.
    EXPECT_EQ(armament->getWeapon(8), nullptr);
    EXPECT_EQ(armament->getWeapon(-1), nullptr);
    // Each entry is the largest among the slot weapons, not a sum: max(5, 3) = 5 and max(1, 9) =
    // 9. The 50 of the third weapon does not count, as that weapon has no slot.
    EXPECT_EQ(unit->m_battleStrengths, (std::vector<int>{5, 0, 9}));
    // The template's ammunition: both slot weapons and the lost one.
    EXPECT_EQ(unitTemplate->m_ammo, 210);

    // Slot 0 is empty: the first filled one answers.
    EXPECT_EQ(armament->getActiveWeapon(), 1);
    // The second argument is the side that asks; the object belongs to side 1.
    armament->setActiveWeapon(2, 2);
    EXPECT_EQ(armament->getActiveWeapon(), 1) << "another side chooses nothing";
    armament->setActiveWeapon(2, 1);
    EXPECT_EQ(armament->getActiveWeapon(), 2);
    armament->setActiveWeapon(9, 1);
    // Reads the field, since getActiveWeapon would pass over the empty slot 0 and answer 1. Slot 9
    // does not exist, so the choice falls back to 0 and does not stay at 2.
    EXPECT_EQ(armament->m_activeWeapon, 0);

    // An emptied or healing weapon adds no strength at the next update.
    static_cast<WeaponFireArm*>(gun)->fireArms()->getAmmo().assign(1, 0);
    // The gun's only magazine was just emptied, so with the cannon healing neither slot weapon has
    // anything left to add and all three strengths drop to 0.
    weaponTemplates[0]->setHealing(true);
    ai->update();
    EXPECT_EQ(unit->m_battleStrengths, (std::vector<int>{0, 0, 0}));

    // The last fired weapon.
    EXPECT_EQ(armament->getLastFiredWeapon(), nullptr);
    // A shot stores the game time, so the timer decides which one is latest. The cannon fires
    // after the gun in the order of calls but at time 3 against 4, and the gun stays the answer.
    timer.gameTime = 4.0f;
    static_cast<WeaponFireArm*>(gun)->fire();
    timer.gameTime = 3.0f;
    static_cast<WeaponFireArm*>(cannon)->fire();
    EXPECT_EQ(armament->getLastFiredWeapon(), gun);
    EXPECT_EQ(armament->getLastFiredWeapon(), gun) << "asked again";
    // The new shot raises the shared count of shots, which ends the validity of an answer
    // remembered from before.
    timer.gameTime = 5.0f;
    static_cast<WeaponFireArm*>(cannon)->fire();
    EXPECT_EQ(armament->getLastFiredWeapon(), cannon) << "a later shot";
    const std::vector<Weapon*> slots = armament->m_weapons;
    // No shot is fired here, so the count of shots stays the same. The answer must also notice
    // that the slots hold other weapons, or it would still name the cannon.
    std::replace(armament->m_weapons.begin(), armament->m_weapons.end(), cannon, static_cast<Weapon*>(nullptr));
    EXPECT_EQ(armament->getLastFiredWeapon(), gun) << "the weapons changed";
    armament->m_weapons = slots;
    EXPECT_EQ(armament->getLastFiredWeapon(), cannon);
    // The same again with a list of another length: the gun now sits in slot 0 of one, and a
    // comparison with the earlier eight slots must not run past the end.
    armament->m_weapons.assign({gun});
    EXPECT_EQ(armament->getLastFiredWeapon(), gun) << "fewer slots";
    armament->m_weapons = slots;
    EXPECT_EQ(armament->getLastFiredWeapon(), cannon) << "the slots back";

    // Rearming refills only for the object's side.
    weaponTemplates[1]->m_refillShots = 30;
    armament->rearm(1.0f, 2);
    EXPECT_EQ(gun->getAmmo(), 0);
    // The whole fraction, 1.0, of the template's 30 refill shots takes the emptied gun from 0 to
    // 30.
    armament->rearm(1.0f, 1);
    EXPECT_EQ(gun->getAmmo(), 30);

    // Without weapons a vehicle has no active weapon; other objects 0.
    AIObject* bare = attach(aiTemplate({new AITemplateArmament()}), 1, vehicle());
    // The -1 tells a vehicle with nothing to choose from apart from slot 0, which is a valid
    // answer.
    EXPECT_EQ(plugIn<AIObjectArmament>(bare, AIOArmament)->getActiveWeapon(), -1);
    AIObject* crate = attach(aiTemplate({new AITemplateArmament()}), 1, simple());
    EXPECT_EQ(plugIn<AIObjectArmament>(crate, AIOArmament)->getActiveWeapon(), 0);
}

// The side's own views read the plug-ins the AI object holds at the time.
TEST_F(PlugIns, RealViewsFollowThePlugInsSetOnTheObject)
{
    world::PlayerControlObject* v = vehicle();
    Weapon* cannon = mount(v, 15);
    AIObject* ai = attach(aiTemplate({new AITemplateMobile(), new AITemplateArmament()}), 1, v);
    Information* own = resolveInformation(static_cast<std::uint32_t>(ai->getInformation(1)));
    ASSERT_NE(own, nullptr);
    // Held by the interface that real and known views share, so the calls below are the ones any
    // reader of a record makes.
    auto* arms = static_cast<IPIArmament*>(own->getPlugIn(IPTArmament));
    auto* moves = static_cast<IPIMobile*>(own->getPlugIn(IPTMobile));
    ASSERT_NE(dynamic_cast<IPIArmamentReal*>(arms), nullptr);
    ASSERT_NE(dynamic_cast<IPIMobileReal*>(moves), nullptr);
    // The value before the plug-ins are exchanged; the last check expects it back unchanged.
    const float heard = moves->getSoundSphereRadius();
    EXPECT_EQ(arms->getWeapon(1), cannon);
    timer.gameTime = 2.0f;
    static_cast<WeaponFireArm*>(cannon)->fire();
    EXPECT_EQ(arms->getLastFiredWeapon(), cannon);

    // Both pointers are kept because the test puts the plug-ins back later, so taking one out of
    // its slot must not destroy it.
    AIObjectPlugIn* armament = ai->getPlugIn(AIOArmament);
    AIObjectPlugIn* mobile = ai->getPlugIn(AIOMobile);
    ai->setPlugIn(AIOArmament, nullptr);
    ai->setPlugIn(AIOMobile, nullptr);
    // The view object stays the same throughout and holds no plug-in of its own; with the slot
    // empty each question gets its neutral answer: null, -1, an empty list or 0.
    EXPECT_EQ(arms->getWeapon(1), nullptr);
    EXPECT_EQ(arms->getActiveWeapon(), -1);
    EXPECT_EQ(arms->getLastFiredWeapon(), nullptr);
    EXPECT_TRUE(arms->getWeapons().empty());
    EXPECT_EQ(moves->getSoundSphereRadius(), 0.0f);
    EXPECT_EQ(moves->getLastPassedPortal(), -1);

    // A plug-in of another kind in the slot counts as none.
    ai->setPlugIn(AIOArmament, mobile);
    // The view has to check the kind of what it finds in the slot; treating the mobile plug-in as
    // an armament would read the wrong object.
    EXPECT_EQ(arms->getWeapon(1), nullptr);
    ai->setPlugIn(AIOArmament, armament);
    ai->setPlugIn(AIOMobile, mobile);
    // There is no update between putting the plug-in back and asking, so the view must look at the
    // slot anew. The last shot is still known because its time is kept in the weapon.
    EXPECT_EQ(arms->getWeapon(1), cannon);
    EXPECT_EQ(arms->getLastFiredWeapon(), cannon);
    EXPECT_FLOAT_EQ(moves->getSoundSphereRadius(), heard);
}

TEST_F(PlugIns, KnownArmamentViewsRebuildAfterTheUpdateAndDeadHandlesGo)
{
    AITemplate& t = aiTemplate({new AITemplateUnit(), new AITemplateArmament()});
    world::PlayerControlObject* v = vehicle();
    mount(v, 15);
    AIObject* ai = attach(t, 1, v);
    auto* armament = plugIn<AIObjectArmament>(ai, AIOArmament);
    const auto otherSide = static_cast<std::uint32_t>(ai->getInformation(2));
    // The set holds record handles, not pointers to views, so a deleted record can be noticed at
    // the next update. The handle of the object's own side is in it as well.
    EXPECT_EQ(armament->m_knownViews, (std::set<std::uint32_t>{static_cast<std::uint32_t>(ai->getInformation(1)),
                                                              otherSide}));
    auto* known = static_cast<IPIArmamentKnown*>(resolveInformation(otherSide)->getPlugIn(IPTArmament));
    ASSERT_EQ(known->getWeapons().size(), 8u);
    Weapon* copy = known->getWeapon(1);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, armament->getWeapon(1)) << "a copy, not the live weapon";
    EXPECT_EQ(copy->getAmmo(), 90);
    // Slot 0 is empty in the copy too, so the known view passes on to the first filled slot like
    // the plug-in does.
    EXPECT_EQ(known->getActiveWeapon(), 1);
    EXPECT_EQ(known->getWeapon(8), nullptr);

    // A weapon added on the vehicle shows after the plug-in's update.
    mount(v, 14);
    // The vehicle already carries the new weapon, but another side must not learn of it before the
    // object's update.
    EXPECT_EQ(known->getWeapon(0), nullptr);
    ai->update();
    // The update only marks the view; the copies are made when someone next asks for the weapons.
    // The mark is read straight from the field, as asking would clear it.
    EXPECT_TRUE(known->m_dirty);
    EXPECT_NE(known->getWeapons()[0], nullptr);
    EXPECT_FALSE(known->m_dirty);
    // Slot 0, the default choice, is now filled in the copy and answers in place of slot 1.
    EXPECT_EQ(known->getActiveWeapon(), 0);

    ai->deleteInformation(2);
    // The deleted record's handle may stay in the set until this update, which drops handles that
    // lead nowhere.
    ai->update();
    EXPECT_EQ(armament->m_knownViews.count(otherSide), 0u);
}

TEST_F(PlugIns, SoundRadiusBlendsWithSpeed)
{
    auto* mobileTemplate = new AITemplateMobile();
    mobileTemplate->m_maxSpeed = 20.0f;
    // Smallest and largest radius. In between, the radius grows with speed over maximum speed: at
    // 10 of 20 it is 10 + 0.5 * 90 = 55, and at 30 the share is held at 1, giving 100.
    mobileTemplate->setSoundSphereRadius(10.0f, 100.0f);
    AITemplate& t = aiTemplate({mobileTemplate});
    world::IObject* o = withoutPhysics(simple());
    AIObject* ai = attach(t, 1, o);
    auto* mobile = plugIn<AIObjectMobile>(ai, AIOMobile);
    // Without a physics node the object stands still.
    EXPECT_EQ(mobile->getSpeed().length(), 0.0f);
    EXPECT_FLOAT_EQ(mobile->getSoundSphereRadius(), 10.0f);
    for (const auto& [speed, heard] : {std::pair{0.0f, 10.0f}, {10.0f, 55.0f}, {30.0f, 100.0f}}) {
        setSpeed(o, Vec3(0.0f, 0.0f, speed));
        EXPECT_FLOAT_EQ(mobile->getSoundSphereRadius(), heard) << speed;
    }
    EXPECT_EQ(mobile->getEngineHeat(), 0.0f);
    EXPECT_EQ(mobile->getSector(), nullptr);

    // With the default maximum speed 0 everything is heard at the maximum.
    AIObject* still = attach(aiTemplate({new AITemplateMobile()}), 1, simple());
    // This template is a fresh one, so the 100 is its own default. An object at rest would give 0
    // / 0 in the blend, so a maximum speed of 0 has to be handled before dividing.
    EXPECT_FLOAT_EQ(plugIn<AIObjectMobile>(still, AIOMobile)->getSoundSphereRadius(), 100.0f);
}

TEST_F(PlugIns, PortalEventsAndValidPositions)
{
    MapPaths paths;
    auto* mobileTemplate = new AITemplateMobile();
    // A vehicle number is what brings the object into path finding; the second object at the end
    // keeps the default and therefore never gets a valid position.
    mobileTemplate->m_vehicleNumber = 1;
    world::IObject* o = simple();
    o->setAbsolutePosition(Vec3(5, 0, 5));
    AIObject* ai = attach(aiTemplate({mobileTemplate}), 1, o);
    auto* mobile = plugIn<AIObjectMobile>(ai, AIOMobile);

    EXPECT_EQ(mobile->getLastPassedPortal(), -1);
    // The event is handed straight to the plug-in's callback, in place of a walk through a real
    // portal; 12 is the portal number it carries.
    world::PortalEvent in(world::PETEnteredSector, o, nullptr, 12);
    mobile->m_portalCallback->handleEvent(&in);
    EXPECT_EQ(mobile->getLastPassedPortal(), 12);
    // Neither entering nor leaving: portal 3 must not replace the 12 noted before.
    world::PortalEvent other(static_cast<world::PortalEventType>(5), o, nullptr, 3);
    mobile->m_portalCallback->handleEvent(&other);
    EXPECT_EQ(mobile->getLastPassedPortal(), 12);
    world::PortalEvent out(world::PETLeftSector, o, nullptr, 12);
    mobile->m_portalCallback->handleEvent(&out);
    EXPECT_EQ(mobile->getLastPassedPortal(), -1);

    Vec3 valid;
    // No change of position has been reported yet, so the plug-in must find the starting place by
    // itself.
    ASSERT_TRUE(mobile->getValidPosition(valid));
    EXPECT_EQ(valid.x, 5.0f);
    // A move to an invalid place keeps the last valid position.
    paths.valid = [](const Vec2& p) { return p.x < 50.0f; };
    // x = 80 fails the rule just set, which accepts only x below 50. The test reports the move
    // itself through positionChanged, and the position kept stays at x = 5.
    o->setAbsolutePosition(Vec3(80, 0, 5));
    mobile->positionChanged();
    ASSERT_TRUE(mobile->getValidPosition(valid));
    EXPECT_EQ(valid.x, 5.0f);
    o->setAbsolutePosition(Vec3(20, 0, 5));
    mobile->positionChanged();
    mobile->getValidPosition(valid);
    EXPECT_EQ(valid.x, 20.0f);

    // A vehicle path finding does not use never gets one.
    AIObject* boat = attach(aiTemplate({new AITemplateMobile()}), 1, simple());
    EXPECT_FALSE(plugIn<AIObjectMobile>(boat, AIOMobile)->getValidPosition(valid));
}

TEST_F(PlugIns, TheEngineSearchSkipsEffectsAndSoldiersAndTakesLastChildrenFirst)
{
    world::IObject* root = simple();
    world::IObject* effects = simple(world::CID_EffectBundleTemplate);
    world::IObject* hiddenEngine = simple(world::CID_EngineTemplate);
    world::IObject* soldier = simple(world::CID_QZSoldierTemplate);
    world::IObject* soldierEngine = simple(world::CID_EngineTemplate);
    world::IObject* first = simple(world::CID_EngineTemplate);
    world::IObject* part = simple();
    world::IObject* last = simple(world::CID_EngineTemplate);
    effects->addChild(hiddenEngine);
    soldier->addChild(soldierEngine);
    part->addChild(last);
    // The order of adding matters: the part comes last, so the engine below it is found before the
    // one hung directly on the root.
    root->addChild(effects);
    root->addChild(soldier);
    root->addChild(first);
    root->addChild(part);

    world::IObject* engine = nullptr;
    ASSERT_TRUE(getEngineFromChildsAndSiblings(root, engine));
    EXPECT_EQ(engine, last) << "the last child's subtree is searched first";
    // Each removal uncovers the next candidate. With the last one gone the search falls back to
    // the direct child, and after that only the engines below the effects and the soldier remain,
    // which must not count.
    part->removeChild(last);
    ASSERT_TRUE(getEngineFromChildsAndSiblings(root, engine));
    EXPECT_EQ(engine, first);
    root->removeChild(first);
    EXPECT_FALSE(getEngineFromChildsAndSiblings(root, engine));
    // A failed search clears the output. It still held the engine found before, so a caller could
    // otherwise go on with a part that has been removed.
    EXPECT_EQ(engine, nullptr);
    EXPECT_FALSE(getEngineFromChildsAndSiblings(nullptr, engine));
    // Takes the tree apart from the leaves up. Two of these engines were removed during the test
    // and have no parent any more, hence the check.
    for (world::IObject* o : {hiddenEngine, soldierEngine, last, first})
        if (o->m_parent)
            o->m_parent->removeChild(o);
    for (world::IObject* o : {effects, soldier, part})
        root->removeChild(o);
}

TEST_F(PlugIns, SubSpheresAlongTheLongerSide)
{
    AIObject* ai = attach(aiTemplate({new AITemplatePhysical()}), 1, simple());
    auto* physical = plugIn<AIObjectPhysical>(ai, AIOPhysical);
    struct Case {
        Vec3 min, max;
        std::vector<Pos2> centres;
        float answer;
    };
    // A box 2 wide and 7 long has a ratio of 3.5, cut down to 3 circles spaced 7 / (3 + 1) = 1.75
    // apart along the long side and centred across it. The second box lies along x and starts at
    // -1, so its first centre is at 0.75. The last has no width at all and falls back to one
    // circle instead of dividing by 0.
    const Case cases[] = {
        {{0, 0, 0}, {2, 1, 7}, {{1, 1.75f}, {1, 3.5f}, {1, 5.25f}}, 1.75f},
        {{-1, 0, 0}, {6, 1, 2}, {{0.75f, 1}, {2.5f, 1}, {4.25f, 1}}, 1.75f},
        // Less than twice as long: one circle of the box's radius.
        {{0, 0, 0}, {2, 2, 3}, {{1, 1.5f}}, std::sqrt(4.0f + 4.0f + 9.0f)},
        {{0, 0, 0}, {0, 1, 4}, {{0, 2}}, std::sqrt(1.0f + 16.0f)},
    };
    for (const Case& c : cases) {
        // Starts from a fresh box each time, so nothing of the previous case can stay behind.
        environment.geometry.box = LocalBoundingBox();
        environment.geometry.box.min = c.min;
        environment.geometry.box.max = c.max;
        std::vector<Pos2> centres;
        EXPECT_NEAR(physical->getSubSpheres2d(centres), c.answer, 1e-5f);
        // Asserted, because the loop below indexes both lists with the same counter.
        ASSERT_EQ(centres.size(), c.centres.size());
        for (std::size_t i = 0; i < centres.size(); ++i) {
            EXPECT_NEAR(centres[i].x, c.centres[i].x, 1e-5f);
            EXPECT_NEAR(centres[i].y, c.centres[i].y, 1e-5f);
        }
    }
    // A sliver of a box from a geometry file: the count is bounded, not
    // overflowed or sized by the ratio.
    for (const Vec3& max : {Vec3(1e-30f, 1, 7), Vec3(3.4e38f, 1, 1e-6f)}) {
        environment.geometry.box = LocalBoundingBox();
        environment.geometry.box.min = Vec3(0, 0, 0);
        environment.geometry.box.max = max;
        std::vector<Pos2> centres;
        const float spacing = physical->getSubSpheres2d(centres);
        // The ratio 7 / 1e-30 is far beyond any int, and 3.4e38 / 1e-6 overflows a float to
        // infinity, so the ratio must be limited before it becomes a count.
        EXPECT_EQ(centres.size(), 1024u);
        // 1024 circles leave 1025 gaps along the long side. The tolerance scales with that side,
        // because an absolute one would mean nothing at 3.4e38.
        EXPECT_NEAR(spacing, std::max(max.x, max.z) / 1025.0f, std::max(max.x, max.z) * 1e-6f);
    }
    // An object without a geometry (a soldier without its meshes) has no
    // radius: one circle of radius 0 at its origin.
    environment.withGeometry = false;
    std::vector<Pos2> centres;
    EXPECT_EQ(physical->getSmallestRadius(), 0.0f);
    EXPECT_EQ(physical->getSubSpheres2d(centres), 0.0f);
    ASSERT_EQ(centres.size(), 1u);
    EXPECT_EQ(centres[0].x, 0.0f);
    EXPECT_EQ(centres[0].y, 0.0f);
    EXPECT_EQ(physical->getSphereLocalOffset().length(), 0.0f);
}

TEST_F(PlugIns, PhysicsSleepsAndWakesForItsOwnSideOnly)
{
    world::IObject* o = withoutPhysics(simple());
    AIObject* ai = attach(aiTemplate({new AITemplatePhysical()}), 1, o);
    auto* physical = plugIn<AIObjectPhysical>(ai, AIOPhysical);
    // The asking side is the right one here; the refusal comes from there being nothing to put to
    // sleep.
    EXPECT_FALSE(physical->disablePhysics(1)) << "no physics node";
    EXPECT_FALSE(physical->hasPhysicsEnabled());
    Vec3 point(7, 7, 7);
    // Without a physics node the object counts as standing on land and the point is left as it
    // was, so a caller must not take the point for a contact.
    EXPECT_TRUE(physical->isTouchingLand(point));
    EXPECT_EQ(point.x, 7.0f);
    EXPECT_EQ(physical->getHealth(), 0.0f) << "no armour";

    // Setting a speed gives the object the physics node it lacked, which the following lines use
    // without asking.
    setSpeed(o, Vec3());
    o->m_physicsNode->setIsAwake();
    ASSERT_TRUE(physical->hasPhysicsEnabled());
    // Side 2 does not own the object, so the call fails and the node stays awake; the same call
    // for side 1 succeeds.
    EXPECT_FALSE(physical->disablePhysics(2));
    EXPECT_TRUE(physical->hasPhysicsEnabled());
    EXPECT_TRUE(physical->disablePhysics(1));
    EXPECT_EQ(o->m_physicsNode->getSleepiness(), -1);
    EXPECT_FALSE(physical->hasPhysicsEnabled());
    // Deleting the AI object wakes its object again.
    o->setComponent(IID_IAIObject, nullptr);
    // The AI object is gone with its component, so ai and physical must not be used from here on.
    // Without this waking, the world object would sleep on with no plug-in left to wake it.
    EXPECT_FALSE(o->m_physicsNode->isSleeping());
}

TEST_F(PlugIns, CameraLimitsWithPiAsAFloat)
{
    auto* control = new AITemplateControlInfo();
    // x limits the yaw in radians. Straight to the right is about 1.57 and inside the limit of 2,
    // while the direction behind and slightly right is about 3.04 and outside.
    control->m_cameraRelativeMinRotation.x = -2.0f;
    control->m_cameraRelativeMaxRotation.x = 2.0f;
    AIObject* ai = attach(aiTemplate({control}), 1, simple());
    auto* info = plugIn<AIObjectControlInfo>(ai, AIOControlInfo);
    // The identity camera base: right x, up y, forward z.
    EXPECT_TRUE(info->validateCameraDirection(Vec3(0, 0, 1)));
    EXPECT_TRUE(info->validateCameraDirection(Vec3(1, 0, 0))) << "yaw pi/2";
    Vec3 behindRight(0.1f, 0.0f, -1.0f);
    behindRight.normalize();
    EXPECT_FALSE(info->validateCameraDirection(behindRight)) << "yaw near pi";
    EXPECT_FALSE(info->validateCameraDirectionYaw(behindRight));
    EXPECT_TRUE(info->validateCameraDirectionPitch(Vec3(0, 1, 0))) << "pitch is free";
    // The position is turned into a direction from the camera base, here the origin, so (3, 0, 0)
    // is the same yaw of pi/2 as before. At the base itself there is no direction, and the answer
    // is no.
    EXPECT_TRUE(info->validateCameraDirectionByPos(Vec3(3, 0, 0)));
    EXPECT_FALSE(info->validateCameraDirectionByPos(Vec3(0, 0, 0))) << "no direction at the camera base";

    // Limited pitch: -0.5 to 0.5 of the negated sine.
    control->m_cameraRelativeMinRotation.y = -0.5f;
    // The limits are changed on the template after the plug-in was made and count at once, so the
    // plug-in must read them there at each question.
    control->m_cameraRelativeMaxRotation.y = 0.5f;
    // Straight up has a sine of 1, negated -1, which is below -0.5. The slight rise that follows
    // has a sine of about 0.30 and stays inside.
    EXPECT_FALSE(info->validateCameraDirection(Vec3(0, 1, 0)));
    Vec3 slightlyUp(0, 0.3f, 0.95f);
    slightlyUp.normalize();
    EXPECT_TRUE(info->validateCameraDirection(slightlyUp));

    // Starts with values that cannot be the answer, so the zeros below prove that the call wrote
    // them.
    Vec3 rotation(9, 9, 9);
    info->getCameraRelativeRotation(rotation);
    EXPECT_NEAR(rotation.x, 0.0f, 1e-6f) << "no camera: the object's own forward";
    EXPECT_NEAR(rotation.y, 0.0f, 1e-6f);
    Vec3 pos;
    info->getCameraBasePos(pos);
    EXPECT_EQ(pos.x, 0.0f);
}

TEST_F(PlugIns, UnitAnswersInsideAndOutsideAVehicle)
{
    auto* unitTemplate = new AITemplateUnit();
    unitTemplate->setStrategicStrength(0, 4);
    unitTemplate->setStrategicStrength(1, 6);
    AIObject* crate = attach(aiTemplate({unitTemplate}), 1, simple());
    auto* loose = plugIn<AIObjectUnit>(crate, AIOUnit);
    // A crate is neither vehicle nor soldier, so the questions about occupiers and teams get
    // neutral answers, while the strategic strengths still come from the template.
    EXPECT_FALSE(loose->isOccupied());
    EXPECT_EQ(loose->getTeamLock(), 0);
    EXPECT_EQ(loose->getOccupier(), nullptr);
    EXPECT_EQ(loose->getOccupiedObject(), nullptr);
    EXPECT_FLOAT_EQ(loose->getEntryRadius(), 3.0f);
    EXPECT_EQ(loose->m_strategicStrengths, (std::vector<int>{4, 6}));

    world::PlayerControlObject* v = vehicle();
    // Differs from the AI object's side 1 on purpose: the team lock is the vehicle's own team.
    v->setTeam(2);
    AIObject* ai = attach(aiTemplate({new AITemplateUnit()}), 1, v);
    auto* unit = plugIn<AIObjectUnit>(ai, AIOUnit);
    EXPECT_EQ(unit->getTeamLock(), 2);
    EXPECT_FALSE(unit->isOccupied());
    // The answers are asked anew of the vehicle, and of whatever world
    // object the AI object holds next.
    v->setTeam(5);
    EXPECT_EQ(unit->getTeamLock(), 5);
    world::PlayerControlObject* other = vehicle();
    other->setTeam(3);
    world::IObject* box = simple();
    // The box stands between vehicles so that an answer remembered from the previous vehicle would
    // show, and both vehicles return later to catch one tied to the first visit. The list ends
    // with the vehicle the AI object started with.
    const struct {
        world::IObject* object;
        int team;
    } holds[] = {{other, 3}, {box, 0}, {v, 5}, {other, 3}, {v, 5}};
    for (const auto& held : holds) {
        ai->setObject(held.object);
        EXPECT_EQ(unit->getTeamLock(), held.team);
        EXPECT_FALSE(unit->isOccupied());
    }

    // A side change means no player of the new side left it.
    unit->setPlayerExitedTime(12.0f);
    ai->setSide(2);
    EXPECT_EQ(unit->getPlayerExitedTime(), -1000.0f);

    KitTemplate kit(vorn::qz::KTAT);
    // Three strengths against the kit's six: those given are copied, and the kit's remaining
    // entries keep their 0.
    unit->m_battleStrengths = {3, 1, 4};
    kit.initFromObject(ai);
    EXPECT_TRUE(kit.m_initialised);
    EXPECT_EQ(kit.m_battleStrengths[0], 3);
    EXPECT_EQ(kit.m_battleStrengths[2], 4);
    EXPECT_EQ(kit.m_battleStrengths[3], 0);
}

TEST_F(PlugIns, TheArmamentTemplateMeasuresEachUnmeasuredWeaponsProjectile)
{
    knowledgetest::TemplateRegistry registry;
    ShellTemplate* shell = registry.shell("aiTankShell");
    // A fraction is needed to show that the radius is cut down to 2 and not rounded to 3.
    shell->setRadius(2.7f);
    environment.geometry.box = LocalBoundingBox();
    environment.geometry.box.min = Vec3(0, 0, 0);
    // The drag takes the extents in x and y only: 0.2 * 3 * 2 = 1.2. The 5 along z must not enter.
    environment.geometry.box.max = Vec3(3, 2, 5);
    world::FireArmsTemplate* cannon = weapons.gunTemplate();
    cannon->projectileTemplate = "aiTankShell";
    world::PlayerControlObject* v = vehicle();
    weaponTemplates.push_back(std::make_unique<WeaponTemplate>());
    WeaponTemplate& t = *weaponTemplates.back();
    // The activation input gives the weapon a slot.
    t.m_weaponActivate = vorn::mox2::io::PIMenuSelect1;
    ProbeFireArms* gun = weapons.gun(cannon);
    Weapon* w = t.createWeapon(true, gun);
    gun->setComponent(IID_IWeapon, w);
    // The weapon starts with a count of 1, which this gives back. The gun must have taken its own
    // reference first, since the last release deletes the weapon.
    w->release();
    // The weapon has to be on the vehicle before attach, because the armament template measures
    // the weapons it finds at that moment.
    v->addWeapon(gun);
    auto* armamentTemplate = new AITemplateArmament();
    attach(aiTemplate({armamentTemplate}), 1, v);
    EXPECT_TRUE(armamentTemplate->m_initialised);
    EXPECT_EQ(t.m_projectileRadius, 2.0f) << "the radius as a whole number";
    EXPECT_FLOAT_EQ(t.m_drag, 0.2f * 3.0f * 2.0f) << "the node's drag over the box's x by y extent";
}

// A weapon's own set-up initialises its template first in the running game,
// with its drag: the armament template still takes the projectile's radius,
// and leaves the drag as the weapon measured it.
TEST_F(PlugIns, TheArmamentTemplateTakesTheRadiusOfAWeaponInitialisedFirst)
{
    knowledgetest::TemplateRegistry registry;
    ShellTemplate* shell = registry.shell("aiTankShell");
    shell->setRadius(8.0f);
    world::FireArmsTemplate* cannon = weapons.gunTemplate();
    cannon->projectileTemplate = "aiTankShell";
    world::PlayerControlObject* v = vehicle();
    weaponTemplates.push_back(std::make_unique<WeaponTemplate>());
    WeaponTemplate& t = *weaponTemplates.back();
    // Sets the template up ahead of the armament template, with drag 0.5 as the value to watch.
    // True means that this call was the one that stored the measurements.
    ASSERT_TRUE(t.init(0.5f, 1.0f, 400.0f, -1, 1, 20));
    ProbeFireArms* gun = weapons.gun(cannon);
    Weapon* w = t.createWeapon(true, gun);
    gun->setComponent(IID_IWeapon, w);
    w->release();
    v->addWeapon(gun);
    attach(aiTemplate({new AITemplateArmament()}), 1, v);
    // Being initialised already must not stop the armament template here: the radius is not among
    // the values that init takes.
    EXPECT_EQ(t.m_projectileRadius, 8.0f);
    EXPECT_FLOAT_EQ(t.m_drag, 0.5f) << "the weapon's own measure";
}

namespace {

// Soldiers of side 1 in a world whose object manager finds the kit a test
// puts down; their AI objects have unit and armament plug-ins.
class SoldierPlugIns : public PlugIns {
protected:
    SoldierPlugIns()
    {
        // The object manager is a global shared with other tests, so the previous one is
        // remembered for the destructor.
        previousManager = world::objectManager;
        world::objectManager = grid;
        soldierTemplate->setInventorySize(5);
        unitTemplate->setStrategicStrength(0, 4);
        unitTemplate->setStrategicStrength(1, 6);
        worldTemplates.push_back(soldierTemplate);
        worldTemplates.push_back(kitTemplate);
    }
    ~SoldierPlugIns() override
    {
        for (world::IObject* o : soldiers) {
            // A soldier may still sit in a vehicle; it has to leave the tree before the fixture
            // gives up its reference.
            if (o->m_parent)
                o->m_parent->removeChild(o);
            // The items in hand are the weapons' to release.
            while (world::IObject* item = o->getChild())
                o->removeChild(item);
            o->release();
        }
        for (world::IObject* o : kits)
            o->release();
        // The global is set back before the grid is released, so that it does not point at an
        // object that may be gone.
        world::objectManager = previousManager;
        grid->release();
    }

    world::QZSoldier* soldier()
    {
        // The fixture holds the reference from creation and releases it in the destructor; tests
        // must not release the soldier themselves.
        soldiers.push_back(new world::QZSoldier(soldierTemplate));
        return soldiers.back();
    }
    world::IObject* kit()
    {
        kits.push_back(kitTemplate->createObject());
        return kits.back();
    }
    AIObject* attachSoldier(world::QZSoldier* s) { return attach(soldierAI, 1, s); }

    KitGrid* grid = new KitGrid();
    world::IObjectManager* previousManager = nullptr;
    KitTemplateManager kitTemplates;
    world::QZSoldierTemplate* soldierTemplate = new world::QZSoldierTemplate();
    world::KitTemplate* kitTemplate = new world::KitTemplate();
    AITemplateUnit* unitTemplate = new AITemplateUnit();
    // Members are initialised in the order of declaration, and this one passes on unitTemplate,
    // which must therefore stay above it.
    AITemplate& soldierAI = aiTemplate({unitTemplate, new AITemplateArmament()});
    std::vector<world::QZSoldier*> soldiers;
    std::vector<world::IObject*> kits;
};

} // namespace

// The soldier's active item, slots counted from 1, is the weapon slot
// after it; no item active, or the empty hand of index 0, is none.
TEST_F(SoldierPlugIns, ASoldiersActiveWeaponIsItsActiveItemLessOne)
{
    world::QZSoldier* s = soldier();
    ASSERT_TRUE(s->addItem(weapons.handGun(), 1));
    ASSERT_TRUE(s->addItem(weapons.handGun(), 3));
    AIObject* ai = attachSoldier(s);
    auto* arms = plugIn<AIObjectArmament>(ai, AIOArmament);
    ASSERT_NE(arms, nullptr);
    // The soldier carries two items but none is active yet, so there is no weapon slot to name.
    EXPECT_EQ(arms->getActiveWeapon(), -1);

    // Item 3 gives slot 2 and item 1 gives slot 0. Item 3 comes again after the empty hand, to
    // show that the -1 does not stick.
    const struct {
        int item, index, slot;
    } cases[] = {{3, 3, 2}, {1, 1, 0}, {0, 0, -1}, {3, 3, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        s->enableItemForceNetworkSlot(c.item);
        ASSERT_EQ(s->getActiveItemIndex(), c.index);
        EXPECT_EQ(arms->getActiveWeapon(), c.slot);
    }
    // The slot a vehicle would take is not the soldier's.
    arms->setActiveWeapon(4, 1);
    // The side is the right one, so this is not the refusal another side gets: for a soldier the
    // chosen slot does not count, and the active item 3 still gives 2.
    EXPECT_EQ(arms->getActiveWeapon(), 2);

    // The answer follows the world object the AI object holds.
    ai->setObject(simple());
    EXPECT_EQ(arms->getActiveWeapon(), 0) << "neither vehicle nor soldier";
    // Back on the same soldier the answer returns without a new item being enabled, as the active
    // item belongs to the soldier and not to the plug-in.
    ai->setObject(s);
    EXPECT_EQ(arms->getActiveWeapon(), 2);
}

// A soldier's strategic strengths come from the AI kit template named like
// its kit's template, else the unit template's; without a kit object of the
// simple kind they stay as they are.
TEST_F(SoldierPlugIns, ASoldiersStrategicStrengthsFollowItsKit)
{
    kitTemplates.create("medic", vorn::qz::KTEngineer);
    kitTemplates.getTemplate("medic")->setStrategicStrength(0, 7);
    kitTemplates.getTemplate("medic")->setStrategicStrength(1, 9);
    auto* bare = new world::Object(); // no template: not a simple object
    bare->init();
    // Joins the fixture's kits so that it is released after the soldiers, one of which carries it.
    kits.push_back(bare);

    enum Kit { None, Unnamed, Named, OtherKind };
    // The zeros stand for strengths that were never set. They differ from the unit template's 4
    // and 6, so a fallback applied in the wrong case would show.
    const struct {
        const char* name;
        Kit kit;
        std::vector<int> strengths;
    } cases[] = {
        {"no kit", None, {0, 0}},
        {"kit without an AI kit template", Unnamed, {4, 6}},
        {"kit with one", Named, {7, 9}},
        {"kit of another kind", OtherKind, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The name sits on the one world template that all kits share, so it must be set before
        // the plug-in is attached and looks it up. No AI kit template is called rifleman, which
        // leads to the fallback.
        kitTemplate->setName(c.kit == Named ? "medic" : "rifleman");
        world::QZSoldier* s = soldier();
        world::IObject* k = c.kit == OtherKind ? bare : c.kit == None ? nullptr : kit();
        // The pickup finds its kit through the object manager, which is this grid; null makes it
        // find nothing.
        grid->kit = k;
        if (k) {
            ASSERT_TRUE(s->pickupKitObject(k));
        }
        auto* unit = plugIn<AIObjectUnit>(attachSoldier(s), AIOUnit);
        EXPECT_EQ(unit->m_strategicStrengths, c.strengths);
    }
}

// A soldier names the first player-controlled object above it, seated or
// not; on foot, none. The vehicle names the soldier as its occupier.
TEST_F(SoldierPlugIns, ASoldierNamesTheVehicleItSitsIn)
{
    auto* seatTemplate = new world::SeatObjectTemplate();
    worldTemplates.push_back(seatTemplate);
    for (bool seated : {false, true}) {
        SCOPED_TRACE(seated);
        world::QZSoldier* s = soldier();
        AIObject* soldierAIObject = attachSoldier(s);
        auto* unit = plugIn<AIObjectUnit>(soldierAIObject, AIOUnit);
        EXPECT_EQ(unit->getOccupiedObject(), nullptr);

        world::PlayerControlObject* v = vehicle();
        if (seated)
            v->addChild(new world::SeatObject(seatTemplate)); // the tree takes the reference
        AIObject* vehicleAI = attach(aiTemplate({new AITemplateUnit()}), 1, v);
        worldtest::FakePlayer driver("driver", 7, 1);
        // The player steers the soldier, and entering moves that soldier into the vehicle's tree.
        driver.vehicle = s;
        v->enter(&driver, false);
        ASSERT_TRUE(v->isOccupied());
        // Asserted, since the checks and the removal below go through the parent.
        ASSERT_NE(s->m_parent, nullptr);
        // With a seat the soldier hangs below the seat and not directly below the vehicle, so
        // finding the vehicle takes a climb past the first parent.
        EXPECT_EQ(seated, s->m_parent != v);

        EXPECT_EQ(unit->getOccupiedObject(), vehicleAI);
        EXPECT_EQ(plugIn<AIObjectUnit>(vehicleAI, AIOUnit)->getOccupier(), soldierAIObject);
        // Only soldiers sit in something.
        EXPECT_EQ(plugIn<AIObjectUnit>(vehicleAI, AIOUnit)->getOccupiedObject(), nullptr);
        // Leaves the tree again at the end of each pass, so the vehicle and the soldier can be
        // released separately.
        s->m_parent->removeChild(s);
    }
}
