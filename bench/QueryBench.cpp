// Server-browser answers: a full key-value answer (all server keys, 64
// players, both teams) and a status answer, each a query sent over loopback,
// one main-loop pass of the query hosts and the answer read back. The
// counters give the answer's size and its ratio to the request's size: what
// a forged sender would gain.
// bench-links: Matchmaking

#include "game/Matchmaking/ASEHost.h"
#include "game/Matchmaking/GameSpyHost.h"
#include "game/Matchmaking/QueryLimiter.h"
#include "game/Matchmaking/tests/FakeGame.h"
#include "game/Matchmaking/tests/QueryClient.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace vorn::matchmaking;

namespace {

uint64_t g_now = 0;
// Every reading a window later, so the answer limit never holds an answer back.
uint64_t steppingClock()
{
    return g_now += 1000;
}

struct FullServer {
    test::FakeGame game;
    std::unique_ptr<HostMatchmaking> mm{game.makeMatchmaking()};
    unsigned lanPort = test::freeUdpPort(), asePort = test::freeUdpPort();

    FullServer()
    {
        kit::queryClock = &steppingClock;
        game.setStandardServer();
        game.info[4].second = "64";
        game.info[5].second = "64";
        game.players.clear();
        for (int i = 0; i < 64; ++i)
            game.players.push_back({{"player_", "Player name " + std::to_string(i)},
                                    {"score_", std::to_string(100 + i)}, {"kills_", std::to_string(i)},
                                    {"deaths_", std::to_string(i / 2)}, {"ping_", std::to_string(40 + i)},
                                    {"team_", std::to_string(1 + i % 2)}});
        mm->addBackendService("lan", "127.0.0.1", lanPort);
        mm->addBackendService("ase", "127.0.0.1", asePort);
        mm->startHost("lan");
        mm->startHost("ase");
    }
    ~FullServer() { kit::queryClock = &kit::monotonicMilliseconds; }

    void run(benchmark::State& state, unsigned port, const std::string& request)
    {
        test::QueryClient client;
        size_t answer = 0;
        for (auto _ : state) {
            auto reply = client.ask(port, request, [this] { mm->update(); });
            if (!reply) {
                state.SkipWithError("no answer");
                return;
            }
            answer = reply->size();
        }
        state.SetItemsProcessed(state.iterations());
        state.counters["answer_bytes"] = static_cast<double>(answer);
        state.counters["bytes_per_request_byte"] = static_cast<double>(answer) / static_cast<double>(request.size());
    }
};

void BM_KeyValueFullAnswer(benchmark::State& state)
{
    FullServer server;
    server.run(state, server.lanPort, test::keyValueQuery(0xFF, 0xFF, 0xFF));
}
BENCHMARK(BM_KeyValueFullAnswer);

void BM_StatusFullAnswer(benchmark::State& state)
{
    FullServer server;
    server.run(state, server.asePort, "s");
}
BENCHMARK(BM_StatusFullAnswer);

} // namespace
