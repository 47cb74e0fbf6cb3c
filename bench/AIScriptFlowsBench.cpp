// One AI frame of a 100-statement script: a Parallel of 33 If flows, each
// choosing one of two standard commands over one bot, run on a statement
// stack the way the executer runs it (a yield ends the pass, a finished
// statement is taken off, a child index pushes that child). Every frame has
// its own game time, so each If tests its condition anew; a frame executes
// 133 statements (the Parallel 34 times, each If twice, one command each).
//
// bench-links: AI AIPlanInterpreter AIBotActionPlan AIBot AIPathFinding AIKnowledge AIBase GeomPatchTerrain modes objects world io core

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "ScriptBenchWorld.h"
#include "game/ai/AI/script/ScriptCommands.h"
#include "game/ai/AI/script/ScriptFlows.h"

using namespace vorn::qz::ai;
using scriptbench::kIfs;

namespace {

// A standard command over the bot: made as the script manager makes one.
class Command : public SCStandard {
public:
    Command(const std::string& name, AIScriptVariable<ScriptBot>* bot) : SCStandard(name) { m_bots.push_back(bot); }
};

struct Script {
    Script()
    {
        for (int k = 0; k < kIfs; ++k) {
            auto* choice = new SFIf;
            choice->setConditional(k % 2 ? &on : &off);
            choice->addStatement(new Command("Fire", &bot));
            choice->addStatement(new Command("Idle", &bot));
            root.addStatement(choice);
        }
    }

    // One pass; the number of statements executed.
    int frame(float time)
    {
        stack.assign(1, &root);
        int executed = 0;
        while (!stack.empty()) {
            bool finished = false, yield = false, success = true;
            int childIndex = -1;
            stack.back()->execute(finished, yield, success, time, childIndex, message);
            ++executed;
            if (yield)
                break;
            if (finished) {
                stack.pop_back();
            } else if (IAIScriptStatement* child = stack.back()->getChild(childIndex)) {
                stack.push_back(child);
            } else {
                break;
            }
        }
        return executed;
    }

    scriptbench::World world;
    AIScriptVariable<ScriptBot> bot{ScriptBot::fromId(0), SVTBot, "bot"};
    AIScriptVariable<bool> on{true, SVTBool, "on"}, off{false, SVTBool, "off"};
    SFParallel root;
    std::vector<IAIScriptStatement*> stack;
    std::string message;
};

void BM_ScriptFrame(benchmark::State& state)
{
    Script script;
    float time = 0.0f;
    long long executed = 0;
    for (auto _ : state)
        executed += script.frame(time += 1.0f);
    if (executed != static_cast<long long>(state.iterations()) * (1 + kIfs + 3 * kIfs))
        state.SkipWithError("a frame did not run the whole tree");
    // Seconds per executed statement, shown with its prefix (n for ns).
    state.counters["per_statement"] = benchmark::Counter(static_cast<double>(executed),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScriptFrame)->Unit(benchmark::kMicrosecond);

} // namespace
