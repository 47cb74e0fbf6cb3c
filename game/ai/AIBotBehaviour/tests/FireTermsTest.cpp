// The scoring terms the air, large-bore, guided and unarmed fire behaviours
// share, over real records: the candidate filter, the weapon rating, the
// engagement, range and reach factors, the order factor, the crew walk and
// the main choice with its hysteresis.
#include "game/ai/AIBotBehaviour/behaviours/BBFireTerms.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "InfantryWorld.h"
#include "OrderedArea.h"
#include "game/ai/AIKnowledge/tests/ScoutCars.h"
#include "game/ai/AIBot/BotMemory.h"
#include "game/ai/AIBotBehaviour/patterns/BBPFire.h"

namespace infantrytest {
namespace {

using namespace vorn::qz::ai::fireterms;

// The records are made on first request and held by raw pointer, so the destructor has to hand
// them back through freeFeedbacks. Declare a Book after the world whose handles it uses; it is
// then torn down first.
class Book : public BBPFeedbackSource {
public:
    BBPFeedback* getBBPFeedback(int bot, unsigned int handle) override
    {
        return feedbackRecord(records, bot, handle);
    }
    ~Book() override { freeFeedbacks(records); }
    FeedbackBook records;
};

// Each row starts from a live enemy soldier and changes one property, so a refusal can be traced
// to that property alone. Health 0 counts as destroyed, and a soldier of side 1 is refused because
// the asking side is 1.
TEST(FireTerms3d, FilterPassesOnlyLiveEnemiesNotReportedLately)
{
    InfantryWorld w;
    Book book;
    struct Case {
        const char* what;
        int side;
        // A ready-made bit mask that is ORed onto the soldier bit, not a type index.
        std::uint32_t extraType; // 0: none
        float health;
        float reportedAgo; // negative: never
        bool passes;
    };
    const Case cases[] = {
        {"enemy", 2, 0, 1.0f, -1.0f, true},
        {"own side", 1, 0, 1.0f, -1.0f, false},
        {"low priority", 2, 1u << ITLowPriority, 1.0f, -1.0f, false},
        {"vegetation", 2, 1u << ITVegetation, 1.0f, -1.0f, false},
        {"no temperature", 2, 1u << ITNoTemperature, 1.0f, -1.0f, false},
        {"destroyed", 2, 0, 0.0f, -1.0f, false},
        {"reported 19 s ago", 2, 0, 1.0f, 19.0f, false},
        {"reported 20 s ago", 2, 0, 1.0f, 20.0f, true},
    };
    // Any time well above 20 will do. The two report rows land on 81 and 80, that is ages of 19
    // and 20 seconds: the wait is over at exactly 20, not only after it.
    const float now = 100.0f;
    for (const Case& c : cases) {
        Thing t(w.pool, c.side, (1u << ITSoldier) | c.extraType, Vec3());
        t.physical->health = c.health;
        // A record is written only for rows that ask for one; the negative rows cover a target the
        // bot has never reported.
        if (c.reportedAgo >= 0.0f)
            book.getBBPFeedback(0, t.handle)->time = now - c.reportedAgo;
        EXPECT_EQ(passesFilter(&t.record, 1, &book, 0, t.handle, now), c.passes) << c.what;
        // Reports are kept per bot. Bot 0's entry made 19 seconds ago stops bot 0, while bot 1 may
        // still pick the same target.
        if (c.reportedAgo >= 0.0f) {
            EXPECT_TRUE(passesFilter(&t.record, 1, &book, 1, t.handle, now)) << c.what << ", by another bot";
        }
    }
    // The feedback source is null here, so the refusal can only come from the missing physical
    // view.
    Thing bare(w.pool, 2, 1u << ITSoldier, Vec3());
    bare.record.removePlugIn(IPTPhysical);
    EXPECT_FALSE(passesFilter(&bare.record, 1, nullptr, 0, bare.handle, now)) << "no physical view";
    Thing reported(w.pool, 2, 1u << ITSoldier, Vec3());
    // A report made at this very moment would block the target if the book were handed over. With
    // a null source the report check drops out and the other conditions still apply.
    book.getBBPFeedback(0, reported.handle)->time = now;
    EXPECT_TRUE(passesFilter(&reported.record, 1, nullptr, 0, reported.handle, now)) << "without feedback source";
}

// The rows follow value = 10 / (1 + x / ammo), where x is 10 without misses and 50 with a fired
// strength of 2. With 30 rounds that gives 7.5 and 3.75, so a weapon that keeps missing loses half
// its rating here but is not ruled out.
TEST(FireTerms3d, WeaponRatingBySlot)
{
    knowledgetest::PoolScope pool;
    Kit kit;
    // This is a copy, so zeroing the strength against type 2 and stretching the range leave the
    // kit's pistol as it was. The weapon can never be the best one, yet its 500 must still show up
    // as the range.
    WeaponTemplate blunt = kit.pistol; // harms nothing, reaches far
    blunt.setStrength(2, 0);
    blunt.m_maxRange = 500.0f;
    struct Case {
        const char* what;
        int ammo;
        float missed;
        bool spotted;
        // A negative distance switches the minimum range check off; otherwise -1 would lie inside
        // the minimum and rate 0. The last two rows show the limit itself, 5, as allowed.
        float minRangeOf;
        float value; // of the pistol in slot 1
    };
    // Ammo -1 means unlimited and is reckoned as 65536 rounds, which gives almost the full 10.
    // Ammo 0 has to be caught before the division and rates 0.
    const Case cases[] = {
        {"spotted", 30, 0.0f, true, -1.0f, 10.0f / (1.0f + 10.0f / 30.0f)},
        {"spotted, missed", 30, 2.0f, true, -1.0f, 10.0f / (1.0f + 50.0f / 30.0f)},
        {"nearby ignores misses", 30, 2.0f, false, -1.0f, 10.0f / (1.0f + 10.0f / 30.0f)},
        {"unlimited", -1, 0.0f, true, -1.0f, 10.0f / (1.0f + 10.0f / 65536.0f)},
        {"empty", 0, 0.0f, true, -1.0f, 0.0f},
        {"inside the minimum range", 30, 0.0f, true, 4.0f, 0.0f},
        {"at the minimum range", 30, 0.0f, true, 5.0f, 10.0f / (1.0f + 10.0f / 30.0f)},
    };
    for (const Case& c : cases) {
        Arm none(&blunt), arm(&kit.pistol);
        arm.m_ammo = static_cast<float>(c.ammo);
        Bot::SpottedObject record;
        record.firedStrength[2] = c.missed;
        // The null entry stands for an empty slot and must be skipped without shifting the count:
        // the pistol is reported as index 2, its place in this list.
        const std::vector<Weapon*> weapons{&none, nullptr, &arm};
        // Misses are remembered in the spotted record, so passing none is what makes the nearby
        // case ignore them.
        const WeaponRating r = rateArmament(weapons, 2, c.spotted ? &record : nullptr, c.minRangeOf);
        EXPECT_FLOAT_EQ(r.value, c.value) << c.what;
        // When no weapon rates above 0, best is -1. Callers must test for that before they use it
        // as an index.
        EXPECT_EQ(r.best, c.value > 0.0f ? 2 : -1) << c.what;
        EXPECT_EQ(r.range, 500.0f) << c.what << ": every weapon counts for the range";
    }
    // The first of equal slots wins.
    Arm a(&kit.pistol), b(&kit.pistol);
    // A later weapon has to rate strictly higher to replace the best so far, so the choice stays
    // stable between equal weapons.
    EXPECT_EQ(rateArmament({&a, &b}, 2, nullptr).best, 0);
}

// A record with a mobile view of the given velocity and top speed.
struct Mover {
    // Top speed sits in the template and current velocity in the record's mobile view, so both are
    // needed before speeds can be compared.
    Mover(knowledgetest::PoolScope& pool, int side, std::uint32_t types, const Vec3& at, const Vec3& velocity,
          float top)
        : thing(pool, side, types, at)
    {
        auto* t = new AITemplateMobile();
        t->m_maxSpeed = top;
        thing.aiTemplate.addPlugIn(t);
        mobile = new Mobile();
        mobile->speed = velocity;
        thing.record.addPlugIn(mobile);
    }
    Thing thing;
    Mobile* mobile;
};

// For a shooter on the ground without anti-aircraft weapons, an air target counts only up to half
// the range (50 passes, 51 does not) and only while slow. Flying oneself or having antiAir set
// lifts that gate. Beyond the range the factor drops to 0.25.
TEST(FireTerms3d, EngagementByAirGateSpeedAndRange)
{
    knowledgetest::PoolScope pool;
    const float range = 100.0f;
    struct Case {
        const char* what;
        bool ownAir, targetAir, antiAir;
        float distance;
        Vec3 velocity;
        float targetTop;
        float M;
    };
    // Slow points straight away from the shooter and so counts as receding at 10. Fast runs at
    // right angles to the line between them: its speed is 16, but it does not recede at all.
    const Vec3 still, slow(10, 0, 0), fast(0, 0, 16); // the target lies along +x
    // In range, receding at 10 adds 5 to the divisor, hence 1 / (1 + 5). Beyond the range the
    // divisor matters only if the target's top speed exceeds the own 10 by more than 5: 15 keeps
    // 0.25, while 16 also pays for the 20 by which 120 overshoots 100.
    const Case cases[] = {
        {"ground target in range", false, false, false, 80, slow, 10, 1.0f / 6.0f},
        {"air target near and slow", false, true, false, 50, slow, 10, 1.0f / 6.0f},
        {"air target too fast", false, true, false, 50, fast, 10, 0.0f},
        {"air target too far", false, true, false, 51, still, 10, 0.0f},
        {"anti-aircraft, inside 90 %", false, true, true, 89, fast, 10, 1.0f},
        {"anti-aircraft, from 90 %", false, true, true, 90, still, 10, 1.0f},
        {"anti-aircraft, beyond range", false, true, true, 120, still, 10, 0.25f},
        {"flying shooter has no gate", true, true, false, 80, still, 10, 1.0f},
        {"beyond range, no faster", false, false, false, 120, slow, 15, 0.25f},
        // faster by more than 5, moving away at 10: 0.25 / (1 + 5 + 20)
        {"beyond range, faster, away", false, false, false, 120, slow, 16, 0.25f / 26.0f},
    };
    for (const Case& c : cases) {
        const std::uint32_t air = 1u << ITAir;
        Mover own(pool, 1, c.ownAir ? air : 0u, Vec3(), Vec3(), 10.0f);
        Mover target(pool, 2, c.targetAir ? air : 0u, Vec3(c.distance, 0, 0), c.velocity, c.targetTop);
        Armament armament(&own.thing.record);
        // Set after construction so that the row decides, whatever the armament made of the
        // shooter's record.
        armament.antiAir = c.antiAir;
        const TargetGeometry g = targetGeometry(&target.thing.record, 1, Vec3(), Vec3(c.distance, 0, 0), true);
        EXPECT_FLOAT_EQ(engagement(&own.thing.record, &own.thing.record, &armament, g, range), c.M) << c.what;
    }
    // Without mobile view the target counts as standing: M 1 even beyond range.
    Thing post(pool, 2, 0, Vec3(500, 0, 0));
    Mover own(pool, 1, 0, Vec3(), Vec3(), 10.0f);
    Armament armament(&own.thing.record);
    const TargetGeometry g = targetGeometry(&post.record, 1, Vec3(), post.record.getPosition(), true);
    EXPECT_EQ(g.pm, nullptr);
    EXPECT_FLOAT_EQ(g.distance, 500.0f);
    EXPECT_FLOAT_EQ(engagement(&own.thing.record, nullptr, &armament, g, range), 1.0f);
}

// The floor of 0.5 keeps the division by distance finite when shooter and target stand on the same
// spot. The price is that dir is shorter than a unit vector below half a metre: 0.1 / 0.5 = 0.2.
TEST(FireTerms3d, GeometryKeepsHalfAMetreAndReadsThePrimary)
{
    knowledgetest::PoolScope pool;
    Thing near(pool, 2, 0, Vec3(0.1f, 0, 0));
    const TargetGeometry g = targetGeometry(&near.record, 1, Vec3(), Vec3(0.1f, 0, 0), true);
    EXPECT_FLOAT_EQ(g.distance, 0.5f);
    EXPECT_FLOAT_EQ(g.dir.x, 0.2f) << "the offset over the kept distance";

    // A seat of an air vehicle: its primary's record decides air and speed.
    knowledgetest::ScoutCars fleet(2, 1);
    knowledgetest::ScoutCar car = fleet.build(1);
    // Only the car's record gets the air bit and the mobile view, so either one showing up for the
    // seat proves that the primary was read.
    car.record->m_types |= 1u << ITAir;
    auto* mobile = new Mobile();
    car.record->addPlugIn(mobile);
    Information* seat = car.seatRecords[0];
    const TargetGeometry viaPrimary = targetGeometry(seat, 1, Vec3(), Vec3(5, 0, 0), true);
    EXPECT_EQ(viaPrimary.prim, car.record);
    EXPECT_EQ(viaPrimary.pm, mobile);
    EXPECT_TRUE(viaPrimary.air);
    // With the last argument false the lookup stays with the seat itself, which carries no air
    // bit.
    const TargetGeometry own = targetGeometry(seat, 1, Vec3(), Vec3(5, 0, 0), false);
    EXPECT_EQ(own.prim, seat);
    EXPECT_FALSE(own.air);
    // A primary the side has no record of: the seat itself, without mobile view.
    car.ai->deleteInformation(1);
    // Only the seat record is used after the deletion; car.record must not be touched any more.
    const TargetGeometry unknown = targetGeometry(seat, 1, Vec3(), Vec3(5, 0, 0), true);
    EXPECT_EQ(unknown.pm, nullptr);
    EXPECT_FLOAT_EQ(unknown.distance, 5.0f);
}

TEST(FireTerms3d, RangeFactorsAndZeroRange)
{
    struct Case {
        bool air;
        float distance, range, G;
    };
    // The ground rows fit distance / (3 x range), capped at 1: 30 / 300 = 0.1. The air rows fit 1
    // - distance / (1.5 x range), floored at 0: 1 - 30 / 150 = 0.8. Ground targets thus gain with
    // distance and air targets lose. A zero range must give the far end of each curve, not a
    // failed division.
    const Case cases[] = {
        {false, 30, 100, 0.1f}, {false, 300, 100, 1.0f}, {false, 600, 100, 1.0f},
        {true, 30, 100, 0.8f},  {true, 150, 100, 0.0f},  {true, 200, 100, 0.0f},
        {false, 30, 0, 1.0f},   {true, 30, 0, 0.0f}, // no range: everything beyond it
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(rangeFactor(c.air, c.distance, c.range), c.G) << c.air << " " << c.distance;
    // The three points fit 1 - ratio held between 0 and 0.9, so even a target at no distance does
    // not get the full 1.
    EXPECT_FLOAT_EQ(rangeFalloff(0.0f), 0.9f);
    EXPECT_FLOAT_EQ(rangeFalloff(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(rangeFalloff(2.0f), 0.0f);
}

TEST(FireTerms3d, FacingAndPositionFactors)
{
    knowledgetest::PoolScope pool;
    Thing own(pool, 1, 0, Vec3()); // forward axis +z
    // Straight ahead doubles the score, abeam leaves it alone and behind halves it, so facing
    // shifts the ranking but never excludes a target.
    EXPECT_FLOAT_EQ(facingFactor(&own.record, Vec3(0, 0, 1)), 2.0f);
    EXPECT_FLOAT_EQ(facingFactor(&own.record, Vec3(1, 0, 0)), 1.0f);
    EXPECT_FLOAT_EQ(facingFactor(&own.record, Vec3(0, 0, -1)), 0.5f);

    vorn::qz::ai::test::BandArea area;
    area.minX = -10.0f;
    area.maxX = 10.0f;
    EXPECT_FLOAT_EQ(areaFactor(nullptr, Vec3(50, 0, 0)), 1.0f);
    EXPECT_FLOAT_EQ(areaFactor(&area, Vec3(5, 0, 0)), 1.0f);
    EXPECT_FLOAT_EQ(areaFactor(&area, Vec3(50, 0, 0)), 0.75f);
    // The flag decides whether the area counts: 0.75 x 0.75 = 0.5625 with it, the bare 0.75
    // without. A missing area is neutral in either case.
    EXPECT_FLOAT_EQ(positionFactor(0.75f, true, &area, Vec3(50, 0, 0)), 0.5625f);
    EXPECT_FLOAT_EQ(positionFactor(0.75f, false, &area, Vec3(50, 0, 0)), 0.75f);
    EXPECT_FLOAT_EQ(positionFactor(1.0f, true, nullptr, Vec3(50, 0, 0)), 1.0f);
}

// Below 90 % of the range a target is within reach outright. From 90 % on, reach is granted only
// where the ground at the target is not valid for the vehicle, since elsewhere it can drive
// closer.
TEST(FireTerms3d, ReachBeyondTheRangeOnlyWhereTheVehicleCannotGo)
{
    InfantryWorld w;
    Soldier own(w.pool, Vec3());
    Thing target(w.pool, 2, 0, Vec3(95, 0, 0));
    // The distance is taken from the argument, not measured: the target stands at 95, yet 89
    // passes on valid ground.
    EXPECT_TRUE(withinReach(&own.record, &target.record, 89.0f, 100.0f));
    EXPECT_FALSE(withinReach(&own.record, &target.record, 90.0f, 100.0f)) << "valid ground";
    // The object is never passed on; its mere existence turns the next result round, so
    // constructing a Ground puts it in use. It must therefore stay below the check on valid
    // ground.
    class Cliffs : public Ground {
    public:
        bool isValidPosition(int, const Vec2&) override { return false; }
    } cliffs;
    EXPECT_TRUE(withinReach(&own.record, &target.record, 90.0f, 100.0f));
    // Without an own record the answer is no, even though the cliffs are still in force.
    EXPECT_FALSE(withinReach(nullptr, &target.record, 90.0f, 100.0f)) << "a fixed weapon";
}

// Answers the order queries from plain fields, so a test can change orders between checks. The
// list is the same for every id; only isOrderedBehaviour ties the orders to behaviour 3.
class OrderedBot : public BotMain {
public:
    using BotMain::BotMain;
    const Handles& getOrderList(unsigned char) override { return orders; }
    bool isTakingOrders() override { return taking; }
    bool isOrderedBehaviour(unsigned char id) override { return id == 3; }
    Handles orders;
    bool taking = true;
};

TEST(FireTerms3d, OrderFactorCountsUpToTheListLength)
{
    InfantryWorld w;
    auto bot = w.world.makeBot<OrderedBot>(0);
    bot->getMemory()->orderStrength = 2.0f;
    bot->orders = {7u, 8u};
    // The factor keeps a count between calls, so the order of the calls below matters. Two orders
    // allow two raised answers: 9 is not listed and uses none, the two calls for 7 use both, and 8
    // then gets 1 although it is listed.
    OrderedFactor O(bot.get(), 3);
    EXPECT_FLOAT_EQ(O(9u), 1.0f);
    EXPECT_FLOAT_EQ(O(7u), 2.0f);
    EXPECT_FLOAT_EQ(O(7u), 2.0f) << "a listed handle counts each time";
    EXPECT_FLOAT_EQ(O(8u), 1.0f) << "the list's length is used up";
    EXPECT_FLOAT_EQ(O.unlisted(), 1.0f);

    // A fresh object starts counting anew, so the 1 comes from the behaviour id and not from a
    // count already used up.
    EXPECT_FLOAT_EQ(OrderedFactor(bot.get(), 4)(7u), 1.0f) << "orders for another behaviour";
    bot->taking = false;
    EXPECT_FLOAT_EQ(OrderedFactor(bot.get(), 3)(7u), 1.0f) << "not taking orders";
    bot->taking = true;
    bot->orders.clear();
    // With an empty list the order names no target, so unlisted() carries the order strength. With
    // a list present it stayed at 1.
    EXPECT_FLOAT_EQ(OrderedFactor(bot.get(), 3).unlisted(), 2.0f);
}

// A car of side 2 whose driver and two passengers have strengths 1, 2 and 4
// against the own type 0 and temperatures 10, 20 and 40; own strength 3
// against the car's type 2, armour 0.5: V = (s + temp + 3) x 0.5 x P.
TEST(FireTerms3d, CrewWalkSumsThreatAndValueOverTheCrew)
{
    bottest::BotWorld world{1};
    // Indexed by strength type: the car's type 2 picks 0.5. The other entries differ from it, so a
    // wrong index would show in the sums.
    world.settings.armour = {1.0f, 1.0f, 0.5f};
    knowledgetest::ScoutCars fleet(2, 1);
    knowledgetest::ScoutCar car = fleet.build(2);
    car.record->addPlugIn(new Physical()); // strength type 2
    // The car's own record doubles as the driver's unit, so the crew is this record plus the two
    // seats.
    std::vector<Information*> crew{car.record, car.seatRecords[0], car.seatRecords[1]};
    const float strength[] = {1, 2, 4}, temperature[] = {10, 20, 40};
    for (std::size_t k = 0; k < crew.size(); ++k) {
        dynamic_cast<IPIUnit*>(crew[k]->getPlugIn(IPTUnit))->m_battleStrengths = {strength[k], 0.0f, 0.0f};
        crew[k]->m_basicTemp = temperature[k];
    }
    IPIUnit own(nullptr);
    own.m_battleStrengths = {0.0f, 0.0f, 3.0f};
    auto bot = world.makeBot(0);
    OrderedFactor O(bot.get(), 3);
    const float* armour = world.settings.getArmourClassValues();

    CrewValue v = crewValue(car.record, car.handle(), 1, &own, 0, armour, 0.5f, O);
    EXPECT_FLOAT_EQ(v.threat, 7.0f);
    // The members give 1 + 10 + 3, 2 + 20 + 3 and 4 + 40 + 3, in total 86. Times armour 0.5 and
    // position factor 0.5 that is 21.5. The own strength 3 is added once per member, not once per
    // car.
    EXPECT_FLOAT_EQ(v.value, (14.0f + 25.0f + 47.0f) * 0.5f * 0.5f);

    // The seat's record remains and only its unit view goes. The walk has to step over it,
    // dropping its temperature as well as its strength.
    car.seatRecords[0]->removePlugIn(IPTUnit);
    v = crewValue(car.record, car.handle(), 1, &own, 0, armour, 1.0f, O);
    EXPECT_FLOAT_EQ(v.threat, 5.0f) << "a record without unit view is left out";
    EXPECT_FLOAT_EQ(v.value, (14.0f + 47.0f) * 0.5f);

    Thing soldier(world.pool, 2, 1u << ITTargetTemperature, Vec3());
    soldier.record.m_basicTemp = 4.0f;
    // For a single target strength and temperature are multiplied, not added as in the crew walk:
    // 3 x 4 x 0.5 x 2 x 0.75 = 9.
    EXPECT_FLOAT_EQ(singleValue(&own, &soldier.record, armour, 2.0f, 0.75f), 3.0f * 4.0f * 0.5f * 2.0f * 0.75f);
}

// A rival must reach 1.2 times the held target's score to take over: against 10, 11.9 fails and
// 12.0 succeeds. This stops the bot from flipping between two targets of nearly equal score.
TEST(FireTerms3d, MainChoiceKeepsTheHeldTargetWithin20Percent)
{
    struct Case {
        float held, rival;
        bool keeps;
    };
    const Case cases[] = {{10.0f, 11.9f, true}, {10.0f, 12.0f, false}, {10.0f, 9.0f, true}};
    for (const Case& c : cases) {
        // Candidates may come in any order, so the held target must win or lose alike whether it
        // is offered before or after its rival.
        for (bool heldFirst : {true, false}) {
            MainChoice choice(5);
            if (heldFirst) {
                choice.offer(5u, c.held, 1);
                choice.offer(6u, c.rival, 2);
            } else {
                choice.offer(6u, c.rival, 2);
                choice.offer(5u, c.held, 1);
            }
            // Both are passed by reference and updated by settle. Preferred comes in as the stored
            // weapon 3, which survives a kept target even though that target was offered with
            // weapon 1; on a switch it is overwritten with the rival's 2.
            std::int32_t target = -1, preferred = 3;
            const int weapon = choice.settle(target, preferred);
            EXPECT_EQ(choice.kept, c.keeps) << c.rival;
            EXPECT_EQ(target, c.keeps ? 5 : 6) << c.rival;
            EXPECT_EQ(weapon, c.keeps ? 3 : 2) << "a kept target hands on its stored weapon";
            EXPECT_EQ(preferred, c.keeps ? 3 : 2);
        }
    }
    // With -1 no target is held, so no margin applies and a plain strict comparison decides.
    MainChoice ties(-1);
    EXPECT_TRUE(ties.offer(1u, 4.0f, 0));
    EXPECT_FALSE(ties.offer(2u, 4.0f, 1)) << "ties keep the earlier";
    EXPECT_EQ(ties.chosen, 1);
    Fallback fallback;
    // A score of 0 is no candidate at all; the fallback takes only something above it.
    EXPECT_FALSE(fallback.offer(1u, 0.0f, 0));
    EXPECT_TRUE(fallback.offer(2u, 0.5f, 1));
    EXPECT_EQ(fallback.handle, 2);
}

TEST(FireTerms3d, FeedbackPurgeDropsStaleRecordsAtMostEveryMinute)
{
    knowledgetest::PoolScope pool;
    // Held by pointer so that it can be destroyed in mid-test. Its handle is copied below because
    // the records are still looked up by it afterwards.
    auto gone = std::make_unique<Thing>(pool, 2, 0, Vec3());
    Thing kept(pool, 2, 0, Vec3());
    FeedbackBook book;
    const AIHandle stale = gone->handle;
    feedbackRecord(book, 0, stale);
    feedbackRecord(book, 3, stale);
    BBPFeedback* record = feedbackRecord(book, 0, kept.handle);
    // A new record lies so far in the past that the 20 second wait of the filter has long run out,
    // so merely creating one does not block a target.
    EXPECT_EQ(record->time, -10000.0f);
    EXPECT_EQ(feedbackRecord(book, 0, kept.handle), record);
    EXPECT_NE(feedbackRecord(book, 1, kept.handle), record) << "each bot keeps his own";
    pool.pool().freeHandle(stale);
    gone.reset();
    float last = 0.0f;
    // Exactly 60 seconds after the last purge is still too early. All four records remain: two for
    // the stale handle and two for the kept one.
    purgeFeedbacks(book, last, 60.0f);
    EXPECT_EQ(book.size(), 4u) << "not before 60 s";
    purgeFeedbacks(book, last, 60.5f);
    EXPECT_EQ(last, 60.5f);
    EXPECT_EQ(book.size(), 2u) << "both bots' records of the stale handle go";
    // The surviving record keeps its address, so a pointer obtained earlier stays valid across a
    // purge as long as its handle lives.
    EXPECT_EQ(feedbackRecord(book, 0, kept.handle), record);
    // This is a bare FeedbackBook without the Book wrapper, so the records have to be released by
    // hand.
    freeFeedbacks(book);
}

} // namespace
} // namespace infantrytest
