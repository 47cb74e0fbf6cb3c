// bench-links: QZMainNewRend objects QZScoreSystem connection events networkables replication Matchmaking WorldObjTemplVehicle WorldObjTemplBase world GeomCollision GeomPatchTerrain geometry transport io bitstream console reflection core
// One blast with 64 soldiers in its radius, each tested for cover by three
// or nine sight lines against the objects and the terrain, against the same
// blast over 64 objects that are not soldiers (no cover test).

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/geometry/module/GeometryModule.h"
#include "engine/world/tests/PhysicsFakes.h"
#include "game/QZMainNewRend/tests/RoundsDoubles.h"

using namespace roundstest;

namespace {

struct Field {
    explicit Field(bool soldiers)
    {
        previousObjects = objectManager;
        objectManager = objects;
        previousTerrain = geom::terrainBase;
        geom::terrainBase = &terrain;
        terrain.ground = -1.0f;
        server.setGameStatus(static_cast<vorn::qz::GameStatus>(1));
        const std::uint32_t cls = soldiers ? CID_QZSoldierTemplate : CID_SimpleObjectTemplate;
        kind = std::make_unique<RoundTemplate>(cls, "Thing", 800);
        for (int i = 0; i < 64; ++i) {
            auto& soldier = things.emplace_back(std::make_unique<RoundSoldier>(kind.get(), 100 + i, 2));
            soldier->place(Vec3(static_cast<float>(i % 8) * 2.0f - 7.0f, 1.0f, static_cast<float>(i / 8) * 2.0f - 7.0f));
            soldier->pose = i % 3;
            objects->objects.push_back(soldier.get());
        }
        // A few walls that the sight lines must be tested against.
        wall = std::make_unique<RoundObject>(kind.get(), 90, 0);
        for (int w = 0; w < 4; ++w)
            objects->walls.push_back({Vec3(-20.0f + 10.0f * w, -1.0f, 3.0f), Vec3(-18.0f + 10.0f * w, 3.0f, 4.0f),
                                      wall.get()});
    }
    ~Field()
    {
        objectManager = previousObjects;
        geom::terrainBase = previousTerrain;
        objects->release();
    }

    BlastObjectManager* objects = new BlastObjectManager();
    physicstest::FakeTerrain terrain;
    RoundsServer server;
    std::unique_ptr<RoundTemplate> kind;
    std::unique_ptr<RoundObject> wall;
    std::vector<std::unique_ptr<RoundSoldier>> things;
    IObjectManager* previousObjects = nullptr;
    geom::ITerrain* previousTerrain = nullptr;
};

void blast(benchmark::State& state, bool soldiers)
{
    Field field(soldiers);
    for (auto _ : state) {
        field.server.handleExplosion(Vec3(0.5f, 0.5f, 0.5f), 20.0f, 1, 100.0f, -1, nullptr, 1, 0, 500.0f, nullptr,
                                     1.0f, true, false);
        for (auto& set : field.server.m_delayedDamage)
            set = {};
    }
    state.SetItemsProcessed(state.iterations() * 64);
}

void blastOverSoldiers(benchmark::State& state)
{
    blast(state, true);
}
void blastOverOtherObjects(benchmark::State& state)
{
    blast(state, false);
}

BENCHMARK(blastOverSoldiers);
BENCHMARK(blastOverOtherObjects);

} // namespace
