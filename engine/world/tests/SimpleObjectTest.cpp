/*
 * Builds simple objects from templates and checks what the template gives them: physics, armour,
 * collision answers, damage, death, AI and networking. Fakes take the place of armour,
 * level-of-detail drawing, AI and networkables and write what they are asked to do into shared
 * records such as calls, so tests clear a record before the step they look at. Settings that
 * decide which components an object gets have to be on the template before build. Armour messages
 * are sent through the fake armour, since the object checks who sent them. The last test walks a
 * plain object tree with a free search function.
 */
#include <cmath>
#include <limits>
#include <sstream>

#include "CameraFakes.h"
#include "ObjectKindFakes.h"
#include "engine/world/faces/ILodObject.h"

namespace kindtest {
namespace {


class SimpleObjectTest : public ObjectKindTest {};

TEST_F(SimpleObjectTest, PhysicsFlagsChooseTheNodeAndResponseKinds)
{
    // The mobile flag decides between a static and a moving node, and the point flag the kind of
    // moving node. The response looks at the point flag first: an object with point but no mobile
    // physics has a static node and yet a point response.
    struct Case {
        bool mobile, point;
        bool rigidNode, pointNode;
        std::uint32_t response; // 0: none while no rigid response class is registered
    } cases[] = {
        {false, false, false, false, CID_StaticResponsePhysics},
        {true, false, true, false, 0},
        {true, true, false, true, CID_PointResponsePhysics},
        {false, true, false, false, CID_PointResponsePhysics},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        auto* t = makeTemplate<SimpleObjectTemplate>("body" + std::to_string(n++));
        t->setHasMobilePhysics(c.mobile);
        t->setHasPointPhysics(c.point);
        t->setMass(7.0f);
        t->setCollisionGroup(0x30);
        SimpleObject* o = build(t);
        ASSERT_NE(o->m_physicsNode, nullptr);
        EXPECT_EQ(dynamic_cast<PhysicsNode*>(o->m_physicsNode) != nullptr, c.rigidNode);
        EXPECT_EQ(dynamic_cast<PointPhysicsNode*>(o->m_physicsNode) != nullptr, c.pointNode);
        EXPECT_EQ(dynamic_cast<StaticPhysicsNode*>(o->m_physicsNode) != nullptr, !c.mobile);
        EXPECT_EQ((o->m_flags & OF_DYNAMIC) != 0, c.mobile);
        // The mass of 7 reaches the moving nodes; a static node reports 1e12 in spite of the
        // template's value.
        EXPECT_FLOAT_EQ(o->m_physicsNode->getMass(), c.mobile ? 7.0f : 1e12f);
        EXPECT_EQ(o->m_physicsNode->getCompositeObject(), o);
        if (c.response == 0) {
            EXPECT_EQ(o->m_responsePhysics, nullptr);
        } else {
            ASSERT_NE(o->m_responsePhysics, nullptr);
            EXPECT_EQ(o->m_responsePhysics->getClassID(), c.response);
            EXPECT_EQ(o->m_responsePhysics->getObject(), o);
            EXPECT_EQ(o->m_responsePhysics->getCollisionGroups(), 0x30u);
        }
    }
}

TEST_F(SimpleObjectTest, DefaultTemplateBuildsAPlainStaticObject)
{
    auto* t = makeTemplate<SimpleObjectTemplate>("wall");
    SimpleObject* o = build(t);
    EXPECT_EQ(o->m_flags & (OF_HAS_COLLISION | OF_DYNAMIC_SHADOW | OF_HAS_UPDATE), 0u);
    EXPECT_EQ(armorOf(o), nullptr);
    EXPECT_EQ(o->queryComponent(IID_IDecalEmitter, IID_IDecalEmitter), nullptr);
    EXPECT_EQ(o->m_geometry, nullptr);
    EXPECT_EQ(o->m_material, -1);
    EXPECT_FALSE(o->m_destroyedState);
    EXPECT_FLOAT_EQ(o->m_timeLeftAfterDeath, 10.0f);

    auto* rich = makeTemplate<SimpleObjectTemplate>("crate");
    rich->setHasCollisionPhysics(true);
    rich->setHasDynamicShadow(true);
    rich->setHasDecalEmitter(true);
    rich->setPhysicsFrequency(3);
    rich->setMaterial(12);
    SimpleObject* c = build(rich);
    EXPECT_EQ(c->m_flags & (OF_HAS_COLLISION | OF_DYNAMIC_SHADOW), OF_HAS_COLLISION | OF_DYNAMIC_SHADOW);
    EXPECT_NE(c->queryComponent(IID_IDecalEmitter, IID_IDecalEmitter), nullptr);
    EXPECT_TRUE(c->m_hasDecalEmitter);
    EXPECT_EQ(c->getUpdateFrequency(), 3);
    EXPECT_EQ(c->m_material, 12);
}

TEST_F(SimpleObjectTest, DestructionTakesTheBodyOutOfThePhysics)
{
    auto* t = makeTemplate<SimpleObjectTemplate>("barrel");
    t->setHasMobilePhysics(true);
    t->setHasPointPhysics(true);
    SimpleObject* o = build(t);
    IPhysicsNode* node = o->m_physicsNode;
    // Held so that the node outlives its removal from the object and its count can be read at the
    // end.
    node->addRef();
    t->removeResponsePhysicsComponent(o);
    t->removePhysicsNodeComponent(o);
    EXPECT_EQ(o->m_physicsNode, nullptr);
    EXPECT_EQ(o->m_responsePhysics, nullptr);
    // Only the test's reference is left.
    EXPECT_EQ(node->release(), 0);
}

TEST_F(SimpleObjectTest, TemplatePropertiesKeepTheirCouplings)
{
    auto* t = makeTemplate<SimpleObjectTemplate>("t");
    // Hit points are stored as whole, non-negative counts: 9.2 is rounded up to 10, a negative
    // value or NaN becomes 0, and values too large stop at the top of the 32-bit unsigned range. A
    // float cannot hold 4294967295, so that literal is really 4294967296 and the exact comparison
    // works on the rounded value.
    struct HitPoints {
        float set;
        float read;
    } hitPoints[] = {{9.2f, 10.0f}, {10.0f, 10.0f}, {0.0f, 0.0f}, {-1.0f, 0.0f}, {-0.5f, 0.0f},
                     {std::numeric_limits<float>::quiet_NaN(), 0.0f}, {1e20f, 4294967295.0f},
                     {std::numeric_limits<float>::infinity(), 4294967295.0f}};
    for (const HitPoints& h : hitPoints) {
        t->setHitPoints(h.set);
        t->setMaxHitPoints(h.set);
        EXPECT_EQ(t->getHitPoints(), h.read) << h.set;
        EXPECT_EQ(t->getMaxHitPoints(), h.read) << h.set;
    }

    // None of the four values survives this sequence: 3 reads back as 10, 1 as 8, false as true
    // and 4 as 0. With 10 s to live and a fade from second 8, the last 2 s fade, which the
    // count-down tests below rely on.
    t->setTimeToLiveAfterDeath(3.0f);
    t->setTimeToStartFadeAfterDeath(1.0f);
    t->setFadeAtTimeToLiveAfterDeath(false);
    t->setSinkInToLandAfterDeathSpeed(4.0f);
    EXPECT_FLOAT_EQ(t->getTimeToLiveAfterDeath(), 10.0f);
    EXPECT_FLOAT_EQ(t->getTimeToStartFadeAfterDeath(), 8.0f);
    EXPECT_TRUE(t->getFadeAtTimeToLiveAfterDeath());
    EXPECT_FLOAT_EQ(t->getSinkInToLandAfterDeathSpeed(), 0.0f);

    t->setFadeAtTimeToLiveAfterDeath(false);
    // Setting a fade start turns the fade flag back on after it was cleared.
    t->setTimeToStartFadeAfterDeath(5.0f);
    EXPECT_TRUE(t->getFadeAtTimeToLiveAfterDeath());

    // The coupling works one way: switching reset on also switches repair on, while switching
    // reset off leaves repair as it is.
    t->setResetWhenRemoved(false);
    EXPECT_FALSE(t->getCanBeRepairedAndDestroyed());
    t->setResetWhenRemoved(true);
    EXPECT_TRUE(t->getCanBeRepairedAndDestroyed());
    t->setResetWhenRemoved(false);
    EXPECT_TRUE(t->getCanBeRepairedAndDestroyed());
}

TEST_F(SimpleObjectTest, GripFlagsHaveTheirScriptTexts)
{
    // 36 is 4 + 32 and has a text of its own. Combinations without one, such as 3 and 255, do not
    // list their parts: both contain bit 1 and come out as contact grip.
    const std::pair<unsigned, const char*> texts[] = {
        {0, "c_PGFNoGrip"},           {1, "c_PGFContactGrip"},         {2, "c_PGFRollGrip"},
        {4, "c_PGFEngineGrip"},       {8, "c_PGFRollGripWhenOccupied"}, {32, "c_PGFDummyGrip"},
        {36, "c_PGFEngineDummyGrip"}, {128, "c_PGFStaticFriction"},    {3, "c_PGFContactGrip"},
        {255, "c_PGFContactGrip"},
    };
    for (const auto& [value, text] : texts) {
        std::ostringstream out;
        out << static_cast<PhysicsGripFlags>(value);
        EXPECT_EQ(out.str(), text) << value;
    }
}

TEST_F(SimpleObjectTest, ArmourGetsTheTemplatesSettingsAndEffectsOnce)
{
    auto* smoke = makeTemplate<SimpleObjectTemplate>("smoke");
    auto* t = makeTemplate<SimpleObjectTemplate>("tank");
    t->setHasArmor(true);
    t->setHitPoints(40.0f);
    t->setMaxHitPoints(50.0f);
    t->setExplosionMaterial(77);
    t->setDeepWaterLevel(-3.0f);
    t->addArmorEffect(20, "smoke", Vec3(0, 1, 0));
    t->addArmorEffect(10, "smoke", Vec3(0, 2, 0));
    t->addArmorEffect(5, "NONE", Vec3());
    t->addArmorEffect(3, "missing", Vec3());

    SimpleObject* o = build(t);
    FakeArmor* armor = armorOf(o);
    ASSERT_NE(armor, nullptr);
    EXPECT_EQ(armor->object, o);
    EXPECT_FLOAT_EQ(armor->hitPoints, 40.0f);
    EXPECT_FLOAT_EQ(armor->maxHitPoints, 50.0f);
    EXPECT_EQ(armor->settings.explosionMaterial, 77);
    EXPECT_FLOAT_EQ(armor->settings.deepWaterLevel, -3.0f);
    EXPECT_NE(o->m_flags & OF_HAS_UPDATE, 0u);

    const DamageEffectMap& effects = t->getDamageEffects();
    EXPECT_EQ(armors.lastEffects, &effects);
    ASSERT_EQ(effects.size(), 3u); // "missing" adds nothing, "NONE" an empty level
    EXPECT_TRUE(effects.at(5).templates.empty());
    ASSERT_EQ(effects.at(20).templates.size(), 1u);
    EXPECT_EQ(effects.at(20).templates[0], smoke);
    expectVec(effects.at(10).positions[0], Vec3(0, 2, 0));

    // An effect added after the first armour never reaches the map.
    t->addArmorEffect(1, "smoke", Vec3());
    build(t);
    EXPECT_EQ(effects.size(), 3u);
    EXPECT_EQ(t->getArmorEffects().size(), 5u);

    // Unlike addArmorEffect, this writes straight into the finished map: level 20 goes from one
    // template to two. The word none, in lower case here, adds nothing.
    t->addEffect("smoke", Vec3(0, 3, 0), 20);
    EXPECT_EQ(effects.at(20).templates.size(), 2u);
    t->addEffect("none", Vec3(), 20);
    EXPECT_EQ(effects.at(20).templates.size(), 2u);
}

TEST_F(SimpleObjectTest, HitPointsOfTheTemplateReachTheArmourAsCounts)
{
    auto* t = makeTemplate<SimpleObjectTemplate>("jeep");
    t->setHasArmor(true);
    t->setHitPoints(-5.0f);
    t->setMaxHitPoints(9.2f);
    FakeArmor* armor = armorOf(build(t));
    EXPECT_FLOAT_EQ(armor->hitPoints, 0.0f);
    EXPECT_FLOAT_EQ(armor->maxHitPoints, 10.0f);
}

class CollisionTest : public SimpleObjectTest {
protected:
    SimpleObject* armoured(const std::string& name)
    {
        auto* t = makeTemplate<SimpleObjectTemplate>(name + "T");
        t->setHasArmor(true);
        return build(t, name);
    }
    SimpleObject* plain(const std::string& name, std::uint32_t cls = 0)
    {
        // Class 0 means no special class. The collision code tells objects apart by the class
        // their template answers to, so an ordinary SimpleObject can pose as a projectile,
        // obstacle or wire link.
        auto* t = new ClassedSimpleTemplate(cls ? cls : CID_SimpleObjectTemplate);
        t->setName(name + "T");
        // The named template is kept by the registry, so the reference from new can go before
        // build uses t.
        t->release();
        return build(t, name);
    }
    const Vec3 v{1, 0, 0};
};

TEST_F(CollisionTest, MaterialNinetyNineDestroysAndThirtySevenIsIgnored)
{
    SimpleObject* wall = plain("wall");
    SimpleObject* rock = plain("rock");
    // The fifth argument is the object's own material and the sixth the other's. Material 99 on
    // the other side gives the wall damage although it has no armour.
    EXPECT_TRUE(wall->handleCollision(rock, v, v, v, 1, 99));
    EXPECT_EQ(calls, (std::vector<std::string>{"giveDamage wall 1"}));

    calls.clear();
    SimpleObject* tank = armoured("tank");
    EXPECT_TRUE(tank->handleCollision(rock, v, v, v, 37, 1));
    // 37 is tried on both sides; either one ends the handling before the armour hears of the
    // contact, yet the answer is still true.
    EXPECT_TRUE(tank->handleCollision(rock, v, v, v, 1, 37));
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(armorOf(tank)->colObjects.empty());

    game.gameServer = false;
    // The same contact that gave damage above does nothing once the game is not the server.
    EXPECT_TRUE(wall->handleCollision(rock, v, v, v, 1, 99));
    EXPECT_TRUE(calls.empty());
}

TEST_F(CollisionTest, ArmouredObjectsReportEachContactOnceWithTheOtherFirst)
{
    SimpleObject* tank = armoured("tank");
    SimpleObject* rock = plain("rock");
    tank->setAbsolutePosition(Vec3(0, 4, 0));
    FakeArmor* armor = armorOf(tank);
    EXPECT_TRUE(tank->handleCollision(rock, v, v, v, 5, 6));
    // The repeated contact reaches the armour again but is not reported a second time. The report
    // names the other object first and puts its material first, so 5 and 6 come out as 6/5.
    EXPECT_TRUE(tank->handleCollision(rock, v, v, v, 5, 6));
    EXPECT_EQ(calls, (std::vector<std::string>{"armor.collision", "collision rock>tank 6/5", "armor.collision"}));
    EXPECT_EQ(armor->lastHitMaterial, 6);
    EXPECT_FLOAT_EQ(armor->lastHeight, 4.0f);
    EXPECT_FALSE(tank->m_deathSeen);
    // The contact itself notices the destroyed armour and marks the death, without waiting for an
    // update.
    armor->destroyed = true;
    tank->handleCollision(rock, v, v, v, 5, 6);
    EXPECT_TRUE(tank->m_deathSeen);
}

TEST_F(CollisionTest, ProjectilesAreReportedAsProjectiles)
{
    SimpleObject* rock = plain("rock");
    // Here the reporting object comes first, shell>rock 5/6, the reverse of an armoured object's
    // report.
    SimpleObject* shell = plain("shell", CID_ProjectileTemplate);
    // Without armour a projectile reports every contact.
    EXPECT_TRUE(shell->handleCollision(rock, v, v, v, 5, 6));
    EXPECT_TRUE(shell->handleCollision(rock, v, v, v, 5, 6));
    EXPECT_EQ(calls, (std::vector<std::string>{"projectile shell>rock 5/6", "projectile shell>rock 5/6"}));

    // Another object's projectile or wire link is left to it.
    calls.clear();
    SimpleObject* tank = armoured("tank");
    SimpleObject* wire = plain("wire", CID_WireLinkTemplate);
    EXPECT_TRUE(tank->handleCollision(shell, v, v, v, 5, 6));
    EXPECT_TRUE(tank->handleCollision(wire, v, v, v, 5, 6));
    EXPECT_TRUE(calls.empty());
}

TEST_F(CollisionTest, VehiclesTouchObstaclesWithoutResponse)
{
    // The registry keeps the template until the objects are gone.
    auto* pcoTemplate = new worldtest::ClassTemplate(CID_PlayerControlObjectTemplate);
    pcoTemplate->setName("vehicleT");
    pcoTemplate->release();
    // Lives on the stack, so the heap-built hull is detached and destroyed by hand before the
    // vehicle goes out of scope.
    worldtest::FakePco vehicle(pcoTemplate);
    auto* t = makeTemplate<SimpleObjectTemplate>("hullT");
    t->setHasArmor(true);
    auto* hull = new SimpleObject(t);
    vehicle.addChild(hull);
    hull->init();
    SimpleObject* bush = plain("bush", CID_ObstacleTemplate);
    worldtest::callLog().calls.clear();

    // The hull is an ordinary object and counts as part of a vehicle through its parent. False
    // stands for no response, and the armour is not told either.
    EXPECT_FALSE(hull->handleCollision(bush, v, v, v, 1, 2));
    EXPECT_TRUE(calls.empty());
    vehicle.removeChild(hull);
    hull->immediateDestroy();
}

// A vehicle that an object spawner holds.
class HeldVehicle : public worldtest::FakePco {
public:
    using FakePco::FakePco;
    unsigned int getObjectSpawnerId() override { return spawnerKey; }
    bool getObjectSpawnerHolding() override { return true; }
    unsigned int spawnerKey = 0;
};

class FakeSpawner : public worldtest::RecordingObject, public IObjectSpawnerHold {
public:
    using RecordingObject::RecordingObject;
    // The spawner's half of the hold: it names the object it holds, and the contact is ignored
    // while this id is the vehicle's.
    unsigned int getHoldObjectId() override { return holdId; }
    unsigned int holdId = 0;
};

TEST_F(CollisionTest, AVehicleIgnoresTheSpawnerThatHoldsIt)
{
    auto* vehicleT = new worldtest::ClassTemplate(CID_PlayerControlObjectTemplate);
    vehicleT->setName("vehicleT");
    vehicleT->release();
    auto* vehicle = new HeldVehicle(vehicleT);
    vehicle->init();
    auto* t = makeTemplate<SimpleObjectTemplate>("hullT");
    t->setHasArmor(true);
    auto* hull = new SimpleObject(t);
    vehicle->addChild(hull);
    hull->init();
    auto* pad = new FakeSpawner(nullptr, "pad");
    pad->setName("pad");
    pad->init();
    // The contact is with a child of the pad and not with the pad itself, so the check has to
    // relate a part to its spawner.
    auto* padPart = plain("padPart");
    pad->addChild(padPart);
    manager().addObjectSpawner(pad);
    vehicle->spawnerKey = pad->m_id;

    pad->holdId = vehicle->m_id;
    EXPECT_FALSE(hull->handleCollision(padPart, v, v, v, 1, 2));
    EXPECT_TRUE(calls.empty());
    // Released by the spawner, or another object: an ordinary contact.
    pad->holdId = vehicle->m_id + 100;
    EXPECT_TRUE(hull->handleCollision(padPart, v, v, v, 1, 2));
    EXPECT_EQ(calls.size(), 2u);
    // The hold is restored, so the ordinary answer for the rock comes from the rock not belonging
    // to the pad.
    pad->holdId = vehicle->m_id;
    SimpleObject* rock = plain("rock");
    EXPECT_TRUE(hull->handleCollision(rock, v, v, v, 1, 2));
    manager().removeObjectSpawner(pad);
}

TEST_F(SimpleObjectTest, PreCachingReachesArmourEffectsAndChildVariants)
{
    auto* smoke = makeTemplate<SimpleObjectTemplate>("smoke");
    auto* t = makeTemplate<SimpleObjectTemplate>("tank");
    t->addArmorEffect(5, "smoke", Vec3());
    t->addArmorEffect(4, "unknown", Vec3());
    // The effect with an unknown name does not make the first call fail. The second call returns
    // false, as the work is done once per template.
    EXPECT_TRUE(t->preCache());
    EXPECT_FALSE(t->preCache());
    EXPECT_NE(smoke->getFlags() & TF_PRE_CACHED, 0u);

    std::vector<SimpleObjectTemplate*> variants;
    for (const char* name : {"w1", "w2", "w3", "w4"})
        variants.push_back(makeTemplate<SimpleObjectTemplate>(name));
    auto* wheel = makeTemplate<SimpleObjectTemplate>("wheel");
    auto* b = makeTemplate<BundleTemplate>("car");
    b->addTemplate("w");
    // Asks for 3 variants of the entry w, so the names w1, w2 and w3 are made from it and cached,
    // although no template is called w. w4 exists but lies past the count. The missing entry does
    // not stop the run.
    b->setRandomGeometries(3, 0);
    b->addTemplate("wheel");
    b->addTemplate("missing");
    EXPECT_TRUE(b->preCache());
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(variants[static_cast<std::size_t>(i)]->getFlags() & TF_PRE_CACHED, 0u) << i;
    EXPECT_EQ(variants[3]->getFlags() & TF_PRE_CACHED, 0u);
    EXPECT_NE(wheel->getFlags() & TF_PRE_CACHED, 0u);
    EXPECT_EQ(b->getInfo(1)->getCachedObjectTemplate(), wheel);
}

TEST_F(SimpleObjectTest, ArmourMessagesCountOnlyWhileTheArmourSends)
{
    auto* t = makeTemplate<SimpleObjectTemplate>("tank");
    t->setHasArmor(true);
    t->setHasCollisionPhysics(true);
    t->setNoCollisionAsDestroyed(true);
    t->setAITemplate("soldierAI");
    // The AI object is attached during build and needs an AI level, so this has to come first.
    game.aiLevel = true;
    SimpleObject* o = build(t);
    FakeArmor* armor = armorOf(o);
    ASSERT_NE(o->m_aiObject, nullptr);

    // Sent without a sender, these leave both states as they were. The AI object goes all the
    // same, because that step does not look at the sender.
    o->handleMessage(TM_CRITICALLY_DAMAGED, nullptr);
    o->handleMessage(TM_DESTROYED, nullptr);
    EXPECT_FALSE(o->m_criticalState);
    EXPECT_FALSE(o->m_destroyedState);
    EXPECT_EQ(o->m_aiObject, nullptr); // dropped by any message 21
    EXPECT_NE(o->m_flags & OF_HAS_COLLISION, 0u);

    armor->send(TM_CRITICALLY_DAMAGED);
    EXPECT_TRUE(o->m_criticalState);
    armor->send(TM_DESTROYED);
    EXPECT_TRUE(o->m_destroyedState);
    // Losing the collision flag goes with the destroyed state and setNoCollisionAsDestroyed: the
    // message without a sender above left the flag in place.
    EXPECT_EQ(o->m_flags & OF_HAS_COLLISION, 0u);
    o->handleMessage(TM_REPAIRED, nullptr);
    EXPECT_TRUE(o->m_destroyedState);
    armor->send(TM_REPAIRED);
    EXPECT_FALSE(o->m_criticalState);
    EXPECT_FALSE(o->m_destroyedState);
}

TEST_F(SimpleObjectTest, DamageGoesToTheNearestArmourUpTheTree)
{
    auto* t = makeTemplate<SimpleObjectTemplate>("tank");
    t->setHasArmor(true);
    SimpleObject* tank = build(t);
    auto* wheel = new SimpleObject(makeTemplate<SimpleObjectTemplate>("wheel"));
    tank->addChild(wheel);
    wheel->init();
    // The wheel has no armour, so its damage goes to the tank's. The sign picks the call: 3 is
    // damage, while 0 and -2 are healing by the amount without its sign.
    wheel->handleDamage(3.0f);
    wheel->handleDamage(0.0f);
    wheel->handleDamage(-2.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"damage 3.000000", "heal 0.000000", "heal 2.000000"}));

    calls.clear();
    build(makeTemplate<SimpleObjectTemplate>("rock"))->handleDamage(5.0f);
    EXPECT_TRUE(calls.empty());
}

// The death count-down of an armoured root: ttl 10 s, fading from 2 s left.
struct DeathCase {
    const char* name;
    bool reset;
    bool stay;
    bool networkedClient;
    int destroyedAtUpdate; // 0: never within the run
};

// Shown in the test listing, so the CTest names stay short and stable.
void PrintTo(const DeathCase& c, std::ostream* os) { *os << c.name; }

class DeathCountDownTest : public SimpleObjectTest, public ::testing::WithParamInterface<DeathCase> {};

TEST_P(DeathCountDownTest, CountsDownFadesAndEnds)
{
    const DeathCase& c = GetParam();
    auto* t = makeTemplate<SimpleObjectTemplate>("wreck");
    t->setHasArmor(true);
    t->setResetWhenRemoved(c.reset);
    t->setStayAsDestroyed(c.stay);
    t->setMaxHitPoints(30.0f);
    if (c.networkedClient) {
        t->setNetworkableInfo("wreckInfo");
        game.gameServer = false;
    }
    auto* geometry = new worldtest::FakeGeometry();
    SimpleObject* o = build(t, "wreck");
    o->setComponent(geom::IID_IGeometry, geometry);
    geometry->release();
    FakeArmor* armor = armorOf(o);
    armor->send(TM_DESTROYED);

    int destroyedAt = 0;
    std::vector<float> opacities;
    for (int update = 1; update <= 13; ++update) {
        calls.clear();
        lod.opacities.clear();
        o->handleUpdate(1.0f, 0);
        if (!lod.opacities.empty())
            opacities.push_back(lod.opacities.back());
        for (const std::string& call : calls)
            if (call == "destroy wreck" && !destroyedAt)
                destroyedAt = update;
    }
    EXPECT_EQ(destroyedAt, c.destroyedAtUpdate);
    // The destroy call is recorded and the object stays usable, so the loop can run on past update
    // 12 and the armour is updated through all 13.
    EXPECT_EQ(armor->updates, 13);
    if (c.destroyedAtUpdate) {
        // Update 1 sees the death, 2 to 11 count 10 s down (only update 10,
        // 1 s left, is inside the fade and above 0), 12 ends it.
        EXPECT_EQ(opacities, (std::vector<float>{0.5f}));
        EXPECT_FLOAT_EQ(o->m_opacity, 0.5f);
    }
    // A reset at the end of the count-down revives the object: the state is cleared, hit points
    // return to the maximum of 30 and the timer to its full 10 s.
    if (c.reset) {
        EXPECT_FALSE(o->m_destroyedState);
        EXPECT_FLOAT_EQ(armor->hitPoints, 30.0f);
        EXPECT_FLOAT_EQ(o->m_timeLeftAfterDeath, 10.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DeathCountDownTest,
                         ::testing::Values(DeathCase{"removed", false, false, false, 12},
                                           DeathCase{"repaired", true, false, false, 0},
                                           DeathCase{"stays", false, true, false, 0},
                                           DeathCase{"clientCopy", false, false, true, 0}));

TEST_F(SimpleObjectTest, OpacityFallsOverTheLastSpanOfTheCountDown)
{
    auto* t = makeTemplate<SimpleObjectTemplate>("wreck");
    t->setDestroyed(true); // starts dead, counts down without armour as a root
    auto* geometry = new worldtest::FakeGeometry();
    SimpleObject* o = build(t, "wreck");
    o->setComponent(geom::IID_IGeometry, geometry);
    geometry->release();
    EXPECT_NE(o->m_flags & OF_HAS_UPDATE, 0u);
    o->handleUpdate(0.5f, 0); // sees the death
    std::vector<float> seen;
    for (int i = 0; i < 19; ++i) {
        lod.opacities.clear();
        o->handleUpdate(0.5f, 0);
        // No recorded opacity means that the object was left opaque, which counts as 1.
        seen.push_back(lod.opacities.empty() ? 1.0f : lod.opacities.back());
    }
    // Time left 9.5 .. 0.5: opaque down to 2 s, then (left / 2).
    for (int i = 0; i < 19; ++i) {
        // i = 15 gives exactly 2 s and is still opaque; 16 to 18 give 0.75, 0.5 and 0.25.
        const float left = 9.5f - 0.5f * static_cast<float>(i);
        EXPECT_FLOAT_EQ(seen[static_cast<std::size_t>(i)], left < 2.0f ? left / 2.0f : 1.0f) << left;
    }
    EXPECT_EQ(lod.lastGeometry, o->m_geometry);
    EXPECT_EQ(lod.selectorValues.back(), 0.0f);
    // Without own armour and without reset the object is destroyed at the end.
    calls.clear();
    o->handleUpdate(0.5f, 0);
    o->handleUpdate(0.5f, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"destroy wreck"}));
}

TEST_F(SimpleObjectTest, ChildrenWithoutOwnArmourNeverCountDown)
{
    auto* t = makeTemplate<SimpleObjectTemplate>("tank");
    t->setHasArmor(true);
    SimpleObject* tank = build(t, "tank");
    auto* dt = makeTemplate<SimpleObjectTemplate>("turret");
    dt->setDestroyed(true);
    auto* turret = new SimpleObject(dt);
    turret->setName("turret");
    tank->addChild(turret);
    turret->init();
    // 30 s is three times the usual 10, and even so the turret does not register its death. Its
    // template starts it as destroyed, so being a child without armour is what holds it back.
    for (int i = 0; i < 30; ++i)
        turret->handleUpdate(1.0f, 0);
    EXPECT_FALSE(turret->m_deathSeen);
    EXPECT_TRUE(calls.empty());
    // Bit 0x4 of the frame flags skips the update altogether.
    armorOf(tank)->updates = 0;
    tank->handleUpdate(1.0f, 0x4);
    EXPECT_EQ(armorOf(tank)->updates, 0);
}

TEST_F(SimpleObjectTest, StaticOnGroundFollowsHeightAndSpeed)
{
    auto* t = makeTemplate<SimpleObjectTemplate>("barrel");
    t->setHasMobilePhysics(true);
    t->setStaticOnGround(true);
    SimpleObject* o = build(t);
    // At rest and 0.3 high the barrel counts as lying on the ground. Speed alone takes the flag
    // away, and at rest again but 0.6 high it does not come back, so both height and speed have to
    // be low.
    o->setAbsolutePosition(Vec3(0, 0.3f, 0));
    o->handleUpdate(0.1f, 0);
    EXPECT_NE(o->m_flags & OF_NOT_MOVING_ON_GROUND, 0u);
    o->m_physicsNode->setPositionalSpeed(Vec3(1, 0, 0));
    o->handleUpdate(0.1f, 0);
    EXPECT_EQ(o->m_flags & OF_NOT_MOVING_ON_GROUND, 0u);
    o->m_physicsNode->setPositionalSpeed(Vec3());
    o->setAbsolutePosition(Vec3(0, 0.6f, 0));
    o->handleUpdate(0.1f, 0);
    EXPECT_EQ(o->m_flags & OF_NOT_MOVING_ON_GROUND, 0u);
}

TEST_F(SimpleObjectTest, AiPortalsAndNetworkablesOnAnAiLevel)
{
    game.aiLevel = true;
    portals.portals = 2;
    auto* soldier = makeTemplate<SimpleObjectTemplate>("soldier");
    soldier->setAITemplate("soldierAI");
    soldier->setIsPortalPassing(true);
    soldier->setPortalPassingPosition(Vec3(0, 1.5f, 0));
    soldier->setNetworkableInfo("soldierInfo");
    SimpleObject* s = build(soldier, "s");
    // The order is part of the check: portal passing, AI object, then the sector. The 1.5 is the
    // height from the passing position.
    EXPECT_EQ(calls, (std::vector<std::string>{"passing+ 1.500000", "ai.init", "sector+ s"}));
    EXPECT_EQ(networkables.classes, (std::vector<unsigned>{CID_SimpleObjectNetworkable}));
    EXPECT_NE(s->m_networkable, nullptr);

    calls.clear();
    auto* gun = makeTemplate<SimpleObjectTemplate>("gun");
    gun->setAITemplate("rifleAI");
    auto* g = new SimpleObject(gun);
    s->addChild(g);
    g->init(); // a child registers no sector
    EXPECT_EQ(calls, (std::vector<std::string>{"weapon.init"}));

    calls.clear();
    s->removeChild(g);
    g->immediateDestroy();
    s->immediateDestroy();
    EXPECT_EQ(calls, (std::vector<std::string>{"ai.deleted", "sector-"}));

    // Off an AI level none of it happens; a kit or unknown name attaches nothing.
    game.aiLevel = false;
    calls.clear();
    // Same template as before; with the AI level off, portal passing and the sector are dropped
    // along with the AI object.
    SimpleObject* plain = build(soldier);
    EXPECT_EQ(plain->m_aiObject, nullptr);
    EXPECT_TRUE(calls.empty());
}

TEST_F(SimpleObjectTest, NetworkablesAttachOnlyWhatTheFactoryGives)
{
    auto* t = makeTemplate<SimpleObjectTemplate>("crate");
    SimpleObject* quiet = build(t);
    EXPECT_TRUE(networkables.classes.empty());
    // With no networkable info there is nothing to attach, and that counts as success; false is
    // kept for a template that asks for one and a factory that gives none.
    EXPECT_TRUE(setNetworkableComp(quiet, CID_SimpleObjectNetworkable));

    t->setNetworkableInfo("crateInfo");
    networkables.fail = true;
    EXPECT_FALSE(setNetworkableComp(quiet, CID_SimpleObjectNetworkable));
    EXPECT_EQ(quiet->m_networkable, nullptr);
    networkableFactory = nullptr;
    EXPECT_FALSE(setNetworkableComp(quiet, CID_SimpleObjectNetworkable));
}

TEST_F(SimpleObjectTest, FirstChildOfAClassSearchesSiblingsBeforeChildrenAndStops)
{
    auto* lodT = new worldtest::ClassTemplate(CID_LodObjectTemplate);
    auto* stopT = new worldtest::ClassTemplate(CID_PlayerControlObjectTemplate);
    auto* otherT = new worldtest::ClassTemplate(1234);
    auto make = [&](IObjectTemplate* t, IObject* parent) {
        auto* o = new worldtest::RecordingObject(t);
        if (parent)
            parent->addChild(o);
        return o;
    };
    // root: a(other){ lodDeep }, b(other), c(lod)
    auto* root = make(otherT, nullptr);
    auto* a = make(otherT, root);
    auto* b = make(otherT, root);
    auto* c = make(lodT, root);
    auto* lodDeep = make(lodT, a);
    ASSERT_EQ(root->m_firstChild, a);
    // c wins over lodDeep, though lodDeep sits below the earlier a: the whole row of siblings is
    // looked at before going down.
    EXPECT_EQ(internalFindFirstChildOfCID(root->m_firstChild, CID_LodObjectTemplate, CID_PlayerControlObjectTemplate), c);
    // A disabled object is not a match, so the search goes on into the children.
    c->updateFlags(OF_DISABLED, 0);
    EXPECT_EQ(internalFindFirstChildOfCID(root->m_firstChild, CID_LodObjectTemplate, CID_PlayerControlObjectTemplate),
              lodDeep);
    // A stop class hides itself and its later siblings, not the earlier siblings' children.
    b->m_template = stopT;
    c->updateFlags(0, OF_DISABLED);
    EXPECT_EQ(internalFindFirstChildOfCID(root->m_firstChild, CID_LodObjectTemplate, CID_PlayerControlObjectTemplate),
              lodDeep);
    // With the first of the row as a stop, nothing comes before it, and neither lodDeep below it
    // nor c behind it can be found.
    a->m_template = stopT;
    EXPECT_EQ(internalFindFirstChildOfCID(root->m_firstChild, CID_LodObjectTemplate, CID_PlayerControlObjectTemplate),
              nullptr);
    root->immediateDestroy();
    for (auto* t : {lodT, stopT, otherT})
        t->release();
}

} // namespace
} // namespace kindtest
