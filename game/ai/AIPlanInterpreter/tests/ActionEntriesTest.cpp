// The action entries on a real bot: trigger press and release sequences,
// the weapon tuning of fire triggers, sensing, the soldier pose, and the
// information wrapper's simulated fire against the draws that
// oracle/fake_fire_draws.py gives from the shared generator's start.
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "game/ai/AIBotActionPlan/tests/ArmedFixture.h"
#include "game/ai/AIBotActionPlan/tests/PlanFixture.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBase/tests/NullBotManager.h"
#include "game/ai/AIBot/BotSenses.h"
#include "game/ai/AIBotActionPlan/actions/BAPBasicActions.h"
#include "game/ai/AIBotActionPlan/actions/BAPMoveActions.h"
#include "game/ai/AIBotActionPlan/actions/BAPWeaponActions.h"
#include "game/ai/AIBotActionPlan/BAPWrappers.h"
#include "game/ai/AIKnowledge/FireObject.h"
#include "game/ai/AIKnowledge/tests/ViewStubs.h"
#include "game/ai/AIPlanInterpreter/ActionEntries.h"

namespace plantest {
namespace {

namespace io = vorn::mox2::io;
using vorn::mox2::Vec3;

// What one step left behind: both out-flags, the return value and one watched input. Equality
// compares the float exactly, so the expected inputs are values such as 0.25 and 1 that a float
// holds without rounding.
struct Result {
    bool success, finished, result;
    float input;
    bool operator==(const Result&) const = default;
};

// Lets a failed comparison print readably; it must stay in this namespace for the test library to
// find it. The flags print as adjacent digits, so {true, false, true, 1} reads {101 input 1}.
std::ostream& operator<<(std::ostream& out, const Result& r)
{
    return out << "{" << r.success << r.finished << r.result << " input " << r.input << "}";
}

// A weapon with no world weapon behind it that notes its tuning and its
// fake-fire switch.
class TunedWeapon : public WeaponKnown<WeaponFireArm> {
public:
    struct Tuning {
        float skill, time, penalty;
        bool human;
    };
    explicit TunedWeapon(WeaponTemplate* t) : WeaponKnown(nullptr, t) { m_ammo = 10.0f; }
    bool update() override { return true; }
    bool isReadyToFire() override { return ready; }
    void setBotSkill(float skill, float time, float penalty, bool human) override
    {
        tunings.push_back({skill, time, penalty, human});
    }
    void setFakeFire(bool on) override { fake = on ? 1 : 0; }

    std::vector<Tuning> tunings;
    // Cleared by the fake-fire cases to keep a step from simulating a shot while the fake-fire
    // switch is still set.
    bool ready = true;
    // Stays -1 until setFakeFire is first called, then holds 0 or 1. This tells a weapon the entry
    // never touched from one it switched off.
    int fake = -1;
};

// Fixed values that the simulated shots are checked against. Radius 2 puts a hit's effect at z 118
// for a target at z 120, strength type 2 matches the setStrength(2, ...) calls of the tests, and
// material 7 tells a hit from the ground's 4.
class TargetView : public vorn::qz::ai::test::PhysicalViewStub {
public:
    using PhysicalViewStub::PhysicalViewStub;
    float getMaxHealth() override { return 100.0f; }
    float getRadius() override { return 2.0f; }
    int getStrengthType() override { return 2; }
    int getMaterial() const override { return 7; }
};

class EffectEnvironment : public bottest::EnvironmentDouble {
public:
    struct Effect {
        Vec3 position;
        int effect, material;
    };
    // The same ground material everywhere, different from the target's 7, so an effect's material
    // shows whether the shot struck the target or the ground.
    int getMaterial(float, float) const override { return 4; }
    void playEffect(Vec3 position, int effect, int material) const override
    {
        effects.push_back({position, effect, material});
    }
    // Mutable because playEffect is const in the interface and still has to note its calls.
    mutable std::vector<Effect> effects;
};

class Bots : public vorn::qz::ai::test::NullBotManager {
public:
    struct Damage {
        float damage;
        int victim, damager;
    };
    // Only the object in controlled resolves to a bot. With controlled null no real object does,
    // which is how a test turns the target into something that is not a bot.
    Bot* getBot(IAIObject* object) const override { return object == controlled ? bot : nullptr; }
    void registerDamageOnBot(float damage, int victim, int damager) override
    {
        damages.push_back({damage, victim, damager});
    }
    IAIObject* controlled = nullptr;
    Bot* bot = nullptr;
    std::vector<Damage> damages;
};

// The bot in a ground vehicle whose armament holds one tuned weapon fired
// by PIFire; a target 100 m away along z.
class ActionEntries : public PlanTest {
protected:
    ActionEntries() : vehicle(world.pool, 0, 0), target(world.pool, 0, 0)
    {
        armament = new ArmamentView(&vehicle.record);
        vehicle.record.addPlugIn(armament);
        weaponTemplate.m_weaponFire = io::PIFire;
        weaponTemplate.m_projectileEffect = 12;
        weapon = new TunedWeapon(&weaponTemplate);
        // Slot 0 is the only one filled here, so a test that sets the active slot to 3 leaves the
        // bot without an active weapon.
        armament->weapons[0] = weapon;
        target.ai.position = Vec3(10.0f, 0.0f, 120.0f);
        bot->setCurrentEquipment(vehicle.handle);
        bot->getInput().setEnabled(io::PIFire, true);
        bot->getInput().setEnabled(io::PIMenuSelect1, true);
        // Comes back as the skill of each noted tuning in FireTriggersTuneTheActiveWeapon.
        world.settings.botSkill = 0.5f;
        IAIEnvironment::instance = &environment;
    }
    ~ActionEntries() override
    {
        // The recording environment is a member and dies with this fixture, so the global pointer
        // has to go back to the world's own before that happens.
        IAIEnvironment::instance = &world.environment;
        weapon->release();
    }
    // Runs one step from success true and finished false, so a flag the entry leaves alone shows
    // these values. The input is read after the step; a test of an input other than PIFire has to
    // name it, or the result shows the fire input instead.
    Result run(BAPEntry& entry, BAPStatement* statement, io::PlayerInputMap input = io::PIFire)
    {
        bool success = true;
        bool finished = false;
        const bool result = entry.execute(statement, bot.get(), success, finished);
        return {success, finished, result, bot->getInput().value(input)};
    }
    // A condition that answers the scripted values in turn.
    static ScriptedCondition* answers(std::vector<bool> values) { return new ScriptedCondition(std::move(values)); }

    bottest::Vehicle vehicle, target;
    ArmamentView* armament;
    WeaponTemplate weaponTemplate;
    TunedWeapon* weapon;
    EffectEnvironment environment;
};

TEST_F(ActionEntries, TriggerPressesForOneStep)
{
    EntryTrigger entry;
    struct Case {
        const char* name;
        // Scripts for the run and break conditions. A list of one value stands for a condition
        // that keeps that answer. In "broken off while pressed" the break answers false in step 1,
        // so the input goes to 1, then true in step 2, which sets it to 0 and finishes.
        std::vector<bool> run, broken;
        std::vector<Result> steps;
    };
    const std::vector<Case> cases = {
        {"always run: press, then release and finish",
         {true},
         {false},
         {{true, false, true, 1}, {true, true, true, 0}, {true, false, true, 1}, {true, true, true, 0}}},
        {"never run: released, never finished", {false}, {false}, {{true, false, true, 0}, {true, false, true, 0}}},
        {"broken off while pressed", {true}, {false, true}, {{true, false, true, 1}, {true, true, true, 0}}},
        {"broken off at once", {true}, {true}, {{true, true, true, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One statement serves all steps of a case, because the second step has to know that the
        // first one pressed.
        BAPATrigger trigger(io::PIMenuSelect1, answers(c.run), answers(c.broken), 0, 1);
        // Starts at 0.5, which no step expects, so a 1 as well as a 0 proves that the entry wrote
        // the input.
        bot->getInput().setInput(io::PIMenuSelect1, 0.5f);
        for (const Result& expected : c.steps)
            EXPECT_EQ(run(entry, &trigger, io::PIMenuSelect1), expected);
    }
}

TEST_F(ActionEntries, ContinuousTriggerHoldsUntilReleased)
{
    EntryTriggerContinously entry;
    struct Case {
        const char* name;
        std::vector<bool> run;
        // A missing release condition is not the same as one that answers false: without one the
        // input follows the run condition, with one it is held until that condition holds. Hence a
        // flag of its own instead of an empty list.
        bool hasRelease;
        std::vector<bool> release, broken;
        // The input after each step. In the held case step 1 presses through the run condition,
        // and the release answers false, false, true belong to steps 2, 3 and 4, which gives 1, 1,
        // 1, 0.
        std::vector<float> inputs;
    };
    const std::vector<Case> cases = {
        {"no release condition: let go with the run condition", {true, true, false}, false, {}, {false}, {1, 1, 0}},
        {"held until the release condition holds",
         {true, false, false, false},
         true,
         {false, false, true},
         {false},
         {1, 1, 1, 0}},
        {"never pressed: a release condition holds nothing", {false}, true, {false}, {false}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BAPATriggerContinously trigger(io::PIFire, answers(c.run), c.hasRelease ? answers(c.release) : nullptr,
                                       answers(c.broken), 0, 1);
        // Finished stays false even after the input is let go: without a break this trigger goes
        // on and may press again.
        for (float input : c.inputs)
            EXPECT_EQ(run(entry, &trigger), (Result{true, false, true, input}));
        // The cases press in their first step or not at all, so the first run answer is also the
        // flag expected at the end.
        EXPECT_EQ(trigger.m_pressed, c.run.front()) << "the entry never clears the flag";
    }
    // The break answers false, then true. Unlike the one-step trigger, which sets its input to 0
    // when broken off, this one finishes with the input still at 1.
    BAPATriggerContinously broken(io::PIFire, answers({true}), nullptr, answers({false, true}), 0, 1);
    EXPECT_EQ(run(entry, &broken), (Result{true, false, true, 1}));
    EXPECT_EQ(run(entry, &broken), (Result{true, true, true, 1})) << "broken off, the input stays";
}

TEST_F(ActionEntries, FireTriggersTuneTheActiveWeapon)
{
    // Penalties against an aircraft: 20 / 7 for a trigger, 3 / 1 for a
    // continuous one; none from an aircraft or at a target on the ground;
    // no tuning while nothing is known of the target (-1).
    struct Case {
        const char* name;
        // A bit mask with one bit per type, such as 1u << ITNaval; 0 is a plain ground object.
        std::uint32_t shooterTypes;
        bool primary;
        int targetTypes; // -1: no target record
        // The penalties expected from the two triggers; a negative value in trigger means that
        // neither may tune the weapon at all.
        float trigger, continuous;
    };
    const Case cases[] = {
        {"a lone ground shooter at an aircraft", 0, false, 1 << ITAir, 20, 3},
        {"a primary object at an aircraft", 0, true, 1 << ITAir, 7, 1},
        {"a ship at an aircraft", 1u << ITNaval, false, 1 << ITAir, 7, 1},
        {"at a target on the ground", 0, false, 0, 0, 0},
        {"from an aircraft", 1u << ITAir, false, 1 << ITAir, 0, 0},
        {"from an aircraft, nothing known of the target", 1u << ITAir, false, -1, 0, 0},
        {"nothing known of the target", 0, false, -1, -1, -1},
    };
    EntryTrigger trigger;
    EntryTriggerContinously continuous;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vehicle.record.m_types = c.shooterTypes;
        vehicle.ai.primary = c.primary;
        target.record.m_types = c.targetTypes < 0 ? 0 : static_cast<std::uint32_t>(c.targetTypes);
        // With kNoHandle the bot has no firing target, so the types written to the target's record
        // above play no part in that case.
        bot->setFiringTarget(c.targetTypes < 0 ? kNoHandle : target.handle);
        // New statements for each case, so that both triggers start unpressed and tune the weapon
        // once each.
        BAPATrigger once(io::PIFire, answers({true}), answers({false}), 0, 1);
        BAPATriggerContinously held(io::PIFire, answers({true}), nullptr, answers({false}), 0, 1);
        weapon->tunings.clear();
        // The one-step trigger runs first, so its tuning is entry 0 and the continuous trigger's
        // is entry 1 below.
        run(trigger, &once);
        run(continuous, &held);
        if (c.trigger < 0) {
            EXPECT_TRUE(weapon->tunings.empty());
            continue;
        }
        // Fatal on a wrong count, because the checks after it index both entries.
        ASSERT_EQ(weapon->tunings.size(), 2u);
        EXPECT_EQ(weapon->tunings[0].penalty, c.trigger);
        EXPECT_EQ(weapon->tunings[1].penalty, c.continuous);
        EXPECT_EQ(weapon->tunings[0].skill, 0.5f);
        EXPECT_FALSE(weapon->tunings[0].human);
    }

    // Other inputs are not tuned; a missing active weapon ends a fire
    // trigger unsuccessfully.
    weapon->tunings.clear();
    BAPATrigger menu(io::PIMenuSelect1, answers({true}), answers({false}), 0, 1);
    run(trigger, &menu, io::PIMenuSelect1);
    EXPECT_TRUE(weapon->tunings.empty());
    armament->active = 3;
    BAPATrigger fire(io::PIFire, answers({true}), answers({false}), 0, 1);
    BAPATriggerContinously hold(io::PIFire, answers({true}), nullptr, answers({false}), 0, 1);
    // A value neither press nor release would write. Finding 0.25 after the step shows that a
    // trigger without a weapon leaves the input alone, even though its run condition holds.
    bot->getInput().setInput(io::PIFire, 0.25f);
    EXPECT_EQ(run(trigger, &fire), (Result{false, true, true, 0.25f}));
    EXPECT_EQ(run(continuous, &hold), (Result{false, true, true, 0.25f}));
}

TEST_F(ActionEntries, SenseAndSendMessage)
{
    EntrySense entry;
    struct Case {
        std::vector<bool> attention, broken;
        // The finished flag expected of each step; its length also sets how many steps the case
        // runs.
        std::vector<bool> finished;
        // Whether the step that finishes also sets the bot's attention to 0. In the last case both
        // conditions hold at once and the attention stays, since the break is looked at first.
        bool attentive;
    };
    const Case cases[] = {
        {{false}, {false}, {false, false, false}, false}, // never finishes
        {{false, true}, {false}, {false, true}, true},
        {{true}, {true}, {true}, false}, // the break comes first
    };
    for (const Case& c : cases) {
        // Set anew for each case, so a 0 afterwards can only come from this case's own steps.
        bot->setInvAttention(0.7f);
        BAPASense sense(answers(c.attention), answers(c.broken), 1);
        for (bool finished : c.finished) {
            const Result r = run(entry, &sense);
            EXPECT_TRUE(r.success && r.result);
            EXPECT_EQ(r.finished, finished);
        }
        EXPECT_EQ(bot->getInvAttention() == 0.0f, c.attentive);
    }
    EntrySendMessage send;
    BAPASendMessage message(vorn::qz::menu::RadioMessage(3), nullptr, 1);
    // Without a run condition the message is sent and done in a single step; the 0 is the fire
    // input, which nothing pressed.
    EXPECT_EQ(run(send, &message), (Result{true, true, true, 0}));
}

TEST_F(ActionEntries, SoldierPose)
{
    EntrySoldierPose entry;
    BAPASoldierPose lie(SPLying, answers({true}), answers({false}), 1);
    bot->setCurrentEquipment(kNoHandle);
    // Finished is false here, unlike a fire trigger without a weapon, which ends at once. The same
    // statement is run again below once the bot has a record.
    EXPECT_EQ(run(entry, &lie), (Result{false, false, false, 0})) << "no record: tried again";
    bot->setCurrentEquipment(vehicle.handle);
    // The vehicle is no soldier: its pose reads 0, which a pose statement
    // of 0 already holds.
    ASSERT_EQ(vehicle.ai.getSoldierPose(), SPNone);
    BAPASoldierPose lieLater(SPLying, answers({false}), nullptr, 1);
    EXPECT_EQ(run(entry, &lieLater), (Result{true, false, true, 0}));
    EXPECT_EQ(bot->getRequestedSoldierPose(), SPStanding) << "no request while the run condition fails";
    // The pose is requested but the vehicle goes on reporting SPNone, so the statement is not
    // fulfilled and stays unfinished.
    EXPECT_EQ(run(entry, &lie), (Result{true, false, true, 0}));
    EXPECT_EQ(bot->getRequestedSoldierPose(), SPLying);
    BAPASoldierPose none(SPNone, answers({true}), nullptr, 1);
    EXPECT_EQ(run(entry, &none), (Result{true, true, true, 0})) << "held, no break condition: finished";
    // Holding the pose is not enough when there is a break condition: step 1 gets false and goes
    // on, step 2 gets true and finishes.
    BAPASoldierPose noneUntil(SPNone, answers({true}), answers({false, true}), 1);
    EXPECT_EQ(run(entry, &noneUntil), (Result{true, false, true, 0}));
    EXPECT_EQ(run(entry, &noneUntil), (Result{true, true, true, 0}));
}

// The wrapper of a fire plan at the target, around a statement that
// reports (true, false).
class InfoWrapper : public ActionEntries {
protected:
    InfoWrapper()
    {
        // The 6 given here is the victim number that the damage report of a hit must carry.
        targetBot = world.makeBot(6);
        bots.controlled = &target.ai;
        bots.bot = targetBot.get();
        // Below full detail, which the entry requires of the target bot before it switches the
        // weapon to fake fire.
        targetBot->setLodLevel(BLLMedium);
        target.record.addPlugIn(new TargetView(&target.record));
        // The strength against type 2, the type TargetView reports. At 10 the first draws make a
        // hit; the tests for a miss and a lucky hit lower it.
        weaponTemplate.setStrength(2, 10);
        bot->getInput().setInput(io::PIFire, 1.0f);
        // Gives the bot an entry for the target. spotted() dereferences the lookup without a
        // check, so the target must have been spotted first.
        bot->event_SpottedEnemyObject(target.handle, Vec3(), 0, &target.record);
        // Making the bots draws too: the shots start from the generator's
        // starting state.
        vorn::mox2::Rand.mState = vorn::mox2::Random::kDefaultState;
    }
    // The caller owns the wrapper; the tests hold it in a unique_ptr.
    BAPIWFire* wrapper() { return new BAPIWFire(target.handle, false, false, 0, 0, inner(), 1); }
    ScriptedStatement* inner() { return new ScriptedStatement({{true, false}}, 0, 'i', &log); }
    Bot::SpottedObject& spotted() { return *bot->getSpottedObjectFromHandle(target.handle); }

    Bots bots;
    std::unique_ptr<BotMain> targetBot;
    std::string log;
    EntryInfoWrapper entry;
};

TEST_F(InfoWrapper, RunsTheWrappedStatement)
{
    BAPIWMoveTo moveTo(Vec3(), inner(), 1);
    EXPECT_EQ(run(entry, &moveTo), (Result{true, false, true, 1}));
    EXPECT_EQ(weapon->fake, -1) << "only a fire wrapper touches the weapon";
    BAPIWFire gone(kNoHandle, false, false, 0, 0, inner(), 1);
    EXPECT_EQ(run(entry, &gone), (Result{false, true, true, 1})) << "target gone";
    // One 'i' for two wrappers: the move wrapper ran its statement, while the fire wrapper without
    // a target ended before reaching its own.
    EXPECT_EQ(log, "i");
}

TEST_F(InfoWrapper, FakeFireOnlyAtABotBelowFullDetail)
{
    struct Case {
        const char* name;
        BotLodLevel targetLevel;
        bool targetIsBot, shooterInAir, indirect;
        // The switch expected after the step. It is 0 and not -1 where fake fire is refused, so
        // the entry has to turn it off explicitly.
        int fake;
    };
    const Case cases[] = {
        {"a bot at medium detail", BLLMedium, true, false, false, 1},
        {"a bot at full detail", BLLFull, true, false, false, 0},
        {"not a bot", BLLMedium, false, false, false, 0},
        {"from an aircraft", BLLMedium, true, true, false, 0},
        {"an indirect weapon", BLLMedium, true, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        targetBot->setLodLevel(c.targetLevel);
        bots.controlled = c.targetIsBot ? &target.ai : nullptr;
        vehicle.record.m_types = c.shooterInAir ? 1u << ITAir : 0u;
        weaponTemplate.m_indirect = c.indirect;
        weapon->ready = false; // no shot simulated
        std::unique_ptr<BAPIWFire> fire(wrapper());
        EXPECT_EQ(run(entry, fire.get()), (Result{true, false, true, 1}));
        EXPECT_EQ(weapon->fake, c.fake);
        EXPECT_TRUE(environment.effects.empty());
    }
}

TEST_F(InfoWrapper, ASimulatedHit)
{
    std::unique_ptr<BAPIWFire> fire(wrapper());
    // Counted before the shot, so the check below depends only on what this step adds.
    const std::size_t incoming = targetBot->getIncommingFire().size();
    run(entry, fire.get());
    ASSERT_EQ(bots.damages.size(), 1u);
    EXPECT_FLOAT_EQ(bots.damages[0].damage, 219.894409f); // 100 x 2 x (0.75 x 2 - 0.400527954)
    EXPECT_EQ(bots.damages[0].victim, 6);
    EXPECT_EQ(bots.damages[0].damager, 0);
    EXPECT_EQ(spotted().shotCount, 1);
    EXPECT_EQ(spotted().hitCount, 1);
    EXPECT_TRUE(spotted().firedAt);
    EXPECT_EQ(spotted().firedStrength[0], 10.0f);
    EXPECT_EQ(spotted().hitStrength[0], 10.0f);
    EXPECT_EQ(targetBot->getIncommingFire().size(), incoming + 1);
    ASSERT_EQ(environment.effects.size(), 1u);
    // On the target's surface toward the shooter: radius 2 along -z.
    EXPECT_FLOAT_EQ(environment.effects[0].position.z, 118.0f);
    EXPECT_EQ(environment.effects[0].effect, 12);
    EXPECT_EQ(environment.effects[0].material, 7);
}

TEST_F(InfoWrapper, ASimulatedMissLandsNearTheTarget)
{
    // Strength 1 instead of 10 turns the same draws from the generator's starting state into a
    // miss.
    weaponTemplate.setStrength(2, 1);
    std::unique_ptr<BAPIWFire> fire(wrapper());
    run(entry, fire.get());
    EXPECT_TRUE(bots.damages.empty());
    EXPECT_EQ(spotted().shotCount, 1);
    EXPECT_EQ(spotted().hitCount, 0);
    ASSERT_EQ(environment.effects.size(), 1u);
    // The shot lands about 0.61 to the side of the target's x of 10 and about 1.63 short of its z
    // of 120, on the ground at y 0. The tolerance allows for rounding in the position.
    EXPECT_NEAR(environment.effects[0].position.x, 10.6058474f, 1e-4f);
    EXPECT_NEAR(environment.effects[0].position.z, 118.37487f, 1e-4f);
    EXPECT_EQ(environment.effects[0].position.y, 0.0f);
    EXPECT_EQ(environment.effects[0].material, 4);

    // A shot over a target standing high above the ground is not heard.
    environment.effects.clear();
    // Target and shooter rise together and the generator is reset, so the shot draws the same
    // numbers as before and only the height above the ground is new.
    target.ai.position.y = 10.0f;
    vehicle.ai.position.y = 10.0f;
    vorn::mox2::Rand.mState = vorn::mox2::Random::kDefaultState;
    run(entry, fire.get());
    EXPECT_TRUE(environment.effects.empty());
}

TEST_F(InfoWrapper, ALuckyHitDoesTheLeastDamage)
{
    // From state 10 the first draw is 0.935342669: a hit by luck although
    // a strength of 0 leaves no margin.
    weaponTemplate.setStrength(2, 0);
    for (std::uint32_t types : {0u, 1u << ITNaval}) {
        target.record.m_types = types;
        // Reset in each pass, because the shot of the first pass has already drawn from the
        // generator.
        vorn::mox2::Rand.mState = 10;
        std::unique_ptr<BAPIWFire> fire(wrapper());
        run(entry, fire.get());
    }
    // The reports of both passes add up: entry 0 is the plain target, entry 1 the ship. The least
    // damage is the same for both.
    ASSERT_EQ(bots.damages.size(), 2u);
    EXPECT_EQ(bots.damages[0].damage, 1.0f) << "not a healing hit";
    EXPECT_EQ(bots.damages[1].damage, 1.0f);
}

} // namespace
} // namespace plantest
