// One AI frame of the AI main object with 32 and 64 bots, the strategic AI
// of both sides switched on: the bots take turns until the frame's bot
// budget is spent, as a bot manager does. Reported beside the time per
// frame: how far the frame ran beyond its budget T (step x quotient) and
// how many bots thought a frame. Frames run at the server's 30 Hz
// (bench/PacedFrames.h).
//
// bench-links: AI AIBase modes objects world core

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "game/ai/AI/AIMain.h"
#include "game/ai/AI/AIModule.h"
#include "game/ai/AI/AISettings.h"
#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBase/tests/BotStub.h"
#include "game/ai/AIBase/interfaces/IAITimer.h"
#include "game/ai/AIBase/interfaces/IBotManager.h"
#include "game/ai/AIBase/interfaces/ISAI.h"
#include "game/ai/AIBase/tests/NeutralSAI.h"
#include "game/ai/AIBase/tests/NullBotManager.h"

#include "bench/PacedFrames.h"

using namespace vorn;
using namespace vorn::qz::ai;

namespace {

// A bot's think step: about a tenth of a millisecond of arithmetic, so
// that 64 bots need more than their budget and 32 do not.
class BenchBot : public test::BotStub {
public:
    explicit BenchBot(int id) : BotStub(id, 1 + (id & 1)) {}
    void think()
    {
        ++steps;
        for (int i = 0; i < 6000; ++i)
            m_state = std::sin(m_state + static_cast<float>(i)) * 0.5f + 0.25f;
        benchmark::DoNotOptimize(m_state);
    }
    int getPlayerId() override { return id; }

    static inline long long steps = 0;

private:
    float m_state = 0.1f;
};

// Bots in turn, each checking the clock after its step, until the budget
// is spent or every bot has thought once.
class BenchBotManager : public test::NullBotManager {
public:
    explicit BenchBotManager(int count)
    {
        for (int i = 0; i < count; ++i)
            m_bots.push_back(std::make_unique<BenchBot>(i));
    }
    unsigned getBotCount() const override { return static_cast<unsigned>(m_bots.size()); }
    Bot* getBot(unsigned i) const override { return i < m_bots.size() ? m_bots[i].get() : nullptr; }
    using NullBotManager::getBot;
    Bot* getBotFromPlayerId(int id) const override { return getBot(static_cast<unsigned>(id)); }
    void action(const double& budget) override
    {
        for (std::size_t n = 0; n < m_bots.size(); ++n) {
            m_bots[m_next]->think();
            m_next = (m_next + 1) % m_bots.size();
            if (IAITimer::instance->getUpdateTime() > budget)
                return;
        }
    }

private:
    std::vector<std::unique_ptr<BenchBot>> m_bots;
    std::size_t m_next = 0;
};

// A side's strategic AI that works through its budget.
class BenchSAI : public test::NeutralSAI {
public:
    void update(float budget) override
    {
        while (IAITimer::instance->getUpdateTime() < budget)
            benchmark::DoNotOptimize(m_work += 1.0);
    }

private:
    double m_work = 0.0;
};

ISAI* makeSAI(int, int, int, const mox2::Vec2&, const mox2::Vec2&)
{
    return new BenchSAI();
}

void BM_AIMainAction(benchmark::State& state)
{
    const float step = 1.0f / 30.0f;
    aiSettings->setNSides(2);
    AIMain::setSAIFactory(&makeSAI);
    AIMain main;
    // After the AI main object, whose own bot manager it replaces: the
    // newest manager is the published one.
    BenchBotManager bots(static_cast<int>(state.range(0)));
    main.init(0);
    main.createSAI();
    main.setSAIEnable(true);
    const double budget = static_cast<double>(step) * main.getAISystemQuotient();
    double beyond = 0.0;
    const long long stepsBefore = BenchBot::steps;
    bench::PacedFrames frames;
    for (auto _ : state) {
        frames.frame(state, [&] {
            main.tick(step);
            main.action(step);
        });
        const double over = main.getUpdateTime() - budget;
        beyond += over > 0.0 ? over : 0.0;
    }
    AIMain::setSAIFactory(nullptr);
    const long long stepped = BenchBot::steps - stepsBefore;
    if (stepped == 0) {
        state.SkipWithError("no bot thought: the AI main object drives another bot manager");
        return;
    }
    frames.report(state);
    const auto n = static_cast<double>(state.iterations());
    state.counters["beyond_T_us"] = beyond * 1e6 / n;
    state.counters["bot_steps_per_frame"] = static_cast<double>(stepped) / n;
}
BENCHMARK(BM_AIMainAction)->Arg(32)->Arg(64)->UseManualTime()->Iterations(90)->Unit(benchmark::kMillisecond);

} // namespace
