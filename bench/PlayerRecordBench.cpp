// bench-links: objects
// One server frame of player state for a full server: updateStateMask and
// the record of every player, with every field changing each frame (every
// bit raised) against the same players unchanged (mask 0).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "game/objects/services/QZPlayer.h"
#include "net/bitstream/BitStream.h"

using vorn::mox2::io::BitStream;
using vorn::qz::QZPlayer;

namespace {

constexpr int kPlayers = 64;
constexpr unsigned kEveryBit = 0x7F7FFEu;

struct Players {
    std::vector<QZPlayer*> all;
    Players()
    {
        for (int i = 0; i < kPlayers; ++i) {
            auto* p = new QZPlayer();
            p->setId(i);
            p->setTeam(1 + i % 2);
            all.push_back(p);
        }
    }
    ~Players()
    {
        for (QZPlayer* p : all)
            p->release();
    }
};

void changeEverything(QZPlayer& p, int frame)
{
    auto& r = p.getRoundScores();
    r.m_deaths = frame % 200;
    r.m_kills = frame % 1000;
    r.m_captures = frame % 100;
    r.m_defences = frame % 90;
    r.m_attacks = frame % 80;
    r.m_teamKills = frame % 7;
    r.m_score = (frame % 2 ? -1 : 1) * (frame % 3000);
    p.setSpawnGroup(frame % 5);
    p.setTagged(frame % 2);
    p.setFireHeld(frame % 2);
    p.setAltFireHeld(frame % 2);
    p.setTeam(frame % 2 ? 3 : 1);
    p.setPing(static_cast<std::uint16_t>(frame % 900));
    p.setSpawnDelay(static_cast<float>(frame % 100));
    p.setTimeOutsideWorld(static_cast<float>(frame % 250));
    for (int m = 0; m < 3; ++m)
        p.setMedals(m, frame % 250);
    p.setKit(frame % 8);
}

void BM_PlayerStateFrame(benchmark::State& state)
{
    const bool changing = state.range(0) != 0;
    Players players;
    BitStream out(64 * kPlayers);
    int frame = 1;
    for (auto _ : state) {
        out.reset();
        for (QZPlayer* p : players.all) {
            if (changing)
                changeEverything(*p, frame);
            unsigned mask = 0;
            p->updateStateMask(&mask);
            // The camera and call-for-medic bits have no source here.
            if (changing)
                mask |= kEveryBit;
            benchmark::DoNotOptimize(p->getNetUpdate(out, nullptr, mask, 0));
        }
        ++frame;
    }
    state.counters["bits_per_frame"] = static_cast<double>(out.getWritePosition());
    state.SetItemsProcessed(state.iterations() * kPlayers);
}

} // namespace

BENCHMARK(BM_PlayerStateFrame)->ArgName("every_bit")->Arg(1)->Arg(0);
