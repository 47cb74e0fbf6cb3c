/*
 * Checks the updaters that copy game state into script variables. The fixture binds four updaters
 * to one bot and one variable each; a test changes the bot or its record, runs all four through
 * update() and compares the values as a whole. The variables keep their content between runs, so a
 * later run also shows whether old values are overwritten. The last two tests cover the updater
 * that copies one script variable into another.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AIDoubles.h"
#include "game/ai/AI/script/ScriptUpdaters.h"
#include "game/ai/AIKnowledge/tests/KnowledgeFakes.h"
#include "game/ai/AIKnowledge/tests/ViewStubs.h"

using namespace aitest;
using namespace vorn::qz::ai;
using vorn::mox2::Vec3;

namespace {

// Replaces only the health of the physical view stub, which is the one value the health updater is
// tested on.
class HealthView : public test::PhysicalViewStub {
public:
    explicit HealthView(float health) : m_health(health) {}
    float getHealth() const override { return m_health; }

private:
    float m_health;
};

// What the four bot updaters wrote.
struct Values {
    bool exists;
    float health;
    Vec3 pos;
    unsigned vehicle;
    bool operator==(const Values&) const = default;
};
// One bot of the manager double and the four bot updaters over it.
class BotUpdaters : public ::testing::Test {
protected:
    // Runs after the members are built, so the updaters already point at their variables. The bot
    // starts out using the soldier record; the vehicle's health of -1 means that it gets no
    // physical view.
    BotUpdaters()
    {
        bots.add(1);
        soldier = add(Vec3(1, 2, 3), 0.75f);
        vehicle = add(Vec3(40, 5, 60), -1.0f);
        bot().equipment = soldier;
        for (IAIScriptVariableUpdater* updater : updaters())
            EXPECT_EQ(updater->getStatementType(), 2);
    }
    ~BotUpdaters() override
    {
        // The fixture owns the records. A handle is given back before its record is deleted, so
        // the pool does not go on naming a deleted object.
        for (auto& [handle, record] : records) {
            pool.pool().freeHandle(handle);
            delete record;
        }
    }

    // A record at p with a physical view of that health, none below 0.
    std::uint32_t add(const Vec3& p, float health)
    {
        auto* record = new InformationDummy(p, 1, 0);
        if (health >= 0.0f)
            record->addPlugIn(new HealthView(health));
        const std::uint32_t handle = pool.pool().allocateHandle(record);
        records.emplace_back(handle, record);
        return handle;
    }
    // Needs a bot in the list, so it must not be called after a test has cleared it.
    BotDouble& bot() { return *bots.bots.front(); }
    std::vector<IAIScriptVariableUpdater*> updaters() { return {&exists, &health, &pos, &vehicleOf}; }

    // Runs the four updaters once and returns what their variables hold. They must finish with
    // success in a single call, and must leave the child index and the message as they were given.
    Values update()
    {
        for (IAIScriptVariableUpdater* updater : updaters()) {
            // Preset to the opposite of the answer, so each flag has to be written.
            bool finished = false, yield = true, success = false;
            int childIndex = 7;
            std::string message = "kept";
            updater->execute(finished, yield, success, 1.0f, childIndex, message);
            EXPECT_TRUE(finished && success && !yield);
            EXPECT_EQ(childIndex, 7);
            EXPECT_EQ(message, "kept");
        }
        return {existsValue.value, healthValue.value, posValue.value, vehicleValue.value};
    }

    BotManagerDouble bots;
    knowledgetest::PoolScope pool;
    std::vector<std::pair<std::uint32_t, Information*>> records;
    std::uint32_t soldier = 0, vehicle = 0;
    const ScriptBot held = ScriptBot::fromId(0);
    // The start values differ from both the expected and the absent ones, so an updater that
    // writes nothing is noticed.
    AIScriptVariable<bool> existsValue{true, SVTBool, "e"};
    AIScriptVariable<float> healthValue{-5.0f, SVTFloat, "h"};
    AIScriptVariable<Vec3> posValue{Vec3(9, 9, 9), SVTVec3, "p"};
    AIScriptVariable<unsigned> vehicleValue{0, SVTInformation, "v"};
    SVUBotExists exists{held, &existsValue};
    SVUBotHealth health{held, &healthValue};
    SVUBotPos pos{held, &posValue};
    SVUBotVehicle vehicleOf{held, &vehicleValue};
};

// What the variables must hold when there is no usable bot: written as fresh values, not left over
// from the last good run.
const Values kAbsent{false, 0.0f, Vec3(0, 0, 0), kNoHandle};

TEST_F(BotUpdaters, TheyReadTheRecordOfWhatTheBotUses)
{
    EXPECT_EQ(exists.getType(), SVUTBotExists);
    EXPECT_EQ(pos.getType(), SVUTBotPosition);
    EXPECT_EQ(health.getType(), SVUTBotHealth);
    EXPECT_EQ(vehicleOf.getType(), SVUTBotVehicle);
    EXPECT_EQ(update(), (Values{true, 0.75f, Vec3(1, 2, 3), soldier}));
    bot().equipment = vehicle; // in a vehicle without physical view
    // Position and handle now come from the vehicle's record. Having no physical view counts as
    // full health, 1, not as 0.
    EXPECT_EQ(update(), (Values{true, 1.0f, Vec3(40, 5, 60), vehicle}));
}

TEST_F(BotUpdaters, ADeadBotAStaleRecordAndARemovedBotAllReadAsAbsent)
{
    // Each case below first returns to a state that reads as existing, so the absent values that
    // follow are known to be written anew.
    bot().dead = true;
    EXPECT_EQ(update(), kAbsent);
    bot().dead = false;
    EXPECT_TRUE(update().exists);

    // The bot still holds the old handle, but it no longer resolves to a record, and that alone
    // makes the bot read as absent.
    pool.pool().freeHandle(soldier); // the generation moves on
    EXPECT_EQ(update(), kAbsent);
    bot().equipment = vehicle;
    EXPECT_TRUE(update().exists);

    // The updaters keep only the bot's id, which now finds nobody.
    bots.bots.clear();
    EXPECT_EQ(update(), kAbsent);
}

TEST(CallInit, CopiesBetweenVariablesOfOneTypeOnly)
{
    AIScriptVariable<Vec3> from(Vec3(1, 2, 3), SVTVec3, "from"), to(Vec3(), SVTVec3, "to");
    AIScriptVariable<float> number(4.0f, SVTFloat, "number");
    AIScriptVariable<ScriptBot> botA(ScriptBot::fromId(5), SVTBot, "a"), botB(ScriptBot(), SVTBot, "b");
    // Differing types, or no destination, give no updater at all, so the caller has to check for
    // null.
    EXPECT_EQ(SVUCallInit::create(&from, &number), nullptr);
    EXPECT_EQ(SVUCallInit::create(&from, nullptr), nullptr);

    auto init = SVUCallInit::create(&from, &to);
    ASSERT_NE(init, nullptr);
    EXPECT_EQ(init->getType(), SVUTCallInit);
    bool finished = false, yield = true, success = false;
    int childIndex = 7;
    std::string message = "kept";
    init->execute(finished, yield, success, 1.0f, childIndex, message);
    EXPECT_TRUE(finished && success && !yield);
    EXPECT_EQ(to.value, Vec3(1, 2, 3));
    EXPECT_EQ(message, "kept");

    auto bots = SVUCallInit::create(&botA, &botB);
    ASSERT_NE(bots, nullptr);
    bots->execute(finished, yield, success, 1.0f, childIndex, message);
    // The destination held a default bot, so the id 5 can only come from the copy.
    EXPECT_EQ(botB.value.getId(), 5u) << "a bot is copied whole";
}

TEST(CallInit, AVariableWhoseValueIsNotOfItsTypeIsReportedDestinationFirst)
{
    // Declared Float but holding an int: nothing can be copied as a float.
    AIScriptVariable<int> odd(3, SVTFloat, "odd");
    AIScriptVariable<float> to(1.0f, SVTFloat, "to");
    // Creation compares the declared types only. Both say Float, so the mismatch comes to light
    // when the copy is executed.
    auto init = SVUCallInit::create(&odd, &to);
    ASSERT_NE(init, nullptr);
    // Success starts as true, so the failure has to be written by the call.
    bool finished = false, yield = true, success = true;
    int childIndex = 7;
    std::string message;
    init->execute(finished, yield, success, 1.0f, childIndex, message);
    EXPECT_TRUE(finished);
    EXPECT_FALSE(success);
    EXPECT_EQ(message, "ERROR: Unknown type of variable: to and odd.");
    // The failed copy leaves the destination as it was.
    EXPECT_EQ(to.value, 1.0f);
}

} // namespace
