// The three-dimensional fire pattern over aircraft, helicopter and fixed
// gun bots in a 2000 by 2000 map: the plan of each fire mode printed and
// compared with its outline, the helicopter variants, the turn-away's
// border point, the home move, and keeping and dropping plans.
#include "game/ai/AIBotBehaviour/patterns/BBPFire3d.h"

#include <list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "InfantryWorld.h"
#include "game/ai/AIBase/tests/NullBotManager.h"
#include "PlanListing.h"
#include "game/ai/AIKnowledge/tests/ScoutCars.h"
#include "game/ai/AIBotBehaviour/patterns/BBPFireParts.h"

namespace infantrytest {
namespace {

using Lines = std::list<std::string>;

constexpr std::uint32_t kPlane = 1u << ITUnit | 1u << ITAir;
constexpr std::uint32_t kHeli = kPlane | 1u << ITAirHeli;
constexpr std::uint32_t kGround = 1u << ITUnit | 1u << ITGround;

// Answers one bot for one AI object.
class Crews : public test::NullBotManager {
public:
    Bot* getBot(IAIObject* object) const override { return object == flown ? crew : nullptr; }
    IAIObject* flown = nullptr;
    Bot* crew = nullptr;
};

// Each test builds its scene with craft, target and bot, then asks the one shared pattern for a
// plan through plan or listing. The fixture owns the bots' plans: plan deletes the ones it
// replaces and the destructor the last ones, so a plan returned earlier may be gone after the next
// call for the same bot.
class Fire3d : public ::testing::Test {
protected:
    Fire3d()
    {
        w.timer.gameTime = 10.0f;
        w.world.settings.mapSizeX = 2000.0f;
        w.world.settings.mapSizeZ = 2000.0f;
        // Only the cannon is set to fire in bursts, and it gets the continuous trigger with its
        // hold. Only the rockets have an activation input, and they get a trigger step before the
        // aiming. Only the bombs are indirect, and their run has height 100 where that of the
        // rockets has 200.
        cannon.m_burst = true;
        cannon.m_maxRange = 800.0f;
        cannon.m_precision = 1.0f;
        rockets.m_maxRange = 600.0f;
        rockets.m_precision = 5.0f;
        rockets.m_weaponActivate = mox2::io::PIMenuSelect2;
        bombs.m_indirect = true;
        bombs.m_maxRange = 300.0f;
        // A precision of 1 is finer than the target's mean extent, and the outline of the bombs
        // then shows 2.66667, which is 8/3. The rockets' 5 is coarser and stands unchanged in
        // theirs.
        bombs.m_precision = 1.0f;
        for (WeaponTemplate* t : {&cannon, &rockets, &bombs}) {
            t->setStrength(2, 10);
            t->m_weaponFire = mox2::io::PIFire;
        }
    }
    ~Fire3d() override
    {
        for (auto& b : bots) {
            delete b->getPlan();
            b->setPlan(nullptr);
        }
    }
    // An aircraft of radius 5, top speed 60 and turning radius 100, flying
    // along +z unless turned.
    Soldier& craft(const Vec3& at, std::uint32_t types = kPlane, bool mobile = true)
    {
        crafts.push_back(std::make_unique<Soldier>(w.pool, at, mobile));
        Soldier& s = *crafts.back();
        s.record.m_types = types;
        s.physical->radius = 5.0f;
        auto* m = fireparts::templatePart<AITemplateMobile>(&s.record, AIOMobile);
        m->m_maxSpeed = 60.0f;
        m->m_turnRadius = 100.0f;
        return s;
    }
    // Extents 2, 2 and 4 (mean 8/3, largest 4), radius 2.
    Thing& target(const Vec3& at, std::uint32_t types, bool mobile = true)
    {
        things.push_back(std::make_unique<Thing>(w.pool, 2, types, at));
        Thing& t = *things.back();
        t.physical->box.min = Vec3(-1.0f, 0.0f, -2.0f);
        t.physical->box.max = Vec3(1.0f, 2.0f, 2.0f);
        t.physical->radius = 2.0f;
        // Without this plug-in the target has no mobile view, which shortens the approach
        // distance: 14 in the outlines, 10 in the test of the plan variables.
        if (mobile)
            t.record.addPlugIn(new Mobile());
        return t;
    }
    BotMain& bot(Soldier& s)
    {
        // The size is read before the new bot is added, so the bots are numbered 0, 1, 2 in the
        // order of their creation.
        bots.push_back(w.bot(static_cast<unsigned>(bots.size()), s));
        return *bots.back();
    }
    BotScript* plan(BotMain& b, AIHandle t, bool first = false)
    {
        // init must come before createPlan, which gives nothing for a bot that is not initiated.
        // The -1 is the mode that the printed plans show as mode-1.
        pattern.init(&b, t, -1, first, false);
        BotScript* p = pattern.createPlan(&b);
        // The bot's plan is read again after createPlan, as the pattern may have kept it or
        // dropped it by itself. Only a different pointer means a replacement: the old plan is
        // deleted and the new one, possibly null, takes its place. Without the comparison a plan
        // just kept would be destroyed.
        if (p != b.getPlan()) {
            delete b.getPlan();
            b.setPlan(p);
        }
        return p;
    }
    // The target's handle reads "t".
    Lines listing(BotMain& b, AIHandle t)
    {
        Lines lines = patterntest::listing(plan(b, t), &b);
        // Handles depend on the pool, so the outlines write t for the target. The blank after the
        // number belongs to the search: without it handle 1 would also match the start of "flyTo
        // 12 ".
        const std::string handle = "flyTo " + patterntest::num(t) + " ";
        for (std::string& line : lines)
            if (auto at = line.find(handle); at != std::string::npos)
                line.replace(at, handle.size(), "flyTo t ");
        return lines;
    }

    // Members are destroyed from the bottom up: bots first, then things and crafts, then the
    // weapon templates that the crafts' arms were made from, and the world with its pool last.
    // Another order could let objects outlive the pool or template they use.
    InfantryWorld w;
    WeaponTemplate cannon, rockets, bombs;
    BBPFire3d pattern{7};
    std::vector<std::unique_ptr<Soldier>> crafts;
    std::vector<std::unique_ptr<Thing>> things;
    std::vector<std::unique_ptr<BotMain>> bots;
};

// Each mode's tree, as the printer lists it, against its outline.
TEST_F(Fire3d, EachModePrintsAsItsOutline)
{
    struct Case {
        const char* name;
        std::uint32_t craftTypes;
        bool craftMobile;
        WeaponTemplate* weapon;
        // Without automatic reload a plan gets the branch on an empty magazine (if mag==0); with
        // heat its loop gets the condition heat 0.8.
        bool autoReload, heat;
        std::uint32_t targetTypes;
        Lines outline;
    };
    // Against an air target the helicopter has no lineOfFire condition and no flyTo; against a
    // ground target it tests the distance where the plane tests ahead 10. The looping plans for
    // ground targets lock turning during the attack and end with an unlock after the loop, so the
    // lock does not outlast a plan that runs to its end. The turn-away flies on for one and a half
    // times the weapon's range: 900 for the rockets' 600, 450 for the bombs' 300.
    const Case cases[] = {
        {"plane, air target", kPlane, true, &cannon, true, false, kPlane, {"BAPSTWhile [fire w0 mode-1] while and(exists, not(health<=0))",
          "  BAPSTIf(If) if zone 150 retest",
          "    BAPSTIf(If) if and(dist[0.9,800], lineOfFire)",
          "      BAPSTSerial ",
          "        BAPSTResetControls reset look act",
          "        BAPSTParallel all",
          "          BAPSTAimAt aim3d limits 75/150 mc",
          "          BAPSTTriggerContinously NoTr StrtF  hold 8 press and(dist[<=800], precision3d 3.2) release none "
          "until false m100",
          "    BAPSTIf(Else) ",
          "      BAPSTMoveToObject flyTo t d14 v60/30 h50 until and(dist[0.8,800], lineOfFire) m3",
          "  BAPSTIf(Else) ",
          "    BAPSTMoveTo fly (1000,200,1000) v60/60 h200 until zone 200 m3"}},
        {"helicopter, air target", kHeli, true, &cannon, true, false, kPlane, {"BAPSTWhile [fire w0 mode-1] while and(exists, not(health<=0))",
          "  BAPSTIf(If) if zone 150 retest",
          "    BAPSTIf(If) if and(dist[0.9,800])",
          "      BAPSTSerial ",
          "        BAPSTResetControls reset look act",
          "        BAPSTParallel all",
          "          BAPSTAimAt aim3d limits 75/150 mc",
          "          BAPSTTriggerContinously NoTr StrtF  hold 8 press and(dist[<=800], precision3d 3.2) release none "
          "until false m100",
          "    BAPSTIf(Else) ",
          "       ?",
          "  BAPSTIf(Else) ",
          "    BAPSTMoveTo fly (1000,200,1000) v60/60 h200 until zone 200 m3"}},
        {"plane, ground target", kPlane, true, &rockets, false, true, kGround, {"BAPSTSerial [fire w0 mode-1] ",
          "  BAPSTWhile while and(exists, not(health<=0), heat 0.8)",
          "    BAPSTIf(If) if zone 150 retest",
          "      BAPSTIf(If) if and(ahead 10) retest",
          "        BAPSTParallel all",
          "          BAPSTICTurnLock lock",
          "          BAPSTSerial ",
          "            BAPSTParallel all",
          "              BAPSTResetControls reset look act",
          "              BAPSTTrigger NoTr StrtT  press 15 when true until false m8000",
          "            BAPSTIf(If) if mag==0",
          "              BAPSTTrigger NoTr StrtT  press 24 when true until false m1000000",
          "            BAPSTIf(Else) ",
          "               ?",
          "            BAPSTParallel all",
          "              BAPSTAimAt aim3d limits 50/150 mc",
          "              BAPSTTrigger NoTr StrtF  press 8 when and(dist[<=600], bomb 5) until false m100",
          "      BAPSTIf(Else) ",
          "        BAPSTParallel all",
          "          BAPSTICTurnLock unlock",
          "          BAPSTSerial ",
          "            BAPSTMoveToDirection flyOn 900 ahead v60/60 h200 until not(dist[<=900] flat) m3",
          "            BAPSTMoveToObject flyTo t d14 v60/60 h200 until ahead 0 m3",
          "    BAPSTIf(Else) ",
          "      BAPSTMoveTo fly (1000,200,1000) v60/60 h200 until zone 200 m3",
          "  BAPSTICTurnLock unlock"}},
        {"helicopter, ground target", kHeli, true, &rockets, false, true, kGround, {"BAPSTSerial [fire w0 mode-1] ",
          "  BAPSTWhile while and(exists, not(health<=0), heat 0.8)",
          "    BAPSTIf(If) if zone 150 retest",
          "      BAPSTIf(If) if and(dist[0.9,600]) retest",
          "        BAPSTParallel all",
          "          BAPSTICTurnLock lock",
          "          BAPSTSerial ",
          "            BAPSTParallel all",
          "              BAPSTResetControls reset look act",
          "              BAPSTTrigger NoTr StrtT  press 15 when true until false m8000",
          "            BAPSTIf(If) if mag==0",
          "              BAPSTTrigger NoTr StrtT  press 24 when true until false m1000000",
          "            BAPSTIf(Else) ",
          "               ?",
          "            BAPSTParallel all",
          "              BAPSTAimAt aim3d limits 50/150 mc",
          "              BAPSTTrigger NoTr StrtF  press 8 when and(dist[<=600], bomb 5) until false m100",
          "      BAPSTIf(Else) ",
          "         ?",
          "    BAPSTIf(Else) ",
          "      BAPSTMoveTo fly (1000,200,1000) v60/60 h200 until zone 200 m3",
          "  BAPSTICTurnLock unlock"}},
        {"plane, bombs", kPlane, true, &bombs, true, false, kGround, {"BAPSTSerial [fire w0 mode-1] ",
          "  BAPSTWhile while and(exists, not(health<=0))",
          "    BAPSTIf(If) if zone 150 retest",
          "      BAPSTIf(If) if and(ahead 10) retest",
          "        BAPSTParallel all",
          "          BAPSTICTurnLock lock",
          "          BAPSTSerial ",
          "            BAPSTResetControls reset look act",
          "            BAPSTParallel all",
          "              BAPSTAimAt aim3d limits 75/150 mc",
          "              BAPSTTrigger NoTr StrtF  press 8 when and(bomb 2.66667 closest) until false m100",
          "      BAPSTIf(Else) ",
          "        BAPSTParallel all",
          "          BAPSTICTurnLock unlock",
          "          BAPSTSerial ",
          "            BAPSTMoveToDirection flyOn 450 ahead v60/60 h100 until not(dist[<=130] flat) m3",
          "            BAPSTMoveToObject flyTo t d14 v60/60 h100 until ahead 0 m3",
          "    BAPSTIf(Else) ",
          "      BAPSTMoveTo fly (1000,200,1000) v60/60 h200 until zone 200 m3",
          "  BAPSTICTurnLock unlock"}},
        {"no mobile view", kPlane, false, &rockets, true, false, kGround, {"BAPSTSerial [fire w0 mode-1] ",
          "  BAPSTParallel all",
          "    BAPSTResetControls reset look act",
          "    BAPSTTrigger NoTr StrtT  press 15 when true until false m8000",
          "  BAPSTParallel all",
          "    BAPSTAimAt aim3d limits 75/150 mc",
          "    BAPSTTrigger NoTr StrtF  press 8 when and(dist[<=600], precision3d 5 closest) until false m100"}},
    };
    for (const Case& c : cases) {
        // Each craft stands in the middle of the map, so its turn-away prints as made ahead; close
        // to an edge the point is fixed when the plan is made, as the next test shows. A new bot
        // per case keeps the plan of an earlier case from being reused.
        Soldier& s = craft(Vec3(1000, 300, 1000), c.craftTypes, c.craftMobile);
        Arm& arm = s.arm(*c.weapon);
        arm.autoReload = c.autoReload;
        arm.heat = c.heat;
        Thing& t = target(Vec3(1000, 0, 1500), c.targetTypes);
        BotMain& b = bot(s);
        EXPECT_EQ(listing(b, t.handle), c.outline) << c.name;
    }
}

// The first statement of the type under s, depth first, true branches
// before false ones.
template <class T>
T* find(BAPStatement* s)
{
    if (!s)
        return nullptr;
    // The node itself is tested before its contents, so a search for a type that nests, such as
    // the if, gives the outermost one. The zone test is found that way below.
    if (auto* hit = dynamic_cast<T*>(s))
        return hit;
    if (auto* w = dynamic_cast<BAPInfoWrapper*>(s))
        return find<T>(w->getInner());
    if (auto* w = dynamic_cast<BAPFlowCWhile*>(s))
        return find<T>(w->getLoopStatement());
    if (auto* i = dynamic_cast<BAPFlowCIf*>(s)) {
        T* hit = find<T>(i->getTrueStatement());
        return hit ? hit : find<T>(i->getFalseStatement());
    }
    if (auto* c = dynamic_cast<BAPCombiner*>(s))
        for (BAPStatement* child : c->getChildren())
            if (T* hit = find<T>(child))
                return hit;
    // Only wrappers, loops, ifs and combiners are entered. A statement of another type that has
    // children needs a branch of its own above, or the search ends here with null.
    return nullptr;
}

// Near the map's edge the turn-away of a bomb run heads for where the
// turning circle meets the border ahead (or, with no crossing ahead, the
// clamped own position), on the aircraft's heading.
TEST_F(Fire3d, BombRunNearTheEdgeTurnsAwayTowardsTheBorder)
{
    struct Case {
        Vec3 at, forward;
        Vec3 point;
    };
    // With radius 130, a craft 50 from x = 2000 meets the border sqrt(16900 - 2500) = 120 to
    // either side, and one 30 from z = 0 at sqrt(16900 - 900) = 126.491; the heading picks the
    // side. In the last row both crossings lie 100 behind the craft, so its x is clamped from 2100
    // to 2000. The height is the 100 of the bomb run, not the craft's 300.
    const Case cases[] = {
        // r = 130: the circle meets x = 2000 at z = 1000 +- 120; +z is ahead.
        {Vec3(1950, 300, 1000), Vec3(0.8f, 0, 0.6f), Vec3(2000, 100, 1120)},
        {Vec3(1950, 300, 1000), Vec3(0.8f, 0, -0.6f), Vec3(2000, 100, 880)},
        {Vec3(1000, 300, 30), Vec3(0.6f, 0, -0.8f), Vec3(1000 + 126.491f, 100, 0)},
        // Outside the map, heading out: no crossing lies ahead.
        {Vec3(2100, 300, 1000), Vec3(1, 0, 0), Vec3(2000, 100, 1000)},
    };
    for (const Case& c : cases) {
        Soldier& s = craft(c.at);
        // Row 2 of the transformation is the forward axis, which decides both the crossing and the
        // heading. It has to be set before the plan is made, since the point is fixed then.
        s.ai.transformation.setRow(2, c.forward);
        s.arm(bombs).autoReload = true;
        Thing& t = target(Vec3(1000, 0, 1000), kGround);
        BotMain& b = bot(s);
        auto* out = find<BAPAMoveTo3dDirection>(dynamic_cast<BAPStatement*>(plan(b, t.handle)));
        ASSERT_NE(out, nullptr);
        EXPECT_FALSE(out->isPending()) << "the point is set, not made ahead";
        EXPECT_NEAR(out->getPoint().x, c.point.x, 1e-3f);
        EXPECT_NEAR(out->getPoint().y, c.point.y, 1e-3f);
        EXPECT_NEAR(out->getPoint().z, c.point.z, 1e-3f);
        EXPECT_EQ(out->getHeading().x, c.forward.x);
        EXPECT_EQ(out->getHeading().z, c.forward.z);
    }
}

// The zone test of the loop fails 100 from an edge, so the bot flies home,
// and the home move ends once it is 200 inside every edge.
TEST_F(Fire3d, NearTheEdgeTheBotFliesHomeUntil200Inside)
{
    Soldier& s = craft(Vec3(100, 300, 1000));
    s.arm(cannon).autoReload = true;
    Thing& t = target(Vec3(1000, 300, 1000), kPlane);
    BotMain& b = bot(s);
    auto* zone = find<BAPFlowCIf>(dynamic_cast<BAPStatement*>(plan(b, t.handle)));
    ASSERT_NE(zone, nullptr);
    auto* home = dynamic_cast<BAPAMoveTo3d*>(zone->getFalseStatement());
    ASSERT_NE(home, nullptr);
    struct Step {
        float x;
        bool attacks, homeEnds;
    };
    // Attacking is allowed from 150 inside, yet the home move breaks only at 200. At 160 and 199
    // the zone test already holds while the home move has not ended, so the two limits leave a
    // band of 50 between them. z stays in the middle, so only the edge at x = 0 matters.
    for (const Step& step : {Step{100, false, false}, Step{160, true, false}, Step{199, true, false},
                             Step{200, true, true}, Step{1000, true, true}}) {
        s.place(Vec3(step.x, 300, 1000));
        EXPECT_EQ(zone->getCondition()->evaluate(&b), step.attacks) << step.x;
        EXPECT_EQ(home->getBreakCondition()->evaluate(&b), step.homeEnds) << step.x;
    }
}

// An occupied target keeps the loop only while it stays occupied; a
// target flown by a bot of reduced detail is fired at without the full
// line test (the flag of the line-of-fire condition).
TEST_F(Fire3d, OccupiedTargetAndItsCrewShapeTheConditions)
{
    knowledgetest::ScoutCars fleet(2, 1);
    knowledgetest::ScoutCar car = fleet.build(0, Vec3(1000, 300, 1500));
    fleet.occupy(car.driver);
    car.record->m_types = kPlane;
    car.record->addPlugIn(new Physical());
    Soldier& s = craft(Vec3(1000, 300, 1000));
    s.arm(cannon).autoReload = true;
    BotMain& b = bot(s);
    BotMain& pilot = bot(craft(Vec3(0, 0, 0)));
    Crews crews;
    crews.flown = car.ai;
    crews.crew = &pilot;
    for (BotLodLevel lod : {BLLFull, BLLMedium}) {
        pilot.setLodLevel(lod);
        // The flag changes, so each lod gets a new plan.
        const Lines lines = patterntest::listing(plan(b, car.handle(), lod == BLLMedium), &b);
        // The std::next by 2 below needs three lines: the loop, the zone test and the if with the
        // line-of-fire condition.
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines.front(), "BAPSTWhile [fire w0 mode-1" + std::string(lod == BLLMedium ? " first" : "") +
                                     "] while and(exists, occupied, not(health<=0))");
        EXPECT_EQ(*std::next(lines.begin(), 2), std::string("    BAPSTIf(If) if and(dist[0.9,800], lineOfFire") +
                                                    (lod == BLLMedium ? " lod" : "") + ")");
    }
}

// A plan is kept while the target and the first flag stay the same; a change of the target's type
// does not replace it. The mark 99 tells a kept plan from a new one, and it is set again on the
// flagged plan so that the last check, with the flag still true, depends on the target alone.
TEST_F(Fire3d, KeepsThePlanForTheSameTargetAndFlag)
{
    Soldier& s = craft(Vec3(1000, 300, 1000));
    s.arm(cannon).autoReload = true;
    Thing& t = target(Vec3(1000, 300, 1500), kPlane);
    Thing& other = target(Vec3(1000, 300, 1200), kPlane);
    BotMain& b = bot(s);
    // A kept plan keeps the mark; pooled plans may reuse the address.
    auto marked = [](BotScript* p) { return p && dynamic_cast<BAPIWFire*>(p)->m_secondValue == 99; };
    BotScript* first = plan(b, t.handle);
    ASSERT_NE(first, nullptr);
    dynamic_cast<BAPIWFire*>(first)->m_secondValue = 99;
    t.record.m_types = kGround; // another mode, the same plan
    EXPECT_TRUE(marked(plan(b, t.handle)));
    BotScript* flagged = plan(b, t.handle, true);
    ASSERT_NE(flagged, nullptr);
    EXPECT_FALSE(marked(flagged)) << "another first flag";
    EXPECT_EQ(dynamic_cast<BAPIWFire*>(flagged)->m_fireMode, -1);
    dynamic_cast<BAPIWFire*>(flagged)->m_secondValue = 99;
    EXPECT_FALSE(marked(plan(b, other.handle, true))) << "another target";
}

// The plan's variables, in order: the heat condition's weapon, then the
// reload test's weapon and its 0.
TEST_F(Fire3d, PlanVariablesComeInTheirOrder)
{
    Soldier& s = craft(Vec3(1000, 300, 1000));
    Arm& arm = s.arm(rockets);
    arm.heat = true;
    Thing& t = target(Vec3(1000, 0, 1500), kGround, false);
    BotMain& b = bot(s);
    BotScript* p = plan(b, t.handle);
    ASSERT_NE(p, nullptr);
    std::vector<BotScriptVariable*> v(b.getScriptContext()->getVariables().begin(),
                                      b.getScriptContext()->getVariables().end());
    // The loop's condition comes before the steps inside it. Another condition or step with a
    // variable of its own would change this count and could shift the indexes below.
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(dynamic_cast<BAPVariable<Weapon*>*>(v[0])->value, &arm);
    EXPECT_EQ(dynamic_cast<BAPVariable<Weapon*>*>(v[1])->value, &arm);
    EXPECT_EQ(dynamic_cast<BAPVariable<int>*>(v[2])->value, 0);
    // A target without mobile view is closed in on to twice the own radius.
    EXPECT_EQ(find<BAPAMoveTo3dObject>(dynamic_cast<BAPStatement*>(p))->getApproachDistance(), 10.0f);
}

// The first plan proves the scene complete, so each null that follows comes from the one thing
// taken away. The strength type and the view are put back before the next step, or a later null
// could have an earlier cause.
TEST_F(Fire3d, NoPlanWithoutTargetWeaponOrViews)
{
    Soldier& s = craft(Vec3(1000, 300, 1000));
    s.arm(cannon).autoReload = true;
    Thing& t = target(Vec3(1000, 300, 1500), kPlane);
    BotMain& b = bot(s);
    ASSERT_NE(plan(b, t.handle), nullptr);

    EXPECT_EQ(plan(b, kNoHandle), nullptr) << "target gone";
    EXPECT_EQ(b.getPlan(), nullptr);

    t.physical->strengthType = 1; // the cannon cannot harm it
    EXPECT_EQ(plan(b, t.handle), nullptr) << "no weapon";
    t.physical->strengthType = 2;

    s.record.removePlugIn(IPTControlInfo);
    EXPECT_EQ(plan(b, t.handle), nullptr) << "no control-info view";
    s.record.addPlugIn(new IPIControlInfo(&s.record));

    // Shows that the restored view is enough for a plan again, and gives the last step a plan and
    // an extra variable to clear.
    ASSERT_NE(plan(b, t.handle), nullptr);
    new BAPVariable<int>(b.getScriptContext(), 3);
    // createPlan is called directly, as the plan helper would initiate the pattern again. The
    // dropped plan and the emptied variables are therefore the pattern's own work, not the
    // helper's.
    pattern.unInit(&b);
    EXPECT_EQ(pattern.createPlan(&b), nullptr) << "not initiated";
    EXPECT_EQ(b.getPlan(), nullptr);
    EXPECT_TRUE(b.getScriptContext()->getVariables().empty());
}

} // namespace
} // namespace infantrytest
