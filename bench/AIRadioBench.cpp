// The AI radio with 64 bots and every kind subscribed: one message sent to
// all of them, and the radio's update at 1/30 s frames (fading runs every
// 0.5 s, so most frames only check the clock), and one fading step alone.
//
// bench-links: AI AIBot AIKnowledge AIBase modes objects world core

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/math/RenderView.h"
#include "engine/world/objects/PlayerManager.h"
#include "engine/world/objects/SimpleObject.h"
#include "game/ai/AI/AISettings.h"
#include "game/ai/AI/BotRadio.h"
#include "game/ai/AIBase/tests/BotStub.h"
#include "game/ai/AIBase/tests/NullBotManager.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/tests/KnowledgeFakes.h"
#include "game/ai/AIKnowledge/tests/WorldWeapons.h"
#include "game/objects/services/QZPlayer.h"

using namespace vorn;
using namespace vorn::qz::ai;
using vorn::qz::menu::RadioMessage;

namespace {

constexpr int kBots = 64;

class RadioBots : public test::NullBotManager {
public:
    unsigned getBotCount() const override { return static_cast<unsigned>(bots.size()); }
    Bot* getBot(unsigned i) const override { return i < bots.size() ? bots[i].get() : nullptr; }
    using NullBotManager::getBot;
    std::vector<std::unique_ptr<test::BotStub>> bots;
};

// The human who speaks: alive, in a vehicle, with a view.
class Speaker : public qz::QZPlayer {
public:
    Speaker() : vehicle(new mox2::world::SimpleObject(vehicleTemplate)), view(new mox2::rend::RenderView())
    {
        setId(900);
        setIsAlive(true);
        setRenderView(view);
    }
    ~Speaker() override
    {
        view->release();
        vehicle->release();
        vehicleTemplate->release();
    }
    mox2::world::IObject* getVehicle() override { return vehicle; }

    mox2::world::SimpleObjectTemplate* vehicleTemplate = new mox2::world::SimpleObjectTemplate();
    mox2::world::SimpleObject* vehicle;
    mox2::rend::RenderView* view;
};

// 64 bots of side 1 spread over 60 m, each with its record.
struct RadioScene {
    RadioScene()
    {
        mox2::world::playerManager = &players;
        players.addPlayer(&speaker);
        settings.setMaxNBots(kBots);
        radio = static_cast<BotRadio*>(AIRadio::m_instance);
        for (int i = 0; i < kBots; ++i) {
            records.push_back(std::make_unique<InformationDummy>(mox2::Vec3(1.0f + i, 0.0f, 0.0f), 1, 0));
            manager.bots.push_back(std::make_unique<test::BotStub>(i, 1));
            manager.bots.back()->setCurrentEquipment(pool.pool().allocateHandle(records.back().get()));
        }
        for (int kind = 0; kind < BotRadio::kKinds; ++kind)
            radio->subscribeToMessage(static_cast<RadioMessage>(kind));
    }

    ~RadioScene() { mox2::world::playerManager = nullptr; }

    mox2::world::PlayerManager players;
    // The speaker's vehicle needs the world's modules first.
    struct Modules {
        Modules() { knowledgetest::registerWorldModules(); }
    } modules;
    Speaker speaker;
    knowledgetest::PoolScope pool;
    knowledgetest::FakeAITimer timer;
    RadioBots manager;
    AISettings settings;
    BotRadio* radio = nullptr;
    std::vector<std::unique_ptr<InformationDummy>> records;
};

void BM_RadioSendMessage(benchmark::State& state)
{
    RadioScene scene;
    for (auto _ : state) {
        // A human's scaled message: every bot in range stores a strength.
        scene.radio->sendMessage(qz::menu::RMLocalCoverMe, 1, 900, mox2::Vec3(), 100.0f, 0.0f, false, true,
                                 MTInRange, 100);
        scene.radio->setMessageStrength(qz::menu::RMLocalCoverMe, 0, 0.0f);
    }
    // Every bot heard it.
    if (scene.radio->getMessageStrength(qz::menu::RMLocalCoverMe, kBots - 1) == 0.0f)
        state.SkipWithError("the message reached no bot");
    state.counters["bots"] = kBots;
}
BENCHMARK(BM_RadioSendMessage);

void BM_RadioUpdatePerFrame(benchmark::State& state)
{
    RadioScene scene;
    for (auto _ : state) {
        scene.timer.gameTime += 1.0f / 30.0f;
        scene.radio->update();
        // A float clock loses its steps far from 0.
        if (scene.timer.gameTime > 1000.0f) {
            scene.timer.gameTime = 0.0f;
            scene.radio->setLastUpdateTime(0.0f);
        }
    }
    state.counters["bots"] = kBots;
}
BENCHMARK(BM_RadioUpdatePerFrame);

void BM_RadioFadingStep(benchmark::State& state)
{
    RadioScene scene;
    for (auto _ : state) {
        scene.timer.gameTime += 0.5f;
        scene.radio->update();
        // A float clock loses its steps far from 0.
        if (scene.timer.gameTime > 1000.0f) {
            scene.timer.gameTime = 0.0f;
            scene.radio->setLastUpdateTime(0.0f);
        }
    }
    state.counters["cells"] = kBots * BotRadio::kKinds;
}
BENCHMARK(BM_RadioFadingStep);

} // namespace
