// Combiners: finish sequences of parallel and serial combiners, masks that
// keep a child out of a step, and masks frozen at adding time.
#include <gtest/gtest.h>

#include "PlanFixture.h"
#include "game/ai/AIBotActionPlan/BAPCombiner.h"

namespace plantest {
namespace {

using Step = ScriptedStatement::Step;
using Flags = std::pair<bool, bool>;

class Combiners : public PlanTest {
protected:
    ScriptedStatement* child(std::vector<Step> steps, char tag, std::uint64_t controls = 0)
    {
        return new ScriptedStatement(std::move(steps), controls, tag, &log);
    }
    std::string log;
};

TEST_F(Combiners, EmptyCombiners)
{
    BAPCombinerParallel all(1, true);
    BAPCombinerParallel any(1, false);
    BAPCombinerSerial serial(1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(step(&all), Flags(true, true));
        EXPECT_EQ(step(&any), Flags(true, false)) << "an empty any combiner never finishes";
        EXPECT_EQ(step(&serial), Flags(true, true));
    }
    EXPECT_EQ(serial.getControls(), 0u);
    EXPECT_EQ(all.getControls(), 0u);
}

TEST_F(Combiners, ParallelFinishSequences)
{
    struct Case {
        bool all;
        std::vector<Step> a, b;
        std::vector<Flags> expected;
    };
    const Case cases[] = {
        // all: finished only in a step in which both finished
        {true, {{true, false}, {true, true}, {true, true}}, {{true, true}, {true, false}, {true, true}},
         {{true, false}, {true, false}, {true, true}}},
        // any: finished in a step in which one did
        {false, {{true, false}, {true, false}, {true, true}}, {{true, false}, {true, true}, {true, false}},
         {{true, false}, {true, true}, {true, true}}},
        // success is the AND of the children that ran
        {true, {{true, true}, {false, true}}, {{false, true}, {true, true}}, {{false, true}, {false, true}}},
    };
    for (const Case& c : cases) {
        BAPCombinerParallel parallel(1, c.all);
        parallel.addStatement(child(c.a, 'a', 1));
        parallel.addStatement(child(c.b, 'b', 2));
        for (std::size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(step(&parallel), c.expected[i]) << "all " << c.all << " step " << i;
    }
}

TEST_F(Combiners, ParallelSkipsAChildWhoseMaskCollidesAndFreezesItsMask)
{
    auto* first = child({{true, false}}, 'a', 0b011);
    auto* second = child({{false, true}}, 'b', 0b110); // collides with the first
    auto* third = child({{true, false}}, 'c', 0);      // a zero mask never collides
    auto* fourth = child({{true, false}}, 'd', 0b100);
    std::list<BAPStatement*> children{first, second, third};
    BAPCombinerParallel parallel(children, 4, false);
    parallel.addStatement(fourth);
    EXPECT_EQ(children.size(), 3u);
    EXPECT_EQ(first->parent, &parallel);
    EXPECT_EQ(fourth->parent, &parallel);
    EXPECT_EQ(parallel.getControls(), 0b111u);

    EXPECT_EQ(step(&parallel), Flags(true, false)) << "the second never affects the flags";
    EXPECT_EQ(step(&parallel), Flags(true, false));
    EXPECT_EQ(log, "acdacd");
    EXPECT_EQ(parallel.getIsFinished(), (std::vector<std::uint8_t>{0, 0, 0, 0}));

    // Later changes of a child's mask leave the combiner's alone; the first
    // child always runs.
    first->setControls(std::uint64_t{1} << 40);
    second->setControls(0b1000);
    EXPECT_EQ(parallel.getControls(), 0b111u);
    log.clear();
    EXPECT_EQ(step(&parallel), Flags(false, true));
    EXPECT_EQ(log, "abcd");
    EXPECT_EQ(parallel.getIsFinished(), (std::vector<std::uint8_t>{0, 1, 0, 0}));
}

TEST_F(Combiners, SerialWaitingForEachChild)
{
    BAPCombinerSerial serial(1);
    serial.addStatement(child({{true, true}}, 'a'));
    serial.addStatement(child({{true, false}, {false, true}}, 'b'));
    serial.addStatement(child({{true, true}}, 'c'));
    const std::vector<Flags> expected = {{true, false}, {true, false}, {false, false}, {true, true}, {true, false}};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(step(&serial), expected[i]) << "step " << i;
    EXPECT_EQ(log, "abbca");
}

TEST_F(Combiners, SerialWithoutWaitingMovesOnEveryStep)
{
    BAPCombinerSerial serial(1, false);
    serial.addStatement(child({{true, false}}, 'a'));
    serial.addStatement(child({{true, false}, {true, true}}, 'b'));
    serial.addStatement(child({{true, false}}, 'c'));
    // a, b, c (past the last: finished); a, b finishes: the run ends early.
    const std::vector<Flags> expected = {{true, false}, {true, false}, {true, true}, {true, false}, {true, true}};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(step(&serial), expected[i]) << "step " << i;
    EXPECT_EQ(log, "abcab");
    step(&serial);
    EXPECT_EQ(log, "abcaba");
}

TEST_F(Combiners, SerialReportsItsCurrentChildsMaskAndRestartsWhenAChildIsAdded)
{
    auto* a = child({{true, true}}, 'a', 1);
    auto* b = child({{true, false}}, 'b', 2);
    std::list<BAPStatement*> children{a, b};
    BAPCombinerSerial serial(children, 1);
    EXPECT_EQ(b->parent, &serial);
    EXPECT_EQ(serial.getControls(), 1u);
    step(&serial);
    EXPECT_EQ(serial.getControls(), 2u);
    step(&serial);
    serial.addStatement(child({{true, true}}, 'c', 4));
    EXPECT_EQ(serial.getControls(), 1u);
    step(&serial);
    EXPECT_EQ(log, "aba");

    // A parallel combiner keeps the serial child's mask of adding time.
    BAPCombinerParallel parallel(1);
    auto* inner = new BAPCombinerSerial(1);
    inner->addStatement(child({{true, true}}, 'x', 8));
    inner->addStatement(child({{true, true}}, 'y', 16));
    parallel.addStatement(inner);
    step(&parallel);
    EXPECT_EQ(inner->getControls(), 16u);
    EXPECT_EQ(parallel.getControls(), 8u);
}

// A child that, at its first run, adds statements to the combiner running
// it: enough of them that the children's storage has to grow mid-walk.
class Grower : public BAPAction {
public:
    Grower(BAPCombiner* into, std::string* log) : BAPAction(0, 7), into(into), log(log) {}
    bool execute(Bot*, bool& success, bool& finished) override
    {
        *log += 'g';
        if (!grown) {
            grown = true;
            for (int i = 0; i < 40; ++i)
                into->addStatement(new ScriptedStatement({{true, true}}, 0, 'n', log));
        }
        success = true;
        finished = true;
        return true;
    }
    BAPStatementType getId() override { return BAPSTIdle; }
    bool hasDefault() override { return true; }

    BAPCombiner* into;
    std::string* log;
    bool grown = false;
};

TEST_F(Combiners, ChildrenAddedDuringAStep)
{
    // Parallel: the newcomers run in the very step that added them.
    BAPCombinerParallel parallel(1);
    parallel.addStatement(new Grower(&parallel, &log));
    EXPECT_EQ(step(&parallel), Flags(true, true));
    EXPECT_EQ(log, "g" + std::string(40, 'n'));
    EXPECT_EQ(parallel.getChildren().size(), 41u);
    EXPECT_EQ(parallel.getIsFinished(), std::vector<std::uint8_t>(41, 1));
    EXPECT_EQ(parallel.getCurrentStatement(), nullptr);

    // Serial: the add restarts it at the first child, so the step that
    // added them moves on to the second.
    log.clear();
    BAPCombinerSerial serial(1);
    serial.addStatement(child({{true, true}}, 'a'));
    serial.addStatement(new Grower(&serial, &log));
    step(&serial);
    EXPECT_EQ(step(&serial), Flags(true, false));
    EXPECT_EQ(serial.getCurrentStatement(), serial.getChildren()[1]);
    step(&serial);
    EXPECT_EQ(log, "agg");
}

} // namespace
} // namespace plantest
