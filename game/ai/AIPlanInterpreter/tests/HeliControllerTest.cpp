// The move-set controller: the purge of dead and destroyed bots, keeping
// the current manoeuvre, ranking by score x weight with ties by moveId, the
// default fallback, the bookkeeping of the motion; the class selection, the
// aiming call and the control reset.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/ai/AIBase/tests/BotStub.h"
#include "game/ai/AIPlanInterpreter/heli/HeliControl.h"
#include "game/ai/AIPlanInterpreter/heli/HeliMoves.h"
#include "game/ai/AIPlanInterpreter/tests/HeliWorld.h"

namespace helitest {
namespace {

// A manoeuvre that answers as the test sets it and logs its calls as
// "<name><call>" (e entry, x exit, r run, R run made current).
class ScriptedMove : public Generic_Move {
public:
    ScriptedMove(const char* name, int id, std::string* log) : Generic_Move(name, id), log(log) {}
    // The return value follows the score, so a move left at entryScore 0 is asked and logged but
    // never qualifies, and any other value both qualifies it and sets its rank.
    bool evaluateEntry(Vec3 target) override
    {
        note('e', target);
        score = entryScore;
        return entryScore != 0;
    }
    bool evaluateExit(Vec3 target) override
    {
        note('x', target);
        return leaves;
    }
    // Makes itself current only when told to. The log letter therefore shows what the controller
    // asked for, while the current-move entry shows who holds the bot afterwards. The bot comes
    // from the inherited member, not from a parameter, so the controller has to set it before the
    // call; lastBot records which one it was.
    void execute(Vec3 target, bool setCurrent) override
    {
        note(setCurrent ? 'R' : 'r', target);
        if (setCurrent)
            controller->currentMove(bot) = this;
        lastBot = bot;
        lastTarget = target;
    }
    // The target is left out of the log, so expected strings stay short: Up asked for entry gives
    // "Upe ". A null log turns recording off.
    void note(char call, const Vec3&)
    {
        if (log)
            *log += name + call + " ";
    }

    int entryScore = 0;
    // True by default, so a current manoeuvre gives way at once and the controller goes on to
    // rank, unless a test sets this to false.
    bool leaves = true;
    Bot* lastBot = nullptr;
    Vec3 lastTarget;
    std::string* log;
};

// A controller with five scripted moves that write into one shared log, so the log also shows the
// order of calls across the moves.
struct ScriptedSet {
    ScriptedSet()
    {
        // The ids skip 3, so from Left on the index and the moveId differ: move(3) is Left with id
        // 4, and move(4) is Right with id 5.
        for (auto [name, id] : {std::pair{"Up", 0}, {"Down", 1}, {"Forward", 2}, {"Left", 4}, {"Right", 5}}) {
            auto* move = new ScriptedMove(name, id, &log);
            moves.push_back(move);
            control.addMove(move);
        }
    }
    ScriptedMove& move(int i) { return *moves[static_cast<std::size_t>(i)]; }

    // Declared before the controller and so destroyed after it; the moves keep a pointer to this
    // string for as long as the controller owns them.
    std::string log;
    GenericMoveControl control;
    std::vector<ScriptedMove*> moves; // owned by the controller: Up, Down, Forward, Left, Right
};

TEST(HeliController, RankingByScoreTimesWeightWithTiesInMoveIdOrder)
{
    struct Case {
        const char* what;
        int scores[5];  // Up, Down, Forward, Left, Right
        int weights[5];
        int winner; // index, -1 for none
    };
    // The products decide: in "forward at weight 2" Up has 6 x 1 = 6 and Forward 4 x 2 = 8, so
    // Forward wins. In "equal products" Down has 6 x 1 and Right 3 x 2, both 6, and Down wins with
    // id 1 against 5.
    const Case cases[] = {
        {"climb beats forward", {6, 0, 4, 0, 0}, {1, 1, 1, 1, 1}, 0},
        {"forward at weight 2", {6, 6, 4, 0, 0}, {1, 1, 2, 1, 1}, 2},
        {"forward before left", {0, 0, 4, 4, 0}, {1, 1, 1, 1, 1}, 2},
        {"left before right", {0, 0, 0, 4, 4}, {1, 1, 1, 1, 1}, 3},
        {"weight 0 never ranked", {6, 0, 4, 0, 0}, {0, 1, 1, 1, 1}, 2},
        {"equal products, later id loses", {0, 6, 0, 0, 3}, {1, 1, 1, 1, 2}, 1},
        {"nothing qualifies", {0, 0, 0, 0, 0}, {1, 1, 1, 1, 1}, -1},
    };
    for (const Case& c : cases) {
        // A new set and a new bot for each case: a manoeuvre left current by the previous case
        // would be asked to leave first, and could be run again when nothing qualifies.
        ScriptedSet set;
        test::BotStub bot;
        for (int i = 0; i < 5; ++i) {
            set.move(i).entryScore = c.scores[i];
            set.move(i).weight = c.weights[i];
        }
        set.control.update(&bot, Vec3(1, 2, 3));
        Move* winner = c.winner < 0 ? nullptr : &set.move(c.winner);
        EXPECT_EQ(set.control.currentMove(&bot), winner) << c.what;
        if (winner) {
            EXPECT_EQ(set.move(c.winner).lastBot, &bot) << c.what;
            EXPECT_EQ(set.move(c.winner).lastTarget, Vec3(1, 2, 3)) << c.what; // no record: the target itself
        }
        // A manoeuvre of weight 0 is not even asked.
        for (int i = 0; i < 5; ++i) {
            if (c.weights[i] == 0) {
                EXPECT_EQ(set.log.find(set.move(i).name + "e"), std::string::npos) << c.what;
            }
        }
    }
}

TEST(HeliController, TheCurrentManoeuvreIsKeptUntilItAsksToLeaveUnlessItsWeightIs0)
{
    ScriptedSet set;
    test::BotStub bot;
    ScriptedMove& down = set.move(1);
    set.move(0).entryScore = 6;
    // currentMove returns a reference to the bot's entry, so the test can plant a current
    // manoeuvre without an update having chosen it.
    set.control.currentMove(&bot) = &down;
    down.leaves = false;

    set.control.update(&bot, Vec3());
    EXPECT_EQ(set.log, "Downx Downr "); // kept: nothing ranked
    EXPECT_EQ(set.control.currentMove(&bot), &down);

    set.log.clear();
    down.weight = 0; // not kept, and not ranked either
    set.control.update(&bot, Vec3());
    // Down appears nowhere, so with weight 0 it is not even asked whether it wants to leave. Up is
    // run with a small r, yet it is current afterwards: when ranking, the controller records the
    // winner itself instead of leaving that to execute.
    EXPECT_EQ(set.log, "Upe Forwarde Lefte Righte Upr ");
    EXPECT_EQ(set.control.currentMove(&bot), &set.move(0));
}

TEST(HeliController, DefaultRunsWhenNothingQualifiesAndLeavesTheCurrentAsItWas)
{
    ScriptedSet set;
    test::BotStub bot;
    auto* fallback = new ScriptedMove("Default", 10, &set.log);
    // The default is kept apart from the moves given to addMove. It can't be found by its id 10
    // and is not in getMoves(), so it never takes part in the ranking.
    set.control.setDefaultMove(fallback);
    ScriptedMove& left = set.move(3);
    set.control.currentMove(&bot) = &left; // leaves at once

    set.control.update(&bot, Vec3());
    EXPECT_EQ(fallback->lastBot, &bot);
    // The small r matters: the default is run without being made current, which is why Left is
    // still the bot's entry below.
    EXPECT_NE(set.log.find("Defaultr"), std::string::npos);
    EXPECT_EQ(set.control.currentMove(&bot), &left);
    EXPECT_EQ(set.control.findMove(10), nullptr);
    for (Move* m : set.control.getMoves())
        EXPECT_NE(m, fallback);
}

TEST(HeliController, WithoutDefaultTheCurrentRunsAgainMadeCurrent)
{
    ScriptedSet set;
    test::BotStub bot;
    // Right asks to leave, because leaves is true by default, but every score is 0 and no default
    // is set. The controller falls back on Right, this time with setCurrent true, which logs
    // "RightR".
    set.control.currentMove(&bot) = &set.move(4);
    set.control.update(&bot, Vec3());
    EXPECT_NE(set.log.find("RightR"), std::string::npos);

    test::BotStub fresh; // its first update makes an empty entry and ranks
    set.log.clear();
    set.control.update(&fresh, Vec3());
    EXPECT_TRUE(set.control.hasCurrentEntry(&fresh));
    EXPECT_EQ(set.control.currentMove(&fresh), nullptr);
    // The space ties the search to the call letter. "Forwarde " contains an r and "Righte " an R,
    // but neither is followed by a space, so only a run would match.
    EXPECT_EQ(set.log.find("r "), std::string::npos);
    EXPECT_EQ(set.log.find("R "), std::string::npos);
}

TEST(HeliController, KeepingSkipsTheMotionBookkeepingRankingDoesIt)
{
    HeliWorld w;
    w.heli().ai.position = Vec3(0, 100, 0);
    w.heli().view->velocity = Vec3(1, 0, 0);
    ScriptedSet set;
    // No current manoeuvre and no score: this update goes through the ranking path, which stores
    // the velocity even though nothing is chosen.
    set.control.update(&w.bot(), Vec3(0, 100, 300));
    MotionAnalyser* motion = g_heli_Analysis.motionAnalyser(&w.bot());
    EXPECT_EQ(motion->previousVelocity, Vec3(1, 0, 0));

    set.control.currentMove(&w.bot()) = &set.move(0);
    set.move(0).leaves = false;
    // A changed velocity makes the skipped step visible: had the keeping path done the
    // bookkeeping, previousVelocity would now read (2, 0, 0).
    w.heli().view->velocity = Vec3(2, 0, 0);
    set.control.update(&w.bot(), Vec3(0, 100, 300));
    EXPECT_EQ(motion->previousVelocity, Vec3(1, 0, 0));
}

TEST(HeliController, DeadBotsAreDroppedByTheNextUpdateForAnyBotWithTheirAnalysers)
{
    ScriptedSet set;
    test::BotStub dying(1);
    test::BotStub other(2);
    set.control.update(&dying, Vec3());
    // Called for its effect on the registry, not for its result: there has to be a motion analyser
    // for the later check to find gone.
    g_heli_Analysis.motionAnalyser(&dying);
    ASSERT_TRUE(set.control.hasCurrentEntry(&dying));

    dying.dead = true;
    // The update is for the other bot on purpose. The purge goes over the entries of all bots, so
    // a dead bot that is no longer updated itself does not stay behind.
    set.control.update(&other, Vec3());
    EXPECT_FALSE(set.control.hasCurrentEntry(&dying));
    EXPECT_EQ(g_heli_Analysis.findTargetAnalyser(&dying), nullptr);
    EXPECT_FALSE(g_heli_Analysis.hasMotionAnalyser(&dying));
    EXPECT_TRUE(set.control.hasCurrentEntry(&other));
}

TEST(HeliController, ADestroyedBotLeavesTheControllersAndTheRegistryAtOnce)
{
    HeliWorld w;
    w.heli().ai.position = Vec3(0, 100, 0);
    // After w.bots.clear() this address is only a key for the lookups; the test must not
    // dereference it any more.
    Bot* gone = &w.bot();
    g_generic_heli_move_ControlHeavy.update(gone, Vec3(0, 100, 300));
    // The heavy controller got its entry from a real update, this one gets an entry holding null.
    // Both count as entries and both have to go.
    g_generic_heli_move_ControlLight.currentMove(gone) = nullptr;
    ASSERT_TRUE(g_heli_Analysis.hasMotionAnalyser(gone));

    // No update runs between this and the checks, so the entries can't have been removed by the
    // purge; the bot's destruction itself has to do it.
    w.bots.clear();
    EXPECT_FALSE(g_generic_heli_move_ControlHeavy.hasCurrentEntry(gone));
    EXPECT_FALSE(g_generic_heli_move_ControlLight.hasCurrentEntry(gone));
    EXPECT_EQ(g_heli_Analysis.findTargetAnalyser(gone), nullptr);
    EXPECT_FALSE(g_heli_Analysis.hasMotionAnalyser(gone));
}

TEST(HeliController, TwoBotsShareStabilizeEachCallForItsOwnBot)
{
    HeliWorld w;
    w.addBot();
    GenericMoveControl& light = g_generic_heli_move_ControlLight;
    // One Stabilize object serves both bots, so anything it remembers about a bot has to be set
    // anew on each call.
    Move* stabilize = light.findMove(HMStabilize);
    for (std::size_t i = 0; i < 2; ++i) {
        w.heli(i).ai.position = Vec3(100.0f * static_cast<float>(i), 100.0f, 0.0f);
        w.heli(i).heading(Vec3(0, 0, 1));
        light.currentMove(&w.bot(i)) = stabilize;
        w.markDrive(i);
    }
    w.heli(0).view->rotation = Vec3(2.0f, 0.0f, 0.0f); // still pitching: stays
    w.heli(1).view->rotation = Vec3();                 // settled: leaves

    // The second bot goes first, so the shared manoeuvre was last used for another bot when the
    // first one's turn comes. A leftover bot pointer would show as a write to the wrong drive
    // inputs: the marks of 9 must survive this call and become 0 in the next.
    light.update(&w.bot(1), Vec3(100, 100, 300));
    EXPECT_NE(light.currentMove(&w.bot(1)), stabilize);
    EXPECT_EQ(w.drive(0), (std::vector<float>{9, 9, 9, 9})); // the first bot untouched

    light.update(&w.bot(0), Vec3(0, 100, 300));
    EXPECT_EQ(light.currentMove(&w.bot(0)), stabilize);
    EXPECT_EQ(w.drive(0), (std::vector<float>{0, 0, 0, 0}));
}

TEST(HeliController, ClassSelectionByTheFirstSetBitOf26To29)
{
    struct Case {
        std::uint32_t bits;
        GenericMoveControl* control;
    };
    // With two class bits set the earlier class wins: light before heavy, assault before heavy
    // assault. No class bit at all gives the light controller, as does a null record below.
    const Case cases[] = {
        {0u, &g_generic_heli_move_ControlLight},
        {1u << ITAirHeliLight | 1u << ITAirHeliHeavy, &g_generic_heli_move_ControlLight},
        {1u << ITAirHeliHeavy, &g_generic_heli_move_ControlHeavy},
        {1u << ITAirHeliAssault | 1u << ITAirHeliHeavyAssault, &g_generic_heli_move_ControlAssault},
        {1u << ITAirHeliHeavyAssault, &g_generic_heli_move_ControlHeavyAssault},
    };
    knowledgetest::PoolScope pool;
    for (const Case& c : cases) {
        Helicopter heli(pool, kHeli | c.bits);
        EXPECT_EQ(&heliControllerFor(&heli.record), c.control) << c.bits;
    }
    EXPECT_EQ(&heliControllerFor(nullptr), &g_generic_heli_move_ControlLight);
}

TEST(HeliController, AimAtDirectionRunsTheClassAimWithTheScaledVectorAndMakesItCurrent)
{
    HeliWorld w;
    Helicopter& heli = w.heli();
    heli.ai.position = Vec3(0, 100, 0);
    heli.frame(Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, -0.3f, 0.954f)); // nose in the firing band
    heli.view->velocity = Vec3(0, 0, 1);
    // The direction is multiplied by the last argument before Aim gets it: (0.5, 0, 0) x 2 = (1,
    // 0, 0), which lies along the side axis set above. Unscaled, the product with that axis would
    // be 0.5.
    EXPECT_TRUE(HeliControl::aimAtDirection(&w.bot(), &heli.record, Vec3(0.5f, 0, 0), 2.0f));
    EXPECT_EQ(g_generic_heli_move_ControlLight.currentMove(&w.bot()),
              g_generic_heli_move_ControlLight.findMove(HMAim));
    // s = S . A = 1: turn 0.
    EXPECT_FLOAT_EQ(w.drive()[1], 0.0f);
    EXPECT_FALSE(g_heli_Analysis.findTargetAnalyser(&w.bot())); // no navigation point

    test::BotStub stub; // no class bits, no record: the light Aim, which writes nothing
    EXPECT_TRUE(HeliControl::aimAtDirection(&stub, nullptr, Vec3(1, 0, 0), 1.0f));
}

TEST(HeliController, ResetControlsClearsTheChosenGroupsThroughTheMask)
{
    struct Case {
        bool drive, look, actions;
        std::vector<io::PlayerInputMap> cleared;
    };
    // PIMenuSelect4 belongs to none of the groups and is listed to show that a reset stops at its
    // group. PIReload is in the action group but masked, so it has to keep its 1.
    const std::vector<io::PlayerInputMap> all = {io::PIYaw,  io::PIPitch, io::PIRoll,    io::PIThrottle,
                                                 io::PIMouseLookX, io::PIMouseLookY, io::PIFire, io::PIAltFire,
                                                 io::PIMenuSelect1, io::PIMenuSelect2, io::PIMenuSelect3,
                                                 io::PICrouch, io::PILie, io::PIUse, io::PIReload,
                                                 io::PIMenuSelect4};
    const Case cases[] = {
        {false, true, false, {io::PIMouseLookX, io::PIMouseLookY}},
        {true, false, false, {io::PIYaw, io::PIPitch, io::PIRoll, io::PIThrottle}},
        {false, false, true,
         {io::PIFire, io::PIAltFire, io::PIMenuSelect1, io::PIMenuSelect2, io::PIMenuSelect3, io::PICrouch, io::PILie,
          io::PIUse, io::PIReload}},
    };
    for (const Case& c : cases) {
        io::PlayerInput input;
        for (io::PlayerInputMap n : all) {
            input.setEnabled(n, n != io::PIReload); // a masked input stays as it is
            // Written straight into the array, so that the masked PIReload starts at 1 like the
            // others.
            input.m_values[n] = 1.0f;
        }
        // Bot and record are null: the reset works on the input alone.
        EXPECT_TRUE(HeliControl::resetControls(nullptr, nullptr, &input, c.drive, c.look, c.actions));
        for (io::PlayerInputMap n : all) {
            const bool cleared = n != io::PIReload && std::find(c.cleared.begin(), c.cleared.end(), n) != c.cleared.end();
            EXPECT_EQ(input.m_values[n], cleared ? 0.0f : 1.0f) << n;
        }
    }
}

} // namespace
} // namespace helitest
