// A soldier bot driving the game's soldier, ticks of 1/30 s: the entries
// write the bot's input, the soldier takes it as a player's, a real physics
// node moves him over a flat terrain, and the bot's view is a camera that
// follows his aim. A program of its own: the world here is made once for
// the bot and the soldier together.
#include "SoldierLoop.h"

namespace {

using namespace soldiertest;
using namespace soldierloop;

TEST_F(SoldierLoop, ABotWalksToAPointOffItsViewTurningFirstAndStopsThere)
{
    // The soldier runs at 6 m/s; full throttle from a top speed of 6.
    soldier.mobileTemplate->m_maxSpeed = 6.0f;
    soldier.control->m_throttleSensitivity = 6.0f;
    PointWalk<BAPAMoveTo> walk(&broken);
    holdPose(walk, SPStanding);
    // A soldier's path points count as reached within his smallest radius
    // (none here: 0.5) less a percent.
    walk.removal = 0.495f;
    const float off = 60.0f * kDegree;
    const Pos2 goal(40.0f * std::sin(off), 40.0f * std::cos(off));
    walk.points = {goal};
    bot->getActivePath()->m_state = BotMain::Path::Complete;
    bot->getActivePath()->m_localPath.assign(1, MapPos());

    EntryInfanteryMoveTo entry;
    const Vec3 start = body->getAbsolutePosition();
    int turningTicks = 0;
    bool walked = false;
    bool finished = false;
    int ticks = 0;
    for (; ticks < 30 * 20 && !finished; ++ticks) {
        bool success = false;
        ASSERT_TRUE(entry.execute(&walk, bot.get(), success, finished));
        ASSERT_TRUE(success) << ticks;
        if (walk.getStatus() == 1) {
            // Turning in place: no throttle, and he has not left his spot.
            ASSERT_FALSE(walked) << "turned in place again at tick " << ticks;
            EXPECT_EQ(bot->getInput().value(io::PIThrottle), 0.0f);
            EXPECT_LT((body->getAbsolutePosition() - start).length(), 1e-4f);
            ++turningTicks;
        } else {
            walked = true;
        }
        tick();
    }
    ASSERT_TRUE(finished) << "still " << distanceTo(goal) << " m away after " << ticks << " ticks";
    EXPECT_GT(turningTicks, 0) << "the point lay beyond the walking cone";
    // He turned right, toward the point, and walked facing it.
    EXPECT_NEAR(yawOf(body->getAbsoluteTransformation().getRow(2)), off, 2.0f * kDegree);
    // 40 m at 6 m/s, after the turn: well inside 12 s.
    EXPECT_LT(ticks, 30 * 12);

    // Released, he comes to rest within the removal distance.
    for (int i = 0; i < 30; ++i)
        tick();
    EXPECT_LT(distanceTo(goal), walk.removal);
    EXPECT_EQ(body->getThrottleRamp(), 0);
    EXPECT_EQ(response->surface.length(), 0.0f);
}

TEST_F(SoldierLoop, CrouchAndLieKeysBringTheSoldierIntoThoseFlaggedPoses)
{
    struct Step {
        SoldierPose wanted;
        int soldierPose;
    };
    for (const Step s : {Step{SPCrouching, w::POSE_CROUCHING}, Step{SPLying, w::POSE_LYING}}) {
        for (int i = 0; i < 10; ++i) {
            const auto current = static_cast<SoldierPose>(soldier.ai.getSoldierPose());
            ASSERT_EQ(infanteryPose(&bot->getInput(), current, s.wanted), 1);
            tick();
        }
        EXPECT_EQ(body->getPose(), s.soldierPose) << s.wanted;
        EXPECT_EQ(soldier.ai.getSoldierPose(), s.wanted);
    }
}

} // namespace
