#pragma once
// A small world for one bot: the record pool, an AI clock whose update time
// moves on by a step at every reading, settings with the test's behaviours,
// default behaviour and interpreter for vehicle kind 0, an environment of
// settable altitude, and a game player whose vehicle is a world object with
// an AI object and a record of the bot's side (a unit view and a unit
// template of kind 0).

#include <chrono>
#include <memory>
#include <vector>

#include "game/ai/AIBot/tests/BotDoubles.h"
#include "game/ai/AIKnowledge/tests/KnowledgeFakes.h"
#include "game/ai/AIKnowledge/tests/WorldWeapons.h"
#include "engine/world/objects/SimpleObject.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBot/BotMain.h"
#include "game/ai/AIBot/BotMemory.h"
#include "game/ai/AIBot/BotMoral.h"
#include "game/ai/AIBot/UrgencyMerger.h"
#include "game/ai/AIKnowledge/AIPlayer.h"
#include "game/ai/AIKnowledge/AITemplate.h"
#include "game/objects/services/QZPlayer.h"

namespace bottest {

using namespace vorn::qz::ai;
using knowledgetest::FakeAIObject;
using vorn::mox2::Vec3;

class StepTimer : public knowledgetest::FakeAITimer {
public:
    double getUpdateTime() override
    {
        now += step;
        return now;
    }
    float getTimeIncrease() override { return increase; }
    double now = 0.0;
    double step = 0.0;
    float increase = 0.0f;
};

// The AI clock on the wall clock, as the benchmarks measure budgets.
class WallTimer : public knowledgetest::FakeAITimer {
public:
    double getUpdateTime() override
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    }

private:
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

class SettingsDouble : public knowledgetest::FakeAISettings {
public:
    int getNBehaviours() override { return static_cast<int>(behaviours.size()); }
    int getMaxNBots() override { return maxBots; }
    BotBehaviour* getBehaviour(int kind, int i) override
    {
        return kind == 0 && i >= 0 && i < getNBehaviours() ? behaviours[static_cast<std::size_t>(i)] : nullptr;
    }
    BotBehaviour* getDefaultBehaviour(int kind) override { return kind == 0 ? defaultBehaviour : nullptr; }
    PlanInterpreter* getPlanInterpreter(int kind) override { return kind == 0 ? interpreter : nullptr; }
    float getBotSkill() override { return botSkill; }
    const float* getArmourClassValues() override { return armour.empty() ? nullptr : armour.data(); }

    std::vector<BotBehaviour*> behaviours; // by id, null for none
    std::vector<float> armour;             // by strength type; none while empty
    int maxBots = 0;
    BotBehaviour* defaultBehaviour = nullptr;
    PlanInterpreter* interpreter = nullptr;
    float botSkill = 0.0f;
};

class EnvironmentDouble : public knowledgetest::FakeEnvironment {
public:
    float getAltitude(const Vec3&) const override { return altitude; }
    float getHeight(float, float) const override { return ground; }
    float getWaterLevel(float, float) const override { return water; }
    // The ground rises by slope per unit of x, for the terrain and the
    // path-finding maps alike; the latter also report the smallest radius.
    float getHeightAndNormal(float x, float, Vec3& normal) const override
    {
        normal = Vec3(-slope, 1.0f, 0.0f);
        normal.normalize();
        return ground + slope * x;
    }
    bool getPathfindingHeightAndNormal(Bot*, float x, float z, float& height, Vec3& normal, float& radius) override
    {
        height = getHeightAndNormal(x, z, normal);
        radius = smallestRadius;
        return true;
    }
    float altitude = 0.0f;
    float ground = 0.0f;
    float water = 0.0f;
    float slope = 0.0f;
    float smallestRadius = 0.5f;
};

// A player whose current vehicle the test chooses.
class PlayerDouble : public vorn::qz::QZPlayer {
public:
    vorn::mox2::world::IObject* getVehicle() override { return vehicle; }
    vorn::mox2::world::IObject* vehicle = nullptr;
};

// One vehicle: a world object, its AI object and the side's record.
struct Vehicle {
    Vehicle(knowledgetest::PoolScope& pool, std::uint32_t types, int kind, int side = 1)
        : aiTemplate("vehicle"), record(&ai, types, 1.0f, 0.0f, 0.0f)
    {
        auto* unit = new AITemplateUnit();
        unit->m_equipmentType = kind;
        aiTemplate.addPlugIn(unit);
        aiTemplate.m_types = static_cast<std::int32_t>(types);
        ai.m_aiTemplate = &aiTemplate;
        ai.side = side;
        ai.position = Vec3(10.0f, 0.0f, 20.0f);
        record.m_types = types;
        record.m_temperature = 3.0f;
        record.addPlugIn(new knowledgetest::CountingView(IPTUnit, &refreshes));
        handle = pool.pool().allocateHandle(&record);
        ai.handles[side] = static_cast<int>(handle);
        object = new vorn::mox2::world::SimpleObject(objectTemplate());
        object->m_aiObject = &ai;
    }
    ~Vehicle()
    {
        object->m_aiObject = nullptr;
        object->release();
    }
    static vorn::mox2::world::SimpleObjectTemplate* objectTemplate()
    {
        static auto* t = new vorn::mox2::world::SimpleObjectTemplate();
        return t;
    }

    FakeAIObject ai;
    AITemplate aiTemplate;
    InformationReal record;
    std::vector<std::pair<int, float>> refreshes;
    AIHandle handle = kNoHandle;
    vorn::mox2::world::SimpleObject* object;
};

// The default morale profile: one band [0, 1), one mode of mods 1.0 that
// takes orders.
inline BotMoralAdmin* defaultProfile(unsigned n)
{
    auto* mods = new float*[1];
    mods[0] = new float[n];
    for (unsigned i = 0; i < n; ++i)
        mods[0][i] = 1.0f;
    auto* band = new BotMoral(1, new float[1]{1.0f}, mods, new bool[1]{true});
    return new BotMoralAdmin(1, new BotMoral*[1]{band}, new float[2]{0.0f, 1.0f});
}

// One at a time: it sets the process's record pool and environment.
struct BotWorld {
    explicit BotWorld(unsigned nBehaviours)
    {
        knowledgetest::registerWorldModules();
        BotMain::setNBehaviours(static_cast<unsigned char>(nBehaviours));
        BotMain::setBasicWeights(nullptr);
        IAIEnvironment::instance = &environment;
        profile.reset(defaultProfile(nBehaviours));
        orders.assign(nBehaviours, 1.0f);
        settings.behaviours.assign(nBehaviours, nullptr);
    }
    ~BotWorld() { IAIEnvironment::instance = nullptr; }

    // A bot of side 1 as the manager makes one for a player, with the
    // default profile and an "Idle" order of 1.0 everywhere; B may be a
    // test's subclass of BotMain.
    template <class B = BotMain>
    std::unique_ptr<B> makeBot(unsigned botId = 0, float* weights = nullptr)
    {
        const int n = BotMain::getNBehaviours();
        auto** generators = new UrgencyGenerator*[static_cast<std::size_t>(n)]();
        auto* merger = new UrgencyMerger(n, weights, generators);
        BotOrder order{orders.data(), 0};
        return std::make_unique<B>(new AIPlayer(&player), botId, weights, 1.0f, 1.0f, harmlessThreshold, 0.5f, &order,
                                   profile.get(), new BotMemory(), nullptr, 1, merger, generators);
    }

    knowledgetest::PoolScope pool;
    StepTimer timer;
    SettingsDouble settings;
    EnvironmentDouble environment;
    PlayerDouble player;
    std::unique_ptr<BotMoralAdmin> profile;
    std::vector<float> orders;
    int harmlessThreshold = 0; // of the bots made from now on
};

// Behaviours of vehicle kind 0, each with a plan generator of its own id.
struct BehaviourSet {
    test::BehaviourDouble& add(BotWorld& world, std::uint8_t id, std::uint8_t group, float base,
                               std::vector<test::BehaviourDouble::Call>* log, int nBots = 4)
    {
        generators.push_back(std::make_unique<test::PlanGeneratorDouble>(id));
        behaviours.push_back(std::make_unique<test::BehaviourDouble>(id, group, base, nullptr, nullptr, log, nBots));
        behaviours.back()->planGenerator = generators.back().get();
        world.settings.behaviours[id] = behaviours.back().get();
        return *behaviours.back();
    }
    std::vector<std::unique_ptr<test::PlanGeneratorDouble>> generators;
    std::vector<std::unique_ptr<test::BehaviourDouble>> behaviours;
};

} // namespace bottest
