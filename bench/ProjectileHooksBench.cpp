// The AI's projectile hooks with 64 shooting bots in a 160 m square, two
// teams, each firing 10 shots a second: one 1/30 s frame of fire, ground
// hits and the followed-projectile update.
//
// bench-links: AI AIBot AIKnowledge AIBase modes objects world core

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/world/objects/PlayerManager.h"
#include "engine/world/objects/SimpleObject.h"
#include "game/ai/AI/AICollisionHandler.h"
#include "game/ai/AI/AISettings.h"
#include "game/ai/AI/tests/AIDoubles.h"
#include "game/ai/AIBase/tests/AIMainStub.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/InformationPlugIns.h"
#include "game/ai/AIKnowledge/tests/KnowledgeFakes.h"
#include "game/ai/AIKnowledge/tests/WorldWeapons.h"
#include "game/objects/services/QZPlayer.h"
#include "game/objects/weapons/Projectile.h"
#include "game/objects/weapons/ProjectileTemplate.h"

using namespace vorn;
using namespace vorn::qz::ai;
namespace world = vorn::mox2::world;
using vorn::mox2::Vec3;

namespace {

// Times one frame of shooting as the AI collision handler handles it. The scene is built once,
// with a bot, a world object, a knowledge record, a player and one reusable projectile for each
// shooter. Every iteration then passes a batch of shots through the handler's fire hook and
// collision hook and updates the followed projectiles once. What the bots were told is taken from
// their doubles and counted, which shows that the hooks reached them. The scene installs the
// global player manager and clears it at the end, so two scenes must not overlap.
constexpr int kBots = 64;
// 64 bots at 10 shots a second, per 1/30 s frame.
constexpr int kShotsPerFrame = kBots * 10 / 30;

struct ShooterParts {
    std::unique_ptr<knowledgetest::FakeAIObject> ai; // outlives the object
    std::unique_ptr<world::SimpleObject> object;
    std::unique_ptr<InformationDummy> record;
    std::unique_ptr<aitest::PlayerInVehicle> player;
    world::Projectile* shot = nullptr;
};

struct HookScene {
    HookScene()
    {
        world::playerManager = &players;
        world::Projectile::initMemory();
        settings.setMaxNBots(kBots);
        // Built here and not with the members, so that the player manager, the projectile memory
        // and the bot limit are set first.
        handler = std::make_unique<AICollisionHandler>();
        shotTemplate.setProjectileType(world::PTAntiPersonnel);
        for (int i = 0; i < kBots; ++i) {
            bots.add(1 + i % 2);
            aitest::BotDouble* bot = bots.bots.back().get();
            // An 8 by 8 grid with 20 m steps: bot 9 stands at (20, 0, 20), and bot 63 at (140, 0,
            // 140).
            const Vec3 at(static_cast<float>(i % 8) * 20.0f, 0.0f, static_cast<float>(i / 8) * 20.0f);
            // The vector may move its elements as it grows, so p holds only for this pass. The raw
            // pointers handed out below stay good because the parts themselves live on the heap.
            ShooterParts& p = parts.emplace_back();
            p.ai = std::make_unique<knowledgetest::FakeAIObject>();
            p.object = std::make_unique<world::SimpleObject>(&objectTemplate);
            p.object->setAbsolutePosition(at);
            p.ai->world = p.object.get();
            p.ai->position = at;
            p.object->m_aiObject = p.ai.get();
            p.record = std::make_unique<InformationDummy>(at, bot->getSide(), 0);
            p.record->m_object = p.ai.get();
            p.record->addPlugIn(new IPIUnit(p.record.get()));
            const AIHandle handle = pool.pool().allocateHandle(p.record.get());
            p.ai->handles[1] = p.ai->handles[2] = static_cast<int>(handle);
            bot->setCurrentEquipment(handle);
            p.player = std::make_unique<aitest::PlayerInVehicle>(bot->getPlayerId(), p.object.get(), bot->getSide());
            players.addPlayer(p.player.get());
            p.shot = new world::Projectile(&shotTemplate);
            p.shot->setOwner(bot->getPlayerId());
        }
    }
    ~HookScene()
    {
        // The handler goes first, while the shots and players it was given still exist.
        handler.reset();
        for (ShooterParts& p : parts)
            p.shot->release();
        // The global must not keep pointing at the players member, which is destroyed after this
        // body.
        world::playerManager = nullptr;
    }

    struct Modules {
        Modules() { knowledgetest::registerWorldModules(); }
    } modules;
    aitest::ProgramSettingsGuard guard;
    knowledgetest::PoolScope pool;
    knowledgetest::FakeAITimer timer;
    test::AIMainStub aiMain;
    aitest::BotManagerDouble bots;
    world::PlayerManager players;
    AISettings settings;
    world::SimpleObjectTemplate objectTemplate;
    world::ProjectileTemplate shotTemplate;
    std::vector<ShooterParts> parts;
    std::unique_ptr<AICollisionHandler> handler;
};

void BM_ProjectileHooksPerFrame(benchmark::State& state)
{
    HookScene scene;
    int next = 0;
    std::size_t told = 0;
    for (auto _ : state) {
        // 640 / 30 rounds down to 21 shots. That is fewer than the 64 bots, so no shooter comes up
        // twice in a frame and one projectile each is enough.
        for (int s = 0; s < kShotsPerFrame; ++s) {
            ShooterParts& p = scene.parts[static_cast<std::size_t>(next)];
            next = (next + 1) % kBots;
            const Vec3 from = p.object->getAbsolutePosition();
            // Fired towards the far corner, landing 60 m away.
            p.shot->setAbsolutePosition(from);
            scene.handler->handleProjectileFire(from, p.shot, p.player.get());
            // 42 m along both axes is about 59.4 m in a straight line.
            p.shot->setAbsolutePosition(from + Vec3(42.0f, 0.0f, 42.0f));
            scene.handler->handleCollision(p.shot, nullptr, p.shot->getAbsolutePosition());
        }
        scene.handler->updateBotProjectiles();
        // Taking each list leaves it empty, so a report is counted once and the lists do not grow
        // from frame to frame.
        for (auto& bot : scene.bots.bots)
            told += std::exchange(bot->fire, {}).size();
    }
    if (told == 0)
        state.SkipWithError("no bot was told of any shot");
    state.counters["shots"] = kShotsPerFrame;
    state.counters["told/frame"] = benchmark::Counter(static_cast<double>(told) / state.iterations());
}
BENCHMARK(BM_ProjectileHooksPerFrame);

} // namespace
