// Weapon actions against a bot whose soldier record holds two AI weapons
// over world fire arms: the activation mask, changing weapons through a
// plan, reloading an empty first magazine, the soldier's armament for a
// free fire position, failures for what does not resolve, and the triggers.
#include <gtest/gtest.h>

#include "ArmedFixture.h"
#include "PlanFixture.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBotActionPlan/BAPCombiner.h"
#include "game/ai/AIBotActionPlan/actions/BAPWeaponActions.h"
#include "game/ai/AIKnowledge/InformationPlugIn.h"
#include "game/ai/AIKnowledge/Weapon.h"
#include "game/objects/weapons/FireArms.h"

namespace plantest {
namespace {

namespace io = vorn::mox2::io;
namespace world = vorn::mox2::world;
using Flags = std::pair<bool, bool>;

// Two weapons (slots 0 and 1, activated by MenuSelect1 and MenuSelect2) in
// the soldier's record, the bot in the soldier.
class WeaponActions : public PlanTest {
protected:
    // All members, the gun template among them, are initialised before this body runs, so arm can
    // already use them.
    WeaponActions() : soldier(world.pool, 1u << ITSoldier, 0)
    {
        // The record takes the armament over, which is why the destructor leaves it alone. The
        // pointer is kept so that tests can change the weapons and the active slot.
        armament = new ArmamentView(&soldier.record);
        soldier.record.addPlugIn(armament);
        // Relies on the menu inputs being consecutive: slot 0 gets PIMenuSelect1 and slot 1 the
        // next value, PIMenuSelect2.
        for (int slot = 0; slot < 2; ++slot)
            armament->weapons[static_cast<std::size_t>(slot)] = arm(io::PlayerInputMap(io::PIMenuSelect1 + slot));
        bot->setCurrentEquipment(soldier.handle);
    }
    // Releases in the reverse order of creation: weapons, then guns, then the gun template. The
    // weapon templates go last, because the vector holding them is destroyed after this body.
    ~WeaponActions() override
    {
        for (Weapon* w : weapons)
            w->release();
        for (ReadyGun* g : guns)
            g->release();
        gunTemplate->release();
    }
    // Adds a further weapon with its own gun and template; the destructor releases whatever was
    // added, so tests may call it too. The templates are held by pointer so that their addresses
    // stay put when the vector grows.
    Weapon* arm(io::PlayerInputMap activate)
    {
        templates.push_back(std::make_unique<WeaponTemplate>());
        templates.back()->m_weaponActivate = activate;
        guns.push_back(new ReadyGun(gunTemplate));
        weapons.push_back(templates.back()->createWeapon(true, guns.back()));
        return weapons.back();
    }
    ReadyGun& gun(int slot) { return *guns[static_cast<std::size_t>(slot)]; }
    float input(int n) { return bot->getInput().value(n); }
    // Every weapon input held, to see which ones a step writes.
    void pressAll()
    {
        for (int n : {int(io::PIFire), int(io::PIAltFire), int(io::PIReload), int(io::PIMenuSelect1),
                      int(io::PIMenuSelect2)})
            bot->getInput().setInput(io::PlayerInputMap(n), 1.0f);
    }
    // The order is activation, fire, alternate fire, reload; the expected lists in the tests
    // depend on it.
    std::vector<float> weaponInputs(io::PlayerInputMap activate)
    {
        return {input(activate), input(io::PIFire), input(io::PIAltFire), input(io::PIReload)};
    }

    bottest::Vehicle soldier;
    ArmamentView* armament;
    // Two magazines of 30 rounds; the tests overwrite the first one to make it empty or loaded.
    world::FireArmsTemplate* gunTemplate = [] {
        auto* t = new world::FireArmsTemplate();
        t->magSize = 30;
        t->numOfMag = 2;
        return t;
    }();
    std::vector<std::unique_ptr<WeaponTemplate>> templates;
    std::vector<ReadyGun*> guns;
    std::vector<Weapon*> weapons;
};

TEST_F(WeaponActions, TheMaskIsTheActivationInputsBit)
{
    BAPAChangeWeapon change(bot.get(), 1, 3);
    // The shift is done on 64 bits because inputs can lie above 31, as the case below shows.
    EXPECT_EQ(change.getControls(), std::uint64_t{1} << io::PIMenuSelect2);
    EXPECT_EQ(change.getWeapon(), weapons[1]);
    EXPECT_EQ(change.getBehaviourId(), 3);
    EXPECT_EQ(change.getId(), BAPSTChangeWeapon);
    EXPECT_TRUE(change.hasDefault());
    EXPECT_EQ(change.parent, nullptr);

    // Input 40 lands in the high word.
    armament->weapons[2] = arm(io::PIRadio7);
    // Input 40 gives bit 40 - 32 = 8 of the high word and leaves the low word empty. A 32 bit
    // shift could not represent it.
    const std::uint64_t mask = BAPAChangeWeapon(bot.get(), 2, 3).getControls();
    EXPECT_EQ(static_cast<std::uint32_t>(mask), 0u);
    EXPECT_EQ(static_cast<std::uint32_t>(mask >> 32), 1u << 8);
}

// Walks one action through its states: weapon not active, active but reloading, active but not
// ready, ready. Inputs are pressed once at the start, so every later value was either written by a
// step or left from then.
TEST_F(WeaponActions, APlanChangesToWeaponOneAndFinishesOnceItIsReady)
{
    const int inUse = BAPAChangeWeapon::memoryPool().getBlocksInUse();
    auto* plan = new BAPCombinerSerial(3);
    plan->addStatement(new BAPAChangeWeapon(bot.get(), 1, 3));
    // The combiner reports the controls of the child it holds.
    EXPECT_EQ(plan->getControls(), std::uint64_t{1} << io::PIMenuSelect2);
    pressAll();

    // Weapon 0 active: press weapon 1's activation, release the rest.
    EXPECT_EQ(step(plan), Flags(true, false));
    EXPECT_EQ(weaponInputs(io::PIMenuSelect2), (std::vector<float>{1.0f, 0.0f, 0.0f, 0.0f}));
    // Nothing has changed since the last step, so the action keeps waiting; pressing the
    // activation input is not enough to finish it.
    EXPECT_EQ(step(plan), Flags(true, false));

    // Active but still reloading an empty first magazine: keep reloading.
    armament->active = 1;
    gun(1).ready = false;
    // The first magazine is empty and the second full. The weapon is already active, so the step
    // lets go of the activation input and holds reload instead.
    gun(1).getAmmo() = {0, 30};
    EXPECT_EQ(step(plan), Flags(true, false));
    EXPECT_EQ(weaponInputs(io::PIMenuSelect2), (std::vector<float>{0.0f, 0.0f, 0.0f, 1.0f}));
    // Not ready with a loaded first magazine: nothing pressed.
    gun(1).getAmmo() = {30, 30};
    EXPECT_EQ(step(plan), Flags(true, false));
    // With 30 rounds in the first magazine there is nothing to reload, so the reload input from
    // the previous step must be cleared.
    EXPECT_EQ(input(io::PIReload), 0.0f);

    // Ready: the plan is done.
    gun(1).ready = true;
    EXPECT_EQ(step(plan), Flags(true, true));
    EXPECT_EQ(weaponInputs(io::PIMenuSelect2), (std::vector<float>{0.0f, 0.0f, 0.0f, 0.0f}));
    // This input was set by pressAll and never written since, which shows that the action touches
    // only its own activation input and the three shared ones.
    EXPECT_EQ(input(io::PIMenuSelect1), 1.0f) << "another weapon's activation is not this action's";

    delete plan;
    EXPECT_EQ(BAPAChangeWeapon::memoryPool().getBlocksInUse(), inUse);
}

// Even a step that finishes at once clears the held inputs, so no fire or reload press carries
// over from before.
TEST_F(WeaponActions, TheActiveReadyWeaponFinishesAtOnce)
{
    BAPAChangeWeapon change(bot.get(), 0, 3);
    pressAll();
    EXPECT_EQ(step(&change), Flags(true, true));
    EXPECT_EQ(weaponInputs(io::PIMenuSelect1), (std::vector<float>{0.0f, 0.0f, 0.0f, 0.0f}));
}

TEST_F(WeaponActions, AFreeFirePositionUsesTheSoldiersArmament)
{
    // The seat has no armament of its own, so the weapon can only be found through the player's
    // soldier vehicle set on the next line.
    bottest::Vehicle seat(world.pool, 1u << ITFreeFirePos, 0);
    world.player.setSoldierVehicle(soldier.object);
    bot->setCurrentEquipment(seat.handle);
    BAPAChangeWeapon change(bot.get(), 1, 3);
    EXPECT_EQ(change.getWeapon(), weapons[1]);
    EXPECT_EQ(step(&change), Flags(true, false));
    EXPECT_EQ(input(io::PIMenuSelect2), 1.0f);
    // The soldier is a member of this fixture and is destroyed before the base class's world, so
    // the player must not keep pointing at it.
    world.player.setSoldierVehicle(nullptr);
}

TEST_F(WeaponActions, WhatDoesNotResolveFailsAndEnds)
{
    bottest::Vehicle unarmed(world.pool, 1u << ITGround, 0);
    bottest::Vehicle seat(world.pool, 1u << ITFreeFirePos, 0);
    struct Case {
        const char* what;
        // The equipment is looked up both at construction and at each step, so a case can break
        // either one.
        AIHandle atConstruction, atStep;
        int slot;
    };
    // In the last row the equipment is good by the time of the step, yet the action still fails:
    // one built without a weapon does not recover. Slot 5 is empty because the fixture fills only
    // 0 and 1.
    const Case cases[] = {
        {"no equipment record", soldier.handle, kNoHandle, 0},
        {"no armament", soldier.handle, unarmed.handle, 0},
        {"no soldier for the free fire position", soldier.handle, seat.handle, 0},
        {"no weapon in the slot", soldier.handle, soldier.handle, 5},
        {"nothing at construction", kNoHandle, soldier.handle, 0},
    };
    for (const Case& c : cases) {
        bot->setCurrentEquipment(c.atConstruction);
        BAPAChangeWeapon change(bot.get(), c.slot, 3);
        bot->setCurrentEquipment(c.atStep);
        pressAll();
        EXPECT_EQ(step(&change), Flags(false, true)) << c.what;
        // Fire is still at the 1.0 from pressAll, so the failing step ended before it wrote any
        // input.
        EXPECT_EQ(input(io::PIFire), 1.0f) << c.what << ": no input written";
    }
}

// Here the triggers are called directly and refuse to run: execute returns false, reports failure
// and finish, and does not ask the press condition.
TEST_F(WeaponActions, TriggersHoldTheirInputAndConditionsForTheEntries)
{
    int deaths = 0;
    {
        auto* press = new ScriptedCondition({true}, &deaths);
        auto* stop = new ScriptedCondition({false}, &deaths);
        // Bit 40 does not belong to the fire input, which shows that the mask is returned as given
        // and not derived from the input.
        BAPATrigger trigger(io::PIFire, press, stop, std::uint64_t{1} << 40, 4);
        EXPECT_EQ(press->owner, &trigger);
        EXPECT_EQ(stop->owner, &trigger);
        EXPECT_EQ(trigger.getControls(), std::uint64_t{1} << 40);
        EXPECT_FALSE(trigger.m_pressed);
        // Both flags start opposite to the expected result, so execute has to write each of them.
        bool success = true;
        bool finished = false;
        EXPECT_FALSE(trigger.execute(bot.get(), success, finished));
        EXPECT_EQ(Flags(success, finished), Flags(false, true));
        EXPECT_EQ(press->evaluations, 0u);

        std::string text = "kept";
        // Level 0 leaves the text as it was, while level 2 replaces it with the number of the
        // input, 8 for PIFire.
        trigger.debug(0, text);
        EXPECT_EQ(text, "kept");
        trigger.debug(2, text);
        EXPECT_EQ(text, "Pushed button with id '8'");

        auto* release = new ScriptedCondition({false}, &deaths);
        BAPATriggerContinously hold(io::PIAltFire, new ScriptedCondition({true}, &deaths), release,
                                    new ScriptedCondition({false}, &deaths), 1u << 23, 4);
        EXPECT_EQ(release->owner, &hold);
        EXPECT_EQ(hold.getControls(), 1u << 23);
        EXPECT_FALSE(hold.execute(bot.get(), success, finished));
        EXPECT_EQ(Flags(success, finished), Flags(false, true));
        // The continuous trigger has no text of its own and gives the default one, even at level
        // 3.
        hold.debug(3, text);
        EXPECT_EQ(text, "Standard debug.");
        // A null release condition is accepted, both when the trigger is built and when it is
        // destroyed.
        BAPATriggerContinously noRelease(io::PIFire, new ScriptedCondition({true}, &deaths), nullptr,
                                         new ScriptedCondition({false}, &deaths), 1u << 8, 4);
    }
    // The inner scope has ended, so the triggers have deleted their conditions: 2 from the first,
    // 3 from the second and 2 from the one without a release condition. A condition deleted twice
    // or leaked would change the sum.
    EXPECT_EQ(deaths, 7);
}

} // namespace
} // namespace plantest
