// The plan interpreter: registration sequences read back by running a
// statement at every level of detail, the first step after spawning, the
// debugger's stack around a step, and the entry catalogue.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "InterpreterFixture.h"
#include "game/ai/AIPlanInterpreter/BAPDebugger.h"
#include "game/ai/AIPlanInterpreter/EntryCatalogue.h"

namespace interpretertest {
namespace {

// One scripted call on the interpreter and its expected return value. Not every field counts for
// every kind: 'f' ignores level, since it starts at Full, and 'v' names its type directly and
// ignores entry.
struct Op {
    char kind; // 'a' add, 'f' add from BLLFull, 'r' remove, 'v' activate the default
    int level;
    char entry; // 'A' or 'B' (move-to), 'T' (trigger), 'X' (type 40, beyond the table)
    int type;   // of 'v'
    int expected;
};

TEST_F(InterpreterTest, RegistrationSequences)
{
    // After the operations, what runs a move-to statement (type 7) and a
    // trigger (type 10) at Full, Medium and Light: an entry's tag, 'S' the
    // statement's own step, '-' nothing (the type is disabled there).
    struct Case {
        const char* name;
        std::vector<Op> ops;
        // Three characters, for Full, Medium and Light in that order; "-BB" means disabled at Full
        // and run by entry B at the other two.
        const char* moveTo;
        const char* trigger;
    };
    // Adding, removing and activating work from the given level toward Light. Adding fills free
    // slots up to the first taken one: with B at Light, A added from Full takes Full and Medium,
    // giving AAB. Removing A from Medium after it filled all three keeps it at Full only, so B can
    // then take the other two, giving ABB.
    const std::vector<Case> cases = {
        {"a fresh interpreter runs nothing", {}, "---", "---"},
        {"from Full an entry fills every level", {{'f', 0, 'A', 0, 1}}, "AAA", "---"},
        {"a taken slot refuses a second entry", {{'f', 0, 'A', 0, 1}, {'a', 1, 'B', 0, 0}}, "AAA", "---"},
        {"removed at Medium, then replaced from there",
         {{'f', 0, 'A', 0, 1}, {'r', 1, 'A', 0, 1}, {'a', 1, 'B', 0, 1}},
         "ABB",
         "---"},
        {"adding stops at the first level with an entry", {{'a', 2, 'B', 0, 1}, {'f', 0, 'A', 0, 1}}, "AAB", "---"},
        {"removal clears only that entry and only its type",
         {{'a', 1, 'B', 0, 1}, {'f', 0, 'A', 0, 1}, {'f', 0, 'T', 0, 1}, {'r', 0, 'A', 0, 1}},
         "-BB",
         "TTT"},
        {"removing an entry not held changes nothing", {{'f', 0, 'A', 0, 1}, {'r', 0, 'B', 0, 1}}, "AAA", "---"},
        {"a removed entry leaves its levels disabled", {{'f', 0, 'A', 0, 1}, {'r', 0, 'A', 0, 1}}, "---", "---"},
        {"the default is refused where an entry is", {{'f', 0, 'A', 0, 1}, {'v', 0, 0, 7, 0}}, "AAA", "---"},
        {"the default runs down to the first entry", {{'a', 2, 'B', 0, 1}, {'v', 0, 0, 7, 1}}, "SSB", "---"},
        {"the default from Medium", {{'v', 1, 0, 10, 1}}, "---", "-SS"},
        {"an unknown level changes nothing",
         {{'a', 3, 'A', 0, 0}, {'v', 3, 0, 7, 0}, {'r', 3, 'A', 0, 1}, {'a', 7, 'A', 0, 0}},
         "---",
         "---"},
        {"a type beyond the table is refused", {{'f', 0, 'X', 0, 0}, {'r', 0, 'X', 0, 0}, {'v', 0, 0, 40, 0}},
         "---",
         "---"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new table for each case, so no registration carries over. Its size of 32 is what puts
        // type 40 out of range.
        BAPInterpreter table(32);
        bot->setPlanInterpreter(&table);
        RecordingEntry a(BAPSTMoveTo, 'A', &log);
        RecordingEntry b(BAPSTMoveTo, 'B', &log);
        RecordingEntry t(BAPSTTrigger, 'T', &log);
        RecordingEntry x(40, 'X', &log);
        auto entry = [&](char tag) -> BAPEntry* { return tag == 'A' ? &a : tag == 'B' ? &b : tag == 'T' ? &t : &x; };
        for (const Op& op : c.ops) {
            const auto level = static_cast<BotLodLevel>(op.level);
            // No operation is expected to return -1, so an operation letter the switch does not
            // know fails the check below.
            int got = -1;
            switch (op.kind) {
            case 'f': got = table.addEntry(entry(op.entry)); break;
            case 'a': got = table.addEntry(level, entry(op.entry)); break;
            case 'r': got = table.removeEntry(level, entry(op.entry)); break;
            case 'v': got = table.activateEntry(static_cast<BAPStatementType>(op.type), level); break;
            }
            EXPECT_EQ(got, op.expected) << op.kind << op.level << op.entry;
        }
        // Reads the table back by running it: what gets logged at a level shows what is registered
        // there. Both types are read in every case, so an operation that spills over to the other
        // type shows up.
        for (auto [type, expected] : {std::pair{BAPSTMoveTo, c.moveTo}, std::pair{BAPSTTrigger, c.trigger}}) {
            std::string ran;
            for (int l = 0; l < 3; ++l) {
                bot->setLodLevel(static_cast<BotLodLevel>(l));
                TypedStatement statement(type, 'S', &log);
                log.clear();
                const Answer got = step(&statement);
                // An empty log means that neither an entry nor the statement's own step ran, which
                // must also show in the answer: unsuccessful and finished.
                if (log.empty()) {
                    EXPECT_EQ(got, (Answer{false, true, false})) << "a disabled type ends unsuccessfully";
                    ran += '-';
                } else {
                    ran += log;
                }
            }
            EXPECT_EQ(ran, expected) << "type " << type;
        }
        // The bot must let go of the table before it goes out of scope at the end of this pass.
        bot->setPlanInterpreter(&interpreter);
    }
}

TEST_F(InterpreterTest, TheStepsResultsArePassedThrough)
{
    RecordingEntry entry(BAPSTTrigger, 'T', &log);
    interpreter.addEntry(&entry);
    // Without this the idle type would be disabled; now its statement runs its own step. The test
    // thus covers both ways a step can be carried out.
    interpreter.activateEntry(BAPSTIdle, BLLFull);
    TypedStatement trigger(BAPSTTrigger, 'S', &log);
    TypedStatement idle(BAPSTIdle, 'S', &log);
    for (const Answer& answer : {Answer{true, false, true}, Answer{false, true, false}, Answer{true, true, false}}) {
        entry.answer = answer;
        idle.answer = answer;
        EXPECT_EQ(step(&trigger), answer);
        EXPECT_EQ(step(&idle), answer);
    }
    // Three answers with two steps each, first the trigger's entry, then the idle statement
    // itself.
    EXPECT_EQ(log, "TSTSTS");
}

TEST_F(InterpreterTest, AJustSpawnedBotRunsNothing)
{
    RecordingEntry entry(BAPSTTrigger, 'T', &log);
    interpreter.addEntry(&entry);
    bot->enableBotScriptDebugger(true);
    auto* debugger = bot->getDebugger();
    ASSERT_NE(debugger, nullptr);
    TypedStatement trigger(BAPSTTrigger, 'S', &log);
    // Registered for place 0, before the step, and for any bot. The first two steps would log "d3"
    // if a skipped step still reached the debugger.
    debugger->addDebugStatement(3, &trigger, 0, -1);
    world.player.setIsAlive(false);
    EXPECT_EQ(step(&trigger), (Answer{true, false, true}));
    world.player.setIsAlive(true);
    // The interpreter has to remember that the bot was dead at the last step; the player is alive
    // again here and the step is still skipped.
    EXPECT_EQ(step(&trigger), (Answer{true, false, true})) << "the first step after coming back is skipped too";
    EXPECT_EQ(log, "");
    EXPECT_TRUE(debugger->getStack().empty());
    step(&trigger);
    // The debugger speaks before the entry runs, so "d3" comes ahead of "T".
    EXPECT_EQ(log, "d3T");
}

TEST_F(InterpreterTest, TheDebuggerStackFollowsTheSteps)
{
    bot->enableBotScriptDebugger(true);
    BAPDebugger* debugger = bot->getDebugger();
    RecordingEntry entry(BAPSTTrigger, 'T', &log);
    interpreter.addEntry(&entry);
    TypedStatement trigger(BAPSTTrigger, 'S', &log);
    TypedStatement disabled(BAPSTSense, 'S', &log);
    debugger->addDebugStatement(2, &trigger, 1, -1);

    entry.answer = {true, false, true};
    step(&trigger);
    EXPECT_EQ(debugger->getStack(), std::list<BAPStatement*>{&trigger}) << "a running statement stays";
    EXPECT_EQ(log, "Td2") << "after the step only, at the registered cap";
    // The running statement is still on the stack; it is dropped so that each pass below starts
    // from an empty one.
    debugger->clearStack();
    // Each answer ends the statement for one reason alone: finished, no success, or a false return
    // value. Any one of them is enough to take it off the stack.
    for (const Answer& ended : {Answer{true, true, true}, Answer{false, false, true}, Answer{true, false, false}}) {
        entry.answer = ended;
        step(&trigger);
        EXPECT_TRUE(debugger->getStack().empty()) << ended;
    }
    // No entry was registered for this type and no default activated, so the step ends without
    // running anything.
    step(&disabled);
    EXPECT_TRUE(debugger->getStack().empty()) << "a disabled type ends, so it is popped";
}

TEST(EntryCatalogue, NamesTypesAndFactories)
{
    std::set<std::string> names;
    for (const EntryCatalogueRow& row : entryCatalogue) {
        EXPECT_TRUE(names.insert(row.name).second) << row.name;
        // A row may have a name and a type but no factory; only its name is checked then.
        if (!row.make)
            continue;
        std::unique_ptr<BAPEntry> entry(row.make());
        EXPECT_EQ(entry->getTargetId(), row.type) << row.name;
    }
    EXPECT_STREQ(entryCatalogue.front().name, "TankMoveTo");
    EXPECT_STREQ(entryCatalogue.back().name, "InfoWrapper");
    // Fatal when the row is not found, because the next line dereferences the result.
    ASSERT_NE(findCatalogueRow("SendMessage"), nullptr);
    EXPECT_EQ(findCatalogueRow("SendMessage")->type, BAPSTSendMessage);
    EXPECT_EQ(findCatalogueRow("Unknown"), nullptr);
}

} // namespace
} // namespace interpretertest
