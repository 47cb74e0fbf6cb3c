/*
 * Checks how weapon templates get their statistics ids and how scoring rules decide whether an
 * event counts. The first tests follow an id component from attachment to its reference count. The
 * Rules tests set the scalars a rule reads, change the player's record and evaluate the rule
 * directly. The last one goes through the record's own methods and compares the log lines that
 * result.
 */
#include "StatsTestSupport.h"

namespace statstest {
namespace {

IGameSpyId* componentOf(mox2::world::IObjectTemplate& t)
{
    // The cast keeps a null result null, so a template without the component gives nullptr.
    return static_cast<IGameSpyId*>(t.queryComponent(IID_IGameSpyId, IID_IGameSpyId));
}

TEST_F(RecordedRound, AttachGivesListedTemplatesTheirIds)
{
    attachGameSpyIdsToTemplates();
    IGameSpyId* first = componentOf(garand);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getId(), 7);
    EXPECT_TRUE(first->getEnableAccuracyStats()) << "7 is an accuracy id";
    ASSERT_NE(componentOf(sherman), nullptr);
    EXPECT_EQ(componentOf(sherman)->getId(), 40);
    // 40 lies outside the accuracy list of 5 to 24.
    EXPECT_FALSE(componentOf(sherman)->getEnableAccuracyStats());
    EXPECT_EQ(componentOf(jeep), nullptr) << "unlisted";
    EXPECT_EQ(componentOf(panzerschreck)->getId(), 44) << "listed for the running mod";

    // The template holds the only reference: one more and one less gives 1.
    EXPECT_EQ(first->addRef(), 2);
    EXPECT_EQ(first->release(), 1);
    // A second pass must replace the component, not stack another on it. The pointer first is not
    // used after this.
    attachGameSpyIdsToTemplates();
    IGameSpyId* second = componentOf(garand);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getId(), 7);
    EXPECT_EQ(second->addRef(), 2) << "the newer component, held once";
    // Gives back the reference that the addRef in the check above took.
    second->release();
}

TEST(GameSpyId, AnswersForItsTwoInterfacesOnly)
{
    auto* id = new GameSpyId(12, true);
    EXPECT_EQ(id->queryInterface(1), id);
    EXPECT_EQ(id->queryInterface(0x28A1391A), id);
    // 681654553 is 0x28A1391A less one, so a near miss must be refused too.
    EXPECT_EQ(id->queryInterface(681654553), nullptr);
    EXPECT_EQ(id->addRef(), 2) << "queries added no reference";
    EXPECT_EQ(id->release(), 1);
    // The count starts at 1, so this drops the last reference and id must not be used afterwards.
    EXPECT_EQ(id->release(), 0);
}

class Rules : public RecordedRound {
protected:
    void SetUp() override
    {
        RecordedRound::SetUp();
        alpha = player(1, "Alpha");
        stats = recorder->getPlayerStats(alpha);
    }
    // Replaces the whole scalar list of one rule, so a test can also make it too short or empty.
    void scalars(int rule, std::vector<float> values) { score->getScalars(rule) = std::move(values); }

    qz::QZPlayer* alpha = nullptr;
    PlayerStatsImpl* stats = nullptr;
};

TEST_F(Rules, RoundsPlayedPicksTheBandAboveTheRoundLength)
{
    // Bands: below 600 s join by 60, below 1200 by 120, below 1800 by 180,
    // below 2400 by 240; otherwise, or without a limit, by 300.
    scalars(0, {600, 60, 1200, 120, 1800, 180, 2400, 240, 300});
    struct Case {
        unsigned limit;
        double joined;
        bool counts;
    };
    // Both limits are exclusive. A limit of 599 uses the first band, where joining at 59.9 counts
    // and 60 does not; a limit of 600 already falls in the next band, where 119 counts.
    const Case cases[] = {{0, 299, true},     {0, 300, false},    {599, 59.9, true}, {599, 60, false},
                          {600, 119, true},   {600, 120, false},  {1800, 239, true}, {2399, 240, false},
                          {2400, 299, true},  {9000, 300, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.limit) + " " + std::to_string(c.joined));
        game->timeLimit = c.limit;
        stats->m_teamJoinTime = c.joined;
        EXPECT_EQ(g_gameSpyStatRuleManager.rule(0)->evaluate(stats), c.counts);
    }
    // Drops the closing 300; even a join time of 0, which would pass any band, then fails.
    scalars(0, {600, 60, 1200, 120, 1800, 180, 2400, 240});
    stats->m_teamJoinTime = 0;
    EXPECT_FALSE(g_gameSpyStatRuleManager.rule(0)->evaluate(stats)) << "eight scalars are too few";
}

TEST_F(Rules, VehicleCountsWhenOccupiedOrLeftRecently)
{
    scalars(1, {10});
    VehicleDestoyRule& rule = *static_cast<VehicleDestoyRule*>(g_gameSpyStatRuleManager.rule(1));
    stats->setOccupied(true);
    stats->setExitTime(0);
    EXPECT_TRUE(rule.evaluate(stats));
    stats->setOccupied(false);
    // 9.5 seconds since the exit is under the scalar of 10; exactly 10, tested below, is not.
    stats->setExitTime(clock - 9.5);
    EXPECT_TRUE(rule.evaluate(stats));
    stats->setExitTime(clock - 10);
    EXPECT_FALSE(rule.evaluate(stats));
    scalars(1, {});
    stats->setOccupied(true);
    EXPECT_FALSE(rule.evaluate(stats)) << "no scalar: nothing counts";
}

TEST_F(Rules, RulesGateTheirBuckets)
{
    ASSERT_TRUE(recorder->beginRecording());
    // Discards the lines written by beginRecording, so the final comparison sees only the events.
    newLines();
    scalars(0, {600, 60, 1200, 120, 1800, 180, 2400, 240, 300});
    scalars(1, {10});
    stats->m_teamJoinTime = 10;
    stats->addPlayedRound();
    // 400 is above the largest join limit, 300, so this round is refused whatever time limit the
    // game has. The 10 used before is under the smallest, 60.
    stats->m_teamJoinTime = 400;
    stats->addPlayedRound();
    stats->setOccupied(false);
    // Leaving 30 seconds ago is past the 10 second scalar, so only the second destroyed vehicle,
    // while occupied, writes a line.
    stats->setExitTime(clock - 30);
    stats->addDestroyedVehicle();
    stats->setOccupied(true);
    stats->addDestroyedVehicle();
    EXPECT_EQ(newLines(), (std::vector<std::string>{add("rplayed", 1, 1), add("destroyedVehicles", 1, 1)}));
}

} // namespace
} // namespace statstest
